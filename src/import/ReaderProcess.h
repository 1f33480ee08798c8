#pragma once

#include "import/LegacyData.h"

#include <QString>
#include <QStringList>
#include <chrono>

namespace zevra::import {

// Runs zevra-mdb-reader on an Access file and collects what it reads. The
// reader is a child process with a time limit: mdbtools can crash or loop
// forever on a damaged file, and either must end in a clear message, never
// take the program with it. Every failure is thrown as zevra::Error.
class ReaderProcess
{
public:
    // The reader beside the running program.
    static QString defaultProgram();

    explicit ReaderProcess(const QString &program = defaultProgram());

    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    std::chrono::milliseconds timeout() const { return m_timeout; }

    // Reads the named tables (those the file has) and the file's catalog.
    LegacyFile read(const QString &path, const QStringList &tables) const;

private:
    QString m_program;
    std::chrono::milliseconds m_timeout{std::chrono::seconds(60)};
};

} // namespace zevra::import
