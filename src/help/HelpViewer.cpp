#include "help/HelpViewer.h"

#include "base/Errors.h"
#include "help/HelpFile.h"
#include "ui_HelpViewer.h"
#include "widgets/ErrorHandler.h"
#include "widgets/MessageBoxes.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHelpContentModel>
#include <QHelpEngine>
#include <QHelpFilterEngine>
#include <QHelpIndexModel>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QListWidgetItem>
#include <QScreen>
#include <QShortcut>

namespace zevra::help {

namespace {

// The folder of the topics inside the file, as help/zevra.qhp declares it.
const QString virtualFolder = QStringLiteral("zevra");
const QString contentsPage = QStringLiteral("index.html");

QPointer<HelpViewer> &openViewer()
{
    static QPointer<HelpViewer> viewer;
    return viewer;
}

QString desktopFontStyleSheet()
{
    const QFont desktop = QApplication::font();
    const QString size = desktop.pixelSize() > 0 ? QStringLiteral("%1px").arg(desktop.pixelSize())
                                                  : QStringLiteral("%1pt").arg(desktop.pointSizeF());
    return QStringLiteral("QWidget { font-family: \"%1\"; font-size: %2; font-weight: %3; font-style: %4; }")
        .arg(desktop.family(), size, QString::number(desktop.weight()),
             desktop.italic() ? QStringLiteral("italic") : QStringLiteral("normal"));
}

QUrl withoutFragment(const QUrl &url) { return url.adjusted(QUrl::RemoveFragment); }

QString missingFileText(const QString &name)
{
    QString text = QStringLiteral("Файл довідки «%1» не знайдено.").arg(name);
    const QStringList candidates = helpFileCandidates(name);
    if (!candidates.isEmpty())
        text += QStringLiteral("\nПрограма шукала його тут:\n") + candidates.join(u'\n');
    return text;
}

} // namespace

HelpViewer::HelpViewer(const QString &helpFilePath, QWidget *parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::HelpViewer>()), m_helpFilePath(helpFilePath),
      m_collectionDir(QDir::tempPath() + QStringLiteral("/zevra-help-XXXXXX"))
{
    ui->setupUi(this);
    // The viewer reads in the desktop's font, not in that of whichever window
    // asked for help (the login's 20 px, the dialogs' 11 px). Those windows
    // give their fonts in style sheets, which reach every window they own,
    // so the viewer's own sheet names the desktop's font for all of it.
    setStyleSheet(desktopFontStyleSheet());
    // The help window never keeps the program running on its own.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Esc puts the help away, as in the desktop's own help viewers.
    auto *leave = new QShortcut(QKeySequence::Cancel, this);
    connect(leave, &QShortcut::activated, this, &QWidget::close);
    ui->splitter->setStretchFactor(0, 0);
    ui->splitter->setStretchFactor(1, 1);
    ui->splitter->setSizes({260, 640});

    if (!m_collectionDir.isValid())
        throw Error(QStringLiteral("Не вдалося підготувати довідку: немає місця для її тимчасових файлів."),
                    m_collectionDir.errorString());
    // The collection is ours alone and thrown away at the end, so that the
    // help file itself may sit in a read-only folder.
    m_engine = std::make_unique<QHelpEngine>(m_collectionDir.filePath(QStringLiteral("zevra.qhc")));
    m_engine->setReadOnly(false);
    m_engine->setUsesFilterEngine(true);
    QHelpSearchEngine *search = m_engine->searchEngine();
    connect(search, &QHelpSearchEngine::indexingStarted, this, [this] { m_indexing = true; });
    connect(search, &QHelpSearchEngine::indexingFinished, this, [this] {
        m_indexing = false;
        if (!m_pendingSearch.isEmpty())
            runSearch(std::exchange(m_pendingSearch, QString()));
    });
    connect(search, &QHelpSearchEngine::searchingFinished, this, &HelpViewer::showSearchResults);

    if (!m_engine->setupData())
        throw Error(QStringLiteral("Не вдалося підготувати довідку."), m_engine->error());
    m_namespace = QHelpEngineCore::namespaceName(helpFilePath);
    if (m_namespace.isEmpty() || !m_engine->registerDocumentation(helpFilePath))
        throw Error(QStringLiteral("Не вдалося відкрити файл довідки «%1»: це не файл довідки Зевра або його пошкоджено.")
                        .arg(QDir::toNativeSeparators(helpFilePath)),
                    m_engine->error());
    m_indexing = true;
    search->reindexDocumentation();

    ui->browser->setHelpEngine(m_engine.get());
    ui->contentsView->setModel(m_engine->contentModel());
    ui->indexView->setModel(m_engine->indexModel());
    connect(m_engine->contentModel(), &QHelpContentModel::contentsCreated, this, [this] {
        ui->contentsView->expandToDepth(0);
        selectInContents(currentUrl());
    });
    connect(m_engine->indexModel(), &QHelpIndexModel::indexCreated, this,
            [this] { filterIndex(ui->indexFilter->text()); });
    // Both are built in the background; until then the tabs are empty.
    const QString filter = m_engine->filterEngine()->activeFilter();
    m_engine->contentModel()->createContents(filter);
    m_engine->indexModel()->createIndex(filter);

    connect(ui->contentsView, &QTreeView::activated, this, &HelpViewer::contentsViewActivated);
    connect(ui->contentsView, &QTreeView::clicked, this, &HelpViewer::contentsViewActivated);
    connect(ui->indexFilter, &QLineEdit::textChanged, this, &HelpViewer::indexFilterChanged);
    connect(ui->indexFilter, &QLineEdit::returnPressed, this,
            [this] { indexViewActivated(ui->indexView->currentIndex()); });
    connect(ui->indexView, &QListView::activated, this, &HelpViewer::indexViewActivated);
    connect(ui->searchText, &QLineEdit::returnPressed, this, &HelpViewer::bSearchClick);
    connect(ui->bSearch, &QPushButton::clicked, this, &HelpViewer::bSearchClick);
    connect(ui->searchResults, &QListWidget::itemActivated, this, &HelpViewer::searchResultsActivated);
    connect(ui->searchResults, &QListWidget::itemClicked, this, &HelpViewer::searchResultsActivated);
    connect(ui->browser, &QTextBrowser::sourceChanged, this, &HelpViewer::browserSourceChanged);
    connect(ui->browser, &QTextBrowser::backwardAvailable, ui->bBack, &QWidget::setEnabled);
    connect(ui->browser, &QTextBrowser::forwardAvailable, ui->bForward, &QWidget::setEnabled);
    connect(ui->bBack, &QToolButton::clicked, ui->browser, &QTextBrowser::backward);
    connect(ui->bForward, &QToolButton::clicked, ui->browser, &QTextBrowser::forward);
    connect(ui->bHome, &QToolButton::clicked, this, &HelpViewer::showContents);
}

HelpViewer::~HelpViewer()
{
    // The views and the browser must not reach into the engine as it goes.
    ui->browser->setHelpEngine(nullptr);
    ui->contentsView->setModel(nullptr);
    ui->indexView->setModel(nullptr);
    if (m_engine)
        m_engine->searchEngine()->cancelIndexing();
}

void HelpViewer::present(const HelpRequest &request)
{
    QWidget *anchor = QApplication::activeModalWidget();
    widgets::guarded(anchor, [&] {
        const QString path = locateHelpFile(request.helpFile);
        if (path.isEmpty()) {
            widgets::MessageBoxes::show(anchor, QMessageBox::Warning, missingFileText(request.helpFile),
                                        QMessageBox::Ok);
            return;
        }
        QPointer<HelpViewer> &viewer = openViewer();
        if (viewer && QFileInfo(viewer->helpFilePath()) != QFileInfo(path))
            delete viewer.data();
        if (!viewer)
            viewer = new HelpViewer(path, anchor);
        viewer->bringForward(anchor);
        if (request.kind == HelpRequest::Kind::Contents) {
            viewer->showContents();
        } else if (!viewer->showKeyword(request.keyword)) {
            widgets::MessageBoxes::show(viewer, QMessageBox::Information,
                                        QStringLiteral("У файлі довідки немає розділу «%1».").arg(request.keyword),
                                        QMessageBox::Ok);
        }
    });
}

HelpViewer *HelpViewer::current() { return openViewer().data(); }

void HelpViewer::dispose() { delete openViewer().data(); }

void HelpViewer::bringForward(QWidget *anchor)
{
    if (parentWidget() != anchor) {
        const QRect placed = geometry();
        setParent(anchor, windowFlags() | Qt::Window);
        if (m_placed)
            setGeometry(placed);
    }
    if (!m_placed) {
        // First showing: in the middle of the screen the clerk is working on.
        QWidget *over = anchor ? anchor : QApplication::activeWindow();
        QScreen *screen = over ? over->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            QRect area = screen->availableGeometry();
            QRect frame(QPoint(), size().boundedTo(area.size()));
            frame.moveCenter(area.center());
            setGeometry(frame);
        }
        m_placed = true;
    }
    show();
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

bool HelpViewer::showKeyword(const QString &keyword)
{
    QList<QHelpLink> links = m_engine->documentsForIdentifier(keyword);
    if (links.isEmpty())
        links = m_engine->documentsForKeyword(keyword);
    if (links.isEmpty()) {
        ui->tabs->setCurrentWidget(ui->tabIndex);
        ui->indexFilter->setText(keyword);
        return false;
    }
    showTopic(links.constFirst().url);
    return true;
}

void HelpViewer::showContents()
{
    ui->tabs->setCurrentWidget(ui->tabContents);
    showTopic(contentsUrl());
}

void HelpViewer::showTopic(const QUrl &url) { ui->browser->setSource(url); }

QUrl HelpViewer::contentsUrl() const
{
    QUrl url;
    url.setScheme(QStringLiteral("qthelp"));
    url.setHost(m_namespace);
    url.setPath(u'/' + virtualFolder + u'/' + contentsPage);
    return url;
}

QUrl HelpViewer::currentUrl() const { return ui->browser->source(); }

QString HelpViewer::currentTitle() const { return ui->browser->documentTitle(); }

void HelpViewer::contentsViewActivated(const QModelIndex &index)
{
    widgets::guarded(this, [&] {
        if (QHelpContentItem *item = m_engine->contentModel()->contentItemAt(index))
            showTopic(item->url());
    });
}

void HelpViewer::indexFilterChanged(const QString &text)
{
    widgets::guarded(this, [&] { filterIndex(text); });
}

void HelpViewer::indexViewActivated(const QModelIndex &index)
{
    widgets::guarded(this, [&] {
        if (!index.isValid())
            return;
        const QList<QHelpLink> links = m_engine->documentsForKeyword(index.data().toString());
        if (!links.isEmpty())
            showTopic(links.constFirst().url);
    });
}

void HelpViewer::bSearchClick()
{
    widgets::guarded(this, [&] { runSearch(ui->searchText->text().simplified()); });
}

void HelpViewer::searchResultsActivated()
{
    widgets::guarded(this, [&] {
        if (QListWidgetItem *item = ui->searchResults->currentItem())
            showTopic(item->data(Qt::UserRole).toUrl());
    });
}

void HelpViewer::browserSourceChanged(const QUrl &url)
{
    const QString title = ui->browser->documentTitle();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Довідка") : QStringLiteral("Довідка: ") + title);
    selectInContents(url);
}

void HelpViewer::selectInContents(const QUrl &url)
{
    QHelpContentModel *model = m_engine->contentModel();
    if (!model || model->isCreatingContents() || url.isEmpty())
        return;
    const QUrl wanted = withoutFragment(url);
    QList<QModelIndex> pending{QModelIndex()};
    while (!pending.isEmpty()) {
        const QModelIndex parent = pending.takeFirst();
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            QHelpContentItem *item = model->contentItemAt(index);
            if (item && withoutFragment(item->url()) == wanted) {
                ui->contentsView->setCurrentIndex(index);
                ui->contentsView->scrollTo(index);
                return;
            }
            pending << index;
        }
    }
}

void HelpViewer::filterIndex(const QString &text)
{
    QHelpIndexModel *model = m_engine->indexModel();
    if (model->isCreatingIndex())
        return; // indexCreated filters again
    const QModelIndex best = model->filter(text);
    if (best.isValid()) {
        ui->indexView->setCurrentIndex(best);
        ui->indexView->scrollTo(best, QAbstractItemView::PositionAtTop);
    }
}

void HelpViewer::runSearch(const QString &text)
{
    ui->searchResults->clear();
    if (text.isEmpty()) {
        ui->searchStatus->setText(QStringLiteral("Наберіть слово для пошуку."));
        return;
    }
    if (m_indexing) {
        ui->searchStatus->setText(QStringLiteral("Готується пошук, зачекайте…"));
        m_pendingSearch = text;
        return;
    }
    m_engine->searchEngine()->search(text);
}

void HelpViewer::showSearchResults(int hits)
{
    ui->searchResults->clear();
    const QList<QHelpSearchResult> results = m_engine->searchEngine()->searchResults(0, hits);
    for (const QHelpSearchResult &result : results) {
        auto *item = new QListWidgetItem(result.title().isEmpty() ? result.url().fileName() : result.title(),
                                         ui->searchResults);
        item->setData(Qt::UserRole, result.url());
        item->setToolTip(result.snippet());
    }
    ui->searchStatus->setText(results.isEmpty() ? QStringLiteral("Нічого не знайдено.")
                                                : QStringLiteral("Знайдено розділів: %1").arg(results.size()));
    Q_EMIT searchFinished(int(results.size()));
}

} // namespace zevra::help
