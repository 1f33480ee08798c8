#include "PostgresServer.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zevra::test {

namespace {

const QString bin = QStringLiteral("/usr/lib/postgresql/15/bin/");

int freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), size) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

} // namespace

bool PostgresServer::available() { return QFileInfo(bin + QStringLiteral("initdb")).isExecutable(); }

PostgresServer::PostgresServer(const QString &password)
{
    if (!available()) {
        m_failure = QStringLiteral("PostgreSQL 15 is not installed");
        return;
    }
    m_asPostgres = ::geteuid() == 0;
    if (m_asPostgres) {
        const passwd *user = ::getpwnam("postgres");
        if (!user || ::chown(QFile::encodeName(m_dir.path()).constData(), user->pw_uid, user->pw_gid) != 0) {
            m_failure = QStringLiteral("cannot hand the server's directory to the postgres user");
            return;
        }
    }
    m_port = freeLoopbackPort();
    QStringList authentication{QStringLiteral("-A"), QStringLiteral("trust")};
    if (!password.isEmpty()) {
        const QString passwordFile = m_dir.filePath(QStringLiteral("superuser-password"));
        QFile file(passwordFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(password.toUtf8() + '\n') < 0) {
            m_failure = QStringLiteral("cannot write the superuser's password for initdb");
            return;
        }
        file.close();
        authentication = {QStringLiteral("--auth-local=trust"), QStringLiteral("--auth-host=scram-sha-256"),
                          QStringLiteral("--pwfile=") + passwordFile};
    }
    QString output;
    if (!run(QStringList{bin + QStringLiteral("initdb"), QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data"))} + authentication
                 + QStringList{QStringLiteral("-U"), QStringLiteral("zevra"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                               QStringLiteral("--locale=C.UTF-8")},
             &output)) {
        m_failure = QStringLiteral("initdb failed: ") + output;
        return;
    }
    if (!start())
        m_failure = QStringLiteral("the server did not start; see ") + m_dir.filePath(QStringLiteral("log"));
}

PostgresServer::~PostgresServer()
{
    if (m_running)
        run({bin + QStringLiteral("pg_ctl"), QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-m"),
             QStringLiteral("immediate"), QStringLiteral("stop")});
}

bool PostgresServer::run(const QStringList &arguments, QString *output)
{
    QProcess process;
    QStringList command = arguments;
    if (m_asPostgres)
        command = QStringList{QStringLiteral("runuser"), QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--")} + command;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(command.takeFirst(), command);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
    }
    if (output)
        *output = QString::fromLocal8Bit(process.readAll());
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString PostgresServer::url(const QString &database) const
{
    return QStringLiteral("postgresql://zevra@127.0.0.1:%1/%2").arg(m_port).arg(database);
}

bool PostgresServer::start()
{
    // Durable like a real server: no fsync=off here.
    m_running = run({bin + QStringLiteral("pg_ctl"), QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-l"),
                     m_dir.filePath(QStringLiteral("log")), QStringLiteral("-w"), QStringLiteral("-o"),
                     QStringLiteral("-k %1 -p %2 -c listen_addresses=127.0.0.1").arg(m_dir.path()).arg(m_port), QStringLiteral("start")});
    return m_running;
}

bool PostgresServer::stop()
{
    const bool stopped = run({bin + QStringLiteral("pg_ctl"), QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-m"),
                              QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")});
    m_running = m_running && !stopped;
    return stopped;
}

} // namespace zevra::test
