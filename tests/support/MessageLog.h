#pragma once

#include "widgets/MessageBoxes.h"

#include <QList>
#include <QStringList>

namespace zevra::test {

// Every message box a window shows (text, icon, title, buttons), answered with
// the button the test chooses. Keep one for the whole test: a box nobody
// answers would wait for a click that never comes.
class MessageLog
{
public:
    explicit MessageLog(QMessageBox::StandardButton answer = QMessageBox::Ok) : m_answer(answer)
    {
        widgets::MessageBoxes::setInterceptor([this](const widgets::MessageBoxes::Shown &shown) {
            m_shown << shown;
            return m_answer;
        });
    }
    ~MessageLog() { widgets::MessageBoxes::setInterceptor({}); }
    MessageLog(const MessageLog &) = delete;
    MessageLog &operator=(const MessageLog &) = delete;

    void answer(QMessageBox::StandardButton button) { m_answer = button; }
    int count() const { return int(m_shown.size()); }
    // An empty box (no icon, no text) when none was shown, so that a failing
    // check can still print what it found.
    widgets::MessageBoxes::Shown first() const { return m_shown.isEmpty() ? none() : m_shown.first(); }
    widgets::MessageBoxes::Shown last() const { return m_shown.isEmpty() ? none() : m_shown.last(); }
    QStringList texts() const
    {
        QStringList list;
        for (const auto &s : m_shown)
            list << s.text;
        return list;
    }
    void clear() { m_shown.clear(); }

private:
    static widgets::MessageBoxes::Shown none() { return {QMessageBox::NoIcon, {}, {}, {}, {}}; }

    QMessageBox::StandardButton m_answer;
    QList<widgets::MessageBoxes::Shown> m_shown;
};

} // namespace zevra::test
