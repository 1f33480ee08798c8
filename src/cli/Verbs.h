#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace zevra::cli {

// An option of the command line: a bare flag (--demo) or a name with a value
// (--from 2026-12-01, or --from=2026-12-01).
struct OptionSpec
{
    enum class Kind { Flag, Value };
    QString name;
    Kind kind;
    QString valueName;   // the value's placeholder in the help text: "Д", "ФАЙЛ"
    QString description; // one sentence for `zevra help VERB`
    // What the shell's completion offers for the value: file extensions
    // ("pdf xlsx csv"), "*" for any file, empty for nothing.
    QString valueFiles = {};

    bool takesValue() const { return kind == Kind::Value; }
};

// A verb of the command line: the one description from which the parser takes
// its options, and the help text, the manual page's synopsis, README's usage
// and the shell's completion their words.
struct VerbSpec
{
    QString name;
    // Each form of the command after "zevra ": literal words in lower case,
    // placeholders in capitals, [optional] parts, alternatives|apart.
    QStringList synopsis;
    QString summary; // what it does, for `zevra help` and `zevra help VERB`
    QList<OptionSpec> options;
    // The words after the verb, for the shell's completion: the first one's
    // choices (a report's kind, a user action), the extensions of files among them.
    QStringList firstWords = {};
    QString wordFiles = {};

    const OptionSpec *option(const QString &optionName) const;
};

// The flag the desktop entry starts the program with: its database is then the
// one last opened from the desktop, and a missing one leads to the first start.
inline const QString desktopFlag = QStringLiteral("desktop");
inline const QString helpVerb = QStringLiteral("help");

// What every command line takes, the desktop program's included (not --desktop).
const QList<OptionSpec> &commonOptions();
// The command line without a verb: the desktop program, --help, --version.
const VerbSpec &desktopSpec();
// Every verb, in the order of the help text; `help` among them.
const QList<VerbSpec> &verbSpecs();
const VerbSpec *findVerb(const QString &name);
// The desktop program's and every verb's.
QList<const VerbSpec *> allSpecs();
// The forms of the whole command line, the desktop program's first, in order.
QStringList synopsisForms();

} // namespace zevra::cli
