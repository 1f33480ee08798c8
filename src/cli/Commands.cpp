#include "cli/Commands.h"
#include "cli/Usage.h"

#include "base/Errors.h"
#include "data/ChangeLog.h"
#include "data/Database.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <memory>
#include <new>

namespace zevra::cli {

namespace {

// `zevra help [VERB]`.
int helpCommand(const Invocation &inv, QTextStream &out)
{
    if (inv.words.size() > 1)
        throw UsageError(QStringLiteral("Довідку дають про одну команду: zevra help [КОМАНДА]."));
    if (inv.words.isEmpty()) {
        out << usage();
        return 0;
    }
    const VerbSpec *verb = findVerb(inv.words.first());
    if (!verb)
        throw UsageError(QStringLiteral("Невідома команда «%1». Довідка: zevra --help").arg(shownInput(inv.words.first())));
    out << verbHelp(*verb);
    return 0;
}

// Qt's own warnings (a runtime folder that cron or sudo leaves unset, a font
// fallback) are not the verb's messages: they are shown with --verbose only,
// and then as ours are.
bool qtMessagesShown = false;
void qtMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (!qtMessagesShown && type != QtCriticalMsg && type != QtFatalMsg)
        return;
    std::fprintf(stderr, "zevra: Qt: %s\n", message.toLocal8Bit().constData());
}

void printError(const QString &text)
{
    QTextStream err(stderr);
    err << "zevra: " << text << '\n';
}

} // namespace

void filterQtMessages(const QStringList &arguments)
{
    try {
        qtMessagesShown = Invocation::parse(arguments).has(QStringLiteral("verbose"));
    } catch (const Error &) {
        qtMessagesShown = false; // the verb will say what is wrong
    }
    qInstallMessageHandler(qtMessage);
}

int run(const QStringList &arguments)
{
    QTextStream out(stdout);
    // A command line refused before it is read has no engine's text to show.
    bool verbose = false;
    try {
        Invocation inv = Invocation::parse(arguments);
        verbose = inv.has(QStringLiteral("verbose"));
        if (inv.has(QStringLiteral("help"))) {
            out << (inv.verb.isEmpty() ? usage() : verbHelp(*findVerb(inv.verb)));
            return 0;
        }
        if (inv.verb == helpVerb)
            return helpCommand(inv, out);
        if (inv.has(QStringLiteral("version"))) {
            out << "zevra " << ZEVRA_VERSION << '\n';
            return 0;
        }
        // Whatever a command changes is logged as the system user who ran it.
        inv.session.login = data::ChangeLog::commandLineLogin();
        // The options each verb takes are in its entry of verbSpecs().
        using Verb = int (*)(const Invocation &, QTextStream &);
        static const QMap<QString, Verb> verbs{{QStringLiteral("init"), initCommand},
                                               {QStringLiteral("user"), userCommand},
                                               {QStringLiteral("import"), importCommand},
                                               {QStringLiteral("report"), reportCommand},
                                               {QStringLiteral("upgrade"), upgradeCommand},
                                               {QStringLiteral("calendar"), calendarCommand},
                                               {QStringLiteral("month"), monthCommand},
                                               {QStringLiteral("log"), logCommand},
                                               {QStringLiteral("backup"), backupCommand},
                                               {QStringLiteral("restore"), restoreCommand},
                                               {QStringLiteral("employees"), employeesCommand}};
        if (const Verb verb = verbs.value(inv.verb))
            return verb(inv, out);
        throw UsageError(QStringLiteral("Вкажіть команду. Довідка: zevra --help"));
    } catch (const UsageError &error) {
        out.flush();
        printError(error.message());
        return 2;
    } catch (const Error &error) {
        out.flush();
        printError(verbose ? error.fullText() : error.message());
        return 1;
    } catch (const std::bad_alloc &) {
        out.flush();
        printError(outOfMemoryText());
        return 1;
    } catch (const std::exception &error) {
        out.flush();
        printError(QString::fromLocal8Bit(error.what()));
        return 1;
    }
}

} // namespace zevra::cli
