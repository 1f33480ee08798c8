// zevra-test: both-engines
// The command line as a hostile or careless user runs it: outputs pointed at
// the database or at what is no file, odd platforms, crafted server options,
// logins that no one can type, the last login removed, passwords holding NUL.
// Each is refused with a Ukrainian message and changes nothing.
#include "TestDatabase.h"
#include "ZevraProgram.h"

#include "auth/LoginCheck.h"
#include "base/Platform.h"
#include "data/Database.h"
#include "data/DatabaseBackup.h"
#include "data/QueryObject.h"
#include "data/SchemaSteps.h"
#include "data/SchemaUpgrade.h"
#include "data/Schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <termios.h>
#include <sys/un.h>
#include <unistd.h>

using namespace zevra;
using zevra::test::ProgramRun;
using zevra::test::ProgramStart;
using zevra::test::runZevra;
using zevra::test::TestDatabase;

using zevra::test::databaseHash;
using zevra::test::fileHash;

namespace {

// What zevra said after "zevra: ", its lines joined.
QString message(const ProgramRun &run)
{
    QStringList lines;
    for (const QString &line : run.err.split(u'\n'))
        if (const qsizetype at = line.indexOf(u"zevra: "); at >= 0) // after a prompt, if one was shown
            lines << line.mid(at + 7);
    return lines.join(u'\n');
}

// The program on a terminal of its own, as a clerk types at it.
class OnTerminal
{
public:
    explicit OnTerminal(const QStringList &arguments)
    {
        QList<QByteArray> bytes{QFile::encodeName(zevra::test::zevraProgram())};
        for (const QString &argument : arguments)
            bytes << argument.toLocal8Bit();
        std::vector<char *> argv;
        for (QByteArray &b : bytes)
            argv.push_back(b.data());
        argv.push_back(nullptr);
        m_pid = ::forkpty(&m_master, nullptr, nullptr, nullptr);
        if (m_pid == 0) {
            // SIGQUIT would leave a core file behind.
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            ::unsetenv("ZEVRA_DATABASE");
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    ~OnTerminal()
    {
        if (m_pid > 0 && !m_ended) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_master >= 0)
            ::close(m_master);
    }
    OnTerminal(const OnTerminal &) = delete;
    OnTerminal &operator=(const OnTerminal &) = delete;

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    // Reads what the program shows until `text` is among it; false if it ended first.
    bool waitFor(const QString &text)
    {
        while (!QString::fromUtf8(m_shown).contains(text)) {
            pollfd ready{m_master, POLLIN, 0};
            if (::poll(&ready, 1, 60000) <= 0)
                return false;
            char buffer[512];
            const ssize_t got = ::read(m_master, buffer, sizeof buffer);
            if (got <= 0)
                return false;
            m_shown.append(buffer, got);
        }
        return true;
    }
    void type(const QByteArray &keys) { QCOMPARE(::write(m_master, keys.constData(), size_t(keys.size())), ssize_t(keys.size())); }
    bool echoes() const
    {
        termios now{};
        return ::tcgetattr(m_master, &now) == 0 && (now.c_lflag & ECHO);
    }
    // The signal that ended it, or 0.
    int endingSignal()
    {
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_ended = true;
        return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    QString shown() const { return QString::fromUtf8(m_shown); }

private:
    pid_t m_pid = -1;
    int m_master = -1;
    bool m_ended = false;
    QByteArray m_shown;
};

const QStringList chart{QStringLiteral("report"), QStringLiteral("chart"), QStringLiteral("--from"), QStringLiteral("2026-01-01"),
                        QStringLiteral("--to"), QStringLiteral("2026-12-31"), QStringLiteral("--output")};

} // namespace

class TestHostileCli : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> t;

    ProgramRun zevra(const QStringList &arguments, const ProgramStart &start = {})
    {
        return runZevra(QStringList{QStringLiteral("--database"), t->location()} + arguments, start);
    }
    int count(const QString &sql, const QVariantList &values = {}) { return t->scalar(sql, values).toInt(); }
    // Every row of the tables a command could touch, to tell that nothing changed.
    QStringList contents()
    {
        QStringList rows;
        for (const QString &sql : {QStringLiteral("SELECT user_name, user_pasw FROM users ORDER BY 1, 2"),
                                   QStringLiteral("SELECT tab_N, f_rab FROM works ORDER BY 1")}) {
            QSqlQuery q = t->db().exec(sql);
            while (q.next())
                rows << q.value(0).toString() + u'|' + q.value(1).toString();
        }
        return rows;
    }

private Q_SLOTS:
    void init()
    {
        ZEVRA_SKIP_WITHOUT_SERVER();
        t = std::make_unique<TestDatabase>();
        t->addEmployee(1, QStringLiteral("Шевченко"));
        t->addReason(1, QStringLiteral("Відпустка"));
        t->addAbsence(1, QDate(2026, 3, 2), 1, 8);
        t->addUser(QStringLiteral("admin"), QStringLiteral("пароль"));
    }
    void cleanup() { t.reset(); }

    // A report replaces an ordinary file, and nothing else.
    void reportOutputs_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("why"); // empty: written
        const QList<QPair<const char *, QPair<const char *, const char *>>> cases{
            {"the open database by another name", {"database", "це файл відкритої бази даних"}},
            {"a link to it", {"link", "це файл відкритої бази даних"}},
            {"another SQLite database", {"sqlite", "це файл бази даних SQLite"}},
            {"a SQLite journal", {"journal", "це файл бази даних SQLite"}},
            {"a folder", {"folder", "це тека"}},
            {"a FIFO", {"fifo", "це не звичайний файл (пристрій, канал або сокет)"}},
            {"a socket", {"socket", "це не звичайний файл (пристрій, канал або сокет)"}},
            {"a link to a device", {"device", "це не звичайний файл (пристрій, канал або сокет)"}},
            {"an ordinary file", {"file", ""}},
            {"no file yet", {"none", ""}}};
        // The same for the PDF and for the exports.
        for (const char *format : {"pdf", "xlsx", "csv"})
            for (const auto &[name, what] : cases)
                QTest::addRow("%s, %s", format, name) << QString::fromLatin1(what.first) << QString::fromLatin1(format)
                                                      << QString::fromUtf8(what.second);
        // By its own name it is no report's name to begin with.
        QTest::newRow("the open database by its name") << "own" << "db" << "";
    }
    void reportOutputs()
    {
        QFETCH(QString, kind);
        QFETCH(QString, format);
        QFETCH(QString, why);
        if ((kind == u"database" || kind == u"link" || kind == u"own") && t->isPostgres())
            QSKIP("a server database is no file");
        const QString dir = t->dir();
        QString output = dir + QStringLiteral("/out.") + format;
        const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const auto closeSocket = qScopeGuard([&] { ::close(socket); });
        if (kind == u"own") {
            output = t->location();
        } else if (kind == u"database") {
            QCOMPARE(::link(QFile::encodeName(t->location()).constData(), QFile::encodeName(output).constData()), 0);
        } else if (kind == u"link") {
            QVERIFY(QFile::link(t->location(), output));
        } else if (kind == u"sqlite") {
            auto other = data::Database::open(output, data::Database::OpenMode::CreateFile);
            other->exec(QStringLiteral("CREATE TABLE notes (t TEXT)"));
        } else if (kind == u"journal") {
            QFile journal(output);
            QVERIFY(journal.open(QIODevice::WriteOnly));
            journal.write(QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8) + QByteArray(504, '\0'));
        } else if (kind == u"folder") {
            QVERIFY(QDir().mkdir(output));
        } else if (kind == u"fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(output).constData(), 0600), 0);
        } else if (kind == u"socket") {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            qstrncpy(address.sun_path, QFile::encodeName(output).constData(), sizeof address.sun_path);
            QCOMPARE(::bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        } else if (kind == u"device") {
            // The name gives the format; what it names is the device.
            QVERIFY(QFile::link(QStringLiteral("/dev/null"), output));
        } else if (kind == u"file") {
            QFile file(output);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("an old report");
        }
        struct stat before{};
        ::stat(QFile::encodeName(output).constData(), &before);
        // A database's pages, wherever they are: a checkpoint moves them from its write-ahead log into the file.
        const bool isDatabase = kind == u"database" || kind == u"link" || kind == u"sqlite";
        const auto hashOf = [&](const QString &path) { return isDatabase ? databaseHash(path) : fileHash(path); };
        const QByteArray bytes = hashOf(output);
        const QByteArray database = t->isPostgres() ? QByteArray() : databaseHash(t->location());

        const ProgramRun run = zevra(chart + QStringList{output});
        QCOMPARE(run.status, QProcess::NormalExit);
        struct stat after{};
        ::stat(QFile::encodeName(output).constData(), &after);
        if (kind == u"own")
            why = QStringLiteral("«%1» має інше розширення").arg(output);
        if (why.isEmpty()) {
            QVERIFY2(run.code == 0, qPrintable(run.err));
            QVERIFY(fileHash(output) != bytes);
            QVERIFY(S_ISREG(after.st_mode));
        } else {
            // A name that is no report's is a command line misread; a file that cannot be written, a failure.
            QCOMPARE(run.code, kind == u"own" ? 2 : 1);
            if (kind == u"own")
                QCOMPARE(message(run), QStringLiteral("Звіт записується у файл .pdf, .xlsx або .csv, а %1.").arg(why));
            else
                QCOMPARE(message(run), QStringLiteral("Звіт не записано у «%1»: %2. Вкажіть інший файл.").arg(output, why));
            QCOMPARE(after.st_mode, before.st_mode);
            QCOMPARE(after.st_ino, before.st_ino);
            QCOMPARE(hashOf(output), bytes);
        }
        if (!t->isPostgres())
            QCOMPARE(databaseHash(t->location()), database);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM tabel")), 1);
    }

    // Every writer of a file takes the one way of writing it: whatever is not
    // an ordinary file of ours stays as it was, and the writer says why (a
    // kept copy, whose name the program chooses, takes the next free name).
    void everyWriterLeavesWhatIsNotOurs_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("target");
        const QStringList writers{"report pdf", "report xlsx", "report csv", "log", "backup", "restore's copy", "init"};
        const QStringList targets{"the database by name", "a hard link to the database", "a symbolic link to the database",
                                  "its journal, mid-transaction", "another SQLite database", "a FIFO", "a device", "a folder",
                                  "a link to nothing"};
        for (const QString &writer : writers)
            for (const QString &target : targets)
                QTest::addRow("%s onto %s", qPrintable(writer), qPrintable(target)) << writer << target;
    }
    void everyWriterLeavesWhatIsNotOurs()
    {
        QFETCH(QString, writer);
        QFETCH(QString, target);
        const bool ofTheDatabase = (target.contains(u"database") && !target.startsWith(u"another")) || target.startsWith(u"its journal");
        if (ofTheDatabase && t->isPostgres())
            QSKIP("a server database is no file");
        const QString dir = t->dir();
        const bool report = writer.startsWith(u"report");
        // A report's format is its name's: what it names is given that name.
        const QString extension = report ? u'.' + writer.section(u' ', 1) : writer == u"log" ? QStringLiteral(".csv") : QString();
        const QString backup = dir + QStringLiteral("/good.backup");
        if (writer == u"restore's copy")
            QCOMPARE(zevra({QStringLiteral("backup"), backup}).code, 0);
        QString output = writer == u"restore's copy" ? data::beforeRestoreFileName(t->location(), QDate::currentDate())
                                                     : dir + QStringLiteral("/out") + extension;
        if (t->isPostgres() && writer == u"restore's copy")
            output = QDir(dir).filePath(QFileInfo(output).fileName());
        const QString database = t->location();
        // The rollback journal, or in the write-ahead log's mode the log: what holds a write under way.
        const bool logged = !t->isPostgres() && data::Database::journalModeFor(platform::fileSystemKind(database)) == u"wal";
        const QString journal = database + (logged ? QStringLiteral("-wal") : QStringLiteral("-journal"));

        // The journal exists while another connection's write transaction is open.
        QSqlDatabase holder;
        const auto endHolder = qScopeGuard([&] {
            if (holder.isOpen()) {
                holder.rollback();
                holder.close();
            }
            holder = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("holder"));
        });
        if (target.startsWith(u"its journal")) {
            holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
            holder.setDatabaseName(database);
            QVERIFY(holder.open());
            QVERIFY(QSqlQuery(holder).exec(QStringLiteral("BEGIN IMMEDIATE")));
            QVERIFY(QSqlQuery(holder).exec(QStringLiteral("INSERT INTO reason (id_nevih, name_nevih) VALUES (99, 'не записано')")));
            QVERIFY(QFileInfo::exists(journal));
        }
        const QByteArray name = QFile::encodeName(output);
        if (target == u"the database by name") {
            if (report || writer == u"log" || writer == u"restore's copy")
                QSKIP("its name is none this writer takes; its links are");
            output = database;
        } else if (target == u"a hard link to the database") {
            QCOMPARE(::link(QFile::encodeName(database).constData(), name.constData()), 0);
        } else if (target == u"a symbolic link to the database") {
            QVERIFY(QFile::link(database, output));
        } else if (target.startsWith(u"its journal")) {
            if (report || writer == u"log" || writer == u"restore's copy")
                QCOMPARE(::link(QFile::encodeName(journal).constData(), name.constData()), 0);
            else
                output = journal;
        } else if (target == u"another SQLite database") {
            auto other = data::Database::open(output, data::Database::OpenMode::CreateFile);
            other->exec(QStringLiteral("CREATE TABLE notes (t TEXT)"));
            other->exec(QStringLiteral("INSERT INTO notes VALUES ('another program''s')"));
        } else if (target == u"a FIFO") {
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        } else if (target == u"a device") {
            // The null device itself where this may make one, else a link to it.
            if (::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                QVERIFY(QFile::link(QStringLiteral("/dev/null"), output));
        } else if (target == u"a folder") {
            QVERIFY(QDir().mkdir(output));
        } else if (target == u"a link to nothing") {
            QVERIFY(QFile::link(dir + QStringLiteral("/nothing"), output));
        }
        struct stat before{};
        QCOMPARE(::lstat(QFile::encodeName(output).constData(), &before), 0);
        // A database's pages, wherever they are: a checkpoint moves them from its write-ahead log into the file.
        // A hard link's pages are read under the database's own name, by which SQLite finds the log.
        const auto hashOf = [&](const QString &path) {
            if (!target.contains(u"database"))
                return fileHash(path);
            return databaseHash(target == u"a hard link to the database" ? database : path);
        };
        const QByteArray bytes = hashOf(output);
        const QStringList rows = contents();
        const QByteArray databaseBytes = t->isPostgres() || holder.isOpen() ? QByteArray() : databaseHash(database);

        QStringList arguments;
        if (report)
            arguments = chart + QStringList{output};
        else if (writer == u"log")
            arguments = {QStringLiteral("log"), QStringLiteral("--output"), output};
        else if (writer == u"backup")
            arguments = {QStringLiteral("backup"), output};
        else if (writer == u"restore's copy")
            arguments = {QStringLiteral("restore"), backup};
        const ProgramRun run = writer == u"init" ? runZevra({QStringLiteral("init"), QStringLiteral("--database"), output})
                                                 : zevra(arguments, {dir, {}, {}});
        QCOMPARE(run.status, QProcess::NormalExit);
        if (writer == u"restore's copy" && holder.isOpen()) {
            // Another program's write under way: the restore waits for it, then gives up, changing nothing.
            QCOMPARE(run.code, 1);
            QVERIFY2(message(run).contains(QStringLiteral("Базу даних не змінено")), qPrintable(run.err));
        } else if (writer == u"restore's copy") {
            // Restored, and the database as it was kept under the next name.
            QVERIFY2(run.code == 0, qPrintable(run.err));
            QVERIFY2(run.out.contains(QFileInfo(output).fileName() + QStringLiteral("-2")), qPrintable(run.out));
        } else {
            QCOMPARE(run.code, 1);
            QVERIFY2(!message(run).isEmpty(), qPrintable(run.err));
        }
        struct stat after{};
        QCOMPARE(::lstat(QFile::encodeName(output).constData(), &after), 0);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_ino, before.st_ino);
        // A name of the database itself holds the restored database.
        if (writer == u"restore's copy" && ofTheDatabase && !holder.isOpen())
            QCOMPARE(hashOf(output), databaseHash(database));
        else
            QCOMPARE(hashOf(output), bytes);
        if (holder.isOpen()) {
            QVERIFY(QFileInfo::exists(journal));
            QVERIFY(holder.rollback());
        }
        if (writer != u"restore's copy" || target.startsWith(u"its journal")) {
            QCOMPARE(contents(), rows);
            if (!databaseBytes.isEmpty())
                QCOMPARE(databaseHash(database), databaseBytes);
        }
        // No temporary file is left behind.
        QCOMPARE(QDir(dir).entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden), QStringList());
    }

    // A database path that names no regular file: SQLite would wait on a FIFO
    // for ever and write into a device; every verb refuses it and leaves it be.
    void databaseThatIsNoFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("arguments");
        const QList<QPair<const char *, QStringList>> verbs{
            {"user list", {QStringLiteral("user"), QStringLiteral("list")}},
            {"init", {QStringLiteral("init")}},
            {"init --demo", {QStringLiteral("init"), QStringLiteral("--demo")}},
            {"upgrade", {QStringLiteral("upgrade")}},
            {"report", chart + QStringList{QStringLiteral("OUT")}}};
        for (const char *kind : {"fifo", "socket", "device"})
            for (const auto &[verb, arguments] : verbs)
                QTest::addRow("%s, %s", kind, verb) << QString::fromLatin1(kind) << arguments;
    }
    void databaseThatIsNoFile()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, arguments);
        if (t->isPostgres())
            QSKIP("a path on the command line is SQLite's");
        QString path = t->dir() + QStringLiteral("/special.db");
        const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const auto closeSocket = qScopeGuard([&] { ::close(socket); });
        if (kind == u"fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == u"socket") {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            qstrncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path);
            QCOMPARE(::bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        } else {
            path = QStringLiteral("/dev/null");
        }
        const QString output = t->dir() + QStringLiteral("/out.pdf");
        arguments.replaceInStrings(QStringLiteral("OUT"), output);
        struct stat before{};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);
        const ProgramRun run = runZevra(arguments + QStringList{QStringLiteral("--database"), path});
        QCOMPARE(run.status, QProcess::NormalExit);
        QCOMPARE(run.code, 1);
        QCOMPARE(message(run), QStringLiteral("«%1» не є звичайним файлом, тож не може бути файлом бази даних.").arg(path));
        struct stat after{};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_ino, before.st_ino);
        QVERIFY(!QFile::exists(output));
        QCOMPARE(QDir(t->dir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).filter(QStringLiteral(".new")), QStringList());
    }

    // The verbs draw on the offscreen platform whatever the environment names;
    // the desktop program says it cannot open a window. Neither aborts.
    void platforms_data()
    {
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<QStringList>("qtArguments");
        QTest::addColumn<QStringList>("environment"); // NAME=value; all display variables are unset first
        const QStringList none;
        for (const bool desktop : {false, true}) {
            const char *who = desktop ? "desktop" : "report";
            QTest::addRow("%s, DISPLAY at no server", who) << desktop << none << QStringList{QStringLiteral("DISPLAY=:97")};
            QTest::addRow("%s, DISPLAY at no server, xcb asked", who)
                << desktop << none << QStringList{QStringLiteral("DISPLAY=:97"), QStringLiteral("QT_QPA_PLATFORM=xcb")};
            QTest::addRow("%s, a missing plugin", who) << desktop << none << QStringList{QStringLiteral("QT_QPA_PLATFORM=nosuchplugin")};
            QTest::addRow("%s, a Wayland socket that is not there", who)
                << desktop << none << QStringList{QStringLiteral("WAYLAND_DISPLAY=nowhere-0"), QStringLiteral("QT_QPA_PLATFORM=wayland")};
            QTest::addRow("%s, -platform of a missing plugin", who)
                << desktop << QStringList{QStringLiteral("-platform"), QStringLiteral("nosuchplugin")} << none;
            QTest::addRow("%s, -platform xcb at no server", who)
                << desktop << QStringList{QStringLiteral("-platform"), QStringLiteral("xcb")} << QStringList{QStringLiteral("DISPLAY=:97")};
        }
    }
    void platforms()
    {
        QFETCH(bool, desktop);
        QFETCH(QStringList, qtArguments);
        QFETCH(QStringList, environment);
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("ZEVRA_DATABASE"));
        for (const QString &name : zevra::test::displayVariables())
            env.remove(name);
        for (const QString &pair : environment)
            env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
        process.setProcessEnvironment(env);
        const QString output = t->dir() + QStringLiteral("/out.pdf");
        QStringList arguments = qtArguments + QStringList{QStringLiteral("--database"), t->location()};
        if (!desktop)
            arguments += chart + QStringList{output};
        process.start(zevra::test::zevraProgram(), arguments);
        QVERIFY(process.waitForFinished(60000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        if (desktop) {
            QCOMPARE(process.exitCode(), 1);
            QVERIFY2(err.contains(QStringLiteral("zevra: не вдалося відкрити вікно програми")), qPrintable(err));
        } else if (qtArguments.isEmpty()) {
            QVERIFY2(process.exitCode() == 0, qPrintable(err));
            QVERIFY(QFileInfo(output).size() > 0);
        } else {
            // A Qt option is the desktop program's: the verb refuses it as a word it does not know.
            QCOMPARE(process.exitCode(), 2);
            QVERIFY2(err.contains(QStringLiteral("zevra: Невідомий параметр «-platform».")), qPrintable(err));
        }
    }

    // The options of a server address reach libpq each as one quoted value.
    void serverOptions_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("applicationName"); // what the server sees; empty: refused
        QTest::addColumn<QString>("refusal");
        const QString password = QStringLiteral("Пароль в адресі бази даних не приймається.");
        QTest::newRow("a password after a space") << "application_name=x%20password=secret" << "x password=secret" << "";
        QTest::newRow("a quote and a backslash") << "application_name=it's%5C%20mine" << "it's\\ mine" << "";
        QTest::newRow("options with spaces") << "options=-c%20statement_timeout=12345" << "zevra" << "";
        QTest::newRow("password") << "password=secret" << "" << password;
        QTest::newRow("PASSWORD") << "PASSWORD=secret" << "" << password;
        QTest::newRow("password after another") << "sslmode=disable&password=secret" << "" << password;
        QTest::newRow("a semicolon") << "application_name=a;password=secret" << "" << "Значення параметра «application_name»";
        QTest::newRow("a line break") << "application_name=a%0Apassword=secret" << "" << "Значення параметра «application_name»";
        QTest::newRow("a keyword with a space") << "a%20password=secret" << "" << "«a password» в адресі бази даних не є параметром";
        QTest::newRow("a keyword with =") << "password%3Dx=1" << "" << "не є параметром";
        // libpq reads a dbname with '=' or a URI in it as a connection string of its own.
        QTest::newRow("dbname holding options") << "dbname=host%3Dlocalhost%20password%3Dsecret" << "" << "Параметр «dbname»";
        QTest::newRow("dbname holding a URI") << "dbname=postgresql://u:secret@localhost/x" << "" << "Параметр «dbname»";
        QTest::newRow("a database name holding options") << "PATH=/x%3D1%20password%3Dsecret" << "" << "містить «=», «:» або «/»";
        QTest::newRow("a database name holding a URI") << "PATH=/postgresql:%2F%2Fu:secret@localhost%2Fx" << ""
                                                       << "містить «=», «:» або «/»";
    }
    void serverOptions()
    {
        QFETCH(QString, query);
        QFETCH(QString, applicationName);
        QFETCH(QString, refusal);
        if (!t->isPostgres())
            QSKIP("server addresses only");
        QUrl url(t->location());
        if (query.startsWith(u"PATH="))
            url.setPath(query.mid(5), QUrl::StrictMode);
        else
            url.setQuery(query, QUrl::StrictMode);
        const QString location = url.toString(QUrl::FullyEncoded);
        if (applicationName.isEmpty()) {
            try {
                data::Database::open(location);
                QFAIL("opened");
            } catch (const DatabaseError &error) {
                QVERIFY2(error.message().contains(refusal), qPrintable(error.message()));
                QVERIFY(!error.fullText().contains(QStringLiteral("secret")));
            }
            const ProgramRun run = runZevra({QStringLiteral("user"), QStringLiteral("list"), QStringLiteral("--database"), location});
            QCOMPARE(run.code, 1);
            QVERIFY2(message(run).contains(refusal), qPrintable(run.err));
            return;
        }
        auto db = data::Database::open(location);
        QSqlQuery q = db->exec(QStringLiteral("SHOW application_name"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), applicationName);
        if (query.startsWith(u"options")) {
            QSqlQuery timeout = db->exec(QStringLiteral("SHOW statement_timeout"));
            QVERIFY(timeout.next());
            QCOMPARE(timeout.value(0).toString(), QStringLiteral("12345ms"));
        }
    }

    void loginNames_data()
    {
        QTest::addColumn<QByteArray>("name"); // the argument's bytes
        QTest::addColumn<QString>("refusal");
        const QString blank = QStringLiteral("Ім'я користувача не може бути порожнім або з самих пропусків.");
        const QString control = QStringLiteral("Ім'я користувача містить розрив рядка або інший керівний символ.");
        QTest::newRow("empty") << QByteArray() << blank;
        QTest::newRow("spaces") << QByteArray("   ") << blank;
        QTest::newRow("a tab") << QByteArray("\t") << blank;
        QTest::newRow("a line break") << QByteArray("ad\nmin") << control;
        QTest::newRow("a carriage return") << QByteArray("admin\r") << control;
        QTest::newRow("an escape") << QByteArray("\x1b[31madmin") << control;
        QTest::newRow("a right-to-left override") << QByteArray("adm\xe2\x80\xaein") << control;
        QTest::newRow("a line separator") << QByteArray("ad\xe2\x80\xa8min") << control;
        QTest::newRow("not UTF-8") << QByteArray("ad\xff\xfemin") << QStringLiteral("Ім'я користувача не є правильним текстом UTF-8.");
        QTest::newRow("half a letter") << QByteArray("\xd0") << QStringLiteral("Ім'я користувача не є правильним текстом UTF-8.");
    }
    void loginNames()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, refusal);
        const QStringList before = contents();
        // QProcess hands arguments on as UTF-8; bytes that are none go through the shell's printf.
        QString octal;
        for (const char byte : name)
            octal += QStringLiteral("\\%1").arg(uint(uchar(byte)), 3, 8, QChar(u'0'));
        QProcess process;
        process.start(QStringLiteral("/bin/sh"),
                      {QStringLiteral("-c"), QStringLiteral("exec \"$0\" --database \"$1\" user add \"$(printf \"$2\")\" --password-stdin"),
                       zevra::test::zevraProgram(), t->location(), octal});
        process.write("secret\n");
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished(60000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        QVERIFY2(err.contains(QStringLiteral("zevra: ") + refusal), qPrintable(err));
        QCOMPARE(contents(), before);
    }

    void passwordWithNul_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("add") << QStringList{QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("олена"), QStringLiteral("--password-stdin")};
        QTest::newRow("passwd") << QStringList{QStringLiteral("user"), QStringLiteral("passwd"), QStringLiteral("admin"), QStringLiteral("--password-stdin")};
        QTest::newRow("add, prompted") << QStringList{QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("олена")};
    }
    void passwordWithNul()
    {
        QFETCH(QStringList, arguments);
        const QStringList before = contents();
        const ProgramRun run = zevra(arguments, {{}, QByteArray("abc\0def\nabc\0def\n", 16)});
        QCOMPARE(run.code, 1);
        QCOMPARE(message(run), QStringLiteral("Пароль містить символ NUL, тож його не прийнято; нічого не змінено."));
        QCOMPARE(contents(), before);
    }

    // Ended at a hidden password prompt, the program gives the terminal its echo back.
    void promptEndedKeepsEcho_data()
    {
        QTest::addColumn<QByteArray>("typed");   // before the prompt that is ended
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QByteArray>("keys");    // the terminal's key for a signal; empty: the signal is sent
        QTest::addColumn<int>("signal");
        QTest::newRow("Ctrl+C at the first prompt") << QByteArray() << "Пароль: " << QByteArray("\x03") << int(SIGINT);
        QTest::newRow("Ctrl+C at the second prompt") << QByteArray("secret\r") << "Ще раз: " << QByteArray("\x03") << int(SIGINT);
        QTest::newRow("Ctrl+\\") << QByteArray() << "Пароль: " << QByteArray("\x1c") << int(SIGQUIT);
        QTest::newRow("terminated") << QByteArray() << "Пароль: " << QByteArray() << int(SIGTERM);
        QTest::newRow("the terminal hung up") << QByteArray("secret\r") << "Ще раз: " << QByteArray() << int(SIGHUP);
    }
    void promptEndedKeepsEcho()
    {
        QFETCH(QByteArray, typed);
        QFETCH(QString, prompt);
        QFETCH(QByteArray, keys);
        QFETCH(int, signal);
        const QStringList before = contents();
        OnTerminal terminal({QStringLiteral("--database"), t->location(), QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("олена")});
        QVERIFY(terminal.started());
        QVERIFY(terminal.echoes());
        QVERIFY2(terminal.waitFor(QStringLiteral("Пароль: ")), qPrintable(terminal.shown()));
        if (!typed.isEmpty()) {
            terminal.type(typed);
            QVERIFY2(terminal.waitFor(prompt), qPrintable(terminal.shown()));
        }
        QVERIFY(!terminal.echoes());
        if (keys.isEmpty())
            ::kill(terminal.pid(), signal);
        else
            terminal.type(keys);
        QCOMPARE(terminal.endingSignal(), signal);
        QVERIFY(terminal.echoes());
        QVERIFY(!terminal.shown().contains(QStringLiteral("secret")));
        QCOMPARE(contents(), before);
    }

    void lastLoginStays()
    {
        const QStringList before = contents();
        const ProgramRun refused = zevra({QStringLiteral("user"), QStringLiteral("remove"), QStringLiteral("admin")});
        QCOMPARE(refused.code, 1);
        QVERIFY2(message(refused).startsWith(QStringLiteral("«admin» — останній користувач: без нього ніхто не ввійде в програму.")),
                 qPrintable(refused.err));
        QCOMPARE(contents(), before);
        // With another login there, it goes; the last one goes only when forced.
        t->addUser(QStringLiteral("олена"), QStringLiteral("x"));
        QCOMPARE(zevra({QStringLiteral("user"), QStringLiteral("remove"), QStringLiteral("admin")}).code, 0);
        QCOMPARE(zevra({QStringLiteral("user"), QStringLiteral("remove"), QStringLiteral("олена")}).code, 1);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM users")), 1);
        QCOMPARE(zevra({QStringLiteral("user"), QStringLiteral("remove"), QStringLiteral("олена"), QStringLiteral("--force")}).code, 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM users")), 0);
    }

    // Two `user add` of one login at once: one row, and the other says so.
    void oneLoginAddedAtOnce()
    {
        for (int round = 0; round < 8; ++round) {
            const QString login = QStringLiteral("клерк%1").arg(round);
            QProcess a, b;
            const QStringList arguments{QStringLiteral("--database"), t->location(), QStringLiteral("user"), QStringLiteral("add"), login,
                                        QStringLiteral("--password-stdin")};
            for (QProcess *p : {&a, &b}) {
                p->start(zevra::test::zevraProgram(), arguments);
                p->write("secret\n");
                p->closeWriteChannel();
            }
            QVERIFY(a.waitForFinished(60000) && b.waitForFinished(60000));
            QCOMPARE(a.exitStatus(), QProcess::NormalExit);
            QCOMPARE(b.exitStatus(), QProcess::NormalExit);
            QCOMPARE(a.exitCode() + b.exitCode(), 1);
            QProcess &loser = a.exitCode() ? a : b;
            const QString err = QString::fromUtf8(loser.readAllStandardError());
            QVERIFY2(err.contains(QStringLiteral("zevra: Користувач «%1» уже є.").arg(login)), qPrintable(err));
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM users WHERE user_name = ?"), {login}), 1);
        }
    }

    // Two `init --demo` or `import` at once on one new server database: one
    // fills it, the other says it is there and leaves it be (files: tst_cliraces).
    void twoFillOneServerDatabase_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("init --demo") << QStringList{QStringLiteral("init"), QStringLiteral("--demo")};
        QTest::newRow("import") << QStringList{QStringLiteral("import"), QStringLiteral(ZEVRA_SAMPLES_DIR "/access/legacy-base.mdb")};
    }
    void twoFillOneServerDatabase()
    {
        QFETCH(QStringList, arguments);
        if (!t->isPostgres())
            QSKIP("files are tst_cliraces' part");
        if (arguments.first() == u"import" && !QFileInfo::exists(arguments.last()))
            QSKIP("the Access sample files are not there");
        for (int round = 0; round < 10; ++round) {
            t.reset();
            t = std::make_unique<TestDatabase>(false);
            QProcess a, b;
            for (QProcess *p : {&a, &b}) {
                p->start(zevra::test::zevraProgram(), arguments + QStringList{QStringLiteral("--database"), t->location()});
                p->closeWriteChannel();
            }
            QVERIFY(a.waitForFinished(120000) && b.waitForFinished(120000));
            QCOMPARE(a.exitStatus(), QProcess::NormalExit);
            QCOMPARE(b.exitStatus(), QProcess::NormalExit);
            const QString aErr = QString::fromUtf8(a.readAllStandardError());
            const QString bErr = QString::fromUtf8(b.readAllStandardError());
            QVERIFY2(a.exitCode() + b.exitCode() == 1, qPrintable(aErr + bErr));
            QProcess &winner = a.exitCode() == 0 ? a : b;
            const QString loser = a.exitCode() == 0 ? bErr : aErr;
            QVERIFY2(loser.contains(QStringLiteral("уже містить таблиці Зевра: її не буде перезаписано."))
                         || loser.contains(QStringLiteral("уже містить дані")),
                     qPrintable(loser));
            const QString out = QString::fromUtf8(winner.readAllStandardOutput());
            auto db = t->openAnother();
            if (arguments.first() == u"init") {
                const QString password = out.section(QStringLiteral("Пароль: "), 1).section(u'\n', 0, 0).trimmed();
                QVERIFY2(!password.isEmpty(), qPrintable(out));
                data::QueryObject q(db.get());
                QVERIFY(auth::checkLogin(q, QStringLiteral("admin"), password));
                QCOMPARE(count(QStringLiteral("SELECT count(*) FROM users")), 1);
            } else {
                QCOMPARE(count(QStringLiteral("SELECT count(*) FROM works")), 5);
                QCOMPARE(count(QStringLiteral("SELECT count(*) FROM tabel")), 10);
            }
        }
    }

    // A login of two rows that an older program made: the upgrade that makes
    // logins unique changes nothing and names it; once one row is left, it goes through.
    void duplicateLoginsHoldTheUpgrade()
    {
        t.reset();
        t = std::make_unique<TestDatabase>(false);
        for (const QString &statement : data::Schema::firstVersionStatements(!t->isPostgres()))
            t->exec(statement);
        t->addUser(QStringLiteral("admin"), QStringLiteral("перший"));
        t->addUser(QStringLiteral("admin"), QStringLiteral("другий"));
        t->addUser(QStringLiteral("олена"), QStringLiteral("x"));
        const QStringList before = contents();
        try {
            t->openAnother();
            QFAIL("the upgrade went through");
        } catch (const DatabaseError &error) {
            QVERIFY2(error.message().contains(QStringLiteral("у таблиці users кілька рядків одного логіна: «admin» (2).")), qPrintable(error.message()));
            QVERIFY(error.message().endsWith(QStringLiteral("Цей крок нічого в ній не змінив.")));
        }
        QCOMPARE(contents(), before);
        // The steps before it went through, each in a transaction of its own.
        int stoppedAt = data::firstSchemaVersion;
        for (const data::SchemaStep &step : data::schemaSteps()) {
            if (step.description == u"єдиність логіна користувача")
                break;
            stoppedAt = step.toVersion;
        }
        QCOMPARE(data::SchemaUpgrade::storedVersion(t->db()), stoppedAt);

        t->exec(QStringLiteral("DELETE FROM users WHERE user_name = 'admin'"));
        t->addUser(QStringLiteral("admin"), QStringLiteral("перший"));
        auto upgraded = t->openAnother();
        QCOMPARE(data::SchemaUpgrade::storedVersion(*upgraded), data::newestSchemaVersion());
        QVERIFY_THROWS_EXCEPTION(DatabaseError, upgraded->exec(QStringLiteral("INSERT INTO users (user_name) VALUES ('олена')")));
    }

    // Numbers beyond what PostgreSQL's smallint holds are told as SQLite's range check tells them.
    void numbersOutOfRange_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("insert");
        QTest::addColumn<qlonglong>("value");
        QTest::addColumn<QString>("refusal");
        const QString hours = QStringLiteral("Кількість годин має бути цілим числом від 0 до 24.");
        const QString day = QStringLiteral("Значення поля «День тижня» має бути цілим числом від 1 до 7.");
        const QString tabel = QStringLiteral("INSERT INTO tabel VALUES (1, '2026-03-03', 1, ?)");
        const QString week = QStringLiteral("INSERT INTO work_week (week_day, week_hours) VALUES (?, 8)");
        for (const qlonglong value : {25LL, 40000LL, -40000LL, 1LL << 40})
            QTest::addRow("hours %lld", value) << "tabel" << tabel << value << hours;
        for (const qlonglong value : {8LL, 40000LL, -40000LL, 1LL << 40})
            QTest::addRow("week day %lld", value) << "work_week" << week << value << day;
    }
    void numbersOutOfRange()
    {
        QFETCH(QString, table);
        QFETCH(QString, insert);
        QFETCH(qlonglong, value);
        QFETCH(QString, refusal);
        const QString rows = QStringLiteral("SELECT count(*) FROM %1").arg(table);
        const int before = count(rows);
        try {
            t->db().exec(insert, {value}, table);
            QFAIL("written");
        } catch (const DatabaseError &error) {
            QCOMPARE(error.message(), refusal);
        }
        QCOMPARE(count(rows), before);
    }

    // SQLite out of memory (its heap limit stands in for the machine's) says
    // what a std::bad_alloc says, and the database stays as it was.
    void sqliteOutOfMemoryIsTold()
    {
        if (t->isPostgres())
            QSKIP("the server's memory is the server's");
        const QStringList before = contents();
        {
            const auto unlimited = qScopeGuard([&] { t->db().exec(QStringLiteral("PRAGMA hard_heap_limit = 0")); });
            t->db().exec(QStringLiteral("PRAGMA hard_heap_limit = 8000000"));
            try {
                t->db().exec(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 10000000) "
                                            "SELECT group_concat(x) FROM n"));
                QFAIL("no memory ran out");
            } catch (const DatabaseError &error) {
                QCOMPARE(error.message(), outOfMemoryText());
            }
        }
        QCOMPARE(contents(), before);
    }

    void smallerRefusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("refusal"); // the start of the message
        QTest::addColumn<int>("code");        // 2: the command line cannot be read; 1: it cannot be done
        QTest::newRow("--from after --to")
            << QStringList{QStringLiteral("report"), QStringLiteral("timesheet"), QStringLiteral("--from"), QStringLiteral("2026-03-02"),
                           QStringLiteral("--to"), QStringLiteral("2026-03-01"), QStringLiteral("--output"), QStringLiteral("OUT")}
            << QStringLiteral("Дата після --from (2026-03-02) пізніша за дату після --to (2026-03-01)") << 1;
        QTest::newRow("an employee beyond any number")
            << QStringList{QStringLiteral("report"), QStringLiteral("timesheet"), QStringLiteral("--from"), QStringLiteral("2026-03-01"),
                           QStringLiteral("--to"), QStringLiteral("2026-03-31"), QStringLiteral("--employee"), QStringLiteral("99999999999"),
                           QStringLiteral("--output"), QStringLiteral("OUT")}
            << QStringLiteral("Працівника з табельним номером 99999999999 немає в базі даних.") << 1;
        QTest::newRow("too many employees") << QStringList{QStringLiteral("init"), QStringLiteral("--demo"), QStringLiteral("--employees"), QStringLiteral("100001")}
                                            << QStringLiteral("--employees має бути цілим числом від 1 до 100000, а не «100001».") << 2;
        QTest::newRow("too many absences") << QStringList{QStringLiteral("init"), QStringLiteral("--demo"), QStringLiteral("--absences"), QStringLiteral("99999999999")}
                                           << QStringLiteral("--absences має бути цілим числом від 1 до 10000000, а не «99999999999».") << 2;
        QTest::newRow("no absences") << QStringList{QStringLiteral("init"), QStringLiteral("--demo"), QStringLiteral("--absences"), QStringLiteral("0")}
                                     << QStringLiteral("--absences має бути цілим числом від 1 до 10000000, а не «0».") << 2;
        QTest::newRow("an option given twice")
            << QStringList{QStringLiteral("user"), QStringLiteral("list"), QStringLiteral("--help"), QStringLiteral("-h")}
            << QStringLiteral("Параметр --help задано двічі: залиште один.") << 2;
        QTest::newRow("another verb's option") << QStringList{QStringLiteral("user"), QStringLiteral("list"), QStringLiteral("--force"), QStringLiteral("--replace")}
                                               << QStringLiteral("Команда user не приймає --replace: це параметр команди import.") << 2;
        QTest::newRow("a Qt option") << QStringList{QStringLiteral("user"), QStringLiteral("list"), QStringLiteral("-style"), QStringLiteral("fusion")}
                                     << QStringLiteral("Невідомий параметр «-style».") << 2;
    }
    void smallerRefusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, refusal);
        QFETCH(int, code);
        const QString output = t->dir() + QStringLiteral("/out.pdf");
        arguments.replaceInStrings(QStringLiteral("OUT"), output);
        const QStringList before = contents();
        const ProgramRun run = zevra(arguments);
        QCOMPARE(run.status, QProcess::NormalExit);
        QCOMPARE(run.code, code);
        QVERIFY2(message(run).startsWith(refusal), qPrintable(run.err));
        QVERIFY(!QFile::exists(output));
        QCOMPARE(contents(), before);
    }
};

QTEST_GUILESS_MAIN(TestHostileCli)
#include "tst_hostilecli.moc"
