#include "ZevraProgram.h"

#include <sqlite3.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

namespace zevra::test {

QString zevraProgram()
{
    const QString fromCtest = qEnvironmentVariable("ZEVRA_PROGRAM");
    return fromCtest.isEmpty() ? QStringLiteral(ZEVRA_BINARY_DIR "/zevra") : fromCtest;
}

QStringList displayVariables()
{
    return {QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("QT_QPA_PLATFORM")};
}

ProgramRun runZevra(const QStringList &arguments, const ProgramStart &start)
{
    QProcess process;
    if (!start.workingDirectory.isEmpty())
        process.setWorkingDirectory(start.workingDirectory);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("ZEVRA_DATABASE"));
    for (const QString &name : start.unset)
        environment.remove(name);
    for (const QString &pair : start.set)
        environment.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    process.setProcessEnvironment(environment);
    process.start(zevraProgram(), arguments);
    if (!process.waitForStarted(10000))
        qFatal("zevra did not start: %s", qPrintable(process.errorString()));
    process.write(start.input);
    process.closeWriteChannel();
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        qFatal("zevra did not finish");
    }
    ProgramRun run;
    run.status = process.exitStatus();
    run.code = run.status == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QProcess *startZevra(const QStringList &arguments, const QString &workingDirectory)
{
    auto *process = new QProcess;
    if (!workingDirectory.isEmpty())
        process->setWorkingDirectory(workingDirectory);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("ZEVRA_DATABASE"));
    process->setProcessEnvironment(environment);
    process->start(zevraProgram(), arguments);
    return process;
}

ProgramRun finishZevra(QProcess *process)
{
    if (!process->waitForFinished(120000))
        qFatal("zevra did not end");
    ProgramRun run;
    run.status = process->exitStatus();
    run.code = run.status == QProcess::NormalExit ? process->exitCode() : -1;
    run.out = QString::fromUtf8(process->readAllStandardOutput());
    run.err = QString::fromUtf8(process->readAllStandardError());
    delete process;
    return run;
}

QByteArray fileHash(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

QByteArray databaseHash(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return {};
    sqlite3 *db = nullptr;
    QByteArray hash;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_int64 size = 0;
        if (unsigned char *pages = sqlite3_serialize(db, "main", &size, 0)) {
            hash = QCryptographicHash::hash(QByteArrayView(pages, qsizetype(size)), QCryptographicHash::Sha256);
            sqlite3_free(pages);
        }
    }
    sqlite3_close(db);
    return hash;
}

} // namespace zevra::test
