#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>

class QPushButton;

namespace zevra::widgets {

class DataGrid;

// A modal window whose grids are edited in place. Closing it, by a button or
// the close box, does not lose a row still in edit: each edited grid asks
// "Зберегти зміни?" first, and the window stays open on Скасувати or a refused
// post. Esc belongs to the grids; it never closes the window.
class GridDialog : public QDialog
{
    Q_OBJECT
public:
    explicit GridDialog(QWidget *parent = nullptr);

    void addEditedGrid(DataGrid *grid);
    // A button that is neither default nor cancel, pressed by Enter only while focused.
    static void pressOnEnterWhenFocused(QPushButton *button);

public Q_SLOTS:
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QList<QPointer<DataGrid>> m_grids;
};

} // namespace zevra::widgets
