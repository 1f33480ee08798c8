#pragma once

#include "reportengine/LayoutRun.h"
#include "reportengine/ReportFormat.h"
#include "reportengine/TextMeasure.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace zevra::reports {

// A column of a printed table.
struct TableColumn
{
    QString name;    // the item's name on each row band
    QString heading;
    double width = 0;
    bool number = false;
};

double widthOf(const QList<TableColumn> &columns);

// A row's texts by column name.
using RowTexts = QHash<QString, QString>;

// What a printed table is made of: its caption and period line over every
// page, its columns in the groups each page width holds (a wide table's
// further groups on the pages after, the first columns repeated), and its rows
// read one at a time by index, total rows printed bold under a line.
struct TableContent
{
    QString caption;
    QString periodLine;
    QList<QList<TableColumn>> groups;
    qsizetype rowCount = 0;
    std::function<RowTexts(qsizetype)> rowTexts;
    std::function<bool(qsizetype)> isTotal;
    // Or the rows as they come, read while the pages are laid out: none once all are out.
    std::function<std::optional<RowTexts>()> nextRow;
    QString fontFamily = QStringLiteral("Arial");
};

// A table laid out A4 landscape, a cut of rows at a time: the rows that fill
// one page down, printed once per column group, before the next rows are laid
// out; a row's band grows where a text wraps, in every group alike.
class TableLayoutRun : public LayoutRun
{
public:
    explicit TableLayoutRun(TableContent content);

    std::optional<LayoutPage> nextPage() override;
    void finishPage(LayoutPage &page, int index, int count) const override;

    static const QSizeF landscapeA4;
    static const QMarginsF pageMargins;
    // The area the columns share on a page.
    static QRectF bandArea();

private:
    struct Row
    {
        QList<PlacedBand> bands; // one per column group
        double height = 0;
    };

    void layHeadings();
    Row layRow(const RowTexts &texts, bool total);
    // The next row's texts, none once every row is out.
    std::optional<Row> nextRow();
    bool cutRows();
    LayoutPage pageOf(qsizetype group);
    PlacedBand titleBand();

    TableContent m_content;
    QRectF m_area;
    QList<PlacedBand> m_headings;
    double m_headingsHeight = 0;
    double m_rowsTop = 0;
    TextMeasure m_measure;
    qsizetype m_nextRow = 0;
    std::optional<Row> m_pending;
    QList<Row> m_cut;
    qsizetype m_nextGroup = 0;
};

} // namespace zevra::reports
