// The reports' PDF files as an archive takes them, read back by qpdf and
// poppler: the file is sound, every face is embedded as a tagged subset, the
// structure tree reads as headings, tables with header cells and a figure
// with its alternative text, and the XMP metadata and the output intent say
// what PDF/A-2b asks.
#include "TestDatabase.h"
#include "ZevraProgram.h"

#include "dates/DateFormat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

using namespace zevra;
using zevra::test::displayVariables;
using zevra::test::ProgramRun;
using zevra::test::runZevra;
using zevra::test::TestDatabase;

namespace {

struct Output
{
    int code = -1;
    QByteArray out;
    QByteArray err;
};

Output run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

// The file's objects by their "obj:N 0 R" keys, streams decoded.
QJsonObject objectsOf(const QString &pdf)
{
    const Output json = run(QStringLiteral("qpdf"), {QStringLiteral("--json"), QStringLiteral("--json-stream-data=inline"),
                                                     QStringLiteral("--decode-level=generalized"), pdf});
    return QJsonDocument::fromJson(json.out).object().value(QStringLiteral("qpdf")).toArray().at(1).toObject();
}

QJsonObject valueOf(const QJsonObject &objects, const QJsonValue &ref)
{
    const QJsonObject object = objects.value(QStringLiteral("obj:") + ref.toString()).toObject();
    return object.contains(QStringLiteral("stream")) ? object.value(QStringLiteral("stream")).toObject().value(QStringLiteral("dict")).toObject()
                                                     : object.value(QStringLiteral("value")).toObject();
}

QByteArray streamData(const QJsonObject &objects, const QJsonValue &ref)
{
    const QJsonObject stream = objects.value(QStringLiteral("obj:") + ref.toString()).toObject().value(QStringLiteral("stream")).toObject();
    return QByteArray::fromBase64(stream.value(QStringLiteral("data")).toString().toLatin1());
}

QJsonObject catalogOf(const QJsonObject &objects)
{
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        const QJsonObject dict = it.value().toObject().value(QStringLiteral("value")).toObject();
        if (dict.value(QStringLiteral("/Type")).toString() == QStringLiteral("/Catalog"))
            return dict;
    }
    return {};
}

// The structure elements under one, depth first, as "role" or "role:alternative text".
void walk(const QJsonObject &objects, const QJsonValue &ref, QStringList &roles, QStringList &path, QStringList &found)
{
    const QJsonObject element = valueOf(objects, ref);
    const QString role = element.value(QStringLiteral("/S")).toString().mid(1);
    path << role;
    found << path.join(u'/');
    if (element.contains(QStringLiteral("/Alt")))
        roles << role + u':' + element.value(QStringLiteral("/Alt")).toString();
    else
        roles << role;
    const QJsonValue kids = element.value(QStringLiteral("/K"));
    const QJsonArray list = kids.isArray() ? kids.toArray() : QJsonArray{kids};
    for (const QJsonValue &kid : list)
        if (kid.isString() && kid.toString().endsWith(QStringLiteral(" R")))
            walk(objects, kid, roles, path, found);
    path.removeLast();
}

} // namespace

class TestPdfArchive : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;

    QString report(const QString &kind, const QString &name)
    {
        const QString pdf = t->dir() + u'/' + name;
        const ProgramRun r = runZevra({QStringLiteral("--database"), t->location(), QStringLiteral("report"), kind, QStringLiteral("--from"),
                                       QStringLiteral("2026-12-01"), QStringLiteral("--to"), QStringLiteral("2026-12-31"),
                                       QStringLiteral("--output"), pdf},
                                      {t->dir(), {}, displayVariables()});
        if (r.code != 0)
            qWarning("%s", qPrintable(r.err));
        return pdf;
    }

private Q_SLOTS:
    void initTestCase()
    {
        dates::setAppLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
        for (const char *tool : {"qpdf", "pdffonts"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP("qpdf or pdffonts is missing: scripts/install-deps.sh installs them");
    }
    void init()
    {
        t = std::make_unique<TestDatabase>(TestDatabase::Engine::Sqlite);
        t->addEmployee(1, QStringLiteral("Шевченко"), QStringLiteral("Тарас"), QStringLiteral("Григорович"));
        t->addEmployee(2, QStringLiteral("Коваленко"), QStringLiteral("Олена"), QStringLiteral("Іванівна"));
        t->addReason(1, QStringLiteral("Відпустка"));
        t->addReason(2, QStringLiteral("Лікарняний"));
        t->addAbsence(1, QDate(2026, 12, 1), 1, 8);
        t->addAbsence(1, QDate(2026, 12, 2), 2, 8);
        t->addAbsence(2, QDate(2026, 12, 31), 2, 6);
    }
    void cleanup() { t.reset(); }

    void fileIsSoundAndEmbedsTaggedSubsets_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("timesheet") << QStringLiteral("timesheet");
        QTest::newRow("chart") << QStringLiteral("chart");
        QTest::newRow("totals") << QStringLiteral("totals");
    }
    void fileIsSoundAndEmbedsTaggedSubsets()
    {
        QFETCH(QString, kind);
        const QString pdf = report(kind, kind + QStringLiteral(".pdf"));
        const Output check = run(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
        QVERIFY2(check.code == 0, check.out + check.err);
        QVERIFY2(check.out.contains("No syntax or stream encoding errors found"), check.out);
        QVERIFY2(check.err.isEmpty(), check.err);

        const Output fonts = run(QStringLiteral("pdffonts"), {pdf});
        QCOMPARE(fonts.code, 0);
        const QList<QByteArray> rows = fonts.out.split('\n').mid(2);
        int faces = 0;
        for (const QByteArray &row : rows) {
            if (row.trimmed().isEmpty())
                continue;
            ++faces;
            QVERIFY2(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+\\S+ ")).match(QString::fromUtf8(row)).hasMatch(), row);
            // emb, sub and uni, in that order, before the object's number.
            QVERIFY2(QRegularExpression(QStringLiteral(" yes +yes +yes +\\d+ +0\\s*$")).match(QString::fromUtf8(row)).hasMatch(), row);
        }
        QVERIFY(faces > 0);
    }

    // A screen reader reads the timesheet as a heading, then each employee and his table, whose header cells name the columns.
    void structureTreeHoldsTheTablesHeaderCells()
    {
        const QString pdf = report(QStringLiteral("timesheet"), QStringLiteral("табель.pdf"));
        const QJsonObject objects = objectsOf(pdf);
        const QJsonObject catalog = catalogOf(objects);
        QCOMPARE(catalog.value(QStringLiteral("/MarkInfo")).toObject().value(QStringLiteral("/Marked")).toBool(), true);
        const QJsonObject root = valueOf(objects, catalog.value(QStringLiteral("/StructTreeRoot")));
        QCOMPARE(root.value(QStringLiteral("/Type")).toString(), QStringLiteral("/StructTreeRoot"));
        QStringList roles, path, paths;
        walk(objects, root.value(QStringLiteral("/K")), roles, path, paths);
        QCOMPARE(roles.first(), QStringLiteral("Document"));
        QCOMPARE(roles.at(1), QStringLiteral("H1"));
        QVERIFY2(paths.contains(QStringLiteral("Document/Table/TR/TH")), qPrintable(paths.join(u' ')));
        QVERIFY2(paths.contains(QStringLiteral("Document/Table/TR/TD")), qPrintable(paths.join(u' ')));
        QVERIFY(roles.count(QStringLiteral("TH")) >= 3);
        // Each employee's line heads his own table, whose first row is the header.
        QVERIFY2(paths.contains(QStringLiteral("Document/H2")), qPrintable(paths.join(u' ')));
        for (qsizetype i = 0; i < paths.size(); ++i)
            if (paths[i] == QStringLiteral("Document/Table")) {
                QCOMPARE(paths.at(i - 1), QStringLiteral("Document/H2"));
                QCOMPARE(paths.at(i + 2), QStringLiteral("Document/Table/TR/TH"));
            }
        // Each page's marks reach their elements through the parent tree.
        QVERIFY(!root.value(QStringLiteral("/ParentTree")).toObject().value(QStringLiteral("/Nums")).toArray().isEmpty());
    }

    // A table longer than a page goes on over the next: its title and header row printed again
    // there are the page's header (pagination artifacts), not another heading and table.
    void aTableGoesOnOverThePages()
    {
        for (int tabN = 3; tabN < 120; ++tabN) {
            t->addEmployee(tabN, QStringLiteral("Бондаренко"));
            t->addAbsence(tabN, QDate(2026, 12, 3), 1, 8);
        }
        const QString pdf = report(QStringLiteral("totals"), QStringLiteral("підсумки.pdf"));
        const QJsonObject objects = objectsOf(pdf);
        int pages = 0;
        QByteArray contents;
        for (auto it = objects.begin(); it != objects.end(); ++it) {
            const QJsonObject page = it.value().toObject().value(QStringLiteral("value")).toObject();
            if (page.value(QStringLiteral("/Type")).toString() != QStringLiteral("/Page"))
                continue;
            ++pages;
            contents += streamData(objects, page.value(QStringLiteral("/Contents")));
        }
        QVERIFY2(pages >= 2, "the table should take more than a page");
        const QJsonObject root = valueOf(objects, catalogOf(objects).value(QStringLiteral("/StructTreeRoot")));
        QStringList roles, path, paths;
        walk(objects, root.value(QStringLiteral("/K")), roles, path, paths);
        QCOMPARE(roles.count(QStringLiteral("H1")), 1);
        QCOMPARE(roles.count(QStringLiteral("Table")), 1);
        const qsizetype headerCells = roles.count(QStringLiteral("TH"));
        QVERIFY(headerCells >= 4);
        QVERIFY(roles.lastIndexOf(QStringLiteral("TH")) < roles.indexOf(QStringLiteral("TD")));
        // On each later page: the title's two lines and the header row's cells.
        QCOMPARE(contents.count("/Artifact<</Type/Pagination/Subtype/Header>>BDC"), (pages - 1) * (2 + headerCells));
        // Every employee's row, on whichever page.
        QCOMPARE(roles.count(QStringLiteral("TR")), 1 + 119 + 1);
    }

    // Form П-5: every employee is a row of the form's one table, the one above its grid of rules too.
    void formP5IsOneTableOfEmployees()
    {
        const QString pdf = t->dir() + QStringLiteral("/п5.pdf");
        const ProgramRun r = runZevra({QStringLiteral("--database"), t->location(), QStringLiteral("report"), QStringLiteral("p5"),
                                       QStringLiteral("--month"), QStringLiteral("2026-12"), QStringLiteral("--output"), pdf},
                                      {t->dir(), {}, displayVariables()});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QJsonObject objects = objectsOf(pdf);
        const QJsonObject root = valueOf(objects, catalogOf(objects).value(QStringLiteral("/StructTreeRoot")));
        QStringList roles, path, paths;
        walk(objects, root.value(QStringLiteral("/K")), roles, path, paths);
        QCOMPARE(roles.count(QStringLiteral("Table")), 1);
        QCOMPARE(roles.count(QStringLiteral("H2")), 0);
        QVERIFY(roles.count(QStringLiteral("TH")) > 0);
        // The header row, then each employee's.
        QVERIFY2(roles.count(QStringLiteral("TR")) >= 3, qPrintable(roles.join(u' ')));
    }

    void chartIsAFigureWithItsText()
    {
        const QString pdf = report(QStringLiteral("chart"), QStringLiteral("діаграма.pdf"));
        const QJsonObject objects = objectsOf(pdf);
        const QJsonObject root = valueOf(objects, catalogOf(objects).value(QStringLiteral("/StructTreeRoot")));
        QStringList roles, path, paths;
        walk(objects, root.value(QStringLiteral("/K")), roles, path, paths);
        const QStringList figures = roles.filter(QRegularExpression(QStringLiteral("^Figure:")));
        QCOMPARE(figures.size(), 1);
        QVERIFY2(figures.first().contains(QStringLiteral("Відпустка")) && figures.first().contains(QStringLiteral("Лікарняний")),
                 qPrintable(figures.first()));
    }

    // PDF/A-2b: XMP metadata naming the part and the report with its period, an sRGB output intent.
    void metadataAndOutputIntentMakeItArchival()
    {
        const QString pdf = report(QStringLiteral("timesheet"), QStringLiteral("табель.pdf"));
        const QJsonObject objects = objectsOf(pdf);
        const QJsonObject catalog = catalogOf(objects);
        const QString xmp = QString::fromUtf8(streamData(objects, catalog.value(QStringLiteral("/Metadata"))));
        QVERIFY2(xmp.contains(QStringLiteral("<pdfaid:part>2</pdfaid:part>")), qPrintable(xmp));
        QVERIFY(xmp.contains(QStringLiteral("<pdfaid:conformance>B</pdfaid:conformance>")));
        QVERIFY(xmp.contains(QStringLiteral("<rdf:li xml:lang=\"x-default\">Табель невиходів</rdf:li>")));
        QVERIFY2(xmp.contains(QStringLiteral("з 01.12.2026 по 31.12.2026")), qPrintable(xmp));
        QVERIFY(xmp.startsWith(QStringLiteral("<?xpacket begin=\"") + QChar(0xFEFF)));

        const QJsonArray intents = catalog.value(QStringLiteral("/OutputIntents")).toArray();
        QCOMPARE(intents.size(), 1);
        const QJsonObject intent = intents.first().toObject();
        QCOMPARE(intent.value(QStringLiteral("/S")).toString(), QStringLiteral("/GTS_PDFA1"));
        const QJsonValue profile = intent.value(QStringLiteral("/DestOutputProfile"));
        QCOMPARE(valueOf(objects, profile).value(QStringLiteral("/N")).toInt(), 3);
        // An ICC profile of the RGB colour space: "RGB " at byte 16, "acsp" at byte 36.
        const QByteArray icc = streamData(objects, profile);
        QCOMPARE(icc.mid(16, 4), QByteArray("RGB "));
        QCOMPARE(icc.mid(36, 4), QByteArray("acsp"));
    }
};

QTEST_MAIN(TestPdfArchive)
#include "tst_pdf_archive.moc"
