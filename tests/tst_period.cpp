// zevra-test: both-engines
// What "in the period" means, alike for every report and window: the period's
// days whole, whatever time of day a stored absence carries (an imported file
// can hold "2026-12-31 10:00"), and nothing of the day before or after.
#include "TestDatabase.h"

#include "app/ReportCatalogue.h"
#include "dates/DateFormat.h"
#include "recording/tabel.h"
#include "reportengine/PrintableReport.h"
#include "reports/ReasonTotals.h"
#include "widgets/DataGrid.h"

#include <QApplication>
#include <QtTest>
#include <functional>

using namespace zevra;
using zevra::test::TestDatabase;

namespace {

const QDate first(2026, 12, 1);
const QDate last(2026, 12, 31);

QDateTime midnight(const QDate &date) { return QDateTime(date, QTime(0, 0)); }

// What a report or window shows of December 2026, as text: a report's sheets,
// or the texts of its pages where it has none (form П-5).
using Shown = std::function<QString(TestDatabase &)>;

Shown reportOfKind(const app::ReportKind &kind)
{
    return [&kind](TestDatabase &t) {
        app::PreparedReport report = app::prepareReport(kind, t.db(), {first, last, std::nullopt});
        QStringList texts;
        if (kind.book) {
            for (const exports::ExportTable &sheet : report.book().held().sheets)
                for (const exports::ExportRow &row : sheet.rows)
                    for (const QVariant &cell : row.cells)
                        texts << cell.toString();
            return texts.join(u'|');
        }
        const reports::ReportLayout layout = report.printable->layout();
        for (const auto &band : layout.bands())
            for (const reports::PlacedItem &item : band.band->items)
                texts << item.text;
        return texts.join(u'|');
    };
}

QString totalsDays(TestDatabase &t)
{
    return QString::number(reports::ReasonTotals::read(t.db(), midnight(first), midnight(last)).days);
}

QString timesheetWindow(TestDatabase &t)
{
    TfTabel window(t.db(), first);
    window.show();
    const auto *absences = window.findChild<widgets::DataGrid *>(QStringLiteral("DBGrid2"));
    QStringList rows;
    for (int row = 0; row < absences->model()->rowCount(); ++row)
        rows << absences->model()->index(row, 0).data().toString();
    return rows.join(u'|');
}

} // namespace

Q_DECLARE_METATYPE(Shown)

class TestPeriod : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;

    void addAbsenceAt(const QString &stored, int hours)
    {
        t->exec(QStringLiteral("INSERT INTO tabel (tabel_tab_N, tabel_data, tabel_id_nevih, tabel_hour) VALUES (1, ?, 1, ?)"),
                {stored, hours});
    }

private Q_SLOTS:
    void initTestCase() { dates::setAppLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine)); }

    void init()
    {
        ZEVRA_SKIP_WITHOUT_SERVER();
        t = std::make_unique<TestDatabase>();
        t->addEmployee(1, QStringLiteral("Шевченко"), QStringLiteral("Тарас"), QStringLiteral("Григорович"));
        t->addReason(1, QStringLiteral("Відпустка"));
        t->exec(QStringLiteral("DELETE FROM reason_code"));
        t->exec(QStringLiteral("INSERT INTO reason_code (rc_id_nevih, rc_code) VALUES (1, 'В')"));
        t->addAbsence(1, QDate(2026, 12, 10), 1, 8);
    }
    void cleanup() { t.reset(); }

    // Every kind of report in the catalogue, and the windows that read a period.
    void lastDayWholeWhateverTheTime_data()
    {
        QTest::addColumn<Shown>("shown");
        // The reports over a period; a balance on a date counts every day before it, a year's schedule its plans.
        for (const app::ReportKind &kind : app::reportKinds())
            if (kind.period == app::PeriodKind::DateRange || kind.period == app::PeriodKind::Month)
                QTest::newRow(qPrintable(kind.name)) << reportOfKind(kind);
        QTest::newRow("totals' days") << Shown(totalsDays);
        QTest::newRow("timesheet window") << Shown(timesheetWindow);
    }
    void lastDayWholeWhateverTheTime()
    {
        QFETCH(Shown, shown);
        const QString before = shown(*t);
        QVERIFY(!before.isEmpty());

        // The days just outside, at their first and last moments, are no part of it.
        addAbsenceAt(QStringLiteral("2026-11-30 23:59:59"), 3);
        addAbsenceAt(QStringLiteral("2027-01-01 00:00:00"), 5);
        QCOMPARE(shown(*t), before);

        addAbsenceAt(QStringLiteral("2026-12-31 10:00:00"), 4);
        const QString withLastDay = shown(*t);
        QVERIFY2(withLastDay != before, "an absence at 10:00 on the period's last day is left out");

        // The first day at a time of day counts too.
        addAbsenceAt(QStringLiteral("2026-12-01 10:00:00"), 2);
        QVERIFY(shown(*t) != withLastDay);
    }

    // The totals count the days with an absence: two on one day at different
    // times of it are one day.
    void aDayCountsOnceWhateverTheTimes()
    {
        addAbsenceAt(QStringLiteral("2026-12-10 15:00:00"), 2);
        addAbsenceAt(QStringLiteral("2026-12-31 10:00:00"), 4);
        const reports::ReasonTotals totals = reports::ReasonTotals::read(t->db(), midnight(first), midnight(last));
        QCOMPARE(totals.days, 2);
        QCOMPARE(totals.total, 14.0);
    }
};

QTEST_MAIN(TestPeriod)
#include "tst_period.moc"
