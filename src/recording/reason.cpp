#include "recording/reason.h"

#include "ui_reason.h"

#include "data/Database.h"
#include "data/Schema.h"
#include "help/HelpKeywords.h"
#include "widgets/DataGrid.h"
#include "widgets/ErrorHandler.h"
#include "widgets/OpenWindow.h"
#include "widgets/PixelFont.h"
#include "widgets/WindowPlacement.h"

using zevra::widgets::DataGrid;
using zevra::widgets::guarded;
using zevra::widgets::pixelFont;

TfReason *fReason() { return zevra::widgets::openWindow<TfReason>(); }

TfReason::TfReason(zevra::data::Database &db, QWidget *parent)
    : GridDialog(parent), tReason(&db, this), dsReason(&tReason, this), ui(std::make_unique<Ui::TfReason>())
{
    ui->setupUi(this);
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    setFixedSize(339, 282);
    zevra::help::setHelpKeyword(*this, QStringLiteral("fReason"));
    // "Закрити" is neither the default nor the cancel button: Enter presses it only while it has the focus.
    ui->Button1->setAutoDefault(false);
    connect(ui->Button1, &QPushButton::clicked, this, &TfReason::Button1Click);

    declareData();
    FormCreate();
    addEditedGrid(ui->DBGrid1);
    ui->DBGrid1->setFocus();
    ui->DBGrid1->setAccessibleName(QStringLiteral("Причини невиходів"));
}

TfReason::~TfReason() = default;

void TfReason::declareData()
{
    // No declared fields: the table's own columns.
    tReason.setObjectName(QStringLiteral("tReason"));
    const zevra::data::SchemaTable &reason = zevra::data::Schema::table(u"reason");
    tReason.setTableName(reason.nameText());
    dsReason.setObjectName(QStringLiteral("dsReason"));

    ui->DBGrid1->setFont(pixelFont(QStringLiteral("Arial"), 11));
    const int number = ui->DBGrid1->addColumn(reason.column(u"id_nevih"));
    ui->DBGrid1->setColumnColor(number, DataGrid::infoBackground());
    ui->DBGrid1->addColumn(reason.column(u"name_nevih"), 210);
    ui->DBGrid1->setDataSource(&dsReason);
}

// The table opens once, with the window: a table that cannot is reported once,
// and the grid stays empty.
void TfReason::FormCreate()
{
    guarded(this, [&] { tReason.open(); });
}

void TfReason::place()
{
    // Centred on the desktop, not on the window that opened it.
    zevra::widgets::centreOnScreen(this);
}

void TfReason::Button1Click()
{
    accept();
}
