#include "app/SessionSignals.h"

#include "common/GeneralWidgets.h"
#include "common/ReaderHooks.h"
#include "testwindow/QuizLog.h"
#include "testwindow/winTest.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array kSignals{SIGTERM, SIGHUP, SIGINT};

// The pipe from the handler to the user-interface thread; -1 when closed.
int g_pipe[2] = {-1, -1};
std::array<struct sigaction, kSignals.size()> g_previous{};

// Only what is safe in a signal handler: one write, errno kept.
void onSignal(int signal)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    if (g_pipe[1] >= 0 && ::write(g_pipe[1], &byte, 1) != 1) {
        // A full pipe holds signals enough already.
    }
    errno = saved;
}

} // namespace

SessionSignals::SessionSignals(QObject *parent)
    : QObject(parent)
{
    // One watcher at a time: the handler knows one pipe.
    if (g_pipe[0] >= 0)
        return;
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::fprintf(stderr, "gladeowl-reader: the end of the session cannot be watched: %s\n",
                     std::strerror(errno));
        return;
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SessionSignals::readPipe);

    struct sigaction action{};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &action, &g_previous[i]);
}

SessionSignals::~SessionSignals()
{
    if (m_ending)
        ReaderHooks::SetSessionEnding(false);
    if (!m_notifier)
        return;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    delete m_notifier;
    m_notifier = nullptr;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void SessionSignals::readPipe()
{
    unsigned char byte = 0;
    int signal = 0;
    // Every signal waiting is read; one end of the session serves them all.
    while (::read(g_pipe[0], &byte, 1) == 1)
        signal = byte;
    if (signal != 0)
        EndSession(signal);
}

void SessionSignals::EndSession(int signal)
{
    if (std::exchange(m_ending, true))
        return;
    qCInfo(lcQuiz, "the session ends (signal %d)", signal);

    // Every wait ends at once from here: the one under way (it looks at the
    // flag) and each that would begin.
    ReaderHooks::SetSessionEnding(true);
    ReaderHooks::SetMessageHandler(nullptr);
    ReaderHooks::SetQuestionHandler(nullptr);
    General::CloseOpenDialogs();
    const auto quit = [] {
        qCInfo(lcQuiz, "the reader quits");
        QCoreApplication::exit(0);
    };
    if (winTest *window = winTest::Existing())
        window->EndSession(quit);
    else
        quit();
}
