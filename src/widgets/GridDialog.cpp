#include "widgets/GridDialog.h"

#include "widgets/DataGrid.h"

#include <QKeyEvent>
#include <QPushButton>

namespace zevra::widgets {

namespace {

class EnterPresses : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                static_cast<QPushButton *>(object)->click();
                return true;
            }
        }
        return false;
    }
};

} // namespace

GridDialog::GridDialog(QWidget *parent) : QDialog(parent) {}

void GridDialog::addEditedGrid(DataGrid *grid) { m_grids << grid; }

void GridDialog::pressOnEnterWhenFocused(QPushButton *button)
{
    button->setAutoDefault(false);
    button->setDefault(false);
    button->installEventFilter(new EnterPresses(button));
}

void GridDialog::done(int result)
{
    for (const QPointer<DataGrid> &grid : std::as_const(m_grids))
        if (grid && !grid->confirmClose())
            return;
    QDialog::done(result);
}

void GridDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace zevra::widgets
