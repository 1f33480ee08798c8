#include "PdfWords.h"

#include <QProcess>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace zevra::test {

QList<PdfWord> pdfWordsOf(const QString &pdf)
{
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!reader.waitForFinished(120000) || reader.exitCode() != 0) {
        qWarning("pdftotext failed: %s", reader.readAllStandardError().constData());
        return {};
    }
    const QString html = QString::fromUtf8(reader.readAllStandardOutput());
    static const QRegularExpression item(QStringLiteral(
        R"re(<page |<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re"));
    constexpr double mmPerPoint = 25.4 / 72;
    QList<PdfWord> words;
    int page = -1;
    for (auto it = item.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedLength(1) == 0) {
            ++page;
            continue;
        }
        auto at = [&](int n) { return m.captured(n).toDouble() * mmPerPoint; };
        QString text = m.captured(5);
        // The reader writes its words as HTML text.
        text.replace(u"&apos;"_s, u"'"_s).replace(u"&quot;"_s, u"\""_s).replace(u"&lt;"_s, u"<"_s).replace(u"&gt;"_s, u">"_s);
        words.push_back({page, QRectF(QPointF(at(1), at(2)), QPointF(at(3), at(4))), text.replace(u"&amp;"_s, u"&"_s)});
    }
    return words;
}

} // namespace zevra::test
