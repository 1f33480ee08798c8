#pragma once

#include "help/HelpRequests.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>
#include <memory>

class QHelpEngine;
class QModelIndex;

namespace Ui {
class HelpViewer;
}

namespace zevra::help {

// The help window: contents, keyword index and full-text search on the left,
// the topic on the right. There is one at a time; a request opens it (or
// brings it forward) at the topic asked for.
//
// While a modal window is open every other window is blocked, so the viewer
// rides on the modal window that asked for help, as a window of its own that
// stays usable beside it; it goes away with that window.
class HelpViewer : public QWidget
{
    Q_OBJECT

public:
    // Opens the help file and builds its search index. Throws zevra::Error
    // when the file is no help file.
    HelpViewer(const QString &helpFilePath, QWidget *parent = nullptr);
    ~HelpViewer() override;

    // Carries out a request: finds the file, opens (or reuses) the viewer and
    // shows the topic; tells the user when the file or the topic is missing.
    static void present(const HelpRequest &request);
    // The viewer now open, if any.
    static HelpViewer *current();
    // Closes and destroys the viewer (the program's end).
    static void dispose();

    const QString &helpFilePath() const { return m_helpFilePath; }

    // The topic filed under a keyword: first among the identifiers, then in
    // the index. False when there is none; the index then shows the keyword.
    bool showKeyword(const QString &keyword);
    void showContents();
    void showTopic(const QUrl &url);

    QUrl contentsUrl() const;
    QUrl currentUrl() const;
    QString currentTitle() const;
    // Whether the search index is ready.

    QHelpEngine &engine() const { return *m_engine; }

Q_SIGNALS:
    void searchFinished(int hits);

private Q_SLOTS:
    void contentsViewActivated(const QModelIndex &index);
    void indexFilterChanged(const QString &text);
    void indexViewActivated(const QModelIndex &index);
    void bSearchClick();
    void searchResultsActivated();
    void browserSourceChanged(const QUrl &url);

private:
    void bringForward(QWidget *anchor);
    void selectInContents(const QUrl &url);
    void filterIndex(const QString &text);
    void runSearch(const QString &text);
    void showSearchResults(int hits);

    std::unique_ptr<Ui::HelpViewer> ui;
    QString m_helpFilePath;
    QString m_namespace;
    QTemporaryDir m_collectionDir;
    std::unique_ptr<QHelpEngine> m_engine;
    bool m_indexing = false;
    QString m_pendingSearch;
    bool m_placed = false;
};

} // namespace zevra::help
