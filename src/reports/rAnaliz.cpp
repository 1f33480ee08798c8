#include "reports/rAnaliz.h"

#include "data/Database.h"
#include "data/DayPeriod.h"
#include "data/QueryObject.h"
#include "data/Schema.h"
#include "reports/PieChartGeometry.h"
#include "reports/PieChartRenderer.h"
#include "reportengine/ReportFormat.h"

using zevra::data::FieldType;
using zevra::reports::FontSpec;

namespace {

// The hours by reason; `narrowing` adds to the period's condition.
QStringList chartSql(const QString &narrowing = {})
{
    return {QStringLiteral("SELECT reason.name_nevih as name, Sum(tabel.tabel_hour) AS Sumhour"),
            QStringLiteral("FROM reason INNER JOIN tabel ON reason.id_nevih = tabel.tabel_id_nevih"),
            QStringLiteral("WHERE ") + zevra::data::DayPeriod::namedCondition() + narrowing,
            QStringLiteral("GROUP BY reason.name_nevih")};
}

} // namespace

TqrAnaliz::TqrAnaliz(zevra::data::Database &db, QObject *owner) : BandReport(owner)
{
    setObjectName(QStringLiteral("qrAnaliz"));
    baseFont = FontSpec{QStringLiteral("Arial"), 10, false}; // 13 px
    paperSize = QSizeF(210, 297);
    margins = QMarginsF(10, 10, 10, 10);
    printIfEmpty = true;
    database = &db;

    qReasom = new zevra::data::QueryObject(&db, this);
    qReasom->setObjectName(QStringLiteral("qReasom"));
    qReasom->setSql(chartSql());
    // The slices, and so their colours, follow the reasons' numbers, as the reason book lists them.
    qReasom->setOrderBy(QStringLiteral("min(reason.id_nevih)"));
    const zevra::data::SchemaColumn &reasonName = zevra::data::Schema::column(u"reason", u"name_nevih");
    qReasom->addField(QStringLiteral("name"), reasonName.type, reasonName.size);
    qReasom->addField(QStringLiteral("Sumhour"), FieldType::Float);
    qReasom->addCalculatedField(QStringLiteral("NewName"), FieldType::Text, 30);
    qReasom->setCalcFields([this](zevra::data::Dataset &set) { qReasomCalcFields(set); });
    dataSet = qReasom;

    TitleBand1 = setTitleBand(QStringLiteral("TitleBand1"), 19.84);
    // Centred on 91.94 mm: the middle of its designed box 27.52 + 128.85 / 2.
    QRLabel1 = TitleBand1->addLabel(QStringLiteral("QRLabel1"), QStringLiteral("Діаграма невиходів працівників підприємства"),
                                    QRectF(27.52, 2.12, 128.85, 8.73), FontSpec{QStringLiteral("Book Antiqua"), 16, true},
                                    Qt::AlignHCenter);
    // The printed heading is the report's title: the PDF's, the workbook's and the preview's.
    title = QRLabel1->caption();
    qlDate = TitleBand1->addLabel(QStringLiteral("qlDate"), QString(), QRectF(67.73, 10.58, 0, 0),
                                  FontSpec{QStringLiteral("Book Antiqua"), 12, true});
}

TqrAnaliz::~TqrAnaliz() = default;

void TqrAnaliz::qReasomCalcFields(zevra::data::Dataset &set)
{
    set.fieldByName(QStringLiteral("NewName"))->setValue(set.fieldByName(QStringLiteral("name"))->asString());
}

void TqrAnaliz::openFor(const QDateTime &begin, const QDateTime &end, const zevra::reports::EmployeeScope &scope)
{
    qReasom->close();
    qReasom->setSql(chartSql(scope.andOnNamed(QStringLiteral("tabel.tabel_tab_N"))));
    scope.bindNamed(*qReasom);
    zevra::data::DayPeriod{begin.date(), end.date()}.bindTo(*qReasom);
    qReasom->open();
}


zevra::reports::PieChart TqrAnaliz::chart() const
{
    zevra::reports::PieChart chart;
    chart.title = QStringLiteral("Аналіз невиходів по кількості часів");
    QVector<std::pair<QString, double>> rows;
    if (qReasom->isActive()) {
        const zevra::data::Field *label = qReasom->fieldByName(QStringLiteral("NewName"));
        const zevra::data::Field *hours = qReasom->fieldByName(QStringLiteral("Sumhour"));
        for (int row = 0; row < qReasom->rowCount(); ++row)
            rows.push_back({qReasom->cellValue(row, label->index()).toString(), qReasom->cellValue(row, hours->index()).toDouble()});
    }
    chart.setRows(rows);
    return chart;
}

void TqrAnaliz::finishPage(zevra::reports::LayoutPage &page, int index, int count)
{
    BandReport::finishPage(page, index, count);
    // The chart prints on the finished page, in its own box, apart from the bands.
    const zevra::reports::PieChart pie = chart();
    const zevra::reports::PieChartGeometry geometry = zevra::reports::PieChartGeometry::compute(pie);
    zevra::reports::PlacedItem box;
    box.kind = zevra::reports::PlacedItem::Kind::Box;
    box.name = QStringLiteral("QRChart1");
    box.rect = QRChart1;
    // Its words for whoever cannot see it (the PDF's figure): the title, then the legend's lines.
    box.text = (QStringList{pie.title} + pie.legendLines()).join(QStringLiteral("; "));
    box.painter = std::make_shared<const zevra::reports::BoxPainter>(
        [pie, geometry](QPainter &painter, const QRectF &target) { zevra::reports::PieChartRenderer::paint(painter, pie, geometry, target); });
    page.extras.push_back(box);
}
