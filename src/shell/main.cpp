#include "shell/main.h"

#include "ui_main.h"

#include "data/ClosedMonths.h"
#include "data/DailyBackup.h"
#include "data/Access.h"
#include "data/Database.h"
#include "data/DatabaseBackup.h"
#include "data/TableObject.h"
#include "dates/DateFormat.h"
#include "help/Help.h"
#include "help/HelpKeywords.h"
#include "recording/codes.h"
#include "recording/enterprise.h"
#include "recording/leaveplan.h"
#include "recording/leaverights.h"
#include "recording/units.h"
#include "recording/users.h"
#include "recording/employeeimport.h"
#include "shell/WorkingUnitChoice.h"
#include "app/WorkingUnit.h"
#include "data/LogIntegrity.h"
#include "recording/journal.h"
#include "recording/reason.h"
#include "recording/tabel.h"
#include "recording/workcalendar.h"
#include "recording/works.h"
#include "reportwindows/vibRep.h"
#include "shell/DesktopDatabase.h"
#include "shell/OtherDatabase.h"
#include "shell/RegDlg.h"
#include "shell/data.h"
#include "widgets/BusyCursor.h"
#include "widgets/ErrorHandler.h"
#include "widgets/MessageBoxes.h"
#include "widgets/OpenWindow.h"
#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

TfMain *fMain() { return zevra::widgets::openWindow<TfMain>(); }

using zevra::widgets::guarded;

namespace {

const QString dailyBackupSetting = QStringLiteral("backup/daily");

QSettings userSettings() { return QSettings(QStringLiteral("zevra"), QStringLiteral("zevra")); }

} // namespace

TfMain::TfMain(const QString &databaseLocation, QWidget *parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TfMain>()), m_location(databaseLocation)
{
    ui->setupUi(this);
    zevra::help::setHelpKeyword(*this, QStringLiteral("fMain"));
    // Designer keeps a separator nameless; this one has its name, N4.
    ui->N4->setSeparator(true);
    ui->N10->setSeparator(true);
    setPeriodCaption(ui->ldata->text());

    connect(ui->N7, &QAction::triggered, this, &TfMain::N7Click);
    connect(ui->N8, &QAction::triggered, this, &TfMain::N8Click);
    connect(ui->works, &QAction::triggered, this, &TfMain::worksClick);
    connect(ui->N3, &QAction::triggered, this, &TfMain::N3Click);
    connect(ui->N6, &QAction::triggered, this, &TfMain::N6Click);
    connect(ui->nAbout, &QAction::triggered, this, &TfMain::nAboutClick);
    connect(ui->N5, &QAction::triggered, this, &TfMain::N5Click);
    connect(ui->N9, &QAction::triggered, this, &TfMain::N9Click);
    connect(ui->timesheetCodes, &QAction::triggered, this, &TfMain::timesheetCodesClick);
    connect(ui->enterpriseDetails, &QAction::triggered, this, &TfMain::enterpriseDetailsClick);
    connect(ui->units, &QAction::triggered, this, &TfMain::unitsClick);
    connect(ui->users, &QAction::triggered, this, &TfMain::usersClick);
    connect(ui->leaveRights, &QAction::triggered, this, &TfMain::leaveRightsClick);
    connect(ui->leavePlan, &QAction::triggered, this, &TfMain::leavePlanClick);
    connect(ui->workingUnit, &QAction::triggered, this, &TfMain::workingUnitClick);
    connect(ui->employeeImport, &QAction::triggered, this, &TfMain::employeeImportClick);
    connect(ui->workCalendar, &QAction::triggered, this, &TfMain::workCalendarClick);
    connect(ui->nJournal, &QAction::triggered, this, &TfMain::nJournalClick);
    connect(ui->nCloseMonth, &QAction::triggered, this, &TfMain::nCloseMonthClick);
    connect(ui->nBackup, &QAction::triggered, this, &TfMain::nBackupClick);
    connect(ui->nDailyBackup, &QAction::toggled, this, &TfMain::setDailyBackupEnabled);

    zevra::widgets::centreOnScreen(this);
}

TfMain::~TfMain() { waitForDailyBackup(); }

TfMain::StartUp TfMain::FormCreate()
{
    // Without the database and its period table nothing can work: say why and
    // end before anyone is asked to log in.
    const bool opened = guarded(nullptr, [&] {
        ADOConnection1 = zevra::data::Database::open(m_location);
        tDate = std::make_unique<zevra::data::TableObject>(ADOConnection1.get());
        tDate->setObjectName(QStringLiteral("tDate"));
        tDate->setTableName(QStringLiteral("data_per"));
        tDate->open();
    });
    if (!opened) {
        tDate.reset();
        ADOConnection1.reset();
        return StartUp::DatabaseFailed;
    }

    {
        TfRegDlg dialog(*ADOConnection1, this);
        dialog.exec();
        if (!dialog.LoginOk())
            return StartUp::LoginFailed;
    }

    {
        const QSignalBlocker quiet(ui->nDailyBackup);
        ui->nDailyBackup->setEnabled(ADOConnection1->dialect().isSqlite());
        ui->nDailyBackup->setChecked(dailyBackupEnabled());
    }

    // A period that cannot be read leaves "Дата" and the zero date: the
    // program still starts, and the timesheet then accepts no date.
    guarded(this, [&] {
        const zevra::data::Field *data = tDate->fieldByName(QStringLiteral("Data"));
        tDate->first();
        setPeriod(tDate->eof() ? zevra::dates::zeroDate() : data->asDateTime());
    });
    guarded(this, [&] { setWorkingUnit(zevra::app::workingUnit(*ADOConnection1, ADOConnection1->login())); });
    guarded(this, [&] { offerWhatTheRoleAllows(); });
    guarded(this, [&] { warnOfChangedClosedMonths(); });
    return StartUp::Ready;
}

// Once a start: a closed month changed round the program since it was
// closed (on SQLite, whose file its owner can change) is told at once.
void TfMain::warnOfChangedClosedMonths()
{
    const zevra::data::LogIntegrityReport report
        = zevra::data::LogIntegrity::check(*ADOConnection1, zevra::data::LogIntegrity::Scope::ClosedMonths);
    if (report.isClean())
        return;
    zevra::widgets::MessageBoxes::show(this, QMessageBox::Warning,
                                       QStringLiteral("Закриті місяці змінено в обхід програми.\n%1").arg(report.boxText()),
                                       QMessageBox::Ok, QMessageBox::NoButton, report.boxDetail());
}

zevra::data::Database &TfMain::database()
{
    if (!ADOConnection1)
        throw zevra::Error(QStringLiteral("Немає з'єднання з базою даних."));
    return *ADOConnection1;
}

QDateTime TfMain::PeriodDate() const { return m_period.value_or(zevra::dates::zeroDate()); }

QString TfMain::periodText() const { return ui->ldata->text(); }

void TfMain::setPeriod(const QDateTime &period)
{
    setPeriodCaption(zevra::dates::periodText(period));
    m_period = period;
}

void TfMain::setPeriodCaption(const QString &text)
{
    ui->ldata->setText(text);
    ui->ldata->adjustSize();
}

void TfMain::nBackupClick()
{
    guarded(this, [&] {
        const QFileInfo location(database().location());
        const bool file = database().dialect().isSqlite();
        const QString suggested = QStringLiteral("%1-%2.%3")
                                      .arg(file ? location.completeBaseName() : QStringLiteral("zevra"),
                                           QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")),
                                           file ? location.suffix() : QStringLiteral("backup"));
        const QString chosen = QFileDialog::getSaveFileName(this, QStringLiteral("Резервна копія бази даних"),
                                                            QDir(file ? location.absolutePath() : QDir::homePath()).filePath(suggested),
                                                            QStringLiteral("Резервні копії (*.db *.backup);;Усі файли (*)"));
        if (!chosen.isEmpty())
            backUpTo(chosen);
    });
}

void TfMain::backUpTo(const QString &file)
{
    guarded(this, [&] {
        {
            const zevra::widgets::BusyCursor busy;
            zevra::data::backUpDatabase(database(), file);
        }
        zevra::widgets::MessageBoxes::inform(this, QStringLiteral("Резервну копію бази даних записано у файл «%1» і перевірено.")
                                                       .arg(QDir::toNativeSeparators(file)));
    });
}

bool TfMain::dailyBackupEnabled() const { return userSettings().value(dailyBackupSetting, true).toBool(); }

void TfMain::setDailyBackupEnabled(bool enabled)
{
    userSettings().setValue(dailyBackupSetting, enabled);
    const QSignalBlocker quiet(ui->nDailyBackup);
    ui->nDailyBackup->setChecked(enabled);
}

bool TfMain::startDailyBackup(const QDate &today)
{
    if (!ADOConnection1 || !ADOConnection1->dialect().isSqlite() || !dailyBackupEnabled() || m_dailyBackup)
        return false;
    const zevra::data::DailyBackup daily(ADOConnection1->location());
    if (!daily.isDue(today))
        return false;
    auto outcome = std::make_shared<std::pair<QString, QString>>();
    m_dailyBackup.reset(QThread::create([daily, today, outcome] {
        try {
            outcome->first = daily.make(today);
        } catch (const zevra::Error &error) {
            outcome->second = error.message();
        }
    }));
    connect(m_dailyBackup.get(), &QThread::finished, this, [this, outcome] {
        // Emitted as the thread's last act: let it end before it goes.
        m_dailyBackup->wait();
        m_dailyBackup.reset();
        if (!outcome->second.isEmpty())
            zevra::widgets::showError(QStringLiteral("Щоденну резервну копію не зроблено: %1").arg(outcome->second), this);
        emit dailyBackupFinished(outcome->first, outcome->second);
    });
    m_dailyBackup->start(QThread::LowPriority);
    return true;
}

void TfMain::waitForDailyBackup()
{
    if (m_dailyBackup)
        m_dailyBackup->wait();
}

void TfMain::N7Click()
{
    guarded(this, [&] {
        TfTabel window(database(), m_period ? m_period->date() : QDate(), this, m_unit);
        window.exec();
    });
}

void TfMain::N8Click()
{
    guarded(this, [&] {
        TfReport window(database(), this, m_unit);
        window.exec();
    });
}

void TfMain::worksClick()
{
    guarded(this, [&] {
        TfWorks window(database(), this);
        window.exec();
    });
}

void TfMain::N3Click()
{
    guarded(this, [&] {
        TfReason window(database(), this);
        window.exec();
    });
}

void TfMain::timesheetCodesClick()
{
    guarded(this, [&] {
        TfCodes window(database(), this);
        window.exec();
    });
}

void TfMain::workCalendarClick()
{
    guarded(this, [&] {
        TfWorkCalendar window(database(), this);
        window.exec();
    });
}

void TfMain::enterpriseDetailsClick()
{
    guarded(this, [&] {
        TfEnterprise window(database(), this);
        window.exec();
    });
}

void TfMain::offerWhatTheRoleAllows()
{
    using zevra::data::Action;
    const zevra::data::Role role = zevra::data::Access::grantOf(database()).role;
    const auto allow = [&](QAction *action, Action what) { action->setEnabled(action->isEnabled() && zevra::data::Access::allows(role, what)); };
    // The books open for reading to every role; their grids are read-only where the role may not write.
    allow(ui->users, Action::ManageUsers);
    allow(ui->employeeImport, Action::EditEmployees);
    allow(ui->nCloseMonth, Action::CloseMonth);
    allow(ui->N6, Action::ChangeWorkingMonth);
    allow(ui->nBackup, Action::BackUp);
    allow(ui->nDailyBackup, Action::BackUp);
}

void TfMain::usersClick()
{
    guarded(this, [&] {
        // Not even read by another role: the logins and whose units are whose.
        zevra::data::Access::require(database(), zevra::data::Action::ManageUsers);
        TfUsers window(database(), this);
        window.exec();
    });
}

void TfMain::unitsClick()
{
    guarded(this, [&] {
        TfUnits window(database(), this);
        window.exec();
    });
}

void TfMain::leaveRightsClick()
{
    guarded(this, [&] {
        TfLeaveRights window(database(), this);
        window.exec();
    });
}

void TfMain::leavePlanClick()
{
    guarded(this, [&] {
        TfLeavePlan window(database(), QDate::currentDate().year(), m_unit, this);
        window.exec();
    });
}

void TfMain::setWorkingUnit(const QString &unit)
{
    m_unit = unit;
    ui->lunit->setText(zevra::app::workingUnitCaption(database(), unit));
}

QString TfMain::unitText() const { return ui->lunit->text(); }

void TfMain::workingUnitClick()
{
    guarded(this, [&] {
        TfWorkingUnit dialog(database(), m_unit, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        zevra::app::setWorkingUnit(database(), database().login(), dialog.unit());
        setWorkingUnit(dialog.unit());
    });
}

void TfMain::employeeImportClick()
{
    guarded(this, [&] {
        TfEmployeeImport window(database(), this);
        window.exec();
    });
}

void TfMain::N6Click()
{
    guarded(this, [&] {
        TfData dialog(this);
        dialog.setDate(PeriodDate().date());
        if (dialog.exec() != QDialog::Accepted)
            return;
        const QDateTime chosen(dialog.date(), QTime(0, 0));
        storePeriod(chosen);
        // Only a stored period becomes the program's: the timesheet and the
        // next start must agree on it.
        setPeriod(chosen);
    });
}

void TfMain::storePeriod(const QDateTime &period)
{
    try {
        // On an empty data_per this starts its first row.
        tDate->edit();
        tDate->fieldByName(QStringLiteral("Data"))->setAsDateTime(period);
        tDate->post();
    } catch (const zevra::DatabaseError &error) {
        tDate->cancel();
        // Another user changed the period meanwhile: read theirs, so that the
        // next attempt starts from the row as it now is.
        if (error.kind() == zevra::DatabaseError::Kind::Conflict)
            guarded(this, [&] { tDate->refresh(); });
        throw;
    } catch (...) {
        tDate->cancel();
        throw;
    }
}

void TfMain::nAboutClick()
{
    guarded(this, [&] {
        zevra::help::showAbout(this);
    });
}

void TfMain::N5Click()
{
    guarded(this, [&] {
        zevra::help::showHelpContents();
    });
}

void TfMain::offerOtherDatabase()
{
    if (findChild<QAction *>(QStringLiteral("nOtherDatabase")))
        return;
    ui->N1->addSeparator();
    QAction *other = ui->N1->addAction(QStringLiteral("Відкрити іншу базу даних…"));
    other->setObjectName(QStringLiteral("nOtherDatabase"));
    connect(other, &QAction::triggered, this, &TfMain::nOtherDatabaseClick);
}

void TfMain::nOtherDatabaseClick()
{
    guarded(this, [&] {
        TfOtherDatabase dialog(this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        // This session ends only for a database that opens: a file that is not
        // one, or a server out of reach, is told here and the clerk stays. A
        // missing file goes on to the first start, which offers to make it.
        const QString location = dialog.location();
        if (!zevra::shell::DesktopDatabase::isMissingFile(location)) {
            const zevra::widgets::BusyCursor busy;
            zevra::data::Database::open(location);
        }
        m_nextDatabase = location;
        QCoreApplication::quit();
    });
}

void TfMain::N9Click()
{
    // No confirmation: everything is already stored.
    QCoreApplication::quit();
}

void TfMain::nJournalClick()
{
    guarded(this, [&] {
        TfJournal window(database(), this);
        window.exec();
    });
}

// The months up to the chosen one close, after a question that names them;
// the month before the working period is offered, the one payroll pays last.
void TfMain::nCloseMonthClick()
{
    guarded(this, [&] {
        TfData dialog(this);
        dialog.setWindowTitle(QStringLiteral("Закрити місяці до…"));
        zevra::help::setHelpKeyword(dialog, QStringLiteral("fCloseMonths"));
        dialog.setDate(PeriodDate().date().addMonths(-1));
        if (dialog.exec() != QDialog::Accepted)
            return;
        const QDate month = dialog.date();
        const QString closing = zevra::data::ClosedMonths::monthsToClose(database(), month);
        const QString question = zevra::data::ClosedMonths::closingQuestion(database(), closing);
        if (zevra::widgets::MessageBoxes::show(this, QMessageBox::Question, question, QMessageBox::Yes | QMessageBox::No,
                                               QMessageBox::No)
            != QMessageBox::Yes)
            return;
        zevra::data::ClosedMonths::closeThrough(database(), month);
        zevra::widgets::MessageBoxes::inform(this, zevra::data::ClosedMonths::closedNotice(database(), closing));
    });
}

namespace zevra::shell {

int runMainWindow(const QString &databaseLocation)
{
    TfMain window(databaseLocation);
    switch (window.FormCreate()) {
    case TfMain::StartUp::LoginFailed:
        return 0;
    case TfMain::StartUp::DatabaseFailed:
        return 1;
    case TfMain::StartUp::Ready:
        break;
    }
    window.show();
    window.startDailyBackup(QDate::currentDate());
    return QApplication::exec();
}

} // namespace zevra::shell
