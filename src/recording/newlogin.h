#pragma once

#include "widgets/PlainDialog.h"

#include <memory>

namespace Ui {
class TfNewLogin;
}

namespace zevra::data {
class Database;
}

// A new login as the administrator adds it from "Користувачі та ролі": its
// name, its password typed twice, its role and, for a timekeeper or a viewer,
// the codes of its units. Added by the application (app/Logins) or refused
// with the window left open as typed.
class TfNewLogin : public zevra::widgets::PlainDialog
{
    Q_OBJECT
public:
    explicit TfNewLogin(zevra::data::Database &db, QWidget *parent = nullptr);
    ~TfNewLogin() override;

    QString login() const;

private:
    void addClick();
    void roleChanged();

    zevra::data::Database &m_db;
    std::unique_ptr<Ui::TfNewLogin> ui;
};
