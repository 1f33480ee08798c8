// zevra-test: both-engines
// The rules of a day of form П-5, one employee a row in March 2019 (outside
// martial law: 8 March a holiday on a Friday, Thursday the 7th an hour
// shorter; 20 working days, 159 hours): how each group of codes counts its
// hours (overtime on top of a full day, evening and night hours inside it,
// work on a Saturday and on the holiday, a business trip), absences entered
// on every calendar day over weekends and the holiday, an employee's own
// schedule from the HR record, and an employment that begins or ends in the
// month. For each: a day's cell, the worked days and hours, the «з них» sums
// and each group's days and hours.
#include "TestDatabase.h"

#include "reports/P5Layout.h"
#include "reports/P5Timesheet.h"
#include "reportengine/TextMeasure.h"

#include <QtTest>

using namespace zevra;
using zevra::reports::P5Timesheet;
using zevra::test::TestDatabase;

namespace {

// The reasons of the fixture and their codes.
enum Reason { Leave = 1, Sick, Overtime, Evening, Night, DayOffWork, Trip };

// A run of absences: a reason on each day of March from `first` to `last`, `hours` each.
struct Absences
{
    int reason;
    int first;
    int last;
    int hours;
};

// "1=9/71; 10=10/80": each absence column with days or hours, by its heading.
QString groupsText(const P5Timesheet &form, const P5Timesheet::Employee &e)
{
    QStringList groups;
    for (qsizetype c = 0; c < form.columns.size(); ++c)
        if (e.absences[c].days || e.absences[c].minutes)
            groups << QStringLiteral("%1=%2/%3").arg(form.columns[c].heading).arg(e.absences[c].days).arg(calendar::hoursText(e.absences[c].minutes));
    return groups.join(QStringLiteral("; "));
}

// "надурочно 2, нічних 3": the «з них» sums that are not nil.
QString ofWhichText(const calendar::WorkedOfWhich &w)
{
    QStringList parts;
    const std::pair<const char *, int> sums[] = {{"надурочно", w.overtime}, {"нічних", w.night}, {"вечірніх", w.evening},
                                                 {"вихідних", w.daysOff}, {"святкових", w.holidays}};
    for (const auto &[name, minutes] : sums)
        if (minutes)
            parts << QStringLiteral("%1 %2").arg(QString::fromUtf8(name), calendar::hoursText(minutes));
    return parts.join(QStringLiteral(", "));
}

} // namespace

class TestP5Days : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { ZEVRA_SKIP_WITHOUT_SERVER(); }

    void dayRules_data()
    {
        QTest::addColumn<QList<Absences>>("absences");
        QTest::addColumn<QString>("schedule"); // "hours;week days;share" of the HR record, or empty: none
        QTest::addColumn<QDate>("hired");
        QTest::addColumn<QDate>("dismissed");
        QTest::addColumn<int>("day");          // of March, whose cell is shown
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<int>("workedDays");
        QTest::addColumn<QString>("workedHours");
        QTest::addColumn<QString>("ofWhich");
        QTest::addColumn<QString>("groups");

        const QDate longAgo(2015, 1, 1);
        QTest::newRow("overtime on top of a full day")
            << QList<Absences>{{Overtime, 4, 4, 2}} << QString() << longAgo << QDate() << 4 << "НУ/Р" << "2/8" << 20 << "161"
            << "надурочно 2" << "";
        QTest::newRow("evening and night hours inside a day")
            << QList<Absences>{{Evening, 5, 5, 2}, {Night, 5, 5, 3}} << QString() << longAgo << QDate() << 5 << "ВЧ/РН/Р" << "2/3/8"
            << 20 << "159" << "нічних 3, вечірніх 2" << "";
        QTest::newRow("work on a Saturday")
            << QList<Absences>{{DayOffWork, 2, 2, 6}} << QString() << longAgo << QDate() << 2 << "РВ" << "6" << 21 << "165"
            << "вихідних 6" << "";
        QTest::newRow("work on a holiday outside martial law")
            << QList<Absences>{{DayOffWork, 8, 8, 8}} << QString() << longAgo << QDate() << 8 << "РВ" << "8" << 21 << "167"
            << "святкових 8" << "";
        QTest::newRow("a business trip: the day's scheduled hours, the shortened day's too")
            << QList<Absences>{{Trip, 4, 7, 8}} << QString() << longAgo << QDate() << 7 << "ВД" << "7" << 20 << "159" << "" << "";
        QTest::newRow("a leave over two weeks with the holiday and two weekends, on every calendar day")
            << QList<Absences>{{Leave, 4, 17, 8}} << QString() << longAgo << QDate() << 8 << "В" << "" << 11 << "88" << ""
            << "1=9/71";
        QTest::newRow("a sick leave entered on every calendar day: a Saturday inside it")
            << QList<Absences>{{Sick, 18, 31, 8}} << QString() << longAgo << QDate() << 23 << "ТН" << "" << 10 << "79" << ""
            << "10=10/80";
        QTest::newRow("half-time: four hours a day, three and a half before the holiday")
            << QList<Absences>{{Leave, 5, 5, 8}} << QStringLiteral("8;12345;0.5") << longAgo << QDate() << 5 << "В" << "4" << 19
            << "75,5" << "" << "1=1/4";
        QTest::newRow("a four-day week: Fridays are days off")
            << QList<Absences>{} << QStringLiteral("8;1234;1") << longAgo << QDate() << 1 << "" << "" << 16 << "127" << "" << "";
        QTest::newRow("a shorter day by law: six hours")
            << QList<Absences>{} << QStringLiteral("6;;1") << longAgo << QDate() << 4 << "Р" << "6" << 20 << "119" << "" << "";
        QTest::newRow("hired on the 15th: nothing before")
            << QList<Absences>{{Leave, 14, 14, 8}} << QString() << QDate(2019, 3, 15) << QDate() << 14 << "" << "" << 11 << "88" << ""
            << "";
        QTest::newRow("dismissed on the 12th: nothing after")
            << QList<Absences>{{Sick, 11, 13, 8}} << QString() << longAgo << QDate(2019, 3, 12) << 12 << "ТН" << "8" << 5 << "39"
            << "" << "10=2/16";
    }
    void dayRules()
    {
        QFETCH(QList<Absences>, absences);
        QFETCH(QString, schedule);
        QFETCH(QDate, hired);
        QFETCH(QDate, dismissed);
        QFETCH(int, day);
        QFETCH(QString, codes);
        QFETCH(QString, hours);
        QFETCH(int, workedDays);
        QFETCH(QString, workedHours);
        QFETCH(QString, ofWhich);
        QFETCH(QString, groups);

        TestDatabase t;
        t.exec(QStringLiteral("DELETE FROM martial_law"));
        const QList<std::pair<Reason, const char16_t *>> reasons{{Leave, u"В"}, {Sick, u"ТН"}, {Overtime, u"НУ"}, {Evening, u"ВЧ"},
                                                                 {Night, u"РН"}, {DayOffWork, u"РВ"}, {Trip, u"ВД"}};
        for (const auto &[reason, code] : reasons) {
            t.addReason(reason, QString::fromUtf16(code));
            t.exec(QStringLiteral("INSERT INTO reason_code (rc_id_nevih, rc_code) VALUES (?, ?)"), {int(reason), QString::fromUtf16(code)});
        }
        t.addEmployee(7, QStringLiteral("Кравець"), QStringLiteral("Ольга"), QStringLiteral("Петрівна"), hired, dismissed);
        if (!schedule.isEmpty()) {
            const QStringList parts = schedule.split(u';');
            t.exec(QStringLiteral("INSERT INTO employee_record (rec_tab_N, rec_from, rec_position, rec_day_hours, rec_week_days, rec_share) "
                                  "VALUES (7, '2015-01-01', 'бухгалтер', ?, ?, ?)"),
                   {parts[0].toDouble(), parts[1].isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(parts[1]), parts[2].toDouble()});
        }
        for (const Absences &run : absences)
            for (int d = run.first; d <= run.last; ++d)
                t.addAbsence(7, QDate(2019, 3, d), run.reason, run.hours);

        const P5Timesheet form = P5Timesheet::read(t.db(), 2019, 3);
        QCOMPARE(form.employees.size(), 1);
        const P5Timesheet::Employee &e = form.employees[0];
        const P5Timesheet::Day &cell = e.days[size_t(day - 1)];
        QCOMPARE(cell.codeText(), codes);
        QCOMPARE(cell.hoursText(), hours);
        QCOMPARE(e.worked.days, workedDays);
        QCOMPARE(calendar::hoursText(e.worked.minutes), workedHours);
        QCOMPARE(ofWhichText(e.ofWhich), ofWhich);
        QCOMPARE(groupsText(form, e), groups);

        // On the page the day's codes and hours stay inside their cell, several codes too.
        if (!codes.isEmpty()) {
            const reports::ReportLayout layout = reports::P5Layout::of(form);
            const reports::PlacedBand &block = *layout.bands(QStringLiteral("employee")).front().band;
            reports::TextMeasure measure;
            const reports::PlacedItem *item = block.item(reports::P5Layout::dayItem(day));
            QVERIFY(item);
            for (const QString &line : item->lines.isEmpty() ? QStringList{item->text} : item->lines)
                QVERIFY2(measure.width(item->font, line) <= item->rect.width() + 0.01, qPrintable(line));
            QCOMPARE(reports::P5Layout::dayTexts(block, day), std::pair(codes, hours));
        }

        // Employed the whole month, no work on a day off: the worked and
        // absent days are the month's working days of the employee's own
        // schedule, and so are the hours (overtime aside); work on a day off
        // adds exactly its days.
        if (e.wholeMonth) {
            int absentDays = 0;
            int absentMinutes = 0;
            for (const P5Timesheet::Sum &s : e.absences) {
                absentDays += s.days;
                absentMinutes += s.minutes;
            }
            const int daysOffWorked = e.ofWhich.daysOff || e.ofWhich.holidays ? 1 : 0;
            QCOMPARE(e.worked.days + absentDays, e.normDays + daysOffWorked);
            QCOMPARE(e.worked.minutes + absentMinutes - e.ofWhich.overtime - e.ofWhich.daysOff - e.ofWhich.holidays, e.normMinutes);
        }
    }
};

QTEST_MAIN(TestP5Days)
#include "tst_p5_days.moc"
