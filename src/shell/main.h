#pragma once

#include <QDateTime>
#include <QMainWindow>
#include <QThread>
#include <memory>
#include <optional>

namespace zevra::data {
class Database;
class TableObject;
}
namespace Ui { class TfMain; }

// The main window. It owns the program's one database connection and the
// data_per table, runs the login gate, shows the working period and opens
// every other window from its menu.
class TfMain : public QMainWindow
{
    Q_OBJECT
public:
    enum class StartUp {
        Ready,          // logged in: show the window and run the event loop
        LoginFailed,    // wrong or abandoned login: end silently, exit code 0
        DatabaseFailed, // the database or data_per did not open: the error has been shown
    };

    // Nothing is opened yet: FormCreate does that.
    explicit TfMain(const QString &databaseLocation, QWidget *parent = nullptr);
    ~TfMain() override;

    // The start-up: the database and data_per, the login, the period.
    StartUp FormCreate();

    // The one connection every other window works through (valid once started).
    zevra::data::Database &database();
    // The working period while the program runs: only its month and year matter.
    // Read from data_per at start, replaced by the working-period dialog; the
    // zero date (30.12.1899) when there is none or it could not be read.
    QDateTime PeriodDate() const;
    // The caption of ldata: the working period's text, or "Дата" while there is none.
    QString periodText() const;

    // The login's working unit: its timesheet and reports cover it and the
    // units under it; empty for all units. Read after the login, shown in
    // lunit beside the period, chosen by "Робочий підрозділ…".
    const QString &workingUnit() const { return m_unit; }
    void setWorkingUnit(const QString &unit);
    QString unitText() const;

    // Started from the desktop: "Відкрити іншу базу даних…" in "Довідники".
    void offerOtherDatabase();
    // The database chosen there, to start again on (through the login) once
    // the event loop has ended.
    std::optional<QString> nextDatabase() const { return m_nextDatabase; }

    // "Резервна копія…" once its file is chosen: a checked copy, or the error shown.
    void backUpTo(const QString &file);

    // The copy of the day on the day's first start (base.db.backups/, see
    // data::DailyBackup), in a thread of its own, so that the windows work on
    // meanwhile. A setting of this computer's user, on unless turned off
    // ("Щоденна резервна копія"); a server's database has no folder beside it
    // and gets none. Returns whether a copy was started.
    bool startDailyBackup(const QDate &today);
    bool dailyBackupEnabled() const;
    void setDailyBackupEnabled(bool enabled);
    // Waits for a daily copy under way, as the end of the program does.
    void waitForDailyBackup();

Q_SIGNALS:
    // The daily copy is done: its file, or the error that stopped it (shown already).
    void dailyBackupFinished(const QString &file, const QString &error);

public Q_SLOTS:
    void nBackupClick();
    void N7Click();
    void N8Click();
    void worksClick();
    void usersClick();
    void N3Click();
    void timesheetCodesClick();
    void workCalendarClick();
    void enterpriseDetailsClick();
    void unitsClick();
    void leaveRightsClick();
    void leavePlanClick();
    void workingUnitClick();
    void employeeImportClick();
    void N6Click();
    void nAboutClick();
    void N5Click();
    void N9Click();
    void nJournalClick();
    void nCloseMonthClick();
    void nOtherDatabaseClick();

private:
    void warnOfChangedClosedMonths();
    void setPeriodCaption(const QString &text);
    // The menu items of what the login's role may not do are disabled (data::Access).
    void offerWhatTheRoleAllows();
    void storePeriod(const QDateTime &period);
    void setPeriod(const QDateTime &period);

    std::unique_ptr<Ui::TfMain> ui;
    QString m_location;
    std::unique_ptr<zevra::data::Database> ADOConnection1;
    std::unique_ptr<zevra::data::TableObject> tDate;
    // Empty until a period has been read or stored: the label still says "Дата"
    // and the timesheet matches no date.
    std::optional<QDateTime> m_period;
    std::unique_ptr<QThread> m_dailyBackup;
    std::optional<QString> m_nextDatabase;
    QString m_unit;
};

// The main window from its creation to the end of the program.
TfMain *fMain();

namespace zevra::shell {

// The desktop program after the application object is set up: creates fMain,
// runs its start-up and the event loop. Returns the exit code: 0 when the
// login fails or the user ends the program, 1 when the database cannot be used.
int runMainWindow(const QString &databaseLocation);

} // namespace zevra::shell
