#pragma once

#include "export/ExportTable.h"

#include "reportengine/PrintableReport.h"
#include "reportwindows/PageView.h"

#include <QCache>
#include <QDialog>
#include <chrono>
#include <functional>
#include <memory>

class QLabel;
class QPainter;
class QSpinBox;
class QTimer;

namespace zevra::app { struct PreparedReport; }

namespace zevra::reports {

class LayoutRun;
class PageSpool;

// What a report shows as a table, for saving it to a spreadsheet.
using ReportTable = std::function<exports::ExportBook()>;
// Writes a report laid out as a form of its own to a workbook (.xlsx); throws zevra::Error.
using WorkbookWriter = std::function<void(const QString &fileName)>;

// The print preview of a report: its pages with zoom and page navigation,
// printing (which builds the report again, straight to the printer) and
// saving as PDF; given the report's table, saving that as Excel or CSV too.
// It opens on the first page laid out and lays out the rest between the
// clerk's actions, the count growing ("з 120…") until it is final.
class ReportPreview : public QDialog
{
    Q_OBJECT
public:
    explicit ReportPreview(PrintableReport &report, QWidget *parent = nullptr, ReportTable table = {}, WorkbookWriter workbook = {});
    ~ReportPreview() override;

    // The pages laid out so far.
    int pageCount() const;
    int currentPage() const;
    bool allPagesLaidOut() const { return m_complete; }
    // Lays out the pages still to come, at once.
    void layOutRemainingPages();
    PageView *previewWidget() const { return m_preview; }
    // Page `index` (from 0) as the preview draws it.
    LayoutPage page(int index);
    // How long the preview lays out pages before it lets the clerk act again;
    // tests take one page at a time.
    static void setLayoutSlice(std::chrono::milliseconds slice);

    // Writes the report, built again, to a PDF file, with a progress bar and
    // "Скасувати"; throws zevra::Error, or zevra::Abort when cancelled (no file then).
    int saveAsPdf(const QString &fileName);
    // Writes the report's table (or its own workbook) to an .xlsx or .csv file, by its extension; throws zevra::Error.
    void saveAsTable(const QString &fileName);

public Q_SLOTS:
    void printReport();
    void savePdfClicked();
    void saveExcelClicked();
    void saveCsvClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The clerk is told where the file went.
    void tellSaved(const QString &fileName);
    // Lays out pages until the slice of time is over (at least one page).
    void layOutSlice(std::chrono::milliseconds slice);
    void paintPage(QPainter &painter, int index);
    // Runs a print or a save with a progress bar whose "Скасувати" stops it.
    int withProgress(const QString &label, const std::function<int(const PrintProgress &)> &work);
    // Every way of turning the pages ends here or in a scroll of the view,
    // so that the counter always names the page shown.
    void showPage(int page);
    void zoomChanged();
    void updatePageControls();
    // The file the clerk chooses, with the suffix added when none was typed; empty when cancelled.
    QString askFileName(const QString &caption, const QString &filter, const QString &suffix);

    PrintableReport &m_report;
    ReportTable m_table;
    WorkbookWriter m_workbook;
    std::unique_ptr<LayoutRun> m_run;
    bool m_complete = false;
    std::unique_ptr<PageSpool> m_spool;
    QCache<int, LayoutPage> m_shown{16};
    QTimer *m_more = nullptr;
    PageView *m_preview = nullptr;
    QSpinBox *m_page = nullptr;
    QLabel *m_pageTotal = nullptr;
};

// Shows a report in the modal preview and returns when it closes. Tests set
// an interceptor that takes the report in place of the window.
void showPreview(QWidget *parent, PrintableReport &report, ReportTable table = {}, WorkbookWriter workbook = {},
                 const QString &helpKeyword = {});
// A report of the catalogue: saved in the formats its kind writes, its help topic on F1.
void showPreview(QWidget *parent, app::PreparedReport &report);
using PreviewInterceptor = std::function<void(PrintableReport &)>;
void setPreviewInterceptor(PreviewInterceptor interceptor);

} // namespace zevra::reports
