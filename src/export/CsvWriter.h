#pragma once

#include "export/ExportTable.h"

#include <QByteArray>
#include <QLocale>

namespace zevra::exports {

// A table as CSV (RFC 4180: fields holding the separator, a quote or a line
// break are quoted, quotes doubled, CRLF between records), UTF-8 with a
// byte-order mark so that a spreadsheet program reads Cyrillic right. The
// separator is ';' where the locale writes a decimal comma (Ukrainian), else
// ','; numbers take the locale's decimal separator and no grouping, dates
// are ISO text. A text beginning with = + - @, a tab or a carriage return
// that is no number gets a leading apostrophe, so that no spreadsheet program
// runs it as a formula.
class CsvWriter
{
public:
    explicit CsvWriter(const QLocale &locale);

    QChar separator() const { return m_separator; }
    QByteArray text(const ExportTable &table) const;
    // The book's first sheet without its total rows, a row at a time; returns
    // the rows written. Throws zevra::Error; the file appears whole or not at all.
    int writeData(const ExportBook &book, const QString &fileName) const;

private:
    QString field(const QVariant &cell) const;
    QString textField(const QString &text) const;
    QString record(const QStringList &fields) const;
    QString headingRecord(const ExportTable &table) const;
    QString rowRecord(const ExportRow &row) const;

    QLocale m_locale;
    QChar m_separator;
};

} // namespace zevra::exports
