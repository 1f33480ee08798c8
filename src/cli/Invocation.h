#pragma once

#include "base/Errors.h"
#include "cli/Verbs.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace zevra::cli {

// A command line that cannot be read as one: an unknown verb or option, a
// missing or malformed value, words the verb does not take. It exits 2, a
// command that could not be done exits 1.
class UsageError : public Error
{
public:
    using Error::Error;
};

// The words of one `zevra` command line: global --database, the verb, its
// positional words, options with values and bare flags.
struct Invocation
{
    QString program;
    QString database;   // from --database; empty means ZEVRA_DATABASE or base.db
    QString verb;       // empty: the desktop program
    QStringList words;  // positional words after the verb
    QMap<QString, QString> options;
    QSet<QString> flags;

    bool has(const QString &flag) const { return flags.contains(flag); }
    QString option(const QString &name) const { return options.value(name); }
    // An ISO date option (--from 2026-12-01); invalid when not given, a
    // UsageError when no such date.
    QDate dateOption(const QString &name) const;
    // --employee N, when given; a UsageError for what is no personnel number.
    std::optional<qint64> employeeOption() const;

    // Throws UsageError for an unknown verb or option, an option of another
    // verb, an option given twice, a missing value or one given to a flag.
    // Words after "--" are words, whatever they look like.
    static Invocation parse(const QStringList &arguments);
};

// Verbs and flags that run without a display.
bool isCommandLineInvocation(const QStringList &arguments);

// The arguments without Qt's own options (-platform xcb, -style fusion ...),
// as QApplication takes them out: for reading the desktop program's line
// where Qt itself could not start.
QStringList withoutQtOptions(const QStringList &arguments);

} // namespace zevra::cli
