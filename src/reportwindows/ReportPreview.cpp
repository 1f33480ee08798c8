#include "reportwindows/ReportPreview.h"

#include "base/Errors.h"
#include "export/ReportFile.h"
#include "reports/PdfWriter.h"
#include "reports/PrintableReport.h"
#include "widgets/ErrorHandler.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace zevra::reports {

namespace {

PreviewInterceptor &interceptor()
{
    static PreviewInterceptor handler;
    return handler;
}

} // namespace

void setPreviewInterceptor(PreviewInterceptor handler) { interceptor() = std::move(handler); }

void showPreview(QWidget *parent, PrintableReport &report, ReportTable table)
{
    if (interceptor()) {
        interceptor()(report);
        return;
    }
    ReportPreview preview(report, parent, std::move(table));
    preview.exec();
}

ReportPreview::ReportPreview(PrintableReport &report, QWidget *parent, ReportTable table)
    : QDialog(parent), m_report(report), m_table(std::move(table)), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("reportPreview"));
    setWindowTitle(report.reportTitle().isEmpty() ? QStringLiteral("Попередній перегляд") : report.reportTitle());
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setModal(true);
    m_printer->setDocName(report.reportTitle());
    m_printer->setPageSize(QPageSize(QPageSize::A4));
    m_printer->setPageOrientation(QPageLayout::Portrait);
    m_printer->setFullPage(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("previewToolBar"));
    layout->addWidget(bar);
    m_preview = new QPrintPreviewWidget(m_printer.get(), this);
    m_preview->setObjectName(QStringLiteral("previewPages"));
    layout->addWidget(m_preview, 1);

    auto addAction = [&](const QString &name, const QString &text, const QKeySequence &key, auto slot) {
        QAction *action = bar->addAction(text);
        action->setObjectName(name);
        if (!key.isEmpty())
            action->setShortcut(key);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    addAction(QStringLiteral("actionPrint"), QStringLiteral("Друк…"), QKeySequence::Print, &ReportPreview::printReport);
    addAction(QStringLiteral("actionSavePdf"), QStringLiteral("Зберегти як PDF…"), QKeySequence::Save, &ReportPreview::savePdfClicked);
    if (m_table) {
        addAction(QStringLiteral("actionSaveExcel"), QStringLiteral("Зберегти як Excel…"), QKeySequence(), &ReportPreview::saveExcelClicked);
        addAction(QStringLiteral("actionSaveCsv"), QStringLiteral("Зберегти як CSV…"), QKeySequence(), &ReportPreview::saveCsvClicked);
    }
    bar->addSeparator();
    // The style's own icons: not every font has the skip-to-end glyphs.
    addAction(QStringLiteral("actionFirstPage"), QStringLiteral("Перша сторінка"), QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { showPage(1); })
        ->setIcon(style()->standardIcon(QStyle::SP_MediaSkipBackward));
    addAction(QStringLiteral("actionPreviousPage"), QStringLiteral("◀"), QKeySequence(Qt::Key_PageUp),
              [this] { showPage(m_preview->currentPage() - 1); });
    m_page = new QSpinBox(bar);
    m_page->setObjectName(QStringLiteral("pageNumber"));
    m_page->setMinimum(1);
    m_page->setKeyboardTracking(false);
    bar->addWidget(m_page);
    m_pageTotal = new QLabel(bar);
    m_pageTotal->setObjectName(QStringLiteral("pageTotal"));
    bar->addWidget(m_pageTotal);
    addAction(QStringLiteral("actionNextPage"), QStringLiteral("▶"), QKeySequence(Qt::Key_PageDown),
              [this] { showPage(m_preview->currentPage() + 1); });
    addAction(QStringLiteral("actionLastPage"), QStringLiteral("Остання сторінка"), QKeySequence(Qt::CTRL | Qt::Key_End),
              [this] { showPage(m_preview->pageCount()); })
        ->setIcon(style()->standardIcon(QStyle::SP_MediaSkipForward));
    bar->addSeparator();
    auto addZoomAction = [&](const QString &name, const QString &text, const QKeySequence &key, auto zoom) {
        addAction(name, text, key, [this, zoom] {
            zoom(*m_preview);
            zoomChanged();
        });
    };
    addZoomAction(QStringLiteral("actionZoomIn"), QStringLiteral("Збільшити"), QKeySequence::ZoomIn, [](QPrintPreviewWidget &p) { p.zoomIn(); });
    addZoomAction(QStringLiteral("actionZoomOut"), QStringLiteral("Зменшити"), QKeySequence::ZoomOut, [](QPrintPreviewWidget &p) { p.zoomOut(); });
    addZoomAction(QStringLiteral("actionFitPage"), QStringLiteral("Уся сторінка"), QKeySequence(), [](QPrintPreviewWidget &p) { p.fitInView(); });
    addZoomAction(QStringLiteral("actionFitWidth"), QStringLiteral("За шириною"), QKeySequence(), [](QPrintPreviewWidget &p) { p.fitToWidth(); });
    bar->addSeparator();
    addAction(QStringLiteral("actionClose"), QStringLiteral("Закрити"), QKeySequence(), &QDialog::accept);

    connect(m_page, &QSpinBox::valueChanged, this, &ReportPreview::showPage);
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, &ReportPreview::paintRequested);
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, &ReportPreview::updatePageControls);
    // Qt tells of a new page only when scrolling finds one; a page it was sent
    // to (which it scrolls to itself) goes unreported, so the counter follows
    // the view's scrolling as well, whatever moved it.
    if (QGraphicsView *view = pagesView())
        connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &ReportPreview::updatePageControls);
    m_preview->fitToWidth();
    zoomChanged();
    // The counter takes Ctrl+Home and Ctrl+End from its own text: with the
    // focus there after a typed number, they still go to the first and last page.
    m_page->installEventFilter(this);
    // A page's width at a readable size, and every button of the bar in view,
    // but never larger than the screen it opens on.
    QSize size(std::max(900, bar->sizeHint().width()), 1000);
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(size);
}

ReportPreview::~ReportPreview() = default;

bool ReportPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_page && event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() == Qt::ControlModifier && (key->key() == Qt::Key_Home || key->key() == Qt::Key_End))
            return true; // not accepted: the shortcut goes ahead
    }
    return QDialog::eventFilter(watched, event);
}

int ReportPreview::pageCount() const { return m_preview->pageCount(); }

int ReportPreview::currentPage() const { return m_preview->currentPage(); }

void ReportPreview::paintRequested(QPrinter *printer)
{
    // Called from inside Qt's painting of the preview or of the print job.
    widgets::guarded(this, [&] { m_report.print(*printer); });
}

QGraphicsView *ReportPreview::pagesView() const { return m_preview->findChild<QGraphicsView *>(); }

void ReportPreview::showPage(int page)
{
    m_preview->setCurrentPage(std::clamp(page, 1, qMax(1, m_preview->pageCount())));
    updatePageControls();
}

void ReportPreview::zoomChanged()
{
    // A whole page leaves nothing to scroll to within it; the wheel and the
    // keys still turn the pages.
    if (QGraphicsView *view = pagesView())
        view->setVerticalScrollBarPolicy(m_preview->zoomMode() == QPrintPreviewWidget::FitInView ? Qt::ScrollBarAlwaysOff
                                                                                                 : Qt::ScrollBarAsNeeded);
    updatePageControls();
}

void ReportPreview::updatePageControls()
{
    const QSignalBlocker block(m_page);
    m_page->setMaximum(qMax(1, m_preview->pageCount()));
    m_page->setValue(m_preview->currentPage());
    m_pageTotal->setText(QStringLiteral(" з %1 ").arg(m_preview->pageCount()));
}

void ReportPreview::printReport()
{
    widgets::guarded(this, [&] {
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(m_report.reportTitle());
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setFullPage(true);
        QPrintDialog dialog(&printer, this);
        dialog.setWindowTitle(QStringLiteral("Друк"));
        if (dialog.exec() != QDialog::Accepted)
            return;
        m_report.print(printer);
    });
}

int ReportPreview::saveAsPdf(const QString &fileName) { return writePdf(m_report, fileName); }

void ReportPreview::saveAsTable(const QString &fileName)
{
    if (!m_table)
        throw Error(QStringLiteral("Цей звіт не зберігається як таблиця."));
    exports::writeTableFile(m_table(), fileName);
}

QString ReportPreview::askFileName(const QString &caption, const QString &filter, const QString &suffix)
{
    QString suggested = m_report.reportTitle().isEmpty() ? QStringLiteral("Звіт") : m_report.reportTitle();
    suggested = QDir::home().filePath(suggested + u'.' + suffix);
    QString fileName = QFileDialog::getSaveFileName(this, caption, suggested, filter);
    if (!fileName.isEmpty() && QFileInfo(fileName).suffix().isEmpty())
        fileName += u'.' + suffix;
    return fileName;
}

void ReportPreview::savePdfClicked()
{
    widgets::guarded(this, [&] {
        const QString fileName = askFileName(QStringLiteral("Зберегти звіт як PDF"), QStringLiteral("Документи PDF (*.pdf)"), QStringLiteral("pdf"));
        if (!fileName.isEmpty())
            saveAsPdf(fileName);
    });
}

void ReportPreview::saveExcelClicked()
{
    widgets::guarded(this, [&] {
        const QString fileName = askFileName(QStringLiteral("Зберегти звіт як книгу Excel"), QStringLiteral("Книги Excel (*.xlsx)"), QStringLiteral("xlsx"));
        if (!fileName.isEmpty())
            saveAsTable(fileName);
    });
}

void ReportPreview::saveCsvClicked()
{
    widgets::guarded(this, [&] {
        const QString fileName = askFileName(QStringLiteral("Зберегти звіт як CSV"), QStringLiteral("Таблиці CSV (*.csv)"), QStringLiteral("csv"));
        if (!fileName.isEmpty())
            saveAsTable(fileName);
    });
}

} // namespace zevra::reports
