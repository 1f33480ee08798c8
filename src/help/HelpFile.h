#pragma once

#include <QString>
#include <QStringList>

// Where the help file is. The program asks for it by the names it has always
// used, "ZEVRA.HLP" for F1 and "Zevra.hlp" from the Help menu; both, in any
// letter case, name our compiled zevra.qch. It is looked for beside the
// program (the build folder), then in the installed data folder.
namespace zevra::help {

// The file the build makes and installs.
inline constexpr char compiledHelpFileName[] = "zevra.qch";

// The file name that `name` stands for: zevra.qch for ZEVRA.HLP in any case,
// the name itself for any other.
QString compiledNameFor(const QString &name);

// The folders searched, in order: beside the program, then the data folder
// relative to it (an install under any prefix), then the configured one.
QStringList defaultHelpDirectories(const QString &programDirectory);
// Replaces the search folders (an empty list restores the defaults).
void setHelpDirectories(const QStringList &directories);
QStringList helpDirectories();

// Every place `name` is looked for, in order; an absolute name is its own
// only place.
QStringList helpFileCandidates(const QString &name);
// The first candidate that exists, or empty when there is none.
QString locateHelpFile(const QString &name);

} // namespace zevra::help
