#include "ProgramProbe.h"

#include "PeakMemory.h"

#include "recording/tabel.h"
#include "shell/DesktopStart.h"
#include "shell/FirstStart.h"
#include "shell/RegDlg.h"
#include "shell/main.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QTimer>
#include <chrono>
#include <cstdio>

namespace zevra::bench {

ProgramProbe::ProgramProbe(Mode mode, const QString &login, const QString &password)
    : m_mode(mode), m_login(login), m_password(password)
{
}

qint64 ProgramProbe::steadyNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int ProgramProbe::run(const QString &databaseLocation)
{
    qApp->installEventFilter(this);
    const int code = m_mode == Mode::FirstStart ? shell::runDesktop(databaseLocation) : shell::runMainWindow(databaseLocation);
    qApp->removeEventFilter(this);
    return code;
}

void ProgramProbe::report(const char *event)
{
    std::printf("%s %lld %lld\n", event, static_cast<long long>(steadyNow()), static_cast<long long>(peakMemory()));
    std::fflush(stdout);
}

// A window's first frame is drawn in one go once its first paint event comes;
// the zero timer runs right after that frame.
bool ProgramProbe::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Paint || !watched->isWidgetType())
        return false;
    QWidget *window = static_cast<QWidget *>(watched)->window();
    if (m_stage == Stage::Login && m_mode == Mode::FirstStart) {
        if (qobject_cast<TfFirstStart *>(window)) {
            m_stage = Stage::Done;
            QTimer::singleShot(0, this, [this, window] {
                report("first_start_dialog");
                static_cast<QDialog *>(window)->reject(); // "Вийти": nothing is made
            });
        }
    } else if (m_stage == Stage::Login && qobject_cast<TfRegDlg *>(window)) {
        m_stage = Stage::Main;
        QTimer::singleShot(0, this, [this, window] { loginShown(window); });
    } else if (m_stage == Stage::Main && window == fMain()) {
        m_stage = Stage::Timesheet;
        QTimer::singleShot(0, this, [this] { mainShown(); });
    } else if (m_stage == Stage::Timesheet && qobject_cast<TfTabel *>(window)) {
        m_stage = Stage::Done;
        QTimer::singleShot(0, this, [this, window] { timesheetShown(window); });
    }
    return false;
}

void ProgramProbe::loginShown(QWidget *dialog)
{
    report("login_dialog");
    if (m_mode == Mode::Login) {
        static_cast<QDialog *>(dialog)->reject(); // LoginOk() stays false: the program ends
        return;
    }
    if (auto *login = dialog->findChild<QLineEdit *>(QStringLiteral("eLogin")))
        login->setText(m_login);
    if (auto *password = dialog->findChild<QLineEdit *>(QStringLiteral("ePsw")))
        password->setText(m_password);
    static_cast<TfRegDlg *>(dialog)->bStartClick();
}

void ProgramProbe::mainShown()
{
    report("timesheet_menu");
    fMain()->N7Click(); // the menu command: returns once the timesheet has closed
    QCoreApplication::quit();
}

void ProgramProbe::timesheetShown(QWidget *window)
{
    report("timesheet_shown");
    static_cast<QDialog *>(window)->reject();
}

} // namespace zevra::bench
