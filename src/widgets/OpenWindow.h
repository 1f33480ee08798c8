#pragma once

#include <QApplication>
#include <QWidget>

namespace zevra::widgets {

// The window of class `Window` that exists now, or null. Every window but the
// main one is modal and lives only while it is shown, so there is at most one;
// asking the application for it keeps no pointer that could outlive the window.
template<typename Window>
Window *openWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<Window *>(widget))
            return window;
    return nullptr;
}

} // namespace zevra::widgets
