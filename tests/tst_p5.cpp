// zevra-test: both-engines
// Timesheet form П-5 of a small month (March 2019: weekdays, the holiday of
// 8 March outside martial law and the shortened day before it, a day of two
// absences, a partial absence, an employee hired and one dismissed
// mid-month, a reason without a code): each day's code and hours, the
// totals by group, the pages' layout, the PDF's text read back by pdftotext
// and the workbook's cells read back by openpyxl. On the demo database's
// December: a block for every employee employed in the month, and worked
// plus absent hours equal to the month's norm for each employed all of it,
// as the PDF and the workbook that `zevra report p5` writes show.
#include "SheetReader.h"
#include "TestDatabase.h"
#include "ZevraProgram.h"

#include "calendar/WorkCalendar.h"
#include "app/DemoData.h"
#include "app/ReportCatalogue.h"
#include "data/Transaction.h"
#include "data/WorkCalendarData.h"
#include "dates/DateFormat.h"
#include "export/P5Sheet.h"
#include "reports/P5Layout.h"
#include "reports/P5Reader.h"
#include "reports/P5Report.h"
#include "reports/P5Timesheet.h"
#include "reportengine/PdfWriter.h"

#include <QProcess>
#include <QSet>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QtTest>

using namespace zevra;
using zevra::reports::P5Layout;
using zevra::reports::P5Timesheet;
using zevra::test::Sheet;
using zevra::test::SheetCell;
using zevra::test::TestDatabase;

namespace {

// The columns of the absences' totals, by the group numbers of the codes.
constexpr int vacations = 0;  // графа 1
// The index is the graph number less one, so графа 10 stands at 9. After the ten numbered columns
// comes «інші» at 10, which makes the 11 columns employeesOfTheMonth counts.
constexpr int incapacity = 9; // графа 10
constexpr int others = 10;    // інші

// Kept in one place because the fixture inserts the reason by this name and the tests look for the
// same name followed by its number, as in «Неявка з дозволу (№ 3)».
const QString unmappedReason = QStringLiteral("Неявка з дозволу");

// March 2019: Friday the 1st; 8 March a holiday on a Friday, Thursday the 7th
// one hour shorter; 20 working days, 159 hours.
void fillMarch2019(TestDatabase &t)
{
    // The reasons' numbers are given by hand since the codes, the absences and the expected «(№
    // 3)» all refer to them. Their order also decides the order of two absences on one day.
    t.addReason(1, QStringLiteral("Відпустка"));
    t.addReason(2, QStringLiteral("Лікарняний"));
    t.addReason(3, unmappedReason);
    t.addReason(4, QStringLiteral("Донорський день"));
    // Cleared first so that the mapping holds exactly the three rows inserted next. Reason 3 stays
    // out of it on purpose: its absence is the one the form has to mark «?».
    t.exec(QStringLiteral("DELETE FROM reason_code"));
    t.exec(QStringLiteral("INSERT INTO reason_code (rc_id_nevih, rc_code) VALUES (1, 'В'), (2, 'ТН'), (4, 'ІН')"));
    // Out of order: the form orders by personnel number.
    t.addEmployee(30, QStringLiteral("Бойко"), QStringLiteral("Петро"), QStringLiteral("Іванович"), QDate(2015, 5, 5), QDate(2019, 3, 12));
    // Employed through the whole month, and the one whose absences the tests examine. The other
    // three on the form have none within their employment, so their totals show the calendar and
    // the dates of employment alone.
    t.addEmployee(10, QStringLiteral("Коваленко"), QStringLiteral("Олена"), QStringLiteral("Іванівна"), QDate(2018, 1, 1));
    t.addEmployee(5, QStringLiteral("Шевченко"), QStringLiteral("Тарас"), QStringLiteral("Григорович"), QDate(2018, 1, 1));
    // Hired on Friday the 15th, which leaves the working days 15, 18–22 and 25–29: 11 days, 88
    // hours.
    t.addEmployee(20, QStringLiteral("Мельник"), QStringLiteral("Іван"), QStringLiteral("Петрович"), QDate(2019, 3, 15));
    // Not employed in March: dismissed before it, hired after it.
    t.addEmployee(40, QStringLiteral("Ткаченко"), QStringLiteral("Ганна"), QStringLiteral("Олегівна"), QDate(2010, 1, 1), QDate(2019, 2, 20));
    // The first day of work is the day after the month's last, so this and the dismissal on 20
    // February check that neighbouring months do not leak into the form.
    t.addEmployee(50, QStringLiteral("Олійник"), QStringLiteral("Марія"), QStringLiteral("Павлівна"), QDate(2019, 4, 1));

    // The HR record: a position, no schedule of her own (the calendar's), and the sex.
    t.exec(QStringLiteral("INSERT INTO employee_record (rec_tab_N, rec_from, rec_position) VALUES (10, '2018-01-01', 'бухгалтер')"));
    // Only employee 10 gets a sex and a position, so the tests of those cells look at her block,
    // the second on the form.
    t.exec(QStringLiteral("INSERT INTO employee_person (person_tab_N, person_sex) VALUES (10, 'ж')"));

    // Her absences in March come to 8 + 4 + 4 + 3 + 8 + 8 = 35 hours, which leaves 159 − 35 = 124
    // worked. Changing any of them changes the expected rows of dayCells and totals, and the
    // figures checked in the layout and the workbook.
    t.addAbsence(10, QDate(2019, 3, 1), 1, 8);  // a whole day
    // The fourth is entered with reason 2 before reason 1, so the expected «В/ТН» shows that the
    // form sorts by the reason's number and does not keep the order of entry.
    t.addAbsence(10, QDate(2019, 3, 4), 2, 4);  // two absences fill the day
    t.addAbsence(10, QDate(2019, 3, 4), 1, 4);
    t.addAbsence(10, QDate(2019, 3, 5), 2, 3);  // a partial absence
    t.addAbsence(10, QDate(2019, 3, 11), 3, 8); // a reason without a code
    t.addAbsence(10, QDate(2019, 3, 18), 4, 8); // інші
    t.addAbsence(30, QDate(2019, 3, 14), 1, 8); // after the dismissal: not on the form
    t.addAbsence(10, QDate(2019, 2, 26), 1, 8); // before the month
    // An UPDATE, so it relies on the test database already having its enterprise row; without one
    // the header and the signatures would stay empty. The code 01234567 is bound as text, and its
    // leading zero is what workbookCells later looks for.
    t.exec(QStringLiteral("UPDATE enterprise SET ent_name = ?, ent_edrpou = ?, ent_unit = ?, ent_responsible = ?, ent_unit_head = ?, "
                          "ent_hr_officer = ?"),
           {QStringLiteral("ТОВ «Зевра-Тест»"), QStringLiteral("01234567"), QStringLiteral("Цех № 2"), QStringLiteral("Гнатюк О. В."),
            QStringLiteral("Пасічник В. І."), QStringLiteral("Сидоренко Л. М.")});
}

// Finds an employee's row by personnel number, or gives nullptr when the form has none. The
// pointer leads into the form's own list, so the form must be a named variable that outlives it;
// passing march() directly would leave the pointer dangling.
const P5Timesheet::Employee *employee(const P5Timesheet &form, qint64 tabN)
{
    for (const P5Timesheet::Employee &e : form.employees)
        if (e.tabN == tabN)
            return &e;
    return nullptr;
}

// Runs an external program to its end and returns what it wrote to standard output, read as UTF-8.
// A failure is only a warning here: the caller gets whatever output there was, and its own
// comparisons then fail.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    // The arguments go as a list, without a shell, so a path with Cyrillic letters or spaces needs
    // no quoting.
    process.start(program, arguments);
    // waitForFinished is false on a timeout of two minutes and also when the program could not be
    // started, for instance when pdftotext is not installed.
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The words of a PDF page and where they stand, in millimetres, as pdftotext's -bbox gives them.
struct PdfWord
{
    // Counted from 0, as the pages of the layout are, so that the two can be compared directly.
    int page;
    QRectF rect;
    QString text;
};

// Has pdftotext write its page and word elements to standard output («-» as the file) and turns
// them into a flat list in the order they come. The positions are converted to the layout's unit,
// so that shownIn can compare them with the boxes of a ReportLayout.
QList<PdfWord> pdfWords(const QString &pdf)
{
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // One expression matches either the start of a page or a whole word, so a single pass sees
    // both in document order. That order is what ties a word to its page, as the word element
    // itself does not name one.
    static const QRegularExpression word(
        QStringLiteral("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    QList<PdfWord> words;
    // Starts before the first page: the first page element raises it to 0, and the words after it
    // get page 0.
    int page = -1;
    // PDF coordinates are in points, 72 to the inch of 25.4 mm, so a word 72 points from the left
    // edge stands at 25.4 mm.
    constexpr double mm = 25.4 / 72;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(u"<page")) {
            // A page element has no captured coordinates, so it only moves the counter and must
            // not reach the code below, which would make an empty word of it.
            ++page;
            continue;
        }
        const QRectF rect(QPointF(m.captured(1).toDouble() * mm, m.captured(2).toDouble() * mm),
                          QPointF(m.captured(3).toDouble() * mm, m.captured(4).toDouble() * mm));
        words.push_back({page, rect, m.captured(5)});
    }
    return words;
}

// The text the PDF shows inside a box of the layout: the words whose centres lie in it.
QString shownIn(const QList<PdfWord> &words, int page, const QRectF &box)
{
    QStringList found;
    // A little slack for the difference between a font's word box and the layout's rectangle. By
    // the centre a word may stick out and still count: a box from 10 to 20 mm across takes a word
    // whose middle lies between 9.5 and 20.5 mm.
    const QRectF slack = box.adjusted(-0.5, -0.8, 0.5, 0.8);
    for (const PdfWord &w : words)
        if (w.page == page && slack.contains(w.rect.center()))
            found << w.text;
    return found.join(u' ');
}

// Reads a cell that must hold a number. Text in its place gives a warning with the cell's content,
// and the value then fails the caller's comparison unless the text happens to read as the same
// number.
double sheetNumber(const SheetCell &cell)
{
    if (cell.type != SheetCell::Type::Number)
        qWarning("not a number cell: %s", qPrintable(cell.text()));
    return cell.value.toDouble();
}

} // namespace

// Each test, and each row of a data-driven one, runs on a database of its own: Qt Test calls init
// before it and cleanup after it, so a test may change codes or add employees without disturbing
// the next. A slot ending in _data supplies the rows of the slot it is named after.
class TestP5 : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;

    // Reads the form from the database anew at each call, so a test sees the changes it has made
    // up to then. With a personnel number the form is of that employee alone.
    P5Timesheet march(std::optional<qint64> one = std::nullopt) { return P5Timesheet::read(t->db(), 2019, 3, one); }

private Q_SLOTS:
    // Set once for the whole run, so that dates and numbers are written the Ukrainian way whatever
    // the locale of the machine.
    void initTestCase() { dates::setAppLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine)); }

    void init()
    {
        // Stands before the database is made, since without the server there is nothing to make it
        // on.
        ZEVRA_SKIP_WITHOUT_SERVER();
        t = std::make_unique<TestDatabase>();
        fillMarch2019(*t);
    }
    // Lets the database go before the next init. Otherwise the assignment there would build the
    // new one while the old still existed, as the right side is evaluated first. On an empty
    // pointer reset does nothing.
    void cleanup() { t.reset(); }

    void employeesOfTheMonth()
    {
        const P5Timesheet form = march();
        // Number, personnel number and name are compared as one string per row, so one comparison
        // covers who is on the form, in what order and how numbered. The fixture enters 30 first
        // and the form shows him last; 40 and 50 must be missing.
        QStringList shown;
        for (const P5Timesheet::Employee &e : form.employees)
            shown << QStringLiteral("%1 %2 %3").arg(e.number).arg(e.tabN).arg(e.name);
        QCOMPARE(shown, (QStringList{QStringLiteral("1 5 Шевченко Т. Г."), QStringLiteral("2 10 Коваленко О. І."),
                                     QStringLiteral("3 20 Мельник І. П."), QStringLiteral("4 30 Бойко П. І.")}));
        QCOMPARE(form.first, QDate(2019, 3, 1));
        QCOMPARE(form.last, QDate(2019, 3, 31));
        QCOMPARE(form.details.edrpou, QStringLiteral("01234567"));
        QCOMPARE(form.unmappedReasons, QStringList{unmappedReason + QStringLiteral(" (№ 3)")});
        QStringList legend;
        for (const P5Timesheet::LegendEntry &entry : form.legend)
            legend << entry.code;
        // The codes the form shows, by their digit codes, and the mark of the unmapped.
        QCOMPARE(legend, (QStringList{QStringLiteral("Р"), QStringLiteral("В"), QStringLiteral("ІН"), QStringLiteral("ТН"), QStringLiteral("?")}));
        // Ten numbered columns and «інші». The headings are checked at the three positions the
        // other tests use, so a shift of the columns fails here, where the cause is plain, and not
        // only in the totals.
        QCOMPARE(form.columns.size(), 11);
        QCOMPARE(form.columns[vacations].heading, QStringLiteral("1"));
        QCOMPARE(form.columns[incapacity].heading, QStringLiteral("10"));
        QCOMPARE(form.columns[others].heading, QStringLiteral("інші"));

        // On a form of one employee the numbering starts again at 1, though employee 20 is third
        // on the full form. The reason without a code belongs to employee 10 and so must not be
        // listed here.
        const P5Timesheet one = march(20);
        QCOMPARE(one.employees.size(), 1);
        QCOMPARE(one.employees[0].tabN, 20);
        QCOMPARE(one.employees[0].number, 1);
        QVERIFY(one.unmappedReasons.isEmpty());
    }

    // The warning before the preview asks the database apart from the form:
    // it names what the form's last page lists, no more (an absence outside
    // the employment is not on the form) and no less.
    void unmappedWarningListsWhatTheFormLists_data()
    {
        // Each pair is a personnel number and a day of March: {30, 20, 20, 10} means employee 30
        // on the 20th and employee 20 on the 10th.
        QTest::addColumn<QList<int>>("absences"); // employee, day of March, in fours: of reason 5, 8 hours
        QTest::addColumn<int>("employee");        // 0: all
        QTest::addColumn<QStringList>("expected");
        const QString three = unmappedReason + QStringLiteral(" (№ 3)");
        const QString five = QStringLiteral("Прогул (№ 5)");
        // The fixture's own absence of employee 10 on the 11th gives reason 3 in each row that
        // covers her, even when no absence is added.
        QTest::newRow("all, only the fixture's") << QList<int>{} << 0 << QStringList{three};
        QTest::newRow("after a dismissal, before a hire, not employed in the month")
            << QList<int>{30, 20, 20, 10, 40, 5} << 0 << QStringList{three};
        // The first two pairs fall outside the employment, but the third is employee 20 on 20
        // March, after the hire on the 15th. That one absence is enough to bring reason 5 into the
        // list.
        QTest::newRow("on a day of the employment") << QList<int>{30, 20, 20, 10, 20, 20} << 0 << QStringList{three, five};
        QTest::newRow("one employee without") << QList<int>{20, 20} << 10 << QStringList{three};
        QTest::newRow("one employee with it only") << QList<int>{20, 20} << 20 << QStringList{five};
        QTest::newRow("one employee, all mapped") << QList<int>{20, 20} << 5 << QStringList{};
    }
    // Puts the same question to both paths, the list gathered while the form is read and the
    // report's separate query, and expects the same names in the same order from each.
    void unmappedWarningListsWhatTheFormLists()
    {
        QFETCH(QList<int>, absences);
        QFETCH(int, employee);
        QFETCH(QStringList, expected);
        // Reason 5 gets no row in reason_code, so it is without a code. It is added in each case,
        // also where no absence uses it, to show that an unused reason is not listed.
        t->addReason(5, QStringLiteral("Прогул"));
        // Takes the list two at a time; the condition i + 1 < size keeps the second index inside
        // the list, and an empty list adds nothing.
        for (qsizetype i = 0; i + 1 < absences.size(); i += 2)
            t->addAbsence(absences[i], QDate(2019, 3, absences[i + 1]), 5, 8);
        // The table uses 0 for all employees, while the report takes an empty optional for that,
        // so 0 must not be passed on as a personnel number.
        const std::optional<qint64> one = employee ? std::optional<qint64>(employee) : std::nullopt;
        QCOMPARE(march(one).unmappedReasons, expected);
        QCOMPARE(reports::P5Report(t->db(), 2019, 3, one).unmappedReasons(), expected);
    }

    // More employees than are read at once: every one employed in the month
    // once, numbered on across the blocks, each reckoned as when read alone,
    // and the pages laid out as they are read the same as laid out whole.
    void blocksOfEmployees()
    {
        TestDatabase demo;
        {
            // Everything is written in one transaction, committed before the block ends, so the
            // queries below read finished data. The size has to leave more than two blocks of
            // people employed in December, which is verified further down.
            data::Transaction writing(demo.db());
            app::writeDemoData(demo.db(), app::DemoSize{1300, 20000}, QDate(2026, 12, 31));
            writing.commit();
        }
        const data::Dialect &dialect = demo.db().dialect();
        // Takes the first ten characters, so a value with a time still parses:
        // «2026-12-01T00:00:00» gives 1 December. A null gives an invalid QDate, which stands for
        // an employment without a bound on that side.
        auto dateOf = [](const QVariant &v) { return v.isNull() ? QDate() : QDate::fromString(v.toString().left(10), Qt::ISODate); };
        // The expected list is worked out from the works table without the form's reader, so a
        // mistake in how the reader selects its blocks cannot appear on both sides of the
        // comparison.
        QList<qint64> employed;
        QHash<qint64, calendar::DateRange> employment;
        for (QSqlQuery q = demo.db().exec(QStringLiteral("SELECT tab_N, %1, %2 FROM works ORDER BY tab_N")
                                              .arg(dialect.selectColumn(QStringLiteral("data_begin"), data::FieldType::DateTime),
                                                   dialect.selectColumn(QStringLiteral("data_end"), data::FieldType::DateTime)));
             q.next();) {
            const calendar::DateRange range{dateOf(q.value(1)), dateOf(q.value(2))};
            // Two ranges overlap when each begins no later than the other ends. Someone dismissed
            // on 1 December is counted and someone dismissed on 30 November is not; a missing date
            // leaves that side open.
            if ((range.first.isNull() || range.first <= QDate(2026, 12, 31)) && (range.last.isNull() || range.last >= QDate(2026, 12, 1))) {
                employed << q.value(0).toLongLong();
                employment.insert(q.value(0).toLongLong(), range);
            }
        }
        const int block = reports::P5Reader::blockEmployees;
        // More than two full blocks means that a third one is begun, so the index 2 * block used
        // below exists and both a first and a later change of blocks are tested.
        QVERIFY2(employed.size() > 2 * block, qPrintable(QString::number(employed.size())));
        // The first and last employee of a block and their neighbours, where an error of one in
        // the paging would lose, repeat or mix up people. The last entry is the end of the final
        // block, which may be shorter.
        const QList<int> edges{0, block - 1, block, block + 1, 2 * block - 1, 2 * block, int(employed.size()) - 1};

        // An absence of its own on a day of December for each employee at a block's edge.
        const QVariant reason = demo.scalar(QStringLiteral("SELECT min(rc_id_nevih) FROM reason_code"));
        // The reason picked must have a code, or the cell could not be told by it; the check after
        // this stops the test if the code is empty.
        const QString code = demo.scalar(QStringLiteral("SELECT rc_code FROM reason_code WHERE rc_id_nevih = ?"), {reason}).toString();
        QVERIFY(!code.isEmpty());
        QHash<qint64, QDate> edgeDay;
        for (const int i : edges) {
            const qint64 tabN = employed[i];
            const QDate first = employment[tabN].first;
            // The later of 1 December and the day of hiring, so that the absence falls within the
            // employment. Someone hired on 10 December gets it on the 10th, anyone hired earlier
            // on the 1st.
            const QDate day = first.isValid() && first > QDate(2026, 12, 1) ? first : QDate(2026, 12, 1);
            // Removes what the demo data already has on that day, so that the absence added next
            // is the day's only one and fills it with 8 hours. The half-open range from the day to
            // the next also catches a date stored with a time.
            demo.exec(QStringLiteral("DELETE FROM tabel WHERE tabel_tab_N = ? AND tabel_data >= ? AND tabel_data < ?"),
                      {tabN, day.toString(Qt::ISODate), day.addDays(1).toString(Qt::ISODate)});
            demo.addAbsence(int(tabN), day, reason.toInt(), 8);
            edgeDay.insert(tabN, day);
        }
        // The month's absences on the days of each one's employment, counted apart from the form.
        int absences = 0;
        // The month runs from 1 December up to but not including 1 January, so a value on the 31st
        // with a time of day is not missed.
        for (QSqlQuery q = demo.db().exec(QStringLiteral("SELECT tabel_tab_N, %1 FROM tabel WHERE tabel_data >= ? AND tabel_data < ?")
                                              .arg(dialect.selectColumn(QStringLiteral("tabel_data"), data::FieldType::DateTime)),
                                          {QStringLiteral("2026-12-01"), QStringLiteral("2027-01-01")});
             q.next();)
            if (employment.contains(q.value(0).toLongLong()) && employment[q.value(0).toLongLong()].contains(dateOf(q.value(1))))
                ++absences;

        const P5Timesheet form = P5Timesheet::read(demo.db(), 2026, 12);
        QList<qint64> read;
        for (qsizetype i = 0; i < form.employees.size(); ++i) {
            read << form.employees[i].tabN;
            // The numbers must run on without a break: the first employee of the second block gets
            // block + 1, not 1.
            QCOMPARE(form.employees[i].number, int(i) + 1);
        }
        QCOMPARE(read, employed);
        int entries = 0;
        for (const P5Timesheet::Employee &e : form.employees)
            for (const P5Timesheet::Day &day : e.days)
                for (const P5Timesheet::Entry &entry : day.entries)
                    entries += entry.code != QStringLiteral("Р");
        QCOMPARE(entries, absences);
        for (const int i : edges) {
            const P5Timesheet::Employee &e = form.employees[i];
            // Days are kept from index 0, so the day of the month less one finds the cell. The
            // absence comes first in the cell, hence the tests by startsWith.
            const P5Timesheet::Day &own = e.days[size_t(edgeDay[e.tabN].day() - 1)];
            QVERIFY2(own.codeText().startsWith(code) && own.hoursText().startsWith(u'8'), qPrintable(own.codeText() + u' ' + own.hoursText()));
            // The same employee read without any others around. Cells, sums and norm must agree,
            // while the row number is left out of the comparison, as it is 1 on a form of one.
            const P5Timesheet alone = P5Timesheet::read(demo.db(), 2026, 12, e.tabN);
            QCOMPARE(alone.employees.size(), 1);
            const P5Timesheet::Employee &a = alone.employees[0];
            for (int d = 0; d < 31; ++d) {
                QCOMPARE(e.days[size_t(d)].codeText(), a.days[size_t(d)].codeText());
                QCOMPARE(e.days[size_t(d)].hoursText(), a.days[size_t(d)].hoursText());
            }
            QCOMPARE(e.worked, a.worked);
            QCOMPARE(e.absences, a.absences);
            QCOMPARE(e.normMinutes, a.normMinutes);
        }

        // One layout is made from a form held whole in memory, the other by the report that reads
        // employees block by block. A difference would mean that a block's boundary shows on the
        // printed pages.
        const reports::ReportLayout whole = P5Layout::of(form);
        const reports::ReportLayout streamed = reports::P5Report(demo.db(), 2026, 12).layout();
        QCOMPARE(streamed.pageCount(), whole.pageCount());
        for (int p = 0; p < whole.pageCount(); ++p) {
            // The counts are compared before the elements at each level. QCOMPARE leaves the test
            // on a difference, so the indexes used below stay within both lists.
            QCOMPARE(streamed.pages[p].bands.size(), whole.pages[p].bands.size());
            for (qsizetype b = 0; b < whole.pages[p].bands.size(); ++b) {
                const reports::PlacedBand &w = whole.pages[p].bands[b];
                const reports::PlacedBand &s = streamed.pages[p].bands[b];
                QCOMPARE(s.name, w.name);
                QCOMPARE(s.rect, w.rect);
                QCOMPARE(s.items.size(), w.items.size());
                for (qsizetype i = 0; i < w.items.size(); ++i) {
                    QCOMPARE(s.items[i].name, w.items[i].name);
                    QCOMPARE(s.items[i].text, w.items[i].text);
                }
            }
            // The last extra item of a page is its «Сторінка 1 з 1» line, so this also checks that
            // the streamed layout gives the right total of pages.
            QCOMPARE(streamed.pages[p].extras.back().text, whole.pages[p].extras.back().text);
        }
    }

    // A change another user commits while the form is being laid out reaches
    // none of its later pages: the whole form is one snapshot. (SQLite's
    // reader keeps a writer out until the last page instead.)
    void laterPagesSeeTheFirstPagesData()
    {
        if (!t->isPostgres())
            QSKIP("SQLite's read lock keeps the other writer waiting");
        // Adds block + 20 employees to the four of the fixture, whose numbers are lower. The last
        // one is therefore at place block + 24, beyond the first block, and is not yet read when
        // the first page is done.
        for (int n = 100; n < 100 + reports::P5Reader::blockEmployees + 20; ++n)
            t->addEmployee(n, QStringLiteral("Працівник"), QStringLiteral("Іван"), QStringLiteral("Петрович"), QDate(2018, 1, 1));
        const qint64 last = 100 + reports::P5Reader::blockEmployees + 19;
        reports::P5Report report(t->db(), 2019, 3);
        const std::unique_ptr<reports::LayoutRun> run = report.startLayout();
        // Taking one page makes the run begin reading, which fixes what it sees. The other
        // writer's change has to come after this call, or it would rightly be part of the form.
        QVERIFY(run->nextPage());
        {
            // A second connection of its own, closed at the end of the block before the layout
            // goes on. It changes both a surname and a day's absence, because the form reads these
            // from different tables.
            const std::unique_ptr<data::Database> other = t->openAnother();
            other->exec(QStringLiteral("UPDATE works SET f_rab = 'Змінений' WHERE tab_N = ?"), {last});
            other->exec(QStringLiteral("INSERT INTO tabel (tabel_tab_N, tabel_data, tabel_id_nevih, tabel_hour) VALUES (?, ?, 1, 8)"),
                        {last, QStringLiteral("2019-03-05")});
        }
        // Both stay empty if the employee never turns up on a later page, so the comparisons below
        // also fail when the row is lost.
        QString name, code;
        // nextPage returns an empty optional after the last page, which ends the loop.
        while (std::optional<reports::LayoutPage> page = run->nextPage())
            for (const reports::PlacedBand &band : page->bands)
                if (band.name == u"employee" && band.text(QStringLiteral("tabN")) == QString::number(last)) {
                    name = band.text(QStringLiteral("name"));
                    code = P5Layout::dayTexts(band, 5).first;
                }
        // Had the change got through, the name would be «Змінений І. П.» and the 5th would show
        // «В», the code of reason 1.
        QCOMPARE(name, QStringLiteral("Працівник І. П."));
        QCOMPARE(code, QStringLiteral("Р"));
        // Read again, the form has the change.
        const P5Timesheet now = march(last);
        QCOMPARE(now.employees[0].name, QStringLiteral("Змінений І. П."));
    }

    void dayCells_data()
    {
        QTest::addColumn<int>("tabN");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QString>("hours");
        // Monday 4 March, a plain full day: the calendar's 8 hours under the code of worked time.
        QTest::newRow("a working day without an absence") << 5 << 4 << QStringLiteral("Р") << QStringLiteral("8");
        QTest::newRow("the shortened day before the holiday") << 5 << 7 << QStringLiteral("Р") << QStringLiteral("7");
        // A day without work has neither a code nor hours; the expected texts are empty, not zero.
        QTest::newRow("a Saturday") << 5 << 2 << QString() << QString();
        QTest::newRow("the holiday outside martial law") << 5 << 8 << QString() << QString();
        QTest::newRow("a whole day's absence") << 10 << 1 << QStringLiteral("В") << QStringLiteral("8");
        QTest::newRow("two absences, by their reasons' numbers") << 10 << 4 << QStringLiteral("В/ТН") << QStringLiteral("4/4");
        // The 5th has 8 working hours and 3 of absence, so 5 remain and are added as worked time
        // after the absence.
        QTest::newRow("a partial absence and the rest worked") << 10 << 5 << QStringLiteral("ТН/Р") << QStringLiteral("3/5");
        QTest::newRow("a reason without a code") << 10 << 11 << QStringLiteral("?") << QStringLiteral("8");
        QTest::newRow("on the second line") << 10 << 18 << QStringLiteral("ІН") << QStringLiteral("8");
        QTest::newRow("before hiring") << 20 << 14 << QString() << QString();
        // The first and the last day of an employment are both part of it, as this row and the one
        // for the dismissal show; the days just outside are blank.
        QTest::newRow("the day of hiring") << 20 << 15 << QStringLiteral("Р") << QStringLiteral("8");
        QTest::newRow("the day of dismissal") << 30 << 12 << QStringLiteral("Р") << QStringLiteral("8");
        QTest::newRow("an absence after dismissal") << 30 << 14 << QString() << QString();
        // Friday the 29th is the last working day, as the 30th and 31st are a weekend.
        QTest::newRow("the last working day") << 20 << 29 << QStringLiteral("Р") << QStringLiteral("8");
        QTest::newRow("the last day, a Sunday") << 20 << 31 << QString() << QString();
    }
    void dayCells()
    {
        QFETCH(int, tabN);
        QFETCH(int, day);
        QFETCH(QString, codes);
        QFETCH(QString, hours);
        const P5Timesheet form = march();
        const P5Timesheet::Employee *e = employee(form, tabN);
        // Stops the test when the employee is not on the form, before the pointer is used. The
        // form is held in a variable because the pointer leads into it.
        QVERIFY(e);
        QCOMPARE(e->days[size_t(day - 1)].codeText(), codes);
        QCOMPARE(e->days[size_t(day - 1)].hoursText(), hours);
    }

    void totals_data()
    {
        QTest::addColumn<int>("tabN");
        QTest::addColumn<int>("workedDays");
        QTest::addColumn<int>("workedHours");
        // days/hours of графа 1, 10 and «інші»
        QTest::addColumn<QList<int>>("absences");
        QTest::addColumn<int>("normHours");
        // 21 weekdays less the holiday on the 8th make 20 days; 20 × 8 less the shortened hour of
        // the 7th make 159 hours.
        QTest::newRow("no absences") << 5 << 20 << 159 << QList<int>{0, 0, 0, 0, 0, 0} << 159;
        // The 1st and 4th (of equal absences the first) in графа 1; the 5th
        // worked; the 11th and 18th in «інші».
        QTest::newRow("absences") << 10 << 16 << 124 << QList<int>{2, 12, 0, 7, 2, 16} << 159;
        // One day in the week of the 15th and five in each of the next two: 11 days, 88 hours. The
        // norm is that of the days employed, not of the whole month.
        QTest::newRow("hired on the 15th") << 20 << 11 << 88 << QList<int>{0, 0, 0, 0, 0, 0} << 88;
        // The 1st, 4th to 7th, 11th and 12th are 7 days. One of them is the shortened 7th, so the
        // hours are 6 × 8 + 7 = 55.
        QTest::newRow("dismissed on the 12th") << 30 << 7 << 55 << QList<int>{0, 0, 0, 0, 0, 0} << 55;
    }
    void totals()
    {
        QFETCH(int, tabN);
        QFETCH(int, workedDays);
        QFETCH(int, workedHours);
        QFETCH(QList<int>, absences);
        QFETCH(int, normHours);
        const P5Timesheet form = march();
        const P5Timesheet::Employee *e = employee(form, tabN);
        QVERIFY(e);
        // The table gives whole hours for easy reading, while the form reckons in minutes, so each
        // figure is multiplied by 60: 124 hours are 7440 minutes.
        QCOMPARE(e->worked, (P5Timesheet::Sum{workedDays, workedHours * 60}));
        QCOMPARE(e->absences[vacations], (P5Timesheet::Sum{absences[0], absences[1] * 60}));
        // For employee 10 this is 0 days but 7 hours: 4 on the 4th, a day that counts for графа 1,
        // and 3 on the 5th, which counts as worked. Hours go to their own column even when the day
        // goes to another.
        QCOMPARE(e->absences[incapacity], (P5Timesheet::Sum{absences[2], absences[3] * 60}));
        QCOMPARE(e->absences[others], (P5Timesheet::Sum{absences[4], absences[5] * 60}));
        QCOMPARE(e->normMinutes, normHours * 60);
        // The rule that ties the row together: each hour of the norm is either worked or absent.
        // For employee 10 that is 124 + 12 + 7 + 16 = 159.
        QCOMPARE(e->worked.minutes + e->absenceMinutes(), e->normMinutes);
    }

    // A business trip moved by the clerk to the worked group counts as worked time.
    void aCodeOfTheWorkedGroupIsWorkedTime()
    {
        // Remaps reason 2 from «ТН» to «ВД», and the next statement moves that code's group. Both
        // are needed: the mapping gives the letter in the cell, the group decides which total its
        // hours join.
        t->exec(QStringLiteral("UPDATE reason_code SET rc_code = 'ВД' WHERE rc_id_nevih = 2"));
        t->exec(QStringLiteral("UPDATE timesheet_code SET code_group = 1 WHERE code_letter = 'ВД'"));
        const P5Timesheet form = march();
        const P5Timesheet::Employee *e = employee(form, 10);
        QCOMPARE(e->days[4].codeText(), QStringLiteral("ВД/Р"));
        QCOMPARE(e->worked.days, 17); // the 4th, half a trip, is now a worked day
        // The 7 hours once in графа 10 are now worked: 124 + 7 = 131, and with the 12 of vacation
        // and 16 of «інші» the sum is again 159.
        QCOMPARE(e->absences[incapacity], P5Timesheet::Sum{});
        QCOMPARE(e->worked.minutes + e->absenceMinutes(), e->normMinutes);
    }

    void layoutOfTheForm()
    {
        // The layout is kept in a variable because the lists that bands returns refer to bands
        // inside it by pointer.
        const reports::ReportLayout layout = P5Layout::of(march());
        QCOMPARE(layout.pageCount(), 1);
        QVERIFY(layout.paper.width() > layout.paper.height());
        const auto header = layout.bands(QStringLiteral("formHeader"));
        QCOMPARE(header.size(), 1);
        QCOMPARE(header[0].band->text(QStringLiteral("formName")), QStringLiteral("Типова форма № П-5"));
        QCOMPARE(header[0].band->text(QStringLiteral("title")), QStringLiteral("ТАБЕЛЬ обліку використання робочого часу"));
        QCOMPARE(header[0].band->text(QStringLiteral("period")), QStringLiteral("Звітний період з 01.03.2019 по 31.03.2019"));
        QCOMPARE(header[0].band->text(QStringLiteral("enterpriseName")), QStringLiteral("ТОВ «Зевра-Тест»"));
        QCOMPARE(header[0].band->text(QStringLiteral("edrpou")), QStringLiteral("01234567"));
        QCOMPARE(header[0].band->text(QStringLiteral("unit")), QStringLiteral("Цех № 2"));

        const auto blocks = layout.bands(QStringLiteral("employee"));
        QCOMPARE(blocks.size(), 4);
        // Blocks follow the personnel numbers 5, 10, 20, 30, so the second one is employee 10, who
        // has the absences, the sex and the position.
        const reports::PlacedBand &b = *blocks[1].band;
        QCOMPARE(b.text(QStringLiteral("tabN")), QStringLiteral("10"));
        QCOMPARE(b.text(QStringLiteral("sex")), QStringLiteral("ж"));
        QCOMPARE(b.text(QStringLiteral("position")), QStringLiteral("бухгалтер"));
        QVERIFY(b.item(QStringLiteral("position"))->rect.top() > b.item(QStringLiteral("name"))->rect.top());
        QCOMPARE(P5Layout::dayTexts(b, 4), std::pair(QStringLiteral("В/ТН"), QStringLiteral("4/4")));
        QCOMPARE(b.text(QStringLiteral("cross")), QStringLiteral("Х"));
        QCOMPARE(b.text(QStringLiteral("workedDays")), QStringLiteral("16"));
        QCOMPARE(b.text(QStringLiteral("workedHours")), QStringLiteral("124"));
        QCOMPARE(b.text(P5Layout::absenceDaysItem(vacations)), QStringLiteral("2"));
        QCOMPARE(b.text(P5Layout::absenceHoursItem(vacations)), QStringLiteral("12"));
        // A column without absences is left blank, where a printed zero would clutter the form.
        QVERIFY(b.text(P5Layout::absenceDaysItem(1)).isEmpty());
        // Days 1–15 on the first line, 16–31 on the second; the code over its hours.
        QVERIFY(b.item(P5Layout::dayItem(4)) && b.item(P5Layout::dayItem(19)));
        const reports::PlacedItem &item4 = *b.item(P5Layout::dayItem(4));
        const QRectF day4 = item4.rect;
        const QRectF day19 = b.item(P5Layout::dayItem(19))->rect;
        // The second line begins again at the left with the 16th, so day d stands under day d −
        // 15, and the 19th shares its left edge with the 4th.
        QCOMPARE(day19.left(), day4.left());
        // The 19th must begin below the whole cell of the 4th, codes and hours together; otherwise
        // the two lines of days would overprint each other.
        QVERIFY(day19.top() >= day4.top() + item4.lines.size() * item4.linePitch);
        QCOMPARE(item4.lines.size(), 2); // the hours a line under the codes
        QVERIFY(item4.linePitch > 0);
        QVERIFY(!b.item(P5Layout::dayItem(2))); // Saturday: nothing printed
        // The first line has 15 days and the second 16, so the cross fills the place after the
        // 15th. The 15th is a working day and thus has an item to compare with.
        QVERIFY(b.item(QStringLiteral("cross"))->rect.left() > b.item(P5Layout::dayItem(15))->rect.left());
        QVERIFY(b.item(QStringLiteral("cross"))->rect.top() < day19.top());

        // The heading: the absence columns by their names, «з них» by theirs.
        const auto heading = layout.bands(QStringLiteral("tableHeading"));
        QCOMPARE(heading.size(), 1);
        QCOMPARE(heading[0].band->text(QStringLiteral("column0")), QStringLiteral("1 основна та додаткові відпустки"));
        QCOMPARE(heading[0].band->text(QStringLiteral("column9")), QStringLiteral("10 тимчасова непрацездатність"));
        QCOMPARE(heading[0].band->text(QStringLiteral("sexHeading")), QStringLiteral("Стать (ч/ж)"));
        QCOMPARE(heading[0].band->text(QStringLiteral("ofWhich0Heading")), QStringLiteral("надурочно"));
        QCOMPARE(heading[0].band->text(QStringLiteral("ofWhich4Heading")), QStringLiteral("святкових"));
        // No text of the heading may run out below its band, into the first employee. The 0.01
        // allows for rounding in the sums of positions.
        for (const reports::PlacedItem &item : heading[0].band->items)
            QVERIFY2(item.kind != reports::PlacedItem::Kind::Text || item.rect.bottom() <= heading[0].band->rect.bottom() + 0.01,
                     qPrintable(item.name));
        // The legend: Р always, each code by its letter and digit.
        const auto legend = layout.bands(QStringLiteral("legend"));
        QCOMPARE(legend.size(), 1);
        // Worked time comes first in the legend, and then the absences by their digit codes, so
        // «В» with 08 is the second entry.
        QVERIFY(legend[0].band->text(QStringLiteral("code0")).startsWith(QStringLiteral("Р (01) — Години роботи")));
        QVERIFY(legend[0].band->text(QStringLiteral("code1")).startsWith(QStringLiteral("В (08) — ")));

        const auto unmapped = layout.bands(QStringLiteral("unmapped"));
        QCOMPARE(unmapped.size(), 1);
        QVERIFY(unmapped[0].band->text(QStringLiteral("unmapped0")).contains(unmappedReason + QStringLiteral(" (№ 3)")));
        const auto signatures = layout.bands(QStringLiteral("signatures"));
        QCOMPARE(signatures.size(), 1);
        // The signers are numbered from 0, so number 1 is the head of the unit as set in the
        // fixture, and number 2 the third signer.
        QCOMPARE(signatures[0].band->text(QStringLiteral("signerName1")), QStringLiteral("Пасічник В. І."));
        QCOMPARE(signatures[0].band->text(QStringLiteral("signature2")), QStringLiteral("(підпис)"));
        QCOMPARE(signatures[0].band->text(QStringLiteral("signerNameCaption2")), QStringLiteral("(прізвище, ініціали)"));
        QCOMPARE(layout.pages[0].extras.back().text, QStringLiteral("Сторінка 1 з 1"));
    }

    void headingOnEveryPage()
    {
        // Forty more employees join the four of the fixture, enough to spill over onto further
        // pages; all 44 must be found at the end.
        for (int n = 100; n < 140; ++n)
            t->addEmployee(n, QStringLiteral("Працівник%1").arg(n), QStringLiteral("Іван"), QStringLiteral("Іванович"), QDate(2010, 1, 1));
        const reports::ReportLayout layout = P5Layout::of(march());
        QVERIFY(layout.pageCount() >= 3);
        int blocks = 0;
        for (int p = 0; p < layout.pageCount(); ++p) {
            int onPage = 0, headings = 0;
            for (const reports::PlacedBand &band : layout.pages[p].bands) {
                // A comparison adds 1 when it is true, so one pass counts both the blocks of
                // employees and the headings of the page.
                onPage += band.name == u"employee";
                headings += band.name == u"tableHeading";
            }
            blocks += onPage;
            // Only a page with employees needs the heading, and then exactly one. The last page
            // may hold nothing but the legend and the signatures.
            if (onPage > 0)
                QCOMPARE(headings, 1);
            // The last page takes what is left over and is exempt. On the earlier ones at least
            // ten blocks are expected, so a page broken far too early is noticed.
            if (p < layout.pageCount() - 1)
                QVERIFY2(onPage >= 10, qPrintable(QStringLiteral("page %1 holds %2").arg(p + 1).arg(onPage)));
            QCOMPARE(layout.pages[p].extras.back().text, QStringLiteral("Сторінка %1 з %2").arg(p + 1).arg(layout.pageCount()));
            // Checks that each band ends above the bottom margin, since a break made too late
            // would still give the right number of blocks.
            for (const reports::PlacedBand &band : layout.pages[p].bands)
                QVERIFY2(band.rect.bottom() <= layout.paper.height() - layout.margins.bottom() + 0.01, qPrintable(band.name));
        }
        QCOMPARE(blocks, 44);
    }

    void pdfText()
    {
        reports::P5Report report(t->db(), 2019, 3);
        const QString pdf = t->dir() + QStringLiteral("/табель.pdf");
        QCOMPARE(reports::writePdf(report, pdf), 1);
        // With -layout pdftotext keeps the words of a printed line together, so whole phrases such
        // as the title can be searched for as they stand.
        const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        for (const QString &expected :
             {QStringLiteral("Типова форма № П-5"), QStringLiteral("ЗАТВЕРДЖЕНО наказом Держкомстату України 05.12.2008 № 489"),
              QStringLiteral("ТАБЕЛЬ обліку використання робочого часу"), QStringLiteral("Звітний період з 01.03.2019 по 31.03.2019"),
              QStringLiteral("ТОВ «Зевра-Тест»"), QStringLiteral("01234567"), QStringLiteral("Коваленко О. І."), QStringLiteral("В/ТН"),
              QStringLiteral("ТН/Р"), QStringLiteral("Сторінка 1 з 1"), unmappedReason + QStringLiteral(" (№ 3)"),
              QStringLiteral("Сидоренко Л. М."), QStringLiteral("Керівник структурного підрозділу")})
            QVERIFY2(text.contains(expected), qPrintable(expected));
        // The employees dismissed before the month and hired after it must not appear anywhere in
        // the printed text.
        QVERIFY(!text.contains(QStringLiteral("Ткаченко")));
        QVERIFY(!text.contains(QStringLiteral("Олійник")));

        // Each total where the layout put it.
        const reports::ReportLayout layout = report.layout();
        const QList<PdfWord> words = pdfWords(pdf);
        const auto blocks = layout.bands(QStringLiteral("employee"));
        for (const auto &ref : blocks)
            for (const QString &item : {QStringLiteral("tabN"), QStringLiteral("workedDays"), QStringLiteral("workedHours")})
                QCOMPARE(shownIn(words, ref.page, ref.band->item(item)->rect), ref.band->text(item));
        // A day's codes on its cell's first line, its hours on the second.
        const reports::PlacedItem &day5 = *blocks[1].band->item(P5Layout::dayItem(5));
        // A day's item covers both of its lines, so the rectangle is cut to the height of one.
        // Moved down by one line's pitch it covers the hours, and «ТН/Р» and «3/5» can be told
        // apart.
        const QRectF codesLine(day5.rect.topLeft(), QSizeF(day5.rect.width(), day5.linePitch));
        QCOMPARE(shownIn(words, 0, codesLine), QStringLiteral("ТН/Р"));
        QCOMPARE(shownIn(words, 0, codesLine.translated(0, day5.linePitch)), QStringLiteral("3/5"));
    }

    void workbookCells()
    {
        reports::P5Report report(t->db(), 2019, 3);
        const QString file = t->dir() + QStringLiteral("/табель.xlsx");
        // The format is not passed in: it follows from the file's name, and the returned value is
        // checked to be a workbook.
        const exports::SavedReport saved = exports::writeP5File(report, file);
        QCOMPARE(saved.format, exports::ReportFileFormat::Xlsx);
        const Sheet sheet = Sheet::read(file);
        QCOMPARE(sheet.name, QStringLiteral("Табель П-5"));
        QCOMPARE(sheet.cell(0, exports::p5FirstDayColumn).text(), QStringLiteral("ТОВ «Зевра-Тест»"));
        QCOMPARE(sheet.cell(1, exports::p5FirstDayColumn).text(), QStringLiteral("01234567"));
        QCOMPARE(sheet.cell(1, exports::p5FirstDayColumn).type, SheetCell::Type::Text); // the leading zero kept
        QCOMPARE(sheet.cell(4, 0).text(), QStringLiteral("ТАБЕЛЬ обліку використання робочого часу"));
        QCOMPARE(sheet.cell(7, 0).text(), QStringLiteral("Звітний період з 01.03.2019 по 31.03.2019"));
        // Fifteen columns after the first day is the place next to the 15th, the same one the
        // cross has on the printed form.
        QCOMPARE(sheet.cell(exports::p5HeadingRow + 2, exports::p5FirstDayColumn + 15).text(), QStringLiteral("Х"));
        QCOMPARE(sheet.cell(6, 35).type, SheetCell::Type::Date); // the date of compiling

        const int top = exports::p5FirstBlockRow + exports::p5BlockRows; // the second block: № 10
        // Gives a day's column; the caller chooses the row. The 4th is three columns after the
        // first day and the 18th two, as the second line starts again with the 16th. Codes and
        // hours take rows top and top + 1 for the first line, top + 2 and top + 3 for the second.
        const auto day = [](int d) { return exports::p5FirstDayColumn + (d <= 15 ? d - 1 : d - 16); };
        QCOMPARE(sheetNumber(sheet.cell(top, 0)), 2.0);
        QCOMPARE(sheetNumber(sheet.cell(top, 1)), 10.0);
        QCOMPARE(sheet.cell(top, 2).text(), QStringLiteral("ж"));
        QCOMPARE(sheet.cell(top, 3).text(), QStringLiteral("Коваленко О. І."));
        QCOMPARE(sheet.cell(top + 2, 3).text(), QStringLiteral("бухгалтер"));
        QCOMPARE(sheet.cell(top, day(1)).text(), QStringLiteral("В"));
        // A single absence or worked day gives its hours as a number that can be summed, while the
        // «4/4» of a divided day can only be text.
        QCOMPARE(sheetNumber(sheet.cell(top + 1, day(1))), 8.0);
        QCOMPARE(sheet.cell(top, day(4)).text(), QStringLiteral("В/ТН"));
        QCOMPARE(sheet.cell(top + 1, day(4)).text(), QStringLiteral("4/4"));
        QCOMPARE(sheet.cell(top + 1, day(7)).type, SheetCell::Type::Number); // the shortened 7th
        QCOMPARE(sheetNumber(sheet.cell(top + 1, day(7))), 7.0);
        QCOMPARE(sheet.cell(top, day(2)).type, SheetCell::Type::Empty);      // Saturday the 2nd
        QCOMPARE(sheet.cell(top + 2, day(18)).text(), QStringLiteral("ІН"));
        QCOMPARE(sheetNumber(sheet.cell(top + 3, day(29))), 8.0);
        QCOMPARE(sheet.cell(top + 3, day(31)).type, SheetCell::Type::Empty); // Sunday the 31st
        const int worked = exports::p5WorkedDaysColumn;
        QCOMPARE(sheetNumber(sheet.cell(top, worked)), 16.0);
        QCOMPARE(sheetNumber(sheet.cell(top, worked + 1)), 124.0);
        QCOMPARE(sheet.cell(top, worked + 2).type, SheetCell::Type::Empty); // no overtime
        const int absence = exports::p5FirstAbsenceColumn;
        QCOMPARE(sheetNumber(sheet.cell(top, absence + vacations)), 2.0);
        // In an absence column the days stand at the top of the block and the hours two rows
        // lower, each over two merged rows. Worked time has its days and hours in neighbouring
        // columns instead.
        QCOMPARE(sheetNumber(sheet.cell(top + 2, absence + vacations)), 12.0);
        QCOMPARE(sheetNumber(sheet.cell(top + 2, absence + incapacity)), 7.0);
        QCOMPARE(sheetNumber(sheet.cell(top + 2, absence + others)), 16.0);
        QCOMPARE(sheet.cell(top, absence + 1).type, SheetCell::Type::Empty);
        QCOMPARE(sheet.cell(exports::p5HeadingRow + 1, absence).text(), QStringLiteral("1 основна та додаткові відпустки"));
        QCOMPARE(sheet.cell(exports::p5HeadingRow + 3, worked + 2).text(), QStringLiteral("надурочно"));

        // Merged: the header's title, the employee's cells over four rows, a total's days over two.
        for (const QString &range : {QStringLiteral("A5:AL5"), QStringLiteral("A18:A21"), QStringLiteral("D18:D19"), QStringLiteral("D20:D21"),
                                     QStringLiteral("U18:U21"), QStringLiteral("V18:V21"), QStringLiteral("AB18:AB19"), QStringLiteral("AB20:AB21"),
                                     QStringLiteral("A10:A13"), QStringLiteral("E10:T11")})
            QVERIFY2(sheet.setup.merged.contains(range), qPrintable(range + u' ' + sheet.setup.merged.join(u' ')));
        // The cell at the corner of what scrolls: the heading above row 14 and the employee's
        // columns left of E stay in view.
        QCOMPARE(sheet.setup.freeze, QStringLiteral("E14"));
        QCOMPARE(sheet.setup.orientation, QStringLiteral("landscape"));
        QCOMPARE(sheet.setup.paper, 9);
        QVERIFY(sheet.setup.fitToPage);
        QCOMPARE(sheet.setup.fitToWidth, 1);
        // Fitted to one page across, while zero leaves the number of pages down open, so a long
        // form is not shrunk onto a single sheet.
        QCOMPARE(sheet.setup.fitToHeight, 0);
        QVERIFY2(sheet.setup.printArea.contains(QStringLiteral("$A$1:$AL$")), qPrintable(sheet.setup.printArea));
        // The four rows of the table's heading, as in the merged A10:A13, are repeated on each
        // printed page.
        QCOMPARE(sheet.setup.printTitleRows, QStringLiteral("$10:$13"));
        // The whole sheet is searched, because the line with the unmapped reasons comes after the
        // employees and its row depends on how many there are.
        bool unmappedLine = false;
        for (const auto &row : sheet.rows)
            for (const SheetCell &cell : row)
                unmappedLine = unmappedLine || cell.text().contains(unmappedReason + QStringLiteral(" (№ 3)"));
        QVERIFY(unmappedLine);
    }

    void commandLineRefusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("code"); // 2: the command line cannot be read; 1: it cannot be done
        QTest::newRow("no month") << QStringList{QStringLiteral("--output"), QStringLiteral("t.pdf")} << QStringLiteral("--month") << 2;
        QTest::newRow("a month that is not one") << QStringList{QStringLiteral("--month"), QStringLiteral("2026-13"), QStringLiteral("--output"),
                                                                 QStringLiteral("t.pdf")}
                                                  << QStringLiteral("не є місяцем") << 2;
        QTest::newRow("a date for a month") << QStringList{QStringLiteral("--month"), QStringLiteral("2026-12-01"), QStringLiteral("--output"),
                                                            QStringLiteral("t.pdf")}
                                             << QStringLiteral("не є місяцем") << 2;
        QTest::newRow("a period instead") << QStringList{QStringLiteral("--from"), QStringLiteral("2026-12-01"), QStringLiteral("--month"),
                                                          QStringLiteral("2026-12"), QStringLiteral("--output"), QStringLiteral("t.pdf")}
                                           << QStringLiteral("календарний місяць") << 2;
        QTest::newRow("CSV") << QStringList{QStringLiteral("--month"), QStringLiteral("2026-12"), QStringLiteral("--output"), QStringLiteral("t.csv")}
                             << QStringLiteral(".pdf або .xlsx") << 2;
        // The command line itself is well formed here, and the refusal comes only once the
        // database has been asked, hence code 1 and not 2.
        QTest::newRow("no such employee") << QStringList{QStringLiteral("--month"), QStringLiteral("2026-12"), QStringLiteral("--employee"),
                                                          QStringLiteral("999"), QStringLiteral("--output"), QStringLiteral("t.pdf")}
                                           << QStringLiteral("999") << 1;
    }
    void commandLineRefusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QFETCH(int, code);
        test::ProgramStart start;
        // The output names are relative, so the program is started in the test's own directory.
        // The checks for leftover files below look there.
        start.workingDirectory = t->dir();
        const test::ProgramRun r = test::runZevra(
            QStringList{QStringLiteral("report"), QStringLiteral("p5"), QStringLiteral("--database"), t->location()} + arguments, start);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // A refusal must leave no file behind, not even an empty one, whichever stage it came
        // from.
        QVERIFY(!QFile::exists(t->dir() + QStringLiteral("/t.pdf")));
        QVERIFY(!QFile::exists(t->dir() + QStringLiteral("/t.csv")));
    }

    // The demo database's December through the command line, as a clerk runs it.
    void demoDecemberKeepsTheNorm()
    {
        TestDatabase demo;
        {
            data::Transaction writing(demo.db());
            // The default size, with data up to the end of December. The March fixture that init
            // made is not used here.
            app::writeDemoData(demo.db(), app::DemoSize{}, QDate(2026, 12, 31));
            writing.commit();
        }
        const QString pdf = demo.dir() + QStringLiteral("/t.pdf");
        const QString xlsx = demo.dir() + QStringLiteral("/t.xlsx");
        // The program runs once for each format, and the file's ending is all that differs between
        // the two calls.
        for (const QString &file : {pdf, xlsx}) {
            const test::ProgramRun r = test::runZevra({QStringLiteral("report"), QStringLiteral("p5"), QStringLiteral("--month"),
                                                       QStringLiteral("2026-12"), QStringLiteral("--database"), demo.location(),
                                                       QStringLiteral("--output"), file});
            QVERIFY2(r.code == 0, qPrintable(r.err));
        }

        // Who was employed in December, asked apart from the form's own query.
        QList<qint64> employed, wholeMonth;
        for (QSqlQuery q = demo.db().exec(QStringLiteral("SELECT tab_N, %1, %2 FROM works ORDER BY tab_N")
                                              .arg(demo.db().dialect().selectColumn(QStringLiteral("data_begin"), data::FieldType::DateTime),
                                                   demo.db().dialect().selectColumn(QStringLiteral("data_end"), data::FieldType::DateTime)));
             q.next();) {
            const QDate begin = QDate::fromString(q.value(1).toString().left(10), Qt::ISODate);
            const QDate end = q.value(2).isNull() ? QDate() : QDate::fromString(q.value(2).toString().left(10), Qt::ISODate);
            // Two questions of the same dates: employed on some day of December, and employed
            // through all of it. Someone hired on 10 December is in the first list but not in the
            // second.
            if (begin <= QDate(2026, 12, 31) && (end.isNull() || end >= QDate(2026, 12, 1)))
                employed << q.value(0).toLongLong();
            if (begin <= QDate(2026, 12, 1) && (end.isNull() || end >= QDate(2026, 12, 31)))
                wholeMonth << q.value(0).toLongLong();
        }
        // Guards against an empty success: with hardly anyone employed all month the checks below
        // would pass without proving anything.
        QVERIFY(wholeMonth.size() > 20);
        QCOMPARE(data::loadWorkCalendar(demo.db()).monthNorm(2026, 12).minutes, 23 * 8 * 60); // martial law: every weekday a full day

        // The forms as the command line made them: one per unit, a transferred
        // employee on each unit's form for the days there. Each employee's own
        // norm, on the schedule of the HR record (part-time too): on the form
        // of a unit the whole month, worked and absent days make the
        // employee's working days.
        app::PreparedReport prepared = app::prepareReport(app::reportKind(u"p5"), demo.db(), {QDate(2026, 12, 1), QDate(2026, 12, 31)});
        // The catalogue returns the report by its general type, and the cast holds because the
        // kind asked for is «p5». The reference is good only while prepared lives, so both stay in
        // scope to the end of the test.
        auto &report = static_cast<reports::P5Report &>(*prepared.printable);
        const QList<P5Timesheet> forms = report.timesheets();
        QVERIFY2(forms.size() > 1, qPrintable(QString::number(forms.size())));
        // The pointers lead into forms, which is const and lives to the end of the test. The same
        // list then serves as the expected order for the PDF and for the workbook.
        QList<const P5Timesheet::Employee *> rows; // in the order the forms show them
        // A set, because a transferred employee is on the form of each unit and would otherwise be
        // counted twice.
        QSet<qint64> onForms;
        for (const P5Timesheet &form : forms) {
            QVERIFY(!form.details.unit.isEmpty());
            QVERIFY(form.unmappedReasons.isEmpty());
            // The demo data gives each reason a code, so the mark «?» must not occur. The searches
            // for a question mark in both files below rest on this.
            for (const P5Timesheet::LegendEntry &entry : form.legend)
                QVERIFY(entry.code != P5Timesheet::unmappedCode && !entry.digit.isEmpty());
            for (const P5Timesheet::Employee &e : form.employees) {
                rows << &e;
                onForms.insert(e.tabN);
                QVERIFY2(e.sex == u"ч" || e.sex == u"ж", qPrintable(QString::number(e.tabN)));
                QVERIFY2(!e.position.isEmpty(), qPrintable(QString::number(e.tabN)));
                // An employee who is on this form for part of the month only, through a hire, a
                // dismissal or a transfer, is left out of the check of days that follows.
                if (!e.wholeMonth)
                    continue;
                QVERIFY(wholeMonth.contains(e.tabN));
                int absentDays = 0;
                for (const P5Timesheet::Sum &s : e.absences)
                    absentDays += s.days;
                // Each working day goes to exactly one total, worked or one of the absences, so
                // the days add up to the norm even when a day is divided between two codes.
                QVERIFY2(e.worked.days + absentDays == e.normDays,
                         qPrintable(QStringLiteral("№ %1: %2 + %3 against %4").arg(e.tabN).arg(e.worked.days).arg(absentDays).arg(e.normDays)));
            }
        }
        // Equal sets mean that nobody employed is missing from the forms and that nobody else is
        // on them.
        QCOMPARE(onForms, QSet<qint64>(employed.begin(), employed.end()));

        // The PDF: a block per employee, its numbers where the layout put them;
        // each form from a page of its own.
        const reports::ReportLayout layout = report.layout();
        QCOMPARE(layout.bands(QStringLiteral("formHeader")).size(), forms.size());
        // A header at the top margin shows that each form begins on a new page and does not follow
        // the signatures of the one before.
        for (const auto &header : layout.bands(QStringLiteral("formHeader")))
            QCOMPARE(header.band->rect.top(), layout.margins.top());
        const QList<PdfWord> words = pdfWords(pdf);
        for (const PdfWord &w : words)
            QVERIFY2(!w.text.contains(u'?'), qPrintable(w.text));
        const auto blocks = layout.bands(QStringLiteral("employee"));
        QCOMPARE(blocks.size(), rows.size());
        int checked = 0;
        for (qsizetype i = 0; i < blocks.size(); ++i) {
            const reports::PlacedBand &b = *blocks[i].band;
            const int page = blocks[i].page;
            QCOMPARE(shownIn(words, page, b.item(QStringLiteral("tabN"))->rect).toLongLong(), rows[i]->tabN);
            // Adds up the hours as read from the PDF, not from the form. Columns without a printed
            // item are skipped, so what is summed is what a reader of the page would sum.
            double total = shownIn(words, page, b.item(QStringLiteral("workedHours"))->rect).toDouble();
            for (int a = 0; a < 11; ++a)
                if (const reports::PlacedItem *item = b.item(P5Layout::absenceHoursItem(a)))
                    total += shownIn(words, page, item->rect).toDouble();
            // This holds for each row, also for part of a month, as the norm covers just the days
            // on that form. A full schedule gives 23 × 8 = 184 hours, or 11040 minutes.
            QVERIFY2(total * 60 == rows[i]->normMinutes, qPrintable(QStringLiteral("№ %1: %2 hours").arg(rows[i]->tabN).arg(total)));
            checked += rows[i]->wholeMonth;
        }
        // Transferred employees have no row for the whole month, so not all of wholeMonth can be
        // expected. Nine tenths, in whole numbers (22 of 25), still shows that such rows are the
        // rule.
        QVERIFY(checked >= wholeMonth.size() * 9 / 10);

        // The workbook: a worksheet per form, the same totals, as numbers, and no reason without a code.
        const Sheet first = Sheet::read(xlsx);
        QCOMPARE(first.sheets.size(), forms.size());
        // Runs on over all the worksheets, while i starts again on each. So rows[row] keeps in
        // step with the order in which the forms were gathered above.
        qsizetype row = 0;
        for (qsizetype f = 0; f < forms.size(); ++f) {
            const Sheet sheet = Sheet::read(xlsx, first.sheets[f]);
            // The name is derived from the unit and the names of the sheets before it, as two
            // sheets of one workbook cannot share a name. Passing only the first f names repeats
            // the state in which the sheet was named.
            QCOMPARE(sheet.name, exports::p5SheetName(forms[f].details.unit, first.sheets.mid(0, f)));
            for (const auto &cells : sheet.rows)
                for (const SheetCell &cell : cells)
                    QVERIFY2(!cell.text().contains(u'?'), qPrintable(cell.text()));
            for (qsizetype i = 0; i < forms[f].employees.size(); ++i, ++row) {
                // Each employee takes a block of the same height, so the top row follows from the
                // place on this sheet, counted from 0.
                const int top = exports::p5FirstBlockRow + int(i) * exports::p5BlockRows;
                QCOMPARE(qint64(sheetNumber(sheet.cell(top, 1))), rows[row]->tabN);
                double total = sheetNumber(sheet.cell(top, exports::p5WorkedDaysColumn + 1));
                for (int a = 0; a < 11; ++a)
                    if (sheet.cell(top + 2, exports::p5FirstAbsenceColumn + a).type != SheetCell::Type::Empty)
                        total += sheetNumber(sheet.cell(top + 2, exports::p5FirstAbsenceColumn + a));
                QVERIFY(!sheet.cell(top, 2).text().isEmpty() && !sheet.cell(top + 2, 3).text().isEmpty()); // sex, position
                QVERIFY2(total * 60 == rows[row]->normMinutes, qPrintable(QStringLiteral("№ %1: %2 hours").arg(rows[row]->tabN).arg(total)));
            }
        }
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so moc's output has
// to be included after it for the slots to be found and run.
QTEST_MAIN(TestP5)
#include "tst_p5.moc"
