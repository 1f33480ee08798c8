#pragma once

#include <QString>
#include <QUrl>

namespace zevra::data {

// The libpq options of a postgresql:// URL (its ?keyword=value items) after
// our own, as Qt's driver takes them: each value quoted, so that no value can
// start a keyword of its own. Refuses (DatabaseError) a keyword that is not
// one, a value Qt's driver would cut (';', control characters), and a
// password among the options, which is looked for in the final set.
QString serverConnectOptions(const QUrl &url);

// The database's name, the address's path decoded; refuses one that libpq
// would read as more options ('=', a URI).
QString serverDatabaseName(const QUrl &url);

// The refusal of a password given in the address itself.
QString passwordRefusal();

} // namespace zevra::data
