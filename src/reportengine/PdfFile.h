#pragma once

#include "reportengine/PageThread.h"

#include <QByteArray>
#include <functional>
#include <optional>
#include <vector>

struct libdeflate_compressor;

namespace zevra::reports {

// The objects of a PDF file as they are written, one pass and no going back:
// dictionaries gathered into compressed object streams, streams written
// where they are given, and at the end a cross-reference stream. Streams
// are compressed and written on a thread of the file's own, in the order
// given, while the caller goes on with the next page; while that thread is
// behind, the caller compresses its streams itself rather than wait. An object's
// number is taken first (reserve) so that others can refer to it before it
// is written; every number taken must be written by finish().
class PdfFile
{
public:
    // The bytes go out through `write`, which throws when they cannot.
    using Sink = std::function<void(const QByteArray &)>;
    explicit PdfFile(Sink sink);
    ~PdfFile();
    PdfFile(const PdfFile &) = delete;
    PdfFile &operator=(const PdfFile &) = delete;

    int reserve();
    // A dictionary, array or other object that is not a stream.
    void putObject(int number, const QByteArray &body) { objectBody(number) += body; }
    // The same, its body appended in place to what is returned, until the next object is begun.
    QByteArray &objectBody(int number);
    // A stream: its dictionary's entries (without Length), compressed unless told.
    void putStream(int number, const QByteArray &entries, const QByteArray &data, bool compress = true);
    // The cross-reference stream and the trailer's entries (Root, Info, ID).
    void finish(const QByteArray &trailerEntries);

    // "N 0 R"
    static QByteArray ref(int number);
    static void appendRef(QByteArray &out, int number);

private:
    struct Entry
    {
        quint8 type = 0; // 1: at an offset; 2: inside an object stream
        quint32 field2 = 0;
        quint16 field3 = 0;
    };
    struct Stream
    {
        int number = 0;
        QByteArray entries;
        QByteArray data;
        bool compress = true;
        bool compressed = false; // by the caller already
    };
    class Compressor
    {
    public:
        explicit Compressor(int level);
        ~Compressor();
        Compressor(const Compressor &) = delete;
        Compressor &operator=(const Compressor &) = delete;
        QByteArray deflate(const QByteArray &data);

    private:
        libdeflate_compressor *m_compressor;
        QByteArray m_buffer;
    };
    class Writing;
    void write(const QByteArray &bytes);
    void writeStream(const Stream &stream);
    void flushObjectStream();

    Sink m_out;
    std::vector<Entry> m_entries{Entry{}};
    // The writing thread's own: where it is in the file, and the offset of each stream it wrote.
    qint64 m_offset = 0;
    std::vector<std::pair<int, qint64>> m_written;
    Compressor m_callersCompressor;
    Compressor m_writersCompressor;
    // Last: it ends (stopping the thread) before what the thread uses.
    std::optional<QueueThread<Stream>> m_writer;
    // The object stream being filled: its objects' numbers and offsets, and their bodies.
    QByteArray m_streamIndex;
    QByteArray m_streamBodies;
    std::vector<int> m_streamObjects;
};

} // namespace zevra::reports
