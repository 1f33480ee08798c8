#include "RowsAsText.h"

#include <QSqlRecord>
#include <QVariant>

namespace zevra::test {

QStringList rowsAsText(QSqlQuery &query, const QString &table)
{
    QStringList rows;
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < query.record().count(); ++i)
            values << query.value(i).toString();
        rows << table + u':' + values.join(u'|');
    }
    rows.sort();
    return rows;
}

} // namespace zevra::test
