#pragma once

#include "widgets/MessageBoxes.h"

#include <QList>
#include <QRegularExpression>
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

// What is wrong with a box that shows a refusal of the database engine, if
// anything: its text must be our sentence alone, and the engine's own words
// only its detailed text, with their code in parentheses where the engine gave
// one (`withCode`: it always does for a broken rule). Empty when all is well.
inline QString engineRefusalFault(const widgets::MessageBoxes::Shown &shown, const QString &sentence, bool withCode = true)
{
    static const QRegularExpression endsWithCode(QStringLiteral("\\((\\w+)\\)$"));
    const QRegularExpressionMatch code = endsWithCode.match(shown.detail);
    if (shown.text != sentence)
        return QStringLiteral("text «%1», not «%2»").arg(shown.text, sentence);
    if (shown.detail.trimmed().size() <= 5 || shown.detail.contains(QStringLiteral("()")))
        return QStringLiteral("detail «%1» is not the engine's text").arg(shown.detail);
    if (withCode && !code.hasMatch())
        return QStringLiteral("detail «%1» lacks the engine's code").arg(shown.detail);
    if (code.hasMatch() && shown.detail.count(code.captured(0)) != 1)
        return QStringLiteral("detail «%1» gives its code more than once").arg(shown.detail);
    if (shown.detail.contains(sentence))
        return QStringLiteral("detail «%1» repeats the sentence").arg(shown.detail);
    return {};
}

} // namespace zevra::test
