#include "reportengine/PageSpool.h"

#include "base/Errors.h"

#include <QDir>
#include <array>
#include <cstring>
#include <type_traits>

namespace zevra::reports {

namespace {

// A text's length that stands for no text at all (a null string), kept apart from an empty one;
// so is a name's number.
constexpr quint32 nullText = 0xFFFFFFFF;

[[noreturn]] void unreadable()
{
    throw Error(QStringLiteral("Не вдалося прочитати сторінки звіту з тимчасового файлу."));
}

} // namespace

// Appends values to the page's bytes as they lie in memory.
class PageSpool::Writer
{
public:
    explicit Writer(QByteArray &bytes) : m_bytes(bytes) { m_bytes.resize(0); }
    template <typename T> void put(const T &value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        m_bytes.append(reinterpret_cast<const char *>(&value), sizeof value);
    }
    void put(const QRectF &r) { put(std::array{r.x(), r.y(), r.width(), r.height()}); }
    void put(const QLineF &l) { put(std::array{l.x1(), l.y1(), l.x2(), l.y2()}); }
    void put(const QString &text)
    {
        if (text.isNull()) {
            put(nullText);
            return;
        }
        put(quint32(text.size()));
        m_bytes.append(reinterpret_cast<const char *>(text.constData()), text.size() * qsizetype(sizeof(QChar)));
    }

private:
    QByteArray &m_bytes;
};

// Takes the values back in the order they were put, refusing to read past the page.
class PageSpool::Reader
{
public:
    explicit Reader(const QByteArray &bytes) : m_at(bytes.constData()), m_end(bytes.constData() + bytes.size()) {}
    template <typename T> T take()
    {
        static_assert(std::is_trivially_copyable_v<T>);
        T value;
        std::memcpy(&value, bytes(sizeof value), sizeof value);
        return value;
    }
    QRectF rect()
    {
        const auto v = take<std::array<double, 4>>();
        return QRectF(v[0], v[1], v[2], v[3]);
    }
    QLineF line()
    {
        const auto v = take<std::array<double, 4>>();
        return QLineF(v[0], v[1], v[2], v[3]);
    }
    QString text()
    {
        const auto size = take<quint32>();
        if (size == nullText)
            return {};
        return QString(reinterpret_cast<const QChar *>(bytes(size * sizeof(QChar))), qsizetype(size));
    }
    quint32 count(std::size_t smallestEach)
    {
        const auto n = take<quint32>();
        if (smallestEach && n > std::size_t(m_end - m_at) / smallestEach)
            unreadable();
        return n;
    }
    bool atEnd() const { return m_at == m_end; }

private:
    const char *bytes(std::size_t size)
    {
        if (size > std::size_t(m_end - m_at))
            unreadable();
        const char *at = m_at;
        m_at += size;
        return at;
    }
    const char *m_at;
    const char *m_end;
};

PageSpool::PageSpool() : m_file(QDir::temp().filePath(QStringLiteral("zevra-pages-XXXXXX")))
{
    if (!m_file.open())
        fail();
}

void PageSpool::fail()
{
    throw Error(QStringLiteral("Не вдалося записати сторінки звіту в тимчасовий файл: перевірте місце на диску."));
}

quint32 PageSpool::nameId(const QString &name)
{
    if (name.isNull())
        return nullText;
    auto it = m_nameIds.constFind(name);
    if (it != m_nameIds.constEnd())
        return *it;
    m_names.push_back(name);
    return m_nameIds.insert(name, quint32(m_names.size() - 1)).value();
}

quint32 PageSpool::fontId(const FontSpec &font)
{
    auto it = m_fontIds.constFind(font);
    if (it != m_fontIds.constEnd())
        return *it;
    m_fonts.push_back(font);
    return m_fontIds.insert(font, quint32(m_fonts.size() - 1)).value();
}

// Every field of every kind, as the item holds it: the file gives back exactly what was laid out.
void PageSpool::writeItem(Writer &out, const PlacedItem &item)
{
    out.put(qint8(item.kind));
    out.put(nameId(item.name));
    out.put(item.rect);
    out.put(item.text);
    out.put(fontId(item.font));
    out.put(qint32(item.alignment));
    out.put(qint8(item.fit));
    out.put(quint32(item.lines.size()));
    for (const QString &line : item.lines)
        out.put(line);
    out.put(item.linePitch);
    out.put(item.line);
    out.put(item.penWidth);
    if (item.kind == PlacedItem::Kind::Box) {
        out.put(quint32(m_painters.size()));
        m_painters.push_back(item.painter);
    }
}

PlacedItem PageSpool::readItem(Reader &in) const
{
    PlacedItem item;
    item.kind = PlacedItem::Kind(in.take<qint8>());
    item.name = m_names.value(in.take<quint32>());
    item.rect = in.rect();
    item.text = in.text();
    item.font = m_fonts.value(in.take<quint32>());
    item.alignment = Qt::Alignment(in.take<qint32>());
    item.fit = in.take<qint8>() != 0;
    const quint32 lines = in.count(sizeof(quint32));
    item.lines.reserve(lines);
    for (quint32 i = 0; i < lines; ++i)
        item.lines.push_back(in.text());
    item.linePitch = in.take<double>();
    item.line = in.line();
    item.penWidth = in.take<double>();
    if (item.kind == PlacedItem::Kind::Box)
        item.painter = m_painters.value(in.take<quint32>());
    return item;
}

void PageSpool::append(const LayoutPage &page)
{
    Writer out(m_bytes);
    out.put(quint32(page.bands.size()));
    for (const PlacedBand &band : page.bands) {
        out.put(nameId(band.name));
        out.put(qint8(band.kind));
        out.put(band.rect);
        out.put(quint32(band.items.size()));
        for (const PlacedItem &item : band.items)
            writeItem(out, item);
    }
    out.put(quint32(page.extras.size()));
    for (const PlacedItem &item : page.extras)
        writeItem(out, item);
    const qint64 at = m_offsets.isEmpty() ? 0 : m_offsets.last() + m_sizes.last();
    if (!m_file.seek(at) || m_file.write(m_bytes) != m_bytes.size())
        fail();
    m_offsets.push_back(at);
    m_sizes.push_back(m_bytes.size());
}

LayoutPage PageSpool::page(int index)
{
    const qint64 size = m_sizes.at(index);
    m_bytes.resize(size);
    if (!m_file.seek(m_offsets.at(index)) || m_file.read(m_bytes.data(), size) != size)
        unreadable();
    Reader in(m_bytes);
    LayoutPage page;
    page.bands.resize(in.count(sizeof(quint32)));
    for (PlacedBand &band : page.bands) {
        band.name = m_names.value(in.take<quint32>());
        band.kind = BandKind(in.take<qint8>());
        band.rect = in.rect();
        const quint32 items = in.count(1);
        band.items.reserve(items);
        for (quint32 i = 0; i < items; ++i)
            band.items.push_back(readItem(in));
    }
    const quint32 extras = in.count(1);
    page.extras.reserve(extras);
    for (quint32 i = 0; i < extras; ++i)
        page.extras.push_back(readItem(in));
    if (!in.atEnd())
        unreadable();
    return page;
}

} // namespace zevra::reports
