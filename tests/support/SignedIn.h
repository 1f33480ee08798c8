#pragma once

#include "Modal.h"
#include "Typing.h"

#include "shell/RegDlg.h"
#include "shell/main.h"

#include <QtTest>
#include <memory>

namespace zevra::test {

// The desktop program's main window on `location`, signed in through its login
// dialog as a clerk types it, and shown; null when the start did not get there.
inline std::unique_ptr<TfMain> signedInMainWindow(const QString &location, const QString &login, const QString &password)
{
    auto window = std::make_unique<TfMain>(location);
    {
        const auto answer = onModal<TfRegDlg>([&](TfRegDlg *) { logIn(login, password); });
        if (window->FormCreate() != TfMain::StartUp::Ready)
            return nullptr;
    }
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}

} // namespace zevra::test
