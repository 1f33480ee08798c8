#include "shell/RegDlg.h"

#include "ui_RegDlg.h"

#include "auth/LoginCheck.h"
#include "data/Access.h"
#include "data/Database.h"
#include "data/QueryObject.h"
#include "help/HelpKeywords.h"
#include "widgets/ErrorHandler.h"
#include "widgets/WindowPlacement.h"

#include <QKeyEvent>

TfRegDlg::TfRegDlg(zevra::data::Database &database, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfRegDlg>()),
      ADOQuery1(new zevra::data::QueryObject(&database, this))
{
    ui->setupUi(this);
    zevra::help::setHelpKeyword(*this, QStringLiteral("fRegDlg"));
    ADOQuery1->setObjectName(QStringLiteral("ADOQuery1"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    connect(ui->bStart, &QPushButton::clicked, this, &TfRegDlg::bStartClick);
    zevra::widgets::centreOnScreen(this);
}

TfRegDlg::~TfRegDlg() = default;

void TfRegDlg::bStartClick()
{
    m_loginOk = false;
    const QString login = ui->eLogin->text();
    const QString password = ui->ePsw->text();
    // A database error is shown and leaves LoginOk() false: the program then ends.
    zevra::widgets::guarded(this, [&] {
        const bool passwordOk = zevra::auth::checkLogin(*ADOQuery1, login, password);
        if (passwordOk)
            zevra::data::Access::checkSignIn(*ADOQuery1->database(), login);
        m_loginOk = passwordOk;
        // Every change from now on is logged as the clerk who signed in.
        if (m_loginOk)
            ADOQuery1->database()->setLogin(login);
    });
    ADOQuery1->close();
    accept();
}

void TfRegDlg::keyPressEvent(QKeyEvent *event)
{
    // There is no cancel button: Esc must not close the dialog.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
