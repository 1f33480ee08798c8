#pragma once

#include <QDialog>
#include <memory>

namespace zevra::data {
class Database;
class QueryObject;
}
namespace Ui { class TfRegDlg; }

// Whether the login just asked for matched a user: false when the program
// starts, set by the login dialog, read by the main window once it closes.
extern bool LoginOk;

// The login gate: one attempt, no cancel button. "Почати работу" (or Enter)
// checks the login and password and closes the dialog whatever the answer;
// its close box leaves LoginOk false.
class TfRegDlg : public QDialog
{
    Q_OBJECT
public:
    TfRegDlg(zevra::data::Database &database, QWidget *parent = nullptr);
    ~TfRegDlg() override;

public Q_SLOTS:
    void bStartClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::unique_ptr<Ui::TfRegDlg> ui;
    zevra::data::QueryObject *ADOQuery1;
};

// The dialog while it is open, null otherwise.
extern TfRegDlg *fRegDlg;
