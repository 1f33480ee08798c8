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

// A grid of a table's columns at their widths, over its data source.
struct GridColumn
{
    const char16_t *name;
    int width;
};
void showColumns(DataGrid *grid, const zevra::data::SchemaTable &schema, std::initializer_list<GridColumn> columns,
                 zevra::data::DataSource *source)
{
    grid->setFont(pixelFont(QStringLiteral("Arial"), 11));
    for (const GridColumn &column : columns)
        grid->addColumn(schema.column(column.name), column.width);
    grid->setDataSource(source);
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
    showColumns(ui->kindsGrid, kinds,
                {{u"lk_id", 30}, {u"lk_name", 230}, {u"lk_days", 70}, {u"lk_codes", 75}, {u"lk_everyone", 65}, {u"lk_calendar_year", 95},
                 {u"lk_article", 250}},
                &dsKinds);
    // The number the other grids name a kind by.
    ui->kindsGrid->setColumnColor(0, DataGrid::infoBackground());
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
    showColumns(ui->rightsGrid, rights,
                {{u"lr_kind", 95}, {u"lr_tab_N", 60}, {u"lr_unit", 80}, {u"lr_position", 200}, {u"lr_from", 85}, {u"lr_to", 85}, {u"lr_days", 80}},
                &dsRights);
}

void TfLeaveRights::declareStops()
{
    const zevra::data::SchemaTable &stops = Schema::table(u"leave_stop");
    tStops.setObjectName(QStringLiteral("tStops"));
    openTable(tStops, stops);
    dsStops.setObjectName(QStringLiteral("dsStops"));
    showColumns(ui->stopsGrid, stops, {{u"ls_code", 60}, {u"ls_note", 600}}, &dsStops);
}

void TfLeaveRights::declareOpenings()
{
    const zevra::data::SchemaTable &openings = Schema::table(u"leave_opening");
    tOpenings.setObjectName(QStringLiteral("tOpenings"));
    openTable(tOpenings, openings);
    dsOpenings.setObjectName(QStringLiteral("dsOpenings"));
    showColumns(ui->openingsGrid, openings, {{u"lo_tab_N", 60}, {u"lo_kind", 95}, {u"lo_date", 85}, {u"lo_left", 90}}, &dsOpenings);
}
