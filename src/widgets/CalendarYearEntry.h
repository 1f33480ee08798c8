#pragma once

#include <QObject>

class QCalendarWidget;
class QSpinBox;

namespace zevra::widgets {

// The year typed in a calendar's header, as a clerk expects it: the days of
// the year typed show at once; Enter takes the year, moving the chosen day
// into it, and stays in the calendar (Qt would hand the focus, and the Enter,
// to the dialog's next button); one click on a day ends the typing and
// chooses that day (Qt would spend the click on ending the typing).
class CalendarYearEntry : public QObject
{
    Q_OBJECT
public:
    // Lives as the calendar's child; a calendar without Qt's year editor is left as it is.
    static void attach(QCalendarWidget *calendar);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CalendarYearEntry(QCalendarWidget *calendar, QSpinBox *yearEdit);
    void showTypedYear(int year);
    // Ends the typing the way Qt does on leaving the editor, the focus on the days.
    void finishTyping();

    QCalendarWidget *m_calendar;
    QSpinBox *m_yearEdit;
};

} // namespace zevra::widgets
