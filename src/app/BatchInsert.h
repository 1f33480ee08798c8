#pragma once

#include "data/Database.h"
#include "data/PreparedStatement.h"

#include <QStringList>
#include <QVariantList>

namespace zevra::app {

// Many rows per INSERT, through one prepared statement reused for every full batch.
class BatchInsert
{
public:
    BatchInsert(data::Database &db, const QString &head, int columns, int rowsPerBatch)
        : m_db(db), m_head(head), m_columns(columns), m_rowsPerBatch(rowsPerBatch), m_full(db, statement(rowsPerBatch))
    {
    }
    void add(const QVariantList &row)
    {
        m_values << row;
        if (m_values.size() == m_columns * m_rowsPerBatch) {
            m_full.exec(m_values);
            m_values.clear();
        }
    }
    void finish()
    {
        if (!m_values.isEmpty())
            m_db.exec(statement(int(m_values.size()) / m_columns), m_values);
        m_values.clear();
    }

private:
    QString statement(int rows) const
    {
        const QString one = u'(' + QStringList(m_columns, QStringLiteral("?")).join(u',') + u')';
        return m_head + QStringList(rows, one).join(u',');
    }
    data::Database &m_db;
    QString m_head;
    int m_columns;
    int m_rowsPerBatch;
    data::PreparedStatement m_full;
    QVariantList m_values;
};

} // namespace zevra::app
