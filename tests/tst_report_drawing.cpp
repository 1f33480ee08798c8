// zevra-test: both-engines
// What the PDF writer is given reaches the page where the layout put it: each
// text of every page, in its own face, inside its box, none lost, whether the
// page's glyphs go to the writer one text at a time or gathered by face.
// Pages that cannot be kept for drawing (no room for their file) stop the
// save with the message that says so, and leave no file.
#include "FixtureReports.h"
#include "PdfWords.h"
#include "TestDatabase.h"

#include "dates/DateFormat.h"
#include "reportengine/PdfWriter.h"

#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>

using namespace zevra;
using zevra::test::PdfWord;
using zevra::test::TestDatabase;

namespace {

const QDateTime from(QDate(2026, 3, 1), QTime(0, 0));
const QDateTime to(QDate(2026, 3, 31), QTime(0, 0));

// Where the reader finds a glyph's origin against where the layout put it, in mm.
constexpr double tolerance = 0.3;

// The words of one line of a text on a page: those whose tops stand at the
// line's top and whose centres lie across its box.
QList<PdfWord> lineWords(const QList<PdfWord> &words, int page, const QRectF &line)
{
    QList<PdfWord> found;
    for (const PdfWord &word : words)
        if (word.page == page && std::abs(word.box.top() - line.top()) < tolerance
            && word.box.center().x() > line.left() - tolerance && word.box.center().x() < line.right() + tolerance)
            found << word;
    return found;
}

QString joined(const QList<PdfWord> &words)
{
    QStringList texts;
    for (const PdfWord &word : words)
        texts << word.text;
    return texts.join(u' ');
}

// Each line of a text shows its words at its top, where its alignment puts them.
void checkText(const QList<PdfWord> &words, int page, const reports::PlacedItem &item)
{
    const QStringList lines = item.lines.isEmpty() ? QStringList{item.text} : item.lines;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRectF line(item.rect.left(), item.rect.top() + i * item.linePitch, item.rect.width(), item.linePitch);
        const QList<PdfWord> shown = lineWords(words, page, line);
        const QString where = QStringLiteral("page %1, %2, line %3").arg(page + 1).arg(item.name).arg(i + 1);
        QVERIFY2(joined(shown) == lines[i].simplified(),
                 qPrintable(where + QStringLiteral(": «%1» shown as «%2»").arg(lines[i], joined(shown))));
        if (item.alignment & Qt::AlignRight)
            QVERIFY2(std::abs(shown.last().box.right() - line.right()) < tolerance, qPrintable(where));
        else if (item.alignment & Qt::AlignHCenter)
            QVERIFY2(std::abs((shown.first().box.left() + shown.last().box.right()) / 2 - line.center().x()) < tolerance,
                     qPrintable(where));
        else
            QVERIFY2(std::abs(shown.first().box.left() - line.left()) < tolerance, qPrintable(where));
    }
}

// No file this process writes may grow past `bytes` while it lives: the disk
// as good as full. A write past it fails (EFBIG) instead of ending the process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_before);
        rlimit limit = m_before;
        limit.rlim_cur = bytes;
        m_set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, SIG_DFL);
    }
    bool isSet() const { return m_set; }

private:
    rlimit m_before{};
    bool m_set = false;
};

} // namespace

class TestReportDrawing : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;

    std::unique_ptr<reports::PrintableReport> makeReport(const QString &kind) { return test::fixtureReport(t->db(), kind, from, to); }

private Q_SLOTS:
    void initTestCase() { dates::setAppLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine)); }

    void init()
    {
        ZEVRA_SKIP_WITHOUT_SERVER();
        t = std::make_unique<TestDatabase>();
        t->addReason(1, QStringLiteral("Відпустка"));
        t->addReason(2, QStringLiteral("Лікарняний по догляду дит"));
        // Several pages; names in Cyrillic and Latin, a long one, a reason
        // long enough to wrap, and hours that repeat from band to band.
        for (int n = 1; n <= 45; ++n) {
            // A character the report's face lacks comes from another font.
            const QString name = n == 7    ? QStringLiteral("Костянтинополь")
                                 : n == 11 ? QStringLiteral("Smith")
                                 : n == 13 ? QStringLiteral("Сніговик ☃")
                                           : QStringLiteral("Працівник%1").arg(n);
            t->addEmployee(n, name);
            for (int d = 1; d <= n % 4; ++d)
                t->addAbsence(n, QDate(2026, 3, d * 5), 1 + d % 2, 8);
        }
    }
    void cleanup() { t.reset(); }

    void everyTextInItsBox_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("timesheet") << QStringLiteral("timesheet");
        QTest::newRow("chart") << QStringLiteral("chart");
        QTest::newRow("totals") << QStringLiteral("totals");
    }
    void everyTextInItsBox()
    {
        QFETCH(QString, kind);
        const reports::ReportLayout layout = makeReport(kind)->layout();
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("звіт.pdf"));
        QCOMPARE(reports::writePdf(*makeReport(kind), pdf), layout.pageCount());
        const QList<PdfWord> words = test::pdfWordsOf(pdf);
        QVERIFY(!words.isEmpty());
        QCOMPARE(words.last().page, layout.pageCount() - 1);
        int texts = 0;
        for (int page = 0; page < layout.pageCount(); ++page) {
            auto check = [&](const reports::PlacedItem &item) {
                if (item.kind != reports::PlacedItem::Kind::Text || item.text.trimmed().isEmpty())
                    return;
                ++texts;
                checkText(words, page, item);
            };
            for (const reports::PlacedBand &band : layout.pages[page].bands)
                for (const reports::PlacedItem &item : band.items) {
                    check(item);
                    if (QTest::currentTestFailed())
                        return;
                }
            for (const reports::PlacedItem &item : layout.pages[page].extras)
                check(item);
        }
        QVERIFY(texts > 0);
    }

    // The pages are written into the file while the next are laid out; a write refused there still ends the save.
    void pagesWithoutRoomStopTheSave_data()
    {
        QTest::addColumn<int>("room");
        QTest::newRow("no room for a page") << 1024;
        QTest::newRow("room for the first page only") << 20 * 1024;
    }
    void pagesWithoutRoomStopTheSave()
    {
        QFETCH(int, room);
        const auto report = makeReport(QStringLiteral("timesheet"));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("звіт.pdf"));
        QString message;
        {
            const FileSizeLimit full{rlim_t(room)};
            QVERIFY(full.isSet());
            try {
                reports::writePdf(*report, pdf);
            } catch (const Error &e) {
                message = e.message();
            }
        }
        QVERIFY2(message.startsWith(QStringLiteral("Не вдалося записати файл «%1»: ").arg(QDir::toNativeSeparators(pdf))), qPrintable(message));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        // With room again the same report is written whole.
        QCOMPARE(reports::writePdf(*report, pdf), makeReport(QStringLiteral("timesheet"))->layout().pageCount());
    }
};

QTEST_MAIN(TestReportDrawing)
#include "tst_report_drawing.moc"
