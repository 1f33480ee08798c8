// The program started from the desktop's menu, through its real windows: the
// database it picks, the first start when that database is not there (a new
// one with the clerk's own login, the demo, the Access import, another
// database), the choice offered after a database fails to open, and the menu
// item that starts again on another database. A plain start keeps its error.
#include "MessageLog.h"
#include "Modal.h"
#include "PostgresServer.h"
#include "Typing.h"
#include "ZevraProgram.h"

#include "auth/PasswordHash.h"
#include "app/DatabaseCreation.h"
#include "cli/Invocation.h"
#include "data/DailyBackup.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "data/SchemaSteps.h"
#include "gui/Fonts.h"
#include "shell/DesktopDatabase.h"
#include "shell/DesktopStart.h"
#include "shell/FirstLogin.h"
#include "dates/DateFormat.h"
#include "shell/FirstStart.h"
#include "shell/ImportReportWindow.h"
#include "shell/OtherDatabase.h"
#include "shell/PgPassFile.h"
#include "shell/RegDlg.h"
#include "shell/main.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <vector>

using namespace zevra;
using zevra::shell::DesktopDatabase;
using zevra::test::key;
using zevra::test::MessageLog;
using zevra::test::onModal;
using zevra::test::typeText;
using zevra::test::Watch;

namespace {

const QString samples = QStringLiteral(ZEVRA_SAMPLES_DIR "/access");

template<typename T = QPushButton>
T *child(QWidget *window, const char *name)
{
    return window->findChild<T *>(QLatin1String(name));
}

void click(QWidget *window, const char *name)
{
    auto *button = child<QPushButton>(window, name);
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

// A radio button takes a click on its circle or its text only.
void chooseServer(QWidget *dialog)
{
    auto *server = child<QRadioButton>(dialog, "rServer");
    QTest::mouseClick(server, Qt::LeftButton, {}, QPoint(6, server->height() / 2));
    QVERIFY(server->isChecked());
}

// Name, Tab, password, Tab, the password again, Enter: as a clerk fills the first login.
void typeFirstLogin(const QString &name, const QString &password, const QString &repeated)
{
    typeText(name);
    key(Qt::Key_Tab);
    typeText(password);
    key(Qt::Key_Tab);
    typeText(repeated);
    key(Qt::Key_Return);
}

void logIn(const QString &login, const QString &password)
{
    typeText(login);
    key(Qt::Key_Tab);
    typeText(password);
    key(Qt::Key_Return);
}

// Answers the next file dialog with `path`, as soon as it is shown (its
// directory model takes the focus later, and no key goes to it).
std::unique_ptr<Watch> pickFile(const QString &path)
{
    return std::make_unique<Watch>(
        [] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            return dialog && dialog->isVisible();
        },
        [path] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            dialog->selectFile(path);
            static_cast<QDialog *>(dialog)->accept(); // the file dialog's own accept, as its Open button
        });
}

// The main window, once it is shown with no dialog over it: its period is
// read, and the program ends.
struct MainWindowSeen
{
    bool shown = false;
    QString period;
    std::unique_ptr<Watch> watch = std::make_unique<Watch>(
        [] { return fMain() && fMain()->isVisible() && !QApplication::activeModalWidget(); },
        [this] {
            shown = true;
            period = fMain()->periodText();
            QCoreApplication::quit();
        });
};

// A new database's first login typed by the clerk, then the same at the login
// dialog, up to the main window.
struct NewLoginUsed
{
    NewLoginUsed(const QString &name, const QString &password)
        : first(onModal<TfFirstLogin>([=](TfFirstLogin *) { typeFirstLogin(name, password, password); })),
          login(onModal<TfRegDlg>([=](TfRegDlg *) { logIn(name, password); }))
    {
    }
    std::unique_ptr<Watch> first;
    std::unique_ptr<Watch> login;
    MainWindowSeen main;
};

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A database's pages as SQLite reads them, else the bytes of whatever is there.
QByteArray pagesOf(const QString &path)
{
    const QByteArray pages = zevra::test::databaseHash(path);
    return pages.isEmpty() ? contents(path) : pages;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The users of a database as name → stored password.
QMap<QString, QString> users(const QString &location)
{
    QMap<QString, QString> found;
    auto database = data::Database::open(location);
    QSqlQuery q = database->exec(QStringLiteral("SELECT user_name, user_pasw FROM users"));
    while (q.next())
        found.insert(q.value(0).toString(), q.value(1).toString());
    return found;
}

int rows(const QString &location, const QString &table)
{
    auto database = data::Database::open(location);
    QSqlQuery q = database->exec(QStringLiteral("SELECT count(*) FROM %1").arg(table));
    return q.next() ? q.value(0).toInt() : -1;
}

// The program's reader while it lives: the real one, each row it writes passed
// through `edit`, a Python function (table, column names, values) that returns
// the row's values or None to leave it out; the counts follow (the frames of
// ReaderProtocol.h). So the sample stands for a file it is not.
class EditedReader
{
public:
    EditedReader(const QString &folder, const QByteArray &edit) : m_script(folder + QStringLiteral("/edited-reader.py"))
    {
        writeFile(m_script, QByteArrayLiteral(R"(#!/usr/bin/python3
import json, subprocess, sys
)") + edit + QByteArrayLiteral(R"(
out = subprocess.run([")") + QFile::encodeName(realReader()) + QByteArrayLiteral(R"("] + sys.argv[1:], stdout=subprocess.PIPE)
data = out.stdout
pos = data.index(b"\n") + 1
result = [data[:pos]]
def emit(frame):
    body = json.dumps(frame, ensure_ascii=False).encode()
    result.append(str(len(body)).encode() + b"\n" + body + b"\n")
table, held, dropped = None, [], 0
while pos < len(data):
    nl = data.index(b"\n", pos)
    size = int(data[pos:nl])
    frame = json.loads(data[nl + 1:nl + 1 + size])
    pos = nl + 2 + size
    if frame["t"] == "table":
        table, held, dropped = frame, [], 0
    elif frame["t"] == "row" and table is not None:
        values = edit(table["name"], [c["name"] for c in table["columns"]], frame["v"])
        if values is None:
            dropped += 1
        else:
            held.append({"t": "row", "v": values})
    elif frame["t"] == "tableEnd" and table is not None:
        table["declaredRows"] -= dropped
        frame["rows"] -= dropped
        for kept in [table] + held + [frame]:
            emit(kept)
        table = None
    elif table is not None:
        held.append(frame)
    else:
        emit(frame)
sys.stdout.buffer.write(b"".join(result))
sys.exit(out.returncode)
)"));
        QFile::setPermissions(m_script, QFile::permissions(m_script) | QFileDevice::ExeOwner);
        QFile::remove(installed());
        QFile::link(m_script, installed());
    }
    ~EditedReader() { installReader(); }
    EditedReader(const EditedReader &) = delete;
    EditedReader &operator=(const EditedReader &) = delete;

    static QString realReader() { return QStringLiteral(ZEVRA_BINARY_DIR "/zevra-mdb-reader"); }
    // Where the program looks for its reader: beside itself, the test. Only
    // this test runs a reader from there.
    static QString installed() { return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zevra-mdb-reader")); }
    static void installReader()
    {
        QFile::remove(installed());
        QFile::link(realReader(), installed());
    }

private:
    QString m_script;
};

// Anna's login, then the main window's menu item and `file` chosen in it.
std::vector<std::unique_ptr<Watch>> otherFromTheMenu(int &logins, bool &otherChosen, const QString &file)
{
    std::vector<std::unique_ptr<Watch>> answers;
    answers.push_back(onModal<TfRegDlg>([&logins](TfRegDlg *) {
        ++logins;
        logIn(QStringLiteral("anna"), QStringLiteral("pw1"));
    }));
    answers.push_back(std::make_unique<Watch>(
        [&logins] { return logins == 1 && fMain() && fMain()->isVisible() && !QApplication::activeModalWidget(); },
        [] { fMain()->findChild<QAction *>(QStringLiteral("nOtherDatabase"))->trigger(); }));
    answers.push_back(onModal<TfOtherDatabase>([&otherChosen, file](TfOtherDatabase *dialog) {
        otherChosen = true;
        typeText(child<QLineEdit>(dialog, "eFile"), file);
        click(dialog, "bOk");
    }));
    return answers;
}


} // namespace

class TestDesktop : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    std::unique_ptr<MessageLog> messages;

    QString dataFile() const { return home.filePath(QStringLiteral(".local/share/zevra/base.db")); }
    QString pgpass() const { return home.filePath(QStringLiteral(".pgpass")); }

    // A database of the program's own, with one login.
    QString existingDatabase(const QString &name, const QString &login, const QString &password)
    {
        const QString path = data::Database::isServerUrl(name) ? name : home.filePath(name);
        app::createDatabase(path, [&](data::Database &database) { app::addUser(database, login, password); });
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        // The data folder and the settings are the user's: here, a home of the test's own.
        qputenv("HOME", QFile::encodeName(home.path()));
        for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "ZEVRA_DATABASE", "PGPASSFILE", "PGPASSWORD"})
            qunsetenv(name);
        QCoreApplication::setApplicationName(QStringLiteral("zevra"));
        gui::installFontSubstitutions();
        // The import runs the reader beside the program: here build/zevra's.
        EditedReader::installReader();
    }

    void init()
    {
        messages = std::make_unique<MessageLog>();
        QDir(home.filePath(QStringLiteral(".local"))).removeRecursively();
        QSettings(QStringLiteral("zevra"), QStringLiteral("zevra")).clear();
        QFile::remove(pgpass());
    }

    void cleanup() { messages.reset(); }

    // --- Which database ------------------------------------------------------

    void databaseChosenInOrder_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QString>("expected"); // ~ is the home folder
        QTest::newRow("command line first") << "/srv/a.db" << "/srv/b.db" << "/srv/c.db" << "/srv/a.db";
        QTest::newRow("then ZEVRA_DATABASE") << "" << "/srv/b.db" << "/srv/c.db" << "/srv/b.db";
        QTest::newRow("then the last one opened") << "" << "" << "/srv/c.db" << "/srv/c.db";
        QTest::newRow("a server remembered") << "" << "" << "postgresql://clerk@db/zevra" << "postgresql://clerk@db/zevra";
        QTest::newRow("else the data folder") << "" << "" << "" << "~/.local/share/zevra/base.db";
    }
    void databaseChosenInOrder()
    {
        QFETCH(QString, given);
        QFETCH(QString, environment);
        QFETCH(QString, remembered);
        QFETCH(QString, expected);
        if (!environment.isEmpty())
            qputenv("ZEVRA_DATABASE", environment.toUtf8());
        if (!remembered.isEmpty())
            DesktopDatabase::remember(remembered);
        const QString location = DesktopDatabase::location(given);
        qunsetenv("ZEVRA_DATABASE");
        QCOMPARE(location, expected.replace(u'~', home.path()));
    }

    void relativeFileRememberedInFull()
    {
        const QString previous = QDir::currentPath();
        QDir::setCurrent(home.path());
        DesktopDatabase::remember(QStringLiteral("kadry.db"));
        QDir::setCurrent(previous);
        QCOMPARE(DesktopDatabase::remembered(), home.filePath(QStringLiteral("kadry.db")));
    }

    void desktopFlagStartsTheDesktopProgram()
    {
        const QStringList desktop{QStringLiteral("zevra"), QStringLiteral("--desktop"), QStringLiteral("--database"),
                                  QStringLiteral("x.db")};
        QVERIFY(!cli::isCommandLineInvocation(desktop));
        const cli::Invocation parsed = cli::Invocation::parse(desktop);
        QVERIFY(parsed.has(cli::desktopFlag));
        QVERIFY(parsed.verb.isEmpty());
        QCOMPARE(parsed.database, QStringLiteral("x.db"));
        QVERIFY(!cli::Invocation::parse({QStringLiteral("zevra")}).has(cli::desktopFlag));

        const QStringList withVerb{QStringLiteral("zevra"), QStringLiteral("init"), QStringLiteral("--desktop")};
        QVERIFY(cli::isCommandLineInvocation(withVerb));
        QVERIFY_THROWS_EXCEPTION(Error, cli::Invocation::parse(withVerb));
        try {
            cli::Invocation::parse(withVerb);
        } catch (const Error &error) {
            QVERIFY2(error.message().startsWith(QStringLiteral("Параметр --desktop діє лише без команди")), qPrintable(error.message()));
        }
    }

    // --- The first start -----------------------------------------------------

    // In an empty home: a new database with the clerk's own login, in the data
    // folder, then the login with it and the main window.
    void newDatabaseWithOwnLogin()
    {
        QVERIFY(!QFileInfo::exists(dataFile()));
        QString message;
        const auto start = onModal<TfFirstStart>([&](TfFirstStart *dialog) {
            message = child<QLabel>(dialog, "lMessage")->text();
            click(dialog, "bNew");
        });
        const NewLoginUsed used(QStringLiteral("Оксана"), QStringLiteral("таємниця 1"));
        QCOMPARE(shell::runDesktop({}), 0);
        QVERIFY2(messages->texts().isEmpty(), qPrintable(messages->texts().join(u'\n')));
        QVERIFY(start->done() && used.first->done() && used.login->done());
        QVERIFY(used.main.shown);
        // The new database opens on the current month, not on the zero date.
        QCOMPARE(used.main.period, dates::periodText(QDate::currentDate()));
        QVERIFY2(message.contains(dataFile()), qPrintable(message));

        QVERIFY(QFileInfo(dataFile()).isFile());
        const QMap<QString, QString> stored = users(dataFile());
        QCOMPARE(stored.keys(), QStringList{QStringLiteral("Оксана")});
        QVERIFY(auth::isPasswordHash(stored.first()));
        QVERIFY(auth::verifyPassword(stored.first(), QStringLiteral("таємниця 1")));
        QCOMPARE(rows(dataFile(), QStringLiteral("works")), 0);
        QCOMPARE(DesktopDatabase::remembered(), dataFile());
    }

    void demoWithTypedLogin()
    {
        const auto start = onModal<TfFirstStart>([](TfFirstStart *dialog) { click(dialog, "bDemo"); });
        const NewLoginUsed used(QStringLiteral("kadry"), QStringLiteral("s3cret"));
        QCOMPARE(shell::runDesktop({}), 0);
        QVERIFY2(messages->texts().isEmpty(), qPrintable(messages->texts().join(u'\n')));
        QVERIFY(used.main.shown);
        QCOMPARE(users(dataFile()).keys(), QStringList{QStringLiteral("kadry")});
        QVERIFY(rows(dataFile(), QStringLiteral("works")) > 0);
        QVERIFY(rows(dataFile(), QStringLiteral("tabel")) > 0);
    }

    // The sample of the old program: the report, then its own login and period.
    void importFromAccess()
    {
        const QString source = samples + QStringLiteral("/legacy-base.mdb");
        if (!QFileInfo::exists(source))
            QSKIP("the sample legacy-base.mdb is not there");
        QString report;
        const auto start = onModal<TfFirstStart>([](TfFirstStart *dialog) { click(dialog, "bImport"); });
        const auto file = pickFile(source);
        const auto shown = onModal<TfImportReport>([&](TfImportReport *dialog) {
            report = dialog->reportText();
            click(dialog, "bClose");
        });
        const auto first = onModal<TfFirstLogin>([](TfFirstLogin *dialog) { dialog->reject(); });
        const auto login = onModal<TfRegDlg>([](TfRegDlg *) { logIn(QStringLiteral("Администратор"), QStringLiteral("пароль123")); });
        MainWindowSeen main;
        QCOMPARE(shell::runDesktop({}), 0);
        QVERIFY2(messages->texts().isEmpty(), qPrintable(messages->texts().join(u'\n')));
        QVERIFY(file->done() && shown->done());
        QVERIFY2(!first->done(), "the file's own logins need no first one");
        QVERIFY(!report.isEmpty());
        QVERIFY(main.shown);
        QCOMPARE(main.period, QStringLiteral("лютий 2016"));
        QVERIFY(rows(dataFile(), QStringLiteral("works")) > 0);
    }

    // A file without any login: the clerk types the first one. The file is the
    // sample as a reader sees it with the rows of its users table left out.
    void importWithoutLoginsAsksForOne()
    {
        const QString source = samples + QStringLiteral("/legacy-base.mdb");
        if (!QFileInfo::exists(source))
            QSKIP("the sample legacy-base.mdb is not there");
        const EditedReader reader(home.path(), QByteArrayLiteral(R"(
def edit(table, columns, values):
    return None if table.lower() == "users" else values
)"));
        bool reportShown = false;
        const auto start = onModal<TfFirstStart>([](TfFirstStart *dialog) { click(dialog, "bImport"); });
        const auto file = pickFile(source);
        const auto shown = onModal<TfImportReport>([&](TfImportReport *dialog) {
            reportShown = true;
            click(dialog, "bClose");
        });
        const NewLoginUsed used(QStringLiteral("Оксана"), QStringLiteral("пароль"));
        QCOMPARE(shell::runDesktop({}), 0);
        QVERIFY2(messages->texts().isEmpty(), qPrintable(messages->texts().join(u'\n')));
        QVERIFY(used.first->done() && reportShown && used.main.shown);
        QCOMPARE(used.main.period, QStringLiteral("лютий 2016"));
        QCOMPARE(users(dataFile()).keys(), QStringList{QStringLiteral("Оксана")});
    }

    // --- Refusals: said, and nothing made -----------------------------------

    void firstLoginRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("repeated");
        QTest::addColumn<QString>("message");
        const QString noName = QStringLiteral("Введіть ім'я користувача, з яким ви входитимете в програму.");
        QTest::newRow("passwords differ") << "Оксана" << "таємниця" << "таємница"
                                          << QStringLiteral("Паролі не збігаються: введіть пароль двічі однаково.");
        QTest::newRow("empty login") << "" << "таємниця" << "таємниця" << noName;
        QTest::newRow("login of spaces") << "   " << "таємниця" << "таємниця" << noName;
        QTest::newRow("empty password") << "Оксана" << "" << ""
                                        << QStringLiteral("Введіть пароль: без пароля вхід у програму не захищений.");
        const int longest = data::Schema::column(u"users", u"user_name").size;
        QTest::newRow("login too long") << QString(longest + 1, u'я') << "таємниця" << "таємниця"
                                        << QStringLiteral("Ім'я користувача задовге: щонайбільше %1 знаків.").arg(longest);
    }
    void firstLoginRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, repeated);
        QFETCH(QString, message);
        bool stayedOpen = false;
        QString passwordLeft;
        const auto start = onModal<TfFirstStart>([](TfFirstStart *dialog) {
            click(dialog, "bNew");
            click(dialog, "bExit");
        });
        const auto first = onModal<TfFirstLogin>([&](TfFirstLogin *dialog) {
            typeFirstLogin(name, password, repeated);
            stayedOpen = QApplication::activeModalWidget() == dialog && dialog->isVisible();
            passwordLeft = dialog->password();
            click(dialog, "bBack");
        });
        QCOMPARE(shell::runDesktop({}), 0);
        QVERIFY(first->done());
        QCOMPARE(messages->texts(), QStringList{message});
        QCOMPARE(messages->first().icon, QMessageBox::Critical);
        QVERIFY(stayedOpen);
        if (password != repeated)
            QVERIFY2(passwordLeft.isEmpty(), "a password repeated wrongly is typed again");
        QVERIFY(!QFileInfo::exists(dataFile()));
        QVERIFY(DesktopDatabase::remembered().isEmpty());
    }

    // A file the import cannot read: the import's own message, and neither the
    // database nor the data folder made; the file itself is left as it was.
    void unreadableAccessFileCreatesNothing_data()
    {
        QTest::addColumn<QString>("sample");   // of the shared samples; empty: `made` written in the home folder
        QTest::addColumn<QByteArray>("made");
        QTest::addColumn<QString>("message");  // how it starts; %1 is the file
        const QString notAccess = QStringLiteral("Файл «%1» не є базою даних Access");
        QTest::newRow("a text file") << QString() << QByteArray("Це не файл Access, а лише текст.\n").repeated(200) << notAccess;
        QTest::newRow("an empty file") << QString() << QByteArray() << notAccess;
        QTest::newRow("a damaged file, on which the reader crashes")
            << QStringLiteral("damaged-segv.mdb") << QByteArray() << QStringLiteral("Файл Access «%1» пошкоджений");
        QTest::newRow("another program's Access file")
            << QStringLiteral("test2V1997.mdb") << QByteArray() << QStringLiteral("Файл Access «%1» не має того, що потрібно");
    }
    void unreadableAccessFileCreatesNothing()
    {
        QFETCH(QString, sample);
        QFETCH(QByteArray, made);
        QFETCH(QString, message);
        // As the file dialog gives it.
        QString source = QDir::cleanPath(samples + u'/' + sample);
        if (sample.isEmpty()) {
            source = home.filePath(QStringLiteral("base.mdb"));
            writeFile(source, made);
        } else if (!QFileInfo::exists(source)) {
            QSKIP("the shared Access samples are not there");
        }
        const QByteArray before = contents(source);
        bool reportShown = false;
        bool loginAsked = false;
        const auto start = onModal<TfFirstStart>([](TfFirstStart *dialog) {
            click(dialog, "bImport");
            click(dialog, "bExit");
        });
        const auto file = pickFile(source);
        const auto shown = onModal<TfImportReport>([&](TfImportReport *dialog) {
            reportShown = true;
            dialog->accept();
        });
        const auto first = onModal<TfFirstLogin>([&](TfFirstLogin *dialog) {
            loginAsked = true;
            dialog->reject();
        });
        QCOMPARE(shell::runDesktop({}), 0);
        QVERIFY(file->done());
        QCOMPARE(messages->count(), 1);
        QCOMPARE(messages->first().icon, QMessageBox::Critical);
        QVERIFY2(messages->first().text.startsWith(message.arg(source)), qPrintable(messages->first().text));
        QVERIFY(!reportShown && !loginAsked);
        QVERIFY(!QFileInfo::exists(dataFile()));
        QVERIFY(!QFileInfo::exists(QFileInfo(dataFile()).absolutePath()));
        QVERIFY(DesktopDatabase::remembered().isEmpty());
        QCOMPARE(contents(source), before);
    }

    // Rows the import cannot take without loss (here one absence of 99 hours):
    // the report names them, nothing is created, and the clerk may leave.
    void importStoppedByItsRulesCreatesNothing()
    {
        const QString source = samples + QStringLiteral("/legacy-base.mdb");
        if (!QFileInfo::exists(source))
            QSKIP("the sample legacy-base.mdb is not there");
        const EditedReader reader(home.path(), QByteArrayLiteral(R"(
first = [True]
def edit(table, columns, values):
    if table.lower() == "tabel" and first[0]:
        first[0] = False
        values[[c.lower() for c in columns].index("tabel_hour")] = 99
    return values
)"));
        QString summary;
        QString report;
        bool loginAsked = false;
        const auto start = onModal<TfFirstStart>([](TfFirstStart *dialog) {
            click(dialog, "bImport");
            click(dialog, "bExit");
        });
        const auto file = pickFile(source);
        const auto shown = onModal<TfImportReport>([&](TfImportReport *dialog) {
            summary = child<QLabel>(dialog, "lSummary")->text();
            report = dialog->reportText();
            click(dialog, "bClose");
        });
        const auto first = onModal<TfFirstLogin>([&](TfFirstLogin *dialog) {
            loginAsked = true;
            dialog->reject();
        });
        QCOMPARE(shell::runDesktop({}), 0);
        QVERIFY2(messages->texts().isEmpty(), qPrintable(messages->texts().join(u'\n')));
        QVERIFY(shown->done());
        QVERIFY2(summary.startsWith(QStringLiteral("Перенесення зупинено")), qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral("Базу даних не створено")), qPrintable(summary));
        QVERIFY2(report.contains(QStringLiteral("99 год.")), qPrintable(report));
        QVERIFY(!loginAsked);
        QVERIFY(!QFileInfo::exists(dataFile()));
        QVERIFY(DesktopDatabase::remembered().isEmpty());
    }

    // The other database: refusals leave the password file and the settings alone.
    void otherDatabaseRefused_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("consent");
        QTest::addColumn<QString>("message");
        const QString inAddress = QStringLiteral("Пароль в адресі не приймається: приберіть його з адреси і введіть у поле «Пароль».");
        QTest::newRow("password in the address") << "postgresql://clerk:secret@localhost/zevra" << "" << true << inAddress;
        QTest::newRow("password in the address and the field")
            << "postgresql://clerk:secret@localhost/zevra" << "secret" << true << inAddress;
        QTest::newRow("password as a parameter") << "postgresql://clerk@localhost/zevra?password=secret" << "" << true << inAddress;
        QTest::newRow("no database named") << "postgresql://clerk@localhost" << "" << false
                                           << QStringLiteral("Адреса сервера бази даних має вигляд postgresql://користувач@сервер:порт/база.");
        QTest::newRow("not an address") << "localhost/zevra" << "" << false
                                        << QStringLiteral("Адреса сервера бази даних має вигляд postgresql://користувач@сервер:порт/база.");
        QTest::newRow("password without consent")
            << "postgresql://clerk@localhost/zevra" << "secret" << false
            << QStringLiteral("Пароль програма не запам'ятовує сама: позначте «Зберегти пароль у файлі паролів PostgreSQL» або "
                              "залиште поле порожнім, якщо пароль уже є у ~/.pgpass чи PGPASSWORD.");
    }
    void otherDatabaseRefused()
    {
        QFETCH(QString, address);
        QFETCH(QString, password);
        QFETCH(bool, consent);
        QFETCH(QString, message);
        TfOtherDatabase dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        chooseServer(&dialog);
        typeText(child<QLineEdit>(&dialog, "eAddress"), address);
        typeText(child<QLineEdit>(&dialog, "ePassword"), password);
        child<QCheckBox>(&dialog, "cbSavePassword")->setChecked(consent);
        click(&dialog, "bOk");
        QCOMPARE(messages->texts(), QStringList{message});
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.location().isEmpty());
        QVERIFY(!QFileInfo::exists(pgpass()));
        QVERIFY(DesktopDatabase::remembered().isEmpty());
    }

    // With the clerk's consent the password goes to libpq's file, readable by
    // its owner only, in place of an older line for the same server and user,
    // and before a wildcard line that libpq would otherwise find first.
    void serverPasswordGoesToThePasswordFile()
    {
        writeFile(pgpass(), "other:5432:books:anna:kept\n*:*:*:clerk:wildcard\ndb.local:5433:zevra:clerk:old\n");
        TfOtherDatabase dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        chooseServer(&dialog);
        const QString address = QStringLiteral("postgresql://clerk@db.local:5433/zevra");
        typeText(child<QLineEdit>(&dialog, "eAddress"), address);
        typeText(child<QLineEdit>(&dialog, "ePassword"), QStringLiteral("new:pass\\word"));
        child<QCheckBox>(&dialog, "cbSavePassword")->setChecked(true);
        click(&dialog, "bOk");
        QVERIFY2(messages->texts().isEmpty(), qPrintable(messages->last().text));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.location(), address);
        QCOMPARE(QString::fromUtf8(contents(pgpass())),
                 QStringLiteral("db.local:5433:zevra:clerk:new\\:pass\\\\word\nother:5432:books:anna:kept\n*:*:*:clerk:wildcard\n"));
        QCOMPARE(QFile::permissions(pgpass()) & 0x0077, QFileDevice::Permissions());
        QCOMPARE(QFile::permissions(pgpass()) & (QFile::ReadOwner | QFile::WriteOwner), QFile::ReadOwner | QFile::WriteOwner);
    }

    // A server that asks for a password: without it the start fails with the
    // server's refusal; the password typed once, with consent, then opens it
    // through libpq's file, now and at the next start, and the settings keep
    // the address alone.
    void serverPasswordTypedOnceOpensTheServer()
    {
        if (!test::PostgresServer::available())
            QSKIP("PostgreSQL 15 is not installed");
        const QString password = QStringLiteral("пароль:з\\косою");
        const test::PostgresServer server(password);
        QVERIFY2(server.failure().isEmpty(), qPrintable(server.failure()));
        const QString address = server.url();
        qputenv("PGPASSWORD", password.toUtf8());
        existingDatabase(address, QStringLiteral("anna"), QStringLiteral("pw"));
        qunsetenv("PGPASSWORD");

        const auto start = onModal<TfFirstStart>([](TfFirstStart *dialog) { click(dialog, "bOpen"); });
        const auto other = onModal<TfOtherDatabase>([&](TfOtherDatabase *dialog) {
            chooseServer(dialog);
            typeText(child<QLineEdit>(dialog, "eAddress"), address);
            typeText(child<QLineEdit>(dialog, "ePassword"), password);
            child<QCheckBox>(dialog, "cbSavePassword")->setChecked(true);
            click(dialog, "bOk");
        });
        const auto login = onModal<TfRegDlg>([](TfRegDlg *) { logIn(QStringLiteral("anna"), QStringLiteral("pw")); });
        {
            MainWindowSeen main;
            QCOMPARE(shell::runDesktop(address), 0);
            QVERIFY(other->done() && main.shown);
        }
        QCOMPARE(messages->count(), 1);
        QVERIFY2(messages->first().text.startsWith(QStringLiteral("Не вдалося з'єднатися з сервером бази даних")),
                 qPrintable(messages->first().text));
        QCOMPARE(DesktopDatabase::remembered(), address);
        QFile settingsFile(QSettings(QStringLiteral("zevra"), QStringLiteral("zevra")).fileName());
        QVERIFY(settingsFile.open(QIODevice::ReadOnly));
        QVERIFY(!QString::fromUtf8(settingsFile.readAll()).contains(QStringLiteral("пароль")));
        QVERIFY(QString::fromUtf8(contents(pgpass())).contains(QStringLiteral(":пароль\\:з\\\\косою")));

        // The next start from the desktop goes straight to the login.
        const auto again = onModal<TfRegDlg>([](TfRegDlg *) { logIn(QStringLiteral("anna"), QStringLiteral("pw")); });
        MainWindowSeen main;
        QCOMPARE(shell::runDesktop({}), 0);
        QVERIFY(again->done() && main.shown);
        QCOMPARE(messages->count(), 1);
    }

    void passwordFileLineForPartialAddress()
    {
        QCOMPARE(shell::PgPassFile::line(QUrl(QStringLiteral("postgresql:///zevra")), QStringLiteral("p")),
                 QStringLiteral("localhost:*:zevra:*:p"));
        QCOMPARE(shell::PgPassFile::line(QUrl(QStringLiteral("postgresql://clerk@srv:6000/db")), QStringLiteral("p")),
                 QStringLiteral("srv:6000:db:clerk:p"));
    }

    // --- After a failure at start-up -----------------------------------------

    // A database that does not open: its message, then the choice without the
    // create buttons; leaving changes nothing and remembers nothing.
    void failedStartOffersAnotherOrLeave_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message"); // a part of it
        QTest::newRow("a damaged file") << "damaged" << QStringLiteral("damaged.db");
        QTest::newRow("a newer schema") << "newer" << QStringLiteral("новішою версією");
        QTest::newRow("a folder") << "folder" << QStringLiteral("це тека");
        QTest::newRow("a server address with a password")
            << "password" << QStringLiteral("Пароль в адресі бази даних не приймається");
    }
    void failedStartOffersAnotherOrLeave()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QString location = home.filePath(QStringLiteral("damaged.db"));
        if (kind == u"damaged") {
            writeFile(location, QByteArray("не база даних\n").repeated(500));
        } else if (kind == u"newer") {
            location = existingDatabase(QStringLiteral("newer.db"), QStringLiteral("anna"), QStringLiteral("pw"));
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("newer"));
            db.setDatabaseName(location);
            QVERIFY(db.open());
            QVERIFY(db.exec(QStringLiteral("PRAGMA user_version = %1").arg(data::newestSchemaVersion() + 1)).lastError().type()
                    == QSqlError::NoError);
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("newer"));
        } else if (kind == u"folder") {
            location = home.filePath(QStringLiteral("folder.db"));
            QVERIFY(QDir().mkpath(location));
        } else {
            location = QStringLiteral("postgresql://clerk:secret@localhost/zevra");
        }
        const QByteArray before = pagesOf(location);
        QStringList visible;
        QString said;
        const auto start = onModal<TfFirstStart>([&](TfFirstStart *dialog) {
            said = child<QLabel>(dialog, "lMessage")->text();
            for (const char *name : {"bNew", "bDemo", "bImport", "bOpen", "bExit"})
                if (child<QPushButton>(dialog, name)->isVisible())
                    visible << QLatin1String(name);
            click(dialog, "bExit");
        });
        QCOMPARE(shell::runDesktop(location), 1);
        QVERIFY(start->done());
        QCOMPARE(messages->count(), 1);
        QVERIFY2(messages->first().text.contains(message), qPrintable(messages->first().text));
        QCOMPARE(visible, (QStringList{QStringLiteral("bOpen"), QStringLiteral("bExit")}));
        QVERIFY2(said.contains(data::Database::shownLocation(location)), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("secret")) && !messages->first().text.contains(QStringLiteral("secret")), qPrintable(said));
        QCOMPARE(pagesOf(location), before);
        QVERIFY(QDir(home.path()).entryList({QStringLiteral("*.bak")}, QDir::Files).isEmpty());
        QVERIFY(DesktopDatabase::remembered().isEmpty());
        QVERIFY(!QFileInfo::exists(dataFile()));
        QVERIFY(!QSettings(QStringLiteral("zevra"), QStringLiteral("zevra")).allKeys().join(u' ').contains(QStringLiteral("secret")));
    }

    // From there another database, which then opens through its login.
    void afterFailureAnotherDatabaseOpens()
    {
        const QString damaged = home.filePath(QStringLiteral("damaged.db"));
        writeFile(damaged, QByteArray("не база даних\n").repeated(500));
        const QString good = existingDatabase(QStringLiteral("good.db"), QStringLiteral("anna"), QStringLiteral("pw"));
        const auto start = onModal<TfFirstStart>([](TfFirstStart *dialog) { click(dialog, "bOpen"); });
        const auto other = onModal<TfOtherDatabase>([&](TfOtherDatabase *dialog) {
            typeText(child<QLineEdit>(dialog, "eFile"), good);
            click(dialog, "bOk");
        });
        const auto login = onModal<TfRegDlg>([](TfRegDlg *) { logIn(QStringLiteral("anna"), QStringLiteral("pw")); });
        MainWindowSeen main;
        QCOMPARE(shell::runDesktop(damaged), 0);
        QCOMPARE(messages->count(), 1);
        QVERIFY(other->done() && main.shown);
        QCOMPARE(DesktopDatabase::remembered(), good);
    }

    // On the first start, another database that fails to open (a server out
    // of reach) is told, and the first start comes again with every choice.
    void firstStartKeepsItsChoicesAfterAFailedServer()
    {
        QVERIFY(!QFileInfo::exists(dataFile()));
        const auto start = onModal<TfFirstStart>([&](TfFirstStart *dialog) { click(dialog, "bOpen"); });
        const auto other = onModal<TfOtherDatabase>([&](TfOtherDatabase *dialog) {
            chooseServer(dialog);
            typeText(child<QLineEdit>(dialog, "eAddress"), QStringLiteral("postgresql://zevra@127.0.0.1:1/zevra"));
            click(dialog, "bOk");
        });
        QStringList choices;
        const auto again = std::make_unique<Watch>(
            [&] {
                // The same dialog again, once the server's refusal is told.
                auto *dialog = qobject_cast<TfFirstStart *>(QApplication::activeModalWidget());
                return other->done() && messages->count() == 1 && dialog && QApplication::focusWidget();
            },
            [&] {
                auto *dialog = qobject_cast<TfFirstStart *>(QApplication::activeModalWidget());
                for (const char *name : {"bNew", "bDemo", "bImport", "bOpen"})
                    if (child<QPushButton>(dialog, name)->isVisibleTo(dialog))
                        choices << QString::fromLatin1(name);
                dialog->reject();
            });
        QCOMPARE(shell::runDesktop({}), 0);
        QVERIFY(start->done() && other->done() && again->done());
        QCOMPARE(messages->count(), 1);
        QVERIFY2(messages->first().text.startsWith(QStringLiteral("Не вдалося з'єднатися з сервером бази даних")),
                 qPrintable(messages->first().text));
        QCOMPARE(choices, (QStringList{"bNew", "bDemo", "bImport", "bOpen"}));
        QVERIFY(!QFileInfo::exists(dataFile()));
    }

    // --- The menu item -------------------------------------------------------

    void menuItemOnlyFromTheDesktop()
    {
        TfMain plain(home.filePath(QStringLiteral("none.db")));
        QVERIFY(!plain.findChild<QAction *>(QStringLiteral("nOtherDatabase")));
        TfMain desktop(home.filePath(QStringLiteral("none.db")));
        desktop.offerOtherDatabase();
        auto *other = desktop.findChild<QAction *>(QStringLiteral("nOtherDatabase"));
        QVERIFY(other);
        QCOMPARE(other->text(), QStringLiteral("Відкрити іншу базу даних…"));
        auto *books = desktop.findChild<QMenu *>(QStringLiteral("N1"));
        QVERIFY(books && books->actions().contains(other));
    }

    // The main window's menu item: the program starts again on the chosen
    // database, through its own login, and remembers it.
    void menuItemStartsAgainOnAnotherDatabase()
    {
        const QString first = existingDatabase(QStringLiteral("first.db"), QStringLiteral("anna"), QStringLiteral("pw1"));
        const QString second = existingDatabase(QStringLiteral("second.db"), QStringLiteral("petro"), QStringLiteral("pw2"));
        DesktopDatabase::remember(first);
        int logins = 0;
        bool otherChosen = false;
        std::vector<std::unique_ptr<Watch>> answers = otherFromTheMenu(logins, otherChosen, second);
        answers.push_back(std::make_unique<Watch>(
            [&] {
                return otherChosen && qobject_cast<TfRegDlg *>(QApplication::activeModalWidget()) && QApplication::focusWidget();
            },
            [&] {
                ++logins;
                logIn(QStringLiteral("petro"), QStringLiteral("pw2"));
            }));
        QString seenOn;
        answers.push_back(std::make_unique<Watch>(
            [&] { return logins == 2 && fMain() && fMain()->isVisible() && !QApplication::activeModalWidget(); },
            [&] {
                seenOn = fMain()->database().location();
                QCoreApplication::quit();
            }));
        QCOMPARE(shell::runDesktop({}), 0);
        QVERIFY2(messages->texts().isEmpty(), qPrintable(messages->texts().join(u'\n')));
        QCOMPARE(logins, 2);
        QCOMPARE(seenOn, second);
        QCOMPARE(DesktopDatabase::remembered(), second);
        // Each database's first start of the day made its daily copy.
        for (const QString &database : {first, second}) {
            const data::DailyBackup daily(database);
            QCOMPARE(daily.copies(), QStringList{daily.fileFor(QDate::currentDate())});
        }
    }

    // The menu item with a file that is not a database: told, and the clerk
    // stays in the session, on the database of the first login.
    void menuItemKeepsTheSessionWhenTheOtherFails()
    {
        const QString first = existingDatabase(QStringLiteral("kept.db"), QStringLiteral("anna"), QStringLiteral("pw1"));
        const QString damaged = home.filePath(QStringLiteral("not-a-database.db"));
        writeFile(damaged, QByteArray("не база даних\n").repeated(500));
        DesktopDatabase::remember(first);
        int logins = 0;
        bool otherChosen = false;
        std::vector<std::unique_ptr<Watch>> answers = otherFromTheMenu(logins, otherChosen, damaged);
        QString seenOn;
        answers.push_back(std::make_unique<Watch>(
            [&] { return otherChosen && messages->count() == 1 && fMain() && fMain()->isVisible() && !QApplication::activeModalWidget(); },
            [&] {
                seenOn = fMain()->database().location();
                QCoreApplication::quit();
            }));
        QCOMPARE(shell::runDesktop({}), 0);
        QCOMPARE(messages->count(), 1);
        QCOMPARE(messages->first().icon, QMessageBox::Critical);
        QCOMPARE(logins, 1);
        QCOMPARE(seenOn, first);
        QCOMPARE(DesktopDatabase::remembered(), first);
    }

    // --- The plain start keeps its error ------------------------------------

    void plainStartStillEndsOnAMissingDatabase()
    {
        QTemporaryDir folder;
        const QString previous = QDir::currentPath();
        QDir::setCurrent(folder.path());
        bool firstStartShown = false;
        const auto start = onModal<TfFirstStart>([&](TfFirstStart *dialog) {
            firstStartShown = true;
            dialog->reject();
        });
        const int code = shell::runMainWindow(data::Database::defaultLocation());
        QDir::setCurrent(previous);
        QCOMPARE(code, 1);
        QCOMPARE(messages->count(), 1);
        QVERIFY2(messages->first().text.startsWith(QStringLiteral("Файл бази даних «base.db» не знайдено")),
                 qPrintable(messages->first().text));
        QVERIFY(!firstStartShown);
        QVERIFY(QDir(folder.path()).isEmpty());
        QVERIFY(!QFileInfo::exists(dataFile()));
    }
};

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
