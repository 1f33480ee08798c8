// The windows as a clerk meets them: start-up to the login dialog (and, from the
// desktop's menu with no database yet, to the first-start dialog) and the whole
// program with the timesheet open (each in a process of its own, the program as
// main() runs it), the login check, and the timesheet window: opening it,
// selecting another employee in its upper grid, posting one absence.
#include "Operation.h"

#include "ProgramProbe.h"

#include "auth/PasswordHash.h"
#include "data/Database.h"
#include "base/Errors.h"
#include "recording/tabel.h"
#include "recording/works.h"
#include "reportwindows/vibRep.h"
#include "reports/P5Report.h"
#include "reportengine/ReportFormat.h"
#include "reports/repWorks1.h"
#include "reportwindows/ReportPreview.h"
#include "shell/RegDlg.h"
#include "widgets/DataGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

namespace zevra::bench {

using data::Database;

namespace {

// Counts the paint events of one window's widgets.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *window) : m_window(window) { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == m_window)
            ++m_count;
        return false;
    }

private:
    QWidget *m_window;
    int m_count = 0;
};

// Lets the event loop deliver what the last action posted (model resets,
// update requests), so that the window has drawn its new frame.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Shows a window and returns once its first frame is drawn.
void showAndDraw(QWidget &window)
{
    PaintCounter painted(&window);
    window.show();
    QElapsedTimer waited;
    waited.start();
    while (painted.count() == 0 && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (painted.count() == 0)
        throw Error(QStringLiteral("The window %1 was never drawn.").arg(window.objectName()));
    settle();
}

void pressKey(QWidget *widget, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
}

// A login of the benchmark's own, with a password it makes up for the run.
class BenchUser
{
public:
    explicit BenchUser(Database &database) : m_database(database), m_password(auth::generatePassword())
    {
        m_database.exec(QStringLiteral("DELETE FROM user_role WHERE ur_login = ?"), {login()});
        m_database.exec(QStringLiteral("DELETE FROM users WHERE user_name = ?"), {login()});
        m_database.exec(QStringLiteral("INSERT INTO users (user_name, user_pasw) VALUES (?, ?)"),
                        {login(), auth::hashPassword(m_password)});
        m_database.exec(QStringLiteral("INSERT INTO user_role (ur_login, ur_role) VALUES (?, 'admin')"), {login()});
    }
    ~BenchUser()
    {
        try {
            m_database.exec(QStringLiteral("DELETE FROM user_role WHERE ur_login = ?"), {login()});
            m_database.exec(QStringLiteral("DELETE FROM users WHERE user_name = ?"), {login()});
        } catch (...) {
        }
    }
    static QString login() { return QStringLiteral("zevra-bench"); }
    const QString &password() const { return m_password; }

private:
    Database &m_database;
    QString m_password;
};

// ---------------------------------------------------------------------------
// The desktop program in a new process, timed from the moment it is started
// (probe Login) or from the main window's first frame (probe Timesheet).
class ProgramRun : public Operation
{
public:
    ProgramRun(const Context &context, ProgramProbe::Mode mode) : m_context(context), m_mode(mode) {}
    void prepare() override
    {
        m_database = m_context.open();
        m_user = std::make_unique<BenchUser>(*m_database);
    }
    void run() override
    {
        QProcess program;
        program.setProgram(QCoreApplication::applicationFilePath());
        // The first start is timed on a database that is not there, in a folder of its own.
        const QString database = m_mode == ProgramProbe::Mode::FirstStart ? m_missing.filePath(QStringLiteral("base.db")) : m_context.location;
        program.setArguments({QStringLiteral("--probe"), probeName(), QStringLiteral("--database"), database});
        program.setProcessChannelMode(QProcess::SeparateChannels);
        const qint64 started = ProgramProbe::steadyNow();
        program.start();
        if (!program.waitForStarted(10000))
            throw Error(QStringLiteral("The program did not start: %1").arg(program.errorString()));
        // The login travels through the pipe, never on a command line.
        program.write((BenchUser::login() + u'\n' + m_user->password() + u'\n').toUtf8());
        program.closeWriteChannel();
        if (!program.waitForFinished(60000)) {
            program.kill();
            program.waitForFinished();
            throw Error(QStringLiteral("The program did not end within a minute."));
        }
        QMap<QString, QPair<qint64, qint64>> events;
        for (const QByteArray &line : program.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> cells = line.trimmed().split(' ');
            if (cells.size() == 3)
                events.insert(QString::fromLatin1(cells[0]), {cells[1].toLongLong(), cells[2].toLongLong()});
        }
        const QString from = m_mode == ProgramProbe::Mode::Timesheet ? QStringLiteral("timesheet_menu") : QString();
        const QString to = m_mode == ProgramProbe::Mode::Login       ? QStringLiteral("login_dialog")
                           : m_mode == ProgramProbe::Mode::Timesheet ? QStringLiteral("timesheet_shown")
                                                                     : QStringLiteral("first_start_dialog");
        if (!events.contains(to) || (!from.isEmpty() && !events.contains(from)))
            throw Error(QStringLiteral("The program ended before its window was drawn: %1")
                            .arg(QString::fromUtf8(program.readAllStandardError()).trimmed().right(300)));
        const qint64 begin = from.isEmpty() ? started : events.value(from).first;
        m_seconds = double(events.value(to).first - begin) / 1e9;
        m_peak = events.value(to).second;
    }
    std::optional<double> reportedSeconds() const override { return m_seconds; }
    std::optional<qint64> reportedPeakBytes() const override { return m_peak; }

private:
    QString probeName() const
    {
        switch (m_mode) {
        case ProgramProbe::Mode::Login:
            return QStringLiteral("login");
        case ProgramProbe::Mode::Timesheet:
            return QStringLiteral("timesheet");
        case ProgramProbe::Mode::FirstStart:
            break;
        }
        return QStringLiteral("firststart");
    }

    const Context &m_context;
    ProgramProbe::Mode m_mode;
    QTemporaryDir m_missing;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<BenchUser> m_user;
    std::optional<double> m_seconds;
    std::optional<qint64> m_peak;
};

// ---------------------------------------------------------------------------
// "Почати работу" in the login dialog: one lookup in users and the password check.
class LoginCheck : public Operation
{
public:
    explicit LoginCheck(const Context &context) : m_context(context) {}
    void prepare() override
    {
        m_database = m_context.open();
        m_user = std::make_unique<BenchUser>(*m_database);
        m_dialog = std::make_unique<TfRegDlg>(*m_database);
        m_dialog->findChild<QLineEdit *>(QStringLiteral("eLogin"))->setText(BenchUser::login());
        m_dialog->findChild<QLineEdit *>(QStringLiteral("ePsw"))->setText(m_user->password());
    }
    void run() override
    {
        m_dialog->bStartClick();
        if (!m_dialog->LoginOk())
            throw Error(QStringLiteral("The benchmark's own login was refused."));
    }
    ~LoginCheck() override
    {
        m_dialog.reset();
        m_user.reset();
    }

private:
    const Context &m_context;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<BenchUser> m_user;
    std::unique_ptr<TfRegDlg> m_dialog;
};

// "Звіт" in the report window, for a month of all employees: the queries
// opened, the preview created and its first frame drawn on the first page,
// while the other pages are still to be laid out. The same for the timesheet
// report and for form П-5.
class PreviewFirstPage : public Operation
{
public:
    using MakeReport = std::function<std::unique_ptr<reports::PrintableReport>(Database &, const Context::Range &)>;
    PreviewFirstPage(const Context &context, MakeReport make) : m_context(context), m_make(std::move(make)) {}
    void prepare() override
    {
        m_database = m_context.open();
        m_month = Context::reportMonth(*m_database);
    }
    void run() override
    {
        m_report = m_make(*m_database, m_month);
        m_preview = std::make_unique<reports::ReportPreview>(*m_report);
        showAndDraw(*m_preview);
    }
    void after() override
    {
        m_preview.reset();
        m_report.reset();
        settle();
    }

private:
    const Context &m_context;
    MakeReport m_make;
    std::unique_ptr<Database> m_database;
    Context::Range m_month;
    std::unique_ptr<reports::PrintableReport> m_report;
    std::unique_ptr<reports::ReportPreview> m_preview;
};

std::unique_ptr<reports::PrintableReport> timesheetOfMonth(Database &database, const Context::Range &month)
{
    auto report = std::make_unique<TqrWorks1>(database, nullptr);
    const QDateTime begin = month.begin.startOfDay(), end = month.end.startOfDay();
    report->qlDate->setCaption(reports::periodLine(begin, end));
    report->openFor(begin, end);
    return report;
}

std::unique_ptr<reports::PrintableReport> p5OfMonth(Database &database, const Context::Range &month)
{
    return std::make_unique<reports::P5Report>(database, month.begin.year(), month.begin.month());
}

// A window over every employee, from its creation to its first frame: the
// employee book, and the report window with its list of employees.
template<class Window>
class WindowOpen : public Operation
{
public:
    explicit WindowOpen(const Context &context) : m_context(context) {}
    void prepare() override { m_database = m_context.open(); }
    void run() override
    {
        m_window = std::make_unique<Window>(*m_database, nullptr);
        showAndDraw(*m_window);
    }
    void after() override
    {
        m_window.reset();
        settle();
    }

private:
    const Context &m_context;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<Window> m_window;
};

// ---------------------------------------------------------------------------
class TimesheetBase : public Operation
{
public:
    explicit TimesheetBase(const Context &context) : m_context(context) {}
    void prepare() override
    {
        m_database = m_context.open();
        m_period = Context::workingPeriod(*m_database);
    }
    ~TimesheetBase() override { m_window.reset(); }

protected:
    void openWindow()
    {
        m_window = std::make_unique<TfTabel>(*m_database, m_period, nullptr, m_unit);
        showAndDraw(*m_window);
    }
    void closeWindow()
    {
        m_window.reset();
        settle();
    }
    widgets::DataGrid *grid(const char *name) const
    {
        auto *grid = m_window->findChild<widgets::DataGrid *>(QLatin1String(name));
        if (!grid)
            throw Error(QStringLiteral("The timesheet has no grid %1.").arg(QLatin1String(name)));
        return grid;
    }
    // The window open with the focus in its employees' grid, which has to
    // hold two employees at least to move between.
    widgets::DataGrid *openOnEmployees()
    {
        openWindow();
        if (m_window->tNowWorks.rowCount() < 2)
            throw Error(QStringLiteral("The benchmark database has fewer than two current employees."));
        widgets::DataGrid *upper = grid("DBGrid1");
        upper->setFocus();
        return upper;
    }

    const Context &m_context;
    std::unique_ptr<Database> m_database;
    QDate m_period;
    QString m_unit; // the clerk's working unit; empty: every employee
    std::unique_ptr<TfTabel> m_window;
};

// From the window's creation (its tables opening) to its first frame.
class TimesheetOpen : public TimesheetBase
{
public:
    using TimesheetBase::TimesheetBase;
    void run() override { openWindow(); }
    void after() override { closeWindow(); }
};

// The same on a working unit of 1,000 employees among all of them: its
// employees are narrowed in the database, by the HR record's indexes.
class TimesheetOpenOnUnit : public TimesheetOpen
{
public:
    static constexpr int employees = 1000;
    using TimesheetOpen::TimesheetOpen;
    void prepare() override
    {
        TimesheetOpen::prepare();
        m_unit = QStringLiteral("БЕНЧ");
        const QString from = m_period.toString(QStringLiteral("yyyy-MM-01"));
        // Made again on a database an earlier pass left it in.
        m_database->exec(QStringLiteral("DELETE FROM employee_record WHERE rec_unit = ?"), {m_unit});
        m_database->exec(QStringLiteral("DELETE FROM units WHERE unit_code = ?"), {m_unit});
        m_database->exec(QStringLiteral("INSERT INTO units (unit_code, unit_name) VALUES (?, 'Підрозділ вимірювання')"), {m_unit});
        m_database->exec(QStringLiteral("DELETE FROM employee_record WHERE rec_from = ? AND rec_tab_N IN "
                                        "(SELECT tab_N FROM Now_works ORDER BY tab_N LIMIT %1)").arg(employees), {from});
        m_database->exec(QStringLiteral("INSERT INTO employee_record (rec_tab_N, rec_from, rec_unit) "
                                        "SELECT tab_N, ?, ? FROM Now_works ORDER BY tab_N LIMIT %1").arg(employees), {from, m_unit});
    }
};

// Down in the upper grid: the next employee, whose absences the lower grid then shows.
class TimesheetSelect : public TimesheetBase
{
public:
    using TimesheetBase::TimesheetBase;
    void prepare() override
    {
        TimesheetBase::prepare();
        m_upper = openOnEmployees();
        settle();
    }
    void before() override
    {
        // At the last employee, start again from the first (not timed).
        if (m_window->tNowWorks.currentRow() >= m_window->tNowWorks.rowCount() - 1) {
            m_window->tNowWorks.first();
            settle();
        }
    }
    void run() override
    {
        const int row = m_window->tNowWorks.currentRow();
        pressKey(m_upper, Qt::Key_Down);
        settle();
        if (m_window->tNowWorks.currentRow() != row + 1)
            throw Error(QStringLiteral("Down in the upper grid did not select the next employee."));
    }

private:
    widgets::DataGrid *m_upper = nullptr;
};

// One keystroke in the find box over the timesheet's employees: every current
// employee searched, and the move to the first match, whose absences are read.
// The row starts at the last employee and the box holds all of the surname but
// its last letter (not timed).
class TimesheetFind : public TimesheetBase
{
public:
    using TimesheetBase::TimesheetBase;
    void prepare() override
    {
        TimesheetBase::prepare();
        m_upper = openOnEmployees();
        QKeyEvent find(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier);
        QCoreApplication::sendEvent(m_upper, &find);
        settle();
        m_box = m_window->findChild<QLineEdit *>(QStringLiteral("findBox"));
        if (!m_box || !m_box->isVisible())
            throw Error(QStringLiteral("Ctrl+F opened no find box over the timesheet's employees."));
        m_window->tNowWorks.moveTo(m_window->tNowWorks.rowCount() / 2);
        m_surname = m_window->tNowWorks.fieldByName(QStringLiteral("f_rab"))->asString();
        if (m_surname.size() < 2)
            throw Error(QStringLiteral("The benchmark's employee has no surname to find."));
    }
    void before() override
    {
        m_window->tNowWorks.last();
        m_box->setText(m_surname.chopped(1));
        settle();
    }
    void run() override
    {
        const QString last = m_surname.right(1);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, last);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, last);
        QCoreApplication::sendEvent(m_box, &press);
        QCoreApplication::sendEvent(m_box, &release);
        settle();
        if (m_window->tNowWorks.fieldByName(QStringLiteral("f_rab"))->asString() != m_surname)
            throw Error(QStringLiteral("Typing in the find box did not select an employee of that surname."));
    }

private:
    widgets::DataGrid *m_upper = nullptr;
    QLineEdit *m_box = nullptr;
    QString m_surname;
};

// The first keystroke in the find box of a window just opened: its employees
// fetched a page only, the search asks the database and fetches as far as the
// first match. The window opens, and the box with Ctrl+F, before (not timed);
// the key is the first letter of a surname.
class TimesheetFirstFind : public TimesheetBase
{
public:
    using TimesheetBase::TimesheetBase;
    void before() override
    {
        widgets::DataGrid *upper = openOnEmployees();
        if (m_letter.isEmpty()) {
            m_window->tNowWorks.moveTo(m_window->tNowWorks.rowCount() / 2);
            m_letter = m_window->tNowWorks.fieldByName(QStringLiteral("f_rab"))->asString().left(1);
            if (m_letter.isEmpty())
                throw Error(QStringLiteral("The benchmark's employee has no surname to find."));
            m_window->tNowWorks.first();
        }
        QKeyEvent find(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier);
        QCoreApplication::sendEvent(upper, &find);
        settle();
        m_box = m_window->findChild<QLineEdit *>(QStringLiteral("findBox"));
        if (!m_box || !m_box->isVisible())
            throw Error(QStringLiteral("Ctrl+F opened no find box over the timesheet's employees."));
    }
    void run() override
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, m_letter);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, m_letter);
        QCoreApplication::sendEvent(m_box, &press);
        QCoreApplication::sendEvent(m_box, &release);
        settle();
        if (!m_window->tNowWorks.fieldByName(QStringLiteral("f_rab"))->asString().startsWith(m_letter, Qt::CaseInsensitive))
            throw Error(QStringLiteral("The first letter in the find box did not select an employee of that surname."));
    }
    void after() override { closeWindow(); }

private:
    QLineEdit *m_box = nullptr;
    QString m_letter;
};

// One new absence of the selected employee, its values in the row (as typed,
// not timed), posted; taken away again afterwards (not timed).
class TimesheetPost : public TimesheetBase
{
public:
    using TimesheetBase::TimesheetBase;
    void prepare() override
    {
        TimesheetBase::prepare();
        openWindow();
        m_window->tNowWorks.moveTo(m_window->tNowWorks.rowCount() / 2);
        settle();
        m_day = m_period;
        while (m_day.dayOfWeek() > 5)
            m_day = m_day.addDays(1);
        m_reason = m_window->tReason.fieldByName(QStringLiteral("name_nevih"))->asString();
    }
    void before() override
    {
        data::TableObject &tabel = m_window->tTabel;
        tabel.append();
        tabel.fieldByName(QStringLiteral("tabel_data"))->setAsDateTime(m_day.startOfDay());
        tabel.fieldByName(QStringLiteral("Name_reason"))->setValue(m_reason);
        tabel.fieldByName(QStringLiteral("tabel_hour"))->setValue(8);
        settle();
    }
    void run() override
    {
        m_window->tTabel.post();
        settle();
    }
    void after() override
    {
        const QVariant employee = m_window->tTabel.fieldByName(QStringLiteral("tabel_tab_N"))->value();
        m_window->tTabel.remove();
        settle();
        // Nothing more here; but the floor's replay posts its own row, which the
        // grid's delete (naming the run's row by its place) would not find on a server.
        m_window->tTabel.database()->exec(QStringLiteral("DELETE FROM tabel WHERE tabel_tab_N = ? AND tabel_data = ?"),
                                          {employee, m_day.toString(Qt::ISODate)});
    }

private:
    QDate m_day;
    QString m_reason;
};

template<class T>
std::function<std::unique_ptr<Operation>(const Context &)> maker()
{
    return [](const Context &c) { return std::unique_ptr<Operation>(new T(c)); };
}

} // namespace

void addWindowOperations(const Context &)
{
    OperationInfo startup;
    startup.name = QStringLiteral("startup_login_dialog");
    startup.label = QStringLiteral("start-up to the login dialog (a new process)");
    startup.order = 30;
    startup.repetitions = 10;
    startup.target.maxMs = 300;
    startup.hasFloor = false; // the database part is the next row's
    startup.make = [](const Context &c) { return std::unique_ptr<Operation>(new ProgramRun(c, ProgramProbe::Mode::Login)); };
    Operations::add(startup);

    OperationInfo firstStart;
    firstStart.name = QStringLiteral("startup_first_start");
    firstStart.label = QStringLiteral("desktop start to the first-start dialog, no database yet (a new process)");
    firstStart.order = 31;
    firstStart.repetitions = 10;
    firstStart.target.maxMs = 300;
    firstStart.hasFloor = false; // no database is read
    firstStart.make = [](const Context &c) { return std::unique_ptr<Operation>(new ProgramRun(c, ProgramProbe::Mode::FirstStart)); };
    Operations::add(firstStart);

    OperationInfo login;
    login.name = QStringLiteral("login_check");
    login.label = QStringLiteral("login check, \"Почати работу\" (Argon2id)");
    login.order = 40;
    login.repetitions = 10;
    login.make = maker<LoginCheck>();
    Operations::add(login);

    OperationInfo open;
    open.name = QStringLiteral("timesheet_open");
    open.label = QStringLiteral("timesheet: open the window");
    open.order = 50;
    open.repetitions = 15;
    open.target.maxMs = 300;
    open.make = maker<TimesheetOpen>();
    Operations::add(open);

    OperationInfo onUnit;
    onUnit.name = QStringLiteral("timesheet_open_unit");
    onUnit.label = QStringLiteral("timesheet: open the window on a unit of %1 employees").arg(TimesheetOpenOnUnit::employees);
    onUnit.order = 50;
    onUnit.repetitions = 15;
    onUnit.target.maxMs = 300;
    onUnit.make = maker<TimesheetOpenOnUnit>();
    Operations::add(onUnit);

    // The windows over every employee.
    const struct { const char *name, *label; int order; std::function<std::unique_ptr<Operation>(const Context &)> make; } lists[] = {
        {"works_open", "employee book: open the window", 51, maker<WindowOpen<TfWorks>>()},
        {"report_window_open", "report window: open with its list of employees", 52, maker<WindowOpen<TfReport>>()},
    };
    for (const auto &list : lists) {
        OperationInfo info;
        info.name = QString::fromLatin1(list.name);
        info.label = QString::fromLatin1(list.label);
        info.order = list.order;
        info.repetitions = 10;
        info.target.maxMs = 300;
        info.make = list.make;
        Operations::add(info);
    }

    // The preview's first page of each report that lays out page by page.
    const struct { const char *name; QString label; int order; PreviewFirstPage::MakeReport report; } previews[] = {
        {"preview_first_page", QStringLiteral("preview: first page on screen (one month, all)"), 99, timesheetOfMonth},
        {"p5_preview_first_page", QStringLiteral("preview: first page of form П-5 on screen (one month, all)"), 141, p5OfMonth},
    };
    for (const auto &preview : previews) {
        OperationInfo info;
        info.name = QString::fromLatin1(preview.name);
        info.label = preview.label;
        info.order = preview.order;
        info.repetitions = 5;
        info.hasFloor = false;
        info.target.maxMs = 300;
        info.make = [report = preview.report](const Context &c) { return std::unique_ptr<Operation>(new PreviewFirstPage(c, report)); };
        Operations::add(info);
    }

    OperationInfo program;
    program.name = QStringLiteral("program_timesheet");
    program.label = QStringLiteral("whole program: \"Табель невиходів\" from the menu");
    program.order = 55;
    program.repetitions = 5;
    program.target.maxMs = 300;
    program.target.maxPeakMb = 200;
    program.hasFloor = false; // the window's SQL is the row above's
    program.make = [](const Context &c) { return std::unique_ptr<Operation>(new ProgramRun(c, ProgramProbe::Mode::Timesheet)); };
    Operations::add(program);

    OperationInfo select;
    select.name = QStringLiteral("timesheet_select");
    select.label = QStringLiteral("timesheet: select another employee");
    select.order = 60;
    select.repetitions = 200;
    select.target.maxMs = 16;
    select.make = maker<TimesheetSelect>();
    Operations::add(select);

    OperationInfo find;
    find.name = QStringLiteral("timesheet_find");
    find.label = QStringLiteral("timesheet: a keystroke in the find box");
    find.order = 65;
    find.repetitions = 200;
    find.target.maxMs = 16;
    find.make = maker<TimesheetFind>();
    Operations::add(find);

    OperationInfo firstFind;
    firstFind.name = QStringLiteral("timesheet_first_find");
    firstFind.label = QStringLiteral("timesheet: the first keystroke in a new window's find box");
    firstFind.order = 66;
    firstFind.repetitions = 30;
    firstFind.target.maxMs = 16;
    firstFind.make = maker<TimesheetFirstFind>();
    Operations::add(firstFind);

    OperationInfo post;
    post.name = QStringLiteral("timesheet_post");
    post.label = QStringLiteral("timesheet: post one absence");
    post.order = 70;
    post.repetitions = 100;
    post.target.maxMs = 10;
    post.make = maker<TimesheetPost>();
    Operations::add(post);
}

} // namespace zevra::bench
