#pragma once

#include <QList>
#include <QRectF>
#include <QString>

namespace zevra::test {

// A word as a PDF reader finds it: its page (from 0) and its box in
// millimetres from the paper's corner.
struct PdfWord
{
    int page = 0;
    QRectF box;
    QString text;
};

// The words of a PDF file as pdftotext -bbox gives them; a failure to read it ends in a warning and no words.
QList<PdfWord> pdfWordsOf(const QString &pdf);

} // namespace zevra::test
