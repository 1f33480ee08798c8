#pragma once

#include "reportengine/PrintableReport.h"
#include "reportengine/ReportFonts.h"
#include "reportengine/ReportLayout.h"

#include <QLineF>
#include <QMarginsF>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <memory>
#include <vector>

namespace zevra::data {
class Database;
class Dataset;
} // namespace zevra::data

namespace zevra::reports {

class Band;

// A text, a field's text, a running sum or a line on a band. Positions are
// millimetres from the band's top left corner.
class ReportItem
{
public:
    enum class Kind { Label, DataText, Expression, Line };

    ReportItem(Kind kind, const QString &name) : m_kind(kind), m_name(name) {}

    Kind kind() const { return m_kind; }
    const QString &name() const { return m_name; }

    QRectF rect;
    FontSpec font;
    Qt::Alignment alignment = Qt::AlignLeft;
    // Autosized texts are as wide as their text; fixed ones keep their box
    // and wrap a wider text onto more lines, the band growing to hold them,
    // so that nothing is cut, overprinted or condensed.
    bool autoSize = true;

    // Label
    const QString &caption() const { return m_caption; }
    void setCaption(const QString &caption) { m_caption = caption; }

    // DataText: the current row's field of a dataset.
    data::Dataset *dataSet = nullptr;
    QString dataField;

    // Expression "SUM(dataset.field)": adds the field each time `sumOver`
    // prints, and starts again from zero once the expression itself has printed.
    void setExpression(const QString &expression, Band *sumOver);
    const QString &expression() const { return m_expression; }
    Band *sumOver() const { return m_sumOver; }
    bool resetAfterPrint = true;
    double value() const { return m_value; }

    // Line
    QLineF line;
    double penWidth = 0.26;

private:
    friend class LayoutBuilder;
    Kind m_kind;
    QString m_name;
    QString m_caption;
    QString m_expression;
    QString m_sumDataset;
    QString m_sumField;
    Band *m_sumOver = nullptr;
    double m_value = 0;
};

class Band
{
public:
    Band(BandKind kind, const QString &name, double height) : m_kind(kind), m_name(name), m_height(height) {}

    BandKind kind() const { return m_kind; }
    const QString &name() const { return m_name; }
    double height() const { return m_height; }

    // A line along the band's bottom edge.
    bool frameBottom = false;
    double framePenWidth = 0.26;

    ReportItem *addLabel(const QString &name, const QString &caption, const QRectF &rect, const FontSpec &font,
                         Qt::Alignment alignment = Qt::AlignLeft, bool autoSize = true);
    ReportItem *addDataText(const QString &name, data::Dataset *dataSet, const QString &field, const QRectF &rect,
                            const FontSpec &font, Qt::Alignment alignment = Qt::AlignLeft, bool autoSize = true);
    ReportItem *addExpression(const QString &name, const QString &expression, Band *sumOver, const QRectF &rect,
                              const FontSpec &font, Qt::Alignment alignment = Qt::AlignLeft, bool autoSize = true);
    ReportItem *addLine(const QString &name, const QLineF &line, double penWidth = 0.26);

    const std::vector<std::unique_ptr<ReportItem>> &items() const { return m_items; }
    ReportItem *item(const QString &name) const;

private:
    ReportItem *add(std::unique_ptr<ReportItem> item);

    BandKind m_kind;
    QString m_name;
    double m_height;
    std::vector<std::unique_ptr<ReportItem>> m_items;
};

// A banded report: a title once, a detail band per row of the driving
// dataset, and under each detail a sub-detail per row of a linked dataset,
// between its group header and footer. A4 portrait, margins in millimetres.
// A band never splits: one that does not fit starts the next page.
class BandReport : public QObject, public PrintableReport
{
    Q_OBJECT
public:
    struct SubDetail
    {
        Band *band = nullptr;
        Band *header = nullptr;
        Band *footer = nullptr;
        data::Dataset *dataSet = nullptr;
        // With no row, the band prints once with empty fields.
        bool printIfEmpty = true;
    };

    explicit BandReport(QObject *parent = nullptr);
    ~BandReport() override;

    QSizeF paperSize{210, 297};
    QMarginsF margins{10, 10, 10, 10};
    FontSpec baseFont;
    QString title;
    // With no row in the driving dataset the detail prints once, empty.
    bool printIfEmpty = true;
    // "Сторінка N з M" under the bands of each page, when there is more than one.
    bool pageNumbers = false;
    data::Dataset *dataSet = nullptr;
    // Where the report reads: one read transaction holds while it is laid out,
    // so that it shows one state of the data and does not lock per query.
    data::Database *database = nullptr;

    Band *setTitleBand(const QString &name, double height);
    Band *setDetailBand(const QString &name, double height);
    SubDetail *addSubDetail(const QString &name, data::Dataset *dataSet, double height);
    Band *addGroupHeader(SubDetail *subDetail, const QString &name, double height);
    Band *addGroupFooter(SubDetail *subDetail, const QString &name, double height);

    Band *band(const QString &name) const;

    QString reportTitle() const override { return title; }
    // Walks the data and places every band; the first call uses the data as
    // it was opened, later ones read it again first.
    ReportLayout layout() override;
    // The same, a page at a time: the read transaction lasts as long as the run.
    std::unique_ptr<LayoutRun> startLayout() override;

protected:
    // Reads the report's data again: closes the driving dataset and the
    // sub-details' ones, then opens them master first.
    virtual void reopenData();
    // Adds what the finished page carries besides its bands.
    virtual void finishPage(LayoutPage &page, int index, int count);

private:
    friend class BandLayoutRun;
    std::vector<Band *> allBands() const;

    std::unique_ptr<Band> m_title;
    std::unique_ptr<Band> m_detail;
    std::vector<std::unique_ptr<SubDetail>> m_subDetails;
    std::vector<std::unique_ptr<Band>> m_groupBands;
    bool m_dataUsed = false;
};

} // namespace zevra::reports
