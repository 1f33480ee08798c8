#include "shell/FirstLogin.h"

#include "ui_FirstLogin.h"

#include "app/DatabaseCreation.h"
#include "widgets/ErrorHandler.h"

TfFirstLogin::TfFirstLogin(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TfFirstLogin>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("fFirstLogin"));
    connect(ui->bOk, &QPushButton::clicked, this, &TfFirstLogin::bOkClick);
    connect(ui->bBack, &QPushButton::clicked, this, &QDialog::reject);
}

TfFirstLogin::~TfFirstLogin() = default;

QString TfFirstLogin::login() const { return ui->eLogin->text(); }

QString TfFirstLogin::password() const { return ui->ePsw->text(); }

void TfFirstLogin::bOkClick()
{
    const bool acceptable = zevra::widgets::guarded(this, [&] {
        zevra::app::checkNewLogin(login(), password(), ui->eRepeat->text());
    });
    if (acceptable) {
        accept();
        return;
    }
    if (login().trimmed().isEmpty()) {
        ui->eLogin->setFocus();
    } else if (!password().isEmpty()) {
        // A password repeated wrongly is typed both times again.
        ui->ePsw->clear();
        ui->eRepeat->clear();
        ui->ePsw->setFocus();
    }
}
