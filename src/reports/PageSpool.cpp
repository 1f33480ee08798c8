#include "reports/PageSpool.h"

#include "base/Errors.h"

#include <QDir>

namespace zevra::reports {

PageSpool::PageSpool() : m_file(QDir::temp().filePath(QStringLiteral("zevra-pages-XXXXXX")))
{
    if (!m_file.open())
        fail();
}

void PageSpool::useBuffer()
{
    m_stream.setDevice(nullptr);
    m_buffer.close();
    m_buffer.setBuffer(&m_bytes);
    m_buffer.open(QIODevice::ReadWrite);
    m_stream.setDevice(&m_buffer);
    m_stream.setVersion(QDataStream::Qt_6_0);
    // The file is read back by the same program: the machine's own byte order spares the swapping.
    m_stream.setByteOrder(QSysInfo::ByteOrder == QSysInfo::LittleEndian ? QDataStream::LittleEndian : QDataStream::BigEndian);
}

void PageSpool::fail()
{
    throw Error(QStringLiteral("Не вдалося записати сторінки звіту в тимчасовий файл: перевірте місце на диску."));
}

void PageSpool::writeItem(const PlacedItem &item)
{
    m_stream << qint8(item.kind) << item.name << item.rect << item.text << item.font.family << item.font.pointSize
             << item.font.bold << qint32(item.alignment) << item.fit << item.lines << item.linePitch << item.line
             << item.penWidth;
    if (item.kind == PlacedItem::Kind::Box) {
        m_stream << qint32(m_painters.size());
        m_painters.push_back(item.painter);
    }
}

PlacedItem PageSpool::readItem()
{
    PlacedItem item;
    qint8 kind = 0;
    qint32 alignment = 0;
    m_stream >> kind >> item.name >> item.rect >> item.text >> item.font.family >> item.font.pointSize >> item.font.bold
        >> alignment >> item.fit >> item.lines >> item.linePitch >> item.line >> item.penWidth;
    item.kind = PlacedItem::Kind(kind);
    item.alignment = Qt::Alignment(alignment);
    if (item.kind == PlacedItem::Kind::Box) {
        qint32 painter = 0;
        m_stream >> painter;
        item.painter = m_painters.value(painter);
    }
    return item;
}

// A page goes to the file, and comes back, in one piece: the stream works in memory.
void PageSpool::append(const LayoutPage &page)
{
    m_bytes.clear();
    useBuffer();
    m_stream << qint32(page.bands.size());
    for (const PlacedBand &band : page.bands) {
        m_stream << band.name << qint8(band.kind) << band.rect << qint32(band.items.size());
        for (const PlacedItem &item : band.items)
            writeItem(item);
    }
    m_stream << qint32(page.extras.size());
    for (const PlacedItem &item : page.extras)
        writeItem(item);
    const qint64 at = m_offsets.isEmpty() ? 0 : m_offsets.last() + m_sizes.last();
    if (m_stream.status() != QDataStream::Ok || !m_file.seek(at) || m_file.write(m_bytes) != m_bytes.size())
        fail();
    m_offsets.push_back(at);
    m_sizes.push_back(m_bytes.size());
}

LayoutPage PageSpool::page(int index)
{
    if (!m_file.seek(m_offsets.at(index)))
        fail();
    m_bytes = m_file.read(m_sizes.at(index));
    if (m_bytes.size() != m_sizes.at(index))
        throw Error(QStringLiteral("Не вдалося прочитати сторінки звіту з тимчасового файлу."));
    useBuffer();
    LayoutPage page;
    qint32 bands = 0;
    m_stream >> bands;
    page.bands.resize(bands);
    for (PlacedBand &band : page.bands) {
        qint8 kind = 0;
        qint32 items = 0;
        m_stream >> band.name >> kind >> band.rect >> items;
        band.kind = BandKind(kind);
        band.items.reserve(items);
        for (qint32 i = 0; i < items; ++i)
            band.items.push_back(readItem());
    }
    qint32 extras = 0;
    m_stream >> extras;
    for (qint32 i = 0; i < extras; ++i)
        page.extras.push_back(readItem());
    if (m_stream.status() != QDataStream::Ok)
        throw Error(QStringLiteral("Не вдалося прочитати сторінки звіту з тимчасового файлу."));
    return page;
}

} // namespace zevra::reports
