#pragma once

#include "data/Access.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace zevra::data { class Database; }

namespace zevra::app {

// The logins and their roles, for every front-end (the command line, the
// window "Користувачі та ролі", the first start): each change is the
// administrator's (data::Access refuses it to any other role) and whole.

struct LoginRole
{
    QString login;
    data::Role role = data::Role::Viewer;
    QStringList units;
};

// Every login with its role, by login; one without a role row reads as a
// viewer without units, as Access treats it.
QList<LoginRole> loginRoles(data::Database &database);
bool loginExists(data::Database &database, const QString &login);

// The role a new login gets when none is named: the administrator's while
// every login is an administrator (nobody has given roles yet, so nothing
// changes); none once roles are given, so that the administrator names one.
std::optional<data::Role> defaultNewRole(data::Database &database);

// Adds a login with its password's hash, its role and units. Refuses
// (ValidationError) a login taken, an empty password, units for a role that
// takes none, a unit the book lacks.
void addLogin(data::Database &database, const QString &login, const QString &password, data::Role role, const QStringList &units);
// Gives the login another role and units (none: the role's own rule).
void setRole(data::Database &database, const QString &login, data::Role role, const QStringList &units);
void changePassword(data::Database &database, const QString &login, const QString &password);
// Removes the login and its role; `lastToo` lets the last login go.
void removeLogin(data::Database &database, const QString &login, bool lastToo);

// "Ц1, Ц2" typed or listed: the codes, each once, in order.
QStringList unitsFromText(const QString &text);

} // namespace zevra::app
