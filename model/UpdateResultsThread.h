#pragma once

#include <QThread>

// The thread of a results update from the quiz server. The reader performs no
// such update: the class adds nothing, and an instance that were started
// would finish at once.
class UpdateResultsThread : public QThread
{
    Q_OBJECT

public:
    using QThread::QThread;

protected:
    void run() override {}
};
