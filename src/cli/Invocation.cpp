#include "cli/Invocation.h"

#include "base/Errors.h"

namespace zevra::cli {

namespace {

const QStringList verbs{QStringLiteral("init"), QStringLiteral("user"), QStringLiteral("import"), QStringLiteral("report"),
                        QStringLiteral("upgrade")};
const QStringList valueOptions{QStringLiteral("database"), QStringLiteral("employees"), QStringLiteral("absences"),
                               QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("employee"),
                               QStringLiteral("output"), QStringLiteral("timeout")};
const QStringList flagOptions{QStringLiteral("demo"), QStringLiteral("password-stdin"), QStringLiteral("replace"),
                              QStringLiteral("help"), QStringLiteral("version")};

} // namespace

Invocation Invocation::parse(const QStringList &arguments)
{
    Invocation inv;
    inv.program = arguments.value(0);
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        if (arg.startsWith(u"--")) {
            QString name = arg.mid(2);
            QString value;
            bool hasValue = false;
            if (const qsizetype eq = name.indexOf(u'='); eq >= 0) {
                value = name.mid(eq + 1);
                name = name.left(eq);
                hasValue = true;
            }
            if (valueOptions.contains(name)) {
                if (!hasValue) {
                    if (i + 1 >= arguments.size())
                        throw Error(QStringLiteral("Після --%1 потрібне значення.").arg(name));
                    value = arguments[++i];
                }
                if (name == u"database")
                    inv.database = value;
                else
                    inv.options.insert(name, value);
            } else if (flagOptions.contains(name) && !hasValue) {
                inv.flags.insert(name);
            } else {
                throw Error(QStringLiteral("Невідомий параметр «%1». Довідка: zevra --help").arg(shownInput(arg)));
            }
        } else if (arg == u"-h") {
            inv.flags.insert(QStringLiteral("help"));
        } else if (inv.verb.isEmpty() && inv.words.isEmpty()) {
            if (!verbs.contains(arg))
                throw Error(QStringLiteral("Невідома команда «%1». Довідка: zevra --help").arg(shownInput(arg)));
            inv.verb = arg;
        } else {
            inv.words << arg;
        }
    }
    return inv;
}

bool isCommandLineInvocation(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        if (arg == u"--database") {
            ++i;
        } else if (arg.startsWith(u"--database=")) {
        } else if (arg.startsWith(u"--") || arg == u"-h") {
            return true;
        } else if (arg.startsWith(u'-')) {
            // Qt's own options (-platform offscreen, -style fusion) belong to the desktop program.
            if (i + 1 < arguments.size() && !arguments[i + 1].startsWith(u'-') && !verbs.contains(arguments[i + 1]))
                ++i;
        } else {
            return true; // a verb, or a word the command line will refuse clearly
        }
    }
    return false;
}

} // namespace zevra::cli
