// zevra-test: both-engines
// The import's writer: the legacy file's rows mapped by the rules and written
// into a real database in one transaction, and what the windows and reports
// then read back through the data layer.
#include "TestDatabase.h"

#include "auth/PasswordHash.h"
#include "data/QueryObject.h"
#include "data/TableObject.h"
#include "dates/DateFormat.h"
#include "import/ImportWriter.h"
#include "import/ReaderProcess.h"

#include <QSqlRecord>
#include <QtTest>
#include <cmath>
#include <limits>

using namespace zevra;
using namespace zevra::import;
using zevra::test::TestDatabase;

namespace {

const QString samples = QStringLiteral(ZEVRA_SAMPLES_DIR "/access");
const QStringList legacyTables{QStringLiteral("works"), QStringLiteral("reason"), QStringLiteral("tabel"),
                               QStringLiteral("data_per"), QStringLiteral("users")};
const QVariant none;

// Access's form of a date-time: days since 30 December 1899, time as the fraction.
double days(const QDate &date, const QTime &time = QTime(0, 0))
{
    return double(date.toJulianDay() - QDate(1899, 12, 30).toJulianDay()) + time.msecsSinceStartOfDay() / 86400000.0;
}

LegacyColumn column(const char *name, const char *kind, int size = 0)
{
    return LegacyColumn{QString::fromLatin1(name), QString::fromLatin1(kind), size};
}

// The legacy schema with a few ordinary rows, as the reader would deliver it.
LegacyFile legacyFile()
{
    LegacyFile file;
    file.path = QStringLiteral("base.mdb");
    file.jetVersion = 4;
    file.tableNames = legacyTables;
    file.queryNames = {QStringLiteral("Now_works")};
    file.tables = {
        {QStringLiteral("works"),
         {column("tab_N", "int32", 4), column("f_rab", "text", 15), column("name_rab", "text", 15),
          column("o_rab", "text", 15), column("data_begin", "datetime", 8), column("data_end", "datetime", 8)},
         {{qint64(1), QStringLiteral("Шевченко"), QStringLiteral("Тарас"), QStringLiteral("Григорович"), days(QDate(2020, 1, 15)), none},
          {qint64(2), QStringLiteral("Коваленко"), QStringLiteral("Олена"), QStringLiteral("Іванівна"), days(QDate(2019, 3, 1)),
           days(QDate(2021, 6, 30))}},
         -1},
        {QStringLiteral("reason"),
         {column("id_nevih", "int32", 4), column("name_nevih", "text", 25)},
         {{qint64(1), QStringLiteral("Відпустка")}, {qint64(2), QStringLiteral("Лікарняний")}},
         -1},
        {QStringLiteral("tabel"),
         {column("tabel_tab_N", "int32", 4), column("tabel_data", "datetime", 8), column("tabel_id_nevih", "int32", 4),
          column("tabel_hour", "int16", 2)},
         {{qint64(1), days(QDate(2026, 12, 1)), qint64(1), qint64(8)}, {qint64(2), days(QDate(2021, 3, 2)), qint64(2), qint64(4)}},
         -1},
        {QStringLiteral("data_per"), {column("Data", "datetime", 8)}, {{days(QDate(2026, 12, 1))}}, -1},
        {QStringLiteral("users"),
         {column("user_name", "text", 50), column("user_pasw", "text", 50)},
         {{QStringLiteral("clerk"), QStringLiteral("секрет")}},
         -1},
    };
    return file;
}

LegacyTable &table(LegacyFile &file, const QString &name)
{
    for (LegacyTable &t : file.tables)
        if (t.name == name)
            return t;
    qFatal("no table %s", qPrintable(name));
}

QStringList issueTexts(const ImportReport &report, ImportReport::Severity severity)
{
    QStringList texts;
    for (const ImportReport::Issue &issue : report.issues(severity))
        texts << issue.table + u'|' + ImportReport::rowsText(issue.rows) + u'|' + issue.text;
    return texts;
}

bool anyContains(const QStringList &texts, const QString &fragment)
{
    for (const QString &text : texts)
        if (text.contains(fragment))
            return true;
    return false;
}

} // namespace

class TestImport : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> t;

    bool onPostgres() const { return TestDatabase::engineFromEnvironment() == TestDatabase::Engine::Postgres; }

    // Every row of the five tables as text, sorted: equal before and after means untouched.
    QStringList snapshot(data::Database &db)
    {
        QStringList rows;
        for (const QString &table : legacyTables) {
            if (!db.hasTable(table))
                continue;
            QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM %1").arg(table));
            while (q.next()) {
                QStringList values{table};
                for (int i = 0; i < q.record().count(); ++i)
                    values << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
                rows << values.join(u'|');
            }
        }
        rows.sort();
        return rows;
    }

    std::unique_ptr<data::TableObject> open(const QString &table, const QString &order)
    {
        auto object = std::make_unique<data::TableObject>(&t->db());
        object->setTableName(table);
        object->setIndexFieldNames(order);
        object->setReadOnly(true);
        object->open();
        return object;
    }

    void writeInto(ImportWriter &writer, bool replace = false)
    {
        writer.write(t->db(), replace);
    }

private Q_SLOTS:
    void init()
    {
        if (onPostgres() && !TestDatabase::postgresAvailable())
            QSKIP("no PostgreSQL server: run through scripts/test.sh");
    }
    void cleanup() { t.reset(); }

    // --- the clean legacy file --------------------------------------------------

    void cleanFileImportsExactly_data()
    {
        QTest::addColumn<bool>("withSchema");
        QTest::newRow("into a new database") << false;
        QTest::newRow("into an empty Zevra database") << true;
    }

    void cleanFileImportsExactly()
    {
        QFETCH(bool, withSchema);
        if (!QFileInfo::exists(samples + QStringLiteral("/legacy-base.mdb")))
            QSKIP(qPrintable(QStringLiteral("the Access sample files are not in %1").arg(samples)));
        t = std::make_unique<TestDatabase>(withSchema);
        ReaderProcess reader(QStringLiteral(ZEVRA_BINARY_DIR "/zevra-mdb-reader"));
        const LegacyFile file = reader.read(samples + QStringLiteral("/legacy-base.mdb"), legacyTables);
        ImportWriter writer(file);
        QVERIFY2(writer.canWrite(), qPrintable(writer.report().text()));
        QVERIFY(writer.report().issues().isEmpty());
        writeInto(writer);
        for (const QString &name : legacyTables) {
            QCOMPARE(writer.report().read(name), qint64(file.table(name)->rows.size()));
            QCOMPARE(writer.report().written(name), writer.report().read(name));
        }

        auto works = open(QStringLiteral("works"), QStringLiteral("tab_N"));
        QCOMPARE(works->rowCount(), 5);
        struct Employee { int tabN; const char16_t *surname, *name, *patronymic; QDate begin, end; };
        const Employee expected[] = {
            {1, u"Иванов", u"Иван", u"Иванович", QDate(2001, 3, 15), {}},
            {2, u"Петрова", u"Мария", u"Сергеевна", QDate(1998, 9, 1), {}},
            {3, u"Сидоров", u"Алексей", u"Петрович", QDate(2005, 2, 10), QDate(2010, 6, 30)},
            {4, u"Кузнецова", u"Ольга", u"Александровна", QDate(2012, 11, 5), {}},
            {5, u"Ёлкин", u"Пётр", u"", QDate(2015, 1, 12), {}},
        };
        for (const Employee &e : expected) {
            works->moveTo(e.tabN - 1);
            QCOMPARE(works->fieldByName(QStringLiteral("tab_N"))->asInteger(), qint64(e.tabN));
            QCOMPARE(works->fieldByName(QStringLiteral("f_rab"))->asString(), QString::fromUtf16(e.surname));
            QCOMPARE(works->fieldByName(QStringLiteral("name_rab"))->asString(), QString::fromUtf16(e.name));
            QCOMPARE(works->fieldByName(QStringLiteral("o_rab"))->asString(), QString::fromUtf16(e.patronymic));
            QCOMPARE(works->fieldByName(QStringLiteral("data_begin"))->asDateTime(), QDateTime(e.begin, QTime(0, 0)));
            QCOMPARE(works->fieldByName(QStringLiteral("data_end"))->isNull(), !e.end.isValid());
            if (e.end.isValid())
                QCOMPARE(works->fieldByName(QStringLiteral("data_end"))->asDateTime().date(), e.end);
        }
        // The empty patronymic stays an empty text; nothing else became empty.
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM works WHERE o_rab = ''")).toInt(), 1);
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM works WHERE o_rab IS NULL")).toInt(), 0);

        auto reasons = open(QStringLiteral("reason"), QStringLiteral("id_nevih"));
        QStringList names;
        for (reasons->first(); !reasons->eof(); reasons->next())
            names << reasons->fieldByName(QStringLiteral("name_nevih"))->asString();
        QCOMPARE(names, (QStringList{QStringLiteral("Больничный"), QStringLiteral("Отпуск"), QStringLiteral("Командировка")}));

        // Every absence, in the file's values: employee, date, reason, hours.
        QStringList absences;
        QSqlQuery q = t->db().exec(QStringLiteral("SELECT tabel_tab_N, %1, tabel_id_nevih, tabel_hour FROM tabel")
                                       .arg(t->db().dialect().selectColumn(QStringLiteral("tabel_data"), data::FieldType::DateTime)));
        while (q.next())
            absences << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toInt()).arg(q.value(1).toString()).arg(q.value(2).toInt()).arg(q.value(3).toInt());
        absences.sort();
        const QStringList expectedAbsences{
            QStringLiteral("1 2016-02-01 1 8"), QStringLiteral("1 2016-02-02 1 8"), QStringLiteral("1 2016-02-29 2 8"),
            QStringLiteral("2 2016-02-03 2 8"), QStringLiteral("2 2016-02-04 2 8"), QStringLiteral("2 2016-02-05 2 8"),
            QStringLiteral("3 2010-06-30 1 2"), QStringLiteral("4 2016-02-08 3 8"), QStringLiteral("4 2016-02-09 3 4"),
            QStringLiteral("5 2016-02-10 1 8")};
        QStringList normalised;
        for (QString a : absences)
            normalised << a.replace(QStringLiteral(" 00:00:00"), QString());
        QCOMPARE(normalised, expectedAbsences);

        // The working period, as the main window shows it.
        auto period = open(QStringLiteral("data_per"), QString());
        QCOMPARE(period->rowCount(), 1);
        QCOMPARE(dates::periodText(period->fieldByName(QStringLiteral("Data"))->asDateTime(), QLocale(QLocale::Ukrainian)),
                 QStringLiteral("лютий 2016"));

        // The login works with the old password, which is stored only as a hash.
        QSqlQuery users = t->db().exec(QStringLiteral("SELECT user_name, user_pasw FROM users"));
        QVERIFY(users.next());
        QCOMPARE(users.value(0).toString(), QStringLiteral("Администратор"));
        QVERIFY(auth::isPasswordHash(users.value(1).toString()));
        QVERIFY(auth::verifyPassword(users.value(1).toString(), QStringLiteral("пароль123")));
        QVERIFY(!users.next());
    }

    // The windows and reports read the imported data as they read the legacy
    // file: the same employees, absences per month, and totals per employee.
    void importedDataGivesTheSameReports()
    {
        if (!QFileInfo::exists(samples + QStringLiteral("/legacy-base.mdb")))
            QSKIP(qPrintable(QStringLiteral("the Access sample files are not in %1").arg(samples)));
        t = std::make_unique<TestDatabase>(false);
        ReaderProcess reader(QStringLiteral(ZEVRA_BINARY_DIR "/zevra-mdb-reader"));
        const LegacyFile file = reader.read(samples + QStringLiteral("/legacy-base.mdb"), legacyTables);
        ImportWriter writer(file);
        writeInto(writer);

        // The sums the legacy file's own rows give, and the whole period they span.
        const LegacyTable &tabel = *file.table(QStringLiteral("tabel"));
        QMap<qint64, qint64> legacyTotals;
        double first = std::numeric_limits<double>::max(), last = std::numeric_limits<double>::lowest();
        for (const QVariantList &row : tabel.rows) {
            legacyTotals[row[0].toLongLong()] += row[3].toLongLong();
            first = qMin(first, row[1].toDouble());
            last = qMax(last, row[1].toDouble());
        }
        const auto isoDay = [](double d) { return QDate(1899, 12, 30).addDays(qint64(std::floor(d))).toString(Qt::ISODate); };

        // The timesheet report: every employee of works, then that employee's absences through the inner join.
        data::QueryObject qWorks(&t->db());
        qWorks.setSql({QStringLiteral("SELECT works.tab_N, works.name_rab, works.f_rab, works.o_rab, works.data_begin, works.data_end"),
                       QStringLiteral("FROM works")});
        qWorks.open();
        QCOMPARE(qWorks.rowCount(), int(file.table(QStringLiteral("works"))->rows.size()));
        data::QueryObject qReasom(&t->db());
        qReasom.setSql({QStringLiteral("SELECT tabel_tab_N , tabel_data, reason.name_nevih, tabel_hour"),
                        QStringLiteral("FROM reason INNER JOIN tabel ON reason.id_nevih = tabel.tabel_id_nevih"),
                        QStringLiteral("WHERE ((tabel_tab_N=:tab_N) AND (tabel_data>=:DateBegin) AND (tabel_data<=:DateEND));")});
        QMap<qint64, qint64> reportTotals;
        for (qWorks.first(); !qWorks.eof(); qWorks.next()) {
            const qint64 tabN = qWorks.fieldByName(QStringLiteral("tab_N"))->asInteger();
            qReasom.close();
            qReasom.setParameter(QStringLiteral("tab_N"), tabN);
            qReasom.setParameter(QStringLiteral("DateBegin"), isoDay(first));
            qReasom.setParameter(QStringLiteral("DateEnd"), isoDay(last));
            qReasom.open();
            qint64 sum = 0;
            for (qReasom.first(); !qReasom.eof(); qReasom.next())
                sum += qReasom.fieldByName(QStringLiteral("tabel_hour"))->asInteger();
            if (sum > 0)
                reportTotals[tabN] = sum;
        }
        QCOMPARE(reportTotals, legacyTotals);

        // The same through one grouped query, as the chart sums by reason.
        data::QueryObject byReason(&t->db());
        byReason.setSql(QStringLiteral("SELECT reason.id_nevih, SUM(tabel.tabel_hour) AS hours FROM reason INNER JOIN tabel "
                                       "ON reason.id_nevih = tabel.tabel_id_nevih GROUP BY reason.id_nevih"));
        byReason.open();
        QMap<qint64, qint64> legacyByReason, importedByReason;
        for (const QVariantList &row : tabel.rows)
            legacyByReason[row[2].toLongLong()] += row[3].toLongLong();
        for (byReason.first(); !byReason.eof(); byReason.next())
            importedByReason[byReason.fieldByName(QStringLiteral("id_nevih"))->asInteger()] = byReason.fieldByName(QStringLiteral("hours"))->asInteger();
        QCOMPARE(importedByReason, legacyByReason);

        // The timesheet window: current employees, and one employee's absences in the working month.
        data::QueryObject nowWorks(&t->db());
        nowWorks.setSql(QStringLiteral("SELECT tab_N, name_rab, f_rab, o_rab, data_begin FROM Now_works"));
        nowWorks.open();
        QCOMPARE(nowWorks.rowCount(), 4); // Сидоров was dismissed in 2010
        QCOMPARE(nowWorks.locate(QStringLiteral("tab_N"), 3), -1);
        auto period = open(QStringLiteral("data_per"), QString());
        const QDate month = period->fieldByName(QStringLiteral("Data"))->asDateTime().date();
        auto absences = std::make_unique<data::TableObject>(&t->db());
        absences->setTableName(QStringLiteral("tabel"));
        absences->setReadOnly(true);
        absences->setServerFilter(QStringLiteral("tabel_tab_N = ?"), {1});
        absences->open();
        QList<QDate> inMonth;
        for (absences->first(); !absences->eof(); absences->next()) {
            const QDate d = absences->fieldByName(QStringLiteral("tabel_data"))->asDateTime().date();
            if (dates::periodText(d) == dates::periodText(month))
                inMonth << d;
        }
        std::sort(inMonth.begin(), inMonth.end());
        QCOMPARE(inMonth, (QList<QDate>{QDate(2016, 2, 1), QDate(2016, 2, 2), QDate(2016, 2, 29)}));
    }

    // --- the mapping rules, on rows fed to the writer directly -------------------

    void orphanAbsencesAreKeptUnderPlaceholders()
    {
        LegacyFile file = legacyFile();
        auto &tabel = table(file, QStringLiteral("tabel")).rows;
        const double d = days(QDate(2026, 12, 3));
        tabel << QVariantList{qint64(99), d, qint64(1), qint64(4)}       // row 3: no employee 99
              << QVariantList{qint64(99), d + 1, qint64(2), qint64(3)}   // row 4
              << QVariantList{none, d, qint64(1), qint64(2)}             // row 5: no employee at all
              << QVariantList{qint64(1), d, qint64(7), qint64(5)}        // row 6: no reason 7
              << QVariantList{qint64(1), d + 1, none, qint64(1)}         // row 7: no reason at all
              << QVariantList{qint64(2), none, qint64(2), qint64(6)};    // row 8: no date
        ImportWriter writer(file);
        QVERIFY2(writer.canWrite(), qPrintable(writer.report().text()));
        const QStringList kept = issueTexts(writer.report(), ImportReport::Severity::Kept);
        QCOMPARE(kept.size(), 5);
        QVERIFY(anyContains(kept, QStringLiteral("tabel|рядок 8|невихід без дати — збережено без дати")));
        QVERIFY2(anyContains(kept, QStringLiteral("tabel|рядки 3 і 4|працівника з табельним номером 99 немає")), qPrintable(kept.join(u'\n')));
        QVERIFY(anyContains(kept, QStringLiteral("tabel|рядок 5|не вказано працівника")));
        QVERIFY(anyContains(kept, QStringLiteral("tabel|рядок 6|причини з номером 7 немає в reason — додано причину «Невідома причина 7»")));
        QVERIFY(anyContains(kept, QStringLiteral("tabel|рядок 7|не вказано причину")));

        t = std::make_unique<TestDatabase>();
        writeInto(writer);
        QCOMPARE(writer.report().written(QStringLiteral("works")), qint64(4));
        QCOMPARE(writer.report().written(QStringLiteral("reason")), qint64(4));
        QCOMPARE(writer.report().written(QStringLiteral("tabel")), qint64(8));
        auto works = open(QStringLiteral("works"), QStringLiteral("tab_N"));
        QCOMPARE(works->rowCount(), 4);
        works->last();
        // The employee without a number gets the first number after all in use (99).
        QCOMPARE(works->fieldByName(QStringLiteral("tab_N"))->asInteger(), qint64(100));
        QCOMPARE(works->fieldByName(QStringLiteral("f_rab"))->asString() + u' ' + works->fieldByName(QStringLiteral("name_rab"))->asString(),
                 QStringLiteral("Невідомий працівник"));
        QVERIFY(works->locate(QStringLiteral("tab_N"), 99) >= 0);
        auto reasons = open(QStringLiteral("reason"), QStringLiteral("id_nevih"));
        reasons->moveTo(reasons->locate(QStringLiteral("id_nevih"), 7));
        QCOMPARE(reasons->fieldByName(QStringLiteral("name_nevih"))->asString(), QStringLiteral("Невідома причина 7"));
        reasons->moveTo(reasons->locate(QStringLiteral("id_nevih"), 8));
        QCOMPARE(reasons->fieldByName(QStringLiteral("name_nevih"))->asString(), QStringLiteral("Невідома причина"));

        // Nothing falls out of the report's inner join: the totals are the file's.
        QSqlQuery q = t->db().exec(QStringLiteral("SELECT tabel_tab_N, SUM(tabel_hour) FROM reason INNER JOIN tabel "
                                                  "ON reason.id_nevih = tabel.tabel_id_nevih GROUP BY tabel_tab_N"));
        QMap<int, int> totals;
        while (q.next())
            totals[q.value(0).toInt()] = q.value(1).toInt();
        QCOMPARE(totals, (QMap<int, int>{{1, 8 + 5 + 1}, {2, 4 + 6}, {99, 4 + 3}, {100, 2}}));
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM tabel WHERE tabel_data IS NULL")).toInt(), 1);
    }

    void repeatedNumbers_data()
    {
        QTest::addColumn<QString>("tableName");
        QTest::addColumn<QVariantList>("row");
        QTest::addColumn<bool>("stops");
        QTest::addColumn<QString>("issue");
        QTest::addColumn<int>("written");
        QTest::newRow("an employee repeated entirely")
            << QStringLiteral("works")
            << QVariantList{qint64(1), QStringLiteral("Шевченко"), QStringLiteral("Тарас"), QStringLiteral("Григорович"), days(QDate(2020, 1, 15)), none}
            << false << QStringLiteral("works|рядок 3|повністю повторює рядок 1 (табельний номер 1)") << 2;
        QTest::newRow("two employees under one number")
            << QStringLiteral("works")
            << QVariantList{qint64(1), QStringLiteral("Бойко"), QStringLiteral("Олена"), none, none, none}
            << true << QStringLiteral("works|рядки 1 і 3|той самий табельний номер 1 у різних записах") << 0;
        QTest::newRow("an employee without a number")
            << QStringLiteral("works") << QVariantList{none, QStringLiteral("Бойко"), QStringLiteral("Олена"), none, none, none}
            << false << QStringLiteral("works|рядок 3|немає табельного номера — працівникові «Бойко Олена» надано вільний номер 3") << 3;
        QTest::newRow("a reason repeated entirely")
            << QStringLiteral("reason") << QVariantList{qint64(2), QStringLiteral("Лікарняний")}
            << false << QStringLiteral("reason|рядок 3|повністю повторює рядок 2 (номер причини 2)") << 2;
        QTest::newRow("two reasons under one number")
            << QStringLiteral("reason") << QVariantList{qint64(2), QStringLiteral("Відрядження")}
            << true << QStringLiteral("reason|рядки 2 і 3|той самий номер причини 2") << 0;
        QTest::newRow("a reason without a number")
            << QStringLiteral("reason") << QVariantList{none, QStringLiteral("Відрядження")}
            << false << QStringLiteral("reason|рядок 3|немає номера причини — причині «Відрядження» надано вільний номер 3") << 3;
    }

    void repeatedNumbers()
    {
        QFETCH(QString, tableName);
        QFETCH(QVariantList, row);
        QFETCH(bool, stops);
        QFETCH(QString, issue);
        QFETCH(int, written);
        LegacyFile file = legacyFile();
        table(file, tableName).rows << row;
        ImportWriter writer(file);
        QCOMPARE(writer.canWrite(), !stops);
        const QStringList issues = issueTexts(writer.report(), stops ? ImportReport::Severity::Stop : ImportReport::Severity::Kept);
        QVERIFY2(anyContains(issues, issue), qPrintable(writer.report().text()));

        t = std::make_unique<TestDatabase>();
        t->addEmployee(50, QStringLiteral("Мельник"));
        const QStringList before = snapshot(t->db());
        if (stops) {
            QVERIFY_THROWS_EXCEPTION(Error, writer.write(t->db(), true));
            QCOMPARE(snapshot(t->db()), before);
            QCOMPARE(writer.report().written(tableName), qint64(0));
        } else {
            writer.write(t->db(), true);
            QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(tableName)).toInt(), written);
            QCOMPARE(writer.report().written(tableName), qint64(written));
            QCOMPARE(writer.report().read(tableName), qint64(3));
        }
    }

    void valuesTheDatabaseWouldRefuseStop_data()
    {
        QTest::addColumn<QString>("tableName");
        QTest::addColumn<QString>("columnName");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("issue");
        QTest::newRow("25 hours") << "tabel" << "tabel_hour" << "int16" << QVariant(qint64(25)) << "tabel|рядок 1|tabel_hour: 25 год. — кількість годин має бути від 0 до 24.";
        QTest::newRow("negative hours") << "tabel" << "tabel_hour" << "int16" << QVariant(qint64(-1)) << "tabel|рядок 1|tabel_hour: -1 год.";
        QTest::newRow("half an hour") << "tabel" << "tabel_hour" << "double" << QVariant(7.5) << "tabel|рядок 1|tabel_hour: 7.5 — не ціле число годин.";
        QTest::newRow("surname of 16 letters") << "works" << "f_rab" << "text" << QVariant(QStringLiteral("Кобилянська-Шумс"))
                                               << "works|рядок 1|f_rab: «Кобилянська-Шумс» має 16 знаків, а поле вміщує щонайбільше 15.";
        QTest::newRow("reason of 26 letters") << "reason" << "name_nevih" << "memo" << QVariant(QStringLiteral("Відпустка без збереження з"))
                                              << "reason|рядок 1|name_nevih: «Відпустка без збереження з» має 26 знаків";
        QTest::newRow("login of 51 letters") << "users" << "user_name" << "text" << QVariant(QString(51, u'ї')) << "users|рядок 1|user_name:";
        QTest::newRow("number beyond 32 bits") << "works" << "tab_N" << "double" << QVariant(3e9) << "works|рядок 1|tab_N: 3000000000 — не вміщується в ціле число";
        QTest::newRow("no number at all") << "tabel" << "tabel_id_nevih" << "double" << QVariant(std::nan("")) << "tabel|рядок 1|tabel_id_nevih: NaN — не ціле число.";
        QTest::newRow("a date in year 29000") << "works" << "data_begin" << "datetime" << QVariant(1e7) << "works|рядок 1|data_begin: 10000000 — не дата між роками 1 і 9999.";
        QTest::newRow("a date that is no number") << "tabel" << "tabel_data" << "datetime" << QVariant(std::numeric_limits<double>::infinity()) << "tabel|рядок 1|tabel_data: inf — не дата";
    }

    // Each such row stops the import, is named with its table, row and column,
    // and the target keeps every row it had.
    void valuesTheDatabaseWouldRefuseStop()
    {
        QFETCH(QString, tableName);
        QFETCH(QString, columnName);
        QFETCH(QString, kind);
        QFETCH(QVariant, value);
        QFETCH(QString, issue);
        LegacyFile file = legacyFile();
        LegacyTable &legacy = table(file, tableName);
        const int c = legacy.columnIndex(columnName);
        legacy.columns[c].kind = kind;
        legacy.rows[0][c] = value;
        ImportWriter writer(file);
        QVERIFY(!writer.canWrite());
        QVERIFY2(anyContains(issueTexts(writer.report(), ImportReport::Severity::Stop), issue), qPrintable(writer.report().text()));
        QVERIFY(writer.report().text().contains(QStringLiteral("перенесення зупинено")));
        // The clear-text password of a stopped import is neither hashed nor kept.
        for (const QVariantList &row : writer.rows(QStringLiteral("users")))
            QVERIFY(row[1].isNull());

        t = std::make_unique<TestDatabase>();
        t->addEmployee(50, QStringLiteral("Мельник"));
        t->addReason(9, QStringLiteral("Прогул"));
        t->addAbsence(50, QDate(2026, 11, 2), 9, 8);
        const QStringList before = snapshot(t->db());
        QVERIFY_THROWS_EXCEPTION(Error, writer.write(t->db(), true));
        QCOMPARE(snapshot(t->db()), before);
    }

    void valuesKeptAsTheyAre_data()
    {
        QTest::addColumn<QString>("tableName");
        QTest::addColumn<QString>("columnName");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("stored"); // as the data layer reads it back
        QTest::newRow("no hours") << "tabel" << "tabel_hour" << "int16" << none << none;
        QTest::newRow("0 hours") << "tabel" << "tabel_hour" << "int16" << QVariant(qint64(0)) << QVariant(qint64(0));
        QTest::newRow("24 hours") << "tabel" << "tabel_hour" << "byte" << QVariant(qint64(24)) << QVariant(qint64(24));
        QTest::newRow("hours kept as a whole double") << "tabel" << "tabel_hour" << "double" << QVariant(6.0) << QVariant(qint64(6));
        QTest::newRow("a number as money") << "works" << "tab_N" << "money" << QVariant(1.0) << QVariant(qint64(1));
        QTest::newRow("a date") << "tabel" << "tabel_data" << "datetime" << QVariant(days(QDate(2016, 2, 29)))
                                << QVariant(QDateTime(QDate(2016, 2, 29), QTime(0, 0)));
        QTest::newRow("a date with a time of day") << "tabel" << "tabel_data" << "datetime"
                                                   << QVariant(days(QDate(2016, 2, 1), QTime(18, 30, 15)))
                                                   << QVariant(QDateTime(QDate(2016, 2, 1), QTime(18, 30, 15)));
        QTest::newRow("a time on the last second") << "works" << "data_begin" << "datetime"
                                                   << QVariant(days(QDate(2016, 2, 1), QTime(23, 59, 59)))
                                                   << QVariant(QDateTime(QDate(2016, 2, 1), QTime(23, 59, 59)));
        QTest::newRow("a fraction that rounds to midnight") << "works" << "data_begin" << "datetime"
                                                            << QVariant(days(QDate(2016, 2, 1)) + 0.9999999)
                                                            << QVariant(QDateTime(QDate(2016, 2, 2), QTime(0, 0)));
        QTest::newRow("day zero") << "works" << "data_end" << "datetime" << QVariant(0.0)
                                  << QVariant(QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
        // Before day zero the fraction still counts forward from midnight.
        QTest::newRow("before day zero") << "works" << "data_end" << "datetime" << QVariant(-1.25)
                                         << QVariant(QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
        QTest::newRow("no date") << "works" << "data_begin" << "datetime" << none << none;
        QTest::newRow("15 letters") << "works" << "f_rab" << "text" << QVariant(QStringLiteral("Ґалаґан-Їжакевич").left(15))
                                    << QVariant(QStringLiteral("Ґалаґан-Їжакевич").left(15));
        QTest::newRow("an empty text") << "works" << "o_rab" << "text" << QVariant(QStringLiteral("")) << QVariant(QStringLiteral(""));
        QTest::newRow("no text") << "works" << "o_rab" << "text" << none << none;
        QTest::newRow("a reason name as memo") << "reason" << "name_nevih" << "memo" << QVariant(QStringLiteral("Навчальна відпустка"))
                                               << QVariant(QStringLiteral("Навчальна відпустка"));
    }

    void valuesKeptAsTheyAre()
    {
        QFETCH(QString, tableName);
        QFETCH(QString, columnName);
        QFETCH(QString, kind);
        QFETCH(QVariant, value);
        QFETCH(QVariant, stored);
        LegacyFile file = legacyFile();
        LegacyTable &legacy = table(file, tableName);
        const int c = legacy.columnIndex(columnName);
        legacy.columns[c].kind = kind;
        legacy.rows[0][c] = value;
        ImportWriter writer(file);
        QVERIFY2(writer.canWrite(), qPrintable(writer.report().text()));
        t = std::make_unique<TestDatabase>(false);
        writeInto(writer);

        const QString key = ImportWriter::columns(tableName).first();
        auto object = open(tableName, key);
        object->first();
        const data::Field *field = object->fieldByName(columnName);
        QCOMPARE(field->isNull(), stored.isNull());
        if (stored.typeId() == QMetaType::QDateTime)
            QCOMPARE(field->asDateTime(), stored.toDateTime());
        else if (stored.typeId() == QMetaType::LongLong)
            QCOMPARE(field->asInteger(), stored.toLongLong());
        else if (!stored.isNull()) {
            QCOMPARE(field->asString(), stored.toString());
            // An empty text is stored as an empty text, not as no value.
            QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 IS NULL").arg(tableName, columnName)).toInt(), 0);
        }
        // Numbers stay numbers in the engine too.
        if (!t->isPostgres() && stored.typeId() == QMetaType::LongLong)
            QCOMPARE(t->scalar(QStringLiteral("SELECT typeof(%2) FROM %1 LIMIT 1").arg(tableName, columnName)).toString(),
                     QStringLiteral("integer"));
    }

    void passwordsAreHashedOnTheWayIn()
    {
        LegacyFile file = legacyFile();
        table(file, QStringLiteral("users")).rows << QVariantList{QStringLiteral("Оксана"), QStringLiteral("")}
                                                  << QVariantList{QStringLiteral("Петро"), none};
        ImportWriter writer(file);
        QVERIFY(writer.canWrite());
        const QStringList kept = issueTexts(writer.report(), ImportReport::Severity::Kept);
        QVERIFY(anyContains(kept, QStringLiteral("users|рядок 2|у користувача «Оксана» порожній пароль")));
        QVERIFY(anyContains(kept, QStringLiteral("users|рядок 3|у користувача «Петро» порожній пароль")));
        QVERIFY(!writer.report().text().contains(QStringLiteral("секрет")));

        t = std::make_unique<TestDatabase>(false);
        writeInto(writer);
        QMap<QString, QString> hashes;
        QSqlQuery q = t->db().exec(QStringLiteral("SELECT user_name, user_pasw FROM users"));
        while (q.next())
            hashes[q.value(0).toString()] = q.value(1).toString();
        QCOMPARE(hashes.size(), 3);
        QVERIFY(auth::verifyPassword(hashes[QStringLiteral("clerk")], QStringLiteral("секрет")));
        QVERIFY(!auth::verifyPassword(hashes[QStringLiteral("clerk")], QString()));
        // An empty password went on working as it did.
        QVERIFY(auth::verifyPassword(hashes[QStringLiteral("Оксана")], QString()));
        QVERIFY(auth::verifyPassword(hashes[QStringLiteral("Петро")], QString()));
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM users WHERE user_pasw LIKE ?"), {QStringLiteral("%секрет%")}).toInt(), 0);
    }

    void clearTextNeverReachesTheFile()
    {
        if (onPostgres())
            QSKIP("looks into the SQLite file");
        LegacyFile file = legacyFile();
        ImportWriter writer(file);
        t = std::make_unique<TestDatabase>(false);
        writeInto(writer);
        // Committed rows are on disk, synchronous FULL: in the file, or in its write-ahead log.
        QByteArray bytes;
        for (const QString &name : {t->location(), t->location() + QStringLiteral("-wal")}) {
            QFile f(name);
            if (f.open(QIODevice::ReadOnly))
                bytes += f.readAll();
        }
        QVERIFY(bytes.contains(QStringLiteral("Шевченко").toUtf8()));
        QVERIFY(!bytes.contains(QStringLiteral("секрет").toUtf8()));
    }

    void missingTablesAndColumnsAreNamed()
    {
        LegacyFile file = legacyFile();
        file.tables.removeIf([](const LegacyTable &t) { return t.name == u"users"; });
        file.tableNames.removeAll(QStringLiteral("users"));
        LegacyTable &works = table(file, QStringLiteral("works"));
        works.columns.removeLast(); // data_end
        for (QVariantList &row : works.rows)
            row.removeLast();
        LegacyTable &tabel = table(file, QStringLiteral("tabel"));
        tabel.columns[3].kind = QStringLiteral("text");
        QString message;
        try {
            ImportWriter writer(file);
        } catch (const Error &error) {
            message = error.message();
        }
        QVERIFY2(message.contains(QStringLiteral("немає таблиць: users (у файлі є: works, reason, tabel, data_per)")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("у таблиці «works» немає стовпців: data_end")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("стовпець «tabel.tabel_hour» має тип «text», а потрібен такий: число годин")), qPrintable(message));
    }

    void whatIsLeftBehindIsListed()
    {
        LegacyFile file = legacyFile();
        file.tableNames << QStringLiteral("Накази");
        file.queryNames << QStringLiteral("Звіт_за_місяць");
        LegacyTable &works = table(file, QStringLiteral("works"));
        works.columns << column("photo", "unsupported");
        for (QVariantList &row : works.rows)
            row << none;
        file.textWarnings << LegacyFile::TextWarning{QStringLiteral("works"), QStringLiteral("f_rab"), 2};
        ImportWriter writer(file);
        QVERIFY(writer.canWrite());
        const QString text = writer.report().text();
        QVERIFY2(text.contains(QStringLiteral("таблиця «Накази»")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("запит «Звіт_за_місяць»")));
        QVERIFY(text.contains(QStringLiteral("запит «Now_works»")));
        QVERIFY(text.contains(QStringLiteral("стовпець «works.photo»")));
        QVERIFY(text.contains(QStringLiteral("works, рядок 2: f_rab: у тексті були знаки, яких немає в кодуванні файлу")));
    }

    void rowsLostInTheFileStop()
    {
        LegacyFile file = legacyFile();
        table(file, QStringLiteral("tabel")).declaredRows = 5;
        table(file, QStringLiteral("works")).declaredRows = 2;
        ImportWriter writer(file);
        QVERIFY(!writer.canWrite());
        const QStringList stops = issueTexts(writer.report(), ImportReport::Severity::Stop);
        QCOMPARE(stops.size(), 1);
        QVERIFY2(stops.first().contains(QStringLiteral("tabel||файл оголошує 5 рядків, а прочитати вдалося лише 2")), qPrintable(stops.first()));
    }

    void severalPeriodsKeepTheirOrder()
    {
        LegacyFile file = legacyFile();
        table(file, QStringLiteral("data_per")).rows << QVariantList{days(QDate(2016, 2, 1))} << QVariantList{none};
        ImportWriter writer(file);
        QVERIFY(anyContains(issueTexts(writer.report(), ImportReport::Severity::Kept), QStringLiteral("data_per||3 рядки")));
        t = std::make_unique<TestDatabase>(false);
        writeInto(writer);
        auto period = open(QStringLiteral("data_per"), QString());
        QCOMPARE(period->rowCount(), 3);
        period->first();
        QCOMPARE(period->fieldByName(QStringLiteral("Data"))->asDateTime().date(), QDate(2026, 12, 1));
    }

    void reportEndsWithTheCounts()
    {
        LegacyFile file = legacyFile();
        table(file, QStringLiteral("tabel")).rows << QVariantList{qint64(77), days(QDate(2026, 12, 2)), qint64(1), qint64(8)};
        ImportWriter writer(file);
        t = std::make_unique<TestDatabase>(false);
        writeInto(writer);
        const QStringList lines = writer.report().text().trimmed().split(u'\n');
        QCOMPARE(lines.mid(lines.size() - 6),
                 (QStringList{QStringLiteral("Таблиця                     прочитано  записано"),
                              QStringLiteral("Працівники (works)                  2         3"),
                              QStringLiteral("Причини невиходів (reason)          2         2"),
                              QStringLiteral("Табель невиходів (tabel)            3         3"),
                              QStringLiteral("Робочий період (data_per)           1         1"),
                              QStringLiteral("Користувачі (users)                 1         1")}));
    }

    // --- the target --------------------------------------------------------------

    void aTargetWithRowsNeedsReplace()
    {
        t = std::make_unique<TestDatabase>();
        t->addEmployee(50, QStringLiteral("Мельник"));
        const QStringList before = snapshot(t->db());
        try {
            ImportWriter::checkTarget(t->db(), false);
            QFAIL("a database with rows was accepted");
        } catch (const Error &error) {
            QVERIFY2(error.message().contains(QStringLiteral("works: 1")), qPrintable(error.message()));
            QVERIFY(error.message().contains(QStringLiteral("--replace")));
        }
        ImportWriter writer(legacyFile());
        QVERIFY_THROWS_EXCEPTION(Error, writer.write(t->db(), false));
        QCOMPARE(snapshot(t->db()), before);

        writer.write(t->db(), true);
        auto works = open(QStringLiteral("works"), QStringLiteral("tab_N"));
        QCOMPARE(works->rowCount(), 2);
        QCOMPARE(works->locate(QStringLiteral("tab_N"), 50), -1);
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM users")).toInt(), 1);
    }

    void aDatabaseOfSomethingElseIsRefused()
    {
        t = std::make_unique<TestDatabase>(false);
        t->exec(QStringLiteral("CREATE TABLE accounts (id integer)"));
        ImportWriter writer(legacyFile());
        try {
            writer.write(t->db(), true);
            QFAIL("a database of another program was written into");
        } catch (const Error &error) {
            QVERIFY2(error.message().contains(QStringLiteral("не є базою Зеври")), qPrintable(error.message()));
        }
        QVERIFY(!t->db().hasTable(QStringLiteral("works")));
    }

    // A refusal on the last rows undoes the first ones: all or nothing.
    void aRefusalMidwayUndoesEverything()
    {
        t = std::make_unique<TestDatabase>();
        t->addEmployee(50, QStringLiteral("Мельник"));
        t->addReason(9, QStringLiteral("Прогул"));
        t->addAbsence(50, QDate(2026, 11, 2), 9, 8);
        t->setPeriod(QDate(2026, 11, 1));
        if (t->isPostgres()) {
            t->exec(QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS "
                                   "$$ BEGIN RAISE EXCEPTION 'refused by the test'; END $$"));
            t->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON users FOR EACH ROW EXECUTE FUNCTION refuse()"));
        } else {
            t->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON users BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"));
        }
        const QStringList before = snapshot(t->db());
        ImportWriter writer(legacyFile());
        QVERIFY_THROWS_EXCEPTION(Error, writer.write(t->db(), true));
        QCOMPARE(snapshot(t->db()), before);
        QCOMPARE(writer.report().written(QStringLiteral("works")), qint64(0));
    }
};

QTEST_GUILESS_MAIN(TestImport)
#include "tst_import.moc"
