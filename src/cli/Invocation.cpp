#include "cli/Invocation.h"

#include "base/Errors.h"
#include "dates/DateFormat.h"

namespace zevra::cli {

namespace {

using Kind = OptionSpec::Kind;

// What every command line takes, the desktop program's included. --desktop is
// the start from the desktop's menu, and only the desktop program takes it.
const VerbSpec everyCommandLine{
    {},
    {{QStringLiteral("database"), Kind::Value}, {QStringLiteral("help"), Kind::Flag}, {QStringLiteral("version"), Kind::Flag},
     {QStringLiteral("verbose"), Kind::Flag}, {desktopFlag, Kind::Flag}},
    {}};

const QString helpHint = QStringLiteral(" Довідка: zevra --help");

const OptionSpec *anyOption(const QString &name)
{
    if (const OptionSpec *global = everyCommandLine.option(name))
        return global;
    for (const VerbSpec &verb : verbSpecs())
        if (const OptionSpec *option = verb.option(name))
            return option;
    return nullptr;
}

// An option the verb does not take: say whose it is.
Error foreignOption(const QString &verb, const QString &name)
{
    QStringList owners;
    for (const VerbSpec &spec : verbSpecs())
        if (spec.option(name))
            owners << spec.name;
    const QString owner = owners.join(QStringLiteral(" або "));
    if (verb.isEmpty())
        return Error(QStringLiteral("Параметр --%1 діє лише з командою %2.").arg(name, owner) + helpHint);
    return Error(QStringLiteral("Команда %1 не приймає --%2: це параметр команди %3.").arg(verb, name, owner) + helpHint);
}

} // namespace

const QList<VerbSpec> &verbSpecs()
{
    static const QList<VerbSpec> verbs{
        {QStringLiteral("init"),
         {{QStringLiteral("demo"), Kind::Flag}, {QStringLiteral("employees"), Kind::Value}, {QStringLiteral("absences"), Kind::Value}},
         QStringLiteral("  zevra init [--demo [--employees N --absences M]]  створити базу даних; --demo додає приклад даних\n"
                        "                                                    і користувача admin, пароль якого виводиться один раз\n")},
        {QStringLiteral("user"),
         {{QStringLiteral("password-stdin"), Kind::Flag}, {QStringLiteral("force"), Kind::Flag}},
         QStringLiteral("  zevra user add|passwd|remove|list [ІМ'Я] [--password-stdin]\n"
                        "                                                    керувати користувачами (останнього вилучає лише\n"
                        "                                                    remove ІМ'Я --force)\n")},
        {QStringLiteral("import"),
         {{QStringLiteral("replace"), Kind::Flag}, {QStringLiteral("timeout"), Kind::Value}},
         QStringLiteral("  zevra import СТАРА.mdb [--replace] [--timeout С]  перенести дані зі старої бази Access у нову\n"
                        "                                                    або порожню базу (--replace: замість наявних даних)\n")},
        {QStringLiteral("report"),
         {{QStringLiteral("from"), Kind::Value}, {QStringLiteral("to"), Kind::Value}, {QStringLiteral("employee"), Kind::Value},
          {QStringLiteral("output"), Kind::Value}, {QStringLiteral("month"), Kind::Value}, {QStringLiteral("unit"), Kind::Value}},
         QStringLiteral("  zevra report timesheet|chart|totals --from Д --to Д [--employee N] [--unit КОД] --output ФАЙЛ.pdf|.xlsx|.csv\n"
                        "                                                    звіт у PDF, книгу Excel або CSV за розширенням файлу\n"
                        "                                                    (дати у вигляді 2026-12-01; totals: підсумки за причинами)\n"
                        "  zevra report p5 --month РРРР-ММ [--employee N] [--unit КОД] --output ФАЙЛ.pdf|.xlsx\n"
                        "                                                    табель обліку використання робочого часу за формою П-5\n"
                        "                                                    (--unit: підрозділ за кодом разом з підрозділами, що входять до нього)\n")},
        {QStringLiteral("employees"),
         {{QStringLiteral("update"), Kind::Flag}, {QStringLiteral("date"), Kind::Value}, {QStringLiteral("create-units"), Kind::Flag}},
         QStringLiteral("  zevra employees import ФАЙЛ.csv|.xlsx [--update [--date Д]] [--create-units]\n"
                        "                                                    працівники з таблиці; кожен рядок перевіряється, рядки\n"
                        "                                                    з помилками виводяться, і тоді нічого не записується\n"
                        "                                                    (--update: оновити наявних, переведення — з дати --date;\n"
                        "                                                    --create-units: додати невідомі підрозділи)\n"
                        "  zevra employees export ФАЙЛ.csv|.xlsx             працівники у таблицю з тими самими стовпцями\n")},
        {QStringLiteral("upgrade"),
         {},
         QStringLiteral("  zevra upgrade                                     оновити схему старішої бази даних до цієї версії\n"
                        "                                                    програми (файл SQLite спершу копіюється у ФАЙЛ.vN.bak)\n")},
        {QStringLiteral("calendar"),
         {{QStringLiteral("year"), Kind::Value}},
         QStringLiteral("  zevra calendar norms --year РІК                   норми робочих днів і годин за місяцями року\n")},
        {QStringLiteral("month"),
         {},
         QStringLiteral("  zevra month close|open РРРР-ММ                    закрити місяці до вказаного включно; відкрити\n"
                        "                                                    вказаний місяць і всі пізніші\n")},
        {QStringLiteral("log"),
         {{QStringLiteral("from"), Kind::Value}, {QStringLiteral("to"), Kind::Value}, {QStringLiteral("login"), Kind::Value},
          {QStringLiteral("employee"), Kind::Value}, {QStringLiteral("output"), Kind::Value}},
         QStringLiteral("  zevra log [--from Д --to Д] [--login Л] [--employee N] [--output ФАЙЛ.csv]\n"
                        "                                                    журнал змін, новіші першими\n")},
        {QStringLiteral("backup"), {}, QStringLiteral("  zevra backup ФАЙЛ                                 записати перевірену копію бази даних, поки інші працюють\n")},
        {QStringLiteral("restore"), {}, QStringLiteral("  zevra restore ФАЙЛ                                повернути копію в базу даних (поточну спершу збережено\n"
                                                        "                                                    як ФАЙЛ-БАЗИ.before-restore)\n")},
    };
    return verbs;
}

const OptionSpec *VerbSpec::option(const QString &optionName) const
{
    for (const OptionSpec &spec : options)
        if (spec.name == optionName)
            return &spec;
    return nullptr;
}

const VerbSpec *findVerb(const QString &name)
{
    for (const VerbSpec &verb : verbSpecs())
        if (verb.name == name)
            return &verb;
    return nullptr;
}

QDate Invocation::dateOption(const QString &name) const
{
    return options.contains(name) ? dates::parseIsoDate(option(name), QStringLiteral("--") + name) : QDate();
}

std::optional<qint64> Invocation::employeeOption() const
{
    const QString name = QStringLiteral("employee");
    if (!options.contains(name))
        return std::nullopt;
    bool ok = false;
    const qint64 number = option(name).trimmed().toLongLong(&ok);
    if (!ok)
        throw Error(QStringLiteral("«%1» після --employee не є табельним номером.").arg(shownInput(option(name))));
    return number;
}

Invocation Invocation::parse(const QStringList &arguments)
{
    Invocation inv;
    inv.program = arguments.value(0);
    // Options may come before the verb; each is checked against it at the end.
    QStringList given;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        if (arg.startsWith(u"--") || arg == u"-h") {
            QString name = arg == u"-h" ? QStringLiteral("help") : arg.mid(2);
            QString value;
            bool hasValue = false;
            if (const qsizetype eq = name.indexOf(u'='); eq >= 0) {
                value = name.mid(eq + 1);
                name = name.left(eq);
                hasValue = true;
            }
            const OptionSpec *spec = anyOption(name);
            if (!spec)
                throw Error(QStringLiteral("Невідомий параметр «%1».").arg(shownInput(arg)) + helpHint);
            if (given.contains(name))
                throw Error(QStringLiteral("Параметр --%1 задано двічі: залиште один.").arg(name));
            given << name;
            if (spec->kind == Kind::Flag) {
                if (hasValue)
                    throw Error(QStringLiteral("Параметр --%1 не приймає значення.").arg(name));
                inv.flags.insert(name);
                continue;
            }
            if (!hasValue) {
                if (i + 1 >= arguments.size())
                    throw Error(QStringLiteral("Після --%1 потрібне значення.").arg(name));
                value = arguments[++i];
            }
            if (name == u"database")
                inv.database = value;
            else
                inv.options.insert(name, value);
        } else if (arg.size() > 1 && arg.startsWith(u'-')) {
            // Qt's own options (-platform, -style) are the desktop program's, taken by Qt before this.
            throw Error(QStringLiteral("Невідомий параметр «%1».").arg(shownInput(arg)) + helpHint);
        } else if (inv.verb.isEmpty() && inv.words.isEmpty()) {
            if (!findVerb(arg))
                throw Error(QStringLiteral("Невідома команда «%1».").arg(shownInput(arg)) + helpHint);
            inv.verb = arg;
        } else {
            inv.words << arg;
        }
    }
    const VerbSpec *verb = findVerb(inv.verb);
    for (const QString &name : std::as_const(given))
        if (!everyCommandLine.option(name) && !(verb && verb->option(name)))
            throw foreignOption(inv.verb, name);
    if (inv.has(desktopFlag) && !inv.verb.isEmpty())
        throw Error(QStringLiteral("Параметр --%1 діє лише без команди: він запускає програму з меню робочого столу.").arg(desktopFlag)
                    + helpHint);
    return inv;
}

bool isCommandLineInvocation(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        if (arg == u"--database") {
            ++i;
        } else if (arg.startsWith(u"--database=") || arg == QStringLiteral("--") + desktopFlag) {
        } else if (arg.startsWith(u"--") || arg == u"-h") {
            return true;
        } else if (arg.startsWith(u'-')) {
            // Qt's own options (-platform offscreen, -style fusion) belong to the desktop program.
            if (i + 1 < arguments.size() && !arguments[i + 1].startsWith(u'-') && !findVerb(arguments[i + 1]))
                ++i;
        } else {
            return true; // a verb, or a word the command line will refuse clearly
        }
    }
    return false;
}

} // namespace zevra::cli
