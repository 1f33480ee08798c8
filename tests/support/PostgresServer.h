#pragma once

#include <QString>
#include <QTemporaryDir>

namespace zevra::test {

// A PostgreSQL server of one test's own, in a temporary directory on a free
// loopback port, for tests that stop and start it: the server that
// scripts/test.sh shares between the tests in parallel must stay up. Runs as
// the postgres user when the tests run as root. Stopped when destroyed.
class PostgresServer
{
public:
    // With a password, connections over TCP must give it (SCRAM), as on a
    // clerk's server; without one, every connection is trusted.
    explicit PostgresServer(const QString &password = {});
    ~PostgresServer();
    PostgresServer(const PostgresServer &) = delete;
    PostgresServer &operator=(const PostgresServer &) = delete;

    static bool available();
    // Empty when the server is running; otherwise what went wrong.
    const QString &failure() const { return m_failure; }
    // postgresql://zevra@127.0.0.1:PORT/DATABASE
    QString url(const QString &database = QStringLiteral("postgres")) const;

    bool stop();
    bool start();

private:
    bool run(const QStringList &arguments, QString *output = nullptr);

    QTemporaryDir m_dir;
    int m_port = 0;
    bool m_asPostgres = false;
    bool m_running = false;
    QString m_failure;
};

} // namespace zevra::test
