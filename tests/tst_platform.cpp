// What the program asks of the system beyond Qt: where libpq's password file
// is, and a file published under a name only if nothing is there.
#include "base/Platform.h"

#include <QTemporaryDir>
#include <QtTest>

#include <pwd.h>
#include <unistd.h>

using namespace zevra::platform;

namespace {

// Sets an environment variable (or removes it, for a null value) for as long as it lives.
class Environment
{
public:
    Environment(const char *name, const QByteArray &value) : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }
    ~Environment() { m_had ? qputenv(m_name, m_old) : qunsetenv(m_name); }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

QString accountHome()
{
    const passwd *account = getpwuid(geteuid());
    return account ? QString::fromLocal8Bit(account->pw_dir) : QString();
}

} // namespace

class TestPlatform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // libpq's rule: PGPASSFILE, else .pgpass in HOME, else in the account's home.
    void passwordFile_data()
    {
        QTest::addColumn<QByteArray>("pgpassfile");
        QTest::addColumn<QByteArray>("home");
        QTest::addColumn<QString>("expected");
        QTest::newRow("named") << QByteArray("/srv/keys/pgpass") << QByteArray("/home/olena") << QStringLiteral("/srv/keys/pgpass");
        QTest::newRow("named, no home") << QByteArray("/srv/keys/pgpass") << QByteArray() << QStringLiteral("/srv/keys/pgpass");
        QTest::newRow("home") << QByteArray() << QByteArray("/home/olena") << QStringLiteral("/home/olena/.pgpass");
        QTest::newRow("empty name, home") << QByteArray("") << QByteArray("/home/olena") << QStringLiteral("/home/olena/.pgpass");
        QTest::newRow("no home: the account's") << QByteArray() << QByteArray() << accountHome() + QStringLiteral("/.pgpass");
        QTest::newRow("empty home: the account's") << QByteArray() << QByteArray("") << accountHome() + QStringLiteral("/.pgpass");
    }
    void passwordFile()
    {
        QFETCH(QByteArray, pgpassfile);
        QFETCH(QByteArray, home);
        QFETCH(QString, expected);
        const Environment named("PGPASSFILE", pgpassfile);
        const Environment homeDir("HOME", home);
        QCOMPARE(passwordFilePath(), expected);
    }

    // A taken name keeps its file; a free one gets the file, which leaves its old name.
    void publishingReplacesNothing()
    {
        QTemporaryDir dir;
        const QString built = dir.filePath(QStringLiteral("built"));
        const QString taken = dir.filePath(QStringLiteral("taken"));
        const QString free = dir.filePath(QStringLiteral("free"));
        for (const auto &[path, text] : {std::pair{built, "new"}, std::pair{taken, "old"}}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text);
        }
        QString error;
        QCOMPARE(publishFile(built, taken, &error), Publication::NameTaken);
        QCOMPARE(firstBytes(taken, 16), QByteArray("old"));
        QCOMPARE(publishFile(built, free, &error), Publication::Done);
        QCOMPARE(firstBytes(free, 16), QByteArray("new"));
        QVERIFY(!QFileInfo::exists(built));
        QCOMPARE(publishFile(built, dir.filePath(QStringLiteral("again")), &error), Publication::Failed);
        QVERIFY(!error.isEmpty());
    }

    // An owner-only file is made once: one there already keeps its contents.
    void ownerOnlyFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("base.db"));
        createOwnerOnlyFile(path);
        QCOMPARE(QFile::permissions(path) & 0x0777, QFile::ReadUser | QFile::WriteUser); // the user, not the group or others
        QCOMPARE(fileStatus(path).kind, FileKind::Regular);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("kept");
        file.close();
        createOwnerOnlyFile(path);
        QCOMPARE(firstBytes(path, 16), QByteArray("kept"));
        QCOMPARE(fileStatus(dir.path()).kind, FileKind::Directory);
        QCOMPARE(fileStatus(dir.filePath(QStringLiteral("none"))).kind, FileKind::Missing);
    }
};

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
