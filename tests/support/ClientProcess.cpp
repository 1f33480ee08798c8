#include "ClientProcess.h"

#include <QtTest>

namespace zevra::test {

namespace {
// Long enough for any command under a loaded machine; only a hung client reaches it.
constexpr int answerTimeoutMs = 120000;
}

QString ClientProcess::program() { return QStringLiteral(ZEVRA_CLIENT); }

ClientProcess::ClientProcess(const QString &location)
{
    m_process.setProgram(program());
    m_process.setArguments({location});
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    if (!m_process.waitForStarted())
        qFatal("cannot start %s", qPrintable(program()));
    m_greeting = next();
}

ClientProcess::~ClientProcess()
{
    if (isRunning()) {
        m_process.write("quit\n");
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(30000))
            kill();
    }
}

bool ClientProcess::takeLine(QString &line)
{
    const qsizetype end = m_buffer.indexOf('\n');
    if (end < 0)
        return false;
    line = QString::fromUtf8(m_buffer.left(end));
    m_buffer.remove(0, end + 1);
    return true;
}

QString ClientProcess::next()
{
    QString line;
    QElapsedTimer timer;
    timer.start();
    while (!takeLine(line)) {
        m_buffer += m_process.readAllStandardOutput();
        if (takeLine(line))
            break;
        if (m_process.state() == QProcess::NotRunning) {
            m_buffer += m_process.readAllStandardOutput();
            if (takeLine(line))
                break;
            return {};
        }
        if (timer.elapsed() > answerTimeoutMs)
            qFatal("zevra_client gave no answer in %d ms", answerTimeoutMs);
        m_process.waitForReadyRead(1000);
    }
    return line;
}

void ClientProcess::post(const QString &command)
{
    m_process.write(command.toUtf8() + '\n');
    m_process.waitForBytesWritten();
}

QString ClientProcess::send(const QString &command)
{
    post(command);
    return next();
}

void ClientProcess::kill()
{
    m_process.kill();
    m_process.waitForFinished(30000);
}

QStringList ClientProcess::pending()
{
    m_buffer += m_process.readAllStandardOutput();
    QStringList lines;
    QString line;
    while (takeLine(line))
        lines << line;
    return lines;
}

} // namespace zevra::test
