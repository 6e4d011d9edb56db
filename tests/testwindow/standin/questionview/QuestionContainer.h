#pragma once

// A stand-in for the question panel while the real one is being built
// elsewhere: the agreed public surface only. Removed once the real panel is
// in.

#include "model/questionRecord.h"
#include "model/studentRecord.h"

#include <QLineEdit>
#include <QWidget>

class QuestionHost;

class QuestionContainer : public QWidget
{
    Q_OBJECT

public:
    explicit QuestionContainer(QWidget *parent = nullptr);

    void SetHost(QuestionHost *host);
    void Initialize(int number, const std::shared_ptr<questionRecord> &question,
                    const std::shared_ptr<studentRecord> &student);
    bool IsUnanswered();
    void StopMovies();
    void SaveAnswer(const std::shared_ptr<studentRecord> &student);
    void InitializeAnswer(const std::shared_ptr<studentRecord> &student);

    qint32 DestinationTop = -1;
    QLineEdit *fldAnswer = nullptr;


signals:
    void HeightChanged(int oldHeight, int newHeight);

private:
    QuestionHost *m_host = nullptr;
    std::shared_ptr<questionRecord> m_question;
};
