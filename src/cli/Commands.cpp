#include "cli/Commands.h"

#include "base/Errors.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <memory>

namespace zevra::cli {

QString usage()
{
    return QStringLiteral(
        "Зевра: облік і аналіз невиходів працівників на роботу.\n"
        "\n"
        "Використання:\n"
        "  zevra [--database ШЛЯХ|URL]                       програма (типово base.db у поточній теці)\n"
        "  zevra init [--demo [--employees N --absences M]]  створити базу даних; --demo додає приклад даних\n"
        "                                                    і користувача admin, пароль якого виводиться один раз\n"
        "  zevra user add|passwd|remove|list [ІМ'Я] [--password-stdin]\n"
        "                                                    керувати користувачами\n"
        "  zevra import СТАРА.mdb [--replace] [--timeout С]  перенести дані зі старої бази Access у нову\n"
        "                                                    або порожню базу (--replace: замість наявних даних)\n"
        "  zevra report timesheet|chart --from Д --to Д [--employee N] --output ФАЙЛ.pdf\n"
        "                                                    звіт у PDF (дати у вигляді 2026-12-01)\n"
        "  zevra upgrade                                     оновити схему старішої бази даних до цієї версії\n"
        "                                                    програми (файл SQLite спершу копіюється у ФАЙЛ.vN.bak)\n"
        "  zevra --help | --version\n"
        "\n"
        "База даних: --database ШЛЯХ до файлу SQLite, або postgresql://користувач@сервер:порт/база;\n"
        "те саме можна задати змінною ZEVRA_DATABASE. Пароль до сервера задають лише засобами libpq\n"
        "(файл ~/.pgpass, службовий файл або змінна PGPASSWORD), ніколи в адресі.\n");
}

int run(const QStringList &arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    try {
        const Invocation inv = Invocation::parse(arguments);
        if (inv.has(QStringLiteral("help"))) {
            out << usage();
            return 0;
        }
        if (inv.has(QStringLiteral("version"))) {
            out << "zevra " << ZEVRA_VERSION << '\n';
            return 0;
        }
        if (inv.verb == u"init")
            return initCommand(inv, out);
        if (inv.verb == u"user")
            return userCommand(inv, out);
        if (inv.verb == u"import")
            return importCommand(inv, out);
        if (inv.verb == u"report")
            return reportCommand(inv, out);
        if (inv.verb == u"upgrade")
            return upgradeCommand(inv, out);
        err << usage();
        return 2;
    } catch (const Error &error) {
        out.flush();
        err << "zevra: " << error.fullText() << '\n';
        return 1;
    } catch (const std::exception &error) {
        out.flush();
        err << "zevra: " << error.what() << '\n';
        return 1;
    }
}

} // namespace zevra::cli
