#include "recording/units.h"

#include "ui_units.h"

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

TfUnits::TfUnits(zevra::data::Database &db, QWidget *parent)
    : GridDialog(parent), tUnits(&db, this), dsUnits(&tUnits, this), ui(std::make_unique<Ui::TfUnits>())
{
    ui->setupUi(this);
    ui->unitsGrid->setAccessibleName(windowTitle());
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    setFixedSize(size());
    zevra::help::setHelpKeyword(*this, QStringLiteral("fUnits"));
    // "Закрити" is neither the default nor the cancel button: Enter presses it only while it has the focus.
    ui->closeButton->setAutoDefault(false);
    connect(ui->closeButton, &QPushButton::clicked, this, &TfUnits::accept);

    declareData(db);
    guarded(this, [&] { tUnits.open(); });
    addEditedGrid(ui->unitsGrid);
    ui->unitsGrid->setFocus();
}

TfUnits::~TfUnits() = default;

void TfUnits::declareData(zevra::data::Database &db)
{
    const zevra::data::SchemaTable &units = Schema::table(u"units");
    tUnits.setObjectName(QStringLiteral("tUnits"));
    tUnits.setTableName(units.nameText());
    for (const auto &column : units.columns)
        tUnits.addField(column);
    tUnits.setBeforePost([&db](Dataset &d) {
        zevra::app::checkUnitPost(db, d.fieldByName(QStringLiteral("unit_code"))->asString(),
                                  d.fieldByName(QStringLiteral("unit_name"))->asString(),
                                  d.fieldByName(QStringLiteral("unit_parent"))->asString());
    });
    tUnits.setBeforeDelete([&db](Dataset &d) { zevra::app::checkUnitDeletion(db, d.fieldByName(QStringLiteral("unit_code"))->asString()); });
    dsUnits.setObjectName(QStringLiteral("dsUnits"));

    DataGrid *grid = ui->unitsGrid;
    grid->setFont(pixelFont(QStringLiteral("Arial"), 11));
    const int code = grid->addColumn(units.column(u"unit_code"), 70);
    grid->setColumnColor(code, DataGrid::infoBackground());
    grid->addColumn(units.column(u"unit_name"), 200);
    grid->addColumn(units.column(u"unit_parent"), 80);
    grid->addColumn(units.column(u"unit_head"), 150);
    grid->addColumn(units.column(u"unit_closed"), 85);
    grid->setDataSource(&dsUnits);
}
