#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// One kind of file the reader offers or creates: a name, the file-name
// endings (each with its full stop, separated by ";") and the Mac type and
// creator codes ("????" for any). Its text form is its name.
struct FileType
{
    QString Name;
    QString Extensions;
    QString MacType;
    QString MacCreator;

    QString ToString() const { return Name; }
    // The endings as wildcard patterns ("*.rlt", "*.xrlt"); "*" when there are none.
    QStringList Patterns() const;
    // The file-dialog filter: "gladeOwl Quiz (*.qiz)", "All Files (*)".
    QString Filter() const;
};

// The reader's three file types, created once at start-up and kept for the
// life of the process.
namespace FileTypes {

// Creates the quiz, results and catch-all types, replacing any made before.
void Initialize();

// The types Initialize made, the same objects on every call; each raises
// NilObjectException before Initialize has run.
std::shared_ptr<const FileType> Quiz();
std::shared_ptr<const FileType> ResultsFile();
std::shared_ptr<const FileType> AllFiles();

} // namespace FileTypes

// The start-up step that creates the file types: runs FileTypes::Initialize
// the first time it is called and does nothing afterwards.
void InitFileTypes();
