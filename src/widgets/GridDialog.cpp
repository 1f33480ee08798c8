#include "widgets/GridDialog.h"

#include "widgets/DataGrid.h"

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

} // namespace zevra::widgets
