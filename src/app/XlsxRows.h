#pragma once

#include <QString>
#include <QStringList>
#include <QList>

namespace zevra::app {

// The rows of the first worksheet of an XLSX workbook (the zip container read
// through minizip, its XML through QXmlStreamReader), each as its cells' texts
// by column; a number as the workbook stores it. An untrusted file: an entry
// that unpacks past `entryBytes` (a zip bomb), a document type declaration
// (an entity bomb), a cell past `columns` or a row past `rows` is refused with
// zevra::Error before more is read.
class XlsxRows
{
public:
    struct Row
    {
        int line = 0; // the row's number in the sheet
        QStringList cells;
    };

    static constexpr qint64 entryBytes = 200 * 1024 * 1024;

    XlsxRows(const QString &fileName, int columns, int rows);
    const QList<Row> &rows() const { return m_rows; }

private:
    QList<Row> m_rows;
};

} // namespace zevra::app
