#pragma once

#include "data/Dataset.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>

namespace zevra::data {
class DataSource;
class Dataset;
class Field;
struct SchemaColumn;
} // namespace zevra::data

namespace zevra::widgets {

class DatasetModel;
class GridDelegate;

// The data-aware grid: the rows of a data source's dataset, edited in place as
// a clerk expects of a database grid.
//
// - Typing edits the current cell; dates go through the locale's date mask,
//   text takes no more characters than its field, a lookup column offers a list
//   of names (Alt+Down, F4 or the mouse) and stores the key.
// - Tab and Shift+Tab move between cells, keeping a cell editor open;
//   Tab in the last cell, or Down on the last row, posts and appends a row;
//   Ctrl+Tab and Ctrl+Shift+Tab leave the grid for the window's next or
//   previous widget.
// - Insert opens a new row above the current one; moving to another row posts
//   (through the dataset's BeforePost); Esc first undoes the cell's typing,
//   then cancels the row; Ctrl+Delete asks "Delete record?" (in the grids of
//   the later windows "Вилучити запис?") and deletes.
// - An unchanged new row is dropped when the grid is left or another row chosen.
// - A value the field refuses is shown in a message and the cell stays in edit.
// Read-only grids (or datasets that cannot be modified) only browse.
class DataGrid : public QTableView
{
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    void setDataSource(data::DataSource *source);
    data::DataSource *dataSource() const;
    data::Dataset *dataset() const;

    // A column showing one field under a title; width 0 fits the field. With
    // no column added, the grid shows every field of the dataset.
    int addColumn(const QString &fieldName, const QString &title, int width = 0);
    // A column of ours under the title the clerk knows it by.
    int addColumn(const data::SchemaColumn &column, int width = 0);
    void setColumnColor(int column, const QColor &color);
    // The colour of every cell and of the grid's empty area (a list in clInfoBk).
    void setBackgroundColor(const QColor &color);
    void setColumnFont(int column, const QFont &font);
    data::Field *fieldAt(int column) const;

    void setReadOnly(bool readOnly);
    // The rows are edited in place and none is added or deleted (a record of one row).
    void setFixedRows(bool fixed) { m_fixedRows = fixed; }
    // Read-only by choice, or because the dataset cannot be modified.
    bool isReadOnly() const;

    // The system's tooltip background (clInfoBk), for cells and list grids.
    static QColor infoBackground();
    // Column titles: "Book Antiqua" bold 13 px.
    static QFont titleFont();
    // The width a column needs to show its title whole.
    int titleWidth(const QString &title) const;
    // Every column at least as wide as its title.
    void setTitlesWhole(bool whole);
    // Ctrl+Delete asks "Вилучити запис?" (Так, Ні) instead of "Delete record?".
    void setDeleteQuestionInUkrainian(bool ukrainian) { m_deleteInUkrainian = ukrainian; }

    int currentColumn() const { return m_column; }
    void setCurrentColumn(int column);
    // The open cell editor, if any.
    QWidget *cellEditor() const;
    // An open editor holds typing, or the current row has unposted changes.
    bool hasPendingChanges() const;

    // Before the window closes: a changed row is not lost silently. Asks
    // "Зберегти зміни?": Так posts (false if refused), Ні discards, Скасувати
    // keeps the window open (false). An unchanged new row is dropped.
    bool confirmClose();

    // The grid's actions, as the keys run them; each shows its own refusal.
    // Goes to a row in the current column as a click would: false if refused.
    bool goToRow(int row);
    bool openCellEditor(bool showList = false);
    // Takes an open editor's typing into the row; false if the field refuses it.
    bool commitCellEditor();
    void insertRow();
    void appendRow(bool editFirstCell = false);
    void deleteRow();
    void cancelRow();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void markCurrentCellWithoutFocus();
    friend class GridDelegate;
    // From the delegate.
    void editorCreated(QWidget *editor, const QModelIndex &index);
    void editorTyped();
    bool filterEditorEvent(QWidget *editor, QEvent *event);
    void lookupChosen(QWidget *editor);

    // Moves to a cell; a row change posts first. False if refused (shown).
    bool moveToCell(int row, int column, bool keepEditing);
    // Ctrl+Tab and Ctrl+Shift+Tab: the focus to the window's next or previous widget.
    void leaveByKeyboard(bool forward);
    bool tabToCell(bool forward, bool editing);
    bool handleNavigationKey(QKeyEvent *event, bool editing);
    bool openEditorWithKey(const QKeyEvent *key);
    void closeCellEditor();
    void takeEditorValue(QWidget *editor);
    void takeEditorForDataset();
    void leftGrid();
    bool isInsideGrid(const QWidget *widget) const;
    void syncCurrentFromDataset();
    void applyColumnWidths();
    int defaultColumnWidth(int column) const;
    int pageRows() const;
    // Fetches the dataset's rows on demand up to `row` (INT_MAX: all); false
    // when the fetch failed (and the message said why).
    bool fetchRowsThrough(int row);
    bool canAppendAfterLast() const;

    DatasetModel *m_model;
    GridDelegate *m_delegate;
    QPointer<data::Dataset> m_dataset;
    QPointer<QWidget> m_editor;
    QPersistentModelIndex m_editorIndex;
    QVariant m_refusedValue; // the editor's text last refused, shown once
    QVector<int> m_widths;   // per column; 0 until known
    int m_column = 0;
    bool m_readOnly = false;
    // Read-only by the login's role (data::Access), whatever the window asks.
    bool m_roleReadOnly = false;
    bool m_fixedRows = false;
    bool m_titlesWhole = false;
    bool m_deleteInUkrainian = false;
    bool m_syncing = false;
    bool m_applyingWidths = false;
    bool m_tabKey = false; // focusNextPrevChild runs for a Tab key, not for a hidden editor
};

} // namespace zevra::widgets
