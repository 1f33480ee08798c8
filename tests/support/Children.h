#pragma once

#include <QString>
#include <QWidget>
#include <QtGlobal>

namespace zevra::test {

// A window's control by its object name; a test that names one the window
// lacks stops there, saying which.
template<typename T>
T *child(QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no %s", name);
    return found;
}

} // namespace zevra::test
