#include "reportwindows/Period.h"

#include "ui_Period.h"

#include "widgets/CalendarLook.h"
#include "widgets/Captions.h"
#include "widgets/ErrorHandler.h"
#include "widgets/PixelFont.h"
#include "widgets/WindowPlacement.h"

#include <QPushButton>

TfPeriod::TfPeriod(QWidget *parent) : PlainDialog(parent), ui(std::make_unique<Ui::TfPeriod>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    zevra::widgets::centreOnScreen(this);
    const QFont heading = zevra::widgets::pixelFont(QStringLiteral("Book Antiqua"), 16, true);
    setFont(zevra::widgets::pixelFont(QStringLiteral("MS Sans Serif"), 11));
    ui->Label1->setFont(heading);
    ui->Label2->setFont(heading);
    zevra::widgets::nameByCaption(ui->Label1, ui->MonthCalendar1);
    zevra::widgets::nameByCaption(ui->Label2, ui->MonthCalendar2);
    for (QCalendarWidget *calendar : {ui->MonthCalendar1, ui->MonthCalendar2})
        zevra::widgets::setUpCalendar(calendar);
    connect(ui->bOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->bCancel, &QPushButton::clicked, this, &QDialog::reject);
    zevra::widgets::guarded(this, [&] { FormCreate(); });
    ui->MonthCalendar1->setFocus();
}

TfPeriod::~TfPeriod() = default;

void TfPeriod::FormCreate()
{
    const QDate today = QDate::currentDate();
    // Today minus its day of the month, plus one day.
    ui->MonthCalendar1->setSelectedDate(today.addDays(-today.day()).addDays(1));
    ui->MonthCalendar2->setSelectedDate(today);
}

QDate TfPeriod::beginDate() const { return ui->MonthCalendar1->selectedDate(); }

QDate TfPeriod::endDate() const { return ui->MonthCalendar2->selectedDate(); }

