#include "shell/data.h"

#include "ui_data.h"

#include "dates/DateFormat.h"
#include "widgets/OpenWindow.h"
#include "widgets/WindowPlacement.h"

#include <QKeyEvent>
#include <QPushButton>

TfData *fData() { return zevra::widgets::openWindow<TfData>(); }

TfData::TfData(QWidget *parent) : PlainDialog(parent), ui(std::make_unique<Ui::TfData>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    // Month names and the first day of the week are the user's, like every date text.
    ui->MonthCalendar1->setLocale(zevra::dates::appLocale());
    ui->MonthCalendar1->setFirstDayOfWeek(zevra::dates::appLocale().firstDayOfWeek());
    zevra::widgets::centreOnScreen(this);
}

TfData::~TfData() = default;

QCalendarWidget *TfData::MonthCalendar1() const { return ui->MonthCalendar1; }

QDate TfData::date() const { return ui->MonthCalendar1->selectedDate(); }

void TfData::setDate(const QDate &date)
{
    ui->MonthCalendar1->setSelectedDate(date);
    ui->MonthCalendar1->setCurrentPage(date.year(), date.month());
}

