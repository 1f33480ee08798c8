#include "widgets/GridDialog.h"

#include "widgets/DataGrid.h"
#include "widgets/WindowPlacement.h"

namespace zevra::widgets {

GridDialog::GridDialog(QWidget *parent) : PlainDialog(parent) {}

void GridDialog::addEditedGrid(DataGrid *grid) { m_grids << grid; }

void GridDialog::done(int result)
{
    for (const QPointer<DataGrid> &grid : std::as_const(m_grids))
        if (grid && !grid->confirmClose())
            return;
    QDialog::done(result);
}

void GridDialog::setVisible(bool visible)
{
    // Placed before the window exists on the desktop: moved, Qt leaves it there.
    if (visible && !isVisible())
        place();
    PlainDialog::setVisible(visible);
}

void GridDialog::place()
{
    if (parentWidget())
        centreOn(this, parentWidget()->window());
}

} // namespace zevra::widgets
