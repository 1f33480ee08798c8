#include "recording/users.h"

#include "ui_users.h"

#include "app/Logins.h"
#include "data/Access.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "data/ServerRoles.h"
#include "help/HelpKeywords.h"
#include "recording/newlogin.h"
#include "widgets/Captions.h"
#include "widgets/DataGrid.h"
#include "widgets/ErrorHandler.h"
#include "widgets/MessageBoxes.h"
#include "widgets/PixelFont.h"

using zevra::data::Schema;
using zevra::widgets::DataGrid;
using zevra::widgets::guarded;
using zevra::widgets::pixelFont;

TfUsers::TfUsers(zevra::data::Database &db, QWidget *parent)
    : GridDialog(parent), tRoles(&db, this), tUserRoles(&db, this), dsUserRoles(&tUserRoles, this), tUnits(&db, this),
      tRoleUnits(&db, this), dsRoleUnits(&tRoleUnits, this), m_db(db), ui(std::make_unique<Ui::TfUsers>())
{
    ui->setupUi(this);
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    setFixedSize(size());
    zevra::help::setHelpKeyword(*this, QStringLiteral("fUsers"));
    zevra::widgets::nameByCaption(ui->usersCaption, ui->usersGrid);
    zevra::widgets::nameByCaption(ui->unitsCaption, ui->unitsGrid);
    connect(ui->addButton, &QPushButton::clicked, this, &TfUsers::addClick);
    connect(ui->removeButton, &QPushButton::clicked, this, &TfUsers::removeClick);
    connect(ui->serverButton, &QPushButton::clicked, this, &TfUsers::serverClick);
    connect(ui->closeButton, &QPushButton::clicked, this, &TfUsers::accept);
    // The server's roles are a server's alone.
    ui->serverButton->setEnabled(!db.dialect().isSqlite());

    declareData();
    guarded(this, [&] {
        tRoles.open();
        tUnits.open();
        tUserRoles.open();
        tRoleUnits.open();
    });
    addEditedGrid(ui->usersGrid);
    addEditedGrid(ui->unitsGrid);
    ui->usersGrid->setFocus();
}

TfUsers::~TfUsers() = default;

void TfUsers::declareData()
{
    const zevra::data::SchemaTable &roles = Schema::table(u"role_kind");
    tRoles.setObjectName(QStringLiteral("tRoles"));
    tRoles.setTableName(roles.nameText());
    tRoles.setReadOnly(true);
    for (const auto &column : roles.columns)
        tRoles.addField(column);

    const zevra::data::SchemaTable &units = Schema::table(u"units");
    tUnits.setObjectName(QStringLiteral("tUnits"));
    tUnits.setTableName(units.nameText());
    tUnits.setReadOnly(true);
    tUnits.addField(units.column(u"unit_code"));
    tUnits.addField(units.column(u"unit_name"));

    const zevra::data::SchemaTable &userRole = Schema::table(u"user_role");
    tUserRoles.setObjectName(QStringLiteral("tUserRoles"));
    tUserRoles.setTableName(userRole.nameText());
    for (const auto &column : userRole.columns)
        tUserRoles.addField(column);
    tUserRoles.addLookupField(QStringLiteral("Role_title"), roles.column(u"role_title").size,
                              {QStringLiteral("ur_role"), &tRoles, QStringLiteral("role_code"), QStringLiteral("role_title")});
    dsUserRoles.setObjectName(QStringLiteral("dsUserRoles"));

    const zevra::data::SchemaTable &roleUnit = Schema::table(u"role_unit");
    tRoleUnits.setObjectName(QStringLiteral("tRoleUnits"));
    tRoleUnits.setTableName(roleUnit.nameText());
    tRoleUnits.setIndexFieldNames(QStringLiteral("ru_login;ru_unit"));
    tRoleUnits.setMasterSource(&dsUserRoles);
    tRoleUnits.setMasterFields(QStringLiteral("ur_login"));
    tRoleUnits.addField(roleUnit.column(u"ru_login"));
    tRoleUnits.addField(roleUnit.column(u"ru_unit"));
    tRoleUnits.addLookupField(QStringLiteral("Unit_name"), units.column(u"unit_name").size,
                              {QStringLiteral("ru_unit"), &tUnits, QStringLiteral("unit_code"), QStringLiteral("unit_name")});
    dsRoleUnits.setObjectName(QStringLiteral("dsRoleUnits"));

    DataGrid *logins = ui->usersGrid;
    logins->setFont(pixelFont(QStringLiteral("Arial"), 11));
    const int login = logins->addColumn(userRole.column(u"ur_login"), 180);
    logins->setColumnColor(login, DataGrid::infoBackground());
    // The role's name stands in for its code, under the code's title.
    logins->addColumn(QStringLiteral("Role_title"), userRole.column(u"ur_role").titleText(), 170);
    // A login is added with its password and removed whole, by the buttons.
    logins->setFixedRows(true);
    logins->setDataSource(&dsUserRoles);

    DataGrid *given = ui->unitsGrid;
    given->setFont(pixelFont(QStringLiteral("Arial"), 11));
    given->addColumn(roleUnit.column(u"ru_unit"), 70);
    given->addColumn(QStringLiteral("Unit_name"), units.column(u"unit_name").titleText(), 140);
    given->setDeleteQuestionInUkrainian(true);
    given->setDataSource(&dsRoleUnits);
}

void TfUsers::reopen(const QString &login)
{
    tUserRoles.close();
    tUserRoles.open();
    if (const int row = tUserRoles.locate(QStringLiteral("ur_login"), login); row >= 0)
        tUserRoles.moveTo(row);
}

void TfUsers::addClick()
{
    TfNewLogin dialog(m_db, this);
    if (dialog.exec() == QDialog::Accepted)
        guarded(this, [&] { reopen(dialog.login()); });
}

void TfUsers::removeClick()
{
    guarded(this, [&] {
        if (tUserRoles.currentRow() < 0)
            return;
        const QString login = tUserRoles.fieldByName(QStringLiteral("ur_login"))->asString();
        if (login == m_db.login())
            throw zevra::ValidationError(QStringLiteral("Себе не вилучають: вилучити «%1» може інший адміністратор.").arg(login));
        if (zevra::widgets::MessageBoxes::show(this, QMessageBox::Question, QStringLiteral("Вилучити користувача «%1»?").arg(login),
                                               QMessageBox::Yes | QMessageBox::No)
            != QMessageBox::Yes)
            return;
        zevra::app::removeLogin(m_db, login, false);
        reopen({});
    });
}

void TfUsers::serverClick()
{
    guarded(this, [&] {
        const QStringList done = zevra::data::ServerRoles::apply(m_db);
        zevra::widgets::MessageBoxes::inform(this, QStringLiteral("Ролі сервера відповідають ролям користувачів.\n\n") + done.join(u'\n'));
    });
}
