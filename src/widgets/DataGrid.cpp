#include "widgets/DataGrid.h"

#include "data/Access.h"
#include "data/TableObject.h"

#include "data/DataSource.h"
#include "data/Dataset.h"
#include "base/Errors.h"
#include "data/Field.h"
#include "data/Schema.h"
#include "widgets/DatasetModel.h"
#include "widgets/ErrorHandler.h"
#include "widgets/GridDelegate.h"
#include "widgets/LookupEditor.h"
#include "widgets/MessageBoxes.h"
#include "widgets/PixelFont.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QToolTip>
#include <limits>

namespace zevra::widgets {

using data::Dataset;
using data::Field;

namespace {

bool isLookup(const Field *field) { return field && field->kind() == Field::Kind::Lookup; }

constexpr Qt::KeyboardModifiers commandModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

} // namespace

DataGrid::DataGrid(QWidget *parent)
    : QTableView(parent), m_model(new DatasetModel(this)), m_delegate(new GridDelegate(this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectItems);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setAutoScroll(false);
    markCurrentCellWithoutFocus();

    QHeaderView *titles = horizontalHeader();
    titles->setFont(titleFont());
    titles->setDefaultAlignment(Qt::AlignCenter);
    titles->setSectionsClickable(false);
    titles->setHighlightSections(false);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setStretchLastSection(false);

    // The indicator column: narrow, one mark on the current row.
    QHeaderView *indicator = verticalHeader();
    indicator->setSectionsClickable(false);
    indicator->setHighlightSections(false);
    indicator->setSectionResizeMode(QHeaderView::Fixed);
    indicator->setDefaultAlignment(Qt::AlignCenter);
    indicator->setFixedWidth(14);
    indicator->setDefaultSectionSize(fontMetrics().height() + 4);

    connect(m_model, &DatasetModel::columnsResolved, this, [this] {
        applyColumnWidths();
        syncCurrentFromDataset();
    });
    connect(titles, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (!m_applyingWidths && logical >= 0 && logical < m_widths.size())
            m_widths[logical] = size;
    });
}

DataGrid::~DataGrid()
{
    if (m_dataset)
        m_dataset->removeRecordUpdater(this);
}

void DataGrid::setDataSource(data::DataSource *source)
{
    closeCellEditor();
    if (m_dataset) {
        m_dataset->removeRecordUpdater(this);
        disconnect(m_dataset, nullptr, this, nullptr);
    }
    m_dataset = source ? source->dataset() : nullptr;
    m_model->setDataSource(source);
    // A table the login's role may not write is read in its grid, never typed into.
    const auto *table = qobject_cast<const data::TableObject *>(m_dataset);
    m_roleReadOnly = table && table->database() && !data::Access::mayWrite(*table->database(), table->tableName());
    m_model->setReadOnly(m_readOnly || m_roleReadOnly);
    if (m_dataset) {
        // Whoever posts or moves the dataset (a master grid, a window closing)
        // first gets the typing of an open cell.
        m_dataset->addRecordUpdater(this, [this] { takeEditorForDataset(); });
        connect(m_dataset, &Dataset::currentRowChanged, this, [this](int) { syncCurrentFromDataset(); });
        connect(m_dataset, &Dataset::stateChanged, this, [this](Dataset::State state) {
            // Posted or cancelled from outside: the editor's text is in the row or void.
            if (state != Dataset::State::Edit && state != Dataset::State::Insert)
                closeCellEditor();
        });
    }
    syncCurrentFromDataset();
}

data::DataSource *DataGrid::dataSource() const { return m_model->dataSource(); }

data::Dataset *DataGrid::dataset() const { return m_dataset; }

int DataGrid::addColumn(const QString &fieldName, const QString &title, int width)
{
    const int column = m_model->addColumn(fieldName, title, width);
    applyColumnWidths();
    return column;
}

int DataGrid::addColumn(const data::SchemaColumn &column, int width)
{
    return addColumn(column.nameText(), column.titleText(), width);
}

void DataGrid::setColumnColor(int column, const QColor &color) { m_model->setColumnBackground(column, color); }

void DataGrid::setBackgroundColor(const QColor &color)
{
    QPalette colours = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        colours.setColor(group, QPalette::Base, color);
    setPalette(colours);
}

void DataGrid::setColumnFont(int column, const QFont &font)
{
    m_model->setColumnFont(column, font);
    if (m_model->hasDeclaredColumns() && m_model->column(column).width <= 0 && column < m_widths.size())
        m_widths[column] = 0;
    applyColumnWidths();
}

Field *DataGrid::fieldAt(int column) const { return m_model->fieldAt(column); }

void DataGrid::setReadOnly(bool readOnly)
{
    if (readOnly)
        closeCellEditor();
    m_readOnly = readOnly;
    m_model->setReadOnly(readOnly || m_roleReadOnly);
}

bool DataGrid::isReadOnly() const { return m_readOnly || m_roleReadOnly || m_model->isReadOnly(); }

QColor DataGrid::infoBackground() { return QToolTip::palette().color(QPalette::Inactive, QPalette::ToolTipBase); }

QFont DataGrid::titleFont() { return pixelFont(QStringLiteral("Book Antiqua"), 13, true); }

void DataGrid::setTitlesWhole(bool whole)
{
    m_titlesWhole = whole;
    applyColumnWidths();
}

int DataGrid::titleWidth(const QString &title) const
{
    const QHeaderView *titles = horizontalHeader();
    const int margin = titles->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, titles);
    return QFontMetrics(titles->font()).horizontalAdvance(title) + 2 * margin + 12;
}

void DataGrid::setCurrentColumn(int column)
{
    moveToCell(m_dataset ? m_dataset->currentRow() : -1, column, false);
}

QWidget *DataGrid::cellEditor() const
{
    if (!m_editor || !m_editorIndex.isValid())
        return nullptr;
    return indexWidget(m_editorIndex) == m_editor ? m_editor.data() : nullptr;
}

bool DataGrid::hasPendingChanges() const
{
    const QWidget *editor = cellEditor();
    if (editor && GridDelegate::isEditorModified(editor))
        return true;
    return m_dataset && m_dataset->isEditing() && m_dataset->isModified();
}

// ---------------------------------------------------------------- columns

int DataGrid::defaultColumnWidth(int column) const
{
    const Field *field = m_model->fieldAt(column);
    int characters = 10;
    if (field) {
        switch (field->type()) {
        case data::FieldType::Text: characters = field->size() > 0 ? qMin(field->size(), 40) : 20; break;
        case data::FieldType::Integer: characters = 11; break;
        case data::FieldType::SmallInt: characters = 6; break;
        case data::FieldType::DateTime: characters = 10; break;
        case data::FieldType::Float: characters = 10; break;
        }
    }
    const bool declared = m_model->hasDeclaredColumns();
    const QFont cellFont = declared && m_model->column(column).hasFont ? m_model->column(column).font : font();
    const int cells = characters * QFontMetrics(cellFont).horizontalAdvance(u'0') + 6;
    const int title = QFontMetrics(horizontalHeader()->font()).horizontalAdvance(m_model->titleAt(column)) + 10;
    return qMax(cells, title);
}

void DataGrid::applyColumnWidths()
{
    const int columns = m_model->columnCount();
    m_widths.resize(columns);
    m_applyingWidths = true;
    for (int c = 0; c < columns; ++c) {
        int width = m_widths[c];
        if (width <= 0) {
            const int declared = m_model->hasDeclaredColumns() ? m_model->column(c).width : 0;
            width = declared > 0 ? declared : defaultColumnWidth(c);
            if (m_titlesWhole)
                width = qMax(width, titleWidth(m_model->headerData(c, Qt::Horizontal).toString()));
            // A fitted width is kept once its field is known.
            if (declared > 0 || m_model->fieldAt(c))
                m_widths[c] = width;
        }
        setColumnWidth(c, width);
    }
    m_applyingWidths = false;
}

// ---------------------------------------------------------------- current cell

void DataGrid::syncCurrentFromDataset()
{
    const int columns = m_model->columnCount();
    if (columns > 0)
        m_column = qBound(0, m_column, columns - 1);
    if (!m_dataset || !m_dataset->isActive() || m_dataset->currentRow() < 0 || columns == 0
        || m_dataset->currentRow() >= m_model->rowCount()) {
        viewport()->update();
        return;
    }
    const QModelIndex index = m_model->index(m_dataset->currentRow(), m_column);
    if (currentIndex() != index) {
        m_syncing = true;
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        m_syncing = false;
    }
    scrollTo(index);
}

void DataGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The dataset decides the current row; the view only follows it (rows
    // removed under the view move its current index before the dataset says so).
    QTableView::currentChanged(current, previous);
    if (!m_syncing && current.isValid())
        m_column = current.column();
    if (previous.isValid())
        update(previous);
    if (current.isValid())
        update(current);
}

bool DataGrid::goToRow(int row) { return moveToCell(row, m_column, false); }

bool DataGrid::moveToCell(int row, int column, bool keepEditing)
{
    if (!m_dataset || !m_dataset->isActive())
        return false;
    const int columns = m_model->columnCount();
    if (columns == 0)
        return false;
    column = qBound(0, column, columns - 1);
    const bool hadEditor = cellEditor() != nullptr;
    if (hadEditor && !commitCellEditor())
        return false;
    closeCellEditor();
    bool moved = true;
    if (row >= 0 && row != m_dataset->currentRow() && m_dataset->rowCount() > 0)
        moved = guarded(this, [&] { m_dataset->moveTo(row); });
    if (moved)
        m_column = column;
    syncCurrentFromDataset();
    if (!moved) {
        // The row was refused: it stays in edit, and so does the cell the clerk was in.
        if (hadEditor)
            openCellEditor(false);
        return false;
    }
    if (keepEditing)
        openCellEditor(false);
    return true;
}

bool DataGrid::tabToCell(bool forward, bool editing)
{
    if (!m_dataset || !m_dataset->isActive())
        return false;
    const int columns = m_model->columnCount();
    const int rows = m_dataset->rowCount();
    const int row = m_dataset->currentRow();
    if (columns == 0 || rows == 0 || row < 0)
        return false;
    if (forward) {
        if (m_column + 1 >= columns && row + 1 >= rows) {
            if (!fetchRowsThrough(row + 1))
                return true;
            if (m_dataset->rowCount() > rows)
                return tabToCell(forward, editing);
        }
        if (m_column + 1 < columns)
            moveToCell(row, m_column + 1, editing);
        else if (row + 1 < rows)
            moveToCell(row + 1, 0, editing);
        else if (isReadOnly())
            return false;
        else if (!canAppendAfterLast())
            moveToCell(row, 0, editing); // an untouched new row: begin it again
        else
            appendRow(editing);
    } else {
        if (m_column > 0)
            moveToCell(row, m_column - 1, editing);
        else if (row > 0)
            moveToCell(row - 1, columns - 1, editing);
        else
            return false;
    }
    return true;
}

bool DataGrid::fetchRowsThrough(int row)
{
    if (!m_dataset->canFetchMore() || row < m_dataset->rowCount())
        return true;
    if (row == std::numeric_limits<int>::max())
        return guarded(this, [&] { m_dataset->fetchRest(); });
    return guarded(this, [&] { m_dataset->fetchUntil(row + 1); });
}

bool DataGrid::canAppendAfterLast() const
{
    if (isReadOnly() || m_fixedRows || !m_dataset || !m_dataset->isActive())
        return false;
    const QWidget *editor = cellEditor();
    const bool typing = editor && GridDelegate::isEditorModified(editor);
    return !(m_dataset->state() == Dataset::State::Insert && !m_dataset->isModified() && !typing);
}

int DataGrid::pageRows() const
{
    const int height = qMax(1, verticalHeader()->defaultSectionSize());
    return qMax(1, viewport()->height() / height - 1);
}

bool DataGrid::handleNavigationKey(QKeyEvent *event, bool editing)
{
    if (!m_dataset || !m_dataset->isActive())
        return false;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & (commandModifiers | Qt::ShiftModifier);
    if (modifiers & (Qt::AltModifier | Qt::MetaModifier))
        return false;
    const bool ctrl = modifiers & Qt::ControlModifier;
    const int row = m_dataset->currentRow();
    // Rows fetched on demand: a key that goes past the fetched ones fetches
    // what it goes to first (Ctrl+End: all), as scrolling does.
    // A fetch that failed has said why: the row stays.
    if (event->key() == Qt::Key_Down && !fetchRowsThrough(row + 1))
        return true;
    if (event->key() == Qt::Key_PageDown && !fetchRowsThrough(row + pageRows()))
        return true;
    if (event->key() == Qt::Key_End && ctrl && !fetchRowsThrough(std::numeric_limits<int>::max()))
        return true;
    const int rows = m_dataset->rowCount();
    const int last = rows - 1;
    switch (event->key()) {
    case Qt::Key_Up:
        if (row > 0)
            moveToCell(row - 1, m_column, false);
        else if (row == 0 && m_dataset->state() == Dataset::State::Insert && !m_dataset->isModified() && rows > 1)
            moveToCell(1, m_column, false); // leaves the untouched new row at the top
        return true;
    case Qt::Key_Down:
        if (row + 1 < rows)
            moveToCell(row + 1, m_column, false);
        else if (canAppendAfterLast())
            appendRow(false);
        return true;
    case Qt::Key_PageUp:
        if (rows > 0)
            moveToCell(qMax(0, row - pageRows()), m_column, false);
        return true;
    case Qt::Key_PageDown:
        if (rows > 0)
            moveToCell(qMin(last, row + pageRows()), m_column, false);
        return true;
    case Qt::Key_Home:
        if (ctrl && rows > 0)
            moveToCell(0, m_column, false);
        else if (!ctrl && !editing)
            moveToCell(row, 0, false);
        else
            return false;
        return true;
    case Qt::Key_End:
        if (ctrl && rows > 0)
            moveToCell(last, m_column, false);
        else if (!ctrl && !editing)
            moveToCell(row, m_model->columnCount() - 1, false);
        else
            return false;
        return true;
    case Qt::Key_Left:
        if (editing || ctrl)
            return false;
        if (m_column > 0)
            moveToCell(row, m_column - 1, false);
        return true;
    case Qt::Key_Right:
        if (editing || ctrl)
            return false;
        if (m_column + 1 < m_model->columnCount())
            moveToCell(row, m_column + 1, false);
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------- editing

bool DataGrid::openCellEditor(bool showList)
{
    if (isReadOnly() || !m_dataset || !m_dataset->isActive() || !m_model->isColumnEditable(m_column))
        return false;
    if (QWidget *editor = cellEditor()) {
        editor->setFocus();
        if (auto *lookup = qobject_cast<LookupEditor *>(editor); lookup && showList)
            lookup->showPopup();
        return true;
    }
    if (m_dataset->rowCount() == 0) {
        // Typing into an empty grid begins its first row.
        if (!guarded(this, [&] { m_dataset->append(); }))
            return false;
    }
    syncCurrentFromDataset();
    const QModelIndex index = m_model->index(m_dataset->currentRow(), m_column);
    if (!index.isValid())
        return false;
    if (state() == EditingState)
        setState(NoState); // an editor Qt released with its row
    if (!edit(index, AllEditTriggers, nullptr))
        return false;
    QWidget *editor = cellEditor();
    if (!editor)
        return false;
    editor->setFocus();
    if (auto *lookup = qobject_cast<LookupEditor *>(editor); lookup && showList)
        lookup->showPopup();
    return true;
}

bool DataGrid::openEditorWithKey(const QKeyEvent *key)
{
    if (!openCellEditor(false))
        return false;
    QWidget *editor = cellEditor();
    QKeyEvent typed(QEvent::KeyPress, key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), key->count());
    QCoreApplication::sendEvent(editor, &typed);
    return true;
}

void DataGrid::closeCellEditor()
{
    if (QWidget *editor = cellEditor())
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    m_editor = nullptr;
    m_editorIndex = QPersistentModelIndex();
    m_refusedValue = QVariant();
}

void DataGrid::editorCreated(QWidget *editor, const QModelIndex &index)
{
    // A grid that shows its titles whole shows the names of its lists whole too.
    if (auto *lookup = qobject_cast<LookupEditor *>(editor))
        lookup->setNamesWhole(m_titlesWhole);
    m_editor = editor;
    m_editorIndex = index;
    m_refusedValue = QVariant();
}

void DataGrid::editorTyped()
{
    // The first key the clerk types puts the row in edit, as the indicator shows.
    if (m_dataset && m_dataset->isActive() && !m_dataset->isEditing())
        guarded(this, [&] { m_dataset->edit(); });
}

void DataGrid::takeEditorValue(QWidget *editor)
{
    Field *field = m_model->fieldAt(m_editorIndex.column());
    if (!field || m_editorIndex.row() != m_dataset->currentRow())
        return;
    const QVariant value = GridDelegate::editorValue(editor);
    if (isLookup(field))
        m_dataset->fieldByName(field->lookup().keyField)->setValue(value);
    else
        field->setValue(value);
    GridDelegate::markEditorTaken(editor);
    m_refusedValue = QVariant();
}

bool DataGrid::commitCellEditor()
{
    QWidget *editor = cellEditor();
    if (!editor || !m_dataset || !GridDelegate::isEditorModified(editor))
        return true;
    try {
        takeEditorValue(editor);
        return true;
    } catch (...) {
        m_refusedValue = GridDelegate::editorValue(editor);
        showCurrentException(this);
        if (QWidget *still = cellEditor())
            still->setFocus();
        return false;
    }
}

void DataGrid::takeEditorForDataset()
{
    QWidget *editor = cellEditor();
    if (!editor || !GridDelegate::isEditorModified(editor))
        return;
    // The same text was refused a moment ago, and the clerk was told: say it once.
    if (!m_refusedValue.isNull() && GridDelegate::editorValue(editor) == m_refusedValue) {
        editor->setFocus();
        throw Abort();
    }
    try {
        takeEditorValue(editor);
    } catch (...) {
        m_refusedValue = GridDelegate::editorValue(editor);
        editor->setFocus();
        throw;
    }
}

void DataGrid::lookupChosen(QWidget *editor)
{
    if (editor != cellEditor() || !GridDelegate::isEditorModified(editor))
        return;
    guarded(this, [&] {
        if (!m_dataset->isEditing())
            m_dataset->edit();
        takeEditorValue(editor);
    });
}

void DataGrid::insertRow()
{
    if (isReadOnly() || m_fixedRows || !m_dataset || !m_dataset->isActive() || !commitCellEditor())
        return;
    closeCellEditor();
    guarded(this, [&] { m_dataset->insert(); });
    syncCurrentFromDataset();
}

void DataGrid::appendRow(bool editFirstCell)
{
    if (isReadOnly() || m_fixedRows || !m_dataset || !m_dataset->isActive() || !commitCellEditor())
        return;
    const bool hadEditor = cellEditor() != nullptr;
    closeCellEditor();
    if (!guarded(this, [&] { m_dataset->append(); })) {
        syncCurrentFromDataset();
        if (hadEditor)
            openCellEditor(false);
        return;
    }
    if (editFirstCell)
        m_column = 0;
    syncCurrentFromDataset();
    if (editFirstCell)
        openCellEditor(false);
}

void DataGrid::deleteRow()
{
    if (isReadOnly() || m_fixedRows || !m_dataset || !m_dataset->isActive() || m_dataset->rowCount() == 0 || m_dataset->currentRow() < 0)
        return;
    if (!MessageBoxes::confirmDelete(this, m_deleteInUkrainian))
        return;
    closeCellEditor();
    guarded(this, [&] { m_dataset->remove(); });
    syncCurrentFromDataset();
}

void DataGrid::cancelRow()
{
    closeCellEditor();
    if (m_dataset && m_dataset->isEditing())
        guarded(this, [&] { m_dataset->cancel(); });
    syncCurrentFromDataset();
}

bool DataGrid::confirmClose()
{
    if (!m_dataset || !m_dataset->isActive())
        return true;
    if (!hasPendingChanges()) {
        // Nothing typed: an untouched new row simply goes.
        closeCellEditor();
        if (m_dataset->isEditing())
            guarded(this, [&] { m_dataset->cancel(); });
        return true;
    }
    switch (MessageBoxes::askSave(this)) {
    case QMessageBox::Yes:
        if (!commitCellEditor())
            return false;
        if (!guarded(this, [&] { m_dataset->post(); })) {
            syncCurrentFromDataset();
            return false;
        }
        closeCellEditor();
        return true;
    case QMessageBox::No:
        closeCellEditor();
        guarded(this, [&] { m_dataset->cancel(); });
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------- events

bool DataGrid::filterEditorEvent(QWidget *editor, QEvent *event)
{
    if (editor != cellEditor())
        return false;
    auto *lookup = qobject_cast<LookupEditor *>(editor);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & (commandModifiers | Qt::ShiftModifier);
        const bool plain = !(modifiers & commandModifiers);
        bool ours = false;
        switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            ours = plain || modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            ours = plain;
            break;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            ours = !(modifiers & (Qt::AltModifier | Qt::MetaModifier));
            break;
        case Qt::Key_Home:
        case Qt::Key_End:
            ours = modifiers == Qt::ControlModifier;
            break;
        case Qt::Key_Insert:
            ours = modifiers == Qt::NoModifier;
            break;
        case Qt::Key_Delete:
            ours = modifiers == Qt::ControlModifier;
            break;
        default:
            break;
        }
        if (!ours)
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            // Keys the grid acts on are not the window's shortcuts while a cell is edited.
            event->accept();
            return true;
        }
        switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab: {
            const bool forward = key->key() == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier);
            if (!plain) {
                leaveByKeyboard(forward);
                return true;
            }
            if (!tabToCell(forward, true) && commitCellEditor()) {
                closeCellEditor();
                QAbstractScrollArea::focusNextPrevChild(forward);
            }
            return true;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (commitCellEditor())
                closeCellEditor();
            return true;
        case Qt::Key_Escape:
            if (GridDelegate::isEditorModified(editor)) {
                GridDelegate::revertEditor(editor);
                closeCellEditor();
            } else {
                cancelRow();
            }
            return true;
        case Qt::Key_Insert:
            insertRow();
            return true;
        case Qt::Key_Delete:
            deleteRow();
            return true;
        default:
            if (lookup && key->key() == Qt::Key_Down && (modifiers & Qt::AltModifier))
                return false;
            handleNavigationKey(key, true);
            return true;
        }
    }
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            return false;
        if (!isInsideGrid(QApplication::focusWidget()))
            leftGrid();
        return false;
    }
    default:
        return false;
    }
}

bool DataGrid::isInsideGrid(const QWidget *widget) const
{
    // Across window boundaries too: a lookup editor's list is a popup window of its own.
    for (; widget; widget = widget->parentWidget())
        if (widget == this)
            return true;
    return false;
}

void DataGrid::leftGrid()
{
    if (!m_dataset || !m_dataset->isActive() || !isVisible())
        return;
    // Leaving takes the cell's typing into the row, which stays unposted;
    // a new row nobody typed in goes.
    if (cellEditor()) {
        if (!commitCellEditor())
            return;
        closeCellEditor();
    }
    if (m_dataset->state() == Dataset::State::Insert && !m_dataset->isModified()) {
        guarded(this, [&] { m_dataset->cancel(); });
        syncCurrentFromDataset();
    }
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    if (!m_dataset) {
        QTableView::keyPressEvent(event);
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers() & (commandModifiers | Qt::ShiftModifier);
    const Field *field = m_model->fieldAt(m_column);
    event->accept();

    if ((event->key() == Qt::Key_F4 && modifiers == Qt::NoModifier)
        || (event->key() == Qt::Key_Down && modifiers == Qt::AltModifier)) {
        if (isLookup(field))
            openCellEditor(true);
        return;
    }
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) && (modifiers & Qt::ControlModifier)) {
        leaveByKeyboard(event->key() == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier));
        return;
    }
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        if (!tabToCell(event->key() == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier), false))
            event->ignore();
        return;
    }
    if (handleNavigationKey(event, false))
        return;
    switch (event->key()) {
    case Qt::Key_Insert:
        if (modifiers == Qt::NoModifier)
            insertRow();
        return;
    case Qt::Key_Delete:
        if (modifiers == Qt::ControlModifier)
            deleteRow();
        return;
    case Qt::Key_Escape:
        // Never passed on: Esc in a grid is about the row, not the window.
        cancelRow();
        return;
    case Qt::Key_F2:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!(modifiers & commandModifiers))
            openCellEditor(false);
        return;
    default:
        break;
    }
    // By code point: an emoji's first UTF-16 unit alone is no printable character.
    const bool typed = !(modifiers & commandModifiers) && !event->text().isEmpty() && QChar::isPrint(event->text().toUcs4().value(0));
    if (typed) {
        // A lookup column takes no typed text: its value is chosen from the list.
        if (!isLookup(field))
            openEditorWithKey(event);
        return;
    }
    event->ignore();
}

void DataGrid::mousePressEvent(QMouseEvent *event)
{
    if (!m_dataset) {
        QTableView::mousePressEvent(event);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || !m_dataset->isActive())
        return;
    const bool currentCell = index.row() == m_dataset->currentRow() && index.column() == m_column && currentIndex() == index;
    if (!currentCell) {
        moveToCell(index.row(), index.column(), false);
        return;
    }
    // A click on the current cell edits it; on a lookup cell it opens the list.
    openCellEditor(isLookup(m_model->fieldAt(index.column())));
}

void DataGrid::mouseMoveEvent(QMouseEvent *event)
{
    // No dragging out a selection: the grid has one current cell.
    if (!m_dataset)
        QTableView::mouseMoveEvent(event);
}

void DataGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dataset)
        QTableView::mouseReleaseEvent(event);
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_dataset) {
        QTableView::mouseDoubleClickEvent(event);
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !index.isValid() || !m_dataset->isActive())
        return;
    if ((index.row() != m_dataset->currentRow() || index.column() != m_column)
        && !moveToCell(index.row(), index.column(), false))
        return;
    if (isReadOnly()) {
        // A list to choose from: the window decides what a double click does.
        Q_EMIT doubleClicked(index);
        return;
    }
    openCellEditor(isLookup(m_model->fieldAt(m_column)));
}

void DataGrid::leaveByKeyboard(bool forward)
{
    // Ctrl+Tab leaves the grid whatever cell it is in, a cell being typed in
    // too once its typing is taken; the next widget is found from the grid,
    // not from the cell editor inside it.
    if (cellEditor()) {
        if (!commitCellEditor())
            return;
        closeCellEditor();
    }
    if (!hasFocus())
        setFocus(Qt::OtherFocusReason);
    QAbstractScrollArea::focusNextPrevChild(forward);
}

void DataGrid::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    if (!isInsideGrid(QApplication::focusWidget()))
        leftGrid();
}

bool DataGrid::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && !(key->modifiers() & commandModifiers)) {
            m_tabKey = true;
            const bool result = QTableView::event(event);
            m_tabKey = false;
            return result;
        }
    }
    return QTableView::event(event);
}

bool DataGrid::focusNextPrevChild(bool next)
{
    if (m_tabKey) {
        m_tabKey = false;
        if (tabToCell(next, false))
            return true;
        return QAbstractScrollArea::focusNextPrevChild(next);
    }
    // A cell editor that Qt hides while it has the focus hands it back to the grid,
    // without moving to another cell.
    if (QWidget *focus = QApplication::focusWidget(); focus && focus != this && isAncestorOf(focus)) {
        setFocus(Qt::OtherFocusReason);
        return true;
    }
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void DataGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
        applyColumnWidths();
    }
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        markCurrentCellWithoutFocus();
}

void DataGrid::markCurrentCellWithoutFocus()
{
    // Qt paints the current cell of a view without the focus in the palette's
    // inactive colours; where the style makes those the same as the active
    // ones (Fusion), two grids of a window would look alike, so the cell takes
    // the style's colour for a selection out of use.
    QPalette colours = palette();
    const QColor active = colours.color(QPalette::Active, QPalette::Highlight);
    if (colours.color(QPalette::Inactive, QPalette::Highlight) != active)
        return;
    const QColor disabled = colours.color(QPalette::Disabled, QPalette::Highlight);
    colours.setColor(QPalette::Inactive, QPalette::Highlight, disabled != active ? disabled : colours.color(QPalette::Active, QPalette::Dark));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText, colours.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(colours);
}

} // namespace zevra::widgets
