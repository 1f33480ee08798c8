#pragma once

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

// The print preview of a report: its pages with zoom and page navigation,
// printing (which builds the report again, straight to the printer) and
// saving as PDF.
class ReportPreview : public QDialog
{
    Q_OBJECT
public:
    explicit ReportPreview(PrintableReport &report, QWidget *parent = nullptr);
    ~ReportPreview() override;

    int pageCount() const;
    int currentPage() const;
    QPrintPreviewWidget *previewWidget() const { return m_preview; }

    // Writes the report, built again, to a PDF file; throws zevra::Error.
    int saveAsPdf(const QString &fileName);

public Q_SLOTS:
    void printReport();
    void savePdfClicked();

private:
    void paintRequested(QPrinter *printer);
    // Every way of turning the pages ends here or in a scroll of the view,
    // so that the counter always names the page shown.
    void showPage(int page);
    void zoomChanged();
    void updatePageControls();
    QGraphicsView *pagesView() const;

    PrintableReport &m_report;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget *m_preview = nullptr;
    QSpinBox *m_page = nullptr;
    QLabel *m_pageTotal = nullptr;
};

// Shows a report in the modal preview and returns when it closes. Tests set
// an interceptor that takes the report in place of the window.
void showPreview(QWidget *parent, PrintableReport &report);
using PreviewInterceptor = std::function<void(PrintableReport &)>;
void setPreviewInterceptor(PreviewInterceptor interceptor);

} // namespace zevra::reports
