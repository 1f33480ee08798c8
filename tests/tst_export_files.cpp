// Saved tables as files: CSV quoting and numbers by locale, the totals
// report's pages (landscape, reason columns continued across pages with the
// employee columns repeated), a file that cannot be written leaving nothing
// behind and saying why, and `zevra report` choosing the kind of file by its
// extension; a form's merged ranges and their values whether the workbook
// streams its rows or keeps its cells, and a form written out of its rows'
// order refused.
#include "SheetReader.h"
#include "TestDatabase.h"
#include "ZevraProgram.h"

#include "app/ReportCatalogue.h"
#include "base/Errors.h"
#include "dates/DateFormat.h"
#include "export/CsvWriter.h"
#include "export/ReportFile.h"
#include "export/ReportTables.h"
#include "export/XlsxWorkbook.h"
#include "reports/ReasonTotals.h"
#include "reportengine/ReportFormat.h"
#include "reports/TotalsReport.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QtTest>
#include <unistd.h>

using namespace zevra;
using zevra::exports::CsvWriter;
using zevra::exports::ExportTable;
using zevra::reports::ReasonTotals;
using zevra::reports::ReportLayout;
using zevra::reports::TotalsReport;
using zevra::test::runZevra;
using zevra::test::Sheet;
using zevra::test::TestDatabase;

namespace {

QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

QLocale ukrainian() { return QLocale(QLocale::Ukrainian, QLocale::Ukraine); }

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A small file system of the test's own (a tmpfs), to fill or make read-only.
class Mount
{
public:
    explicit Mount(const QString &options) : m_path(m_dir.path())
    {
        m_mounted = run(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), options,
                                                  QStringLiteral("tmpfs"), m_path});
    }
    ~Mount()
    {
        if (m_mounted)
            run(QStringLiteral("umount"), {m_path});
    }
    bool mounted() const { return m_mounted; }
    const QString &path() const { return m_path; }
    bool makeReadOnly() { return run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro"), m_path}); }
    // Writes a file until the disk has no room left.
    void fill()
    {
        QFile filler(m_path + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
    bool m_mounted = false;
};

ReasonTotals sampleTotals(int reasons, int employees)
{
    ReasonTotals totals;
    for (int r = 0; r < reasons; ++r)
        totals.reasons.push_back({r + 1, QStringLiteral("Причина %1").arg(r + 1)});
    totals.reasonTotals.fill(0, reasons);
    for (int e = 0; e < employees; ++e) {
        ReasonTotals::Employee row{e + 1, QStringLiteral("Прізвище%1").arg(e + 1), QStringLiteral("Ім'я"), QStringLiteral("По батькові"), {}, 0, 0};
        for (int r = 0; r < reasons; ++r) {
            row.hours << double((e + r) % 5);
            row.total += (e + r) % 5;
            totals.reasonTotals[r] += (e + r) % 5;
        }
        row.days = e % 4;
        totals.total += row.total;
        totals.days += row.days;
        totals.employees.push_back(row);
    }
    return totals;
}

// Every page's heading and employee rows, by column name.
QStringList headings(const reports::LayoutPage &page)
{
    for (const auto &band : page.bands)
        if (band.name == u"heading") {
            QStringList names;
            for (const auto &item : band.items)
                if (item.kind == reports::PlacedItem::Kind::Text)
                    names << item.text;
            return names;
        }
    return {};
}

QStringList columnOnPage(const reports::LayoutPage &page, const QString &column)
{
    QStringList values;
    for (const auto &band : page.bands)
        if (band.name == u"employee" || band.name == u"total")
            values << band.text(column);
    return values;
}

} // namespace

class TestExportFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { dates::setAppLocale(ukrainian()); }

    void csvField_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QVariant>("cell");
        QTest::addColumn<QString>("field");
        const QLocale uk = ukrainian();
        const QLocale en(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("plain text") << uk << QVariant(QStringLiteral("Відпустка")) << QStringLiteral("Відпустка");
        QTest::newRow("the separator") << uk << QVariant(QStringLiteral("а;б")) << QStringLiteral("\"а;б\"");
        QTest::newRow("a comma beside ;") << uk << QVariant(QStringLiteral("а,б")) << QStringLiteral("а,б");
        QTest::newRow("a comma beside ,") << en << QVariant(QStringLiteral("а,б")) << QStringLiteral("\"а,б\"");
        QTest::newRow("quotes") << uk << QVariant(QStringLiteral("він сказав \"так\"")) << QStringLiteral("\"він сказав \"\"так\"\"\"");
        QTest::newRow("a line break") << uk << QVariant(QStringLiteral("два\nрядки")) << QStringLiteral("\"два\nрядки\"");
        QTest::newRow("a carriage return") << uk << QVariant(QStringLiteral("а\rб")) << QStringLiteral("\"а\rб\"");
        QTest::newRow("decimal comma") << uk << QVariant(7.5) << QStringLiteral("7,5");
        QTest::newRow("decimal point") << en << QVariant(7.5) << QStringLiteral("7.5");
        QTest::newRow("no grouping") << uk << QVariant(1234567.25) << QStringLiteral("1234567,25");
        QTest::newRow("whole double") << uk << QVariant(8.0) << QStringLiteral("8");
        QTest::newRow("integer") << en << QVariant(qint64(12345)) << QStringLiteral("12345");
        QTest::newRow("date") << uk << QVariant(QDate(2026, 12, 1)) << QStringLiteral("2026-12-01");
        QTest::newRow("nothing") << uk << QVariant() << QString();
        // What a spreadsheet would run as a formula is written as text.
        QTest::newRow("a formula") << uk << QVariant(QStringLiteral("=1+1")) << QStringLiteral("'=1+1");
        QTest::newRow("a link formula") << uk << QVariant(QStringLiteral("=HYPERLINK(\"http://x\")"))
                                        << QStringLiteral("\"'=HYPERLINK(\"\"http://x\"\")\"");
        QTest::newRow("a command") << uk << QVariant(QStringLiteral("=cmd|' /C calc'!A0")) << QStringLiteral("'=cmd|' /C calc'!A0");
        QTest::newRow("a plus") << uk << QVariant(QStringLiteral("+1+1")) << QStringLiteral("'+1+1");
        QTest::newRow("a minus") << uk << QVariant(QStringLiteral("-1+1")) << QStringLiteral("'-1+1");
        QTest::newRow("an at") << uk << QVariant(QStringLiteral("@SUM(A1)")) << QStringLiteral("'@SUM(A1)");
        QTest::newRow("a tab first") << uk << QVariant(QStringLiteral("\t=1")) << QStringLiteral("'\t=1");
        QTest::newRow("a carriage return first") << uk << QVariant(QStringLiteral("\r=1")) << QStringLiteral("\"'\r=1\"");
        QTest::newRow("a negative number as text") << uk << QVariant(QStringLiteral("-7,5")) << QStringLiteral("-7,5");
        QTest::newRow("a signed number as text") << en << QVariant(QStringLiteral("+8")) << QStringLiteral("+8");
        QTest::newRow("a negative number") << uk << QVariant(-7.5) << QStringLiteral("-7,5");
        QTest::newRow("an equals sign inside") << uk << QVariant(QStringLiteral("a=1")) << QStringLiteral("a=1");
    }

    // A surname a clerk typed as a formula reaches the spreadsheet as that text.
    void formulaInANameStaysText()
    {
        TestDatabase t(TestDatabase::Engine::Sqlite);
        t.addReason(1, QStringLiteral("=2*3"));
        t.addEmployee(7, QStringLiteral("=1+1"));
        t.addAbsence(7, QDate(2026, 12, 3), 1, 6);
        const QString csv = t.dir() + QStringLiteral("/підсумки.csv");
        const auto r = runZevra({QStringLiteral("report"), QStringLiteral("totals"), QStringLiteral("--database"), t.location(),
                                 QStringLiteral("--from"), QStringLiteral("2026-12-01"), QStringLiteral("--to"), QStringLiteral("2026-12-31"),
                                 QStringLiteral("--output"), csv});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const Sheet sheet = Sheet::read(csv);
        QStringList texts;
        // The reason heads a column, the employee has a row.
        for (const auto &row : sheet.rows)
            for (const zevra::test::SheetCell &cell : row) {
                QVERIFY2(cell.type != zevra::test::SheetCell::Type::Formula, qPrintable(cell.text()));
                texts << cell.text();
            }
        QVERIFY2(texts.contains(QStringLiteral("=1+1")), qPrintable(texts.join(u'|')));
        QVERIFY2(texts.contains(QStringLiteral("=2*3")), qPrintable(texts.join(u'|')));
    }
    void csvField()
    {
        QFETCH(QLocale, locale);
        QFETCH(QVariant, cell);
        QFETCH(QString, field);
        ExportTable table;
        table.headers = {QStringLiteral("Стовпець")};
        table.addRow({cell});
        const QByteArray expected = QByteArrayLiteral("\xEF\xBB\xBF") + (QStringLiteral("Стовпець\r\n") + field + QStringLiteral("\r\n")).toUtf8();
        QCOMPARE(CsvWriter(locale).text(table), expected);
    }

    void csvSeparatorFollowsTheDecimalSeparator_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QChar>("separator");
        QTest::newRow("Ukrainian") << ukrainian() << QChar(u';');
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << QChar(u';');
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << QChar(u',');
    }
    void csvSeparatorFollowsTheDecimalSeparator()
    {
        QFETCH(QLocale, locale);
        QFETCH(QChar, separator);
        CsvWriter writer(locale);
        QCOMPARE(writer.separator(), separator);
        ExportTable table;
        table.headers = {QStringLiteral("а"), QStringLiteral("б")};
        table.addRow({QStringLiteral("в"), 1.5});
        const QString text = QString::fromUtf8(writer.text(table).mid(3));
        QCOMPARE(text.section(QStringLiteral("\r\n"), 0, 0), QStringLiteral("а") + separator + QStringLiteral("б"));
        QCOMPARE(text.section(QStringLiteral("\r\n"), 1, 1), QStringLiteral("в") + separator + locale.toString(1.5));
    }

    // A report saved through the catalogue is written in the locale of the
    // connection it was read through: each user's separator.
    void savedReportTakesTheSessionsSeparator_data() { csvSeparatorFollowsTheDecimalSeparator_data(); }
    void savedReportTakesTheSessionsSeparator()
    {
        QFETCH(QLocale, locale);
        QFETCH(QChar, separator);
        TestDatabase t(TestDatabase::Engine::Sqlite);
        t.addEmployee(7, QStringLiteral("Шевченко"));
        t.addReason(1, QStringLiteral("Відпустка"));
        t.addAbsence(7, QDate(2026, 12, 3), 1, 8);
        data::Session session;
        session.locale = locale;
        const auto db = data::Database::open(t.location(), data::Database::OpenMode::Existing, session);
        app::PreparedReport report = app::prepareReport(app::reportKind(u"totals"), *db, {QDate(2026, 12, 1), QDate(2026, 12, 31), {}});
        const QString csv = t.dir() + QStringLiteral("/підсумки.csv");
        report.save(csv);
        const QString heading = QString::fromUtf8(readAll(csv).mid(3)).section(QStringLiteral("\r\n"), 0, 0);
        QVERIFY2(heading.contains(separator), qPrintable(heading));
        QVERIFY2(!heading.contains(separator == u';' ? u',' : u';'), qPrintable(heading));
    }

    void totalsFitOneLandscapePage()
    {
        const ReportLayout layout = TotalsReport::layoutOf(sampleTotals(3, 5), QStringLiteral("з 01.12.2026 по 31.12.2026"));
        QCOMPARE(layout.paper, QSizeF(297, 210));
        QCOMPARE(layout.pageCount(), 1);
        QCOMPARE(headings(layout.pages[0]), QStringList({QStringLiteral("Таб №"), QStringLiteral("Прізвище"), QStringLiteral("Ім'я"),
                                                         QStringLiteral("По батькові"), QStringLiteral("Причина 1"), QStringLiteral("Причина 2"),
                                                         QStringLiteral("Причина 3"), QStringLiteral("Всього"), QStringLiteral("Днів")}));
        QCOMPARE(columnOnPage(layout.pages[0], QStringLiteral("surname")).last(), QStringLiteral("Разом"));
        // Zero hours print as nothing; the totals always print.
        QCOMPARE(columnOnPage(layout.pages[0], QStringLiteral("reason0")).first(), QString());
        QCOMPARE(columnOnPage(layout.pages[0], QStringLiteral("total")).first(), QStringLiteral("3"));
    }

    void totalsColumnsContinueAcrossPages()
    {
        const ReasonTotals totals = sampleTotals(15, 4);
        const ReportLayout layout = TotalsReport::layoutOf(totals, QString());
        QVERIFY(layout.pageCount() >= 2);
        QStringList reasonsSeen;
        for (int p = 0; p < layout.pageCount(); ++p) {
            const reports::LayoutPage &page = layout.pages[p];
            const QStringList heads = headings(page);
            QCOMPARE(heads.mid(0, 4), QStringList({QStringLiteral("Таб №"), QStringLiteral("Прізвище"), QStringLiteral("Ім'я"), QStringLiteral("По батькові")}));
            QCOMPARE(columnOnPage(page, QStringLiteral("surname")),
                     QStringList({QStringLiteral("Прізвище1"), QStringLiteral("Прізвище2"), QStringLiteral("Прізвище3"), QStringLiteral("Прізвище4"),
                                  QStringLiteral("Разом")}));
            const bool last = p == layout.pageCount() - 1;
            QCOMPARE(heads.contains(QStringLiteral("Всього")), last);
            for (const QString &h : heads.mid(4))
                if (h.startsWith(u"Причина"))
                    reasonsSeen << h;
            for (const auto &band : page.bands)
                for (const auto &item : band.items)
                    QVERIFY2(item.rect.right() <= layout.paper.width() - layout.margins.right() + 0.01, qPrintable(item.name));
        }
        QStringList all;
        for (const auto &r : totals.reasons)
            all << r.name;
        QCOMPARE(reasonsSeen, all);
        QCOMPARE(columnOnPage(layout.pages.last(), QStringLiteral("total")).last(), reports::formatSum(totals.total));
        QVERIFY(layout.pages[0].extras.size() == 1 && layout.pages[0].extras[0].text.startsWith(u"Сторінка 1 з"));
    }

    void totalsRowsContinueDownPages()
    {
        const ReasonTotals totals = sampleTotals(2, 100);
        const ReportLayout layout = TotalsReport::layoutOf(totals, QString());
        QVERIFY(layout.pageCount() >= 4);
        QStringList numbers;
        for (const auto &page : layout.pages) {
            QCOMPARE(headings(page).size(), 4 + 2 + 2);
            numbers << columnOnPage(page, QStringLiteral("tabN"));
            for (const auto &band : page.bands)
                QVERIFY(band.rect.bottom() <= layout.paper.height() - layout.margins.bottom() + 0.01);
        }
        QCOMPARE(numbers.size(), 101);
        QCOMPARE(numbers.first(), QStringLiteral("1"));
        QCOMPARE(numbers[99], QStringLiteral("100"));
        QCOMPARE(numbers.last(), QString()); // the total row
    }

    // A heading or a name wider than its cell wraps onto more lines in the
    // cell's own face and size, never squeezed nor over the next cell; the
    // headings and the rows grow to hold them, and the pages still hold the rows.
    void totalsTextsWrapInTheirCells_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("surname");
        QTest::addColumn<int>("reasonLines");  // 1: exactly one line; more: at least so many
        QTest::addColumn<int>("surnameLines");
        QTest::newRow("all fit") << QStringLiteral("Прогул") << QStringLiteral("Шевченко") << 1 << 1;
        QTest::newRow("two-word reason") << QStringLiteral("Відпустка без збереження") << QStringLiteral("Шевченко") << 2 << 1;
        QTest::newRow("apostrophe") << QStringLiteral("Виконання держобов'язків") << QStringLiteral("Шевченко") << 2 << 1;
        QTest::newRow("three lines of reason")
            << QStringLiteral("Відпустка у зв'язку з навчанням без збереження") << QStringLiteral("Шевченко") << 3 << 1;
        QTest::newRow("long double surname") << QStringLiteral("Прогул") << QStringLiteral("Кириленко-Максименко-Остапенко") << 1 << 2;
    }
    void totalsTextsWrapInTheirCells()
    {
        QFETCH(QString, reason);
        QFETCH(QString, surname);
        QFETCH(int, reasonLines);
        QFETCH(int, surnameLines);
        ReasonTotals totals = sampleTotals(2, 60);
        totals.reasons[1].name = reason;
        totals.employees[0].surname = surname;
        const ReportLayout layout = TotalsReport::layoutOf(totals, QString());
        const double mmPerPixel = 25.4 / QGuiApplication::primaryScreen()->logicalDotsPerInchY();
        QStringList numbers;
        for (const auto &page : layout.pages) {
            double below = 0;
            for (const auto &band : page.bands) {
                QVERIFY2(band.rect.top() >= below - 1e-6, qPrintable(band.name));
                below = band.rect.bottom();
                QVERIFY(band.rect.bottom() <= layout.paper.height() - layout.margins.bottom() + 0.01);
                for (const auto &item : band.items) {
                    if (item.kind != reports::PlacedItem::Kind::Text)
                        continue;
                    QCOMPARE(item.font.pointSize, band.name == u"title" ? item.font.pointSize : 9.0);
                    const QFontMetricsF metrics(item.font.font());
                    const QStringList lines = item.lines.isEmpty() ? QStringList{item.text} : item.lines;
                    // Broken between words, or inside a word too long for the cell.
                    QCOMPARE(lines.join(QString()).remove(u' '), QString(item.text).remove(u' '));
                    for (const QString &line : lines)
                        QVERIFY2(metrics.horizontalAdvance(line) * mmPerPixel <= item.rect.width() + 0.01, qPrintable(line));
                    QVERIFY2(item.rect.bottom() <= band.rect.bottom() + 1e-6, qPrintable(item.text));
                    QVERIFY2(lines.size() * metrics.height() * mmPerPixel <= item.rect.height() + 1e-6, qPrintable(item.text));
                    // One line where it fits, else at least as many as it has parts.
                    auto expect = [&](const QString &text, int count) {
                        if (item.text == text)
                            QVERIFY2(count == 1 ? lines.size() == 1 : lines.size() >= count, qPrintable(lines.join(u'|')));
                    };
                    expect(reason, reasonLines);
                    expect(surname, surnameLines);
                }
            }
            numbers << columnOnPage(page, QStringLiteral("tabN"));
        }
        QCOMPARE(numbers.size(), 61);
        QCOMPARE(numbers.first(), QStringLiteral("1"));
    }

    // A form sheet in two parts: ranges over several rows and over one, a
    // number in a range's first cell, a cell beside a range, rows of their
    // own height; whether the rows go to the file as they come or the cells
    // stay until it is saved.
    void formSheetKeepsItsMergedValues_data()
    {
        QTest::addColumn<bool>("streamed");
        QTest::newRow("rows streamed") << true;
        QTest::newRow("cells kept") << false;
    }
    void formSheetKeepsItsMergedValues()
    {
        QFETCH(bool, streamed);
        using exports::FormSheet;
        using exports::XlsxWorkbook;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("форма.xlsx"));
        FormSheet top;
        top.name = QStringLiteral("Форма");
        top.columnWidths = {10, 10, 10};
        top.merge(0, 0, 0, 2, QStringLiteral("Назва"), FormSheet::Style::Title);
        top.merge(1, 0, 3, 0, 7, FormSheet::Style::Cell);
        top.add(1, 1, QStringLiteral("б2"), FormSheet::Style::Cell);
        top.merge(2, 1, 2, 2, 2.5, FormSheet::Style::Cell);
        top.add(3, 2, QStringLiteral("в4"));
        top.rowHeights = {{2, 30.0}, {1, 24.0}};
        top.lastRow = 3;
        top.lastColumn = 2;
        FormSheet more;
        more.merge(4, 1, 5, 2, QStringLiteral("нижче"), FormSheet::Style::Bold);
        more.add(5, 0, 9);
        more.rowHeights = {{4, 40.0}};
        more.lastRow = 5;
        more.lastColumn = 2;
        XlsxWorkbook book(streamed ? XlsxWorkbook::Cells::Streamed : XlsxWorkbook::Cells::Kept);
        const int sheet = book.addFormSheet(top);
        book.addFormPart(sheet, more);
        book.save(path);
        const Sheet read = Sheet::read(path);
        QCOMPARE(read.setup.merged, (QStringList{QStringLiteral("A1:C1"), QStringLiteral("A2:A4"), QStringLiteral("B3:C3"),
                                                 QStringLiteral("B5:C6")}));
        QCOMPARE(read.cell(0, 0).text(), QStringLiteral("Назва"));
        QCOMPARE(read.cell(1, 0).value.toDouble(), 7.0);
        QCOMPARE(read.cell(1, 1).text(), QStringLiteral("б2"));
        QCOMPARE(read.cell(2, 1).value.toDouble(), 2.5);
        QCOMPARE(read.cell(3, 2).text(), QStringLiteral("в4"));
        QCOMPARE(read.cell(4, 1).text(), QStringLiteral("нижче"));
        QCOMPARE(read.cell(5, 0).value.toDouble(), 9.0);
        QCOMPARE(read.setup.printArea.section(u'!', -1), QStringLiteral("$A$1:$C$6"));
        QCOMPARE(read.setup.rowHeights, (QMap<int, double>{{2, 24.0}, {3, 30.0}, {5, 40.0}}));
    }

    // Rows already in the file cannot take more: a part above them is refused, not lost.
    void formPartAboveTheWrittenRowsIsRefused()
    {
        using exports::FormSheet;
        FormSheet top;
        top.add(0, 0, QStringLiteral("а"));
        top.add(3, 0, QStringLiteral("г"));
        top.lastRow = 3;
        FormSheet above;
        above.add(1, 0, QStringLiteral("б"));
        above.lastRow = 1;
        exports::XlsxWorkbook book;
        const int sheet = book.addFormSheet(top);
        QVERIFY_THROWS_EXCEPTION(Error, book.addFormPart(sheet, above));
    }

    void failedWriteLeavesNoFile_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("format");
        for (const char *place : {"missing folder", "read-only", "disk full"})
            for (const char *format : {"pdf", "xlsx", "csv"})
                QTest::addRow("%s, %s", place, format) << QString::fromLatin1(place) << QString::fromLatin1(format);
    }
    void failedWriteLeavesNoFile()
    {
        QFETCH(QString, place);
        QFETCH(QString, format);
        TestDatabase t(TestDatabase::Engine::Sqlite);
        t.addReason(1, QStringLiteral("Відпустка"));
        for (int n = 1; n <= 200; ++n) {
            t.addEmployee(n, QStringLiteral("Працівник%1").arg(n));
            t.addAbsence(n, QDate(2026, 12, 1 + n % 28), 1, 8);
        }
        TotalsReport report(t.db(), day(2026, 12, 1), day(2026, 12, 31));

        std::unique_ptr<Mount> mount;
        QString folder = t.dir() + QStringLiteral("/немає");
        QString reason = QStringLiteral("теки «%1» немає").arg(folder);
        const QByteArray old = "старий звіт";
        if (place != u"missing folder") {
            mount = std::make_unique<Mount>(QStringLiteral("size=256k"));
            if (!mount->mounted())
                QSKIP("mounting a tmpfs needs root");
            folder = mount->path();
        }
        const QString path = folder + QStringLiteral("/звіт.") + format;
        if (mount) {
            QFile previous(path);
            QVERIFY(previous.open(QIODevice::WriteOnly) && previous.write(old) == old.size());
            previous.close();
            if (place == u"read-only") {
                QVERIFY(mount->makeReadOnly());
                reason = QStringLiteral("немає дозволу на запис у теку «%1»").arg(folder);
            } else {
                mount->fill();
                reason = QStringLiteral("на диску немає місця");
            }
        }
        const QStringList before = QDir(folder).entryList(QDir::Files);
        try {
            exports::writeReportFile(report, [&] { return exports::totalsBook(report); }, path);
            QFAIL("the write went through");
        } catch (const Error &error) {
            QVERIFY2(error.message().startsWith(QStringLiteral("Не вдалося записати файл «%1»: ").arg(path)), qPrintable(error.message()));
            QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
        }
        // Nothing new beside what was there, and the earlier file as it was.
        QCOMPARE(QDir(folder).entryList(QDir::Files), before);
        if (mount)
            QCOMPARE(readAll(path), old);
        else
            QVERIFY(!QFile::exists(path));
    }

    void commandLineChoosesTheFileByItsExtension()
    {
        TestDatabase t(TestDatabase::Engine::Sqlite);
        t.addReason(1, QStringLiteral("Відпустка"));
        t.addEmployee(7, QStringLiteral("Шевченко"));
        t.addAbsence(7, QDate(2026, 12, 3), 1, 6);
        const QStringList period{QStringLiteral("--database"), t.location(), QStringLiteral("--from"), QStringLiteral("2026-12-01"),
                                 QStringLiteral("--to"), QStringLiteral("2026-12-31")};

        const QString workbook = t.dir() + QStringLiteral("/Підсумки.XLSX");
        auto r = runZevra(QStringList{QStringLiteral("report"), QStringLiteral("totals")} + period + QStringList{QStringLiteral("--output"), workbook});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(QStringLiteral("рядків: 2")), qPrintable(r.out));
        const Sheet sheet = Sheet::read(workbook);
        QCOMPARE(sheet.name, QStringLiteral("Підсумки за причинами"));
        QCOMPARE(sheet.rows.value(1).value(1).text(), QStringLiteral("Шевченко"));
        QCOMPARE(sheet.rows.value(1).value(4).value.toDouble(), 6.0);

        const QString pdf = t.dir() + QStringLiteral("/підсумки.pdf");
        r = runZevra(QStringList{QStringLiteral("report"), QStringLiteral("totals")} + period + QStringList{QStringLiteral("--output"), pdf});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(r.out.contains(QStringLiteral("сторінок: 1")));
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(info.waitForFinished(30000));
        const QString pageSize = QString::fromUtf8(info.readAllStandardOutput()).section(QStringLiteral("Page size:"), 1).section(u'\n', 0, 0);
        const QStringList points = pageSize.simplified().split(u' ');
        // A4 landscape: 842 x 595 points.
        QVERIFY2(points.size() >= 3 && qAbs(points[0].toDouble() - 841.9) < 1 && qAbs(points[2].toDouble() - 595.3) < 1, qPrintable(pageSize));

        const QString csv = t.dir() + QStringLiteral("/табель.csv");
        r = runZevra(QStringList{QStringLiteral("report"), QStringLiteral("timesheet"), QStringLiteral("--employee"), QStringLiteral("7")} + period
                     + QStringList{QStringLiteral("--output"), csv});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(readAll(csv).startsWith("\xEF\xBB\xBF"));
        QCOMPARE(Sheet::read(csv).rows.size(), 1 + 1); // the heading and the one absence: no total row

        // The chart's PDF carries the report's title.
        const QString chart = t.dir() + QStringLiteral("/діаграма.pdf");
        r = runZevra(QStringList{QStringLiteral("report"), QStringLiteral("chart")} + period + QStringList{QStringLiteral("--output"), chart});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QProcess chartInfo;
        chartInfo.start(QStringLiteral("pdfinfo"), {chart});
        QVERIFY(chartInfo.waitForFinished(30000));
        const QString title = QString::fromUtf8(chartInfo.readAllStandardOutput()).section(QStringLiteral("Title:"), 1).section(u'\n', 0, 0);
        QCOMPARE(title.trimmed(), QStringLiteral("Діаграма невиходів працівників підприємства"));
    }

    void commandLineRefusesOtherExtensions_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("code"); // 2: the command line cannot be read; 1: it cannot be done
        const QString extension = QStringLiteral("Звіт записується у файл .pdf, .xlsx або .csv");
        QTest::newRow("doc") << QStringList{QStringLiteral("timesheet")} << QStringLiteral("звіт.doc") << extension << 2;
        QTest::newRow("none") << QStringList{QStringLiteral("chart")} << QStringLiteral("звіт") << extension << 2;
        QTest::newRow("xls") << QStringList{QStringLiteral("totals")} << QStringLiteral("звіт.xls") << extension << 2;
        QTest::newRow("unknown report") << QStringList{QStringLiteral("summary")} << QStringLiteral("звіт.csv")
                                        << QStringLiteral("Вкажіть звіт: zevra report timesheet|chart|totals") << 2;
        QTest::newRow("unknown employee") << QStringList{QStringLiteral("totals"), QStringLiteral("--employee"), QStringLiteral("99")}
                                          << QStringLiteral("звіт.csv") << QStringLiteral("Працівника з табельним номером 99 немає") << 1;
    }
    void commandLineRefusesOtherExtensions()
    {
        QFETCH(QStringList, words);
        QFETCH(QString, output);
        QFETCH(QString, message);
        QFETCH(int, code);
        TestDatabase t(TestDatabase::Engine::Sqlite);
        const QString path = t.dir() + u'/' + output;
        const auto r = runZevra(QStringList{QStringLiteral("--database"), t.location(), QStringLiteral("report")} + words
                                + QStringList{QStringLiteral("--from"), QStringLiteral("2026-12-01"), QStringLiteral("--to"),
                                              QStringLiteral("2026-12-31"), QStringLiteral("--output"), path});
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // The database, and in the write-ahead log's mode its log and the log's index.
        QCOMPARE(QDir(t.dir()).entryList(QDir::Files | QDir::NoDotAndDotDot),
                 QDir(t.dir()).entryList({QStringLiteral("*.db"), QStringLiteral("*.db-wal"), QStringLiteral("*.db-shm")}, QDir::Files));
    }
};

QTEST_MAIN(TestExportFiles)
#include "tst_export_files.moc"
