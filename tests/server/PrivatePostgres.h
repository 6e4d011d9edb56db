#pragma once

// A PostgreSQL server of the tests' own: a fresh cluster in a private
// temporary folder, reachable only through a Unix socket in that folder (no
// TCP port), with the quiz server's tables made from the schema file. When
// the tests run as root, the cluster and the server belong to the "postgres"
// user. The server stops when Stop is called or the object goes, and with
// the process that started it should that process die first.

#include <libpq-fe.h>

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// One connection to a server, closed when the object goes.
class PgConnection
{
public:
    explicit PgConnection(const QString &connectionInfo);
    ~PgConnection();
    PgConnection(const PgConnection &) = delete;
    PgConnection &operator=(const PgConnection &) = delete;

    bool IsOpen() const;
    // libpq's last message for this connection.
    QString LastError() const;
    PGconn *get() const { return m_conn; }

    // Runs SQL text that takes no values (the schema, a fixed query);
    // answers whether it succeeded, with the server's message in error.
    bool ExecScript(const QString &sql, QString *error);

private:
    PGconn *m_conn = nullptr;
};

class PrivatePostgres
{
public:
    PrivatePostgres();
    ~PrivatePostgres();
    PrivatePostgres(const PrivatePostgres &) = delete;
    PrivatePostgres &operator=(const PrivatePostgres &) = delete;

    // Makes the cluster, starts the server and creates the tables of
    // schemaFile. On failure answers false with the reason in error; what
    // was started is stopped again.
    bool Start(const QString &schemaFile, QString *error);
    // Stops the server (fast shutdown: open connections are ended) and
    // removes the cluster. Safe to call more than once.
    void Stop();
    bool IsRunning() const;

    // libpq connection parameters for the server.
    QString ConnectionInfo() const;

private:
    bool runTool(const QString &program, const QStringList &arguments, QString *error);
    void prepareChild(QProcess &process) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_server;
    // The account the cluster belongs to when the tests run as root; -1 to
    // keep the current one.
    long m_uid = -1;
    long m_gid = -1;
};
