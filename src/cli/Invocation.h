#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

namespace zevra::cli {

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

    // Throws zevra::Error for an unknown option or a missing value.
    static Invocation parse(const QStringList &arguments);
};

// Verbs and flags that run without a display.
bool isCommandLineInvocation(const QStringList &arguments);

} // namespace zevra::cli
