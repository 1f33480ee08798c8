#pragma once

#include "reportengine/ReportLayout.h"

#include <QByteArray>
#include <QHash>
#include <QTemporaryFile>
#include <QVector>
#include <memory>

namespace zevra::reports {

// Pages laid out but not yet drawn, kept in a temporary file rather than in
// memory, so that a report of any length needs the memory of a few pages.
// Read back by index, in any order (the preview turns pages both ways).
// A page goes to the file and comes back in one piece, as plain bytes in the
// machine's own order: the file never leaves the program that wrote it. The
// names of items and the faces, a few dozen over a whole report, are written
// once and referred to by number, so that reading a page back shares them
// rather than making each again.
class PageSpool
{
public:
    PageSpool();
    PageSpool(const PageSpool &) = delete;
    PageSpool &operator=(const PageSpool &) = delete;

    void append(const LayoutPage &page);
    LayoutPage page(int index);
    int count() const { return int(m_offsets.size()); }

private:
    class Writer;
    class Reader;
    void writeItem(Writer &out, const PlacedItem &item);
    PlacedItem readItem(Reader &in) const;
    quint32 nameId(const QString &name);
    quint32 fontId(const FontSpec &font);
    [[noreturn]] static void fail();

    QTemporaryFile m_file;
    QByteArray m_bytes;
    QVector<qint64> m_offsets;
    QVector<qint64> m_sizes;
    QVector<QString> m_names;
    QHash<QString, quint32> m_nameIds;
    QVector<FontSpec> m_fonts;
    QHash<FontSpec, quint32> m_fontIds;
    // What draws itself (the chart) cannot go to a file; it stays here.
    QVector<std::shared_ptr<const BoxPainter>> m_painters;
};

} // namespace zevra::reports
