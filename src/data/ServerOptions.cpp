#include "data/ServerOptions.h"

#include "base/Errors.h"

#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QUrlQuery>

namespace zevra::data {

namespace {

using Option = QPair<QString, QString>;

DatabaseError refused(const QString &message) { return DatabaseError(message, {}, DatabaseError::Kind::Connection); }

// libpq's conninfo syntax: a value in single quotes, with \ and ' escaped.
QString quoted(QString value)
{
    value.replace(u'\\', QStringLiteral("\\\\"));
    value.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + value + u'\'';
}

void checkOption(const Option &option)
{
    static const QRegularExpression keyword(QStringLiteral("^[a-z_]+$"));
    if (option.first.compare(u"password", Qt::CaseInsensitive) == 0)
        throw refused(passwordRefusal());
    // libpq reads a dbname holding '=' or a URI as a whole connection string,
    // password and all; the database is the address's path, checked apart.
    if (option.first == u"dbname")
        throw refused(QStringLiteral("Параметр «dbname» в адресі бази даних не приймається: назву бази даних пишуть після «/»."));
    if (!keyword.match(option.first).hasMatch())
        throw refused(QStringLiteral("«%1» в адресі бази даних не є параметром з'єднання PostgreSQL (латинські малі літери та «_»).")
                          .arg(shownInput(option.first)));
    // Qt's driver turns ';' into the space between options, even inside quotes.
    for (const QChar c : option.second)
        if (c == u';' || c.category() == QChar::Other_Control)
            throw refused(QStringLiteral("Значення параметра «%1» в адресі бази даних містить «;» або керівний символ.").arg(option.first));
}

} // namespace

QString passwordRefusal()
{
    return QStringLiteral("Пароль в адресі бази даних не приймається. Вкажіть його у файлі паролів PostgreSQL (~/.pgpass), "
                          "у службовому файлі або в змінній PGPASSWORD.");
}

QString serverDatabaseName(const QUrl &url)
{
    const QString name = url.path(QUrl::FullyDecoded).mid(1);
    // libpq reads a dbname holding '=' or a URI as a whole connection string.
    if (name.contains(u'=') || name.contains(u':') || name.contains(u'/'))
        // Not shown: what follows '=' may well be a password.
        throw refused(QStringLiteral("Назва бази даних в адресі містить «=», «:» або «/»: libpq прочитав би її як інші параметри з'єднання."));
    return name;
}

QString serverConnectOptions(const QUrl &url)
{
    QList<Option> options{{QStringLiteral("connect_timeout"), QStringLiteral("5")}, {QStringLiteral("application_name"), QStringLiteral("zevra")}};
    for (const auto &item : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        options << Option(item.first, item.second);
    QStringList text;
    for (const Option &option : std::as_const(options)) {
        checkOption(option);
        text << option.first + u'=' + quoted(option.second);
    }
    return text.join(u';');
}

} // namespace zevra::data
