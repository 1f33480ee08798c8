#include "recording/enterprise.h"

#include "ui_enterprise.h"

#include "data/Database.h"
#include "data/EnterpriseDetails.h"
#include "data/Schema.h"
#include "help/HelpKeywords.h"
#include "widgets/DataGrid.h"
#include "widgets/ErrorHandler.h"
#include "widgets/PixelFont.h"

using zevra::data::Dataset;
using zevra::data::Schema;
using zevra::widgets::guarded;
using zevra::widgets::pixelFont;

TfEnterprise::TfEnterprise(zevra::data::Database &db, QWidget *parent)
    : GridDialog(parent), tEnterprise(&db, this), dsEnterprise(&tEnterprise, this), ui(std::make_unique<Ui::TfEnterprise>())
{
    ui->setupUi(this);
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    zevra::help::setHelpKeyword(*this, QStringLiteral("fEnterprise"));
    ui->closeButton->setAutoDefault(false);
    connect(ui->closeButton, &QPushButton::clicked, this, &TfEnterprise::accept);

    declareData();
    guarded(this, [&] { open(db); });
    addEditedGrid(ui->detailsGrid);
    ui->detailsGrid->setFocus();
}

TfEnterprise::~TfEnterprise() = default;

zevra::widgets::DataGrid *TfEnterprise::detailsGrid() const { return ui->detailsGrid; }

void TfEnterprise::declareData()
{
    const auto &table = Schema::table(u"enterprise");
    tEnterprise.setTableName(table.nameText());
    tEnterprise.setIndexFieldNames(QStringLiteral("ent_id"));
    for (const auto &column : table.columns)
        tEnterprise.addField(column);
    tEnterprise.setBeforePost([](Dataset &d) {
        zevra::data::EnterpriseDetails::checkEdrpou(d.fieldByName(QStringLiteral("ent_edrpou"))->asString());
    });

    zevra::widgets::DataGrid *grid = ui->detailsGrid;
    grid->setFont(pixelFont(QStringLiteral("Arial"), 11));
    grid->setFixedRows(true);
    grid->addColumn(table.column(u"ent_name"), 200);
    grid->addColumn(table.column(u"ent_edrpou"), 70);
    grid->addColumn(table.column(u"ent_unit"), 150);
    grid->addColumn(table.column(u"ent_responsible"), 140);
    grid->addColumn(table.column(u"ent_unit_head"), 140);
    grid->addColumn(table.column(u"ent_hr_officer"), 140);
    grid->setDataSource(&dsEnterprise);
}

void TfEnterprise::open(zevra::data::Database &db)
{
    tEnterprise.open();
    if (tEnterprise.rowCount() > 0)
        return;
    // The row the upgrade made is gone (another tool deleted it): the form has one again.
    db.exec(QStringLiteral("INSERT INTO enterprise (ent_id) VALUES (?)"), {zevra::data::EnterpriseDetails::rowKey});
    tEnterprise.close();
    tEnterprise.open();
}
