#include "recording/enterprise.h"

#include "data/Access.h"

#include "ui_enterprise.h"

#include "data/Database.h"
#include "data/EnterpriseDetails.h"
#include "data/Schema.h"
#include "help/HelpKeywords.h"
#include "widgets/Captions.h"
#include "widgets/DataGrid.h"
#include "widgets/ErrorHandler.h"
#include "widgets/PixelFont.h"

#include <QHeaderView>
#include <QScreen>
#include <QShortcut>
#include <QTime>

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
    ui->saveButton->setAutoDefault(false);
    connect(ui->closeButton, &QPushButton::clicked, this, &TfEnterprise::accept);
    connect(ui->saveButton, &QPushButton::clicked, this, [this] { guarded(this, [&] { save(); }); });
    auto *saveKey = new QShortcut(QKeySequence::Save, this);
    connect(saveKey, &QShortcut::activated, ui->saveButton, &QPushButton::click);

    declareData();
    guarded(this, [&] { open(db); });
    addEditedGrid(ui->detailsGrid);
    ui->detailsGrid->setFocus();
    zevra::widgets::nameByCaption(ui->detailsLabel, ui->detailsGrid);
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

    zevra::widgets::DataGrid *grid = ui->detailsGrid;
    grid->setFont(pixelFont(QStringLiteral("Arial"), 11));
    grid->setFixedRows(true);
    // Each title shown whole, so that the columns of the unit's head and of
    // the HR officer are told apart at a glance; the window as wide as they need.
    grid->setTitlesWhole(true);
    for (const auto &[column, least] : {std::pair{u"ent_name", 200}, {u"ent_edrpou", 90}, {u"ent_unit", 150},
                                        {u"ent_responsible", 140}, {u"ent_unit_head", 140}, {u"ent_hr_officer", 140}})
        grid->addColumn(table.column(column), least);
    grid->setDataSource(&dsEnterprise);
    const int width = grid->verticalHeader()->width() + 2 * grid->frameWidth() + grid->horizontalHeader()->length();
    const int margins = layout()->contentsMargins().left() + layout()->contentsMargins().right();
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1280, 1024);
    resize(qMin(width + margins, screen.width() - 40), height());
}

void TfEnterprise::save()
{
    zevra::widgets::DataGrid *grid = ui->detailsGrid;
    if (!grid->commitCellEditor())
        return;
    tEnterprise.post();
    ui->savedLabel->setText(QStringLiteral("Збережено о %1.").arg(QTime::currentTime().toString(QStringLiteral("HH:mm"))));
}

void TfEnterprise::open(zevra::data::Database &db)
{
    tEnterprise.open();
    if (tEnterprise.rowCount() > 0)
        return;
    // The row the upgrade made is gone (another tool deleted it): the form has one
    // again, made by whoever may edit the books.
    if (!zevra::data::Access::mayWrite(db, u"enterprise"))
        return;
    db.exec(QStringLiteral("INSERT INTO enterprise (ent_id) VALUES (?)"), {zevra::data::EnterpriseDetails::rowKey});
    tEnterprise.close();
    tEnterprise.open();
}
