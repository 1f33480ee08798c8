#include "recording/leaveplan.h"

#include "ui_leaveplan.h"

#include "app/EmployeeRecord.h"
#include "app/LeaveEntitlements.h"
#include "app/Units.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "help/HelpKeywords.h"
#include "widgets/DataGrid.h"
#include "widgets/ErrorHandler.h"
#include "widgets/PixelFont.h"

using zevra::data::Dataset;
using zevra::data::Schema;
using zevra::widgets::DataGrid;
using zevra::widgets::guarded;
using zevra::widgets::pixelFont;

TfLeavePlan::TfLeavePlan(zevra::data::Database &db, int year, const QString &unit, QWidget *parent)
    : GridDialog(parent), tPlan(&db, this), dsPlan(&tPlan, this), m_db(db), ui(std::make_unique<Ui::TfLeavePlan>())
{
    ui->setupUi(this);
    ui->planGrid->setAccessibleName(windowTitle());
    ui->yearBox->setAccessibleName(ui->yearLabel->text());
    ui->unitBox->setAccessibleName(ui->unitLabel->text());
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    setFixedSize(size());
    zevra::help::setHelpKeyword(*this, QStringLiteral("fLeavePlan"));
    ui->closeButton->setAutoDefault(false);
    connect(ui->closeButton, &QPushButton::clicked, this, &TfLeavePlan::accept);

    ui->yearBox->setValue(year);
    ui->unitBox->addItem(QStringLiteral("Усі підрозділи"), QString());
    guarded(this, [&] {
        for (const zevra::app::UnitChoice &choice : zevra::app::unitChoices(db, zevra::app::ClosedUnits::Listed))
            ui->unitBox->addItem(choice.caption, choice.code);
    });
    ui->unitBox->setCurrentIndex(qMax(0, ui->unitBox->findData(unit)));

    declareData();
    guarded(this, [&] { showChosen(); });
    connect(ui->yearBox, &QSpinBox::valueChanged, this, [this] { guarded(this, [&] { showChosen(); }); });
    connect(ui->unitBox, &QComboBox::activated, this, [this] { guarded(this, [&] { showChosen(); }); });
    addEditedGrid(ui->planGrid);
    ui->planGrid->setFocus();
}

TfLeavePlan::~TfLeavePlan() = default;

void TfLeavePlan::declareData()
{
    const zevra::data::SchemaTable &plan = Schema::table(u"leave_plan");
    tPlan.setObjectName(QStringLiteral("tPlan"));
    tPlan.setTableName(plan.nameText());
    for (const auto &column : plan.columns)
        tPlan.addField(column);
    tPlan.setBeforePost([](Dataset &d) {
        zevra::app::checkLeavePlanPost(d.fieldByName(QStringLiteral("lp_from"))->asDateTime().date(),
                                       d.fieldByName(QStringLiteral("lp_to"))->asDateTime().date());
    });
    dsPlan.setObjectName(QStringLiteral("dsPlan"));
    DataGrid *grid = ui->planGrid;
    grid->setFont(pixelFont(QStringLiteral("Arial"), 11));
    grid->addColumn(plan.column(u"lp_tab_N"), 70);
    grid->addColumn(plan.column(u"lp_kind"), 100);
    grid->addColumn(plan.column(u"lp_from"), 100);
    grid->addColumn(plan.column(u"lp_to"), 100);
    grid->setDataSource(&dsPlan);
}

void TfLeavePlan::showChosen()
{
    tPlan.checkBrowseMode();
    const int year = ui->yearBox->value();
    const QDate first(year, 1, 1);
    const QDate last(year, 12, 31);
    QString condition = QStringLiteral("lp_from <= ? AND lp_to >= ?");
    QVariantList values{last.toString(Qt::ISODate), first.toString(Qt::ISODate)};
    if (const QString unit = ui->unitBox->currentData().toString(); !unit.isEmpty()) {
        const zevra::app::SqlCondition covered = zevra::app::coveredCondition(QStringLiteral("lp_tab_N"), unit, first, last);
        condition += QStringLiteral(" AND ") + covered.sql;
        values += covered.values;
    }
    tPlan.setServerFilter(condition, values);
    tPlan.close();
    tPlan.open();
}
