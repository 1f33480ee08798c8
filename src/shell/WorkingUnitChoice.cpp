#include "shell/WorkingUnitChoice.h"

#include "ui_WorkingUnitChoice.h"

#include "app/Units.h"
#include "data/Database.h"
#include "help/HelpKeywords.h"
#include "widgets/PixelFont.h"

TfWorkingUnit::TfWorkingUnit(zevra::data::Database &db, const QString &current, QWidget *parent)
    : PlainDialog(parent), ui(std::make_unique<Ui::TfWorkingUnit>())
{
    ui->setupUi(this);
    setFont(zevra::widgets::pixelFont(QStringLiteral("MS Sans Serif"), 11));
    setFixedSize(size());
    zevra::help::setHelpKeyword(*this, QStringLiteral("fWorkingUnit"));
    if (zevra::app::everyUnitOffered(db))
        ui->unitBox->addItem(QStringLiteral("Усі підрозділи"), QString());
    // The units in use, and the one chosen before even if closed since.
    for (const zevra::app::UnitChoice &choice : zevra::app::unitChoices(db, zevra::app::ClosedUnits::LeftOut, current))
        ui->unitBox->addItem(choice.caption, choice.code);
    ui->unitBox->setCurrentIndex(qMax(0, ui->unitBox->findData(current)));
    connect(ui->okButton, &QPushButton::clicked, this, &TfWorkingUnit::accept);
    connect(ui->cancelButton, &QPushButton::clicked, this, &TfWorkingUnit::reject);
}

TfWorkingUnit::~TfWorkingUnit() = default;

QString TfWorkingUnit::unit() const { return ui->unitBox->currentData().toString(); }
