#include "widgets/LookupEditor.h"

#include "data/Dataset.h"
#include "data/Field.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>

namespace zevra::widgets {

LookupEditor::LookupEditor(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    setMaxVisibleItems(VisibleItems);
    setFrame(false);
    setInsertPolicy(QComboBox::NoInsert);
    // A list, not a menu: with the style's menu look the count above is ignored.
    setStyleSheet(QStringLiteral("combobox-popup: 0;"));
}

void LookupEditor::load(const data::Field &field, const QVariant &currentKey)
{
    clear();
    const data::Field::Lookup &lookup = field.lookup();
    const data::Dataset *source = lookup.dataset;
    if (!source || !source->isActive())
        return;
    const data::Field *key = source->findField(lookup.lookupKeyField);
    const data::Field *result = source->findField(lookup.resultField);
    if (!key || !result)
        return;
    for (int row = 0; row < source->rowCount(); ++row)
        addItem(source->cellValue(row, result->index()).toString(), source->cellValue(row, key->index()));
    setCurrentIndex(indexOfKey(currentKey));
}

void LookupEditor::showPopup()
{
    if (m_namesWhole) {
        QAbstractItemView *list = view();
        const int widest = list->sizeHintForColumn(0) + 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width();
        const int room = screen() ? screen()->availableGeometry().width() - 20 : widest;
        list->setMinimumWidth(qMin(widest, room));
        list->setTextElideMode(Qt::ElideRight);
    }
    QComboBox::showPopup();
}

QVariant LookupEditor::currentKey() const
{
    return currentIndex() < 0 ? QVariant() : currentData();
}

int LookupEditor::indexOfKey(const QVariant &key) const
{
    if (key.isNull())
        return -1;
    for (int i = 0; i < count(); ++i)
        if (itemData(i) == key || itemData(i).toString() == key.toString())
            return i;
    return -1;
}

void LookupEditor::keyPressEvent(QKeyEvent *event)
{
    // F4 and Alt+Down open the list (QComboBox's own); Space too, as in any list box.
    // Letters would pick a name by its first letter: the reason is chosen from the list only.
    const bool opens = event->key() == Qt::Key_F4 || event->key() == Qt::Key_Space
                    || (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier));
    if (opens) {
        showPopup();
        event->accept();
        return;
    }
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    const bool typed = plain && !event->text().isEmpty() && event->text().at(0).isPrint();
    const bool moves = plain && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right
                                 || event->key() == Qt::Key_Home || event->key() == Qt::Key_End);
    if (typed || moves) {
        event->accept();
        return;
    }
    event->ignore();
}

void LookupEditor::wheelEvent(QWheelEvent *event) { event->ignore(); }

} // namespace zevra::widgets
