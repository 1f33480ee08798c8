// zevra-test: both-engines
// The change log: one row per insert, update and delete of every audited
// table, written with the change or not at all, under the login of the
// connection that made it; and what another program's writes do to it.
#include "TestDatabase.h"
#include "ZevraProgram.h"
#include "cli/Commands.h"

#include "data/ChangeLog.h"
#include "data/ClosedMonths.h"
#include "data/Database.h"
#include "data/LogChainLoad.h"
#include "data/LogIntegrity.h"
#include "data/QueryObject.h"
#include "data/TableObject.h"
#include "data/Transaction.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QtTest>

#include <pwd.h>
#include <unistd.h>

using namespace zevra;
using namespace zevra::data;
using zevra::test::TestDatabase;

namespace {

struct LogRow
{
    QString login, table, operation, key;
    QVariant employee;
    QJsonObject before, after;
    QString beforeText, afterText;
};

QJsonObject json(const QString &text) { return QJsonDocument::fromJson(text.toUtf8()).object(); }

QString systemUser() { return QString::fromLocal8Bit(getpwuid(geteuid())->pw_name); }

} // namespace

class TestChangeLog : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> t;

    int logRows() { return t->scalar(QStringLiteral("SELECT count(*) FROM change_log")).toInt(); }
    // The newest row of the log, or of one table's rows in it.
    LogRow newest(Database &db, const QString &table = {})
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT login, table_name, operation, row_key, tab_N, before_values, after_values "
                                             "FROM change_log %1 ORDER BY change_id DESC")
                                  .arg(table.isEmpty() ? QString() : QStringLiteral("WHERE table_name = ?")),
                              table.isEmpty() ? QVariantList() : QVariantList{table});
        LogRow row;
        if (q.next())
            row = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4),
                   json(q.value(5).toString()), json(q.value(6).toString()), q.value(5).toString(), q.value(6).toString()};
        return row;
    }
    LogRow newest() { return newest(t->db()); }
    // The log's rows after `afterId` as text, oldest first: all but their moments and links.
    static QStringList logTexts(Database &db, qint64 afterId = 0)
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT login, table_name, operation, row_key, tab_N, before_values, after_values "
                                             "FROM change_log WHERE change_id > ? ORDER BY change_id"),
                              {afterId});
        QStringList rows;
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < 7; ++i)
                values << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            rows << values.join(u'|');
        }
        return rows;
    }
    static qint64 lastLogId(Database &db)
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT coalesce(max(change_id), 0) FROM change_log"));
        q.next();
        return q.value(0).toLongLong();
    }
    static const QStringList &worksColumns()
    {
        static const QStringList columns{QStringLiteral("tab_N"), QStringLiteral("f_rab"), QStringLiteral("name_rab"),
                                         QStringLiteral("o_rab"), QStringLiteral("data_begin"), QStringLiteral("data_end")};
        return columns;
    }
    // Employees whose texts a log row must quote: quotes, a backslash, control characters, Cyrillic, nulls.
    static QList<QVariantList> awkwardEmployees()
    {
        const QVariant none(QMetaType(QMetaType::QString));
        return {{101, QStringLiteral("О'Брайен \"Лис\""), QStringLiteral("Back\\slash"), none, QStringLiteral("2020-01-01"), none},
                {102, QStringLiteral("Таб\tі\nрядок"), QStringLiteral("Ім\u0001я\r"), QStringLiteral("Петрович"), QStringLiteral("2021-02-03"),
                 QStringLiteral("2026-01-31")},
                {103, QStringLiteral("Мельник"), QStringLiteral("Олена"), QStringLiteral("Іванівна"), none, none}};
    }
    static LogChainLoad::Rows loadRows(const QVariantList &row)
    {
        LogChainLoad::Rows rows;
        for (const QVariant &value : row) {
            if (value.isNull())
                rows.addNull();
            else if (value.typeId() == QMetaType::Int)
                rows.addInteger(value.toInt());
            else
                rows.addText(value.toString().toUtf8());
        }
        return rows;
    }
private Q_SLOTS:
    void init()
    {
        ZEVRA_SKIP_WITHOUT_SERVER();
        t = std::make_unique<TestDatabase>();
        t->addEmployee(7, QStringLiteral("Шевченко"), QStringLiteral("Тарас"), QStringLiteral("Григорович"), QDate(2020, 1, 15));
        t->addReason(2, QStringLiteral("Лікарняний"));
        t->addReason(3, QStringLiteral("Відрядження"));
        t->addAbsence(7, QDate(2026, 11, 3), 2, 8);
        t->setPeriod(QDate(2026, 11, 1));
        t->addUser(QStringLiteral("anna"), QStringLiteral("first secret"));
        t->db().setLogin(QStringLiteral("anna"));
    }
    void cleanup() { t.reset(); }

    void eachChangeLeavesOneRow_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("employee");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        const QString absence = QStringLiteral(R"({"tabel_tab_N":7,"tabel_data":"2026-11-03","tabel_id_nevih":2,"tabel_hour":8})");
        const QString employee = QStringLiteral(R"({"tab_N":7,"f_rab":"%1","name_rab":"Тарас","o_rab":"Григорович","data_begin":"2020-01-15","data_end":null})");
        QTest::newRow("absence posted") << "INSERT INTO tabel VALUES (7, '2026-11-04', 3, 4)" << "tabel" << "insert" << "7, 2026-11-04, 3"
                                        << QVariant(7) << ""
                                        << R"({"tabel_tab_N":7,"tabel_data":"2026-11-04","tabel_id_nevih":3,"tabel_hour":4})";
        QTest::newRow("absence changed") << "UPDATE tabel SET tabel_hour = 6" << "tabel" << "update" << "7, 2026-11-03, 2" << QVariant(7)
                                         << absence << R"({"tabel_tab_N":7,"tabel_data":"2026-11-03","tabel_id_nevih":2,"tabel_hour":6})";
        QTest::newRow("absence deleted") << "DELETE FROM tabel" << "tabel" << "delete" << "7, 2026-11-03, 2" << QVariant(7) << absence << "";
        QTest::newRow("employee renamed") << "UPDATE works SET f_rab = 'Коваль'" << "works" << "update" << "7" << QVariant(7)
                                          << employee.arg(QStringLiteral("Шевченко")) << employee.arg(QStringLiteral("Коваль"));
        QTest::newRow("employee added") << "INSERT INTO works (tab_N, f_rab) VALUES (8, 'Бойко')" << "works" << "insert" << "8" << QVariant(8)
                                        << ""
                                        << R"({"tab_N":8,"f_rab":"Бойко","name_rab":null,"o_rab":null,"data_begin":null,"data_end":null})";
        QTest::newRow("reason deleted") << "DELETE FROM reason WHERE id_nevih = 3" << "reason" << "delete" << "3" << QVariant() << R"({"id_nevih":3,"name_nevih":"Відрядження"})" << "";
        QTest::newRow("period moved") << "UPDATE data_per SET Data = '2026-12-01'" << "data_per" << "update" << "" << QVariant()
                                      << R"({"Data":"2026-11-01"})" << R"({"Data":"2026-12-01"})";
        QTest::newRow("password changed") << "UPDATE users SET user_pasw = 'another hash'" << "users" << "update" << "anna" << QVariant()
                                          << R"({"user_name":"anna"})" << R"({"user_name":"anna","user_pasw_changed":true})";
        QTest::newRow("login renamed") << "UPDATE users SET user_name = 'ann'" << "users" << "update" << "ann" << QVariant()
                                       << R"({"user_name":"anna"})" << R"({"user_name":"ann","user_pasw_changed":false})";
        QTest::newRow("user added") << "INSERT INTO users VALUES ('bob', 'some hash')" << "users" << "insert" << "bob" << QVariant() << ""
                                    << R"({"user_name":"bob"})";
        QTest::newRow("reason given a code") << "INSERT INTO reason_code VALUES (3, 'Р')" << "reason_code" << "insert" << "3" << QVariant() << ""
                                             << R"({"rc_id_nevih":3,"rc_code":"Р"})";
        QTest::newRow("Saturday's hours") << "UPDATE work_week SET week_hours = 5 WHERE week_day = 6" << "work_week" << "update" << "6"
                                          << QVariant() << R"({"week_day":6,"week_hours":0})" << R"({"week_day":6,"week_hours":5})";
        QTest::newRow("martial law ended") << "UPDATE martial_law SET martial_end = '2030-01-01'" << "martial_law" << "update" << "2022-02-24"
                                           << QVariant() << R"({"martial_begin":"2022-02-24","martial_end":null})"
                                           << R"({"martial_begin":"2022-02-24","martial_end":"2030-01-01"})";
        QTest::newRow("enterprise named") << "UPDATE enterprise SET ent_edrpou = '12345678'" << "enterprise" << "update" << "1" << QVariant()
                                          << R"({"ent_id":1,"ent_name":null,"ent_edrpou":null,"ent_unit":null,"ent_responsible":null,"ent_unit_head":null,"ent_hr_officer":null})"
                                          << R"({"ent_id":1,"ent_name":null,"ent_edrpou":"12345678","ent_unit":null,"ent_responsible":null,"ent_unit_head":null,"ent_hr_officer":null})";
        QTest::newRow("unit added") << "INSERT INTO units (unit_code, unit_name) VALUES ('Ц1', 'Цех №1')" << "units" << "insert" << "Ц1"
                                    << QVariant() << ""
                                    << R"({"unit_code":"Ц1","unit_name":"Цех №1","unit_parent":null,"unit_head":null,"unit_closed":null})";
        QTest::newRow("month closed") << "INSERT INTO closed_months VALUES ('2026-11-01')" << "closed_months" << "insert" << "" << QVariant()
                                      << "" << R"({"closed_before":"2026-11-01"})";
    }
    void eachChangeLeavesOneRow()
    {
        QFETCH(QString, sql);
        QFETCH(QString, table);
        QFETCH(QString, operation);
        QFETCH(QString, key);
        QFETCH(QVariant, employee);
        QFETCH(QString, before);
        QFETCH(QString, after);
        const int rows = logRows();
        t->exec(sql);
        QCOMPARE(logRows(), rows + 1);
        const LogRow row = newest();
        QCOMPARE(row.login, t->loggedAs(QStringLiteral("anna")));
        QCOMPARE(row.table, table);
        QCOMPARE(row.operation, operation);
        QCOMPARE(row.key, key);
        QCOMPARE(row.employee.isNull(), employee.isNull());
        if (!employee.isNull())
            QCOMPARE(row.employee.toInt(), employee.toInt());
        QCOMPARE(row.before, json(before));
        QCOMPARE(row.beforeText.isEmpty(), before.isEmpty());
        QCOMPARE(row.after, json(after));
        QCOMPARE(row.afterText.isEmpty(), after.isEmpty());
        // The hash never reaches the log.
        QVERIFY(!row.beforeText.contains(u"hash") && !row.afterText.contains(u"hash"));
        QVERIFY(!row.beforeText.contains(u"user_pasw\"") && !row.afterText.contains(u"user_pasw\""));
    }

    // A statement that changes several rows leaves one log row for each.
    void oneRowPerChangedRow()
    {
        t->addAbsence(7, QDate(2026, 11, 4), 2, 8);
        t->addAbsence(7, QDate(2026, 11, 5), 2, 8);
        const int rows = logRows();
        t->exec(QStringLiteral("UPDATE tabel SET tabel_hour = 1"));
        QCOMPARE(logRows(), rows + 3);
    }

    // A refused change, a conflict, a change inside a transaction rolled back:
    // neither the change nor its log row is there.
    void failedChangeLeavesNoRow_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("hours out of range") << "INSERT INTO tabel VALUES (7, '2026-11-05', 2, 25)";
        QTest::newRow("no such employee") << "INSERT INTO tabel VALUES (99, '2026-11-05', 2, 8)";
        QTest::newRow("used reason") << "DELETE FROM reason WHERE id_nevih = 2";
        QTest::newRow("duplicate employee") << "INSERT INTO works (tab_N) VALUES (7)";
        QTest::newRow("closed month") << "DELETE FROM tabel";
    }
    void failedChangeLeavesNoRow()
    {
        QFETCH(QString, sql);
        ClosedMonths::closeThrough(t->db(), QDate(2026, 11, 1));
        if (!sql.startsWith(u"DELETE FROM tabel"))
            ClosedMonths::openAll(t->db());
        const int rows = logRows();
        const int absences = t->scalar(QStringLiteral("SELECT count(*) FROM tabel")).toInt();
        QVERIFY_THROWS_EXCEPTION(DatabaseError, t->exec(sql));
        QCOMPARE(logRows(), rows);
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM tabel")).toInt(), absences);
    }

    void conflictLeavesNoRow()
    {
        TableObject tabel(&t->db());
        tabel.setTableName(QStringLiteral("tabel"));
        tabel.open();
        t->openAnother()->exec(QStringLiteral("UPDATE tabel SET tabel_hour = 5"));
        const int rows = logRows();
        tabel.fieldByName(QStringLiteral("tabel_hour"))->setValue(2);
        try {
            tabel.post();
            QFAIL("a row another user changed was overwritten");
        } catch (const DatabaseError &e) {
            QCOMPARE(e.kind(), DatabaseError::Kind::Conflict);
        }
        QCOMPARE(logRows(), rows);
    }

    void rolledBackTransactionLeavesNoRow()
    {
        const int rows = logRows();
        {
            Transaction transaction(t->db());
            t->exec(QStringLiteral("UPDATE tabel SET tabel_hour = 1"));
            QCOMPARE(logRows(), rows + 1); // written with the change, inside its transaction
        }
        QCOMPARE(logRows(), rows);
        QCOMPARE(t->scalar(QStringLiteral("SELECT tabel_hour FROM tabel")).toInt(), 8);
    }

    // Posts until the disk is full: every acknowledged post has its log row,
    // the refused one has neither.
    void fullDiskLeavesNoRow()
    {
        if (t->isPostgres())
            QSKIP("SQLite's max_page_count stands in for the full disk");
        TableObject tabel(&t->db());
        tabel.setTableName(QStringLiteral("tabel"));
        tabel.open();
        t->exec(QStringLiteral("PRAGMA max_page_count = %1").arg(t->scalar(QStringLiteral("PRAGMA page_count")).toInt()));
        const int rows = logRows();
        int posted = 0;
        bool refused = false;
        for (; posted < 100000 && !refused; ++posted) {
            tabel.append();
            tabel.fieldByName(QStringLiteral("tabel_tab_N"))->setValue(7);
            tabel.fieldByName(QStringLiteral("tabel_data"))->setAsDateTime(QDateTime(QDate(2027, 1, 1).addDays(posted), QTime(0, 0)));
            tabel.fieldByName(QStringLiteral("tabel_id_nevih"))->setValue(2);
            tabel.fieldByName(QStringLiteral("tabel_hour"))->setValue(1);
            try {
                tabel.post();
            } catch (const DatabaseError &) {
                refused = true;
                tabel.cancel();
            }
        }
        QVERIFY(refused);
        t->exec(QStringLiteral("PRAGMA max_page_count = 1073741823"));
        QCOMPARE(logRows(), rows + posted - 1);
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM tabel")).toInt(), 1 + posted - 1);
    }

    // The login belongs to the connection: two clerks at once are each logged as themselves.
    void eachConnectionItsLogin()
    {
        auto other = t->openAnother();
        other->setLogin(QStringLiteral("bob"));
        other->exec(QStringLiteral("UPDATE tabel SET tabel_hour = 2"));
        QCOMPARE(newest().login, t->loggedAs(QStringLiteral("bob")));
        t->exec(QStringLiteral("UPDATE tabel SET tabel_hour = 3"));
        QCOMPARE(newest().login, t->loggedAs(QStringLiteral("anna")));
        // A login with a quote is stored as typed.
        other->setLogin(QStringLiteral("o'brien\"; DROP TABLE tabel; --"));
        other->exec(QStringLiteral("UPDATE tabel SET tabel_hour = 4"));
        QCOMPARE(newest().login, t->loggedAs(QStringLiteral("o'brien\"; DROP TABLE tabel; --")));
        // Before anyone logs in, a change has no login (on a server, its role).
        auto anonymous = t->openAnother();
        anonymous->exec(QStringLiteral("UPDATE tabel SET tabel_hour = 5"));
        QCOMPARE(newest().login, t->loggedAs(QString()));
    }

    // Whom a connection serves is given as it opens and stays its own: a
    // command run in this process leaves no login behind for the next
    // connection, and one connection's observer sees none of another's statements.
    void sessionIsTheConnectionsOwn()
    {
        QStringList seen;
        const auto observer = [&](const Database &, const QString &sql, const QVariantList &) { seen << sql; };
        auto command = Database::open(t->location(), Database::OpenMode::Existing, {QStringLiteral("cli:anna"), observer});
        command->exec(QStringLiteral("UPDATE tabel SET tabel_hour = 2"));
        QCOMPARE(newest().login, t->loggedAs(QStringLiteral("cli:anna")));
        QVERIFY(seen.contains(QStringLiteral("UPDATE tabel SET tabel_hour = 2")));
        QCOMPARE(command->session().login, QStringLiteral("cli:anna"));

        seen.clear();
        QCOMPARE(zevra::cli::run({QStringLiteral("zevra"), QStringLiteral("log"), QStringLiteral("--database"),
                                  t->location()}),
                 0);
        auto later = t->openAnother();
        later->exec(QStringLiteral("UPDATE tabel SET tabel_hour = 3"));
        QCOMPARE(newest().login, t->loggedAs(QString()));
        t->exec(QStringLiteral("UPDATE tabel SET tabel_hour = 4"));
        QCOMPARE(newest().login, t->loggedAs(QStringLiteral("anna")));
        QVERIFY2(seen.isEmpty(), qPrintable(seen.join(u'\n')));
    }

    // A command is logged as the system user who ran it.
    void commandLineIsItsSystemUser()
    {
        const zevra::test::ProgramRun run = zevra::test::runZevra(
            {QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("carl"), QStringLiteral("--password-stdin"),
             QStringLiteral("--database"), t->location()},
            {.input = "a long enough secret\n"});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        // The login's role is logged beside it.
        const LogRow row = newest(t->db(), QStringLiteral("users"));
        QCOMPARE(row.login, t->loggedAs(QStringLiteral("cli:") + systemUser()));
        QCOMPARE(row.table, QStringLiteral("users"));
        QCOMPARE(row.after, json(QStringLiteral(R"({"user_name":"carl"})")));
    }

    // Another program's write works as before: unlogged on SQLite (the log's
    // triggers are our connections'), logged with its role on a server.
    void anotherProgramStillWrites()
    {
        const int rows = logRows();
        QCOMPARE(t->runEngineClient(QStringLiteral("UPDATE tabel SET tabel_hour = 2")), 0);
        QCOMPARE(t->scalar(QStringLiteral("SELECT tabel_hour FROM tabel")).toInt(), 2);
        if (t->isPostgres()) {
            QCOMPARE(logRows(), rows + 1);
            QVERIFY(newest().login.startsWith(u"db:"));
        } else {
            QCOMPARE(logRows(), rows);
        }
        // And ours is logged on as before.
        t->exec(QStringLiteral("UPDATE tabel SET tabel_hour = 3"));
        QCOMPARE(logRows(), rows + (t->isPostgres() ? 2 : 1));
    }

    // The window's and the command's query: newest first, narrowed as asked.
    void filteredNewestFirst_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("employee"); // 0: any
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("everything of bob") << "bob" << "" << 0 << QStringList{"8", "7, 2026-11-03, 2"};
        QTest::newRow("bob's absences") << "bob" << "tabel" << 0 << QStringList{"7, 2026-11-03, 2"};
        QTest::newRow("employee 8") << "" << "" << 8 << QStringList{"8"};
        QTest::newRow("nobody") << "zed" << "" << 0 << QStringList{};
    }
    void filteredNewestFirst()
    {
        QFETCH(QString, login);
        QFETCH(QString, table);
        QFETCH(int, employee);
        QFETCH(QStringList, keys);
        {
            const auto bob = t->openAsClerk(QStringLiteral("bob"));
            bob->exec(QStringLiteral("UPDATE tabel SET tabel_hour = 2"));
            bob->exec(QStringLiteral("INSERT INTO works (tab_N) VALUES (8)"));
        }
        ChangeLogFilter filter;
        filter.login = login;
        filter.table = table;
        if (employee)
            filter.employee = employee;
        filter.from = QDate::currentDate().addDays(-1);
        filter.to = QDate::currentDate().addDays(1);
        const ChangeLog::Query select = ChangeLog::select(t->db(), filter);
        QueryObject query(&t->db());
        query.setSql(select.sql);
        for (const auto &[name, value] : select.parameters)
            query.setParameter(name, value);
        query.open();
        QStringList got;
        for (query.first(); !query.eof(); query.next())
            got << query.fieldByName(QStringLiteral("row_key"))->asString();
        QCOMPARE(got, keys);
        // A period that ended yesterday holds none of today's changes.
        filter = {};
        filter.to = QDate::currentDate().addDays(-1);
        const ChangeLog::Query past = ChangeLog::select(t->db(), filter);
        query.close();
        query.setSql(past.sql);
        for (const auto &[name, value] : past.parameters)
            query.setParameter(name, value);
        query.open();
        QVERIFY(query.isEmpty());
    }

    // `zevra log` prints the same rows as CSV, or writes them to a file.
    void logCommand()
    {
        t->openAsClerk(QStringLiteral("anna"))->exec(QStringLiteral("UPDATE tabel SET tabel_hour = 2"));
        const zevra::test::ProgramRun run = zevra::test::runZevra(
            {QStringLiteral("log"), QStringLiteral("--login"), QStringLiteral("anna"), QStringLiteral("--employee"), QStringLiteral("7"),
             QStringLiteral("--database"), t->location()});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        // The reports' CSV: the locale's separator (the tests run under Ukrainian), CRLF; the byte-order mark only in a file.
        const QString sep = QStringLiteral(";");
        QVERIFY2(run.out.endsWith(QStringLiteral("\r\n")), qPrintable(run.out));
        const QStringList lines = run.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].startsWith(QStringList{QStringLiteral("Час зміни"), QStringLiteral("Користувач"), QStringLiteral("Таблиця"), QStringLiteral("Дія")}.join(sep)));
        const QString row = QStringList{QString(), QStringLiteral("anna"), QStringLiteral("Табель невиходів"), QStringLiteral("змінено"),
                                        QStringLiteral("7, 2026-11-03, 2"), QStringLiteral("7"), QString()}.join(sep);
        QVERIFY2(lines[1].contains(row) || lines[1].contains(QString(row).replace(QStringLiteral("7, 2026-11-03, 2"), QStringLiteral("\"7, 2026-11-03, 2\""))),
                 qPrintable(lines[1]));

        const QString file = t->dir() + QStringLiteral("/log.csv");
        const zevra::test::ProgramRun toFile = zevra::test::runZevra(
            {QStringLiteral("log"), QStringLiteral("--output"), file, QStringLiteral("--database"), t->location()});
        QVERIFY2(toFile.code == 0, qPrintable(toFile.err));
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(QString::fromUtf8(bytes).contains(QStringLiteral("Табель невиходів")));
        QVERIFY(bytes.contains("\r\n"));

        const zevra::test::ProgramRun bad = zevra::test::runZevra(
            {QStringLiteral("log"), QStringLiteral("--from"), QStringLiteral("2026-12-31"), QStringLiteral("--to"), QStringLiteral("2026-01-01"),
             QStringLiteral("--database"), t->location()});
        QCOMPARE(bad.code, 1);
        QCOMPARE(bad.err.trimmed(), QStringLiteral("zevra: Дата --from пізніша за --to."));
    }

    // A bulk load's log rows read as the ones the triggers write, row for row,
    // each chunk's rows linked while the next go in; the chain holds (SQLite),
    // and the connection logs as before once the load is done.
    void bulkLoadLogsAsTheTriggersDo()
    {
        const QString insert = QStringLiteral("INSERT INTO works (%1) VALUES (?, ?, ?, ?, ?, ?)").arg(worksColumns().join(QStringLiteral(", ")));
        const qint64 before = lastLogId(t->db());
        for (const QVariantList &row : awkwardEmployees())
            t->db().exec(insert, row);
        const QStringList logged = logTexts(t->db(), before);
        QCOMPARE(logged.size(), 3);

        TestDatabase other;
        other.db().setLogin(QStringLiteral("anna"));
        const qint64 loadedAfter = lastLogId(other.db());
        {
            Transaction transaction(other.db());
            LogChainLoad load(other.db(), *ChangeLog::findAudited(u"works"), worksColumns());
            for (const QVariantList &row : awkwardEmployees())
                load.add(loadRows(row));
            load.finish();
            transaction.commit();
        }
        QCOMPARE(logTexts(other.db(), loadedAfter), logged);
        other.db().exec(QStringLiteral("UPDATE works SET f_rab = 'Новий' WHERE tab_N = 101"));
        QCOMPARE(newest(other.db()).operation, QStringLiteral("update"));
        if (!other.isPostgres())
            QVERIFY(LogIntegrity::check(other.db()).isClean());
    }

    // A row the engine refuses stops the load: nothing of it stays, and the
    // connection logs its next change, linked.
    void refusedBulkLoadLeavesNothing()
    {
        const int logged = logRows();
        {
            Transaction transaction(t->db());
            LogChainLoad load(t->db(), *ChangeLog::findAudited(u"works"), worksColumns());
            QVariantList taken = awkwardEmployees().first();
            taken[0] = 7; // the fixture's employee
            load.add(loadRows(awkwardEmployees().first()));
            QVERIFY_THROWS_EXCEPTION(DatabaseError, {
                load.add(loadRows(taken));
                load.finish();
            });
        }
        QCOMPARE(logRows(), logged);
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM works")).toInt(), 1);
        t->db().exec(QStringLiteral("UPDATE works SET f_rab = 'Новий' WHERE tab_N = 7"));
        QCOMPARE(logRows(), logged + 1);
        if (!t->isPostgres())
            QVERIFY(LogIntegrity::check(t->db()).isClean());
    }

    // A file of the first version is upgraded on open, and the connection that
    // upgraded it logs from its next change on.
    void upgradedFileLogsAtOnce()
    {
        if (t->isPostgres())
            QSKIP("the version-1 fixture is a SQLite file");
        const QString file = t->dir() + QStringLiteral("/v1.db");
        QVERIFY(QFile::copy(QStringLiteral(ZEVRA_SOURCE_DIR "/tests/fixtures/base-v1.db"), file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        auto db = Database::open(file);
        QVERIFY(db->upgradeReport().upgraded());
        db->setLogin(QStringLiteral("anna"));
        db->exec(QStringLiteral("UPDATE data_per SET Data = '2026-12-01'"));
        QSqlQuery q = db->exec(QStringLiteral("SELECT count(*), max(login) FROM change_log"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toString(), QStringLiteral("anna"));
    }
};

QTEST_GUILESS_MAIN(TestChangeLog)
#include "tst_changelog.moc"
