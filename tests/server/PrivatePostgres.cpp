/*
 * Runs a throwaway PostgreSQL cluster for the server tests. Start checks for the binaries, makes a
 * private temporary folder (handed to the postgres account when running as root), runs initdb and
 * appends settings that limit the server to a Unix socket in that folder. It then launches
 * postgres, polls with PQping until the server answers, and loads the schema through a
 * PgConnection. Every child process is set up by prepareChild, and every failure after the folder
 * exists goes through Stop, which ends the server and removes the folder; the destructor calls
 * Stop as well.
 */
#include "PrivatePostgres.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// The folder of initdb and postgres: $READER_PG_BINDIR, else the one found
// when the tests were configured.
QString serverBinDir()
{
    // A non-empty environment variable overrides the folder compiled in through the
    // READER_PG_BINDIR macro.
    const QString fromEnvironment = qEnvironmentVariable("READER_PG_BINDIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QStringLiteral(READER_PG_BINDIR);
}

// This name is given to initdb -U and also appears in ConnectionInfo, so the two agree.
constexpr const char *kDatabaseUser = "reader";

} // namespace

// PQconnectdb blocks until it connects or fails. The outcome is read through IsOpen, and even a
// failed attempt leaves a PGconn, which the destructor releases.
PgConnection::PgConnection(const QString &connectionInfo)
    : m_conn(PQconnectdb(connectionInfo.toUtf8().constData()))
{
}

PgConnection::~PgConnection()
{
    if (m_conn)
        PQfinish(m_conn);
}

bool PgConnection::IsOpen() const
{
    return m_conn && PQstatus(m_conn) == CONNECTION_OK;
}

QString PgConnection::LastError() const
{
    return m_conn ? QString::fromUtf8(PQerrorMessage(m_conn)).trimmed() : QStringLiteral("no connection");
}

// PQexec accepts several statements in one text and reports the result of the last one. A script
// ending in a SELECT therefore counts as success. Error may be null, in which case no message is
// kept.
bool PgConnection::ExecScript(const QString &sql, QString *error)
{
    PGresult *result = PQexec(m_conn, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!ok && error)
        *error = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
    PQclear(result);
    return ok;
}

PrivatePostgres::PrivatePostgres() = default;

PrivatePostgres::~PrivatePostgres()
{
    Stop();
}

// libpq treats a host that starts with a slash as the folder of a Unix socket, and the port picks
// the socket's file name inside it. Before Start, or after Stop, the host is empty.
QString PrivatePostgres::ConnectionInfo() const
{
    // Only the socket folder: no host name, so no TCP.
    return QStringLiteral("host=%1 port=5432 dbname=postgres user=%2 sslmode=disable gssencmode=disable "
                          "connect_timeout=10")
        .arg(m_dir ? m_dir->path() : QString(), QLatin1String(kDatabaseUser));
}

void PrivatePostgres::prepareChild(QProcess &process) const
{
    // The values are copied into locals because the lambda runs in the forked child, so it must
    // not reach back into this object. The variable tests holds the test process's id.
    const long uid = m_uid;
    const long gid = m_gid;
    const pid_t tests = getpid();
    process.setChildProcessModifier([uid, gid, tests] {
        // In the child, before it runs the server's program: become the
        // cluster's owner when started as root, and have the kernel stop the
        // child (SIGINT is PostgreSQL's fast shutdown) should the tests die.
        if (uid >= 0) {
            // setgroups and setgid must come before setuid, because after setuid the process may
            // no longer change its groups. A failure ends the child with code 126 before the
            // program runs.
            if (setgroups(0, nullptr) != 0 || setgid(gid_t(gid)) != 0 || setuid(uid_t(uid)) != 0)
                _exit(126);
        }
        // If the tests died before prctl took effect, the death signal would never come. The check
        // on the parent's id catches that window and ends the child with code 125.
        prctl(PR_SET_PDEATHSIG, SIGINT);
        if (getppid() != tests)
            _exit(125);
    });
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // PG variables such as PGDATA or PGPORT, and the locale variables, would otherwise leak from
    // the caller's environment into initdb and the server. LANG=C fixes the locale and the message
    // language instead.
    for (const QString &key : environment.keys()) {
        if (key.startsWith(QLatin1String("PG")) || key.startsWith(QLatin1String("LC_")) || key == QLatin1String("LANG"))
            environment.remove(key);
    }
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(m_dir->path());
}

// Waits up to 10 s for the tool to start and up to 120 s for it to finish. The merged channels let
// readAll return stdout and stderr together for the error text.
bool PrivatePostgres::runTool(const QString &program, const QStringList &arguments, QString *error)
{
    QProcess tool;
    prepareChild(tool);
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    if (!tool.waitForStarted(10000)) {
        *error = program + QStringLiteral(" did not start: ") + tool.errorString();
        return false;
    }
    tool.waitForFinished(120000);
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        *error = program + QStringLiteral(" failed (exit code %1): ").arg(tool.exitCode())
            + QString::fromLocal8Bit(tool.readAll()).trimmed();
        return false;
    }
    return true;
}

bool PrivatePostgres::Start(const QString &schemaFile, QString *error)
{
    // Stopping first means a second Start discards the previous cluster instead of leaking it.
    Stop();
    const QString bin = serverBinDir();
    if (!QFile::exists(bin + QStringLiteral("/initdb")) || !QFile::exists(bin + QStringLiteral("/postgres"))) {
        *error = QStringLiteral("PostgreSQL's initdb and postgres are not in %1 (scripts/install-deps installs them; "
                                "READER_PG_BINDIR names another folder).")
                     .arg(bin);
        return false;
    }

    // QTemporaryDir replaces the XXXXXX with unique characters and removes the folder when it is
    // destroyed.
    m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/reader-pg-XXXXXX"));
    if (!m_dir->isValid()) {
        *error = QStringLiteral("no temporary folder: ") + m_dir->errorString();
        m_dir.reset();
        return false;
    }

    if (geteuid() == 0) {
        // PostgreSQL refuses to run as root.
        const passwd *account = getpwnam("postgres");
        if (!account) {
            *error = QStringLiteral("running as root, but there is no \"postgres\" user to own the cluster.");
            Stop();
            return false;
        }
        // The account must be stored before any runTool call, because prepareChild reads m_uid and
        // m_gid to switch every child to it. The chown lets initdb, once running as that user,
        // create the data folder.
        m_uid = long(account->pw_uid);
        m_gid = long(account->pw_gid);
        if (chown(QFile::encodeName(m_dir->path()).constData(), uid_t(m_uid), gid_t(m_gid)) != 0) {
            *error = QStringLiteral("cannot give the temporary folder to the \"postgres\" user.");
            Stop();
            return false;
        }
    }

    const QString data = m_dir->path() + QStringLiteral("/data");
    // With trust authentication the tests connect without a password. --no-sync skips flushing to
    // disk, and the locale and encoding are fixed so the cluster does not depend on the host.
    if (!runTool(bin + QStringLiteral("/initdb"),
                 {QStringLiteral("-D"), data, QStringLiteral("-U"), QLatin1String(kDatabaseUser),
                  QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                  QStringLiteral("--locale=C"), QStringLiteral("--no-sync"), QStringLiteral("--no-instructions")},
                 error)) {
        Stop();
        return false;
    }

    // Reachable through the socket in the private folder alone; no
    // durability needed for a test.
    QFile config(data + QStringLiteral("/postgresql.conf"));
    // The lines are appended because PostgreSQL uses the last setting it reads for a name, so
    // these override initdb's defaults. An empty listen_addresses turns TCP off.
    if (!config.open(QIODevice::Append | QIODevice::Text)) {
        *error = QStringLiteral("cannot extend the cluster's configuration.");
        Stop();
        return false;
    }
    config.write(QStringLiteral("\nlisten_addresses = ''\n"
                                "unix_socket_directories = '%1'\n"
                                "unix_socket_permissions = 0700\n"
                                "fsync = off\n"
                                "synchronous_commit = off\n"
                                "full_page_writes = off\n"
                                "max_connections = 8\n"
                                "shared_buffers = 16MB\n"
                                "log_min_messages = warning\n")
                     .arg(m_dir->path())
                     .toUtf8());
    config.close();

    const QString log = m_dir->path() + QStringLiteral("/server.log");
    // The server writes its output to server.log inside the folder, which is read back if it fails
    // to come up.
    m_server = std::make_unique<QProcess>();
    prepareChild(*m_server);
    m_server->setProcessChannelMode(QProcess::MergedChannels);
    m_server->setStandardOutputFile(log);
    m_server->start(bin + QStringLiteral("/postgres"), {QStringLiteral("-D"), data});
    if (!m_server->waitForStarted(10000)) {
        *error = QStringLiteral("postgres did not start: ") + m_server->errorString();
        Stop();
        return false;
    }

    // Polls every 20 ms. It gives up when the process has ended or 60 s have passed, waiting up to
    // 100 ms for the process to finish before reading the log.
    QElapsedTimer waited;
    waited.start();
    const QByteArray info = ConnectionInfo().toUtf8();
    while (PQping(info.constData()) != PQPING_OK) {
        if (m_server->state() != QProcess::Running || waited.elapsed() > 60000) {
            m_server->waitForFinished(100);
            QFile output(log);
            output.open(QIODevice::ReadOnly);
            *error = QStringLiteral("the server did not come up: ") + QString::fromLocal8Bit(output.readAll()).trimmed();
            Stop();
            return false;
        }
        QThread::msleep(20);
    }

    // The schema file is opened before connecting, so a wrong path is reported without touching
    // the server.
    QFile schema(schemaFile);
    if (!schema.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the schema file ") + schemaFile;
        Stop();
        return false;
    }
    PgConnection connection(ConnectionInfo());
    if (!connection.IsOpen()) {
        *error = QStringLiteral("cannot connect: ") + connection.LastError();
        Stop();
        return false;
    }
    // ExecScript writes the server's message into error, which is then prefixed with the reason.
    if (!connection.ExecScript(QString::fromUtf8(schema.readAll()), error)) {
        *error = QStringLiteral("the schema was refused: ") + *error;
        Stop();
        return false;
    }
    return true;
}

bool PrivatePostgres::IsRunning() const
{
    return m_server && m_server->state() == QProcess::Running;
}

// Each signal gets up to 10 s: SIGINT (fast shutdown), then SIGQUIT (immediate shutdown), then
// SIGKILL. The loop stops as soon as the process has ended.
void PrivatePostgres::Stop()
{
    if (m_server) {
        if (m_server->state() != QProcess::NotRunning) {
            const qint64 pid = m_server->processId();
            // Fast shutdown, then immediate shutdown, then kill.
            for (int signal : {SIGINT, SIGQUIT, SIGKILL}) {
                if (pid > 0)
                    ::kill(pid_t(pid), signal);
                if (m_server->waitForFinished(10000))
                    break;
            }
        }
        m_server.reset();
    }
    // The folder is removed only after the server process is gone. Resetting the account makes the
    // next Start decide again whether to switch users.
    m_dir.reset(); // removes the cluster
    m_uid = -1;
    m_gid = -1;
}
