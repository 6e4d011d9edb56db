#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

// One reader per user and display: a reader that starts while another runs
// on the same display hands its documents to the running one and ends; a
// reader on another display runs on its own. The running reader listens on a
// local socket in the user's runtime folder (QStandardPaths::RuntimeLocation,
// $XDG_RUNTIME_DIR), which only the user can open, named after the display
// (the X display of $DISPLAY without its screen, the Wayland display of
// $WAYLAND_DISPLAY, or the platform without a display, such as offscreen);
// it takes documents only from processes of the same user and hands each
// list on through DocumentsArrived on the user-interface thread.
//
// A hand-off is opened by exactly one reader. The running reader answers one
// byte once it has the whole list of paths; the new reader confirms with one
// byte of its own and only then ends. The running reader opens the documents
// on that confirmation alone: a sender that gave up waiting (the running
// reader was busy) and opens them itself has left without confirming, and
// its hand-off is dropped.
//
//     new reader                       running reader
//     documents  ------------------->
//                <-------------------  acknowledgment
//     confirmation ----------------->  DocumentsArrived
class InstanceChannel : public QObject
{
    Q_OBJECT

public:
    explicit InstanceChannel(QObject *parent = nullptr);
    ~InstanceChannel() override;

    // The socket's path for the display this reader runs on (the
    // application object exists); empty when the session has no runtime
    // folder.
    static QString SocketPath();

    // The part of the socket's name that stands for the display, for a
    // reader on the Qt platform named platform whose display is display
    // (the X display on "xcb", the Wayland display on "wayland"; not looked
    // at on a platform without a display). The names of one X display give
    // one part whatever their screen, and ":0", "unix:0" and "unix/:0" are
    // one display; two displays never share one. Safe in a file name.
    static QString DisplayKey(const QString &platform, const QByteArray &display);

    enum class HandOff {
        Handed,   // a running reader took the documents
        NoReader, // no reader listens
        NoAnswer, // a reader listens but did not take them in time
    };

    // Hands the documents (possibly none: the running reader then brings its
    // start window to the front) to a reader that listens. A reader that does
    // not acknowledge them within timeoutMs milliseconds in all does not get
    // them (NoAnswer): it drops them when it reads them later.
    static HandOff HandToRunningReader(const QStringList &documents, int timeoutMs = 10000);

    // Starts listening. A socket left behind by a reader that is gone is
    // removed first; one where a reader answers is never taken over. False
    // when no socket could be made or another reader listens (this reader
    // then runs on alone).
    bool Listen();
    bool IsListening() const;

    // A message is never longer than this (1 MiB).
    static constexpr qint64 MaximumMessage = 1 << 20;

signals:
    // Documents a new reader handed over and confirmed.
    void DocumentsArrived(const QStringList &documents);
    // Documents whose sender went without confirming the hand-off (it opens
    // them itself); nothing opens them here.
    void HandOffDropped(const QStringList &documents);

private:
    // One connection: what it has sent so far and, once the whole list has
    // come and been acknowledged, the documents that wait for the
    // confirmation.
    struct Connection
    {
        QByteArray received;
        bool acknowledged = false;
        QStringList documents;
    };

    void takeConnection();
    void readFrom(QLocalSocket *socket);
    void connectionEnded(QLocalSocket *socket);

    QLocalServer *m_server = nullptr;
    QHash<QLocalSocket *, Connection> m_connections;
};
