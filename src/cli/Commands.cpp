#include "cli/Commands.h"

#include "base/Errors.h"
#include "data/ChangeLog.h"
#include "data/Database.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <memory>
#include <new>

namespace zevra::cli {

QString usage()
{
    QString text = QStringLiteral(
        "Зевра: облік і аналіз невиходів працівників на роботу.\n"
        "\n"
        "Використання:\n"
        "  zevra [--database ШЛЯХ|URL]                       програма (типово base.db у поточній теці)\n"
        "  zevra --desktop [--database ШЛЯХ|URL]             програма з меню робочого столу: остання відкрита база\n"
        "                                                    або base.db у теці даних користувача; коли її немає,\n"
        "                                                    програма пропонує створити її\n");
    for (const VerbSpec &verb : verbSpecs())
        text += verb.usage;
    return text + QStringLiteral(
        "  zevra --help | --version\n"
        "  --verbose                                         до повідомлення про помилку додати текст бази даних і його код\n"
        "\n"
        "База даних: --database ШЛЯХ до файлу SQLite, або postgresql://користувач@сервер:порт/база;\n"
        "те саме можна задати змінною ZEVRA_DATABASE. Пароль до сервера задають лише засобами libpq\n"
        "(файл ~/.pgpass, службовий файл або змінна PGPASSWORD), ніколи в адресі.\n");
}

int run(const QStringList &arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    // A command line refused before it is read has no engine's text to show.
    bool verbose = false;
    try {
        const Invocation inv = Invocation::parse(arguments);
        verbose = inv.has(QStringLiteral("verbose"));
        if (inv.has(QStringLiteral("help"))) {
            out << usage();
            return 0;
        }
        if (inv.has(QStringLiteral("version"))) {
            out << "zevra " << ZEVRA_VERSION << '\n';
            return 0;
        }
        // Whatever a command changes is logged as the system user who ran it.
        data::Database::setDefaultLogin(data::ChangeLog::commandLineLogin());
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
        err << usage();
        return 2;
    } catch (const Error &error) {
        out.flush();
        err << "zevra: " << (verbose ? error.fullText() : error.message()) << '\n';
        return 1;
    } catch (const std::bad_alloc &) {
        out.flush();
        err << "zevra: " << outOfMemoryText() << '\n';
        return 1;
    } catch (const std::exception &error) {
        out.flush();
        err << "zevra: " << error.what() << '\n';
        return 1;
    }
}

} // namespace zevra::cli
