// Reading Access files: the mdbtools reader process on the sample files and on
// files damaged here, the parent's handling of a reader that crashes, hangs or
// talks nonsense, and the parser of its output.
#include "base/Errors.h"
#include "import/ImportWriter.h"
#include "import/ReaderOutputParser.h"
#include "import/ReaderProcess.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include <sys/stat.h>

using namespace zevra;
using namespace zevra::import;

namespace {

const QString readerProgram = QStringLiteral(ZEVRA_BINARY_DIR "/zevra-mdb-reader");
const QString samples = QStringLiteral(ZEVRA_SAMPLES_DIR "/access");
const QStringList legacyTables{QStringLiteral("works"), QStringLiteral("reason"), QStringLiteral("tabel"),
                               QStringLiteral("data_per"), QStringLiteral("users")};

QString sample(const QString &name) { return samples + u'/' + name; }

QByteArray frame(const QByteArray &json) { return QByteArray::number(json.size()) + '\n' + json + '\n'; }

// A well-formed reader output with one table of two columns and the given rows.
QByteArray output(const QList<QByteArray> &rows, bool end = true)
{
    QByteArray out = "ZEVRA-MDB-READER 1\n";
    out += frame(R"({"t":"file","jet":4,"codePage":1252})");
    out += frame(R"({"t":"catalog","tables":["reason"],"queries":[]})");
    out += frame(R"({"t":"table","name":"reason","declaredRows":2,"columns":[{"name":"id_nevih","kind":"int32","size":4},{"name":"name_nevih","kind":"text","size":25}]})");
    for (const QByteArray &row : rows)
        out += frame(R"({"t":"row","v":)" + row + "}");
    out += frame(R"({"t":"tableEnd","name":"reason","rows":)" + QByteArray::number(rows.size()) + "}");
    if (end)
        out += frame(R"({"t":"end"})");
    return out;
}

// Jet 4 pages are 4 KiB; a table's definition page has type 2 and holds its
// column names in UTF-16.
qsizetype definitionPage(const QByteArray &file, const QString &columnName)
{
    const QByteArray name(reinterpret_cast<const char *>(columnName.utf16()), columnName.size() * 2);
    for (qsizetype page = 1; page * 4096 < file.size(); ++page) {
        const QByteArray bytes = file.mid(page * 4096, 4096);
        if (bytes.at(0) == 0x02 && bytes.contains(name))
            return page;
    }
    return -1;
}

void randomisePage(QByteArray &file, qsizetype page, quint32 seed)
{
    QRandomGenerator random(seed);
    for (qsizetype i = page * 4096; i < (page + 1) * 4096 && i < file.size(); ++i)
        file[i] = char(random.bounded(256));
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace

// QSKIP ends only the function it is written in, so the check stands in each test.
#define REQUIRE_SAMPLES() \
    do { \
        if (!QFileInfo::exists(sample(QStringLiteral("legacy-base.mdb")))) \
            QSKIP(qPrintable(QStringLiteral("the Access sample files are not in %1").arg(samples))); \
    } while (false)

class TestImportReader : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;


    QString script(const QString &name, const QByteArray &body)
    {
        const QString path = writeFile(m_dir, name, "#!/bin/sh\n" + body + '\n');
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
        return path;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // --- the parser ---------------------------------------------------------

    void parserReadsFramesAsTheyArrive()
    {
        const QByteArray bytes = output({R"([1,"Відпустка"])", R"([2,""])"});
        ReaderOutputParser parser(QStringLiteral("x.mdb"));
        // One byte at a time: a pipe may cut anywhere.
        for (char c : bytes) {
            QVERIFY(!parser.isComplete());
            parser.feed(QByteArray(1, c));
        }
        QVERIFY(parser.isComplete());
        QCOMPARE(parser.pendingBytes(), qsizetype(0));
        const LegacyTable *table = parser.file().table(QStringLiteral("REASON"));
        QVERIFY(table);
        QCOMPARE(table->rows.size(), qsizetype(2));
        QCOMPARE(table->rows[0][0], QVariant(qint64(1)));
        QCOMPARE(table->rows[0][1].toString(), QStringLiteral("Відпустка"));
        // An empty text is a value, not the absence of one.
        QVERIFY(!table->rows[1][1].isNull());
        QCOMPARE(table->rows[1][1].toString(), QString());
    }

    void parserRefusesBrokenOutput_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = output({R"([1,"a"])"});
        QTest::newRow("no header") << QByteArray("hello\n") + good;
        QTest::newRow("binary garbage") << QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\n", 17);
        QTest::newRow("length not a number") << QByteArray("ZEVRA-MDB-READER 1\nabc\n{}\n");
        QTest::newRow("huge length") << QByteArray("ZEVRA-MDB-READER 1\n99999999999\n");
        QTest::newRow("frame not terminated") << QByteArray("ZEVRA-MDB-READER 1\n2\n{}X");
        QTest::newRow("not JSON") << QByteArray("ZEVRA-MDB-READER 1\n") + frame("{nope");
        QTest::newRow("row before any table")
            << QByteArray("ZEVRA-MDB-READER 1\n") + frame(R"({"t":"file","jet":4})")
                   + frame(R"({"t":"catalog","tables":[],"queries":[]})") + frame(R"({"t":"row","v":[1]})");
        QTest::newRow("too few values") << output({"[1]"});
        QTest::newRow("text in a number column") << output({R"(["1","a"])"});
        QTest::newRow("fraction in a whole-number column") << output({R"([1.5,"a"])"});
        QTest::newRow("number in a text column") << output({R"([1,2])"});
        QTest::newRow("frames after the end") << good + frame(R"({"t":"end"})");
        QTest::newRow("unknown frame") << good.left(good.size() - frame(R"({"t":"end"})").size()) + frame(R"({"t":"what"})");
        QTest::newRow("other protocol version") << QByteArray("ZEVRA-MDB-READER 2\n");
    }

    void parserRefusesBrokenOutput()
    {
        QFETCH(QByteArray, bytes);
        ReaderOutputParser parser(QStringLiteral("x.mdb"));
        bool refused = false;
        try {
            parser.feed(bytes);
        } catch (const Error &error) {
            refused = true;
            QVERIFY(!error.message().isEmpty());
        }
        QVERIFY(refused);
        QVERIFY(!parser.isComplete());
    }

    void parserKnowsAnOutputCutShort()
    {
        const QByteArray bytes = output({R"([1,"a"])", R"([2,"b"])"});
        ReaderOutputParser parser(QStringLiteral("x.mdb"));
        parser.feed(bytes.left(bytes.size() - 5));
        QVERIFY(!parser.isComplete());
        QVERIFY(parser.pendingBytes() > 0);
    }

    // --- the child process ----------------------------------------------------

    void childFailuresAreReported_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        const QByteArray header = "printf 'ZEVRA-MDB-READER 1\\n'";
        QTest::newRow("crash") << QByteArray("kill -SEGV $$") << QStringLiteral("аварійно зупинилося");
        QTest::newRow("crash mid-output") << header + "\nprintf '40\\n{\"t\":\"file\"'\nkill -SEGV $$"
                                          << QStringLiteral("аварійно зупинилося");
        QTest::newRow("hang") << QByteArray("exec sleep 600") << QStringLiteral("не завершилося за 1 с");
        QTest::newRow("hang flooding standard error")
            << QByteArray("while :; do echo 'warning: page 7 is odd' >&2; done") << QStringLiteral("не завершилося за 1 с");
        QTest::newRow("garbage") << QByteArray("echo 'Segmentation fault (core dumped)'") << QStringLiteral("незрозумілому вигляді");
        QTest::newRow("silent exit") << QByteArray("exit 0") << QStringLiteral("обірвалося");
        QTest::newRow("error exit") << header + "\nexit 7" << QStringLiteral("код 7");
        QTest::newRow("not-access frame") << header + "\nprintf '%s\\n%s\\n' 33 '{\"t\":\"error\",\"code\":\"not-access\"}'\nexit 3"
                                          << QStringLiteral("не є базою даних Access");
    }

    void childFailuresAreReported()
    {
#ifndef Q_OS_UNIX
        QSKIP("the stand-in readers are shell scripts");
#endif
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        const QString mdb = writeFile(m_dir, QStringLiteral("any.mdb"), "x");
        ReaderProcess reader(script(QStringLiteral("reader-%1.sh").arg(QTest::currentDataTag()).replace(u' ', u'-'), body));
        reader.setTimeout(std::chrono::seconds(1));
        QString message;
        try {
            reader.read(mdb, legacyTables);
        } catch (const Error &error) {
            message = error.fullText();
        }
        QVERIFY2(message.contains(expected), qPrintable(message));
        // Standard error is kept short however much the reader writes.
        QVERIFY(message.size() < 2000);
    }

    void missingReaderIsNamed()
    {
        const QString mdb = writeFile(m_dir, QStringLiteral("any.mdb"), "x");
        ReaderProcess reader(m_dir.filePath(QStringLiteral("no-such-reader")));
        QVERIFY_THROWS_EXCEPTION(Error, reader.read(mdb, legacyTables));
        try {
            reader.read(mdb, legacyTables);
        } catch (const Error &error) {
            QVERIFY(error.message().contains(u"no-such-reader"));
        }
    }

    // --- the real reader on the sample files -----------------------------------

    void legacyFileReadsExactly()
    {
        REQUIRE_SAMPLES();
        ReaderProcess reader(readerProgram);
        const LegacyFile file = reader.read(sample(QStringLiteral("legacy-base.mdb")), legacyTables);
        QCOMPARE(file.jetVersion, 4);
        QCOMPARE(file.tableNames, legacyTables);
        QCOMPARE(file.queryNames, QStringList{QStringLiteral("Now_works")});

        const LegacyTable *works = file.table(QStringLiteral("works"));
        QVERIFY(works);
        QCOMPARE(works->rows.size(), qsizetype(5));
        QCOMPARE(works->declaredRows, qint64(5));
        const QVariant none;
        const QList<QVariantList> expectedWorks{
            {qint64(1), QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Иванович"), 36965.0, none},
            {qint64(2), QStringLiteral("Петрова"), QStringLiteral("Мария"), QStringLiteral("Сергеевна"), 36039.0, none},
            {qint64(3), QStringLiteral("Сидоров"), QStringLiteral("Алексей"), QStringLiteral("Петрович"), 38393.0, 40359.0},
            {qint64(4), QStringLiteral("Кузнецова"), QStringLiteral("Ольга"), QStringLiteral("Александровна"), 41218.0, none},
            {qint64(5), QStringLiteral("Ёлкин"), QStringLiteral("Пётр"), QStringLiteral(""), 42016.0, none},
        };
        QCOMPARE(works->rows, expectedWorks);
        // The empty patronymic is an empty text, not a missing value.
        QVERIFY(!works->rows[4][3].isNull());

        const LegacyTable *tabel = file.table(QStringLiteral("tabel"));
        QVERIFY(tabel);
        QCOMPARE(tabel->rows.size(), qsizetype(10));
        QCOMPARE(tabel->rows[8], (QVariantList{qint64(1), 42429.0, qint64(2), qint64(8)})); // 29 February 2016
        QCOMPARE(file.table(QStringLiteral("reason"))->rows[0],
                 (QVariantList{qint64(1), QStringLiteral("Больничный")}));
        QCOMPARE(file.table(QStringLiteral("data_per"))->rows, (QList<QVariantList>{{42401.0}}));
        QCOMPARE(file.table(QStringLiteral("users"))->rows,
                 (QList<QVariantList>{{QStringLiteral("Администратор"), QStringLiteral("пароль123")}}));
    }

    void unicodeTextArrivesAsUtf8()
    {
        REQUIRE_SAMPLES();
        ReaderProcess reader(readerProgram);
        const LegacyFile file = reader.read(sample(QStringLiteral("testUnicodeCompV2003.mdb")), {QStringLiteral("Table")});
        const LegacyTable *table = file.table(QStringLiteral("Table"));
        QVERIFY(table);
        QCOMPARE(qint64(table->rows.size()), table->declaredRows);
        QStringList texts;
        for (const QVariantList &row : table->rows)
            texts << row[1].toString();
        QVERIFY(texts.contains(QStringLiteral("Мир")));
        QVERIFY(texts.contains(QStringLiteral(u"\u03f0\u03b1\u1f76 \u03c4\u1f79\u03c4' \u1f10\u03b3\u1f7c \u039a\u1f7b\u03f0\u03bb\u03c9\u03c0\u03b1")));
        QVERIFY(texts.contains(QStringLiteral("漢字仮名交じり文")));
        QVERIFY(texts.contains(QStringLiteral("ääkkösiä")));
        QVERIFY(file.textWarnings.isEmpty());
    }

    void jet3FileIsRead()
    {
        REQUIRE_SAMPLES();
        ReaderProcess reader(readerProgram);
        const LegacyFile file = reader.read(sample(QStringLiteral("test2V1997.mdb")), {QStringLiteral("MSP_PROJECTS")});
        QCOMPARE(file.jetVersion, 3);
        const LegacyTable *table = file.table(QStringLiteral("MSP_PROJECTS"));
        QVERIFY(table);
        QCOMPARE(table->rows.size(), qsizetype(1));
        const QVariantList &row = table->rows.first();
        QCOMPARE(row[table->columnIndex(QStringLiteral("PROJ_NAME"))].toString(), QStringLiteral("Project1"));
        // Code page 1252 text through to UTF-8.
        QCOMPARE(row[table->columnIndex(QStringLiteral("PROJ_OPT_CURRENCY_SYMBOL"))].toString(), QStringLiteral("£"));
        // A date with a time of day: 3 February 2006, 8:00.
        const double start = row[table->columnIndex(QStringLiteral("PROJ_OPT_DEF_START_TIME"))].toDouble();
        QCOMPARE(std::floor(start), 38751.0);
        QCOMPARE(qRound((start - 38751.0) * 24 * 60), 8 * 60);
        QCOMPARE(row[table->columnIndex(QStringLiteral("PROJ_OPT_CALC_ACT_COSTS"))], QVariant(true));
        // The whole legacy schema is missing here, and the import says which tables.
        ReaderProcess legacyReader(readerProgram);
        const LegacyFile asLegacy = legacyReader.read(sample(QStringLiteral("test2V1997.mdb")), legacyTables);
        try {
            ImportWriter writer(asLegacy);
            QFAIL("a file without the legacy tables was accepted");
        } catch (const Error &error) {
            QVERIFY2(error.message().contains(u"немає таблиць: works, reason, tabel, data_per, users"), qPrintable(error.message()));
            QVERIFY(error.message().contains(u"MSP_PROJECTS"));
        }
    }

    void damagedFilesGiveAClearMessage_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        if (!QFileInfo::exists(sample(QStringLiteral("legacy-base.mdb")))) {
            QTest::newRow("no samples") << QString() << QString();
            return;
        }
        QFile legacyFile(sample(QStringLiteral("legacy-base.mdb")));
        QVERIFY(legacyFile.open(QIODevice::ReadOnly));
        const QByteArray legacy = legacyFile.readAll();

        QTest::newRow("mdbtools crashes on it") << sample(QStringLiteral("damaged-segv.mdb")) << QStringLiteral("невідомий тип даних");
        QTest::newRow("mdbtools never returns on it") << sample(QStringLiteral("damaged-hang-jet3.mdb"))
                                                      << QStringLiteral("не завершилося за 2 с");
        // A pipe nobody writes to: the reader waits on it for ever, as on a file that never ends.
        const QString pipe = m_dir.filePath(QStringLiteral("pipe.mdb"));
        QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        QTest::newRow("the reader never returns") << pipe << QStringLiteral("не завершилося за 2 с");
        QTest::newRow("zero bytes") << writeFile(m_dir, QStringLiteral("empty.mdb"), {}) << QStringLiteral("не є базою даних Access");
        QTest::newRow("a text file") << writeFile(m_dir, QStringLiteral("notes.mdb"), "Табель за лютий\n")
                                     << QStringLiteral("не є базою даних Access");
        QTest::newRow("first page only") << writeFile(m_dir, QStringLiteral("page0.mdb"), legacy.left(4096))
                                         << QStringLiteral("пошкоджений");
        QTest::newRow("cut in half") << writeFile(m_dir, QStringLiteral("half.mdb"), legacy.left(legacy.size() / 2))
                                     << QStringLiteral("пошкоджений");
        QTest::newRow("cut mid-page") << writeFile(m_dir, QStringLiteral("midpage.mdb"), legacy.left(legacy.size() / 2 + 1234))
                                      << QStringLiteral("пошкоджений");
        // Random bytes over the definition page of each table.
        const QList<std::pair<QString, QString>> definitions{
            {QStringLiteral("works"), QStringLiteral("f_rab")}, {QStringLiteral("reason"), QStringLiteral("name_nevih")},
            {QStringLiteral("tabel"), QStringLiteral("tabel_hour")}, {QStringLiteral("users"), QStringLiteral("user_pasw")}};
        for (const auto &[table, column] : definitions) {
            const qsizetype page = definitionPage(legacy, column);
            QVERIFY2(page > 0, qPrintable(table));
            QByteArray damaged = legacy;
            randomisePage(damaged, page, quint32(page));
            QTest::addRow("random bytes over the definition of %s", qPrintable(table))
                << writeFile(m_dir, QStringLiteral("random-%1.mdb").arg(table), damaged) << QStringLiteral("пошкоджений");
        }
    }

    void damagedFilesGiveAClearMessage()
    {
        REQUIRE_SAMPLES();
        QFETCH(QString, path);
        QFETCH(QString, expected);
        ReaderProcess reader(readerProgram);
        reader.setTimeout(std::chrono::seconds(2));
        QString message;
        try {
            const LegacyFile file = reader.read(path, legacyTables);
            ImportWriter writer(file);
            // What was read whole, yet lost rows, stops here.
            QVERIFY2(!writer.canWrite(), qPrintable(writer.report().text()));
            message = writer.report().text();
        } catch (const Error &error) {
            message = error.fullText();
        }
        QVERIFY2(message.contains(expected), qPrintable(message));
    }

    // Random bytes over every page in turn: whatever mdbtools makes of it, the
    // outcome is a complete reading or a zevra::Error, never a crash or a hang
    // of this process.
    void randomPagesNeverTakeTheProgramDown()
    {
        REQUIRE_SAMPLES();
        QFile legacyFile(sample(QStringLiteral("legacy-base.mdb")));
        QVERIFY(legacyFile.open(QIODevice::ReadOnly));
        const QByteArray legacy = legacyFile.readAll();
        int failures = 0;
        for (qsizetype page = 1; page * 4096 < legacy.size(); ++page) {
            QByteArray damaged = legacy;
            randomisePage(damaged, page, quint32(1000 + page));
            const QString path = writeFile(m_dir, QStringLiteral("sweep.mdb"), damaged);
            ReaderProcess reader(readerProgram);
            reader.setTimeout(std::chrono::seconds(10));
            try {
                const LegacyFile file = reader.read(path, legacyTables);
                ImportWriter writer(file);
                if (!writer.canWrite())
                    ++failures;
            } catch (const Error &error) {
                QVERIFY2(!error.message().isEmpty(), qPrintable(QString::number(page)));
                ++failures;
            }
        }
        // The pages that hold our five tables are among those damaged.
        QVERIFY(failures >= 5);
    }
};

QTEST_GUILESS_MAIN(TestImportReader)
#include "tst_import_reader.moc"
