#include "shell/data.h"

#include "ui_data.h"

#include "dates/DateFormat.h"
#include "help/HelpKeywords.h"
#include "widgets/CalendarLook.h"
#include "widgets/OpenWindow.h"
#include "widgets/PixelFont.h"
#include "widgets/WindowPlacement.h"

#include <QKeyEvent>
#include <QPushButton>

TfData *fData() { return zevra::widgets::openWindow<TfData>(); }

TfData::TfData(QWidget *parent) : PlainDialog(parent), ui(std::make_unique<Ui::TfData>())
{
    ui->setupUi(this);
    zevra::help::setHelpKeyword(*this, QStringLiteral("fData"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setFont(zevra::widgets::pixelFont(QStringLiteral("MS Sans Serif"), 11));
    // Month names and the first day of the week are the user's, like every date text.
    zevra::widgets::setUpCalendar(ui->MonthCalendar1);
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

