#pragma once

#include <QApplication>
#include <QString>
#include <QWidget>
#include <QtTest>

namespace zevra::test {

// Types text into whichever widget has the focus at each key, as a clerk's
// keyboard would: Ukrainian letters too (QTest::keyClicks takes only ASCII).
inline void typeText(const QString &text)
{
    for (const QChar c : text) {
        QWidget *target = QApplication::focusWidget();
        if (!target)
            return;
        if (c.unicode() < 0x80)
            QTest::keyClick(target, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace zevra::test
