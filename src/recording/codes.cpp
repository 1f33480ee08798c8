#include "recording/codes.h"

#include "ui_codes.h"

#include "calendar/TimesheetCodes.h"
#include "data/Database.h"
#include "data/Dialect.h"
#include "data/Schema.h"
#include "help/HelpKeywords.h"
#include "widgets/Captions.h"
#include "widgets/DataGrid.h"
#include "widgets/ErrorHandler.h"
#include "widgets/MessageBoxes.h"
#include "widgets/PixelFont.h"

#include <QHeaderView>

using zevra::data::Dataset;
using zevra::data::Field;
using zevra::data::Schema;
using zevra::widgets::DataGrid;
using zevra::widgets::guarded;
using zevra::widgets::pixelFont;

TfCodes::TfCodes(zevra::data::Database &db, QWidget *parent)
    : GridDialog(parent), tGroups(&db, this), dsGroups(&tGroups, this), qCounts(&db, this), tCodes(&db, this), dsCodes(&tCodes, this), tReasons(&db, this),
      tReasonCodes(&db, this), dsReasonCodes(&tReasonCodes, this), qUnmapped(&db, this), dsUnmapped(&qUnmapped, this),
      ui(std::make_unique<Ui::TfCodes>())
{
    ui->setupUi(this);
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    zevra::help::setHelpKeyword(*this, QStringLiteral("fCodes"));
    ui->closeButton->setAutoDefault(false);
    connect(ui->closeButton, &QPushButton::clicked, this, &TfCodes::accept);

    declareData();
    guarded(this, [&] {
        qCounts.open();
        tGroups.open();
        tCodes.open();
        tReasons.open();
        tReasonCodes.open();
        qUnmapped.open();
    });
    addEditedGrid(ui->codesGrid);
    addEditedGrid(ui->groupsGrid);
    addEditedGrid(ui->reasonCodesGrid);
    ui->codesGrid->setFocus();
    zevra::widgets::nameByCaption(ui->codesLabel, ui->codesGrid);
    zevra::widgets::nameByCaption(ui->groupsLabel, ui->groupsGrid);
    zevra::widgets::nameByCaption(ui->reasonCodesLabel, ui->reasonCodesGrid);
    zevra::widgets::nameByCaption(ui->unmappedLabel, ui->unmappedGrid);
}

TfCodes::~TfCodes() = default;

DataGrid *TfCodes::codesGrid() const { return ui->codesGrid; }
DataGrid *TfCodes::groupsGrid() const { return ui->groupsGrid; }
DataGrid *TfCodes::reasonCodesGrid() const { return ui->reasonCodesGrid; }
DataGrid *TfCodes::unmappedGrid() const { return ui->unmappedGrid; }

void TfCodes::declareData()
{
    const auto &groups = Schema::table(u"timesheet_group");
    const auto &codes = Schema::table(u"timesheet_code");
    const auto &reason = Schema::table(u"reason");
    const auto &reasonCode = Schema::table(u"reason_code");

    tGroups.setTableName(groups.nameText());
    tGroups.setIndexFieldNames(QStringLiteral("group_id"));
    for (const auto &column : groups.columns)
        tGroups.addField(column);
    // The ways of counting, by their numbers, as the program names them.
    QStringList counts;
    for (int c = zevra::calendar::firstHoursCount; c <= zevra::calendar::lastHoursCount; ++c)
        counts << QStringLiteral("SELECT %1 AS counts_id, %2 AS counts_name")
                      .arg(c)
                      .arg(zevra::data::Dialect::quoteText(zevra::calendar::hoursCountName(zevra::calendar::HoursCount(c))));
    qCounts.setSql(counts.join(QStringLiteral(" UNION ALL ")));
    tGroups.addLookupField(QStringLiteral("counts_title"), 80,
                           {QStringLiteral("group_counts"), &qCounts, QStringLiteral("counts_id"), QStringLiteral("counts_name")});

    tCodes.setTableName(codes.nameText());
    tCodes.setIndexFieldNames(QStringLiteral("code_digit"));
    for (const auto &column : codes.columns)
        tCodes.addField(column);
    // A code offered with what it means: "ТН — Тимчасова непрацездатність…".
    tCodes.addCalculatedField(QStringLiteral("code_choice"), zevra::data::FieldType::Text, 0);
    tCodes.setCalcFields([](Dataset &d) {
        const QString letter = d.fieldByName(QStringLiteral("code_letter"))->asString();
        const QString name = d.fieldByName(QStringLiteral("code_name"))->asString();
        d.fieldByName(QStringLiteral("code_choice"))->setValue(name.isEmpty() ? letter : letter + QStringLiteral(" — ") + name);
    });
    tCodes.addLookupField(QStringLiteral("group_title"), 80,
                          {QStringLiteral("code_group"), &tGroups, QStringLiteral("group_id"), QStringLiteral("group_name")});

    tReasons.setTableName(reason.nameText());
    tReasons.setReadOnly(true);
    tReasonCodes.setTableName(reasonCode.nameText());
    tReasonCodes.setIndexFieldNames(QStringLiteral("rc_id_nevih"));
    for (const auto &column : reasonCode.columns)
        tReasonCodes.addField(column);
    tReasonCodes.addLookupField(QStringLiteral("reason_title"), reason.column(u"name_nevih").size,
                                {QStringLiteral("rc_id_nevih"), &tReasons, QStringLiteral("id_nevih"), QStringLiteral("name_nevih")});
    tReasonCodes.addLookupField(QStringLiteral("code_title"), 0,
                                {QStringLiteral("rc_code"), &tCodes, QStringLiteral("code_letter"), QStringLiteral("code_choice")});
    tReasonCodes.setBeforePost([this](Dataset &d) { tReasonCodesBeforePost(d); });

    qUnmapped.setSql(QStringLiteral("SELECT id_nevih, name_nevih FROM reason "
                                    "WHERE id_nevih NOT IN (SELECT rc_id_nevih FROM reason_code) ORDER BY id_nevih"));
    // A double click on a reason without a code starts its row among the
    // reasons' codes, the list of codes open to choose from.
    connect(ui->unmappedGrid, &QAbstractItemView::doubleClicked, this, [this] {
        guarded(this, [&] {
            if (qUnmapped.isEmpty())
                return;
            const QVariant reason = qUnmapped.fieldByName(QStringLiteral("id_nevih"))->value();
            ui->reasonCodesGrid->setFocus();
            ui->reasonCodesGrid->appendRow();
            tReasonCodes.fieldByName(QStringLiteral("rc_id_nevih"))->setValue(reason);
            ui->reasonCodesGrid->setCurrentColumn(1);
            ui->reasonCodesGrid->openCellEditor(true);
        });
    });
    // The list follows the mapping as it is posted or deleted.
    for (auto signal : {&Dataset::rowChanged, &Dataset::rowRemoved})
        connect(&tReasonCodes, signal, this, [this] { guarded(this, [&] { qUnmapped.refresh(); }); });

    // Titles whole, and the last column takes what the window gives when it grows.
    for (DataGrid *grid : {ui->codesGrid, ui->groupsGrid, ui->reasonCodesGrid, ui->unmappedGrid}) {
        grid->setTitlesWhole(true);
        grid->setDeleteQuestionInUkrainian(true);
        grid->horizontalHeader()->setStretchLastSection(true);
    }
    ui->codesGrid->setFont(pixelFont(QStringLiteral("Arial"), 11));
    ui->codesGrid->addColumn(codes.column(u"code_letter"), 40);
    ui->codesGrid->addColumn(codes.column(u"code_digit"), 96);
    ui->codesGrid->addColumn(codes.column(u"code_name"), 320);
    ui->codesGrid->addColumn(QStringLiteral("group_title"), codes.column(u"code_group").titleText(), 220);
    ui->codesGrid->setDataSource(&dsCodes);

    ui->groupsGrid->setFont(pixelFont(QStringLiteral("Arial"), 11));
    ui->groupsGrid->setFixedRows(true);
    ui->groupsGrid->addColumn(groups.column(u"group_name"), 420);
    ui->groupsGrid->addColumn(QStringLiteral("counts_title"), groups.column(u"group_counts").titleText(), 300);
    ui->groupsGrid->setDataSource(&dsGroups);

    ui->reasonCodesGrid->setFont(pixelFont(QStringLiteral("Arial"), 11));
    ui->reasonCodesGrid->addColumn(QStringLiteral("reason_title"), reason.column(u"name_nevih").titleText(), 200);
    ui->reasonCodesGrid->addColumn(QStringLiteral("code_title"), reasonCode.column(u"rc_code").titleText(), 240);
    ui->reasonCodesGrid->setDataSource(&dsReasonCodes);

    ui->unmappedGrid->setFont(pixelFont(QStringLiteral("Arial"), 11));
    ui->unmappedGrid->addColumn(reason.column(u"id_nevih"), 50);
    ui->unmappedGrid->addColumn(reason.column(u"name_nevih"), 200);
    ui->unmappedGrid->setReadOnly(true);
    ui->unmappedGrid->setBackgroundColor(DataGrid::infoBackground());
    ui->unmappedGrid->setDataSource(&dsUnmapped);
}

void TfCodes::tReasonCodesBeforePost(Dataset &dataset)
{
    if (dataset.fieldByName(QStringLiteral("rc_id_nevih"))->isNull() || dataset.fieldByName(QStringLiteral("rc_code"))->isNull()) {
        zevra::widgets::MessageBoxes::inform(this, QStringLiteral("Оберіть причину невиходу і її код."));
        throw zevra::Abort();
    }
    const QString reason = dataset.fieldByName(QStringLiteral("reason_title"))->asString();
    const Field *id = dataset.fieldByName(QStringLiteral("rc_id_nevih"));
    for (int row = 0; row < dataset.rowCount(); ++row)
        if (row != dataset.currentRow() && dataset.cellValue(row, id->index()) == id->value()) {
            zevra::widgets::MessageBoxes::inform(this, QStringLiteral("Причина «%1» уже має код: змініть його в її рядку.").arg(reason));
            throw zevra::Abort();
        }
}
