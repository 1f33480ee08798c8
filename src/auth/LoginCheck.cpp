#include "auth/LoginCheck.h"

#include "auth/PasswordHash.h"
#include "data/QueryObject.h"

namespace zevra::auth {

bool checkLogin(data::QueryObject &query, const QString &login, const QString &password)
{
    // No stored login holds NUL (the fields and the command line cannot put one
    // there), and PostgreSQL refuses the text outright: it is a wrong login like any other.
    if (login.contains(QChar(u'\0')))
        return false;
    query.close();
    query.setSql(QStringList{QStringLiteral("SELECT user_name, user_pasw FROM users"),
                             QStringLiteral("WHERE user_name = :login")});
    query.setParameter(QStringLiteral("login"), login);
    query.open();
    bool ok = false;
    for (query.first(); !query.eof() && !ok; query.next())
        ok = verifyPassword(query.fieldByName(QStringLiteral("user_pasw"))->asString(), password);
    query.close();
    return ok;
}

} // namespace zevra::auth
