#pragma once

#include <QString>
#include <QUrl>

namespace zevra::shell {

// libpq's password file, where a server password is kept for the next start
// (platform::passwordFilePath: PGPASSFILE, else ~/.pgpass). Lines are host:port:database:user:password, with
// ':' and '\' escaped by '\'; '*' stands for any value.
class PgPassFile
{
public:
    static QString path();
    // The line for `url`'s server, database and user: a port or user the
    // address leaves out is '*', a host it leaves out (the local socket) is
    // localhost, as libpq matches them.
    static QString line(const QUrl &url, const QString &password);
    // Keeps `password` for `url`, in place of an earlier line for the same
    // server, database and user, as the first line, so that no wildcard line
    // is found before it. Written through SavedFile: readable by its owner
    // only, or libpq would ignore it. Throws zevra::Error when it cannot be written.
    static void store(const QUrl &url, const QString &password);
};

} // namespace zevra::shell
