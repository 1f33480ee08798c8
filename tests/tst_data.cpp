// zevra-test: both-engines
// The data layer against a real database: table and query objects, master
// links, filters, before-post aborts, lookups, optimistic concurrency, the
// schema's refusals.
#include "TestDatabase.h"

#include "auth/LoginCheck.h"
#include "data/DataSource.h"
#include "data/QueryObject.h"
#include "data/TableObject.h"
#include "dates/DateFormat.h"

#include <QtTest>

using namespace zevra;
using namespace zevra::data;
using zevra::test::TestDatabase;

class TestData : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> t;

    void fill()
    {
        t->addEmployee(1, QStringLiteral("Шевченко"));
        t->addEmployee(2, QStringLiteral("Коваленко"));
        t->addEmployee(3, QStringLiteral("Бойко"), QStringLiteral("Олена"), QStringLiteral("Іванівна"), QDate(2019, 3, 1), QDate(2020, 1, 1));
        t->addReason(1, QStringLiteral("Відпустка"));
        t->addReason(2, QStringLiteral("Лікарняний"));
        t->addAbsence(1, QDate(2026, 12, 1), 1, 8);
        t->addAbsence(1, QDate(2026, 12, 2), 2, 4);
        t->addAbsence(1, QDate(2026, 11, 30), 2, 8);
        t->addAbsence(2, QDate(2026, 12, 3), 1, 8);
    }

private Q_SLOTS:
    void init()
    {
        ZEVRA_SKIP_WITHOUT_SERVER();
        t = std::make_unique<TestDatabase>();
        fill();
    }
    void cleanup() { t.reset(); }

    void masterLinkAndFilter()
    {
        TableObject works(&t->db());
        works.setTableName(QStringLiteral("works"));
        works.setReadOnly(true);
        DataSource ds(&works);
        TableObject tabel(&t->db());
        tabel.setTableName(QStringLiteral("tabel"));
        tabel.setIndexFieldNames(QStringLiteral("tabel_tab_N"));
        tabel.setMasterFields(QStringLiteral("tab_N"));
        tabel.setMasterSource(&ds);
        const QString period = dates::periodText(QDate(2026, 12, 1));
        tabel.setFilterRecord([&](Dataset &d) {
            return dates::periodText(d.fieldByName(QStringLiteral("tabel_data"))->asDateTime()) == period;
        });
        tabel.setFiltered(true);
        works.open();
        tabel.open();
        QCOMPARE(works.rowCount(), 3);
        QCOMPARE(tabel.rowCount(), 2); // the November absence is filtered out
        works.moveTo(1);
        QCOMPARE(tabel.rowCount(), 1);
        QCOMPARE(tabel.fieldByName(QStringLiteral("TABEL_DATA"))->asDateTime().date(), QDate(2026, 12, 3));
        works.moveTo(2);
        QCOMPARE(tabel.rowCount(), 0);

        // A new row takes the master's number, which is no change of its own.
        tabel.append();
        QCOMPARE(tabel.fieldByName(QStringLiteral("tabel_tab_N"))->asInteger(), 3);
        QVERIFY(!tabel.isModified());
        tabel.fieldByName(QStringLiteral("tabel_data"))->setAsDateTime(QDateTime(QDate(2026, 12, 7), QTime()));
        tabel.fieldByName(QStringLiteral("tabel_id_nevih"))->setValue(2);
        tabel.fieldByName(QStringLiteral("tabel_hour"))->setValue(8);
        tabel.post();
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM tabel WHERE tabel_tab_N = 3")).toInt(), 1);

        // Read-only objects refuse.
        QVERIFY_THROWS_EXCEPTION(Error, works.edit());
    }

    void beforePostAbortKeepsRow()
    {
        TableObject tabel(&t->db());
        tabel.setTableName(QStringLiteral("tabel"));
        tabel.setBeforePost([](Dataset &) { throw Abort(); });
        tabel.open();
        const int before = tabel.rowCount();
        tabel.append();
        tabel.fieldByName(QStringLiteral("tabel_tab_N"))->setValue(2);
        tabel.fieldByName(QStringLiteral("tabel_hour"))->setValue(3);
        QVERIFY_THROWS_EXCEPTION(Abort, tabel.post());
        QCOMPARE(tabel.state(), Dataset::State::Insert);
        QCOMPARE(tabel.fieldByName(QStringLiteral("tabel_hour"))->asInteger(), 3);
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM tabel")).toInt(), before);
    }

    void nullsAndCaseInsensitiveParameters()
    {
        t->exec(QStringLiteral("INSERT INTO tabel (tabel_tab_N, tabel_data, tabel_id_nevih, tabel_hour) VALUES (2, NULL, 1, NULL)"));
        QueryObject q(&t->db());
        q.setSql(QStringList{QStringLiteral("SELECT tabel_data, tabel_hour, tabel_tab_N FROM tabel"),
                             QStringLiteral("WHERE tabel_tab_N = :Tab_N AND (tabel_data IS NULL OR tabel_data <= :DateEND)")});
        q.addField(QStringLiteral("tabel_data"), FieldType::DateTime);
        q.addField(QStringLiteral("tabel_hour"), FieldType::SmallInt);
        q.setParameter(QStringLiteral("tab_n"), 2);
        q.setParameter(QStringLiteral("DateEnd"), QStringLiteral("2026-12-31"));
        q.open();
        QCOMPARE(q.rowCount(), 2);
        const int nullRow = q.fieldByName(QStringLiteral("tabel_data"))->isNull() ? 0 : 1;
        q.moveTo(nullRow);
        QCOMPARE(q.fieldByName(QStringLiteral("tabel_data"))->asDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
        QCOMPARE(q.fieldByName(QStringLiteral("tabel_hour"))->asString(), QString());
        QVERIFY_THROWS_EXCEPTION(Error, q.setParameter(QStringLiteral("nosuch"), 1));
    }

    void storedDatesReadAndWriteBack()
    {
        t->exec(QStringLiteral("UPDATE tabel SET tabel_data = '2026-12-02 10:30:00' WHERE tabel_data = '2026-12-02'"));
        TableObject tabel(&t->db());
        tabel.setTableName(QStringLiteral("tabel"));
        tabel.setIndexFieldNames(QStringLiteral("tabel_tab_N"));
        tabel.open();
        Field *date = tabel.fieldByName(QStringLiteral("tabel_data"));
        const int first = tabel.locate(QStringLiteral("tabel_data"), QDate(2026, 12, 1));
        QVERIFY(first >= 0);
        tabel.moveTo(first);
        QCOMPARE(date->asDateTime(), QDateTime(QDate(2026, 12, 1), QTime(0, 0)));
        QCOMPARE(date->asString(), dates::shortDate(QDate(2026, 12, 1)));
        tabel.moveTo(tabel.locate(QStringLiteral("tabel_hour"), 4));
        QCOMPARE(date->asDateTime(), QDateTime(QDate(2026, 12, 2), QTime(10, 30)));
        QVERIFY(date->asString().startsWith(dates::shortDate(QDate(2026, 12, 2)) + u' '));
        // A time of day survives a change of another column; a typed date has none.
        tabel.fieldByName(QStringLiteral("tabel_hour"))->setValue(5);
        tabel.post();
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM tabel WHERE tabel_hour = 5 AND tabel_data > '2026-12-02'")).toInt(), 1);
        date->setAsString(dates::shortDate(QDate(2026, 12, 9)));
        tabel.post();
        QCOMPARE(date->asDateTime(), QDateTime(QDate(2026, 12, 9), QTime(0, 0)));
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM tabel WHERE tabel_data = '2026-12-09'")).toInt(), 1);
        // Retyping the same date is no change.
        tabel.moveTo(tabel.locate(QStringLiteral("tabel_data"), QDate(2026, 12, 1)));
        date->setValue(QDate(2026, 12, 1));
        QVERIFY(!tabel.isModified());
    }

    // A day's text is made once, and made again in the program's new locale.
    void dayTextsFollowTheProgramsLocale()
    {
        TableObject tabel(&t->db());
        tabel.setTableName(QStringLiteral("tabel"));
        tabel.setIndexFieldNames(QStringLiteral("tabel_tab_N"));
        tabel.open();
        tabel.moveTo(tabel.locate(QStringLiteral("tabel_data"), QDate(2026, 12, 1)));
        const Field *date = tabel.fieldByName(QStringLiteral("tabel_data"));
        const QLocale before = dates::appLocale();
        const auto restore = qScopeGuard([&] { dates::setAppLocale(before); });
        const QLocale ukrainian(QLocale::Ukrainian, QLocale::Ukraine);
        const QLocale american(QLocale::English, QLocale::UnitedStates);
        dates::setAppLocale(ukrainian);
        QCOMPARE(date->asString(), dates::shortDate(QDate(2026, 12, 1), ukrainian));
        dates::setAppLocale(american);
        QCOMPARE(date->asString(), dates::shortDate(QDate(2026, 12, 1), american));
        QVERIFY(date->asString() != dates::shortDate(QDate(2026, 12, 1), ukrainian));
        tabel.moveTo(tabel.locate(QStringLiteral("tabel_data"), QDate(2026, 12, 3)));
        QCOMPARE(date->asString(), dates::shortDate(QDate(2026, 12, 3), american));
    }

    void recordUpdatersRunBeforePostsAndMoves()
    {
        TableObject works(&t->db());
        works.setTableName(QStringLiteral("works"));
        works.open();
        QObject editor;
        QString typing = QStringLiteral("Нове");
        bool refuse = false;
        works.addRecordUpdater(&editor, [&] {
            if (refuse)
                throw ValidationError(QStringLiteral("ні"));
            if (!typing.isEmpty())
                works.fieldByName(QStringLiteral("f_rab"))->setValue(typing);
            typing.clear();
        });
        works.moveTo(1); // the typing goes into row 0 first and is posted with it
        QCOMPARE(works.currentRow(), 1);
        QCOMPARE(t->scalar(QStringLiteral("SELECT f_rab FROM works WHERE tab_N = 1")).toString(), QStringLiteral("Нове"));
        refuse = true;
        works.fieldByName(QStringLiteral("f_rab"))->setValue(QStringLiteral("Інше"));
        QVERIFY_THROWS_EXCEPTION(ValidationError, works.post());
        QVERIFY_THROWS_EXCEPTION(ValidationError, works.moveTo(0));
        QCOMPARE(works.currentRow(), 1);
        QCOMPARE(works.state(), Dataset::State::Edit);
        works.removeRecordUpdater(&editor);
        works.post();
        QCOMPARE(t->scalar(QStringLiteral("SELECT f_rab FROM works WHERE tab_N = 2")).toString(), QStringLiteral("Інше"));
    }

    void optimisticConcurrency()
    {
        auto other = t->openAnother();
        TableObject mine(&t->db());
        mine.setTableName(QStringLiteral("works"));
        mine.open();
        TableObject theirs(other.get());
        theirs.setTableName(QStringLiteral("works"));
        theirs.open();
        theirs.fieldByName(QStringLiteral("f_rab"))->setValue(QStringLiteral("Їхнє"));
        theirs.post();
        mine.fieldByName(QStringLiteral("f_rab"))->setValue(QStringLiteral("Моє"));
        try {
            mine.post();
            QFAIL("a stale row was written");
        } catch (const DatabaseError &e) {
            QCOMPARE(e.kind(), DatabaseError::Kind::Conflict);
        }
        QCOMPARE(t->scalar(QStringLiteral("SELECT f_rab FROM works WHERE tab_N = 1")).toString(), QStringLiteral("Їхнє"));
        QCOMPARE(mine.state(), Dataset::State::Edit);
    }
    // The schema's own rules, as a clerk meets them: Ukrainian text, the table unchanged.
    void schemaRefusals_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("message");
        QTest::newRow("used reason deleted") << "DELETE FROM reason WHERE id_nevih = 1" << "reason" << "використовується";
        QTest::newRow("used employee deleted") << "DELETE FROM works WHERE tab_N = 1" << "works" << "записані невиходи";
        QTest::newRow("hours 25") << "INSERT INTO tabel VALUES (1, '2026-12-05', 1, 25)" << "tabel" << "від 0 до 24";
        QTest::newRow("hours -1") << "UPDATE tabel SET tabel_hour = -1" << "tabel" << "від 0 до 24";
        QTest::newRow("16-letter surname") << "UPDATE works SET f_rab = 'Абвгдеєжзиіїйклм' WHERE tab_N = 1" << "works" << "задовгий";
        QTest::newRow("duplicate personnel number") << "INSERT INTO works (tab_N, f_rab) VALUES (2, 'Двійник')" << "works" << "табельним номером уже є";
        QTest::newRow("duplicate reason number") << "INSERT INTO reason VALUES (2, 'Двійник')" << "reason" << "номером уже є";
        QTest::newRow("absence of nobody") << "INSERT INTO tabel VALUES (99, '2026-12-05', 1, 8)" << "tabel" << "Немає такого працівника";
        QTest::newRow("absence without reason") << "INSERT INTO tabel VALUES (1, '2026-12-05', NULL, 8)" << "tabel" << "причину невиходу";
    }
    void schemaRefusals()
    {
        QFETCH(QString, sql);
        QFETCH(QString, table);
        QFETCH(QString, message);
        const QString dump = QStringLiteral("SELECT count(*), sum(tabel_hour) FROM tabel");
        const int absences = t->scalar(dump).toInt();
        try {
            t->db().exec(sql, {}, table);
            QFAIL("the database took it");
        } catch (const DatabaseError &e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
            QVERIFY(!e.detail().isEmpty()); // the engine's own words go beneath
        }
        QCOMPARE(t->scalar(dump).toInt(), absences);
        QCOMPARE(t->scalar(QStringLiteral("SELECT f_rab FROM works WHERE tab_N = 1")).toString(), QStringLiteral("Шевченко"));
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM reason")).toInt(), 2);
    }

    void changedNumberIsCarriedToAbsences()
    {
        t->exec(QStringLiteral("UPDATE reason SET id_nevih = 20 WHERE id_nevih = 2"));
        t->exec(QStringLiteral("UPDATE works SET tab_N = 10 WHERE tab_N = 1"));
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM tabel WHERE tabel_tab_N = 10 AND tabel_id_nevih = 20")).toInt(), 2);
    }

    void nowWorksListsTheEmployed()
    {
        TableObject now(&t->db());
        now.setTableName(QStringLiteral("Now_works"));
        now.open();
        QCOMPARE(now.rowCount(), 2); // Бойко was dismissed in 2020
        QVERIFY(!now.canModify());
        QVERIFY_THROWS_EXCEPTION(Error, now.append());
    }

    void lookupAndCalculatedFields()
    {
        TableObject reasons(&t->db());
        reasons.setTableName(QStringLiteral("reason"));
        reasons.setReadOnly(true);
        reasons.open();
        TableObject tabel(&t->db());
        tabel.setTableName(QStringLiteral("tabel"));
        tabel.setIndexFieldNames(QStringLiteral("tabel_tab_N;tabel_data"));
        tabel.addField(QStringLiteral("tabel_tab_N"), FieldType::Integer);
        tabel.addField(QStringLiteral("tabel_data"), FieldType::DateTime);
        tabel.addField(QStringLiteral("tabel_id_nevih"), FieldType::Integer);
        tabel.addField(QStringLiteral("tabel_hour"), FieldType::SmallInt);
        Field *name = tabel.addLookupField(QStringLiteral("Name_reason"), 30,
                                           {QStringLiteral("tabel_id_nevih"), &reasons, QStringLiteral("id_nevih"), QStringLiteral("name_nevih")});
        Field *twice = tabel.addCalculatedField(QStringLiteral("Twice"), FieldType::Integer);
        tabel.setCalcFields([&](Dataset &d) { d.fieldByName(QStringLiteral("Twice"))->setValue(2 * d.fieldByName(QStringLiteral("tabel_hour"))->asInteger()); });
        tabel.open();
        tabel.moveTo(1); // employee 1 on 1 December
        QCOMPARE(name->asString(), QStringLiteral("Відпустка"));
        QCOMPARE(twice->asInteger(), 16);
        name->setValue(QStringLiteral("Лікарняний"));
        QCOMPARE(tabel.fieldByName(QStringLiteral("tabel_id_nevih"))->asInteger(), 2);
        tabel.post();
        QCOMPARE(t->scalar(QStringLiteral("SELECT tabel_id_nevih FROM tabel WHERE tabel_data = '2026-12-01'")).toInt(), 2);
        QVERIFY_THROWS_EXCEPTION(ValidationError, name->setValue(QStringLiteral("Немає такої")));

        // A key without a reason row reads as an empty name.
        tabel.fieldByName(QStringLiteral("tabel_id_nevih"))->setValue(99);
        QCOMPARE(name->asString(), QString());
        tabel.cancel();
        QCOMPARE(name->asString(), QStringLiteral("Лікарняний"));
    }

    // A number typed into a field reads as the user of its connection writes
    // numbers: two users of one process, each in a locale of their own.
    void typedNumbersFollowTheSessionsLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refused");
        QTest::newRow("Ukrainian") << QLocale(QLocale::Ukrainian, QLocale::Ukraine) << QStringLiteral("7,5") << QStringLiteral("7.5");
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << QStringLiteral("7.5") << QStringLiteral("7,5");
    }
    void typedNumbersFollowTheSessionsLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, typed);
        QFETCH(QString, refused);
        Session session;
        session.locale = locale;
        const auto db = Database::open(t->location(), Database::OpenMode::Existing, session);
        TableObject week(db.get());
        week.setTableName(QStringLiteral("work_week"));
        week.setIndexFieldNames(QStringLiteral("week_day"));
        week.open();
        Field *hours = week.fieldByName(QStringLiteral("week_hours"));
        QVERIFY_THROWS_EXCEPTION(ValidationError, hours->setValue(refused));
        hours->setValue(typed);
        week.post();
        QCOMPARE(t->scalar(QStringLiteral("SELECT week_hours FROM work_week WHERE week_day = 1")).toDouble(), 7.5);
    }

    void editOnEmptyTableStartsNewRow()
    {
        TableObject period(&t->db());
        period.setTableName(QStringLiteral("data_per"));
        period.open();
        QCOMPARE(period.rowCount(), 0);
        QCOMPARE(period.fieldByName(QStringLiteral("data"))->asDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
        period.edit();
        QCOMPARE(period.state(), Dataset::State::Insert);
        period.fieldByName(QStringLiteral("Data"))->setAsDateTime(QDateTime(QDate(2026, 5, 17), QTime(0, 0)));
        period.post();
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM data_per")).toInt(), 1);
        period.edit();
        period.fieldByName(QStringLiteral("Data"))->setAsDateTime(QDateTime(QDate(2026, 6, 1), QTime(0, 0)));
        period.post();
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM data_per")).toInt(), 1);
        TableObject again(&t->db());
        again.setTableName(QStringLiteral("data_per"));
        again.open();
        QCOMPARE(again.fieldByName(QStringLiteral("Data"))->asDateTime().date(), QDate(2026, 6, 1));
    }

    void queryFollowsMasterDataSource()
    {
        QueryObject works(&t->db());
        works.setSql(QStringLiteral("SELECT works.tab_N, works.f_rab FROM works ORDER BY tab_N"));
        DataSource ds(&works);
        QueryObject absences(&t->db());
        absences.setSql(QStringList{QStringLiteral("SELECT tabel_tab_N, tabel_data, reason.name_nevih, tabel_hour"),
                                    QStringLiteral("FROM reason INNER JOIN tabel ON reason.id_nevih = tabel.tabel_id_nevih"),
                                    QStringLiteral("WHERE ((tabel_tab_N=:tab_N) AND (tabel_data>=:DateBegin) AND (tabel_data<=:DateEND));")});
        absences.setMasterSource(&ds);
        absences.setParameter(QStringLiteral("DateBegin"), QStringLiteral("2026-12-01"));
        absences.setParameter(QStringLiteral("DateEnd"), QStringLiteral("2026-12-02"));
        works.open();
        absences.open();
        QCOMPARE(absences.rowCount(), 2); // both bounds inclusive; 30 November left out
        int hours = 0;
        QSet<QDate> days;
        for (absences.first(); !absences.eof(); absences.next()) {
            hours += int(absences.fieldByName(QStringLiteral("tabel_hour"))->asInteger());
            days << absences.fieldByName(QStringLiteral("tabel_data"))->asDateTime().date();
            QCOMPARE(absences.fieldByName(QStringLiteral("tabel_data"))->asDateTime().time(), QTime(0, 0));
        }
        QCOMPARE(days, (QSet<QDate>{QDate(2026, 12, 1), QDate(2026, 12, 2)}));
        QCOMPARE(hours, 12);
        works.next();
        QCOMPARE(absences.rowCount(), 0); // employee 2's absence is on the 3rd
        QCOMPARE(absences.fieldByName(QStringLiteral("TABEL_DATA"))->asDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    }

    void loginMatchesLiterally_data()
    {
        QTest::addColumn<QString>("storedLogin");
        QTest::addColumn<QString>("storedPassword");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("ok");
        const QString quoted = QStringLiteral("o'brien\"; --");
        const QString injected = QStringLiteral("' OR '1'='1");
        QTest::newRow("right") << "admin" << "secret" << "admin" << "secret" << true;
        QTest::newRow("wrong password") << "admin" << "secret" << "admin" << "Secret" << false;
        QTest::newRow("quotes stored and typed") << quoted << quoted << quoted << quoted << true;
        QTest::newRow("injection in login") << "admin" << "secret" << injected << "secret" << false;
        QTest::newRow("injection in password") << "admin" << "secret" << "admin" << injected << false;
        QTest::newRow("SQL words") << "DROP TABLE users" << "SELECT *" << "DROP TABLE users" << "SELECT *" << true;
        QTest::newRow("empty against non-empty") << "admin" << "secret" << "" << "" << false;
        QTest::newRow("empty against empty") << "" << "" << "" << "" << true;
    }
    void loginMatchesLiterally()
    {
        QFETCH(QString, storedLogin);
        QFETCH(QString, storedPassword);
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(bool, ok);
        t->addUser(storedLogin, storedPassword);
        QueryObject query(&t->db());
        QCOMPARE(auth::checkLogin(query, login, password), ok);
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM users")).toInt(), 1);
    }

    void loginIgnoresClearTextAndCountsDuplicates()
    {
        t->exec(QStringLiteral("INSERT INTO users VALUES ('clerk', 'secret')"));
        QueryObject query(&t->db());
        QVERIFY(!auth::checkLogin(query, QStringLiteral("clerk"), QStringLiteral("secret")));
        // Rows of one login, as a program before logins were unique left them.
        t->exec(QStringLiteral("DROP INDEX users_user_name_unique"));
        t->addUser(QStringLiteral("clerk"), QStringLiteral("secret"));
        t->addUser(QStringLiteral("clerk"), QStringLiteral("secret"));
        QVERIFY(auth::checkLogin(query, QStringLiteral("clerk"), QStringLiteral("secret")));
    }
};

QTEST_GUILESS_MAIN(TestData)
#include "tst_data.moc"
