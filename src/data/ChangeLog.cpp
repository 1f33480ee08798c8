#include "data/ChangeLog.h"

#include "base/Platform.h"
#include "data/AbsenceRules.h"
#include "data/ClosedMonthDigests.h"
#include "data/Database.h"
#include "data/LogChain.h"
#include "data/Schema.h"
#include "dates/DateFormat.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimeZone>

namespace zevra::data {

namespace {

// What both engines store a date-time as, and what a date parameter binds as.
const QString utcNowSqlite = QStringLiteral("strftime('%Y-%m-%d %H:%M:%S', 'now')");
const QString utcNowPostgres = QStringLiteral("(now() AT TIME ZONE 'UTC')");

// On a server the log records who the server says connected, its session_user,
// which no statement of the session can change (SET ROLE and a SECURITY
// DEFINER function change current_user only): the program's login only where
// it is that role's own name, else the role as "db:" and its name. A login a
// session merely sets (zevra.login) is no proof of anything.
const QString loginPostgres = QStringLiteral("CASE WHEN current_setting('zevra.login', true) = session_user::text THEN session_user::text "
                                             "ELSE 'db:' || session_user END");

// The schema the log lives in, quoted, for the search path of its functions.
QString serverSchema(const Database &db)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT quote_ident(current_schema())"));
    return q.next() ? q.value(0).toString() : QStringLiteral("public");
}

// A value as the log shows it: dates as the engines' common text 'YYYY-MM-DD' (with a time when there is one).
QString valueExpression(const SchemaColumn &column, const QString &row, bool sqlite)
{
    const QString value = row + u'.' + column.nameText();
    if (sqlite || column.type != FieldType::DateTime)
        return value;
    return QStringLiteral("(to_char(%1, 'YYYY-MM-DD') || CASE WHEN %1::time <> '00:00' THEN to_char(%1, ' HH24:MI:SS') ELSE '' END)")
        .arg(value);
}

// The row as a JSON object of its columns, a secret one left out.
QString jsonExpression(const AuditedTable &audited, const QString &row, bool sqlite, bool markSecretChange)
{
    QStringList members;
    for (const SchemaColumn &column : Schema::table(audited.nameText()).columns) {
        if (audited.secretColumn && qstrcmp(column.name, audited.secretColumn) == 0)
            continue;
        members << QStringLiteral("'%1', %2").arg(column.nameText(), valueExpression(column, row, sqlite));
    }
    if (markSecretChange && audited.secretColumn) {
        const QString changed = QStringLiteral("NEW.%1 IS %2 OLD.%1").arg(QLatin1String(audited.secretColumn),
                                                                         sqlite ? QStringLiteral("NOT") : QStringLiteral("DISTINCT FROM"));
        members << QStringLiteral("'%1_changed', %2").arg(QLatin1String(audited.secretColumn),
                                                          sqlite ? QStringLiteral("json(CASE WHEN %1 THEN 'true' ELSE 'false' END)").arg(changed)
                                                                 : changed);
    }
    return sqlite ? QStringLiteral("json_object(%1)").arg(members.join(QStringLiteral(", ")))
                  : QStringLiteral("json_build_object(%1)::text").arg(members.join(QStringLiteral(", ")));
}

// The row's key values as one text: "7, 2026-11-03, 2".
QString keyExpression(const AuditedTable &audited, const QString &row, bool sqlite)
{
    const SchemaTable &table = Schema::table(audited.nameText());
    const QStringList key = table.keyColumns();
    if (key.isEmpty())
        return QStringLiteral("NULL");
    QStringList parts;
    for (const QString &name : key)
        parts << QStringLiteral("coalesce(CAST(%1 AS text), '')").arg(valueExpression(table.column(name), row, sqlite));
    return parts.join(QStringLiteral(" || ', ' || "));
}

QString employeeExpression(const AuditedTable &audited, const QString &row)
{
    return audited.employeeColumn ? row + u'.' + QLatin1String(audited.employeeColumn) : QStringLiteral("CAST(NULL AS integer)");
}

const QString logColumns = QStringLiteral("changed_at, login, table_name, operation, row_key, tab_N, before_values, after_values");

// One operation's row of the log, as the trigger of that operation on SQLite inserts it.
QString sqliteLogInsert(const AuditedTable &audited, const QString &operation, const QString &login)
{
    const bool inserted = operation == u"insert";
    const bool deleted = operation == u"delete";
    const QString row = deleted ? QStringLiteral("OLD") : QStringLiteral("NEW");
    return QStringLiteral("INSERT INTO change_log (%1) VALUES (%2, %3, '%4', '%5', %6, %7, %8, %9)")
        .arg(logColumns, utcNowSqlite, login, audited.nameText(), operation, keyExpression(audited, row, true),
             employeeExpression(audited, row), inserted ? QStringLiteral("NULL") : jsonExpression(audited, QStringLiteral("OLD"), true, false),
             deleted ? QStringLiteral("NULL") : jsonExpression(audited, QStringLiteral("NEW"), true, !inserted));
}

// Runs as the log's owner (SECURITY DEFINER), so that a clerk's role writes
// the log without any right of its own on it; its search path is fixed, with
// the session's temporary tables last, so that no table of a clerk's making
// stands in for the log.
QString postgresLogFunction(const AuditedTable &audited, const QString &schema)
{
    const auto either = [](const QString &whenDeleted, const QString &otherwise) {
        return QStringLiteral("CASE WHEN TG_OP = 'DELETE' THEN %1 ELSE %2 END").arg(whenDeleted, otherwise);
    };
    return QStringLiteral("CREATE OR REPLACE FUNCTION zevra_log_%1() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER "
                          "SET search_path = %9, pg_temp AS $body$\n"
                          "BEGIN\n"
                          "  INSERT INTO change_log (%2) VALUES (%3, %4, '%1', lower(TG_OP), %5, %6,\n"
                          "    CASE WHEN TG_OP = 'INSERT' THEN NULL ELSE %7 END,\n"
                          "    CASE WHEN TG_OP = 'DELETE' THEN NULL ELSE %8 END);\n"
                          "  RETURN NULL;\n"
                          "END\n"
                          "$body$")
        .arg(audited.nameText(), logColumns, utcNowPostgres, loginPostgres,
             either(keyExpression(audited, QStringLiteral("OLD"), false), keyExpression(audited, QStringLiteral("NEW"), false)),
             either(employeeExpression(audited, QStringLiteral("OLD")), employeeExpression(audited, QStringLiteral("NEW"))),
             jsonExpression(audited, QStringLiteral("OLD"), false, false),
             // An insert has no OLD row to compare a secret with: it counts as set.
             audited.secretColumn ? QStringLiteral("CASE WHEN TG_OP = 'UPDATE' THEN %1 ELSE %2 END")
                                        .arg(jsonExpression(audited, QStringLiteral("NEW"), false, true),
                                             jsonExpression(audited, QStringLiteral("NEW"), false, false))
                                  : jsonExpression(audited, QStringLiteral("NEW"), false, false),
             schema);
}

// An absence dated in a closed month (no date reads as 30.12.1899) is refused
// on both engines, for every program: the message names the month on a server,
// where the refusal may carry it.
const QString closedMonthMarker = QStringLiteral("zevra_month_closed");

QString sqliteInClosedMonth(const QString &row)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM closed_months WHERE coalesce(%1.tabel_data, '1899-12-30') < closed_before)").arg(row);
}

void createClosedMonthRule(Database &db)
{
    if (db.dialect().isSqlite()) {
        const QString refuse = QStringLiteral("BEGIN SELECT RAISE(ABORT, '%1'); END").arg(closedMonthMarker);
        db.exec(QStringLiteral("CREATE TRIGGER tabel_closed_month_insert BEFORE INSERT ON tabel WHEN %1 %2")
                    .arg(sqliteInClosedMonth(QStringLiteral("NEW")), refuse));
        db.exec(QStringLiteral("CREATE TRIGGER tabel_closed_month_update BEFORE UPDATE ON tabel WHEN %1 OR %2 %3")
                    .arg(sqliteInClosedMonth(QStringLiteral("OLD")), sqliteInClosedMonth(QStringLiteral("NEW")), refuse));
        db.exec(QStringLiteral("CREATE TRIGGER tabel_closed_month_delete BEFORE DELETE ON tabel WHEN %1 %2")
                    .arg(sqliteInClosedMonth(QStringLiteral("OLD")), refuse));
        return;
    }
    db.exec(QStringLiteral(
        "CREATE OR REPLACE FUNCTION zevra_refuse_closed_month() RETURNS trigger LANGUAGE plpgsql AS $body$\n"
        "DECLARE\n"
        "  refused timestamp;\n"
        "BEGIN\n"
        "  IF TG_OP <> 'INSERT' AND EXISTS (SELECT 1 FROM closed_months WHERE coalesce(OLD.tabel_data, '1899-12-30') < closed_before) THEN\n"
        "    refused := coalesce(OLD.tabel_data, '1899-12-30');\n"
        "  ELSIF TG_OP <> 'DELETE' AND EXISTS (SELECT 1 FROM closed_months WHERE coalesce(NEW.tabel_data, '1899-12-30') < closed_before) THEN\n"
        "    refused := coalesce(NEW.tabel_data, '1899-12-30');\n"
        "  END IF;\n"
        "  IF refused IS NOT NULL THEN\n"
        "    RAISE EXCEPTION '%1 %', to_char(refused, 'YYYY-MM');\n"
        "  END IF;\n"
        "  RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;\n"
        "END\n"
        "$body$").arg(closedMonthMarker));
    db.exec(QStringLiteral("CREATE TRIGGER tabel_closed_month BEFORE INSERT OR UPDATE OR DELETE ON tabel "
                           "FOR EACH ROW EXECUTE FUNCTION zevra_refuse_closed_month()"));
}

// A local moment as the log stores moments: UTC text.
QVariant utcText(const QDateTime &local)
{
    return local.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Whether the table is there with every column its triggers name.
bool hasEveryColumn(const Database &db, const AuditedTable &audited)
{
    const QSqlRecord record = db.connection().record(audited.nameText());
    for (const SchemaColumn &column : Schema::table(audited.nameText()).columns)
        if (record.indexOf(column.nameText()) < 0)
            return false;
    return true;
}

} // namespace

QString AuditedTable::titleText() const { return Schema::table(nameText()).titleText(); }

QStringList AuditedTable::keyColumns() const { return Schema::table(nameText()).keyColumns(); }

const QList<AuditedTable> &ChangeLog::auditedTables()
{
    static const QList<AuditedTable> tables{
        {"works", "tab_N"},
        {"reason"},
        {"tabel", "tabel_tab_N"},
        {"data_per"},
        {"users", nullptr, "user_pasw"},
        {"closed_months"},
        {"timesheet_group"},
        {"timesheet_code"},
        {"reason_code"},
        {"work_week"},
        {"day_kind"},
        {"special_day"},
        {"martial_law"},
        {"enterprise"},
        {"units"},
        {"employee_record", "rec_tab_N"},
        {"employee_person", "person_tab_N"},
        {"login_unit"},
        {"user_role"},
        {"role_unit"},
        {"leave_kind"},
        {"leave_right", "lr_tab_N"},
        {"leave_stop"},
        {"leave_opening", "lo_tab_N"},
        {"leave_plan", "lp_tab_N"},
    };
    return tables;
}

const AuditedTable *ChangeLog::findAudited(QStringView table)
{
    for (const AuditedTable &audited : auditedTables())
        if (QLatin1String(audited.name).compare(table, Qt::CaseInsensitive) == 0)
            return &audited;
    return nullptr;
}

void ChangeLog::createTables(Database &db)
{
    const bool sqlite = db.dialect().isSqlite();
    db.exec(Schema::createStatement(Schema::table(u"change_log"), sqlite));
    db.exec(Schema::createStatement(Schema::table(u"closed_months"), sqlite));
    // The window and `zevra log` narrow by period and by employee.
    db.exec(QStringLiteral("CREATE INDEX change_log_changed_at ON change_log (changed_at)"));
    db.exec(QStringLiteral("CREATE INDEX change_log_employee ON change_log (tab_N, changed_at)"));
    createClosedMonthRule(db);
    // A table of a later version gets its triggers in its own step.
    const int logVersion = Schema::table(u"change_log").sinceVersion;
    for (const AuditedTable &audited : auditedTables())
        if (Schema::table(audited.nameText()).sinceVersion <= logVersion)
            installTriggers(db, audited);
}

QStringList ChangeLog::serverFunctions()
{
    QStringList functions = QStringList{QStringLiteral("zevra_refuse_closed_month()")} + AbsenceRules::serverFunctions();
    for (const AuditedTable &audited : auditedTables())
        functions << QStringLiteral("zevra_log_%1()").arg(audited.nameText());
    return functions;
}

void ChangeLog::installTriggers(Database &db, const AuditedTable &table)
{
    if (db.dialect().isSqlite())
        return;
    writeServerLogFunction(db, table);
    db.exec(QStringLiteral("CREATE TRIGGER zevra_log AFTER INSERT OR UPDATE OR DELETE ON %1 FOR EACH ROW EXECUTE FUNCTION zevra_log_%1()")
                .arg(table.nameText()));
}

void ChangeLog::writeServerLogFunction(Database &db, const AuditedTable &table)
{
    db.exec(postgresLogFunction(table, serverSchema(db)));
    // A trigger runs its function whatever the rights on it; nobody calls it otherwise.
    db.exec(QStringLiteral("REVOKE ALL ON FUNCTION zevra_log_%1() FROM PUBLIC").arg(table.nameText()));
}

void ChangeLog::protect(Database &db)
{
    LogChain::addTo(db);
    if (db.dialect().isSqlite())
        return;
    const int version = Schema::table(u"change_log").column(u"row_hash").sinceVersion;
    for (const AuditedTable &audited : auditedTables())
        if (Schema::table(audited.nameText()).sinceVersion <= version && db.hasTable(audited.nameText()))
            writeServerLogFunction(db, audited);
    revokeServerLogWrites(db);
}

void ChangeLog::revokeServerLogWrites(Database &db)
{
    // Its owner alone writes it, through the triggers' functions; any other
    // role, and every role at once (PUBLIC), may at most read it.
    db.exec(QStringLiteral(
        "DO $do$\n"
        "DECLARE\n"
        "  holder record;\n"
        "BEGIN\n"
        "  FOR holder IN SELECT DISTINCT a.grantee FROM pg_class c, aclexplode(c.relacl) a\n"
        "      WHERE c.oid = 'change_log'::regclass AND a.grantee <> c.relowner AND a.grantee <> 0\n"
        "        AND a.privilege_type <> 'SELECT' LOOP\n"
        "    EXECUTE format('REVOKE INSERT, UPDATE, DELETE, TRUNCATE, REFERENCES, TRIGGER ON change_log FROM %s', holder.grantee::regrole);\n"
        "  END LOOP;\n"
        "  REVOKE INSERT, UPDATE, DELETE, TRUNCATE, REFERENCES, TRIGGER ON change_log FROM PUBLIC;\n"
        "END\n"
        "$do$"));
}

void ChangeLog::prepareConnection(const Database &db)
{
    if (!db.dialect().isSqlite()) {
        db.exec(QStringLiteral("SELECT set_config('zevra.login', ?, false)"), {db.login()});
        return;
    }
    // The triggers belong to this connection alone, so its login is written into
    // them: a session table would show among the file's tables. Each is dropped
    // by name first, whatever the connection had, so that the same statements
    // go out every time.
    const bool logged = db.hasTable(QStringLiteral("change_log"));
    const QString login = db.login().isEmpty() ? QStringLiteral("NULL") : Dialect::quoteText(db.login());
    for (const AuditedTable &audited : auditedTables()) {
        // A database of an older version or none yet (its upgrade prepares the
        // connection again), or a damaged one (the window that needs the table says so).
        const bool complete = logged && hasEveryColumn(db, audited);
        for (const QString &operation : {QStringLiteral("insert"), QStringLiteral("update"), QStringLiteral("delete")}) {
            const QString trigger = QStringLiteral("zevra_log_%1_%2").arg(audited.nameText(), operation);
            db.exec(QStringLiteral("DROP TRIGGER IF EXISTS temp.") + trigger);
            if (complete)
                db.exec(QStringLiteral("CREATE TEMP TRIGGER %1 AFTER %2 ON main.%3 BEGIN %4; END")
                            .arg(trigger, operation.toUpper(), audited.nameText(), sqliteLogInsert(audited, operation, login)));
        }
    }
    LogChain::prepareConnection(db);
    ClosedMonthDigests::prepareConnection(db);
}

void ChangeLog::pauseInsertLogging(const Database &db, const AuditedTable &table)
{
    if (db.dialect().isSqlite())
        db.exec(QStringLiteral("DROP TRIGGER IF EXISTS temp.zevra_log_%1_insert").arg(table.nameText()));
    else
        db.exec(QStringLiteral("ALTER TABLE %1 DISABLE TRIGGER zevra_log").arg(table.nameText()));
}

void ChangeLog::logEveryRowInserted(const Database &db, const AuditedTable &table)
{
    const bool sqlite = db.dialect().isSqlite();
    const QString row = table.nameText();
    const QString login = sqlite ? (db.login().isEmpty() ? QStringLiteral("NULL") : Dialect::quoteText(db.login())) : loginPostgres;
    qint64 lastId = 0;
    if (sqlite) {
        QSqlQuery last = db.exec(QStringLiteral("SELECT coalesce(max(change_id), 0) FROM change_log"));
        last.next();
        lastId = last.value(0).toLongLong();
        LogChain::pause(db);
    }
    db.exec(QStringLiteral("INSERT INTO change_log (%1) SELECT %2, %3, '%4', 'insert', %5, %6, NULL, %7 FROM %4")
                .arg(logColumns, sqlite ? utcNowSqlite : utcNowPostgres, login, row, keyExpression(table, row, sqlite),
                     employeeExpression(table, row), jsonExpression(table, row, sqlite, false)),
            {}, QStringLiteral("change_log"));
    if (sqlite) {
        LogChain::linkAfter(db, lastId);
        prepareConnection(db);
    }
    else
        db.exec(QStringLiteral("ALTER TABLE %1 ENABLE TRIGGER zevra_log").arg(row));
}

ChangeLog::Query ChangeLog::select(const Database &db, const ChangeLogFilter &filter)
{
    Query query;
    QStringList where;
    if (filter.from.isValid()) {
        where << QStringLiteral("changed_at >= :from");
        query.parameters << qMakePair(QStringLiteral("from"), utcText(filter.from.startOfDay()));
    }
    if (filter.to.isValid()) {
        where << QStringLiteral("changed_at < :to");
        query.parameters << qMakePair(QStringLiteral("to"), utcText(filter.to.addDays(1).startOfDay()));
    }
    if (!filter.login.isEmpty()) {
        where << QStringLiteral("login = :login");
        query.parameters << qMakePair(QStringLiteral("login"), QVariant(filter.login));
    }
    if (!filter.table.isEmpty()) {
        where << QStringLiteral("table_name = :table_name");
        query.parameters << qMakePair(QStringLiteral("table_name"), QVariant(filter.table));
    }
    if (filter.employee) {
        where << QStringLiteral("tab_N = :tab_N");
        query.parameters << qMakePair(QStringLiteral("tab_N"), QVariant(*filter.employee));
    }
    QStringList columns;
    for (const SchemaColumn &column : Schema::table(u"change_log").columns)
        columns << db.dialect().selectColumn(column.nameText(), column.type);
    query.sql = QStringLiteral("SELECT %1 FROM change_log%2 ORDER BY change_id DESC")
                    .arg(columns.join(QStringLiteral(", ")),
                         where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")));
    return query;
}

QString ChangeLog::localTime(const QString &utc)
{
    QDateTime moment = QDateTime::fromString(utc.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    moment.setTimeSpec(Qt::UTC);
    return moment.isValid() ? moment.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : utc;
}

QString ChangeLog::shownTime(const QString &utc)
{
    QDateTime moment = QDateTime::fromString(utc.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    moment.setTimeSpec(Qt::UTC);
    if (!moment.isValid())
        return utc;
    moment = moment.toLocalTime();
    return dates::shortDate(moment.date()) + u' ' + moment.time().toString(QStringLiteral("HH:mm:ss"));
}

QString ChangeLog::commandLineLogin()
{
    // The account the process runs as, not what the environment claims.
    return QStringLiteral("cli:") + platform::accountName();
}

QString ChangeLog::tableTitle(const QString &table)
{
    const AuditedTable *audited = findAudited(table);
    return audited ? audited->titleText() : table;
}

namespace {

// The columns whose number names a row of another table, and that row's name.
struct NamedBy
{
    const char16_t *column;
    const char *sql;
};
constexpr NamedBy namedBy[] = {
    {u"tabel_id_nevih", "SELECT name_nevih FROM reason WHERE id_nevih = ?"},
    {u"rc_id_nevih", "SELECT name_nevih FROM reason WHERE id_nevih = ?"},
    {u"tabel_tab_N", "SELECT f_rab || ' ' || name_rab FROM works WHERE tab_N = ?"},
    {u"special_kind", "SELECT kind_name FROM day_kind WHERE kind_id = ?"},
    {u"code_group", "SELECT group_name FROM timesheet_group WHERE group_id = ?"},
};

// The logged value as the clerk reads it: a stored date as ДД.ММ.РРРР (with
// its time of day, if any), a whole number without a fraction.
QString shownValue(const SchemaColumn *column, const QJsonValue &value)
{
    if (value.isNull())
        return {};
    if (value.isBool())
        return value.toBool() ? QStringLiteral("так") : QStringLiteral("ні");
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 15);
    const QString text = value.toString();
    if (column && column->type == FieldType::DateTime) {
        const QDateTime moment = QDateTime::fromString(text.left(19).replace(u'T', u' '), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const QDate day = QDate::fromString(text.left(10), Qt::ISODate);
        if (moment.isValid())
            return dates::dateTimeText(moment);
        if (day.isValid())
            return dates::shortDate(day);
    }
    return text;
}

} // namespace

QString ChangeLog::valuesText(const QString &table, const QString &json, const Database *db)
{
    if (json.isEmpty())
        return {};
    QJsonObject values = QJsonDocument::fromJson(json.toUtf8()).object();
    QStringList lines;
    const SchemaTable *schema = Schema::findTable(table);
    const auto line = [&](const QString &name, const QString &title) {
        if (!values.contains(name))
            return;
        const QJsonValue value = values.take(name);
        QString text = shownValue(schema ? schema->findColumn(name) : nullptr, value);
        for (const NamedBy &named : namedBy)
            if (db && !text.isEmpty() && name.compare(QStringView(named.column), Qt::CaseInsensitive) == 0)
                if (QSqlQuery found = db->exec(QString::fromLatin1(named.sql), {value.toVariant()}); found.next())
                    text += QStringLiteral(" (%1)").arg(found.value(0).toString().trimmed());
        lines << QStringLiteral("%1: %2").arg(title, text);
    };
    if (schema)
        for (const SchemaColumn &column : schema->columns) {
            // The key of a table of one row says nothing.
            if (column.primaryKey && !column.title)
                values.remove(column.nameText());
            line(column.nameText(), column.titleText());
        }
    if (const AuditedTable *audited = findAudited(table); audited && audited->secretColumn)
        line(QLatin1String(audited->secretColumn) + QStringLiteral("_changed"), QStringLiteral("Пароль змінено"));
    for (const QString &rest : values.keys())
        line(rest, rest);
    return lines.join(u'\n');
}

QString ChangeLog::operationTitle(const QString &operation)
{
    if (operation == u"insert")
        return QStringLiteral("додано");
    if (operation == u"update")
        return QStringLiteral("змінено");
    if (operation == u"delete")
        return QStringLiteral("вилучено");
    return operation;
}

} // namespace zevra::data
