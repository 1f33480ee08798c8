#pragma once

#include "calendar/WorkCalendar.h"
#include "data/QueryObject.h"

#include <QHash>

#include <QString>
#include <QVariantList>

namespace zevra::reports {

// The employees a report covers when it is made for a unit: a condition on a
// column of personnel numbers, with its values, that the application makes
// (a unit and the units under it, through the days of the report). Empty:
// everyone, as the report has always covered.
struct EmployeeScope
{
    // "%1 IN (…)": %1 is the column; the values bind to its ? marks in order.
    QString condition;
    QVariantList values;
    // A unit's own form: its name and head for the header and signature, and
    // the days of the period each employee was in it (a transfer's other days
    // are the other unit's form's).
    QString unitName;
    QString unitHead;
    QHash<qint64, calendar::DateRange> daysIn;

    bool isEmpty() const { return condition.isEmpty(); }
    // " AND <condition on column>", or nothing for everyone.
    QString andOn(const QString &column) const { return isEmpty() ? QString() : QStringLiteral(" AND ") + condition.arg(column); }

    // The same for a query of named parameters: its marks named :Scope1…,
    // bound by bindNamed once the query holds the text.
    QString andOnNamed(const QString &column) const
    {
        QString sql = andOn(column);
        for (qsizetype i = 0, n = 0; i < sql.size(); ++i)
            if (sql[i] == u'?')
                sql.replace(i, 1, QStringLiteral(":Scope%1").arg(++n));
        return sql;
    }
    void bindNamed(data::QueryObject &query) const
    {
        for (qsizetype n = 0; n < values.size(); ++n)
            query.setParameter(QStringLiteral("Scope%1").arg(n + 1), values[n]);
    }
};

} // namespace zevra::reports
