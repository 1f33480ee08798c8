#include "cli/Verbs.h"

namespace zevra::cli {

namespace {

using Kind = OptionSpec::Kind;

OptionSpec flag(const char *name, const char *description)
{
    return {QString::fromUtf8(name), Kind::Flag, {}, QString::fromUtf8(description)};
}

OptionSpec value(const char *name, const char *valueName, const char *description, const char *files = "")
{
    return {QString::fromUtf8(name), Kind::Value, QString::fromUtf8(valueName), QString::fromUtf8(description), QString::fromUtf8(files)};
}

QStringList forms(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list << QString::fromUtf8(text);
    return list;
}

const OptionSpec databaseOption = value("database", "ШЛЯХ|URL",
                                        "файл SQLite або сервер postgresql://користувач@сервер:порт/база "
                                        "(типово ZEVRA_DATABASE, інакше base.db у поточній теці)",
                                        "db");
const OptionSpec employeeOption = value("employee", "N", "лише працівник із цим табельним номером");

} // namespace

const QList<OptionSpec> &commonOptions()
{
    static const QList<OptionSpec> options{
        databaseOption,
        flag("verbose", "до повідомлення про помилку додати текст бази даних і його код, показати повідомлення Qt"),
        flag("help", "показати довідку (також -h)"),
        flag("version", "показати версію програми"),
    };
    return options;
}

const VerbSpec &desktopSpec()
{
    static const VerbSpec desktop{
        {},
        forms({"[--database ШЛЯХ|URL]", "--desktop [--database ШЛЯХ|URL]"}),
        QString::fromUtf8("Без команди відкривається вікно програми з базою даних --database (типово base.db у поточній теці). "
                          "З --desktop програма стартує як із меню робочого столу: остання відкрита звідти база або base.db "
                          "у теці даних користувача; коли її немає, програма пропонує створити її."),
        {flag("desktop", "запустити програму так, як її запускає меню робочого столу")},
    };
    return desktop;
}

const QList<VerbSpec> &verbSpecs()
{
    static const QList<VerbSpec> verbs{
        {QStringLiteral("init"),
         forms({"init [--demo [--employees N --absences M]]"}),
         QString::fromUtf8("Створити базу даних; --demo додає приклад даних і користувача admin, пароль якого виводиться один раз."),
         {flag("demo", "додати приклад даних і користувача admin"),
          value("employees", "N", "скільки працівників у прикладі"),
          value("absences", "M", "скільки невиходів у прикладі")}},
        {QStringLiteral("user"),
         forms({"user add ІМ'Я [--role РОЛЬ] [--units КОДИ] [--password-stdin]", "user role ІМ'Я РОЛЬ [--units КОДИ]",
                "user passwd|remove|list [ІМ'Я] [--password-stdin] [--force]", "user sync"}),
         QString::fromUtf8("Керувати користувачами: додати, дати роль (адміністратор, кадровик, табельник, перегляд) і "
                           "підрозділи, змінити пароль, вилучити, перелічити; sync створює й оновлює ролі сервера PostgreSQL "
                           "за ролями користувачів. Пароль запитується без відлуння; останнього користувача вилучає лише "
                           "remove ІМ'Я --force."),
         {flag("password-stdin", "прочитати пароль зі стандартного входу"),
          flag("force", "вилучити й останнього користувача"),
          value("role", "РОЛЬ", "роль нового користувача: адміністратор, кадровик, табельник або перегляд"),
          value("units", "КОДИ", "коди підрозділів табельника чи перегляду через кому, як Ц1,Ц2")},
         {QStringLiteral("add"), QStringLiteral("role"), QStringLiteral("passwd"), QStringLiteral("remove"), QStringLiteral("list"),
          QStringLiteral("sync")}},
        {QStringLiteral("import"),
         forms({"import СТАРА.mdb [--replace] [--timeout С]"}),
         QString::fromUtf8("Перенести дані зі старої бази Access у нову або порожню базу даних."),
         {flag("replace", "поставити перенесені дані замість наявних"),
          value("timeout", "С", "скільки секунд чекати на читання файлу")},
         {}, QStringLiteral("mdb")},
        {QStringLiteral("report"),
         forms({"report timesheet|chart|totals --from Д --to Д [--employee N] [--unit КОД] --output ФАЙЛ.pdf|.xlsx|.csv",
                "report p5 --month РРРР-ММ [--employee N] [--unit КОД] --output ФАЙЛ.pdf|.xlsx",
                "report leave --date Д [--employee N] [--unit КОД] --output ФАЙЛ.pdf|.xlsx|.csv",
                "report schedule --year РІК [--unit КОД] --output ФАЙЛ.pdf|.xlsx|.csv"}),
         QString::fromUtf8("Звіт у PDF, книгу Excel або CSV, за розширенням файлу: табель невиходів (timesheet), діаграма "
                           "аналізу (chart), підсумки за причинами (totals), табель обліку робочого часу за формою П-5 (p5), "
                           "залишки відпусток на дату (leave), графік відпусток на рік (schedule)."),
         {value("from", "Д", "перший день періоду, як 2026-12-01"),
          value("to", "Д", "останній день періоду, як 2026-12-31"),
          employeeOption,
          value("output", "ФАЙЛ", "файл звіту: .pdf, .xlsx або .csv", "pdf xlsx csv"),
          value("month", "РРРР-ММ", "місяць табеля П-5, як 2026-12"),
          value("unit", "КОД", "лише підрозділ із цим кодом разом з підрозділами, що входять до нього"),
          value("date", "Д", "дата залишків відпусток, як 2026-12-31"),
          value("year", "РІК", "рік графіка відпусток, як 2027")},
         {QStringLiteral("timesheet"), QStringLiteral("chart"), QStringLiteral("totals"), QStringLiteral("p5"), QStringLiteral("leave"),
          QStringLiteral("schedule")}},
        {QStringLiteral("employees"),
         forms({"employees import ФАЙЛ.csv|.xlsx [--update [--date Д]] [--create-units]", "employees export ФАЙЛ.csv|.xlsx"}),
         QString::fromUtf8("Працівники з таблиці CSV або книги Excel: кожен рядок перевіряється, рядки з помилками виводяться, і тоді "
                           "нічого не записується; export записує тих самих стовпців таблицю."),
         {flag("update", "оновити наявних працівників за табельним номером"),
          value("date", "Д", "з якого дня записати переведення (для --update)"),
          flag("create-units", "додати до довідника підрозділи, яких у ньому немає")},
         {QStringLiteral("import"), QStringLiteral("export")}, QStringLiteral("csv xlsx")},
        {QStringLiteral("upgrade"),
         forms({"upgrade"}),
         QString::fromUtf8("Оновити схему старішої бази даних до цієї версії програми (файл SQLite спершу копіюється у ФАЙЛ.vN.bak)."),
         {}},
        {QStringLiteral("calendar"),
         forms({"calendar norms --year РІК [--peacetime]"}),
         QString::fromUtf8("Норми робочих днів і годин за місяцями року за виробничим календарем бази даних."),
         {value("year", "РІК", "рік, від 1900 до 2100"),
          flag("peacetime", "показати поруч і норми мирного часу (на випадок скасування воєнного стану)")},
         {QStringLiteral("norms")}},
        {QStringLiteral("month"),
         forms({"month close|open РРРР-ММ"}),
         QString::fromUtf8("Закрити для змін місяці до вказаного включно; відкрити вказаний місяць і всі пізніші."),
         {},
         {QStringLiteral("close"), QStringLiteral("open")}},
        {QStringLiteral("log"),
         forms({"log [--from Д --to Д] [--login Л] [--employee N] [--output ФАЙЛ.csv]", "log --verify"}),
         QString::fromUtf8("Журнал змін, новіші першими: хто, коли і що змінив; з --verify — перевірка, чи не змінено журнал і закриті "
                           "місяці в обхід програми."),
         {value("from", "Д", "зміни від цього дня"),
          value("to", "Д", "зміни до цього дня"),
          value("login", "Л", "зміни цього користувача"),
          employeeOption,
          value("output", "ФАЙЛ", "записати журнал у файл CSV", "csv"),
          flag("verify", "перевірити ланцюжок записів журналу і закриті місяці; код виходу 1, якщо щось змінено")}},
        {QStringLiteral("backup"),
         forms({"backup ФАЙЛ"}),
         QString::fromUtf8("Записати перевірену копію бази даних, поки інші працюють."),
         {},
         {}, QStringLiteral("*")},
        {QStringLiteral("restore"),
         forms({"restore ФАЙЛ"}),
         QString::fromUtf8("Повернути копію в базу даних (поточну спершу збережено як ФАЙЛ-БАЗИ.before-restore-ДАТА, щоразу окремо)."),
         {},
         {}, QStringLiteral("*")},
        {helpVerb,
         forms({"help [КОМАНДА]"}),
         QString::fromUtf8("Довідка про всі команди або про одну (те саме, що zevra КОМАНДА --help)."),
         {}},
    };
    return verbs;
}

const OptionSpec *VerbSpec::option(const QString &optionName) const
{
    for (const OptionSpec &option : options)
        if (option.name == optionName)
            return &option;
    return nullptr;
}

const VerbSpec *findVerb(const QString &name)
{
    for (const VerbSpec &verb : verbSpecs())
        if (verb.name == name)
            return &verb;
    return nullptr;
}

QList<const VerbSpec *> allSpecs()
{
    QList<const VerbSpec *> specs{&desktopSpec()};
    for (const VerbSpec &verb : verbSpecs())
        specs << &verb;
    return specs;
}

QStringList synopsisForms()
{
    QStringList all = desktopSpec().synopsis;
    for (const VerbSpec &verb : verbSpecs())
        all += verb.synopsis;
    return all << QStringLiteral("--help | --version");
}

} // namespace zevra::cli
