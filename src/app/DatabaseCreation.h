#pragma once

#include "data/Session.h"

#include <QString>
#include <functional>

namespace zevra::data { class Database; }

namespace zevra::app {

// What a new database gets besides the schema, written in the same transaction.
using DatabaseFilling = std::function<void(data::Database &)>;

// The one way a database is made, for `zevra init` and the desktop's first
// start alike: the schema at the newest version, then `fill`, then the
// current month as the working period where `fill` gave none, all or nothing,
// through fillTargetDatabase: a new file appears only whole, and only where
// nothing was; an existing one is left as it was. Throws zevra::Error.
void createDatabase(const QString &location, const DatabaseFilling &fill = {}, const data::Session &session = {});

// Refuses (ValidationError) a first login typed with an empty or too long
// name, an empty password, or a password repeated differently.
void checkNewLogin(const QString &name, const QString &password, const QString &repeated);

// A login of the database's own, its password stored only as a hash.
void addUser(data::Database &database, const QString &name, const QString &password);

} // namespace zevra::app
