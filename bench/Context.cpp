#include "Context.h"
#include "StatementRecorder.h"

#include "data/Database.h"
#include "dates/DateFormat.h"

#include <QUrl>

namespace zevra::bench {

bool Context::isServer() const { return data::Database::isServerUrl(location); }

std::unique_ptr<data::Database> Context::open() const
{
    return data::Database::open(location, data::Database::OpenMode::Existing, {{}, StatementRecorder::observer()});
}

QString Context::serverUrl(const QString &databaseName) const
{
    QUrl url(location);
    url.setPath(u'/' + databaseName);
    return url.toString();
}

QDate Context::workingPeriod(data::Database &database)
{
    QSqlQuery query = database.exec(QStringLiteral("SELECT Data FROM data_per"));
    if (!query.next())
        throw Error(QStringLiteral("The benchmark database has no working period in data_per."));
    const QVariant value = query.value(0);
    const QDate date = value.typeId() == QMetaType::QDateTime ? value.toDateTime().date()
                                                              : QDate::fromString(value.toString().left(10), Qt::ISODate);
    if (!date.isValid())
        throw Error(QStringLiteral("The working period in data_per is no date: %1").arg(value.toString()));
    return dates::firstDayOfMonth(date);
}

Context::Range Context::reportMonth(data::Database &database)
{
    const QDate first = workingPeriod(database).addMonths(-1);
    return {first, dates::lastDayOfMonth(first)};
}

Context::Range Context::reportYear(data::Database &database)
{
    const Range month = reportMonth(database);
    return {month.begin.addMonths(-11), month.end};
}

Context::Range Context::reportDecade(data::Database &database)
{
    const Range month = reportMonth(database);
    return {month.begin.addMonths(-119), month.end.addMonths(1)};
}

} // namespace zevra::bench
