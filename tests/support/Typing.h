#pragma once

#include <QApplication>
#include <QString>
#include <QWidget>
#include <QtTest>

namespace zevra::test {

// Types text into whichever widget has the focus at each key, as a clerk's
// keyboard would: Ukrainian letters too (QTest::keyClicks takes only ASCII),
// and an emoji as one key, whole, as an input method sends it.
inline void typeText(const QString &text)
{
    for (const char32_t c : text.toUcs4()) {
        QWidget *target = QApplication::focusWidget();
        if (!target)
            return;
        if (c < 0x80)
            QTest::keyClick(target, char(c));
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString::fromUcs4(&c, 1), Qt::NoModifier);
    }
}

} // namespace zevra::test
