#include "recording/leaverights.h"

#include "ui_leaverights.h"

#include "app/LeaveEntitlements.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "help/HelpKeywords.h"
#include "widgets/DataGrid.h"
#include "widgets/ErrorHandler.h"
#include "widgets/PixelFont.h"

using zevra::data::Dataset;
using zevra::data::Schema;
using zevra::data::TableObject;
using zevra::widgets::DataGrid;
using zevra::widgets::guarded;
using zevra::widgets::pixelFont;

namespace {

void openTable(TableObject &table, const zevra::data::SchemaTable &schema)
{
    table.setTableName(schema.nameText());
    for (const auto &column : schema.columns)
        table.addField(column);
}

} // namespace

TfLeaveRights::TfLeaveRights(zevra::data::Database &db, QWidget *parent)
    : GridDialog(parent), tKinds(&db, this), dsKinds(&tKinds, this), tRights(&db, this), dsRights(&tRights, this), tStops(&db, this),
      dsStops(&tStops, this), tOpenings(&db, this), dsOpenings(&tOpenings, this), ui(std::make_unique<Ui::TfLeaveRights>())
{
    ui->setupUi(this);
    ui->kindsGrid->setAccessibleName(ui->kindsLabel->text());
    ui->rightsGrid->setAccessibleName(ui->rightsLabel->text());
    ui->stopsGrid->setAccessibleName(ui->stopsLabel->text());
    ui->openingsGrid->setAccessibleName(ui->openingsLabel->text());
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    setFixedSize(size());
    zevra::help::setHelpKeyword(*this, QStringLiteral("fLeaveRights"));
    // "Закрити" is neither the default nor the cancel button: Enter presses it only while it has the focus.
    ui->closeButton->setAutoDefault(false);
    connect(ui->closeButton, &QPushButton::clicked, this, &TfLeaveRights::accept);

    declareKinds(db);
    declareRights();
    declareStops();
    declareOpenings();
    guarded(this, [&] {
        tKinds.open();
        tRights.open();
        tStops.open();
        tOpenings.open();
    });
    for (DataGrid *grid : {ui->kindsGrid, ui->rightsGrid, ui->stopsGrid, ui->openingsGrid})
        addEditedGrid(grid);
    ui->kindsGrid->setFocus();
}

TfLeaveRights::~TfLeaveRights() = default;

void TfLeaveRights::declareKinds(zevra::data::Database &db)
{
    const zevra::data::SchemaTable &kinds = Schema::table(u"leave_kind");
    tKinds.setObjectName(QStringLiteral("tKinds"));
    openTable(tKinds, kinds);
    tKinds.setBeforePost([&db](Dataset &d) {
        zevra::app::checkLeaveKindPost(db, int(d.fieldByName(QStringLiteral("lk_id"))->asInteger()),
                                       d.fieldByName(QStringLiteral("lk_name"))->asString(),
                                       d.fieldByName(QStringLiteral("lk_codes"))->asString());
    });
    dsKinds.setObjectName(QStringLiteral("dsKinds"));
    DataGrid *grid = ui->kindsGrid;
    grid->setFont(pixelFont(QStringLiteral("Arial"), 11));
    grid->setColumnColor(grid->addColumn(kinds.column(u"lk_id"), 30), DataGrid::infoBackground());
    grid->addColumn(kinds.column(u"lk_name"), 230);
    grid->addColumn(kinds.column(u"lk_days"), 70);
    grid->addColumn(kinds.column(u"lk_codes"), 75);
    grid->addColumn(kinds.column(u"lk_everyone"), 65);
    grid->addColumn(kinds.column(u"lk_calendar_year"), 95);
    grid->addColumn(kinds.column(u"lk_article"), 250);
    grid->setDataSource(&dsKinds);
}

void TfLeaveRights::declareRights()
{
    const zevra::data::SchemaTable &rights = Schema::table(u"leave_right");
    tRights.setObjectName(QStringLiteral("tRights"));
    openTable(tRights, rights);
    tRights.setBeforePost([](Dataset &d) {
        const auto *tabN = d.fieldByName(QStringLiteral("lr_tab_N"));
        zevra::app::checkLeaveRightPost(tabN->isNull() ? std::nullopt : std::optional<int>(int(tabN->asInteger())),
                                        d.fieldByName(QStringLiteral("lr_unit"))->asString(),
                                        d.fieldByName(QStringLiteral("lr_position"))->asString(),
                                        d.fieldByName(QStringLiteral("lr_from"))->asDateTime().date(),
                                        d.fieldByName(QStringLiteral("lr_to"))->asDateTime().date());
    });
    dsRights.setObjectName(QStringLiteral("dsRights"));
    DataGrid *grid = ui->rightsGrid;
    grid->setFont(pixelFont(QStringLiteral("Arial"), 11));
    grid->addColumn(rights.column(u"lr_kind"), 95);
    grid->addColumn(rights.column(u"lr_tab_N"), 60);
    grid->addColumn(rights.column(u"lr_unit"), 80);
    grid->addColumn(rights.column(u"lr_position"), 200);
    grid->addColumn(rights.column(u"lr_from"), 85);
    grid->addColumn(rights.column(u"lr_to"), 85);
    grid->addColumn(rights.column(u"lr_days"), 80);
    grid->setDataSource(&dsRights);
}

void TfLeaveRights::declareStops()
{
    const zevra::data::SchemaTable &stops = Schema::table(u"leave_stop");
    tStops.setObjectName(QStringLiteral("tStops"));
    openTable(tStops, stops);
    dsStops.setObjectName(QStringLiteral("dsStops"));
    DataGrid *grid = ui->stopsGrid;
    grid->setFont(pixelFont(QStringLiteral("Arial"), 11));
    grid->addColumn(stops.column(u"ls_code"), 60);
    grid->addColumn(stops.column(u"ls_note"), 600);
    grid->setDataSource(&dsStops);
}

void TfLeaveRights::declareOpenings()
{
    const zevra::data::SchemaTable &openings = Schema::table(u"leave_opening");
    tOpenings.setObjectName(QStringLiteral("tOpenings"));
    openTable(tOpenings, openings);
    dsOpenings.setObjectName(QStringLiteral("dsOpenings"));
    DataGrid *grid = ui->openingsGrid;
    grid->setFont(pixelFont(QStringLiteral("Arial"), 11));
    grid->addColumn(openings.column(u"lo_tab_N"), 60);
    grid->addColumn(openings.column(u"lo_kind"), 95);
    grid->addColumn(openings.column(u"lo_date"), 85);
    grid->addColumn(openings.column(u"lo_left"), 90);
    grid->setDataSource(&dsOpenings);
}
