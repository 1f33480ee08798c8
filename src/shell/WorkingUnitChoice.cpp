#include "shell/WorkingUnitChoice.h"
#include "help/HelpKeywords.h"

#include "ui_WorkingUnitChoice.h"

#include "data/Database.h"
#include "widgets/PixelFont.h"

#include <QSqlQuery>

TfWorkingUnit::TfWorkingUnit(zevra::data::Database &db, const QString &current, QWidget *parent)
    : PlainDialog(parent), ui(std::make_unique<Ui::TfWorkingUnit>())
{
    ui->setupUi(this);
    setFont(zevra::widgets::pixelFont(QStringLiteral("MS Sans Serif"), 11));
    setFixedSize(size());
    zevra::help::setHelpKeyword(*this, QStringLiteral("fWorkingUnit"));
    ui->unitBox->addItem(QStringLiteral("Усі підрозділи"), QString());
    // The units in use, and the one chosen before even if closed since.
    QSqlQuery units = db.exec(QStringLiteral("SELECT unit_code, unit_name FROM units WHERE unit_closed IS NULL OR unit_code = ? ORDER BY unit_code"),
                              {current});
    while (units.next())
        ui->unitBox->addItem(QStringLiteral("%1 — %2").arg(units.value(0).toString(), units.value(1).toString().trimmed()),
                             units.value(0).toString());
    ui->unitBox->setCurrentIndex(qMax(0, ui->unitBox->findData(current)));
    connect(ui->okButton, &QPushButton::clicked, this, &TfWorkingUnit::accept);
    connect(ui->cancelButton, &QPushButton::clicked, this, &TfWorkingUnit::reject);
}

TfWorkingUnit::~TfWorkingUnit() = default;

QString TfWorkingUnit::unit() const { return ui->unitBox->currentData().toString(); }
