// The `zevra` command line as a user runs it: exit codes, messages, the files it leaves.
#include "TestDatabase.h"
#include "ZevraProgram.h"

#include "auth/LoginCheck.h"
#include "data/QueryObject.h"

#include <QtTest>

using namespace zevra;
using zevra::test::ProgramRun;
using zevra::test::runZevra;

class TestCli : public QObject
{
    Q_OBJECT

    ProgramRun run(const QString &dir, const QStringList &args, const QByteArray &input = {},
                   const QStringList &unset = {})
    {
        return runZevra(args, {dir, input, unset});
    }

    static bool login(const QString &file, const QString &name, const QString &password)
    {
        auto db = data::Database::open(file);
        data::QueryObject q(db.get());
        return auth::checkLogin(q, name, password);
    }

private Q_SLOTS:
    void initDemoMakesUsableDatabase()
    {
        QTemporaryDir dir;
        const ProgramRun r = run(dir.path(), {QStringLiteral("init"), QStringLiteral("--demo")});
        QCOMPARE(r.code, 0);
        const QString password = r.out.section(QStringLiteral("Пароль: "), 1).section(u'\n', 0, 0).trimmed();
        QVERIFY2(password.size() >= 10, qPrintable(r.out));

        auto db = data::Database::open(dir.filePath(QStringLiteral("base.db")));
        auto count = [&](const QString &sql) { QSqlQuery q = db->exec(sql); q.next(); return q.value(0).toInt(); };
        QVERIFY(count(QStringLiteral("SELECT count(*) FROM works")) >= 30);
        QVERIFY(count(QStringLiteral("SELECT count(*) FROM works WHERE data_end IS NOT NULL")) > 0);
        QVERIFY(count(QStringLiteral("SELECT count(*) FROM reason")) >= 10);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM reason WHERE length(name_nevih) > 25")), 0);
        QVERIFY(count(QStringLiteral("SELECT count(*) FROM tabel")) > 100);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM data_per")), 1);
        QSqlQuery hash = db->exec(QStringLiteral("SELECT user_pasw FROM users WHERE user_name = 'admin'"));
        QVERIFY(hash.next());
        QVERIFY(hash.value(0).toString().startsWith(QStringLiteral("$argon2id$")));
        QVERIFY(!r.out.contains(hash.value(0).toString()));
        db.reset();
        QVERIFY(login(dir.filePath(QStringLiteral("base.db")), QStringLiteral("admin"), password));

        // A second init leaves the database as it was.
        const QByteArray before = [&] { QFile f(dir.filePath(QStringLiteral("base.db"))); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        const ProgramRun again = run(dir.path(), {QStringLiteral("init")});
        QVERIFY(again.code != 0);
        QVERIFY2(again.err.contains(QStringLiteral("уже містить")), qPrintable(again.err));
        QFile f(dir.filePath(QStringLiteral("base.db")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    void users()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("other.db"));
        const QStringList db{QStringLiteral("--database"), file};
        QCOMPARE(run(dir.path(), QStringList{QStringLiteral("init")} + db).code, 0);
        {
            // An empty database starts on the current month, as the demo does.
            auto created = data::Database::open(file);
            QSqlQuery period = created->exec(QStringLiteral("SELECT Data FROM data_per"));
            QVERIFY(period.next());
            const QDate today = QDate::currentDate();
            QCOMPARE(period.value(0).toString().left(10), QDate(today.year(), today.month(), 1).toString(Qt::ISODate));
            QVERIFY(!period.next());
        }
        QCOMPARE(run(dir.path(), QStringList{QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("олена"), QStringLiteral("--password-stdin")} + db,
                     "Пароль з пробілом\n").code, 0);
        QVERIFY(login(file, QStringLiteral("олена"), QStringLiteral("Пароль з пробілом")));
        const ProgramRun twice = run(dir.path(), QStringList{QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("олена"), QStringLiteral("--password-stdin")} + db, "x\n");
        QVERIFY(twice.code != 0);
        QVERIFY(twice.err.contains(QStringLiteral("уже є")));
        QCOMPARE(run(dir.path(), QStringList{QStringLiteral("user"), QStringLiteral("passwd"), QStringLiteral("олена"), QStringLiteral("--password-stdin")} + db, "нове\n").code, 0);
        QVERIFY(!login(file, QStringLiteral("олена"), QStringLiteral("Пароль з пробілом")));
        QVERIFY(login(file, QStringLiteral("олена"), QStringLiteral("нове")));
        const ProgramRun list = run(dir.path(), QStringList{QStringLiteral("user"), QStringLiteral("list")} + db);
        QCOMPARE(list.out, QStringLiteral("олена\n"));
        // The last login goes only when forced.
        QVERIFY(run(dir.path(), QStringList{QStringLiteral("user"), QStringLiteral("remove"), QStringLiteral("олена")} + db).code != 0);
        QCOMPARE(run(dir.path(), QStringList{QStringLiteral("user"), QStringLiteral("list")} + db).out, QStringLiteral("олена\n"));
        QCOMPARE(run(dir.path(), QStringList{QStringLiteral("user"), QStringLiteral("remove"), QStringLiteral("олена"), QStringLiteral("--force")} + db).code, 0);
        QCOMPARE(run(dir.path(), QStringList{QStringLiteral("user"), QStringLiteral("list")} + db).out, QString());
        QVERIFY(run(dir.path(), QStringList{QStringLiteral("user"), QStringLiteral("remove"), QStringLiteral("олена")} + db).code != 0);
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown verb") << QStringList{QStringLiteral("frobnicate")} << QStringLiteral("Невідома команда");
        QTest::newRow("unknown option") << QStringList{QStringLiteral("init"), QStringLiteral("--forced")} << QStringLiteral("Невідомий параметр");
        QTest::newRow("another verb's option") << QStringList{QStringLiteral("init"), QStringLiteral("--force")}
                                               << QStringLiteral("Команда init не приймає --force: це параметр команди user.");
        QTest::newRow("no database for users") << QStringList{QStringLiteral("user"), QStringLiteral("list")} << QStringLiteral("zevra init");
        QTest::newRow("bad count") << QStringList{QStringLiteral("init"), QStringLiteral("--demo"), QStringLiteral("--employees"), QStringLiteral("-3")} << QStringLiteral("--employees має бути цілим числом від 1 до 100000, а не «-3».");
        QTest::newRow("password in URL") << QStringList{QStringLiteral("user"), QStringLiteral("list"), QStringLiteral("--database"), QStringLiteral("postgresql://u:topsecret@127.0.0.1:1/x")} << QStringLiteral("PGPASSWORD");
        QTest::newRow("missing value") << QStringList{QStringLiteral("init"), QStringLiteral("--database")} << QStringLiteral("потрібне значення");
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const ProgramRun r = run(dir.path(), args);
        QVERIFY(r.code != 0);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(!r.err.contains(QStringLiteral("topsecret")));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("base.db"))) || args.first() == u"init");
    }

    // Each verb takes its own options: another verb's, an unknown one or one
    // given twice is refused before anything is opened or written.
    void optionsOutsideTheVerb_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message"); // the whole first line after "zevra: "
        const QString help = QStringLiteral(" Довідка: zevra --help");
        auto list = [](const char *text) { return QString::fromUtf8(text).split(u' '); };
        QTest::newRow("init --employee") << list("init --employee 5")
                                         << "Команда init не приймає --employee: це параметр команди report або log." + help;
        QTest::newRow("init --demo --from") << list("init --demo --from=2020-01-01")
                                            << "Команда init не приймає --from: це параметр команди report або log." + help;
        QTest::newRow("user list --from") << list("user list --from 2020-01-01")
                                          << "Команда user не приймає --from: це параметр команди report або log." + help;
        QTest::newRow("user add --demo") << list("user add олена --demo --password-stdin")
                                         << "Команда user не приймає --demo: це параметр команди init." + help;
        QTest::newRow("option before the verb") << list("--replace user list")
                                                << "Команда user не приймає --replace: це параметр команди import." + help;
        QTest::newRow("import --output") << list("import old.mdb --output x.pdf")
                                         << "Команда import не приймає --output: це параметр команди report або log." + help;
        QTest::newRow("report --timeout") << list("report chart --from 2026-01-01 --to 2026-01-31 --output x.pdf --timeout 5")
                                          << "Команда report не приймає --timeout: це параметр команди import." + help;
        QTest::newRow("no verb") << list("--demo") << "Параметр --demo діє лише з командою init." + help;
        QTest::newRow("unknown") << list("user list --quiet") << "Невідомий параметр «--quiet»." + help;
        QTest::newRow("flag twice") << list("init --demo --demo") << QStringLiteral("Параметр --demo задано двічі: залиште один.");
        QTest::newRow("value twice") << list("report chart --from 2026-01-01 --from=2026-02-01 --to 2026-03-01 --output x.pdf")
                                     << QStringLiteral("Параметр --from задано двічі: залиште один.");
        QTest::newRow("database twice") << list("user list --database other.db") << QStringLiteral("Параметр --database задано двічі: залиште один.");
        QTest::newRow("flag with a value") << list("init --demo=yes") << QStringLiteral("Параметр --demo не приймає значення.");
    }
    void optionsOutsideTheVerb()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("base.db"));
        QCOMPARE(run(dir.path(), {QStringLiteral("init")}).code, 0);
        auto bytes = [&] { QFile f(file); return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(); };
        const QByteArray before = bytes();
        const ProgramRun r = run(dir.path(), QStringList{QStringLiteral("--database"), file} + args);
        QCOMPARE(r.code, 2);
        QCOMPARE(r.err.section(u'\n', 0, 0), QStringLiteral("zevra: ") + message);
        QCOMPARE(r.out, QString());
        QCOMPARE(bytes(), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{QStringLiteral("base.db")});
    }

    // The sentence is for the clerk; the engine's words and code only when asked for.
    void engineTextOnlyWhenVerbose()
    {
        QTemporaryDir dir;
        QFile junk(dir.filePath(QStringLiteral("junk.db")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("a letter to a friend, not a database\n");
        junk.close();
        const QString sentence = QStringLiteral("zevra: Файл «junk.db» не є базою даних Зевра або пошкоджений.");
        const QStringList args{QStringLiteral("user"), QStringLiteral("list"), QStringLiteral("--database"), QStringLiteral("junk.db")};
        const ProgramRun plain = run(dir.path(), args);
        QCOMPARE(plain.code, 1);
        QCOMPARE(plain.err, sentence + u'\n');
        const ProgramRun verbose = run(dir.path(), QStringList{QStringLiteral("--verbose")} + args);
        QCOMPARE(verbose.code, 1);
        QVERIFY2(verbose.err.startsWith(sentence + QStringLiteral("\n\n")), qPrintable(verbose.err));
        QVERIFY2(QRegularExpression(QStringLiteral("\\n\\n.{6,} \\(\\d+\\)\\n$")).match(verbose.err).hasMatch(), qPrintable(verbose.err));
    }

    void desktopWithoutDisplaySaysSo()
    {
        QTemporaryDir dir;
        const ProgramRun r = run(dir.path(), {}, {}, zevra::test::displayVariables());
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("немає графічного дисплея")), qPrintable(r.err));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("base.db"))));
    }

    void helpAndVersion()
    {
        QTemporaryDir dir;
        const ProgramRun help = run(dir.path(), {QStringLiteral("--help")});
        QCOMPARE(help.code, 0);
        QVERIFY(help.out.contains(QStringLiteral("zevra init")));
        const ProgramRun version = run(dir.path(), {QStringLiteral("--version")});
        QCOMPARE(version.code, 0);
        QVERIFY(version.out.startsWith(QStringLiteral("zevra ")));
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
