#include "SheetReader.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace zevra::test {

Sheet Sheet::read(const QString &fileName, const QString &sheetName)
{
    QProcess reader;
    // Debian's Python, where python3-openpyxl is installed.
    QStringList arguments{QStringLiteral(ZEVRA_SOURCE_DIR "/tests/support/read_sheet.py"), fileName};
    if (!sheetName.isEmpty())
        arguments << sheetName;
    reader.start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!reader.waitForFinished(60000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0)
        qFatal("read_sheet.py failed on %s: %s", qPrintable(fileName), reader.readAllStandardError().constData());
    const QJsonObject json = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
    Sheet sheet;
    sheet.byteOrderMark = json[u"bom"].toBool();
    sheet.delimiter = json[u"delimiter"].toString();
    sheet.name = json[u"sheet"].toString();
    for (const QJsonValue &row : json[u"rows"].toArray()) {
        QList<SheetCell> cells;
        for (const QJsonValue &c : row.toArray()) {
            const QJsonObject cell = c.toObject();
            SheetCell read;
            read.bold = cell[u"b"].toBool();
            const QString type = cell[u"t"].toString();
            if (type == u"s") {
                read.type = SheetCell::Type::Text;
                read.value = cell[u"v"].toString();
            } else if (type == u"n") {
                read.type = SheetCell::Type::Number;
                read.value = cell[u"v"].toDouble();
            } else if (type == u"f") {
                read.type = SheetCell::Type::Formula;
                read.value = cell[u"v"].toString();
            } else if (type == u"d") {
                read.type = SheetCell::Type::Date;
                read.value = QDate::fromString(cell[u"v"].toString(), Qt::ISODate);
            }
            cells.push_back(read);
        }
        sheet.rows.push_back(cells);
    }
    const QJsonObject setup = json[u"setup"].toObject();
    for (const QJsonValue &range : setup[u"merged"].toArray())
        sheet.setup.merged << range.toString();
    sheet.setup.freeze = setup[u"freeze"].toString();
    sheet.setup.orientation = setup[u"orientation"].toString();
    sheet.setup.paper = setup[u"paper"].toInt();
    sheet.setup.fitToPage = setup[u"fitToPage"].toBool();
    sheet.setup.fitToWidth = setup[u"fitToWidth"].toInt(1);
    sheet.setup.fitToHeight = setup[u"fitToHeight"].toInt(1);
    sheet.setup.printArea = setup[u"printArea"].toString();
    sheet.setup.printTitleRows = setup[u"printTitleRows"].toString();
    sheet.setup.printTitleColumns = setup[u"printTitleColumns"].toString();
    sheet.setup.header = setup[u"header"].toString();
    sheet.setup.footer = setup[u"footer"].toString();
    for (const QJsonValue &range : setup[u"tables"].toArray())
        sheet.setup.tables << range.toString();
    sheet.setup.scale = setup[u"scale"].toInt(100);
    sheet.setup.pageOrder = setup[u"pageOrder"].toString();
    for (const QJsonValue &row : setup[u"rowBreaks"].toArray())
        sheet.setup.rowBreaks << row.toInt();
    for (const QJsonValue &column : setup[u"columnBreaks"].toArray())
        sheet.setup.columnBreaks << column.toInt();
    const QJsonObject heights = setup[u"rowHeights"].toObject();
    for (auto height = heights.begin(); height != heights.end(); ++height)
        sheet.setup.rowHeights.insert(height.key().toInt(), height.value().toDouble());
    for (const QJsonValue &name : json[u"sheets"].toArray())
        sheet.sheets << name.toString();
    const QJsonObject properties = json[u"properties"].toObject();
    sheet.properties = {properties[u"title"].toString(), properties[u"creator"].toString(), properties[u"subject"].toString()};
    return sheet;
}

const SheetCell &Sheet::cell(int row, int column) const
{
    static const SheetCell empty;
    if (row < 0 || row >= rows.size() || column < 0 || column >= rows[row].size())
        return empty;
    return rows[row][column];
}

} // namespace zevra::test
