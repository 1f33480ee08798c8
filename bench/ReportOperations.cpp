// The reports over all employees, as the report window and `zevra report`
// make them: the timesheet split into fetching, layout and drawing (as printing draws), and
// whole, and as a workbook; the analysis chart fetched and whole; the totals
// by reason as PDF and as a workbook; timesheet form П-5 of a month as PDF and
// as a workbook.
#include "Operation.h"
#include "app/ReportCatalogue.h"

#include "data/Database.h"
#include "data/QueryObject.h"
#include "data/Transaction.h"
#include "export/P5Sheet.h"
#include "export/ReportFile.h"
#include "export/ReportTables.h"
#include "reportengine/LayoutPainter.h"
#include "reportengine/ReportFormat.h"
#include "reports/P5Report.h"
#include "reportengine/PdfWriter.h"
#include "reports/TotalsReport.h"
#include "reports/rAnaliz.h"
#include "reports/repWorks1.h"

#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QSaveFile>

namespace zevra::bench {

using data::Database;

namespace {

enum class Span { Month, Year, Decade };

QString spanText(Span span)
{
    switch (span) {
    case Span::Month: return QStringLiteral("one month");
    case Span::Year: return QStringLiteral("one year");
    case Span::Decade: break;
    }
    return QStringLiteral("ten years");
}

QString scratchFile(const Context &context, const QString &name, const QString &suffix)
{
    const QString dir = context.scratchDir.isEmpty() ? QDir::tempPath() : context.scratchDir;
    return QDir(dir).filePath(name + u'.' + suffix);
}

QString scratchPdf(const Context &context, const QString &name) { return scratchFile(context, name, QStringLiteral("pdf")); }

// What every timesheet operation starts from: the database and the period.
class TimesheetReportBase : public Operation
{
public:
    TimesheetReportBase(const Context &context, Span span) : m_context(context), m_span(span) {}
    void prepare() override
    {
        m_database = m_context.open();
        const Context::Range range = m_span == Span::Month  ? Context::reportMonth(*m_database)
                                     : m_span == Span::Year ? Context::reportYear(*m_database)
                                                            : Context::reportDecade(*m_database);
        m_begin = range.begin.startOfDay();
        m_end = range.end.startOfDay();
    }

protected:
    // The report as bzvitClick builds it, its queries open for the period.
    std::unique_ptr<TqrWorks1> openReport()
    {
        auto report = std::make_unique<TqrWorks1>(*m_database, nullptr);
        report->qlDate->setCaption(reports::periodLine(m_begin, m_end));
        report->openFor(m_begin, m_end);
        return report;
    }

    const Context &m_context;
    Span m_span;
    std::unique_ptr<Database> m_database;
    QDateTime m_begin, m_end;
};

// Opens the queries and walks them as the layout does, in one transaction as
// the layout reads: every employee, and for each the absences of the period
// (the query runs again for each), every field's text read.
class TimesheetFetch : public TimesheetReportBase
{
public:
    using TimesheetReportBase::TimesheetReportBase;
    void run() override
    {
        std::unique_ptr<TqrWorks1> report = openReport();
        data::QueryObject &works = *report->qWorks;
        data::QueryObject &absences = *report->qReasom;
        data::Transaction reading(*m_database);
        for (works.first(); !works.eof(); works.next()) {
            for (int f = 0; f < works.fieldCount(); ++f)
                m_sink += works.field(f)->displayText().size();
            for (absences.first(); !absences.eof(); absences.next())
                for (int f = 0; f < absences.fieldCount(); ++f)
                    m_sink += absences.field(f)->displayText().size();
        }
        reading.commit();
    }

private:
    qint64 m_sink = 0;
};

// Places every band on its page; the detail query runs again for each employee
// as the layout moves through them.
class TimesheetLayout : public TimesheetReportBase
{
public:
    using TimesheetReportBase::TimesheetReportBase;
    void before() override { m_report = openReport(); }
    void run() override { m_pages = m_report->layout().pageCount(); }
    void after() override { m_report.reset(); }

private:
    std::unique_ptr<TqrWorks1> m_report;
    int m_pages = 0;
};

// Draws a finished layout through Qt's PDF writer, the device printing
// draws on (a saved PDF goes through the program's own writer, page by page
// beside the layout, which the whole-PDF rows time).
class TimesheetRender : public TimesheetReportBase
{
public:
    using TimesheetReportBase::TimesheetReportBase;
    void prepare() override
    {
        TimesheetReportBase::prepare();
        m_layout = openReport()->layout();
        m_file = scratchPdf(m_context, QStringLiteral("timesheet-render"));
    }
    void run() override
    {
        QSaveFile file(m_file);
        if (!file.open(QIODevice::WriteOnly))
            throw Error(QStringLiteral("Cannot write %1").arg(m_file));
        {
            QPdfWriter writer(&file);
            writer.setTitle(QStringLiteral("Табель невиходів"));
            writer.setCreator(QStringLiteral("Зевра"));
            writer.setResolution(600);
            reports::LayoutPainter::setUpDevice(writer, m_layout.paper);
            reports::LayoutPainter::paint(writer, m_layout);
        }
        if (!file.commit())
            throw Error(QStringLiteral("Cannot write %1").arg(m_file));
    }
    void after() override { QFile::remove(m_file); }

private:
    reports::ReportLayout m_layout;
    QString m_file;
};

// The whole report to a PDF file, as `zevra report timesheet` makes it.
class TimesheetPdf : public TimesheetReportBase
{
public:
    using TimesheetReportBase::TimesheetReportBase;
    void prepare() override
    {
        TimesheetReportBase::prepare();
        m_file = scratchPdf(m_context, QStringLiteral("timesheet"));
    }
    void run() override
    {
        std::unique_ptr<TqrWorks1> report = openReport();
        reports::writePdf(*report, m_file);
    }
    void after() override { QFile::remove(m_file); }

private:
    QString m_file;
};

// The whole report as an Excel workbook, as `zevra report timesheet --output F.xlsx` makes it.
class TimesheetXlsx : public TimesheetReportBase
{
public:
    using TimesheetReportBase::TimesheetReportBase;
    void prepare() override
    {
        TimesheetReportBase::prepare();
        m_file = scratchFile(m_context, QStringLiteral("timesheet"), QStringLiteral("xlsx"));
    }
    void run() override
    {
        std::unique_ptr<TqrWorks1> report = openReport();
        exports::writeReportFile(*report, [&] { return exports::timesheetBook(*report); }, m_file);
    }
    void after() override { QFile::remove(m_file); }

private:
    QString m_file;
};

// The totals by reason over the year, to a PDF or a workbook as `zevra report totals` makes them.
class TotalsFile : public Operation
{
public:
    TotalsFile(const Context &context, const QString &suffix) : m_context(context), m_suffix(suffix) {}
    void prepare() override
    {
        m_database = m_context.open();
        const Context::Range range = Context::reportYear(*m_database);
        m_begin = range.begin.startOfDay();
        m_end = range.end.startOfDay();
        m_file = scratchFile(m_context, QStringLiteral("totals"), m_suffix);
    }
    void run() override
    {
        reports::TotalsReport report(*m_database, m_begin, m_end);
        exports::writeReportFile(report, [&] { return exports::totalsBook(report); }, m_file);
    }
    void after() override { QFile::remove(m_file); }

private:
    const Context &m_context;
    QString m_suffix;
    std::unique_ptr<Database> m_database;
    QDateTime m_begin, m_end;
    QString m_file;
};

// «Залишки відпусток» for everyone on the report year's last day, as `zevra report leave` writes it.
class LeaveFile : public Operation
{
public:
    LeaveFile(const Context &context, const QString &suffix) : m_context(context), m_suffix(suffix) {}
    void prepare() override
    {
        m_database = m_context.open();
        m_on = Context::reportYear(*m_database).end;
        m_file = scratchFile(m_context, QStringLiteral("leave"), m_suffix);
    }
    void run() override
    {
        app::PreparedReport report = app::prepareReport(app::reportKind(u"leave"), *m_database, {m_on, m_on, std::nullopt, QString()});
        report.save(m_file);
    }
    void after() override { QFile::remove(m_file); }

private:
    const Context &m_context;
    QString m_suffix;
    std::unique_ptr<Database> m_database;
    QDate m_on;
    QString m_file;
};

// Form П-5 of the report month for every employee employed in it, as `zevra report p5` writes it.
class P5File : public Operation
{
public:
    P5File(const Context &context, const QString &suffix) : m_context(context), m_suffix(suffix) {}
    void prepare() override
    {
        m_database = m_context.open();
        m_month = Context::reportMonth(*m_database).begin;
        m_file = scratchFile(m_context, QStringLiteral("p5"), m_suffix);
    }
    void run() override
    {
        reports::P5Report report(*m_database, m_month.year(), m_month.month());
        exports::writeP5File(report, m_file);
    }
    void after() override { QFile::remove(m_file); }

private:
    const Context &m_context;
    QString m_suffix;
    std::unique_ptr<Database> m_database;
    QDate m_month;
    QString m_file;
};

// ---------------------------------------------------------------------------
class ChartBase : public Operation
{
public:
    explicit ChartBase(const Context &context) : m_context(context) {}
    void prepare() override
    {
        m_database = m_context.open();
        const Context::Range range = Context::reportYear(*m_database);
        m_begin = range.begin.startOfDay();
        m_end = range.end.startOfDay();
        m_file = scratchPdf(m_context, QStringLiteral("chart"));
    }

protected:
    std::unique_ptr<TqrAnaliz> openReport()
    {
        auto report = std::make_unique<TqrAnaliz>(*m_database, nullptr);
        report->qlDate->setCaption(reports::periodLine(m_begin, m_end));
        report->openFor(m_begin, m_end);
        return report;
    }

    const Context &m_context;
    std::unique_ptr<Database> m_database;
    QDateTime m_begin, m_end;
    QString m_file;
};

class ChartFetch : public ChartBase
{
public:
    using ChartBase::ChartBase;
    void run() override
    {
        std::unique_ptr<TqrAnaliz> report = openReport();
        if (report->chart().slices.isEmpty())
            throw Error(QStringLiteral("The chart found no absences over the year."));
    }
};

class ChartPdf : public ChartBase
{
public:
    using ChartBase::ChartBase;
    void run() override
    {
        std::unique_ptr<TqrAnaliz> report = openReport();
        reports::writePdf(*report, m_file);
    }
    void after() override { QFile::remove(m_file); }
};

template<class T>
std::function<std::unique_ptr<Operation>(const Context &)> timesheet(Span span)
{
    return [span](const Context &c) { return std::unique_ptr<Operation>(new T(c, span)); };
}

} // namespace

// Every workbook, whatever its rows: they go to the file as they are made.
constexpr int workbookPeakMb = 150;

void addReportOperations(const Context &)
{
    for (const Span span : {Span::Month, Span::Year}) {
        const QString suffix = span == Span::Month ? QStringLiteral("month") : QStringLiteral("year");
        const QString what = QStringLiteral("timesheet report, %1, all: ").arg(spanText(span));
        const bool month = span == Span::Month;
        const int order = month ? 100 : 110;

        OperationInfo fetch;
        fetch.name = QStringLiteral("report_%1_fetch").arg(suffix);
        fetch.label = what + QStringLiteral("fetching");
        fetch.order = order;
        fetch.repetitions = month ? 5 : 3;
        fetch.floorRuns = month ? 9 : 3;
        if (month)
            fetch.target.maxFloorRatio = 2;
        fetch.make = timesheet<TimesheetFetch>(span);
        Operations::add(fetch);

        OperationInfo layout;
        layout.name = QStringLiteral("report_%1_layout").arg(suffix);
        layout.label = what + QStringLiteral("layout (re-runs the absences query)");
        layout.order = order + 1;
        layout.repetitions = 3;
        layout.floorRuns = 3;
        layout.make = timesheet<TimesheetLayout>(span);
        Operations::add(layout);

        OperationInfo render;
        render.name = QStringLiteral("report_%1_render").arg(suffix);
        render.label = what + QStringLiteral("drawing to PDF by Qt's writer, as printing draws");
        render.order = order + 2;
        render.repetitions = 3;
        render.hasFloor = false;
        render.make = timesheet<TimesheetRender>(span);
        Operations::add(render);

        OperationInfo whole;
        whole.name = QStringLiteral("report_%1_pdf").arg(suffix);
        whole.label = what + QStringLiteral("whole PDF");
        whole.order = order + 3;
        whole.repetitions = 3;
        whole.floorRuns = 3;
        if (month)
            whole.target.maxMs = 10000;
        whole.make = timesheet<TimesheetPdf>(span);
        Operations::add(whole);

        OperationInfo workbook;
        workbook.name = QStringLiteral("report_%1_xlsx").arg(suffix);
        workbook.label = what + QStringLiteral("whole XLSX");
        workbook.order = order + 4;
        workbook.repetitions = month ? 3 : 1;
        workbook.floorRuns = month ? 3 : 1;
        if (month)
            workbook.target.maxMs = 5000;
        // Rows go to the file as they are made: memory does not grow with them.
        workbook.target.maxPeakMb = workbookPeakMb;
        workbook.make = timesheet<TimesheetXlsx>(span);
        Operations::add(workbook);
    }

    // Memory that does not grow with the pages: they wait in a file, not in memory.
    OperationInfo decade;
    decade.name = QStringLiteral("report_decade_pdf");
    decade.label = QStringLiteral("timesheet report, ten years, all: whole PDF");
    decade.order = 115;
    decade.repetitions = 1;
    decade.hasFloor = false;
    decade.target.maxPeakMb = 400;
    decade.make = timesheet<TimesheetPdf>(Span::Decade);
    Operations::add(decade);

    OperationInfo chartFetch;
    chartFetch.name = QStringLiteral("chart_year_fetch");
    chartFetch.label = QStringLiteral("chart, one year: fetching");
    chartFetch.order = 120;
    chartFetch.repetitions = 10;
    chartFetch.make = [](const Context &c) { return std::unique_ptr<Operation>(new ChartFetch(c)); };
    Operations::add(chartFetch);

    OperationInfo chart;
    chart.name = QStringLiteral("chart_year_pdf");
    chart.label = QStringLiteral("chart, one year: whole PDF");
    chart.order = 121;
    chart.repetitions = 10;
    chart.target.maxMs = 1000;
    chart.make = [](const Context &c) { return std::unique_ptr<Operation>(new ChartPdf(c)); };
    Operations::add(chart);

    for (const char *suffix : {"pdf", "xlsx"}) {
        OperationInfo totals;
        totals.name = QStringLiteral("totals_year_%1").arg(QLatin1StringView(suffix));
        totals.label = QStringLiteral("totals by reason, one year, all: whole %1").arg(QString::fromLatin1(suffix).toUpper());
        totals.order = 130;
        totals.repetitions = 3;
        totals.floorRuns = 3;
        totals.target.maxMs = 5000;
        if (QLatin1StringView(suffix) == u"xlsx")
            totals.target.maxPeakMb = workbookPeakMb;
        totals.make = [suffix](const Context &c) { return std::unique_ptr<Operation>(new TotalsFile(c, QString::fromLatin1(suffix))); };
        Operations::add(totals);

        OperationInfo p5;
        p5.name = QStringLiteral("p5_month_%1").arg(QLatin1StringView(suffix));
        p5.label = QStringLiteral("form П-5, one month, all: whole %1").arg(QString::fromLatin1(suffix).toUpper());
        p5.order = 140;
        p5.repetitions = 3;
        p5.floorRuns = 3;
        p5.target.maxMs = 10000;
        if (QLatin1StringView(suffix) == u"xlsx")
            p5.target.maxPeakMb = workbookPeakMb;
        p5.make = [suffix](const Context &c) { return std::unique_ptr<Operation>(new P5File(c, QString::fromLatin1(suffix))); };
        Operations::add(p5);

        OperationInfo leave;
        leave.name = QStringLiteral("leave_%1").arg(QLatin1StringView(suffix));
        leave.label = QStringLiteral("leave balances on a date, all: whole %1").arg(QString::fromLatin1(suffix).toUpper());
        leave.order = 150;
        leave.repetitions = 3;
        leave.floorRuns = 3;
        leave.target.maxMs = 10000;
        leave.make = [suffix](const Context &c) { return std::unique_ptr<Operation>(new LeaveFile(c, QString::fromLatin1(suffix))); };
        Operations::add(leave);
    }
}

} // namespace zevra::bench
