#include "widgets/GridFinder.h"

#include "data/Dataset.h"
#include "data/Field.h"
#include "data/RowSearch.h"
#include "data/Schema.h"
#include "widgets/DataGrid.h"
#include "widgets/ErrorHandler.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QShortcut>

namespace zevra::widgets {

namespace {

constexpr int boxWidth = 230;

// A box whose text finds nothing says so by its colour, as find bars do.
void showFound(QLineEdit *box, bool found)
{
    box->setStyleSheet(found ? QString() : QStringLiteral("QLineEdit { background: #ffd6d6; }"));
}

} // namespace

GridFinder::GridFinder(DataGrid *grid, const QString &numberField, const QString &surnameField, const QString &nameField)
    : QObject(grid), m_grid(grid), m_box(new QLineEdit(grid)), m_numberField(numberField), m_surnameField(surnameField),
      m_nameField(nameField)
{
    m_box->setObjectName(QStringLiteral("findBox"));
    m_box->setPlaceholderText(QStringLiteral("Прізвище або табельний номер"));
    // Out of the window's tab order: the box is reached by Ctrl+F alone.
    m_box->setFocusPolicy(Qt::ClickFocus);
    m_box->hide();
    m_box->installEventFilter(this);
    grid->installEventFilter(this);
    connect(m_box, &QLineEdit::textEdited, this, &GridFinder::search);

    // Anywhere in the grid's window: in the timesheet the clerk is most often
    // in the absences' grid when looking for the next employee.
    const auto bind = [&](const QKeySequence &key, auto action) {
        auto *shortcut = new QShortcut(key, grid);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    bind(QKeySequence(Qt::CTRL | Qt::Key_F), [this] { open(); });
    bind(QKeySequence(Qt::Key_F3), &GridFinder::findNext);
    bind(QKeySequence(Qt::SHIFT | Qt::Key_F3), &GridFinder::findPrevious);
}

GridFinder::~GridFinder() = default;

GridFinder *GridFinder::forEmployees(DataGrid *grid)
{
    const data::SchemaTable &works = data::Schema::table(u"works");
    return new GridFinder(grid, works.column(u"tab_N").nameText(), works.column(u"f_rab").nameText(),
                          works.column(u"name_rab").nameText());
}

void GridFinder::open(const QString &typed)
{
    if (!m_grid || !m_grid->dataset())
        return;
    place();
    m_box->show();
    m_box->raise();
    m_box->setFocus(Qt::ShortcutFocusReason);
    if (!typed.isEmpty()) {
        m_box->setText(typed);
        search();
    } else {
        m_box->selectAll();
    }
}

void GridFinder::close()
{
    m_box->hide();
    if (m_grid)
        m_grid->setFocus(Qt::OtherFocusReason);
}

void GridFinder::search()
{
    data::Dataset *dataset = m_grid ? m_grid->dataset() : nullptr;
    if (!dataset)
        return;
    if (!m_search)
        m_search = std::make_unique<data::RowSearch>(*dataset, m_numberField, m_surnameField, m_nameField);
    // A lost connection is told once, and the box then finds nothing.
    QList<qint64> found;
    if (!guarded(m_grid, [&] { found = m_search->matches(m_box->text()); }))
        found.clear();
    m_matches = found;
    m_at = -1;
    const bool moved = !m_matches.isEmpty() && step(1);
    showFound(m_box, moved || m_box->text().trimmed().isEmpty());
}

void GridFinder::findNext()
{
    if (m_matches.isEmpty())
        search();
    else
        step(1);
}

void GridFinder::findPrevious()
{
    if (m_matches.isEmpty())
        search();
    else
        step(-1);
}

// To the next match the grid holds, in the direction, round the list: a
// match the grid's dataset leaves out is passed over.
bool GridFinder::step(int direction)
{
    const int count = int(m_matches.size());
    const int from = m_at < 0 ? (direction > 0 ? -1 : 0) : m_at;
    for (int tried = 1; tried <= count; ++tried) {
        const int index = ((from + direction * tried) % count + count) % count;
        int row = -1;
        if (!guarded(m_grid, [&] { row = m_search->rowOf(m_matches.at(index)); }))
            return false;
        if (row < 0)
            continue;
        if (m_grid->goToRow(row)) {
            m_at = index;
            return true;
        }
        // The row in edit failed its check, and the message said why: the clerk
        // mends that row first, rather than meet the message again at every key.
        close();
        return false;
    }
    return false;
}

void GridFinder::place()
{
    // At the bottom right, over rows rather than over the column titles.
    const int width = qMin(boxWidth, m_grid->width() - 4);
    const int height = m_box->sizeHint().height();
    const QScrollBar *across = m_grid->horizontalScrollBar();
    const int below = across && across->isVisible() ? across->height() : 0;
    m_box->setGeometry(m_grid->width() - width - 2, qMax(2, m_grid->height() - height - below - 4), width, height);
}

bool GridFinder::startsSearchFromGrid(const QKeyEvent *key) const
{
    if (!m_grid->isReadOnly() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const QString text = key->text();
    if (text.size() != 1 || !(text.at(0).isLetter() || data::RowSearch::isApostrophe(text.at(0))))
        return false;
    const data::Field *field = m_grid->fieldAt(m_grid->currentColumn());
    return field && field->name().compare(m_surnameField, Qt::CaseInsensitive) == 0;
}

bool GridFinder::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::Resize && m_box->isVisible())
        place();
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (watched == m_box) {
        if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            close();
            return true;
        }
        if (key->key() == Qt::Key_F3) {
            key->modifiers() & Qt::ShiftModifier ? findPrevious() : findNext();
            return true;
        }
    } else if (watched == m_grid && startsSearchFromGrid(key)) {
        open(key->text());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zevra::widgets
