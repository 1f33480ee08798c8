#pragma once

#include "widgets/PlainDialog.h"

#include <QList>
#include <QPointer>

namespace zevra::widgets {

class DataGrid;

// A modal window whose grids are edited in place. Closing it, by a button or
// the close box, does not lose a row still in edit: each edited grid asks
// "Зберегти зміни?" first, and the window stays open on Скасувати or a refused
// post. Esc belongs to the grids; it never closes the window.
class GridDialog : public PlainDialog
{
    Q_OBJECT
public:
    explicit GridDialog(QWidget *parent = nullptr);

    void addEditedGrid(DataGrid *grid);

    void setVisible(bool visible) override;

public Q_SLOTS:
    void done(int result) override;

protected:
    // Where the window appears, chosen as it is about to show: centred on the
    // window that opened it as the desktop draws both, title bar and border
    // included (Qt's own centring leaves the frame out).
    virtual void place();

private:
    QList<QPointer<DataGrid>> m_grids;
};

} // namespace zevra::widgets
