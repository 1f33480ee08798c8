#pragma once

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QtTest>

namespace zevra::test {

// Where the keyboard's input goes now.
inline QWidget *focus() { return QApplication::focusWidget(); }

// A key pressed where the focus is, as a user presses it.
inline void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(focus(), Qt::Key(k), modifiers); }

// One character typed into `target` as a clerk's keyboard sends it: Ukrainian
// letters too (QTest::keyClicks takes only ASCII), and an emoji as one key,
// whole, as an input method sends it.
inline void typeCharacter(QWidget *target, char32_t c)
{
    if (c < 0x80)
        QTest::keyClick(target, char(c));
    else
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString::fromUcs4(&c, 1), Qt::NoModifier);
}

// Types text into `target`, wherever the focus is.
inline void typeText(QWidget *target, const QString &text)
{
    for (const char32_t c : text.toUcs4())
        typeCharacter(target, c);
}

// Types text into whichever widget has the focus at each key, as a keyboard would.
inline void typeText(const QString &text)
{
    for (const char32_t c : text.toUcs4()) {
        QWidget *target = QApplication::focusWidget();
        if (!target)
            return;
        typeCharacter(target, c);
    }
}

// Types a whole row of a grid from the current cell on, Tab between the
// cells; an empty text leaves its cell as it is.
inline void typeRow(const QStringList &cells)
{
    for (int i = 0; i < cells.size(); ++i) {
        if (i > 0)
            key(Qt::Key_Tab);
        if (!cells[i].isEmpty())
            typeText(cells[i]);
    }
}

// Down past a grid's last row, back to its first cell: a new row to type into.
inline void newRowAtEnd()
{
    key(Qt::Key_End, Qt::ControlModifier);
    key(Qt::Key_Down);
    key(Qt::Key_Home);
}

// The login as a user gives it where the login dialog has the focus: login, Tab, password, Enter.
inline void logIn(const QString &login, const QString &password)
{
    typeText(login);
    QTest::keyClick(focus(), Qt::Key_Tab);
    typeText(password);
    QTest::keyClick(focus(), Qt::Key_Return);
}

// A date typed into a masked date box as the clerk types it: from its start, digits only.
inline void typeMaskedDate(QWidget *edit, const QString &digits)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClick(edit, Qt::Key_Home);
    typeText(edit, digits);
}

} // namespace zevra::test
