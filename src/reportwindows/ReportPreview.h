#pragma once

#include "export/ExportTable.h"

#include <QDialog>
#include <functional>
#include <memory>

class QGraphicsView;
class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QSpinBox;

namespace zevra::reports {

class PrintableReport;

// What a report shows as a table, for saving it to a spreadsheet.
using ReportTable = std::function<exports::ExportTable()>;

// The print preview of a report: its pages with zoom and page navigation,
// printing (which builds the report again, straight to the printer) and
// saving as PDF; given the report's table, saving that as Excel or CSV too.
class ReportPreview : public QDialog
{
    Q_OBJECT
public:
    explicit ReportPreview(PrintableReport &report, QWidget *parent = nullptr, ReportTable table = {});
    ~ReportPreview() override;

    int pageCount() const;
    int currentPage() const;
    QPrintPreviewWidget *previewWidget() const { return m_preview; }

    // Writes the report, built again, to a PDF file; throws zevra::Error.
    int saveAsPdf(const QString &fileName);
    // Writes the report's table to an .xlsx or .csv file, by its extension; throws zevra::Error.
    void saveAsTable(const QString &fileName);

public Q_SLOTS:
    void printReport();
    void savePdfClicked();
    void saveExcelClicked();
    void saveCsvClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paintRequested(QPrinter *printer);
    // Every way of turning the pages ends here or in a scroll of the view,
    // so that the counter always names the page shown.
    void showPage(int page);
    void zoomChanged();
    void updatePageControls();
    QGraphicsView *pagesView() const;
    // The file the clerk chooses, with the suffix added when none was typed; empty when cancelled.
    QString askFileName(const QString &caption, const QString &filter, const QString &suffix);

    PrintableReport &m_report;
    ReportTable m_table;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget *m_preview = nullptr;
    QSpinBox *m_page = nullptr;
    QLabel *m_pageTotal = nullptr;
};

// Shows a report in the modal preview and returns when it closes. Tests set
// an interceptor that takes the report in place of the window.
void showPreview(QWidget *parent, PrintableReport &report, ReportTable table = {});
using PreviewInterceptor = std::function<void(PrintableReport &)>;
void setPreviewInterceptor(PreviewInterceptor interceptor);

} // namespace zevra::reports
