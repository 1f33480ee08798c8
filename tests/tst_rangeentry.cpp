// zevra-test: both-engines
// An absence entered over a range of days, without the window: which days the
// working-time calendar gives, the hours of each, the days skipped, several
// employees at once, and a refusal or failure that leaves nothing written.
#include "ClientProcess.h"
#include "TestDatabase.h"

#include "base/Errors.h"
#include "app/AbsenceRangeEntry.h"
#include "data/Database.h"
#include "dates/DateFormat.h"

#include <QSqlQuery>
#include <QtTest>

using namespace zevra;
using zevra::app::AbsenceRange;
using zevra::app::AbsenceRangeEntry;
using zevra::app::AbsenceRangeResult;
using zevra::test::TestDatabase;

namespace {

// A date of the range outside the working month of December 2026.
QString outside(const char *date)
{
    return QStringLiteral("Дата %1 поза робочим місяцем: проміжок має лежати в межах місяця грудень 2026.").arg(QString::fromLatin1(date));
}
const QString noDate = QStringLiteral("Введіть першу й останню дати проміжку в межах робочого місяця (грудень 2026).");

QDate d(const char *text) { return QDate::fromString(QString::fromLatin1(text), QStringLiteral("dd.MM.yyyy")); }

} // namespace

class TestRangeEntry : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;

    // "1 05.03.2021 2 8": each stored row of the timesheet, by employee and date.
    QStringList rows()
    {
        const auto &dialect = t->db().dialect();
        QSqlQuery q = t->db().exec(QStringLiteral("SELECT tabel_tab_N, %1, tabel_id_nevih, tabel_hour FROM tabel "
                                                  "ORDER BY tabel_tab_N, tabel_data, tabel_id_nevih")
                                       .arg(dialect.selectColumn(QStringLiteral("tabel_data"), data::FieldType::DateTime)));
        QStringList list;
        while (q.next())
            list << QStringLiteral("%1 %2 %3 %4")
                        .arg(q.value(0).toInt())
                        .arg(QDate::fromString(q.value(1).toString().left(10), Qt::ISODate).toString(QStringLiteral("dd.MM.yyyy")))
                        .arg(q.value(2).toInt())
                        .arg(q.value(3).toInt());
        return list;
    }
    static AbsenceRange range(QList<int> employees, int reason, const QDate &first, const QDate &last,
                              std::optional<int> hours = {}, bool workingDaysOnly = true)
    {
        return AbsenceRange{std::move(employees), reason, first, last, hours, workingDaysOnly};
    }

private Q_SLOTS:
    void init()
    {
        ZEVRA_SKIP_WITHOUT_SERVER();
        dates::setAppLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
        t = std::make_unique<TestDatabase>();
        t->addEmployee(1, QStringLiteral("Шевченко"), QStringLiteral("Тарас"));
        t->addEmployee(2, QStringLiteral("Коваленко"), QStringLiteral("Олена"));
        t->addEmployee(3, QStringLiteral("Бойко"), QStringLiteral("Іван"));
        t->addReason(1, QStringLiteral("Відпустка"));
        t->addReason(2, QStringLiteral("Лікарняний"));
        t->addReason(3, QStringLiteral("Відрядження"));
    }
    void cleanup() { t.reset(); }

    // The days written for one employee, as the calendar of the seeded database
    // makes them: 8 March a holiday in 2021, a working day under martial law (2023);
    // 13.10.2021 shortened before Defender's Day, 15.10.2021 given off by the
    // government; 23.08.2023 would be shortened but for martial law.
    void writesTheCalendarsDays_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<bool>("workingDaysOnly");
        QTest::addColumn<int>("hours"); // -1: the day's norm
        QTest::addColumn<QStringList>("written");
        QTest::newRow("weekend and holiday, peacetime: working days")
            << d("05.03.2021") << d("09.03.2021") << true << -1 << QStringList{"1 05.03.2021 2 8", "1 09.03.2021 2 8"};
        QTest::newRow("weekend and holiday, peacetime: every day at the norm")
            << d("05.03.2021") << d("09.03.2021") << false << -1
            << QStringList{"1 05.03.2021 2 8", "1 06.03.2021 2 0", "1 07.03.2021 2 0", "1 08.03.2021 2 0", "1 09.03.2021 2 8"};
        QTest::newRow("weekend and holiday, peacetime: every day, 8 hours")
            << d("06.03.2021") << d("08.03.2021") << false << 8
            << QStringList{"1 06.03.2021 2 8", "1 07.03.2021 2 8", "1 08.03.2021 2 8"};
        QTest::newRow("weekend and holiday, martial law: the holiday is worked")
            << d("03.03.2023") << d("08.03.2023") << true << -1
            << QStringList{"1 03.03.2023 2 8", "1 06.03.2023 2 8", "1 07.03.2023 2 8", "1 08.03.2023 2 8"};
        QTest::newRow("martial law: Christmas Day 2023 is worked")
            << d("23.12.2023") << d("26.12.2023") << true << -1 << QStringList{"1 25.12.2023 2 8", "1 26.12.2023 2 8"};
        QTest::newRow("shortened day at the norm") << d("12.10.2021") << d("15.10.2021") << true << -1
                                                   << QStringList{"1 12.10.2021 2 8", "1 13.10.2021 2 7"};
        QTest::newRow("shortened day, hours typed") << d("13.10.2021") << d("13.10.2021") << true << 4
                                                    << QStringList{"1 13.10.2021 2 4"};
        QTest::newRow("shortened day is not shortened under martial law")
            << d("23.08.2023") << d("23.08.2023") << true << -1 << QStringList{"1 23.08.2023 2 8"};
        QTest::newRow("zero hours typed") << d("01.12.2026") << d("01.12.2026") << true << 0 << QStringList{"1 01.12.2026 2 0"};
    }
    void writesTheCalendarsDays()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(bool, workingDaysOnly);
        QFETCH(int, hours);
        QFETCH(QStringList, written);
        AbsenceRangeEntry entry(t->db(), first);
        const QList<AbsenceRangeResult> results =
            entry.write(range({1}, 2, first, last, hours < 0 ? std::nullopt : std::optional<int>(hours), workingDaysOnly));
        QCOMPARE(rows(), written);
        QCOMPARE(results.size(), 1);
        QCOMPARE(results[0].employee, 1);
        QCOMPARE(results[0].name, QStringLiteral("Шевченко Тарас"));
        QCOMPARE(results[0].written, written.size());
        QVERIFY(results[0].skipped.isEmpty());
        QCOMPARE(AbsenceRangeEntry::summary(results, QStringLiteral("Лікарняний")),
                 QStringLiteral("Записано днів невиходу: %1.").arg(written.size()));
    }

    // Only a day of the same reason is skipped; another reason on the day
    // within its norm, or the same reason on another employee, is not in the way.
    void skipsAndListsDaysOfTheSameReason()
    {
        t->addAbsence(1, d("02.12.2026"), 2, 4);
        t->addAbsence(1, d("03.12.2026"), 1, 0);
        t->addAbsence(2, d("04.12.2026"), 2, 8);
        AbsenceRangeEntry entry(t->db(), d("01.12.2026"));
        const QList<AbsenceRangeResult> results = entry.write(range({1}, 2, d("01.12.2026"), d("04.12.2026")));
        QCOMPARE(rows(), (QStringList{"1 01.12.2026 2 8", "1 02.12.2026 2 4", "1 03.12.2026 1 0", "1 03.12.2026 2 8",
                                      "1 04.12.2026 2 8", "2 04.12.2026 2 8"}));
        QCOMPARE(results[0].written, 3);
        QCOMPARE(results[0].skipped, QList<QDate>{d("02.12.2026")});
        QCOMPARE(AbsenceRangeEntry::summary(results, QStringLiteral("Лікарняний")),
                 QStringLiteral("Записано днів невиходу: 3.\n\nПропущено дні, на які вже записано «Лікарняний»:\n02.12.2026"));

        // Entered twice, the second time writes nothing and lists every day.
        const QList<AbsenceRangeResult> again = entry.write(range({1}, 2, d("01.12.2026"), d("04.12.2026")));
        QCOMPARE(again[0].written, 0);
        QCOMPARE(again[0].skipped.size(), 4);
        QCOMPARE(rows().size(), 6);
    }

    // A day that holds another absence is named before anything is written;
    // one whose hours would then pass the employee's norm for the day is
    // refused, or written where the clerk confirmed it and named in the summary.
    void daysHoldingAnotherAbsence_data()
    {
        QTest::addColumn<QStringList>("existing"); // "employee date reason hours"
        QTest::addColumn<QList<int>>("employees");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<int>("hours");            // -1: the day's norm
        QTest::addColumn<bool>("workingDaysOnly");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("question");     // empty: no day holds another absence
        QTest::addColumn<QString>("outcome");      // the refusal, or the summary
        QTest::addColumn<int>("rowsAfter");

        const QStringList vacation{"1 08.01.2021 1 8", "1 11.01.2021 1 8", "1 12.01.2021 1 8"};
        const QString twoDays = QStringLiteral("11.01.2021: Відпустка 8 год (разом 16 год при нормі 8)\n"
                                               "12.01.2021: Відпустка 8 год (разом 16 год при нормі 8)");
        const QString beyondQuestion = QStringLiteral("На ці дні вже записано інші невиходи:\n%1\n\nГодини днів, позначених «разом», "
                                                      "перевищать норму робочого часу дня. Записати «Лікарняний» і на них? "
                                                      "Підсумок назве ці дні.");
        QTest::newRow("sick leave over a vacation: refused")
            << vacation << QList<int>{1} << d("11.01.2021") << d("12.01.2021") << -1 << true << false << beyondQuestion.arg(twoDays)
            << QStringLiteral("На ці дні вже записано інші невиходи, і години дня перевищили б норму:\n%1\nНічого не записано.").arg(twoDays)
            << 3;
        QTest::newRow("sick leave over a vacation: confirmed")
            << vacation << QList<int>{1} << d("11.01.2021") << d("12.01.2021") << -1 << true << true << beyondQuestion.arg(twoDays)
            << QStringLiteral("Записано днів невиходу: 2.\n\nУвага: ці дні записано понад норму робочого часу дня:\n%1").arg(twoDays) << 5;
        QTest::newRow("half a day beside half a day: within the norm")
            << QStringList{"1 11.01.2021 1 4"} << QList<int>{1} << d("11.01.2021") << d("11.01.2021") << 4 << true << false
            << QStringLiteral("На ці дні вже записано інші невиходи:\n11.01.2021: Відпустка 4 год\n\nЗаписати «Лікарняний» і на ці дні?")
            << QStringLiteral("Записано днів невиходу: 1.") << 2;
        QTest::newRow("a Saturday at its norm of none")
            << QStringList{"1 09.01.2021 1 0"} << QList<int>{1} << d("09.01.2021") << d("09.01.2021") << -1 << false << false
            << QStringLiteral("На ці дні вже записано інші невиходи:\n09.01.2021: Відпустка 0 год\n\nЗаписати «Лікарняний» і на ці дні?")
            << QStringLiteral("Записано днів невиходу: 1.") << 2;
        QTest::newRow("several employees: each day names its employee")
            << QStringList{"2 12.01.2021 1 8", "3 13.01.2021 2 8"} << QList<int>{1, 2, 3} << d("11.01.2021") << d("13.01.2021") << -1 << true
            << false
            << beyondQuestion.arg(QStringLiteral("2 Коваленко Олена, 12.01.2021: Відпустка 8 год (разом 16 год при нормі 8)"))
            << QStringLiteral("На ці дні вже записано інші невиходи, і години дня перевищили б норму:\n"
                              "2 Коваленко Олена, 12.01.2021: Відпустка 8 год (разом 16 год при нормі 8)\nНічого не записано.")
            << 2;
        QTest::newRow("the same reason only: no question")
            << QStringList{"1 11.01.2021 2 8"} << QList<int>{1} << d("11.01.2021") << d("12.01.2021") << -1 << true << false << QString()
            << QStringLiteral("Записано днів невиходу: 1.\n\nПропущено дні, на які вже записано «Лікарняний»:\n11.01.2021") << 2;
    }
    void daysHoldingAnotherAbsence()
    {
        QFETCH(QStringList, existing);
        QFETCH(QList<int>, employees);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(int, hours);
        QFETCH(bool, workingDaysOnly);
        QFETCH(bool, confirmed);
        QFETCH(QString, question);
        QFETCH(QString, outcome);
        QFETCH(int, rowsAfter);
        for (const QString &row : existing) {
            const QStringList part = row.split(u' ');
            t->addAbsence(part[0].toInt(), d(qPrintable(part[1])), part[2].toInt(), part[3].toInt());
        }
        AbsenceRangeEntry entry(t->db(), first);
        AbsenceRange request = range(employees, 2, first, last, hours < 0 ? std::nullopt : std::optional<int>(hours), workingDaysOnly);
        const QList<app::AbsenceClash> clashes = entry.clashes(request);
        QCOMPARE(clashes.isEmpty() ? QString() : AbsenceRangeEntry::clashQuestion(request, clashes, QStringLiteral("Лікарняний")), question);
        QCOMPARE(rows().size(), existing.size());
        request.beyondNormConfirmed = confirmed;
        QString said;
        try {
            said = AbsenceRangeEntry::summary(entry.write(request), QStringLiteral("Лікарняний"));
        } catch (const ValidationError &e) {
            said = e.message();
        }
        QCOMPARE(said, outcome);
        QCOMPARE(rows().size(), rowsAfter);
        QVERIFY(!t->db().inTransaction());
    }

    void threeEmployeesAtOnce()
    {
        t->addAbsence(2, d("09.12.2026"), 1, 8);
        AbsenceRangeEntry entry(t->db(), d("01.12.2026"));
        const QList<AbsenceRangeResult> results = entry.write(range({3, 1, 2}, 1, d("07.12.2026"), d("13.12.2026")));
        QCOMPARE(results.size(), 3);
        QCOMPARE(results[0].employee, 3);
        QCOMPARE(results[0].written, 5);
        QCOMPARE(results[1].written, 5);
        QCOMPARE(results[2].written, 4);
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM tabel WHERE tabel_id_nevih = 1")).toInt(), 15);
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM tabel WHERE tabel_tab_N = 2")).toInt(), 5);
        QCOMPARE(AbsenceRangeEntry::summary(results, QStringLiteral("Відпустка")),
                 QStringLiteral("Записано днів невиходу: 14.\n\n3 Бойко Іван: 5\n1 Шевченко Тарас: 5\n2 Коваленко Олена: 4\n\n"
                                "Пропущено дні, на які вже записано «Відпустка»:\n2 Коваленко Олена: 09.12.2026"));
    }

    // Refused with the message the grid gives for a date (before anything is
    // read), or for hours the table's rule refuses; nothing written.
    void refusesWhatTheTimesheetRefuses_data()
    {
        QTest::addColumn<QList<int>>("employees");
        QTest::addColumn<int>("reason");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<int>("hours");
        QTest::addColumn<QString>("message");
        const QList<int> one{1};
        QTest::newRow("crossing the month's end") << one << 2 << d("28.12.2026") << d("04.01.2027") << -1 << outside("04.01.2027");
        QTest::newRow("starting in the month before") << one << 2 << d("30.11.2026") << d("02.12.2026") << -1 << outside("30.11.2026");
        QTest::newRow("wholly in another month") << one << 2 << d("01.01.2027") << d("05.01.2027") << -1 << outside("01.01.2027");
        QTest::newRow("the same month of another year") << one << 2 << d("01.12.2025") << d("05.12.2025") << -1 << outside("01.12.2025");
        QTest::newRow("no first date") << one << 2 << QDate() << d("05.12.2026") << -1 << noDate;
        QTest::newRow("no last date") << one << 2 << d("01.12.2026") << QDate() << -1 << noDate;
        QTest::newRow("no working day in it") << one << 2 << d("05.12.2026") << d("06.12.2026") << -1
                                              << QStringLiteral("У проміжку з 05.12.2026 по 06.12.2026 немає робочих днів, тож нічого не записано. "
                                                                "Щоб записати кожен календарний день, зніміть позначку «лише робочі дні».");
        QTest::newRow("last before first") << one << 2 << d("05.12.2026") << d("01.12.2026") << -1
                                           << QStringLiteral("Перша дата пізніша за останню.");
        QTest::newRow("25 hours") << one << 2 << d("01.12.2026") << d("05.12.2026") << 25
                                  << QStringLiteral("Кількість годин має бути цілим числом від 0 до 24.");
        QTest::newRow("no employee") << QList<int>{} << 2 << d("01.12.2026") << d("05.12.2026") << -1
                                     << QStringLiteral("Не обрано жодного працівника.");
        QTest::newRow("no reason") << one << 0 << d("01.12.2026") << d("05.12.2026") << -1 << QStringLiteral("Оберіть причину невиходу.");
    }
    void refusesWhatTheTimesheetRefuses()
    {
        QFETCH(QList<int>, employees);
        QFETCH(int, reason);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(int, hours);
        QFETCH(QString, message);
        t->addAbsence(1, d("02.12.2026"), 1, 8);
        AbsenceRangeEntry entry(t->db(), d("15.12.2026"));
        try {
            entry.write(range(employees, reason, first, last, hours < 0 ? std::nullopt : std::optional<int>(hours)));
            QFAIL("the range was written");
        } catch (const Error &e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(rows(), QStringList{"1 02.12.2026 1 8"});
    }

    // Another clerk deletes the reason, or the last of three employees, while
    // the dialog is open: the entry finds it under its locks (the employee
    // after the first two employees' rows went in), and the transaction takes
    // all of it back.
    void failurePartWayWritesNothing_data()
    {
        QTest::addColumn<QString>("deletion");
        QTest::addColumn<QString>("message");
        QTest::newRow("reason deleted") << "DELETE FROM reason WHERE id_nevih = 3"
                                        << QStringLiteral("Цієї причини невиходу вже немає: її вилучив інший користувач. Нічого не записано.");
        QTest::newRow("third employee deleted") << "DELETE FROM works WHERE tab_N = 3"
                                                << QStringLiteral("Працівника з табельним номером 3 уже немає: його вилучив інший "
                                                                  "користувач. Нічого не записано.");
    }
    void failurePartWayWritesNothing()
    {
        QFETCH(QString, deletion);
        QFETCH(QString, message);
        t->addAbsence(1, d("01.12.2026"), 1, 8);
        AbsenceRangeEntry entry(t->db(), d("01.12.2026"));
        const AbsenceRange request = range({3, 1, 2}, 3, d("07.12.2026"), d("11.12.2026"));
        entry.check(request);
        {
            std::unique_ptr<data::Database> other = t->openAnother();
            other->exec(deletion);
        }
        try {
            entry.write(request);
            QFAIL("the range was written");
        } catch (const Error &e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(rows(), QStringList{"1 01.12.2026 1 8"});
        QVERIFY(!t->db().inTransaction());
        // The database takes the next entry as usual.
        if (deletion.contains(u"works"))
            QCOMPARE(entry.write(range({2, 1}, 3, d("07.12.2026"), d("07.12.2026")))[1].written, 1);
    }

    // Two clerks enter the same week for the same employee at once: the
    // second waits for the first one's commit and then skips its days, so no
    // day is written twice.
    void twoClerksAtOnceWriteEachDayOnce()
    {
        zevra::test::ClientProcess other(t->location());
        QCOMPARE(other.greeting(), QStringLiteral("ready"));
        QCOMPARE(other.send(QStringLiteral("begin")), QStringLiteral("ok"));
        QCOMPARE(other.send(QStringLiteral("range 1 2 2026-12-07 2026-12-11")), QStringLiteral("ok 5"));
        // Still uncommitted: the other's commit comes while this entry waits.
        other.post(QStringLiteral("sleep 700"));
        other.post(QStringLiteral("commit"));
        AbsenceRangeEntry entry(t->db(), d("01.12.2026"));
        const QList<AbsenceRangeResult> results = entry.write(range({2, 1}, 2, d("07.12.2026"), d("11.12.2026")));
        QCOMPARE(other.next(), QStringLiteral("ok"));
        QCOMPARE(other.next(), QStringLiteral("ok"));
        QCOMPARE(results[0].written, 5);
        QCOMPARE(results[1].written, 0);
        QCOMPARE(results[1].skipped.size(), 5);
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM tabel WHERE tabel_tab_N = 1")).toInt(), 5);
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM tabel")).toInt(), 10);
    }
};

QTEST_MAIN(TestRangeEntry)
#include "tst_rangeentry.moc"
