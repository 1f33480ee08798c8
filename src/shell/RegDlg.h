#pragma once

#include <QDialog>
#include <memory>

namespace zevra::data {
class Database;
class QueryObject;
}
namespace Ui { class TfRegDlg; }

// The login gate: one attempt, no cancel button. "Почати работу" (or Enter)
// checks the login and password and closes the dialog whatever the answer;
// its close box leaves LoginOk() false.
class TfRegDlg : public QDialog
{
    Q_OBJECT
public:
    TfRegDlg(zevra::data::Database &database, QWidget *parent = nullptr);
    ~TfRegDlg() override;

    // Whether the login typed matched a user: false until "Почати работу" finds
    // one; the main window reads it once the dialog has closed.
    bool LoginOk() const { return m_loginOk; }

public Q_SLOTS:
    void bStartClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::unique_ptr<Ui::TfRegDlg> ui;
    zevra::data::QueryObject *ADOQuery1;
    bool m_loginOk = false;
};
