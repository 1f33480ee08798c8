#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace zevra::bench {

// Runs the desktop program as Zevra's main() does, in a process of its own
// (zevra-bench --probe ...), and writes to standard output, as
// "<event> <steady clock ns> <peak memory bytes>" lines, when its windows have
// first been drawn:
//   login    "login_dialog", then closes the dialog: the program ends;
//   timesheet the same, logs in with the login and password read from standard
//            input, then at the main window's first frame "timesheet_menu" and
//            runs "Табель невиходів", and at the timesheet's "timesheet_shown";
//            then closes both.
//   firststart the desktop start (`zevra --desktop`) on a database that is not
//            there: "first_start_dialog", then leaves it: the program ends.
// The steady clock is the system's monotonic clock, the same in every process.
class ProgramProbe : public QObject
{
    Q_OBJECT
public:
    enum class Mode { Login, Timesheet, FirstStart };
    ProgramProbe(Mode mode, const QString &login, const QString &password);

    // The program's whole run; returns its exit code.
    int run(const QString &databaseLocation);

    static qint64 steadyNow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void report(const char *event);
    void loginShown(QWidget *dialog);
    void mainShown();
    void timesheetShown(QWidget *window);

    enum class Stage { Login, Main, Timesheet, Done };
    Mode m_mode;
    QString m_login;
    QString m_password;
    Stage m_stage = Stage::Login;
};

} // namespace zevra::bench
