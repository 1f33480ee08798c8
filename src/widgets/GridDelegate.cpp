#include "widgets/GridDelegate.h"

#include "data/Dataset.h"
#include "data/Field.h"
#include "dates/DateFormat.h"
#include "widgets/DataGrid.h"
#include "widgets/DatasetModel.h"
#include "widgets/LookupEditor.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QValidator>
#include <algorithm>

namespace zevra::widgets {

namespace {

const char *const originalProperty = "zevraOriginal";

const DatasetModel *modelOf(const QModelIndex &index) { return qobject_cast<const DatasetModel *>(index.model()); }

QString lineValue(const QLineEdit *edit)
{
    // With a mask, the blanks show what is still to be typed: the field tells
    // an empty date from an unfinished one by them.
    return edit->inputMask().isEmpty() ? edit->text() : edit->displayText();
}

// At most `limit` characters, counted as the database counts them (code
// points): QLineEdit's maxLength counts UTF-16 units, which halves the room for
// emoji and can cut one in two. What was typed or pasted last (it ends at the
// cursor) is cut, as a length limit does.
class CharacterLimit : public QValidator
{
public:
    CharacterLimit(int limit, QObject *parent) : QValidator(parent), m_limit(limit) {}

    State validate(QString &input, int &pos) const override
    {
        QList<uint> characters = input.toUcs4();
        qsizetype excess = characters.size() - m_limit;
        if (excess <= 0)
            return Acceptable;
        const qsizetype cursor = QStringView(input).left(pos).toUcs4().size();
        const qsizetype start = qMax<qsizetype>(0, cursor - excess);
        characters.remove(start, cursor - start);
        excess -= cursor - start;
        if (excess > 0)
            characters.remove(characters.size() - excess, excess);
        input = QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()), characters.size());
        pos = int(QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()), start).size());
        return Acceptable;
    }

private:
    int m_limit;
};

// A number cell takes no letters at the keyboard, nor pasted text with them.
// Signs, separators and digits go in, so that a fraction, a negative or too
// large a number still meets the field's own message when the row is taken.
class NoLetters : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &) const override
    {
        return std::any_of(input.cbegin(), input.cend(), [](QChar c) { return c.isLetter(); }) ? Invalid : Acceptable;
    }
};

} // namespace

GridDelegate::GridDelegate(DataGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const DatasetModel *model = modelOf(index);
    const data::Field *field = model ? model->fieldAt(index.column()) : nullptr;
    if (!field)
        return nullptr;
    QWidget *editor = nullptr;
    if (field->kind() == data::Field::Kind::Lookup) {
        auto *lookup = new LookupEditor(parent);
        connect(lookup, &QComboBox::activated, m_grid, [grid = m_grid, lookup](int) { grid->lookupChosen(lookup); });
        editor = lookup;
    } else {
        auto *line = new QLineEdit(parent);
        line->setFrame(false);
        if (field->isDate())
            line->setInputMask(dates::inputMask());
        else if (field->type() == data::FieldType::Text && field->size() > 0)
            line->setValidator(new CharacterLimit(field->size(), line));
        else if (field->type() == data::FieldType::Integer || field->type() == data::FieldType::SmallInt)
            line->setValidator(new NoLetters(line));
        // Typed where it shows: a number at the right.
        line->setAlignment(Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()));
        connect(line, &QLineEdit::textEdited, m_grid, [grid = m_grid] { grid->editorTyped(); });
        editor = line;
    }
    editor->setObjectName(QStringLiteral("cellEditor"));
    editor->setFont(index.data(Qt::FontRole).isValid() ? index.data(Qt::FontRole).value<QFont>() : m_grid->font());
    m_grid->editorCreated(editor, index);
    return editor;
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const DatasetModel *model = modelOf(index);
    const data::Field *field = model ? model->fieldAt(index.column()) : nullptr;
    if (!field)
        return;
    if (auto *lookup = qobject_cast<LookupEditor *>(editor)) {
        const data::Field *key = field->dataset()->findField(field->lookup().keyField);
        lookup->load(*field, key ? field->dataset()->cellValue(index.row(), key->index()) : QVariant());
    } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        const QVariant value = field->dataset()->cellValue(index.row(), field->index());
        if (field->isDate())
            line->setText(value.isNull() ? QString() : dates::shortDate(value.toDateTime().date()));
        else
            line->setText(model->displayText(index.row(), index.column()));
        line->selectAll();
    }
    markEditorTaken(editor);
}

void GridDelegate::setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const
{
    // The grid takes an editor's value into the row itself, where a refusal can be shown.
}

void GridDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    // The current cell of a lookup column shows the button that opens its list.
    const DatasetModel *model = modelOf(index);
    const data::Field *field = model ? model->fieldAt(index.column()) : nullptr;
    if (!field || field->kind() != data::Field::Kind::Lookup || !(index.flags() & Qt::ItemIsEditable)
        || index != m_grid->currentIndex())
        return;
    QStyleOptionViewItem arrow(option);
    const int side = qMin(option.rect.height() - 2, 16);
    arrow.rect = QRect(option.rect.right() - side, option.rect.top() + (option.rect.height() - side) / 2, side, side);
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, m_grid);
}

QVariant GridDelegate::editorValue(const QWidget *editor)
{
    if (const auto *lookup = qobject_cast<const LookupEditor *>(editor))
        return lookup->currentKey();
    if (const auto *line = qobject_cast<const QLineEdit *>(editor))
        return lineValue(line);
    return {};
}

bool GridDelegate::isEditorModified(const QWidget *editor)
{
    if (const auto *lookup = qobject_cast<const LookupEditor *>(editor))
        return lookup->currentIndex() != editor->property(originalProperty).toInt();
    if (const auto *line = qobject_cast<const QLineEdit *>(editor))
        return lineValue(line) != editor->property(originalProperty).toString();
    return false;
}

void GridDelegate::markEditorTaken(QWidget *editor)
{
    if (auto *lookup = qobject_cast<LookupEditor *>(editor))
        editor->setProperty(originalProperty, lookup->currentIndex());
    else if (auto *line = qobject_cast<QLineEdit *>(editor))
        editor->setProperty(originalProperty, lineValue(line));
}

void GridDelegate::revertEditor(QWidget *editor)
{
    if (auto *lookup = qobject_cast<LookupEditor *>(editor)) {
        lookup->setCurrentIndex(editor->property(originalProperty).toInt());
    } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        line->setText(editor->property(originalProperty).toString());
        line->selectAll();
    }
}

bool GridDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *editor = qobject_cast<QWidget *>(object);
    return editor && m_grid->filterEditorEvent(editor, event);
}

} // namespace zevra::widgets
