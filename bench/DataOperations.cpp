// The operations the data layer alone can measure: creating the demo database,
// the login check, and the tables the timesheet window runs, declared as the
// window declares them.
#include "Operation.h"

#include "auth/LoginCheck.h"
#include "auth/PasswordHash.h"
#include "cli/Commands.h"
#include "data/DataSource.h"
#include "data/Database.h"
#include "data/QueryObject.h"
#include "data/TableObject.h"
#include "dates/DateFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace zevra::bench {

using data::Database;
using data::Dataset;
using data::DataSource;
using data::Dialect;
using data::Field;
using data::FieldType;
using data::QueryObject;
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
        const auto inv = cli::Invocation::parse(arguments);
        if (inv.verb == u"init")
            cli::initCommand(inv, out);
        else
            cli::importCommand(inv, out);
    }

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
// One login through the query the login dialog runs, with a user of our own.
class LoginCheck : public Operation
{
public:
    explicit LoginCheck(const Context &context) : m_context(context) {}
    void prepare() override
    {
        m_database = m_context.open();
        m_password = auth::generatePassword();
        m_database->exec(QStringLiteral("DELETE FROM users WHERE user_name = ?"), {login()});
        m_database->exec(QStringLiteral("INSERT INTO users (user_name, user_pasw) VALUES (?, ?)"),
                         {login(), auth::hashPassword(m_password)});
        m_query = std::make_unique<QueryObject>(m_database.get());
    }
    void run() override
    {
        if (!auth::checkLogin(*m_query, login(), m_password))
            throw Error(QStringLiteral("The benchmark's own login was refused."));
    }
    ~LoginCheck() override
    {
        m_query.reset();
        if (m_database) {
            try {
                m_database->exec(QStringLiteral("DELETE FROM users WHERE user_name = ?"), {login()});
            } catch (...) {
            }
        }
    }

private:
    static QString login() { return QStringLiteral("zevra-bench"); }
    const Context &m_context;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<QueryObject> m_query;
    QString m_password;
};

// ---------------------------------------------------------------------------
// The timesheet window's three tables, declared as the window declares them:
// the current employees, the reasons, and the absences of the selected employee
// in the working month (the month pushed into SQL; the period text decides).
class TimesheetTables
{
public:
    TimesheetTables(Database &database, const QDate &period)
        : nowWorks(&database), reason(&database), tabel(&database), dsNowWorks(&nowWorks)
    {
        nowWorks.setTableName(QStringLiteral("Now_works"));
        nowWorks.setReadOnly(true);
        nowWorks.addField(QStringLiteral("tab_N"), FieldType::Integer);
        nowWorks.addField(QStringLiteral("name_rab"), FieldType::Text, 15);
        nowWorks.addField(QStringLiteral("f_rab"), FieldType::Text, 15);
        nowWorks.addField(QStringLiteral("o_rab"), FieldType::Text, 15);
        nowWorks.addField(QStringLiteral("data_begin"), FieldType::DateTime)->setEditMask(QStringLiteral("!99/99/9999;1;_"));

        reason.setTableName(QStringLiteral("reason"));
        reason.setReadOnly(true);

        tabel.setTableName(QStringLiteral("tabel"));
        tabel.setIndexFieldNames(QStringLiteral("tabel_tab_N"));
        tabel.setMasterFields(QStringLiteral("tab_N"));
        tabel.setMasterSource(&dsNowWorks);
        tabel.addField(QStringLiteral("tabel_tab_N"), FieldType::Integer);
        tabel.addField(QStringLiteral("tabel_data"), FieldType::DateTime)->setEditMask(QStringLiteral("!99/99/9999;1;_"));
        tabel.addField(QStringLiteral("tabel_id_nevih"), FieldType::Integer);
        tabel.addField(QStringLiteral("tabel_hour"), FieldType::SmallInt);
        tabel.addLookupField(QStringLiteral("Name_reason"), 30,
                             {QStringLiteral("tabel_id_nevih"), &reason, QStringLiteral("id_nevih"), QStringLiteral("name_nevih")});
        const QDate first = dates::firstDayOfMonth(period);
        const Dialect &dialect = database.dialect();
        tabel.setServerFilter(QStringLiteral("tabel_data >= ? AND tabel_data < ?"),
                              {dialect.dateTimeToDb(first.startOfDay()), dialect.dateTimeToDb(first.addMonths(1).startOfDay())});
        periodText = dates::periodText(period);
        tabel.setFilterRecord([this](Dataset &d) {
            return dates::periodText(d.fieldByName(QStringLiteral("tabel_data"))->asDateTime()) == periodText;
        });
        tabel.setFiltered(true);
        tabel.setBeforePost([this](Dataset &d) {
            if (dates::periodText(d.fieldByName(QStringLiteral("tabel_data"))->asDateTime()) != periodText)
                throw Error(QStringLiteral("The posted date is outside the working period."));
        });
    }

    void open()
    {
        nowWorks.open();
        reason.open();
        tabel.open();
    }

    TableObject nowWorks;
    TableObject reason;
    TableObject tabel;
    DataSource dsNowWorks;
    QString periodText;
};

class TimesheetOpen : public Operation
{
public:
    explicit TimesheetOpen(const Context &context) : m_context(context) {}
    void prepare() override
    {
        m_database = m_context.open();
        m_period = Context::workingPeriod(*m_database);
    }
    void run() override
    {
        m_tables = std::make_unique<TimesheetTables>(*m_database, m_period);
        m_tables->open();
    }
    void after() override { m_tables.reset(); }

private:
    const Context &m_context;
    std::unique_ptr<Database> m_database;
    QDate m_period;
    std::unique_ptr<TimesheetTables> m_tables;
};

// Selects employees far apart in the list, so that no two runs read the same rows.
class TimesheetSelect : public Operation
{
public:
    explicit TimesheetSelect(const Context &context) : m_context(context) {}
    void prepare() override
    {
        m_database = m_context.open();
        m_tables = std::make_unique<TimesheetTables>(*m_database, Context::workingPeriod(*m_database));
        m_tables->open();
        if (m_tables->nowWorks.rowCount() < 2)
            throw Error(QStringLiteral("The benchmark database has fewer than two current employees."));
    }
    void run() override
    {
        m_row = (m_row + 7919) % m_tables->nowWorks.rowCount();
        m_tables->nowWorks.moveTo(m_row);
        // What the grid then shows: every cell of the employee's absences.
        for (int r = 0; r < m_tables->tabel.rowCount(); ++r)
            for (int f = 0; f < m_tables->tabel.fieldCount(); ++f)
                m_sink += m_tables->tabel.cellValue(r, f).isValid();
    }

private:
    const Context &m_context;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<TimesheetTables> m_tables;
    int m_row = 0;
    qint64 m_sink = 0;
};

// Posts one new absence of the selected employee, and takes it away again untimed.
class TimesheetPost : public Operation
{
public:
    explicit TimesheetPost(const Context &context) : m_context(context) {}
    void prepare() override
    {
        m_database = m_context.open();
        m_period = Context::workingPeriod(*m_database);
        m_tables = std::make_unique<TimesheetTables>(*m_database, m_period);
        m_tables->open();
        m_tables->nowWorks.moveTo(m_tables->nowWorks.rowCount() / 2);
        m_day = m_period;
        while (m_day.dayOfWeek() > 5)
            m_day = m_day.addDays(1);
        m_reason = m_tables->reason.fieldByName(QStringLiteral("name_nevih"))->asString();
    }
    void run() override
    {
        TableObject &tabel = m_tables->tabel;
        tabel.append();
        tabel.fieldByName(QStringLiteral("tabel_data"))->setAsDateTime(m_day.startOfDay());
        tabel.fieldByName(QStringLiteral("Name_reason"))->setValue(m_reason);
        tabel.fieldByName(QStringLiteral("tabel_hour"))->setValue(8);
        tabel.post();
    }
    void after() override { m_tables->tabel.remove(); }

private:
    const Context &m_context;
    std::unique_ptr<Database> m_database;
    QDate m_period;
    std::unique_ptr<TimesheetTables> m_tables;
    QDate m_day;
    QString m_reason;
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
    create.createsDatabase = true;
    create.floorRuns = 3;
    create.make = maker<CreateDatabase>();
    Operations::add(create);

    OperationInfo import;
    import.name = QStringLiteral("import_legacy");
    import.label = QStringLiteral("import the legacy Access file (%1)").arg(QFileInfo(context.legacyFile).fileName());
    import.repetitions = 10;
    import.createsDatabase = true;
    import.make = maker<ImportLegacy>();
    Operations::add(import);

    OperationInfo open;
    open.name = QStringLiteral("open_database");
    open.label = QStringLiteral("start-up: connect, read the working period");
    open.repetitions = 20;
    open.make = maker<OpenDatabase>();
    Operations::add(open);

    OperationInfo login;
    login.name = QStringLiteral("login_check");
    login.label = QStringLiteral("login check (Argon2id)");
    login.repetitions = 10;
    login.make = maker<LoginCheck>();
    Operations::add(login);

    OperationInfo sheetOpen;
    sheetOpen.name = QStringLiteral("timesheet_open_tables");
    sheetOpen.label = QStringLiteral("timesheet: open its tables");
    sheetOpen.repetitions = 15;
    sheetOpen.target.maxMs = 300;
    sheetOpen.make = maker<TimesheetOpen>();
    Operations::add(sheetOpen);

    OperationInfo select;
    select.name = QStringLiteral("timesheet_select_tables");
    select.label = QStringLiteral("timesheet: select another employee (tables)");
    select.repetitions = 200;
    select.target.maxMs = 16;
    select.make = maker<TimesheetSelect>();
    Operations::add(select);

    OperationInfo post;
    post.name = QStringLiteral("timesheet_post_tables");
    post.label = QStringLiteral("timesheet: post one absence (tables)");
    post.repetitions = 100;
    post.target.maxMs = 10;
    post.make = maker<TimesheetPost>();
    Operations::add(post);
}

} // namespace zevra::bench
