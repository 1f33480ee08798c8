#include "reportwindows/ReportPreview.h"

#include "app/ReportCatalogue.h"
#include "base/Errors.h"
#include "export/ReportFile.h"
#include "help/HelpKeywords.h"
#include "reportengine/LayoutPainter.h"
#include "reportengine/PageSpool.h"
#include "reportengine/PdfWriter.h"
#include "reportengine/PrintableReport.h"
#include "widgets/ErrorHandler.h"
#include "widgets/MessageBoxes.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintDialog>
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

// Short enough that scrolling and zooming stay smooth while pages are added.
std::chrono::milliseconds &layoutSlice()
{
    static std::chrono::milliseconds slice{30};
    return slice;
}

// What the screen shows of a millimetre at the preview's scale 1, as the layout measured it.
constexpr double screenDotsPerMm = 96 / 25.4;

} // namespace

void setPreviewInterceptor(PreviewInterceptor handler) { interceptor() = std::move(handler); }

void ReportPreview::setLayoutSlice(std::chrono::milliseconds slice) { layoutSlice() = slice; }

void showPreview(QWidget *parent, PrintableReport &report, ReportTable table, WorkbookWriter workbook, const QString &helpKeyword)
{
    if (interceptor()) {
        interceptor()(report);
        return;
    }
    ReportPreview preview(report, parent, std::move(table), std::move(workbook));
    if (!helpKeyword.isEmpty())
        preview.setProperty(zevra::help::helpKeywordProperty, helpKeyword);
    preview.exec();
}

void showPreview(QWidget *parent, app::PreparedReport &report)
{
    const app::ReportKind &kind = *report.kind;
    ReportTable table;
    if (kind.writes(exports::ReportFileFormat::Csv))
        table = [&report] { return report.book(); };
    WorkbookWriter workbook;
    if (kind.writes(exports::ReportFileFormat::Xlsx))
        workbook = [&report](const QString &fileName) { report.save(fileName); };
    showPreview(parent, *report.printable, std::move(table), std::move(workbook), kind.helpKeyword);
}

ReportPreview::ReportPreview(PrintableReport &report, QWidget *parent, ReportTable table, WorkbookWriter workbook)
    : QDialog(parent), m_report(report), m_table(std::move(table)), m_workbook(std::move(workbook)), m_run(report.startLayout()),
      m_spool(std::make_unique<PageSpool>())
{
    setObjectName(QStringLiteral("reportPreview"));
    setWindowTitle(report.reportTitle().isEmpty() ? QStringLiteral("Попередній перегляд") : report.reportTitle());
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("previewToolBar"));
    layout->addWidget(bar);
    m_preview = new PageView(m_run->paper, [this](QPainter &painter, int index) { paintPage(painter, index); }, this);
    m_preview->setObjectName(QStringLiteral("previewPages"));
    m_preview->setAccessibleName(QStringLiteral("Сторінки звіту"));
    layout->addWidget(m_preview, 1);

    // Each button takes the focus by Tab and says its key in its tip, so that
    // the bar serves a clerk without a mouse as well as with one.
    auto addAction = [&](const QString &name, const QString &text, const QKeySequence &key, auto slot) {
        QAction *action = bar->addAction(text);
        action->setObjectName(name);
        if (!key.isEmpty()) {
            action->setShortcut(key);
            action->setToolTip(QStringLiteral("%1 (%2)").arg(QString(text).remove(QChar(0x2026)), key.toString(QKeySequence::NativeText)));
        }
        connect(action, &QAction::triggered, this, slot);
        if (QWidget *button = bar->widgetForAction(action))
            button->setFocusPolicy(Qt::TabFocus);
        return action;
    };
    // A button drawn as an arrow or an icon is named in words.
    auto nameButton = [&](QAction *action, const QString &words) {
        if (QWidget *button = bar->widgetForAction(action))
            button->setAccessibleName(words);
        action->setToolTip(QStringLiteral("%1 (%2)").arg(words, action->shortcut().toString(QKeySequence::NativeText)));
    };
    addAction(QStringLiteral("actionPrint"), QStringLiteral("Друк…"), QKeySequence::Print, &ReportPreview::printReport);
    addAction(QStringLiteral("actionSavePdf"), QStringLiteral("Зберегти як PDF…"), QKeySequence::Save, &ReportPreview::savePdfClicked);
    if (m_table || m_workbook)
        addAction(QStringLiteral("actionSaveExcel"), QStringLiteral("Зберегти як Excel…"), QKeySequence(Qt::CTRL | Qt::Key_E),
                  &ReportPreview::saveExcelClicked);
    if (m_table)
        addAction(QStringLiteral("actionSaveCsv"), QStringLiteral("Зберегти як CSV…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E),
                  &ReportPreview::saveCsvClicked);
    bar->addSeparator();
    // The style's own icons: not every font has the skip-to-end glyphs.
    addAction(QStringLiteral("actionFirstPage"), QStringLiteral("Перша сторінка"), QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { showPage(1); })
        ->setIcon(style()->standardIcon(QStyle::SP_MediaSkipBackward));
    nameButton(addAction(QStringLiteral("actionPreviousPage"), QStringLiteral("◀"), QKeySequence(Qt::Key_PageUp),
                         [this] { showPage(m_preview->currentPage() - 1); }),
               QStringLiteral("Попередня сторінка"));
    m_page = new QSpinBox(bar);
    m_page->setObjectName(QStringLiteral("pageNumber"));
    m_page->setAccessibleName(QStringLiteral("Номер сторінки"));
    m_page->setMinimum(1);
    m_page->setKeyboardTracking(false);
    bar->addWidget(m_page);
    m_pageTotal = new QLabel(bar);
    m_pageTotal->setObjectName(QStringLiteral("pageTotal"));
    // Room for a count of five digits from the start, so that the bar laid
    // out for the first page still holds every button when the count grows.
    m_pageTotal->setMinimumWidth(m_pageTotal->fontMetrics().horizontalAdvance(QStringLiteral(" з 99999… ")));
    m_page->setMinimumWidth(m_page->fontMetrics().horizontalAdvance(QStringLiteral("99999")) + 30);
    bar->addWidget(m_pageTotal);
    nameButton(addAction(QStringLiteral("actionNextPage"), QStringLiteral("▶"), QKeySequence(Qt::Key_PageDown),
                         [this] { showPage(m_preview->currentPage() + 1); }),
               QStringLiteral("Наступна сторінка"));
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
    addZoomAction(QStringLiteral("actionZoomIn"), QStringLiteral("Збільшити"), QKeySequence::ZoomIn, [](PageView &p) { p.zoomIn(); });
    addZoomAction(QStringLiteral("actionZoomOut"), QStringLiteral("Зменшити"), QKeySequence::ZoomOut, [](PageView &p) { p.zoomOut(); });
    addZoomAction(QStringLiteral("actionFitPage"), QStringLiteral("Уся сторінка"), QKeySequence(Qt::CTRL | Qt::Key_0),
                  [](PageView &p) { p.fitInView(); });
    addZoomAction(QStringLiteral("actionFitWidth"), QStringLiteral("За шириною"), QKeySequence(Qt::CTRL | Qt::Key_1),
                  [](PageView &p) { p.fitToWidth(); });
    bar->addSeparator();
    addAction(QStringLiteral("actionClose"), QStringLiteral("Закрити"), QKeySequence(Qt::Key_Escape), &QDialog::accept);

    connect(m_page, &QSpinBox::valueChanged, this, &ReportPreview::showPage);
    connect(m_preview, &PageView::currentPageChanged, this, &ReportPreview::updatePageControls);
    m_more = new QTimer(this);
    m_more->setInterval(0);
    connect(m_more, &QTimer::timeout, this, [this] { widgets::guarded(this, [&] { layOutSlice(layoutSlice()); }); });
    // The first page before the window shows; the rest while the clerk reads it.
    layOutSlice(layoutSlice());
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

int ReportPreview::pageCount() const { return m_spool->count(); }

int ReportPreview::currentPage() const { return m_preview->currentPage(); }

void ReportPreview::layOutSlice(std::chrono::milliseconds slice)
{
    if (m_complete)
        return;
    QElapsedTimer clock;
    clock.start();
    try {
        do {
            std::optional<LayoutPage> page = m_run->nextPage();
            if (!page) {
                m_complete = true;
                break;
            }
            m_spool->append(*page);
            m_preview->addPage();
        } while (clock.elapsed() < slice.count());
    } catch (...) {
        // A refusal ends the preview's layout where it stands; what was laid out stays readable.
        m_complete = true;
        m_more->stop();
        updatePageControls();
        throw;
    }
    if (m_complete) {
        m_more->stop();
        // The pages' own numbers ("Сторінка N з M") appear now that M is known.
        m_shown.clear();
        m_preview->repaintPages();
    } else {
        m_more->start();
    }
    updatePageControls();
}

void ReportPreview::layOutRemainingPages()
{
    while (!m_complete)
        layOutSlice(std::chrono::milliseconds(1000));
}

LayoutPage ReportPreview::page(int index)
{
    LayoutPage page = m_spool->page(index);
    if (m_complete)
        m_run->finishPage(page, index, m_spool->count());
    return page;
}

void ReportPreview::paintPage(QPainter &painter, int index)
{
    LayoutPage *shown = m_shown.object(index);
    if (!shown) {
        shown = new LayoutPage(page(index));
        m_shown.insert(index, shown);
    }
    painter.scale(1 / screenDotsPerMm, 1 / screenDotsPerMm);
    LayoutPainter::paintPage(painter, *shown, screenDotsPerMm, screenDotsPerMm);
}

void ReportPreview::showPage(int page)
{
    m_preview->setCurrentPage(std::clamp(page, 1, qMax(1, m_preview->pageCount())));
    updatePageControls();
}

void ReportPreview::zoomChanged() { updatePageControls(); }

void ReportPreview::updatePageControls()
{
    const QSignalBlocker block(m_page);
    m_page->setMaximum(qMax(1, m_preview->pageCount()));
    m_page->setValue(m_preview->currentPage());
    m_pageTotal->setText(m_complete ? QStringLiteral(" з %1 ").arg(m_preview->pageCount())
                                    : QStringLiteral(" з %1… ").arg(m_preview->pageCount()));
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
        try {
            withProgress(QStringLiteral("Друк звіту…"), [&](const PrintProgress &progress) { return m_report.print(printer, progress); });
        } catch (const Abort &) {
            printer.abort();
            throw;
        }
    });
}

int ReportPreview::saveAsPdf(const QString &fileName)
{
    return withProgress(QStringLiteral("Збереження звіту в PDF…"),
                        [&](const PrintProgress &progress) { return writePdf(m_report, fileName, progress); });
}

int ReportPreview::withProgress(const QString &label, const std::function<int(const PrintProgress &)> &work)
{
    QProgressDialog dialog(label, QStringLiteral("Скасувати"), 0, 0, this);
    dialog.setObjectName(QStringLiteral("printProgress"));
    dialog.setWindowTitle(windowTitle());
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(0);
    dialog.setAutoReset(false);
    dialog.setAutoClose(false);
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    const PrintProgress progress = [&](int done, int total) {
        if (total == 0) {
            dialog.setLabelText(QStringLiteral("%1\nСторінок підготовлено: %2").arg(label).arg(done));
        } else {
            dialog.setMaximum(total);
            dialog.setValue(done);
            dialog.setLabelText(QStringLiteral("%1\nСторінка %2 з %3").arg(label).arg(done).arg(total));
        }
        // The dialog answers its button between pages, without slowing them.
        if (sinceEvents.elapsed() >= 15 || done == 1) {
            QCoreApplication::processEvents();
            sinceEvents.restart();
        }
        return !dialog.wasCanceled();
    };
    // The preview's own pages come first: both read the report's data.
    while (!m_complete) {
        layOutSlice(std::chrono::milliseconds(15));
        if (!progress(pageCount(), 0))
            throw Abort();
    }
    return work(progress);
}

void ReportPreview::saveAsTable(const QString &fileName)
{
    if (m_workbook && exports::reportFileFormat(fileName) == exports::ReportFileFormat::Xlsx) {
        m_workbook(fileName);
        return;
    }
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

void ReportPreview::tellSaved(const QString &fileName)
{
    widgets::MessageBoxes::inform(this, QStringLiteral("Звіт збережено у файл «%1».").arg(QDir::toNativeSeparators(fileName)));
}

void ReportPreview::savePdfClicked()
{
    widgets::guarded(this, [&] {
        const QString fileName = askFileName(QStringLiteral("Зберегти звіт як PDF"), QStringLiteral("Документи PDF (*.pdf)"), QStringLiteral("pdf"));
        if (fileName.isEmpty())
            return;
        saveAsPdf(fileName);
        tellSaved(fileName);
    });
}

void ReportPreview::saveExcelClicked()
{
    widgets::guarded(this, [&] {
        const QString fileName = askFileName(QStringLiteral("Зберегти звіт як книгу Excel"), QStringLiteral("Книги Excel (*.xlsx)"), QStringLiteral("xlsx"));
        if (fileName.isEmpty())
            return;
        saveAsTable(fileName);
        tellSaved(fileName);
    });
}

void ReportPreview::saveCsvClicked()
{
    widgets::guarded(this, [&] {
        const QString fileName = askFileName(QStringLiteral("Зберегти звіт як CSV"), QStringLiteral("Таблиці CSV (*.csv)"), QStringLiteral("csv"));
        if (fileName.isEmpty())
            return;
        saveAsTable(fileName);
        tellSaved(fileName);
    });
}

} // namespace zevra::reports
