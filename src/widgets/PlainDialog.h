#pragma once

#include <QDialog>

namespace zevra::widgets {

// A dialog with neither a default nor a cancel button: Esc leaves it open, and
// Enter presses a button only when that button has the focus, so a key meant
// for a calendar or a grid never closes the window.
class PlainDialog : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace zevra::widgets
