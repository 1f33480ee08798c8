#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace zevra::test {

// The zevra program under test: the one ctest names, else the build's own.
QString zevraProgram();

// The environment variables a machine without a display lacks, and that
// choose a platform for one: unset them to run the program as on a server.
QStringList displayVariables();

// How one run of the program ended.
struct ProgramRun
{
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1; // the exit code; -1 when the program crashed
    QString out;
    QString err;
};

// What a run starts from besides its arguments.
struct ProgramStart
{
    QString workingDirectory;  // empty: the test's own
    QByteArray input;          // standard input, closed after it
    QStringList unset;         // environment variables taken away
    QStringList set = {};      // and given, as NAME=value
};

// Runs zevra with `arguments` to its end. ZEVRA_DATABASE is never passed on,
// so the database is the one the arguments or the working directory name. A
// program that does not start or does not end within two minutes ends the
// test run: no assertion can be trusted after it.
ProgramRun runZevra(const QStringList &arguments, const ProgramStart &start = {});

// A run that others may overlap: started here (ZEVRA_DATABASE not passed on,
// in `workingDirectory` unless empty), ended and deleted by finishZevra, which
// ends the test run as runZevra does if the program does not end.
QProcess *startZevra(const QStringList &arguments, const QString &workingDirectory = {});
ProgramRun finishZevra(QProcess *process);

// The SHA-256 of a regular file's bytes; empty for anything else (reading a
// FIFO would wait for a writer) or a file that cannot be read.
QByteArray fileHash(const QString &path);
// The SHA-256 of a SQLite database's pages as SQLite reads them, its
// write-ahead log's included: a checkpoint that moves committed pages from
// the log into the file changes its bytes, not this. Empty when SQLite cannot
// read it as a database.
QByteArray databaseHash(const QString &path);

} // namespace zevra::test
