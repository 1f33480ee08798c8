#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace zevra::test {

// Another program on the same database: tests/helpers/zevra_client in a
// process of its own, given commands line by line (see that file). Each
// command answers one line, "ok ..." or "error <Kind> <message>".
class ClientProcess
{
public:
    // Starts the client on `location` and waits until it has opened the database.
    explicit ClientProcess(const QString &location);
    ~ClientProcess();
    ClientProcess(const ClientProcess &) = delete;
    ClientProcess &operator=(const ClientProcess &) = delete;

    // The first answer line: "ready", or the error that kept the database closed.
    const QString &greeting() const { return m_greeting; }

    // Sends a command and returns its answer.
    QString send(const QString &command);
    // Sends without waiting; collect the answers with next().
    void post(const QString &command);
    // The next answer line; empty when the process ended without one.
    QString next();
    // Ends the process at once, as a crash would.
    void kill();
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    // Answer lines that arrived and were not taken yet.
    QStringList pending();
    QProcess &process() { return m_process; }

    static QString program();

private:
    bool takeLine(QString &line);

    QProcess m_process;
    QByteArray m_buffer;
    QString m_greeting;
};

} // namespace zevra::test
