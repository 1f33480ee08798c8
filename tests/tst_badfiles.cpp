// Files that are no sound Zevra database: each is refused with a message that
// says what is wrong, at the step that needs what is missing (the start, the
// login, the window that uses it), by the program and the command line alike,
// and none is changed by the attempt. The permission cases run as an
// unprivileged user when the tests run as root, whom no permission stops.
#include "MessageLog.h"
#include "ClientProcess.h"
#include "Modal.h"
#include "TestDatabase.h"
#include "ZevraProgram.h"

#include "auth/LoginCheck.h"
#include "auth/PasswordHash.h"
#include "base/Platform.h"
#include "data/AbsenceRules.h"
#include "data/DailyBackup.h"
#include "data/Database.h"
#include "data/QueryObject.h"
#include "data/TableObject.h"
#include "data/Transaction.h"
#include "recording/tabel.h"
#include "shell/RegDlg.h"
#include "shell/main.h"

#include <QCryptographicHash>
#include <QLineEdit>
#include <QMenuBar>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zevra;
using namespace zevra::data;
using zevra::test::ProgramRun;
using zevra::test::runZevra;

namespace {

enum class Damage {
    Missing, ZeroBytes, TextFile, Directory, TruncatedHalf, TruncatedToHeader, TruncatedLastPage,
    ForeignDatabase, NoDataPer, NoUsers, UsersWithoutPassword, TabelWithoutHours
};

// Where the message comes: opening the file, the period table of the start,
// the login, or a window's table.
enum class Step { Open, Period, Login, Tabel };

// Everything about a path that a write would change.
struct Snapshot
{
    bool exists = false;
    bool isDir = false;
    qint64 size = 0;
    QDateTime modified;
    QByteArray hash;
    QStringList neighbours;

    static Snapshot of(const QString &path)
    {
        Snapshot s;
        const QFileInfo info(path);
        s.exists = info.exists();
        s.isDir = info.isDir();
        s.size = info.isDir() ? 0 : info.size();
        s.modified = info.lastModified();
        QFile file(path);
        if (!s.isDir && file.open(QIODevice::ReadOnly))
            s.hash = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
        s.neighbours = QDir(info.absolutePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        if (s.isDir)
            s.neighbours += QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        return s;
    }
    bool operator==(const Snapshot &o) const
    {
        return exists == o.exists && isDir == o.isDir && size == o.size && modified == o.modified && hash == o.hash
            && neighbours == o.neighbours;
    }
};

void makeZevraDatabase(const QString &path, bool withRows = false)
{
    auto db = Database::open(path, Database::OpenMode::CreateFile);
    Transaction transaction(*db);
    db->createSchema();
    db->exec(QStringLiteral("INSERT INTO data_per (Data) VALUES ('2026-03-01')"));
    if (withRows) {
        db->exec(QStringLiteral("INSERT INTO works (tab_N, f_rab) VALUES (1, 'Шевченко')"));
        db->exec(QStringLiteral("INSERT INTO reason (id_nevih, name_nevih) VALUES (1, 'Відпустка')"));
        for (int i = 0; i < 3000; ++i)
            db->exec(QStringLiteral("INSERT INTO tabel (tabel_tab_N, tabel_data, tabel_id_nevih, tabel_hour) VALUES (1, ?, 1, 8)"),
                     {QDate(2000, 1, 1).addDays(i).toString(Qt::ISODate)});
    }
    transaction.commit();
}

void truncateTo(const QString &path, qint64 size)
{
    QFile file(path);
    QVERIFY(file.resize(size));
}

void damage(Damage kind, const QString &path)
{
    switch (kind) {
    case Damage::Missing:
        break;
    case Damage::ZeroBytes: {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        break;
    }
    case Damage::TextFile: {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Прізвище;Ім'я\nШевченко;Тарас\n");
        break;
    }
    case Damage::Directory:
        QVERIFY(QDir().mkpath(path));
        break;
    case Damage::TruncatedHalf:
        makeZevraDatabase(path, true);
        truncateTo(path, QFileInfo(path).size() / 2);
        break;
    case Damage::TruncatedToHeader:
        makeZevraDatabase(path, true);
        truncateTo(path, 100);
        break;
    case Damage::TruncatedLastPage:
        makeZevraDatabase(path, true);
        truncateTo(path, QFileInfo(path).size() - 4096);
        break;
    case Damage::ForeignDatabase: {
        auto db = Database::open(path, Database::OpenMode::CreateFile);
        db->exec(QStringLiteral("CREATE TABLE contacts (name TEXT, phone TEXT)"));
        db->exec(QStringLiteral("INSERT INTO contacts VALUES ('Тарас', '123')"));
        break;
    }
    case Damage::NoDataPer:
    case Damage::NoUsers:
    case Damage::UsersWithoutPassword:
    case Damage::TabelWithoutHours: {
        makeZevraDatabase(path, true);
        // Damaged by another program, as a clerk's file would be.
        if (kind == Damage::NoDataPer)
            zevra::test::execOnSqliteFile(path, QStringLiteral("DROP TABLE data_per"));
        else if (kind == Damage::NoUsers)
            zevra::test::execOnSqliteFile(path, QStringLiteral("DROP TABLE users"));
        else if (kind == Damage::UsersWithoutPassword)
            zevra::test::execOnSqliteFile(path, QStringLiteral("ALTER TABLE users DROP COLUMN user_pasw"));
        else {
            for (const QString &drop : AbsenceRules::dropStatements(true))
                zevra::test::execOnSqliteFile(path, drop);
            // SQLite drops no column an index holds: a hand dropping it drops those first.
            zevra::test::execOnSqliteFile(path, QStringLiteral("DROP INDEX tabel_by_date"));
            zevra::test::execOnSqliteFile(path, QStringLiteral("DROP INDEX tabel_by_employee"));
            zevra::test::execOnSqliteFile(path, QStringLiteral("ALTER TABLE tabel DROP COLUMN tabel_hour"));
        }
        break;
    }
    }
}

// The program's steps up to the one that fails; the failing step's message, or empty.
QString runSteps(const QString &location, Step &failedAt)
{
    try {
        failedAt = Step::Open;
        auto db = Database::open(location);
        failedAt = Step::Period;
        TableObject tDate(db.get());
        tDate.setObjectName(QStringLiteral("tDate"));
        tDate.setTableName(QStringLiteral("data_per"));
        tDate.open();
        failedAt = Step::Login;
        QueryObject login(db.get());
        auth::checkLogin(login, QStringLiteral("admin"), QStringLiteral("пароль"));
        failedAt = Step::Tabel;
        TableObject tTabel(db.get());
        tTabel.setObjectName(QStringLiteral("tTabel"));
        tTabel.setTableName(QStringLiteral("tabel"));
        tTabel.addField(QStringLiteral("tabel_tab_N"), FieldType::Integer);
        tTabel.addField(QStringLiteral("tabel_data"), FieldType::DateTime);
        tTabel.addField(QStringLiteral("tabel_id_nevih"), FieldType::Integer);
        tTabel.addField(QStringLiteral("tabel_hour"), FieldType::SmallInt);
        tTabel.open();
        QSqlQuery q = db->exec(QStringLiteral("SELECT count(*) FROM tabel"));
    } catch (const DatabaseError &e) {
        return e.message();
    }
    return {};
}

} // namespace

Q_DECLARE_METATYPE(Damage)
Q_DECLARE_METATYPE(Step)

class TestBadFiles : public QObject
{
    Q_OBJECT

private:
    // The user's settings (the daily copy's) in a folder of the test's.
    QTemporaryDir settingsHome;

    static bool anotherUserAvailable() { return ::geteuid() != 0 || ::getpwnam("nobody"); }

    // The client's answers to `commands`, run by a user whom permissions bind:
    // as root, by nobody, from a copy of the client where nobody may run it.
    QStringList asAnotherUser(const QTemporaryDir &dir, const QString &path, const QStringList &commands)
    {
        const QString client = dir.filePath(QStringLiteral("zevra_client"));
        QProcess p;
        if (::geteuid() == 0) {
            const passwd *nobody = ::getpwnam("nobody");
            QFile::copy(zevra::test::ClientProcess::program(), client);
            QFile::setPermissions(client, QFileDevice::Permissions(0x7755));
            const uid_t uid = nobody->pw_uid;
            const gid_t gid = nobody->pw_gid;
            p.setChildProcessModifier([uid, gid] {
                if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
                    ::_exit(97);
            });
            p.start(client, {path});
        } else {
            p.start(zevra::test::ClientProcess::program(), {path});
        }
        p.write(commands.join(u'\n').toUtf8() + (commands.isEmpty() ? "" : "\n"));
        p.closeWriteChannel();
        p.waitForFinished(60000);
        QFile::remove(client);
        return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(settingsHome.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(settingsHome.path()));
    }

    void refusedAndUntouched_data()
    {
        QTest::addColumn<Damage>("kind");
        QTest::addColumn<Step>("step");
        QTest::addColumn<QString>("message"); // %1: the file
        const QString damaged = QStringLiteral("Файл «%1» не є базою даних Зевра або пошкоджений.");
        QTest::newRow("missing") << Damage::Missing << Step::Open
                                 << QStringLiteral("Файл бази даних «%1» не знайдено в теці «%2».\n"
                                                   "Створіть нову базу даних командою «zevra init» "
                                                   "(або «zevra init --demo» — з прикладом даних).");
        QTest::newRow("zero bytes") << Damage::ZeroBytes << Step::Open
                                    << QStringLiteral("Файл бази даних «%1» порожній.\n"
                                                      "Створіть у ньому базу даних командою «zevra init» "
                                                      "(або «zevra init --demo» — з прикладом даних).");
        QTest::newRow("text file") << Damage::TextFile << Step::Open << damaged;
        QTest::newRow("directory") << Damage::Directory << Step::Open << QStringLiteral("«%1» — це тека, а не файл бази даних.");
        QTest::newRow("truncated to half") << Damage::TruncatedHalf << Step::Open << damaged;
        QTest::newRow("truncated to the header") << Damage::TruncatedToHeader << Step::Open << damaged;
        QTest::newRow("last page cut off") << Damage::TruncatedLastPage << Step::Open << damaged;
        QTest::newRow("another program's database") << Damage::ForeignDatabase << Step::Period
                                                   << QStringLiteral("У базі даних немає таблиці «data_per».");
        QTest::newRow("no data_per") << Damage::NoDataPer << Step::Period << QStringLiteral("У базі даних немає таблиці «data_per».");
        QTest::newRow("no users") << Damage::NoUsers << Step::Login << QStringLiteral("У базі даних немає таблиці «users».");
        QTest::newRow("users without user_pasw") << Damage::UsersWithoutPassword << Step::Login
                                                 << QStringLiteral("У базі даних немає стовпця «user_pasw».");
        QTest::newRow("tabel without tabel_hour") << Damage::TabelWithoutHours << Step::Tabel
                                                  << QStringLiteral("У таблиці «tabel» бази даних немає стовпця «tabel_hour».");
    }
    void refusedAndUntouched()
    {
        QFETCH(Damage, kind);
        QFETCH(Step, step);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("base.db"));
        damage(kind, path);
        if (QTest::currentTestFailed())
            return;
        const Snapshot before = Snapshot::of(path);

        message.replace(QStringLiteral("%1"), path).replace(QStringLiteral("%2"), dir.path());
        Step failedAt = Step::Open;
        QCOMPARE(runSteps(path, failedAt), message);
        QCOMPARE(failedAt, step);
        QVERIFY2(Snapshot::of(path) == before, "the program changed the file");

        // The command line refuses the same file the same way, and leaves it too;
        // listing the users needs no more than the users' names.
        const ProgramRun cli = runZevra({QStringLiteral("user"), QStringLiteral("list"), QStringLiteral("--database"), path});
        if (step == Step::Open) {
            QCOMPARE(cli.code, 1);
            QVERIFY2(cli.err.startsWith(QStringLiteral("zevra: ") + message), qPrintable(cli.err));
        } else if (kind == Damage::NoUsers) {
            QCOMPARE(cli.code, 1);
            QVERIFY2(cli.err.startsWith(QStringLiteral("zevra: ") + message), qPrintable(cli.err));
        }
        QVERIFY2(Snapshot::of(path) == before, "the command line changed the file");
        const ProgramRun init = runZevra({QStringLiteral("init"), QStringLiteral("--database"), path});
        if (kind != Damage::Missing && kind != Damage::ZeroBytes && kind != Damage::ForeignDatabase) {
            QCOMPARE(init.code, 1);
            QVERIFY2(Snapshot::of(path) == before, "zevra init changed the file");
        }
    }

    void programStart_data() { refusedAndUntouched_data(); }
    void programStart()
    {
        // The desktop program on the same files: a file it cannot start on is
        // explained before anyone is asked to log in, and the program ends; a
        // database without users fails the login after saying so; one without a
        // column the timesheet needs starts, and the timesheet says so and opens.
        QFETCH(Damage, kind);
        QFETCH(Step, step);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("base.db"));
        damage(kind, path);
        if (QTest::currentTestFailed())
            return;
        if (step == Step::Tabel) {
            auto db = Database::open(path);
            db->exec(QStringLiteral("INSERT INTO users (user_name, user_pasw) VALUES ('admin', ?)"), {auth::hashPassword(QStringLiteral("secret"))});
        }
        message.replace(QStringLiteral("%1"), path).replace(QStringLiteral("%2"), dir.path());
        const Snapshot before = Snapshot::of(path);

        zevra::test::MessageLog messages;
        bool asked = false;
        const auto login = zevra::test::onModal<TfRegDlg>([&](TfRegDlg *dialog) {
            asked = true;
            dialog->findChild<QLineEdit *>(QStringLiteral("eLogin"))->setText(QStringLiteral("admin"));
            dialog->findChild<QLineEdit *>(QStringLiteral("ePsw"))->setText(QStringLiteral("secret"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        int timesheetMessages = -1;
        const auto timesheet = zevra::test::onModal<TfTabel>([&](TfTabel *window) {
            timesheetMessages = messages.count();
            window->close();
        });
        const auto endProgram = std::make_unique<zevra::test::Watch>([] { return fMain() && fMain()->isVisible(); }, [&] {
            fMain()->findChild<QAction *>(QStringLiteral("N7"))->trigger();
            fMain()->findChild<QAction *>(QStringLiteral("N9"))->trigger();
        });
        const int exitCode = zevra::shell::runMainWindow(path);

        QCOMPARE(asked, step != Step::Open && step != Step::Period);
        QCOMPARE(exitCode, asked ? 0 : 1);
        QCOMPARE(endProgram->done(), step == Step::Tabel);
        // Said once: a window opens each of its tables once.
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.last().text.startsWith(message), qPrintable(messages.last().text));
        if (step == Step::Tabel)
            QCOMPARE(timesheetMessages, 1);
        // A program that started makes the day's copy beside the file: in a
        // folder of its own, that one copy, and nothing else beside the file.
        const zevra::data::DailyBackup daily(path);
        if (step == Step::Tabel) {
            QCOMPARE(daily.copies(), QStringList{daily.fileFor(QDate::currentDate())});
            QVERIFY(QDir(daily.folder()).removeRecursively());
        }
        QVERIFY2(Snapshot::of(path) == before, "the program changed the file");
    }

    void permissions_data()
    {
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<QString>("message");
        QTest::newRow("no read, no write") << 0000 << QStringLiteral("Немає дозволу читати файл бази даних «%1».");
        QTest::newRow("write only") << 0200 << QStringLiteral("Немає дозволу читати файл бази даних «%1».");
        QTest::newRow("read only") << 0444 << QStringLiteral("Немає дозволу змінювати файл бази даних «%1».");
    }
    void permissions()
    {
        if (!anotherUserAvailable())
            QSKIP("running as root, with no unprivileged user 'nobody' to ask as");
        QFETCH(int, fileMode);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7755))); // rwxr-xr-x for every reader
        const QString path = dir.filePath(QStringLiteral("base.db"));
        makeZevraDatabase(path);
        QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(fileMode)) == 0);
        const Snapshot before = Snapshot::of(path);

        QCOMPARE(asAnotherUser(dir, path, {}), QStringList{QStringLiteral("error Connection ") + QString(message).replace(QStringLiteral("%1"), path)});
        QVERIFY2(Snapshot::of(path) == before, "the program changed the file");
    }

    void readOnlyFolder()
    {
        if (!anotherUserAvailable())
            QSKIP("running as root, with no unprivileged user 'nobody' to ask as");
        // The file may be written, its folder not: the journal SQLite writes beside
        // the file cannot be made, so a post is refused and the row stays in edit;
        // in the write-ahead log's mode, whose log and index beside the file every
        // program needs even to read, the open is refused with the same message.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("base.db"));
        makeZevraDatabase(path, true);
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions(0x6666)));
        const Snapshot before = Snapshot::of(path);
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x5555)));
        const QStringList answers = asAnotherUser(dir, path, {QStringLiteral("open works"), QStringLiteral("set f_rab Новий"),
                                                              QStringLiteral("post"), QStringLiteral("state")});
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7700)));
        const QString refusal = QStringLiteral("error Connection Немає дозволу змінювати базу даних «%1».").arg(path);
        if (Database::journalModeFor(platform::fileSystemKind(path)) == u"wal")
            QCOMPARE(answers, QStringList{refusal});
        else
            QCOMPARE(answers, (QStringList{QStringLiteral("ready"), QStringLiteral("ok 1"), QStringLiteral("ok"), refusal, QStringLiteral("ok edit")}));
        QVERIFY2(Snapshot::of(path) == before, "the program changed the file");
    }
};

QTEST_MAIN(TestBadFiles)
#include "tst_badfiles.moc"
