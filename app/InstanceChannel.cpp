#include "app/InstanceChannel.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <algorithm>
#include <limits>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// The message: this header, then each absolute path in UTF-8 followed by a
// NUL (no path holds one), then one more NUL. The running reader answers
// Answer once it has the whole message; the sender confirms with Confirm.
// Earlier readers, which opened a hand-off without a confirmation, used the
// header "gladeOwlReader-documents": a reader of either kind refuses the
// other's hand-off, so its sender opens the documents itself.
constexpr char Header[] = "gladeOwlReader-confirmed-documents";
constexpr char Answer = 'k';
constexpr char Confirm = 'g';
// How long the sender lets its confirmation take once the running reader has
// answered: the reader is there and reading.
constexpr int ConfirmTimeoutMs = 2000;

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

// The display this reader shows its windows on: $DISPLAY on X, the Wayland
// display on Wayland.
QByteArray displayName(const QString &platform)
{
    if (platform == QLatin1String("xcb"))
        return qgetenv("DISPLAY");
    // Where the variable is not set, Wayland clients connect to "wayland-0".
    if (platform.startsWith(QLatin1String("wayland")))
        return qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ? qgetenv("WAYLAND_DISPLAY") : QByteArray("wayland-0");
    return QByteArray();
}

// Whether text is a number written in decimal digits alone.
bool isDecimal(const QByteArray &text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The X display that name, "[protocol/][host]:number[.screen]", stands for,
// whatever the spelling: the screen is left out (every screen of a display
// is one server); a display of this machine reached through its local socket
// (no host, the host "unix" or the protocol "unix") is ":number"; any other
// is "host:number", without the protocol (each reaches the same server on
// that host). The number is written without leading zeros. A name of
// another form is kept as it is.
QByteArray xDisplay(const QByteArray &name)
{
    const qsizetype slash = name.lastIndexOf('/');
    const QByteArray protocol = name.first(slash < 0 ? 0 : slash);
    const QByteArray address = name.sliced(slash + 1);
    const qsizetype colon = address.lastIndexOf(':');
    if (colon < 0)
        return name;
    const QByteArray host = address.first(colon);
    const QList<QByteArray> numbers = address.sliced(colon + 1).split('.');
    if (numbers.size() > 2 || !std::all_of(numbers.begin(), numbers.end(), isDecimal))
        return name;
    bool ok = false;
    const qulonglong number = numbers.first().toULongLong(&ok);
    if (!ok)
        return name;
    const bool local = host.isEmpty() || host == "unix" || protocol == "unix";
    return (local ? QByteArray() : host) + ':' + QByteArray::number(number);
}

int remainingMs(const QDeadlineTimer &deadline)
{
    return int(std::min<qint64>(deadline.remainingTime(), std::numeric_limits<int>::max()));
}

// Waits until all that was written to socket has gone, before deadline;
// otherwise cuts the connection and returns false.
bool sentBefore(QLocalSocket &socket, const QDeadlineTimer &deadline)
{
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(remainingMs(deadline))) {
            socket.abort();
            return false;
        }
    }
    return true;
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
    const QString platform = QGuiApplication::platformName();
    return QDir(folder).filePath(QStringLiteral("gladeowl-reader-") + DisplayKey(platform, displayName(platform)));
}

// "x11-" and the X display (xDisplay), "wayland-" and the Wayland display, or
// the name of a platform without a display ("offscreen"). Any byte but a
// letter, a digit, "-", ".", "_" and "~" is written as "%" and its
// hexadecimal code, so the name is safe in a file name and two displays
// never share one.
QString InstanceChannel::DisplayKey(const QString &platform, const QByteArray &display)
{
    const auto safe = [](const QByteArray &name) { return QString::fromLatin1(name.toPercentEncoding()); };
    if (platform == QLatin1String("xcb"))
        return QLatin1String("x11-") + safe(xDisplay(display));
    if (platform.startsWith(QLatin1String("wayland")))
        return QLatin1String("wayland-") + safe(display);
    return platform.isEmpty() ? QStringLiteral("nodisplay") : safe(platform.toUtf8());
}

InstanceChannel::HandOff InstanceChannel::HandToRunningReader(const QStringList &documents,
                                                               int timeoutMs)
{
    const QString path = SocketPath();
    if (path.isEmpty())
        return HandOff::NoReader;
    const QDeadlineTimer deadline(std::max(timeoutMs, 0));
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(remainingMs(deadline)))
        return HandOff::NoReader;
    socket.write(messageOf(documents));
    // The running reader's answer, within the time left. Without it the
    // connection is cut unconfirmed: a reader that reads the message later
    // drops it.
    if (!sentBefore(socket, deadline))
        return HandOff::NoAnswer;
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(remainingMs(deadline))) {
            socket.abort();
            return HandOff::NoAnswer;
        }
    }
    char answer = 0;
    socket.getChar(&answer);
    if (answer != Answer) {
        socket.abort();
        return HandOff::NoAnswer;
    }
    // The documents are the running reader's once it has the confirmation.
    socket.putChar(Confirm);
    if (!sentBefore(socket, QDeadlineTimer(ConfirmTimeoutMs)))
        return HandOff::NoAnswer;
    socket.disconnectFromServer();
    return HandOff::Handed;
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
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { connectionEnded(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, socket] { m_connections.remove(socket); });
        if (!peerIsThisUser(socket)) {
            socket->abort();
            continue;
        }
        m_connections.insert(socket, Connection());
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        readFrom(socket);
    }
}

void InstanceChannel::readFrom(QLocalSocket *socket)
{
    const auto found = m_connections.find(socket);
    if (found == m_connections.end())
        return;
    Connection &connection = found.value();

    if (connection.acknowledged) {
        // Only the confirmation may follow.
        char confirmation = 0;
        if (!socket->getChar(&confirmation))
            return;
        const QStringList documents = connection.documents;
        m_connections.erase(found);
        if (confirmation != Confirm) {
            socket->abort();
            emit HandOffDropped(documents);
            return;
        }
        socket->disconnectFromServer();
        emit DocumentsArrived(documents);
        return;
    }

    // The whole message is read before anything is done with it.
    connection.received += socket->read(MaximumMessage + 1 - connection.received.size());
    QStringList documents;
    const Parsed parsed = connection.received.size() > MaximumMessage
        ? Parsed::NotOurs
        : documentsOf(connection.received, documents);
    if (parsed == Parsed::Incomplete)
        return;
    if (parsed == Parsed::NotOurs) {
        m_connections.erase(found);
        socket->abort();
        return;
    }
    connection.received.clear();
    connection.documents = documents;
    connection.acknowledged = true;
    if (socket->state() != QLocalSocket::ConnectedState) {
        // The sender has gone already: it opens the documents itself.
        connectionEnded(socket);
        return;
    }
    socket->putChar(Answer);
    socket->flush();
}

void InstanceChannel::connectionEnded(QLocalSocket *socket)
{
    if (!m_connections.contains(socket))
        return;
    // What the sender wrote before it went is still read.
    if (socket->bytesAvailable() > 0)
        readFrom(socket);
    const auto found = m_connections.find(socket);
    if (found == m_connections.end())
        return;
    const Connection connection = found.value();
    m_connections.erase(found);
    if (connection.acknowledged)
        emit HandOffDropped(connection.documents);
}
