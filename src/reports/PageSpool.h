#pragma once

#include "reports/ReportLayout.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QTemporaryFile>
#include <QVector>
#include <memory>

namespace zevra::reports {

// Pages laid out but not yet drawn, kept in a temporary file rather than in
// memory, so that a report of any length needs the memory of a few pages.
// Read back by index, in any order (the preview turns pages both ways).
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
    void writeItem(const PlacedItem &item);
    PlacedItem readItem();
    void useBuffer();
    [[noreturn]] static void fail();

    QTemporaryFile m_file;
    QByteArray m_bytes;
    QBuffer m_buffer;
    QDataStream m_stream;
    QVector<qint64> m_offsets;
    QVector<qint64> m_sizes;
    // What draws itself (the chart) cannot go to a file; it stays here.
    QVector<std::shared_ptr<const BoxPainter>> m_painters;
};

} // namespace zevra::reports
