#include "widgets/CalendarYearEntry.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>

namespace zevra::widgets {

namespace {

// A year whose days are worth showing while it is typed: four digits.
constexpr int firstShownYear = 1000;

} // namespace

void CalendarYearEntry::attach(QCalendarWidget *calendar)
{
    auto *yearEdit = calendar->findChild<QSpinBox *>(QStringLiteral("qt_calendar_yearedit"));
    auto *yearButton = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_yearbutton"));
    if (!yearEdit || !yearButton)
        return;
    auto *entry = new CalendarYearEntry(calendar, yearEdit);
    yearEdit->installEventFilter(entry);
    // Connected after the calendar's own handler, which puts a filter on the
    // whole application that eats the first click outside the editor; ours,
    // put there later, sees the click first.
    connect(yearButton, &QToolButton::clicked, entry, [entry] { qApp->installEventFilter(entry); });
    // However the typing ends (Tab, another window), the filter goes with it.
    connect(yearEdit, &QSpinBox::editingFinished, entry, [entry] { qApp->removeEventFilter(entry); });
    connect(yearEdit, &QSpinBox::valueChanged, entry, &CalendarYearEntry::showTypedYear);
}

CalendarYearEntry::CalendarYearEntry(QCalendarWidget *calendar, QSpinBox *yearEdit)
    : QObject(calendar), m_calendar(calendar), m_yearEdit(yearEdit)
{
}

void CalendarYearEntry::showTypedYear(int year)
{
    if (m_yearEdit->isVisible() && year >= firstShownYear && year != m_calendar->yearShown())
        m_calendar->setCurrentPage(year, m_calendar->monthShown());
}

void CalendarYearEntry::finishTyping()
{
    qApp->removeEventFilter(this);
    // Leaving the editor is what ends the typing in the calendar itself.
    if (auto *days = m_calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview")))
        days->setFocus(Qt::OtherFocusReason);
}

bool CalendarYearEntry::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_yearEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_yearEdit->interpretText();
            const int year = m_yearEdit->value();
            finishTyping();
            const QDate chosen = m_calendar->selectedDate();
            const QDate inYear(year, chosen.month(), 1);
            m_calendar->setSelectedDate(inYear.addDays(qMin(chosen.day(), inYear.daysInMonth()) - 1));
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonPress && m_yearEdit->hasFocus()) {
        auto *widget = qobject_cast<QWidget *>(watched);
        const auto *press = static_cast<QMouseEvent *>(event);
        if (widget && widget->window() == m_calendar->window()
            && !m_yearEdit->rect().contains(m_yearEdit->mapFromGlobal(press->globalPosition().toPoint())))
            finishTyping(); // the click goes on to what it was meant for
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zevra::widgets
