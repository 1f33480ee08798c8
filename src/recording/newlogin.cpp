#include "recording/newlogin.h"

#include "ui_newlogin.h"

#include "app/DatabaseCreation.h"
#include "app/Logins.h"
#include "data/Access.h"
#include "help/HelpKeywords.h"
#include "widgets/Captions.h"
#include "widgets/ErrorHandler.h"
#include "widgets/PixelFont.h"

using zevra::data::Access;
using zevra::data::Role;

TfNewLogin::TfNewLogin(zevra::data::Database &db, QWidget *parent)
    : PlainDialog(parent), m_db(db), ui(std::make_unique<Ui::TfNewLogin>())
{
    ui->setupUi(this);
    setFont(zevra::widgets::pixelFont(QStringLiteral("MS Sans Serif"), 11));
    setFixedSize(size());
    zevra::help::setHelpKeyword(*this, QStringLiteral("fNewLogin"));
    zevra::widgets::nameByCaption(ui->loginCaption, ui->eLogin);
    zevra::widgets::nameByCaption(ui->passwordCaption, ui->ePassword);
    zevra::widgets::nameByCaption(ui->repeatCaption, ui->eRepeat);
    zevra::widgets::nameByCaption(ui->roleCaption, ui->roleBox);
    zevra::widgets::nameByCaption(ui->unitsCaption, ui->eUnits);
    for (Role role : Access::roles())
        ui->roleBox->addItem(Access::title(role), static_cast<int>(role));
    // A new login reads only what it is given until the administrator says more.
    ui->roleBox->setCurrentIndex(ui->roleBox->findData(static_cast<int>(Role::Viewer)));
    connect(ui->roleBox, &QComboBox::currentIndexChanged, this, &TfNewLogin::roleChanged);
    connect(ui->okButton, &QPushButton::clicked, this, &TfNewLogin::addClick);
    connect(ui->cancelButton, &QPushButton::clicked, this, &TfNewLogin::reject);
    roleChanged();
}

TfNewLogin::~TfNewLogin() = default;

QString TfNewLogin::login() const { return ui->eLogin->text().trimmed(); }

void TfNewLogin::roleChanged()
{
    const auto role = static_cast<Role>(ui->roleBox->currentData().toInt());
    ui->eUnits->setEnabled(Access::takesUnits(role));
    ui->unitsCaption->setEnabled(Access::takesUnits(role));
}

void TfNewLogin::addClick()
{
    zevra::widgets::guarded(this, [&] {
        zevra::app::checkNewLogin(login(), ui->ePassword->text(), ui->eRepeat->text());
        const auto role = static_cast<Role>(ui->roleBox->currentData().toInt());
        zevra::app::addLogin(m_db, login(), ui->ePassword->text(), role,
                             Access::takesUnits(role) ? zevra::app::unitsFromText(ui->eUnits->text()) : QStringList());
        accept();
    });
}
