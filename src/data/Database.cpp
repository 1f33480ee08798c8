#include "data/Database.h"

#include "data/SqlScript.h"
#include "data/ChangeLog.h"
#include "data/ClosedMonths.h"
#include "data/PersonnelTables.h"
#include "data/PreparedStatement.h"
#include "data/Schema.h"
#include "data/ServerOptions.h"

#include <QAtomicInt>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlRecord>
#include <QUrl>
#include <QUrlQuery>

#include <fcntl.h>
#include <unistd.h>

static void initSchemaResource() { Q_INIT_RESOURCE(schema); }

namespace zevra::data {

namespace {

QAtomicInt connectionCounter;

QString &defaultLogin()
{
    static QString login;
    return login;
}

Database::StatementObserver &statementObserver()
{
    static Database::StatementObserver observer;
    return observer;
}

// The column whose size a constraint holds, if it is one of ours.
const SchemaColumn *columnOfSizeConstraint(const QString &constraint)
{
    for (const SchemaTable &table : Schema::all())
        for (const SchemaColumn &column : table.columns)
            if (column.size > 0 && !table.isView
                && constraint.compare(Schema::sizeConstraint(table, column), Qt::CaseInsensitive) == 0)
                return &column;
    return nullptr;
}

const SchemaColumn *columnOfRangeConstraint(const QString &constraint)
{
    for (const SchemaTable &table : Schema::all())
        for (const SchemaColumn &column : table.columns)
            // sql/ names the first version's checks by the column, later tables' by table and column.
            if (column.hasRange() && !table.isView
                && (constraint.compare(table.nameText() + u'_' + column.nameText() + QStringLiteral("_range"), Qt::CaseInsensitive) == 0
                    || constraint.compare(column.nameText() + QStringLiteral("_range"), Qt::CaseInsensitive) == 0))
                return &column;
    return nullptr;
}

// The one column of a table whose numbers the schema narrows, or null: what a
// number past PostgreSQL's smallint there was meant for.
const SchemaColumn *rangedColumnOf(const QString &table)
{
    const SchemaTable *known = Schema::findTable(table);
    const SchemaColumn *found = nullptr;
    for (const SchemaColumn &column : known ? known->columns : std::span<const SchemaColumn>())
        if (column.hasRange()) {
            if (found)
                return nullptr;
            found = &column;
        }
    return found;
}

// What the clerk calls a column: the grids' titles.
QString columnTitle(const QString &table, const QString &column)
{
    const SchemaColumn *known = Schema::findColumn(table, column);
    return known ? known->titleText() : column;
}

} // namespace

QString Database::namedLocation(const QString &commandLineValue)
{
    if (!commandLineValue.isEmpty())
        return commandLineValue;
    return qEnvironmentVariable("ZEVRA_DATABASE");
}

QString Database::defaultLocation(const QString &commandLineValue)
{
    const QString named = namedLocation(commandLineValue);
    return named.isEmpty() ? QStringLiteral("base.db") : named;
}

bool Database::holdsPassword(const QUrl &url)
{
    if (!url.password().isEmpty())
        return true;
    const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    return std::any_of(items.begin(), items.end(),
                       [](const auto &item) { return item.first.compare(u"password", Qt::CaseInsensitive) == 0; });
}

QString Database::shownLocation(const QString &location)
{
    if (!isServerUrl(location))
        return QDir::toNativeSeparators(location);
    return QUrl(location).toString(QUrl::RemovePassword | QUrl::RemoveQuery);
}

void Database::checkServerAddress(const QString &location)
{
    const QUrl url(location);
    if (!isServerUrl(location) || !url.isValid() || url.path().size() < 2)
        throw DatabaseError(QStringLiteral("Адреса сервера бази даних має вигляд postgresql://користувач@сервер:порт/база."),
                            {}, DatabaseError::Kind::Connection);
}

bool Database::isServerUrl(const QString &location)
{
    return location.startsWith(u"postgresql://", Qt::CaseInsensitive) || location.startsWith(u"postgres://", Qt::CaseInsensitive);
}

Database::Database(const QString &connectionName, const QString &location, Dialect dialect)
    : m_connectionName(connectionName), m_location(location), m_dialect(dialect), m_login(defaultLogin())
{
    // The connection is opened right after: fresh, not idle.
    noteStatementDone();
}

void Database::setDefaultLogin(const QString &login) { defaultLogin() = login; }

void Database::setLogin(const QString &login)
{
    m_login = login;
    ChangeLog::prepareConnection(*this);
}

Database::~Database()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase Database::connection() const { return QSqlDatabase::database(m_connectionName, false); }

std::unique_ptr<Database> Database::open(const QString &location, OpenMode mode)
{
    const QString name = QStringLiteral("zevra-%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    std::unique_ptr<Database> database;

    if (isServerUrl(location)) {
        checkServerAddress(location);
        const QUrl url(location);
        if (holdsPassword(url))
            throw DatabaseError(passwordRefusal(), {}, DatabaseError::Kind::Connection);
        database.reset(new Database(name, shownLocation(location), Dialect(Dialect::Engine::Postgres)));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        if (!url.host().isEmpty())
            db.setHostName(url.host());
        if (url.port() > 0)
            db.setPort(url.port());
        if (!url.userName().isEmpty())
            db.setUserName(url.userName());
        db.setDatabaseName(serverDatabaseName(url));
        db.setConnectOptions(serverConnectOptions(url));
        if (!db.open())
            throw DatabaseError(QStringLiteral("Не вдалося з'єднатися з сервером бази даних %1.").arg(database->location()),
                                db.lastError().databaseText().trimmed(), DatabaseError::Kind::Connection);
    } else {
        const QFileInfo file(location);
        if (file.isDir())
            throw DatabaseError(QStringLiteral("«%1» — це тека, а не файл бази даних.").arg(location), {}, DatabaseError::Kind::Connection);
        // SQLite would wait on a FIFO for ever, and write into a device.
        if (file.exists() && !file.isFile())
            throw DatabaseError(QStringLiteral("«%1» не є звичайним файлом, тож не може бути файлом бази даних.").arg(location), {},
                                DatabaseError::Kind::Connection);
        if (!file.exists()) {
            if (mode == OpenMode::Existing) {
                // The enterprise's old Access file beside it means this is the first start after the old program.
                if (QFileInfo(QDir::current(), QStringLiteral("base.mdb")).isFile()) {
                    const bool usual = file.absoluteFilePath() == QFileInfo(QDir::current(), QStringLiteral("base.db")).absoluteFilePath();
                    throw DatabaseError(QStringLiteral("Файл бази даних «%1» не знайдено в теці «%2».\n"
                                                       "Поруч лежить база старої програми «base.mdb»: перенесіть її дані "
                                                       "командою «zevra import base.mdb%3».\n"
                                                       "Нову порожню базу створює команда «zevra init».")
                                            .arg(location, file.absolutePath(),
                                                 usual ? QString() : QStringLiteral(" --database ") + location),
                                        {}, DatabaseError::Kind::Connection);
                }
                throw DatabaseError(QStringLiteral("Файл бази даних «%1» не знайдено в теці «%2».\n"
                                                   "Створіть нову базу даних командою «zevra init» "
                                                   "(або «zevra init --demo» — з прикладом даних).")
                                        .arg(location, file.absolutePath()),
                                    {}, DatabaseError::Kind::Connection);
            }
            // The file holds the password hashes: its owner's alone, whatever the
            // umask (SQLite would follow it). A file made meanwhile is left as it is.
            const int fd = ::open(QFile::encodeName(location).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd >= 0)
                ::close(fd);
        } else {
            if (!file.isReadable())
                throw DatabaseError(QStringLiteral("Немає дозволу читати файл бази даних «%1».").arg(location), {}, DatabaseError::Kind::Connection);
            if (!file.isWritable())
                throw DatabaseError(QStringLiteral("Немає дозволу змінювати файл бази даних «%1».").arg(location), {}, DatabaseError::Kind::Connection);
            // SQLite takes an empty file for an empty database, which would then fail for want of a table.
            if (file.size() == 0 && mode == OpenMode::Existing)
                throw DatabaseError(QStringLiteral("Файл бази даних «%1» порожній.\n"
                                                   "Створіть у ньому базу даних командою «zevra init» "
                                                   "(або «zevra init --demo» — з прикладом даних).")
                                        .arg(location),
                                    {}, DatabaseError::Kind::Connection);
        }
        database.reset(new Database(name, location, Dialect(Dialect::Engine::Sqlite)));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(location);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
        if (!db.open())
            throw DatabaseError(QStringLiteral("Не вдалося відкрити базу даних «%1».").arg(location),
                                db.lastError().databaseText().trimmed(), DatabaseError::Kind::Connection);
    }
    database->configure();
    // A file being created for `zevra init` gets its schema there; an older
    // database is upgraded before anything reads it.
    if (mode == OpenMode::Existing)
        database->m_upgradeReport = SchemaUpgrade::bringUpToDate(*database);
    if (database->m_upgradeReport.upgraded())
        ChangeLog::prepareConnection(*database);
    return database;
}

void Database::configure() const
{
    if (m_dialect.isSqlite()) {
        // Reading the schema first tells a database from any other file before we set anything.
        exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        // A rollback journal, not WAL: WAL needs shared memory, which a network
        // share lacks. A file another tool left in WAL mode is put back, unless
        // that tool still has it open.
        try {
            exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
        } catch (const DatabaseError &error) {
            if (error.kind() != DatabaseError::Kind::Busy)
                throw;
        }
        // FULL makes each commit durable before it is acknowledged, and syncs the
        // journal's directory, so that a power cut cannot lose a commit or undo a rollback.
        exec(QStringLiteral("PRAGMA synchronous = FULL"));
    } else {
        exec(QStringLiteral("SET client_min_messages TO warning"));
        // A row another user holds is waited for as long as SQLite waits, then reported busy.
        exec(QStringLiteral("SET lock_timeout TO %1").arg(busyTimeoutMs));
    }
    ChangeLog::prepareConnection(*this);
}

bool Database::run(QSqlQuery &query, const QString &sql, const QVariantList &values) const
{
    query = QSqlQuery(connection());
    query.setForwardOnly(true);
    if (values.isEmpty())
        return query.exec(sql);
    if (!query.prepare(sql))
        return false;
    for (const QVariant &value : values)
        query.addBindValue(value);
    return query.exec();
}

void Database::ensureConnected() const
{
    if (!m_lost)
        return;
    if (m_inTransaction)
        throw DatabaseError(QStringLiteral("Зв'язок із сервером бази даних перервався посеред дії, тому її не виконано. Повторіть дію."),
                            {}, DatabaseError::Kind::Connection);
    QSqlDatabase db = connection();
    db.close();
    // Dropped while no connection is open: the new one would refuse to free what it never
    // prepared, and inside a transaction that refusal would fail the transaction.
    for (PreparedStatement *statement : std::as_const(*m_statements))
        statement->forget();
    if (!db.open())
        throw DatabaseError(QStringLiteral("Немає з'єднання з сервером бази даних. Перевірте сервер і повторіть дію."),
                            db.lastError().databaseText().trimmed(), DatabaseError::Kind::Connection);
    m_lost = false;
    noteStatementDone();
    configure();
}

void Database::ensureAliveForWrite() const
{
    if (m_dialect.isSqlite() || m_inTransaction || m_lost)
        return; // a file cannot go away; a transaction's link cannot be replaced; a lost one is replaced anyway
    const bool sound = connection().isOpen() && !connection().isOpenError();
    if (sound && m_sinceLastStatement.elapsed() < m_idleBeforeWriteCheck.count())
        return;
    // A server restarted meanwhile has dropped this link, which the driver learns
    // only from the next statement: let that be one whose fate does not matter.
    const QString probe = QStringLiteral("SELECT 1");
    observeStatement(probe);
    QSqlQuery query;
    if (sound && run(query, probe, {})) {
        noteStatementDone();
        return;
    }
    m_lost = true;
    ensureConnected();
}

void Database::setStatementObserver(StatementObserver observer) { statementObserver() = std::move(observer); }

void Database::observeStatement(const QString &sql, const QVariantList &values) const
{
    if (const StatementObserver &observer = statementObserver())
        observer(*this, sql, values);
}

QSqlQuery Database::exec(const QString &sql, const QVariantList &values, const QString &table) const
{
    QSqlQuery query;
    execute(sql, values, table, [&](QSqlError &error) {
        if (run(query, sql, values))
            return true;
        error = query.lastError();
        return false;
    });
    return query;
}

void Database::execute(const QString &sql, const QVariantList &values, const QString &table, const Attempt &attempt) const
{
    observeStatement(sql, values);
    const QString upper = sql.trimmed().left(6).toUpper();
    const bool select = upper == u"SELECT";
    ensureConnected();
    if (!select)
        ensureAliveForWrite();
    QSqlError failure;
    if (attempt(failure)) {
        noteStatementDone();
        return;
    }
    const QString operation = upper.startsWith(u"INSERT") ? QStringLiteral("insert")
                            : upper.startsWith(u"UPDATE") ? QStringLiteral("update")
                            : upper.startsWith(u"DELETE") ? QStringLiteral("delete") : QString();
    const DatabaseError error = translate(failure, table, operation);
    if (error.kind() != DatabaseError::Kind::Connection || m_dialect.isSqlite())
        throw error;
    m_lost = true;
    // Whether a write reached the server before the link broke is unknown, so
    // only a select is repeated; and nothing inside a transaction, which died with the link.
    if (!select || m_inTransaction)
        throw error;
    try {
        ensureConnected();
    } catch (const DatabaseError &) {
        throw error;
    }
    if (attempt(failure)) {
        noteStatementDone();
        return;
    }
    const DatabaseError again = translate(failure, table, operation);
    if (again.kind() == DatabaseError::Kind::Connection)
        m_lost = true;
    throw again;
}

bool Database::hasTable(const QString &name) const
{
    const QStringList tables = connection().tables(QSql::AllTables);
    for (const QString &t : tables)
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool Database::hasZevraTables() const
{
    const QStringList tables = connection().tables(QSql::AllTables);
    for (const QString &t : tables)
        for (const QString &table : Schema::tableNames())
            if (t.compare(table, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

void Database::createSchema()
{
    initSchemaResource();
    if (hasZevraTables())
        throw DatabaseError(QStringLiteral("База даних «%1» уже містить таблиці Зевра: її не буде перезаписано.").arg(m_location),
                            {}, DatabaseError::Kind::Schema);
    QFile file(m_dialect.isSqlite() ? QStringLiteral(":/sql/schema-sqlite.sql") : QStringLiteral(":/sql/schema-postgresql.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Опис схеми бази даних не знайдено в програмі."));
    for (const QString &statement : sqlScriptStatements(QString::fromUtf8(file.readAll())))
        exec(statement);
    SchemaUpgrade::completeNewSchema(*this);
    ChangeLog::prepareConnection(*this);
}

void Database::transaction(Lock lock)
{
    m_transactionAbandoned = false;
    const bool immediate = lock == Lock::Write && m_dialect.isSqlite();
    observeStatement(immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    ensureConnected();
    // A transaction opens for writes: it should not start on a dead link.
    ensureAliveForWrite();
    QSqlQuery begin;
    if (immediate ? !run(begin, QStringLiteral("BEGIN IMMEDIATE"), {}) : !connection().transaction()) {
        const DatabaseError error = translate(immediate ? begin.lastError() : connection().lastError());
        m_lost = m_lost || (error.kind() == DatabaseError::Kind::Connection && !m_dialect.isSqlite());
        throw error;
    }
    noteStatementDone();
    m_inTransaction = true;
}

void Database::commit()
{
    if (m_transactionAbandoned) {
        rollback();
        throw DatabaseError(QStringLiteral("Зміни не записано: частину дії не виконано, тому скасовано всю дію."));
    }
    // A transaction that lost its server is gone: a commit on a new connection would report a success that is none.
    ensureConnected();
    observeStatement(QStringLiteral("COMMIT"));
    if (!connection().commit()) {
        const DatabaseError error = translate(connection().lastError());
        m_lost = m_lost || (error.kind() == DatabaseError::Kind::Connection && !m_dialect.isSqlite());
        throw error;
    }
    noteStatementDone();
    m_inTransaction = false;
}

void Database::rollback()
{
    observeStatement(QStringLiteral("ROLLBACK"));
    m_inTransaction = false;
    m_transactionAbandoned = false;
    if (!m_lost)
        connection().rollback();
}

DatabaseError Database::translate(const QSqlError &error, const QString &table, const QString &operation) const
{
    using Kind = DatabaseError::Kind;
    QString text = error.databaseText().trimmed().isEmpty() ? error.text().trimmed() : error.databaseText().trimmed();
    const QString code = error.nativeErrorCode().trimmed();
    // The PostgreSQL driver appends the code in parentheses, empty ones when it has none.
    if (const QString appended = u'(' + code + u')'; text.endsWith(appended))
        text = text.chopped(appended.size()).trimmed();
    const QString lower = text.toLower();
    // What the engine said, with its code, for whoever supports the clerk.
    const QString detail = code.isEmpty() ? text : text + QStringLiteral(" (") + code + u')';
    const bool pg = !m_dialect.isSqlite();

    auto sized = [&](const SchemaColumn &column) {
        return DatabaseError(QStringLiteral("Текст у полі «%1» задовгий: щонайбільше %2 знаків.").arg(column.titleText()).arg(column.size),
                             detail, Kind::Constraint);
    };
    auto notNull = [&](const QString &tableName, const QString &column) {
        const QString c = column.toLower();
        if (c == u"tabel_id_nevih")
            return DatabaseError(QStringLiteral("Не вказано причину невиходу."), detail, Kind::Constraint);
        if (c == u"tabel_tab_n")
            return DatabaseError(QStringLiteral("Не вказано працівника."), detail, Kind::Constraint);
        if (c == u"tab_n")
            return DatabaseError(QStringLiteral("Не вказано табельний номер працівника."), detail, Kind::Constraint);
        if (c == u"id_nevih")
            return DatabaseError(QStringLiteral("Не вказано номер причини невиходу."), detail, Kind::Constraint);
        return DatabaseError(QStringLiteral("Не заповнено обов'язкове поле «%1».").arg(columnTitle(tableName, column)), detail, Kind::Constraint);
    };
    auto unique = [&](const QString &tableName) {
        const QString t = tableName.toLower();
        if (t == u"works")
            return DatabaseError(QStringLiteral("Працівник з таким табельним номером уже є: номер має бути єдиним."), detail, Kind::Constraint);
        if (t == u"reason")
            return DatabaseError(QStringLiteral("Причина невиходу з таким номером уже є: номер має бути єдиним."), detail, Kind::Constraint);
        return DatabaseError(QStringLiteral("Такий запис уже є: значення має бути єдиним."), detail, Kind::Constraint);
    };
    auto foreignKey = [&]() {
        const QString t = table.toLower();
        if (operation == u"delete" || (operation == u"update" && t != u"tabel")) {
            if (t == u"works")
                return DatabaseError(QStringLiteral("Працівника не можна вилучити: на нього записані невиходи в табелі."), detail, Kind::Constraint);
            if (t == u"reason")
                return DatabaseError(QStringLiteral("Причину невиходу не можна вилучити: вона використовується в табелі невиходів."), detail, Kind::Constraint);
            if (t == u"units")
                return DatabaseError(unitInUseText(), detail, Kind::Constraint);
            return DatabaseError(QStringLiteral("Запис використовується іншими даними, тому його не можна вилучити."), detail, Kind::Constraint);
        }
        if (t == u"units" || t == u"employee_record")
            return DatabaseError(QStringLiteral("Немає підрозділу з таким кодом: оберіть наявний у довіднику підрозділів."), detail, Kind::Constraint);
        return DatabaseError(QStringLiteral("Немає такого працівника або такої причини невиходу: оберіть наявні."), detail, Kind::Constraint);
    };
    auto ranged = [&](const SchemaColumn &column) {
        if (&column == &Schema::column(u"tabel", u"tabel_hour"))
            return DatabaseError(QStringLiteral("Кількість годин має бути цілим числом від %1 до %2.").arg(column.minimum).arg(column.maximum),
                                 detail, Kind::Constraint);
        return DatabaseError(QStringLiteral("Значення поля «%1» має бути цілим числом від %2 до %3.")
                                 .arg(column.titleText())
                                 .arg(column.minimum)
                                 .arg(column.maximum),
                             detail, Kind::Constraint);
    };
    auto check = [&](const QString &constraint) {
        if (const SchemaColumn *column = columnOfRangeConstraint(constraint))
            return ranged(*column);
        if (const SchemaColumn *column = columnOfSizeConstraint(constraint))
            return sized(*column);
        return DatabaseError(QStringLiteral("Значення не відповідає правилам бази даних."), detail, Kind::Constraint);
    };

    // libpq words a broken link in the user's language, so look at what the
    // driver knows: it closes a connection it finds broken; and at the SQLSTATE
    // of a server that is going away.
    if (pg && (error.type() == QSqlError::ConnectionError || !connection().isOpen() || code.startsWith(u"08")
               || code == u"57P01" || code == u"57P02" || code == u"57P03"))
        return DatabaseError(QStringLiteral("Немає з'єднання з сервером бази даних. Перевірте сервер і повторіть дію."), detail, Kind::Connection);

    if (text.contains(u"zevra_month_closed"))
        return ClosedMonths::refusalOf(text);

    if (pg) {
        static const QRegularExpression constraintName(QStringLiteral("constraint \"([^\"]+)\""));
        const QString constraint = constraintName.match(text).captured(1);
        if (code == u"23505")
            return unique(constraint.section(u'_', 0, 0));
        if (code == u"23503")
            return foreignKey();
        if (code == u"23514")
            return check(constraint);
        if (code == u"23502") {
            static const QRegularExpression col(QStringLiteral("column \"([^\"]+)\"(?: of relation \"([^\"]+)\")?"));
            const auto m = col.match(text);
            return notNull(m.captured(2).isEmpty() ? table : m.captured(2), m.captured(1));
        }
        if (code == u"22001") {
            static const QRegularExpression limit(QStringLiteral("character varying\\((\\d+)\\)"));
            const QString most = limit.match(text).captured(1);
            if (!most.isEmpty())
                return DatabaseError(QStringLiteral("Текст задовгий для свого поля: щонайбільше %1 знаків.").arg(most), detail, Kind::Constraint);
            return DatabaseError(QStringLiteral("Текст задовгий для свого поля."), detail, Kind::Constraint);
        }
        // A number beyond what a narrowed column's smallint holds: told as SQLite's range check tells it.
        if (code == u"22003" && lower.contains(u"smallint"))
            if (const SchemaColumn *column = rangedColumnOf(table))
                return ranged(*column);
        if (code == u"22003" || code == u"22P02" || code == u"22007" || code == u"22008")
            return DatabaseError(QStringLiteral("Значення не підходить для поля бази даних."), detail, Kind::Constraint);
        if (code == u"42P01") {
            static const QRegularExpression rel(QStringLiteral("relation \"([^\"]+)\""));
            return DatabaseError(QStringLiteral("У базі даних немає таблиці «%1».").arg(rel.match(text).captured(1)), detail, Kind::Schema);
        }
        if (code == u"42703")
            return DatabaseError(QStringLiteral("У базі даних немає потрібного стовпця."), detail, Kind::Schema);
        if (code.startsWith(u"08") || code.startsWith(u"57P") || lower.contains(u"server closed the connection")
            || lower.contains(u"no connection to the server") || (lower.contains(u"connection") && lower.contains(u"refused")))
            return DatabaseError(QStringLiteral("Немає з'єднання з сервером бази даних. Перевірте сервер і повторіть дію."), detail, Kind::Connection);
        if (code == u"53200")
            return DatabaseError(outOfMemoryText(), detail, Kind::Other);
        if (code == u"53100")
            return DatabaseError(QStringLiteral("Зміни не записано: на сервері бази даних немає місця на диску. Повідомте адміністратора сервера."),
                                 detail, Kind::Other);
        if (code == u"40001" || code == u"40P01" || code == u"55P03")
            return DatabaseError(QStringLiteral("База даних зайнята іншим користувачем. Повторіть дію трохи згодом."), detail, Kind::Busy);
        return DatabaseError(QStringLiteral("Помилка бази даних."), detail);
    }

    // SQLITE_NOMEM: the program's own memory, told as a std::bad_alloc is.
    if (code == u"7")
        return DatabaseError(outOfMemoryText(), detail, Kind::Other);
    // SQLite's own words carry what failed.
    static const QRegularExpression uniqueRe(QStringLiteral("UNIQUE constraint failed: (\\w+)\\.(\\w+)"));
    static const QRegularExpression checkRe(QStringLiteral("CHECK constraint failed: (\\w+)"));
    static const QRegularExpression notNullRe(QStringLiteral("NOT NULL constraint failed: (\\w+)\\.(\\w+)"));
    static const QRegularExpression noTableRe(QStringLiteral("no such table: (?:\\w+\\.)?(\\w+)"));
    static const QRegularExpression noColumnRe(QStringLiteral("no such column: ([\\w.]+)"));
    if (auto m = uniqueRe.match(text); m.hasMatch())
        return unique(m.captured(1));
    if (lower.contains(u"primary key must be unique"))
        return unique(table);
    if (lower.contains(u"foreign key constraint failed"))
        return foreignKey();
    if (auto m = checkRe.match(text); m.hasMatch())
        return check(m.captured(1));
    if (auto m = notNullRe.match(text); m.hasMatch())
        return notNull(m.captured(1), m.captured(2));
    if (lower.contains(u"datatype mismatch"))
        return DatabaseError(QStringLiteral("Значення не підходить для поля бази даних: потрібне ціле число."), detail, Kind::Constraint);
    if (auto m = noTableRe.match(text); m.hasMatch())
        return DatabaseError(QStringLiteral("У базі даних немає таблиці «%1».").arg(m.captured(1)), detail, Kind::Schema);
    if (auto m = noColumnRe.match(text); m.hasMatch())
        return DatabaseError(QStringLiteral("У базі даних немає стовпця «%1».").arg(m.captured(1)), detail, Kind::Schema);
    if (lower.contains(u"database is locked") || lower.contains(u"database table is locked") || lower.contains(u"busy"))
        return DatabaseError(QStringLiteral("База даних зайнята іншим користувачем. Повторіть дію трохи згодом."), detail, Kind::Busy);
    if (lower.contains(u"file is not a database") || lower.contains(u"malformed") || lower.contains(u"file is encrypted"))
        return DatabaseError(QStringLiteral("Файл «%1» не є базою даних Зевра або пошкоджений.").arg(m_location), detail, Kind::Connection);
    if (lower.contains(u"readonly database") || lower.contains(u"read-only"))
        return DatabaseError(QStringLiteral("Немає дозволу змінювати базу даних «%1».").arg(m_location), detail, Kind::Connection);
    if (lower.contains(u"database or disk is full"))
        return DatabaseError(QStringLiteral("Зміни не записано: на диску немає місця для бази даних «%1». Звільніть місце й повторіть дію.").arg(m_location),
                             detail, Kind::Other);
    if (lower.contains(u"unable to open") || lower.contains(u"disk i/o error"))
        return DatabaseError(QStringLiteral("Не вдалося прочитати або записати файл бази даних «%1».").arg(m_location), detail, Kind::Connection);
    return DatabaseError(QStringLiteral("Помилка бази даних."), detail);
}

} // namespace zevra::data
