#pragma once

#include <QString>
#include <exception>
#include <utility>

class QWidget;

namespace zevra::widgets {

// "Зевра та аналіз невиходів": the caption of every message box.
QString applicationTitle();

// The error's text with a full stop appended when its last character's code is above '.'.
QString withFullStop(const QString &text);

// The one default error handler: a message box titled with the application
// title, error icon, OK. Call it from a catch block; zevra::Abort is silent.
void showCurrentException(QWidget *parent = nullptr);
// `detail`, the engine's own words, goes behind the box's "Показати подробиці…".
void showError(const QString &text, QWidget *parent = nullptr, const QString &detail = {});

// Runs an event handler's body so that no exception reaches Qt's event loop.
// Returns false when it failed (the error has been shown).
template<typename F>
bool guarded(QWidget *parent, F &&body)
{
    try {
        std::forward<F>(body)();
        return true;
    } catch (...) {
        showCurrentException(parent);
        return false;
    }
}

} // namespace zevra::widgets
