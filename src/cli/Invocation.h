#pragma once

#include "data/Session.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace zevra::cli {

// An option of the command line: a bare flag (--demo) or a name with a value
// (--from 2026-12-01, or --from=2026-12-01).
struct OptionSpec
{
    enum class Kind { Flag, Value };
    QString name;
    Kind kind;
};

// A verb with the options it takes besides those of every command line
// (--database, --help, --version), and its lines in the usage text.
struct VerbSpec
{
    QString name;
    QList<OptionSpec> options;
    QString usage;

    const OptionSpec *option(const QString &optionName) const;
};

// The flag the desktop entry starts the program with: its database is then the
// one last opened from the desktop, and a missing one leads to the first start.
inline const QString desktopFlag = QStringLiteral("desktop");

// Every verb, in the order of the usage text.
const QList<VerbSpec> &verbSpecs();
const VerbSpec *findVerb(const QString &name);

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
    // Whom the command's connections serve: the system user who ran it, as
    // the dispatcher sets it (not a word of the command line).
    data::Session session;

    bool has(const QString &flag) const { return flags.contains(flag); }
    QString option(const QString &name) const { return options.value(name); }
    // An ISO date option (--from 2026-12-01); invalid when not given.
    QDate dateOption(const QString &name) const;
    // --employee N, when given; throws for what is no personnel number.
    std::optional<qint64> employeeOption() const;

    // Throws zevra::Error for an unknown option, an option of another verb,
    // an option given twice, or a missing value.
    static Invocation parse(const QStringList &arguments);
};

// Verbs and flags that run without a display.
bool isCommandLineInvocation(const QStringList &arguments);

} // namespace zevra::cli
