#include "reportengine/PdfFile.h"

#include "base/Errors.h"

#include <libdeflate.h>

#include <charconv>

namespace zevra::reports {

namespace {

// Objects per object stream: enough that deflate finds the repetition among
// them (the structure tree's elements, mostly), few enough that a reader finds
// one by inflating some 150 KB at most. 2,000 took 2 % off the month's
// timesheet against 200.
constexpr std::size_t objectsPerStream = 2000;
// libdeflate's level 5 for every stream. Against level 1 it takes a seventh
// off the month's timesheet; level 6 takes another 2 % (the year's 11.75 MB
// to 11.45 MB) but its compression made the writing thread the slowest of
// the three on a year (528-545 ms against 421-427 ms at level 5, on six
// cores); level 9 takes 2 % more again for half the time again, level 12
// four times the time.
constexpr int deflateLevel = 5;
// Streams waiting for the writer at most: a few pages.
constexpr std::size_t mostWaiting = 16;

void appendNumber(QByteArray &out, qint64 value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end - digits);
    out += ' ';
}

[[noreturn]] void cannotCompress()
{
    throw Error(QStringLiteral("Не вдалося стиснути сторінку файлу PDF: бракує пам'яті."));
}

} // namespace

// Each stream compressed and written on the writing thread.
class PdfFile::Writing : public QueueThread<Stream>::Work
{
public:
    explicit Writing(PdfFile &file) : m_file(file) {}
    void take(Stream &stream) override { m_file.writeStream(stream); }

private:
    PdfFile &m_file;
};

PdfFile::Compressor::Compressor(int level) : m_compressor(libdeflate_alloc_compressor(level))
{
    if (!m_compressor)
        throw Error(QStringLiteral("Не вдалося почати файл PDF: бракує пам'яті."));
}

PdfFile::Compressor::~Compressor() { libdeflate_free_compressor(m_compressor); }

PdfFile::PdfFile(Sink sink) : m_out(std::move(sink)), m_callersCompressor(deflateLevel), m_writersCompressor(deflateLevel)
{
    // PDF 1.7 (object and cross-reference streams); the second line marks the file binary.
    write(QByteArrayLiteral("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n"));
    m_writer.emplace(mostWaiting, [this] { return std::make_unique<Writing>(*this); });
}

PdfFile::~PdfFile() { m_writer.reset(); }

QByteArray PdfFile::ref(int number)
{
    QByteArray out;
    appendRef(out, number);
    return out;
}

void PdfFile::appendRef(QByteArray &out, int number)
{
    appendNumber(out, number);
    out += "0 R ";
}

int PdfFile::reserve()
{
    m_entries.push_back(Entry{});
    return int(m_entries.size() - 1);
}

void PdfFile::write(const QByteArray &bytes)
{
    m_out(bytes);
    m_offset += bytes.size();
}


QByteArray PdfFile::Compressor::deflate(const QByteArray &data)
{
    const std::size_t bound = libdeflate_zlib_compress_bound(m_compressor, std::size_t(data.size()));
    if (m_buffer.size() < qsizetype(bound))
        m_buffer.resize(qsizetype(bound));
    const std::size_t size = libdeflate_zlib_compress(m_compressor, data.constData(), std::size_t(data.size()), m_buffer.data(), bound);
    if (size == 0)
        cannotCompress();
    return QByteArray(m_buffer.constData(), qsizetype(size));
}

QByteArray &PdfFile::objectBody(int number)
{
    if (m_streamObjects.size() >= objectsPerStream)
        flushObjectStream();
    m_entries.at(std::size_t(number)) = Entry{2, 0, quint16(m_streamObjects.size())};
    m_streamObjects.push_back(number);
    if (!m_streamBodies.isEmpty())
        m_streamBodies += '\n';
    appendNumber(m_streamIndex, number);
    appendNumber(m_streamIndex, m_streamBodies.size());
    return m_streamBodies;
}

void PdfFile::putStream(int number, const QByteArray &entries, const QByteArray &data, bool compress)
{
    // Compressing takes the writer as long as drawing takes the caller: whichever is ahead does it.
    if (compress && m_writer->full())
        m_writer->push(Stream{number, entries, m_callersCompressor.deflate(data), true, true});
    else
        m_writer->push(Stream{number, entries, data, compress});
}

void PdfFile::writeStream(const Stream &stream)
{
    const QByteArray packed = stream.compress && !stream.compressed ? m_writersCompressor.deflate(stream.data) : stream.data;
    m_written.emplace_back(stream.number, m_offset);
    QByteArray head;
    appendNumber(head, stream.number);
    head += "0 obj\n<<" + stream.entries + (stream.compress ? "/Filter/FlateDecode" : "") + "/Length " +
            QByteArray::number(packed.size()) + ">>\nstream\n";
    write(head);
    write(packed);
    write(QByteArrayLiteral("\nendstream\nendobj\n"));
}

void PdfFile::flushObjectStream()
{
    if (m_streamObjects.empty())
        return;
    const int number = reserve();
    for (std::size_t i = 0; i < m_streamObjects.size(); ++i)
        m_entries[std::size_t(m_streamObjects[i])].field2 = quint32(number);
    const QByteArray entries = "/Type/ObjStm/N " + QByteArray::number(qsizetype(m_streamObjects.size())) + "/First " +
                               QByteArray::number(m_streamIndex.size());
    putStream(number, entries, m_streamIndex + m_streamBodies);
    m_streamIndex.clear();
    m_streamBodies.clear();
    m_streamObjects.clear();
}

void PdfFile::finish(const QByteArray &trailerEntries)
{
    flushObjectStream();
    m_writer->finish();
    for (const auto &[number, offset] : m_written)
        m_entries.at(std::size_t(number)) = Entry{1, quint32(offset), 0};
    const int xref = reserve();
    m_entries[std::size_t(xref)] = Entry{1, quint32(m_offset), 0};
    // Each entry: its type in one byte, an offset or an object stream in four, an index in two; each
    // row written as its difference from the row above (PNG's "up" predictor), which deflate packs tight.
    QByteArray table;
    table.reserve(qsizetype(m_entries.size() * 8));
    char above[7] = {};
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const Entry &e = m_entries[i];
        if (i > 0 && e.type == 0)
            throw Error(QStringLiteral("Файл PDF вийшов неповним: об'єкт %1 не записано.").arg(i));
        const quint32 f2 = i == 0 ? 0 : e.field2;
        const quint16 f3 = i == 0 ? 0xFFFF : e.field3;
        const char bytes[7] = {char(e.type), char(f2 >> 24), char(f2 >> 16), char(f2 >> 8), char(f2), char(f3 >> 8), char(f3)};
        table += char(2);
        for (int k = 0; k < 7; ++k) {
            table += char(bytes[k] - above[k]);
            above[k] = bytes[k];
        }
    }
    const qint64 at = m_offset;
    writeStream(Stream{xref, "/Type/XRef/Size " + QByteArray::number(qsizetype(m_entries.size())) + "/W[1 4 2]/DecodeParms<</Predictor 12/Columns 7>>" + trailerEntries, table, true});
    write("startxref\n" + QByteArray::number(at) + "\n%%EOF\n");
}

} // namespace zevra::reports
