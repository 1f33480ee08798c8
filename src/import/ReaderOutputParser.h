#pragma once

#include "import/LegacyData.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace zevra::import {

// Reads what zevra-mdb-reader writes (import/ReaderProtocol.h) as it arrives,
// trusting nothing: a damaged file can make the reader die mid-frame or write
// nonsense, and then this says so instead of building half a table.
class ReaderOutputParser
{
public:
    // What the reader itself reported before it stopped.
    struct ReaderError
    {
        QString code;
        QString table;
        QString column;
        QString detail;
    };

    explicit ReaderOutputParser(const QString &path);

    // Consumes every complete frame in `bytes` (and what was left over from
    // before). Throws zevra::Error at the first thing that breaks the format.
    void feed(const QByteArray &bytes);

    // The reader wrote its final frame: everything asked for was read.
    bool isComplete() const { return m_complete; }
    const std::optional<ReaderError> &readerError() const { return m_error; }
    // Bytes received after the last complete frame (a reader cut off mid-frame).
    qsizetype pendingBytes() const { return m_buffer.size() - m_position; }

    const LegacyFile &file() const { return m_file; }
    LegacyFile takeFile() { return std::move(m_file); }

private:
    [[noreturn]] void malformed(const QString &what);
    bool takeHeader();
    bool takeFrame(QByteArray &payload);
    void handle(const QByteArray &payload);
    QVariant value(const QJsonValue &json, const LegacyColumn &column, qint64 row);

    QByteArray m_buffer;
    qsizetype m_position = 0;
    bool m_headerSeen = false;
    bool m_fileSeen = false;
    bool m_catalogSeen = false;
    bool m_complete = false;
    qsizetype m_openTable = -1; // index into m_file.tables while its rows arrive
    std::optional<ReaderError> m_error;
    LegacyFile m_file;
};

} // namespace zevra::import
