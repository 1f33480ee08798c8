// The operations of the command line and the data layer: creating the demo
// database, importing the legacy file, what start-up asks of the database,
// an absence over a range of days, and the backups.
#include "Operation.h"
#include "StatementRecorder.h"

#include "cli/Commands.h"
#include "app/AbsenceRangeEntry.h"
#include "app/EmployeeImport.h"
#include "export/ExportTable.h"
#include "export/ReportFile.h"
#include "data/DailyBackup.h"
#include "data/Database.h"
#include "data/DatabaseBackup.h"
#include "data/TableObject.h"
#include "dates/DateFormat.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlQuery>

namespace zevra::bench {

using data::Database;
using data::TableObject;

namespace {

QString grouped(int n) { return QLocale(QLocale::English).toString(n); }

// ---------------------------------------------------------------------------
// An operation that writes a new database: a new file, or a new database on the
// server, made empty before each run and dropped after it.
class FreshDatabase : public Operation
{
public:
    explicit FreshDatabase(const Context &context) : m_context(context) {}

    void prepare() override
    {
        if (m_context.isServer()) {
            m_target = m_context.serverUrl(QStringLiteral("zevra_bench_fresh"));
            m_admin = Database::open(m_context.serverUrl(QStringLiteral("postgres")));
        } else {
            m_target = QDir(m_context.scratchDir).filePath(QStringLiteral("fresh.db"));
        }
    }
    void before() override
    {
        drop();
        if (m_admin)
            m_admin->exec(QStringLiteral("CREATE DATABASE zevra_bench_fresh"));
    }
    void after() override { drop(); }
    ~FreshDatabase() override
    {
        try {
            drop();
        } catch (...) {
        }
    }

protected:
    // Runs one verb of `zevra` on the new database; what it prints (the demo
    // password among it) stays in memory.
    void zevra(QStringList arguments)
    {
        arguments.prepend(QStringLiteral("zevra"));
        arguments << QStringLiteral("--database") << m_target;
        QString printed;
        QTextStream out(&printed);
        auto inv = cli::Invocation::parse(arguments);
        inv.session.observer = StatementRecorder::observer();
        if (inv.verb == u"init")
            cli::initCommand(inv, out);
        else
            cli::importCommand(inv, out);
    }

    const QString &target() const { return m_target; }

    const Context &m_context;

private:
    void drop()
    {
        if (m_admin)
            m_admin->exec(QStringLiteral("DROP DATABASE IF EXISTS zevra_bench_fresh"));
        else if (!m_target.isEmpty())
            QFile::remove(m_target);
    }

    QString m_target;
    std::unique_ptr<Database> m_admin;
};

// zevra init --demo at the run's size.
class CreateDatabase : public FreshDatabase
{
public:
    using FreshDatabase::FreshDatabase;
    void run() override
    {
        zevra({QStringLiteral("init"), QStringLiteral("--demo"), QStringLiteral("--employees"), QString::number(m_context.employees),
               QStringLiteral("--absences"), QString::number(m_context.absences)});
    }
};

// zevra import of the legacy Access file, through the reader process.
class ImportLegacy : public FreshDatabase
{
public:
    using FreshDatabase::FreshDatabase;
    void prepare() override
    {
        if (m_context.legacyFile.isEmpty() || !QFileInfo::exists(m_context.legacyFile))
            throw Error(QStringLiteral("No legacy Access file to import (--legacy-file): %1").arg(m_context.legacyFile));
        FreshDatabase::prepare();
    }
    void run() override { zevra({QStringLiteral("import"), m_context.legacyFile}); }
};

// ---------------------------------------------------------------------------
// What start-up does before the login dialog: connect and read the working period.
class OpenDatabase : public Operation
{
public:
    explicit OpenDatabase(const Context &context) : m_context(context) {}
    void run() override
    {
        m_database = m_context.open();
        TableObject period(m_database.get());
        period.setTableName(QStringLiteral("data_per"));
        period.open();
        if (!period.isEmpty())
            m_text = dates::periodText(period.fieldByName(QStringLiteral("Data"))->asDateTime());
    }
    void after() override { m_database.reset(); }

private:
    const Context &m_context;
    std::unique_ptr<Database> m_database;
    QString m_text;
};

// ---------------------------------------------------------------------------
// "Невихід на кілька днів" for 50 employees over the whole working month, at
// each day's norm on the calendar's working days: one transaction. The reason
// is one of the benchmark's own, so that no day is skipped and after() takes
// away exactly what run() wrote.
class RangeEntry : public Operation
{
public:
    static constexpr int employees = 50;

    explicit RangeEntry(const Context &context) : m_context(context) {}
    void prepare() override
    {
        m_database = m_context.open();
        m_period = Context::workingPeriod(*m_database);
        m_range.first = dates::firstDayOfMonth(m_period);
        m_range.last = dates::lastDayOfMonth(m_period);
        // Employees with nothing recorded that month yet: a day already taken by
        // another reason is refused, as the clerk's entry would be.
        QSqlQuery current = m_database->exec(QStringLiteral("SELECT tab_N FROM Now_works w WHERE NOT EXISTS (SELECT 1 FROM tabel t "
                                                            "WHERE t.tabel_tab_N = w.tab_N AND t.tabel_data >= ? AND t.tabel_data < ?) "
                                                            "ORDER BY tab_N"),
                                             {m_range.first.toString(Qt::ISODate), m_range.last.addDays(1).toString(Qt::ISODate)});
        QList<int> all;
        while (current.next())
            all << current.value(0).toInt();
        if (all.size() < employees)
            throw Error(QStringLiteral("The benchmark database has fewer than %1 current employees.").arg(employees));
        // From the middle of the book, as a department would be.
        m_range.employees = all.mid(all.size() / 2, employees);
        QSqlQuery next = m_database->exec(QStringLiteral("SELECT COALESCE(MAX(id_nevih), 0) + 1 FROM reason"));
        next.next();
        m_range.reason = next.value(0).toInt();
        m_database->exec(QStringLiteral("INSERT INTO reason (id_nevih, name_nevih) VALUES (?, ?)"),
                         {m_range.reason, QStringLiteral("Бенчмарк: кілька днів")});
    }
    void run() override
    {
        app::AbsenceRangeEntry entry(*m_database, m_period);
        const QList<app::AbsenceRangeResult> results = entry.write(m_range);
        if (results.size() != employees || results.front().written == 0)
            throw Error(QStringLiteral("The range entry wrote nothing."));
    }
    // The reason stays in the run's copy of the database: the floor, replayed
    // later by the engine's client, writes rows that refer to it.
    void after() override { m_database->exec(QStringLiteral("DELETE FROM tabel WHERE tabel_id_nevih = ?"), {m_range.reason}); }

private:
    const Context &m_context;
    std::unique_ptr<Database> m_database;
    QDate m_period;
    app::AbsenceRange m_range;
};

// ---------------------------------------------------------------------------
// zevra backup of the whole run's database into a new file: the engine's copy
// and its check (integrity, tables, rows) before it counts as made.
class BackUpDatabase : public Operation
{
public:
    explicit BackUpDatabase(const Context &context) : m_context(context) {}
    void prepare() override { m_target = scratchFile(m_context, QStringLiteral("backup.copy")); }
    void run() override { data::backUpDatabase(m_context.location, m_target); }
    void after() override { QFile::remove(m_target); }

    // What the engine's own client does for the same: sqlite3's .backup.
    static QString floorScript(const Context &context)
    {
        return QStringLiteral(".backup '%1'\n").arg(scratchFile(context, QStringLiteral("floor-backup.copy")));
    }

private:
    static QString scratchFile(const Context &context, const QString &name)
    {
        return QDir(context.scratchDir.isEmpty() ? QDir::tempPath() : context.scratchDir).filePath(name);
    }

    const Context &m_context;
    QString m_target;
};

// The desktop program's daily copy of a database as `zevra init --demo` makes
// it, on a start that finds none of the day.
class DailyCopyOfDemo : public FreshDatabase
{
public:
    explicit DailyCopyOfDemo(const Context &context) : FreshDatabase(context) {}
    void prepare() override
    {
        FreshDatabase::prepare();
        FreshDatabase::before();
        zevra({QStringLiteral("init"), QStringLiteral("--demo")});
    }
    void before() override { clearCopies(); }
    void run() override { data::DailyBackup(target()).make(QDate::currentDate()); }
    void after() override { clearCopies(); }

private:
    void clearCopies() { QDir(data::DailyBackup(target()).folder()).removeRecursively(); }
};

// zevra employees import of a spreadsheet of 100,000 employees, each placed
// in one of the units, into a new database: every row checked, then written.
template<bool Workbook>
class ImportEmployees : public FreshDatabase
{
public:
    // An enterprise of 100,000; the smoke run's tiny database, its own size.
    static int employeesFor(const Context &context) { return context.employees >= 10000 ? 100000 : context.employees; }
    explicit ImportEmployees(const Context &context) : FreshDatabase(context), m_employees(employeesFor(context)) {}
    void prepare() override
    {
        FreshDatabase::prepare();
        m_file = QDir(m_context.scratchDir.isEmpty() ? QDir::tempPath() : m_context.scratchDir)
                     .filePath(Workbook ? QStringLiteral("employees.xlsx") : QStringLiteral("employees.csv"));
        exports::ExportTable table;
        table.name = QStringLiteral("Працівники");
        table.headers = app::employeeFileHeadings();
        for (int n = 1; n <= m_employees; ++n)
            table.addRow({n, QStringLiteral("Шевченко"), QStringLiteral("Тарас"), QStringLiteral("Григорович"), QDate(2020, 1, 1).addDays(n % 2000),
                          QVariant(), QStringLiteral("Ц%1").arg(n % 10), QStringLiteral("Токар"), n % 2 ? QStringLiteral("ч") : QStringLiteral("ж"), 8});
        exports::writeTableFile(exports::ExportBook{table.name, {}, {table}}, m_file);
    }
    void before() override
    {
        FreshDatabase::before();
        zevra({QStringLiteral("init")});
        m_database = Database::open(target());
        for (int unit = 0; unit < 10; ++unit)
            m_database->exec(QStringLiteral("INSERT INTO units (unit_code, unit_name) VALUES (?, ?)"),
                             {QStringLiteral("Ц%1").arg(unit), QStringLiteral("Цех №%1").arg(unit)});
    }
    void run() override
    {
        const app::EmployeeImportPlan plan = app::checkEmployeeFile(*m_database, m_file, {});
        if (!plan.errors.isEmpty() || app::importEmployees(*m_database, plan, {}).first != m_employees)
            throw Error(QStringLiteral("The spreadsheet of employees did not import whole."));
    }
    void after() override
    {
        m_database.reset();
        FreshDatabase::after();
    }

private:
    int m_employees;
    QString m_file;
    std::unique_ptr<Database> m_database;
};

template<class T>
std::function<std::unique_ptr<Operation>(const Context &)> maker()
{
    return [](const Context &c) { return std::unique_ptr<Operation>(new T(c)); };
}

} // namespace

void addDataOperations(const Context &context)
{
    OperationInfo create;
    create.name = QStringLiteral("create_database");
    create.label = QStringLiteral("create the demo database (%1 employees, %2 absences)").arg(grouped(context.employees), grouped(context.absences));
    create.repetitions = 3;
    create.target.maxMs = 30000;
    create.order = 10;
    create.createsDatabase = true;
    create.floorRuns = 3;
    create.make = maker<CreateDatabase>();
    Operations::add(create);

    OperationInfo import;
    import.name = QStringLiteral("import_legacy");
    import.label = QStringLiteral("import the legacy Access file (%1)").arg(QFileInfo(context.legacyFile).fileName());
    import.repetitions = 10;
    import.order = 20;
    import.createsDatabase = true;
    import.make = maker<ImportLegacy>();
    // The Access samples live beside the project, not in it; without them there is nothing to import.
    if (QFileInfo::exists(context.legacyFile))
        Operations::add(import);

    for (const bool workbook : {false, true}) {
        OperationInfo employees;
        employees.name = workbook ? QStringLiteral("import_employees_xlsx") : QStringLiteral("import_employees_csv");
        employees.label = QStringLiteral("import %1 employees from %2").arg(grouped(ImportEmployees<false>::employeesFor(context)),
                                                                            workbook ? QStringLiteral("a workbook") : QStringLiteral("CSV"));
        employees.repetitions = 3;
        employees.order = 25;
        employees.target.maxMs = 30000;
        employees.target.maxPeakMb = 300;
        employees.createsDatabase = true;
        // Most of it is reading and checking the file, which no client of the engine does.
        employees.hasFloor = false;
        employees.make = workbook ? maker<ImportEmployees<true>>() : maker<ImportEmployees<false>>();
        Operations::add(employees);
    }

    OperationInfo open;
    open.name = QStringLiteral("open_database");
    open.label = QStringLiteral("start-up: connect, read the working period");
    open.order = 35;
    open.repetitions = 20;
    open.make = maker<OpenDatabase>();
    Operations::add(open);

    OperationInfo range;
    range.name = QStringLiteral("range_entry");
    range.label = QStringLiteral("timesheet: an absence over the working month for %1 employees").arg(RangeEntry::employees);
    range.order = 75;
    range.repetitions = 10;
    range.target.maxMs = 1000;
    range.make = maker<RangeEntry>();
    Operations::add(range);

    OperationInfo backup;
    backup.name = QStringLiteral("backup");
    backup.label = QStringLiteral("zevra backup of the whole database, checked");
    backup.order = 130;
    backup.repetitions = 3;
    backup.floorRuns = 3;
    backup.make = maker<BackUpDatabase>();
    // pg_dump's statements are its own; on a file the floor is sqlite3's .backup.
    if (context.isServer())
        backup.hasFloor = false;
    else
        backup.floorScript = &BackUpDatabase::floorScript;
    Operations::add(backup);

    OperationInfo daily;
    daily.name = QStringLiteral("daily_backup");
    daily.label = QStringLiteral("daily copy of the demo database (zevra init --demo)");
    daily.order = 131;
    daily.repetitions = 10;
    daily.target.maxMs = 1000;
    daily.hasFloor = false;
    daily.make = maker<DailyCopyOfDemo>();
    // The daily copy is of a SQLite file only.
    if (!context.isServer())
        Operations::add(daily);
}

} // namespace zevra::bench
