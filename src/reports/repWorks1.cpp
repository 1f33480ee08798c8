#include "reports/repWorks1.h"

#include "data/DataSource.h"
#include "data/Database.h"
#include "data/DayPeriod.h"
#include "data/QueryObject.h"
#include "data/Schema.h"
#include "reportengine/ReportFormat.h"

using zevra::data::Schema;
using zevra::data::SchemaTable;
using zevra::reports::FontSpec;

namespace {

const FontSpec arial{QStringLiteral("Arial"), 10, false};
const FontSpec arialBold{QStringLiteral("Arial"), 10, true};

// The dates as each engine's own text, read without a local time made of each (Dialect::readColumn).
QString worksColumns(const zevra::data::Dialect &dialect)
{
    using zevra::data::FieldType;
    return QStringLiteral("SELECT works.tab_N, works.name_rab, works.f_rab, works.o_rab, %1, %2")
        .arg(dialect.readColumn(QStringLiteral("works.data_begin"), FieldType::DateTime),
             dialect.readColumn(QStringLiteral("works.data_end"), FieldType::DateTime));
}

QStringList allWorksSql(const zevra::data::Dialect &dialect)
{
    return {worksColumns(dialect), QStringLiteral("FROM works")};
}

QStringList oneWorkerSql(const zevra::data::Dialect &dialect)
{
    // The personnel number travels as a bound parameter, never as SQL text.
    return {worksColumns(dialect) + QStringLiteral(" FROM works WHERE works.tab_N = :tab_N")};
}

} // namespace

TqrWorks1::TqrWorks1(zevra::data::Database &db, QObject *owner) : BandReport(owner)
{
    setObjectName(QStringLiteral("qrWorks1"));
    title = QStringLiteral("Табель невиходів");
    baseFont = arial;
    paperSize = QSizeF(210, 297);
    margins = QMarginsF(10, 10, 10, 10);
    printIfEmpty = true;
    database = &db;
    pageNumbers = true;

    qWorks = new zevra::data::QueryObject(&db, this);
    qWorks->setObjectName(QStringLiteral("qWorks"));
    qWorks->setSql(allWorksSql(db.dialect()));
    // Employees by personnel number, each one's absences by date, on either engine.
    qWorks->setOrderBy(QStringLiteral("works.tab_N"));
    const SchemaTable &works = Schema::table(u"works");
    for (const char16_t *name : {u"tab_N", u"name_rab", u"f_rab", u"o_rab", u"data_begin", u"data_end"})
        qWorks->addField(works.column(name));

    dsWorks = new zevra::data::DataSource(qWorks, this);
    dsWorks->setObjectName(QStringLiteral("dsWorks"));

    qReasom = new zevra::data::QueryObject(&db, this);
    qReasom->setObjectName(QStringLiteral("qReasom"));
    const QStringList absences{QStringLiteral("SELECT tabel_tab_N , %1, reason.name_nevih, tabel_hour")
                                   .arg(db.dialect().readColumn(QStringLiteral("tabel_data"), zevra::data::FieldType::DateTime)),
                               QStringLiteral("FROM reason INNER JOIN tabel ON reason.id_nevih = tabel.tabel_id_nevih")};
    const QString inPeriod = zevra::data::DayPeriod::namedCondition();
    qReasom->setSql(absences + QStringList{QStringLiteral("WHERE tabel_tab_N = :tab_N AND ") + inPeriod});
    const SchemaTable &tabel = Schema::table(u"tabel");
    qReasom->addField(tabel.column(u"tabel_tab_N"));
    qReasom->addField(tabel.column(u"tabel_data"));
    qReasom->addField(Schema::column(u"reason", u"name_nevih"));
    qReasom->addField(tabel.column(u"tabel_hour"));
    qReasom->setOrderBy(QStringLiteral("tabel.tabel_data, tabel.tabel_id_nevih, tabel.tabel_hour"));
    qReasom->setMasterSource(dsWorks);
    // On a server the employees' absences are read a few hundred employees at a
    // time: one round trip per employee is most of a month's report there. The
    // embedded file answers one employee's query from its index at once.
    if (!db.dialect().isSqlite())
        qReasom->setBlockSql(absences + QStringList{QStringLiteral("WHERE tabel_tab_N BETWEEN :KeyFirst AND :KeyLast AND ") + inPeriod},
                             QStringLiteral("tab_N"), QStringLiteral("tabel_tab_N"), 500);
    dataSet = qWorks;

    TitleBand1 = setTitleBand(QStringLiteral("TitleBand1"), 17.73);
    QRLabel1 = TitleBand1->addLabel(QStringLiteral("QRLabel1"), QStringLiteral("Табель невиходів працівників підприємства"),
                                    QRectF(27.52, 2.12, 128.59, 8.73), FontSpec{QStringLiteral("Book Antiqua"), 16, true},
                                    Qt::AlignHCenter);
    qlDate = TitleBand1->addLabel(QStringLiteral("qlDate"), QString(), QRectF(67.73, 10.58, 0, 0),
                                  FontSpec{QStringLiteral("Book Antiqua"), 12, true});

    DetailBand1 = setDetailBand(QStringLiteral("DetailBand1"), 14.82);
    DetailBand1->frameBottom = true;
    DetailBand1->addLabel(QStringLiteral("QRLabel2"), QStringLiteral("Таб №"), QRectF(2.12, 8.73, 10.58, 0), arial);
    DetailBand1->addDataText(QStringLiteral("QRDBText1"), qWorks, QStringLiteral("tab_N"), QRectF(13.49, 8.73, 16.40, 0), arialBold, Qt::AlignLeft, false);
    DetailBand1->addDataText(QStringLiteral("QRDBText2"), qWorks, QStringLiteral("f_rab"), QRectF(31.75, 9.00, 23.55, 0), arialBold, Qt::AlignLeft, false);
    DetailBand1->addDataText(QStringLiteral("QRDBText3"), qWorks, QStringLiteral("name_rab"), QRectF(57.15, 9.00, 21.43, 0), arialBold, Qt::AlignLeft, false);
    DetailBand1->addDataText(QStringLiteral("QRDBText4"), qWorks, QStringLiteral("o_rab"), QRectF(80.96, 9.00, 25.40, 0), arialBold, Qt::AlignLeft, false);

    SubDetail *sub = addSubDetail(QStringLiteral("QRSubDetail1"), qReasom, 6.09);
    QRSubDetail1 = sub->band;
    sub->printIfEmpty = true;

    GroupHeaderBand1 = addGroupHeader(sub, QStringLiteral("GroupHeaderBand1"), 7.41);
    GroupHeaderBand1->addLabel(QStringLiteral("QRLabel3"), QStringLiteral("Дата невиходу"), QRectF(14.82, 2.12, 0, 0), arial);
    GroupHeaderBand1->addLabel(QStringLiteral("QRLabel4"), QStringLiteral("Причина невиходу"), QRectF(40.22, 2.12, 0, 0), arial);
    GroupHeaderBand1->addLabel(QStringLiteral("QRLabel5"), QStringLiteral("Часи"), QRectF(71.97, 2.12, 0, 0), arial);
    GroupHeaderBand1->addLine(QStringLiteral("QRShape1"), QLineF(10.58, 6.35 + 0.13, 10.58 + 76.46, 6.35 + 0.13));

    QRSubDetail1->addDataText(QStringLiteral("QRDBText5"), qReasom, QStringLiteral("tabel_data"), QRectF(14.82, 0.79, 23.55, 0), arial, Qt::AlignLeft, false);
    QRSubDetail1->addDataText(QStringLiteral("QRDBText6"), qReasom, QStringLiteral("name_nevih"), QRectF(40.22, 0.79, 29.90, 0), arial, Qt::AlignLeft, false);
    QRSubDetail1->addDataText(QStringLiteral("QRDBText7"), qReasom, QStringLiteral("tabel_hour"), QRectF(71.97, 0.79, 8.73, 0), arial,
                              Qt::AlignRight, false);

    GroupFooterBand1 = addGroupFooter(sub, QStringLiteral("GroupFooterBand1"), 7.67);
    GroupFooterBand1->addLine(QStringLiteral("QRShape2"), QLineF(10.58, -0.26 + 1.19, 10.58 + 76.46, -0.26 + 1.19));
    GroupFooterBand1->addLabel(QStringLiteral("QRLabel6"), QStringLiteral("Всього"), QRectF(48.68, 2.12, 0, 0), arialBold);
    QRExpr1 = GroupFooterBand1->addExpression(QStringLiteral("QRExpr1"), QStringLiteral("SUM(qReasom.tabel_hour)"), QRSubDetail1,
                                              QRectF(71.97, 2.12, 8.73, 0), arialBold, Qt::AlignRight, false);
}

TqrWorks1::~TqrWorks1() = default;

void TqrWorks1::openFor(const QDateTime &begin, const QDateTime &end, std::optional<qint64> employee, const zevra::reports::EmployeeScope &scope)
{
    qWorks->close();
    qReasom->close();
    zevra::data::DayPeriod{begin.date(), end.date()}.bindTo(*qReasom);
    // Each report chooses its own text: one employee's run must not narrow the
    // next run for all of them.
    const zevra::data::Dialect &dialect = qWorks->database()->dialect();
    QStringList sql = employee ? oneWorkerSql(dialect) : allWorksSql(dialect);
    if (!scope.isEmpty())
        sql << (employee ? QString() : QStringLiteral("WHERE 1 = 1")) + scope.andOnNamed(QStringLiteral("works.tab_N"));
    qWorks->setSql(sql);
    scope.bindNamed(*qWorks);
    if (employee)
        qWorks->setParameter(QStringLiteral("tab_N"), *employee);
    qWorks->open();
    qReasom->open();
}

