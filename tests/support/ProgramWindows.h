#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

namespace zevra::test {

class TestDatabase;

// The program's windows by object name ("fTabel", "fCodes"...), each made as
// the program makes it, on the test's database: an employee numbered 1 and a
// working period of December 2026 are what they expect to find. Null for a
// name that is none of them.
std::unique_ptr<QWidget> makeProgramWindow(const QString &name, TestDatabase &t);

// Every name makeProgramWindow knows.
QStringList programWindowNames();

} // namespace zevra::test
