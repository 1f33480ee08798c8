#pragma once

#include "data/DataSource.h"
#include "data/TableObject.h"
#include "widgets/GridDialog.h"

#include <memory>

namespace Ui {
class TfUsers;
}

namespace zevra::data {
class Database;
}

// "Користувачі та ролі", the administrator's window: each login's role in the
// left grid (chosen from the list of roles), the units given to the selected
// timekeeper or viewer in the right one. A login comes with its password
// (Додати…) and goes as a whole (Вилучити); on a server, "Оновити ролі сервера"
// makes the server's roles and rights follow the table (data::ServerRoles).
class TfUsers : public zevra::widgets::GridDialog
{
    Q_OBJECT
public:
    explicit TfUsers(zevra::data::Database &db, QWidget *parent = nullptr);
    ~TfUsers() override;

    zevra::data::TableObject tRoles;
    zevra::data::TableObject tUserRoles;
    zevra::data::DataSource dsUserRoles;
    zevra::data::TableObject tUnits;
    zevra::data::TableObject tRoleUnits;
    zevra::data::DataSource dsRoleUnits;

    void addClick();
    void removeClick();
    void serverClick();

private:
    void declareData();
    void reopen(const QString &login);

    zevra::data::Database &m_db;
    std::unique_ptr<Ui::TfUsers> ui;
};
