#include "shell/data.h"

#include "ui_data.h"

#include "dates/DateFormat.h"
#include "shell/WindowPlacement.h"

#include <QKeyEvent>
#include <QPushButton>

TfData *fData = nullptr;

TfData::TfData(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TfData>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    // Month names and the first day of the week are the user's, like every date text.
    ui->MonthCalendar1->setLocale(zevra::dates::appLocale());
    ui->MonthCalendar1->setFirstDayOfWeek(zevra::dates::appLocale().firstDayOfWeek());
    zevra::shell::centreOnScreen(this);
}

TfData::~TfData() = default;

QCalendarWidget *TfData::MonthCalendar1() const { return ui->MonthCalendar1; }

QDate TfData::date() const { return ui->MonthCalendar1->selectedDate(); }

void TfData::setDate(const QDate &date)
{
    ui->MonthCalendar1->setSelectedDate(date);
    ui->MonthCalendar1->setCurrentPage(date.year(), date.month());
}

void TfData::keyPressEvent(QKeyEvent *event)
{
    // No cancel button: Esc leaves the dialog open.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    // No default button either: Enter presses only the button that has the focus.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto *button = qobject_cast<QPushButton *>(focusWidget()))
            button->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
