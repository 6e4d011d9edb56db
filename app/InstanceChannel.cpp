#include "app/InstanceChannel.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// The message: this header, then each absolute path in UTF-8 followed by a
// NUL (no path holds one), then one more NUL.
constexpr char Header[] = "gladeOwlReader-documents";
constexpr char Answer = 'k';

QByteArray messageOf(const QStringList &documents)
{
    QByteArray message(Header, sizeof Header); // with its NUL
    for (const QString &document : documents) {
        if (!document.isEmpty())
            message += document.toUtf8() + '\0';
    }
    message += '\0';
    return message;
}

enum class Parsed { Incomplete, Complete, NotOurs };

Parsed documentsOf(const QByteArray &message, QStringList &documents)
{
    const QByteArray header(Header, sizeof Header);
    if (!message.startsWith(header.left(message.size())))
        return Parsed::NotOurs;
    if (message.size() < header.size())
        return Parsed::Incomplete;
    documents.clear();
    qsizetype at = header.size();
    for (;;) {
        const qsizetype end = message.indexOf('\0', at);
        if (end < 0)
            return Parsed::Incomplete;
        if (end == at)
            return end + 1 == message.size() ? Parsed::Complete : Parsed::NotOurs;
        documents.append(QString::fromUtf8(message.mid(at, end - at)));
        at = end + 1;
    }
}

// Whether the process at the other end runs as this user.
bool peerIsThisUser(QLocalSocket *socket)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == getuid();
}

} // namespace

InstanceChannel::InstanceChannel(QObject *parent)
    : QObject(parent)
{
}

InstanceChannel::~InstanceChannel() = default;

QString InstanceChannel::SocketPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return QString();
    return QDir(folder).filePath(QStringLiteral("gladeowl-reader"));
}

InstanceChannel::HandOff InstanceChannel::HandToRunningReader(const QStringList &documents,
                                                               int timeoutMs)
{
    const QString path = SocketPath();
    if (path.isEmpty())
        return HandOff::NoReader;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs))
        return HandOff::NoReader;
    socket.write(messageOf(documents));
    if (!socket.waitForBytesWritten(timeoutMs))
        return HandOff::NoAnswer;
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(timeoutMs))
            return HandOff::NoAnswer;
    }
    char answer = 0;
    socket.getChar(&answer);
    socket.disconnectFromServer();
    return answer == Answer ? HandOff::Handed : HandOff::NoAnswer;
}

bool InstanceChannel::Listen()
{
    const QString path = SocketPath();
    if (path.isEmpty() || m_server)
        return m_server != nullptr;
    if (QFileInfo::exists(path)) {
        // Somebody answers there: that reader runs. Nobody does: the socket
        // was left behind by a reader that is gone; take its place.
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(1000)) {
            probe.abort();
            return false;
        }
        QLocalServer::removeServer(path);
    }
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        delete server;
        return false;
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &InstanceChannel::takeConnection);
    return true;
}

bool InstanceChannel::IsListening() const
{
    return m_server && m_server->isListening();
}

void InstanceChannel::takeConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, socket] { m_received.remove(socket); });
        if (!peerIsThisUser(socket)) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        readFrom(socket);
    }
}

void InstanceChannel::readFrom(QLocalSocket *socket)
{
    // The whole message is read before anything is done with it.
    QByteArray &received = m_received[socket];
    received += socket->read(MaximumMessage + 1 - received.size());
    QStringList documents;
    const Parsed parsed = received.size() > MaximumMessage ? Parsed::NotOurs
                                                           : documentsOf(received, documents);
    if (parsed == Parsed::Incomplete)
        return;
    m_received.remove(socket);
    if (parsed == Parsed::NotOurs) {
        socket->abort();
        return;
    }
    socket->putChar(Answer);
    socket->flush();
    socket->disconnectFromServer();
    emit DocumentsArrived(documents);
}
