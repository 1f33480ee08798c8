#include "import/ReaderOutputParser.h"

#include "base/Errors.h"
#include "import/ReaderProtocol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <limits>

namespace zevra::import {

namespace {

const QStringList knownKinds{QStringLiteral("bool"),  QStringLiteral("byte"),   QStringLiteral("int16"),
                             QStringLiteral("int32"), QStringLiteral("money"),  QStringLiteral("float"),
                             QStringLiteral("double"), QStringLiteral("datetime"), QStringLiteral("text"),
                             QStringLiteral("memo"),  QStringLiteral("unsupported")};

bool isWholeKind(const QString &kind)
{
    return kind == u"byte" || kind == u"int16" || kind == u"int32";
}

bool isRealKind(const QString &kind)
{
    return kind == u"money" || kind == u"float" || kind == u"double" || kind == u"datetime";
}

QStringList stringList(const QJsonValue &value, bool *ok)
{
    QStringList list;
    *ok = value.isArray();
    for (const QJsonValue &item : value.toArray()) {
        if (!item.isString()) {
            *ok = false;
            return {};
        }
        list << item.toString();
    }
    return list;
}

// A JSON number that is a whole number a qint64 holds exactly.
bool wholeNumber(const QJsonValue &value, qint64 *out)
{
    if (!value.isDouble())
        return false;
    const double d = value.toDouble();
    if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > 9007199254740992.0)
        return false;
    *out = qint64(d);
    return true;
}

} // namespace

ReaderOutputParser::ReaderOutputParser(const QString &path)
{
    m_file.path = path;
}

void ReaderOutputParser::malformed(const QString &what)
{
    m_complete = false;
    throw Error(QStringLiteral("Програма читання файлів Access відповіла в незрозумілому вигляді, тож прочитане "
                               "не можна вважати достовірним."),
                what);
}

void ReaderOutputParser::feed(const QByteArray &bytes)
{
    // Drop what was consumed before appending, so the buffer holds at most one frame.
    if (m_position > 0) {
        m_buffer.remove(0, m_position);
        m_position = 0;
    }
    m_buffer.append(bytes);
    if (!m_headerSeen && !takeHeader())
        return;
    QByteArray payload;
    while (takeFrame(payload))
        handle(payload);
}

bool ReaderOutputParser::takeHeader()
{
    const QByteArray expected = QByteArray(protocol::magic) + ' ';
    const qsizetype newline = m_buffer.indexOf('\n');
    if (newline < 0) {
        if (m_buffer.size() > 64 || !expected.startsWith(m_buffer.left(expected.size())))
            malformed(QStringLiteral("no header line"));
        return false;
    }
    const QByteArray line = m_buffer.left(newline);
    if (!line.startsWith(expected))
        malformed(QStringLiteral("no header line"));
    bool ok = false;
    const int version = line.mid(expected.size()).toInt(&ok);
    if (!ok)
        malformed(QStringLiteral("bad header line"));
    if (version != protocol::version)
        throw Error(QStringLiteral("Програма читання файлів Access говорить іншою версією обміну (%1, а потрібна %2): "
                                   "її встановлено від іншої версії Зеври. Перевстановіть Зевру.")
                        .arg(version)
                        .arg(protocol::version));
    m_position = newline + 1;
    m_headerSeen = true;
    return true;
}

bool ReaderOutputParser::takeFrame(QByteArray &payload)
{
    const qsizetype newline = m_buffer.indexOf('\n', m_position);
    if (newline < 0) {
        if (m_buffer.size() - m_position > 20)
            malformed(QStringLiteral("frame length line too long"));
        return false;
    }
    const QByteArray lengthText = m_buffer.mid(m_position, newline - m_position);
    bool ok = !lengthText.isEmpty() && lengthText.size() <= 20;
    for (char c : lengthText)
        ok = ok && c >= '0' && c <= '9';
    const qint64 length = ok ? lengthText.toLongLong(&ok) : 0;
    if (!ok || length <= 0 || length > protocol::maxFrameBytes)
        malformed(QStringLiteral("bad frame length"));
    const qsizetype start = newline + 1;
    if (m_buffer.size() - start < length + 1)
        return false;
    if (m_buffer.at(start + qsizetype(length)) != '\n')
        malformed(QStringLiteral("frame not terminated"));
    if (m_complete || m_error)
        malformed(QStringLiteral("frames after the last one"));
    payload = m_buffer.mid(start, qsizetype(length));
    m_position = start + qsizetype(length) + 1;
    return true;
}

void ReaderOutputParser::handle(const QByteArray &payload)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(payload, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        malformed(QStringLiteral("frame is no JSON object"));
    const QJsonObject object = document.object();
    const QString type = object.value(u"t").toString();

    if (type == u"error") {
        m_error = ReaderError{object.value(u"code").toString(), object.value(u"table").toString(),
                              object.value(u"column").toString(), object.value(u"detail").toString()};
        return;
    }
    if (type == u"file") {
        if (m_fileSeen)
            malformed(QStringLiteral("second file frame"));
        const int jet = object.value(u"jet").toInt();
        if (jet != 3 && jet != 4)
            malformed(QStringLiteral("unknown Jet version"));
        m_file.jetVersion = jet;
        m_fileSeen = true;
        return;
    }
    if (!m_fileSeen)
        malformed(QStringLiteral("frame before the file frame"));

    if (type == u"catalog") {
        bool tablesOk = false, queriesOk = false;
        m_file.tableNames = stringList(object.value(u"tables"), &tablesOk);
        m_file.queryNames = stringList(object.value(u"queries"), &queriesOk);
        if (m_catalogSeen || !tablesOk || !queriesOk)
            malformed(QStringLiteral("bad catalog frame"));
        m_catalogSeen = true;
        return;
    }
    if (!m_catalogSeen)
        malformed(QStringLiteral("frame before the catalog"));

    if (type == u"table") {
        if (m_openTable >= 0)
            malformed(QStringLiteral("table frame inside another table"));
        LegacyTable table;
        table.name = object.value(u"name").toString();
        if (table.name.isEmpty() || !m_file.tableNames.contains(table.name) || m_file.table(table.name))
            malformed(QStringLiteral("table frame for an unlisted or repeated table"));
        if (!wholeNumber(object.value(u"declaredRows"), &table.declaredRows) || table.declaredRows < 0)
            malformed(QStringLiteral("bad row count"));
        const QJsonValue columns = object.value(u"columns");
        if (!columns.isArray() || columns.toArray().isEmpty())
            malformed(QStringLiteral("table without columns"));
        for (const QJsonValue &c : columns.toArray()) {
            const QJsonObject column = c.toObject();
            LegacyColumn col{column.value(u"name").toString(), column.value(u"kind").toString(),
                             column.value(u"size").toInt(-1)};
            if (col.name.isEmpty() || !knownKinds.contains(col.kind) || col.size < 0 || table.columnIndex(col.name) >= 0)
                malformed(QStringLiteral("bad column in table %1").arg(table.name));
            table.columns << col;
        }
        m_file.tables << table;
        m_openTable = m_file.tables.size() - 1;
        return;
    }
    if (type == u"row") {
        if (m_openTable < 0)
            malformed(QStringLiteral("row outside a table"));
        LegacyTable &table = m_file.tables[m_openTable];
        const QJsonValue values = object.value(u"v");
        if (!values.isArray() || values.toArray().size() != table.columns.size())
            malformed(QStringLiteral("row of table %1 with the wrong number of values").arg(table.name));
        const QJsonArray array = values.toArray();
        QVariantList row;
        row.reserve(array.size());
        for (qsizetype i = 0; i < array.size(); ++i)
            row << value(array.at(i), table.columns[i], table.rows.size() + 1);
        table.rows << row;
        return;
    }
    if (type == u"warning") {
        qint64 row = 0;
        if (object.value(u"code").toString() != u"bad-text" || !wholeNumber(object.value(u"row"), &row))
            malformed(QStringLiteral("bad warning frame"));
        m_file.textWarnings << LegacyFile::TextWarning{object.value(u"table").toString(),
                                                        object.value(u"column").toString(), row};
        return;
    }
    if (type == u"tableEnd") {
        qint64 rows = -1;
        if (m_openTable < 0 || object.value(u"name").toString() != m_file.tables[m_openTable].name
            || !wholeNumber(object.value(u"rows"), &rows) || rows != m_file.tables[m_openTable].rows.size())
            malformed(QStringLiteral("table end does not match its table"));
        m_openTable = -1;
        return;
    }
    if (type == u"end") {
        if (m_openTable >= 0)
            malformed(QStringLiteral("end inside a table"));
        m_complete = true;
        return;
    }
    malformed(QStringLiteral("unknown frame"));
}

QVariant ReaderOutputParser::value(const QJsonValue &json, const LegacyColumn &column, qint64 row)
{
    const auto bad = [&]() {
        malformed(QStringLiteral("value of the wrong kind in column %1, row %2").arg(column.name).arg(row));
    };
    if (json.isNull())
        return {};
    if (column.kind == u"bool") {
        if (!json.isBool())
            bad();
        return json.toBool();
    }
    if (isWholeKind(column.kind)) {
        qint64 n = 0;
        if (!wholeNumber(json, &n))
            bad();
        return n;
    }
    if (isRealKind(column.kind)) {
        if (json.isDouble())
            return json.toDouble();
        const QString text = json.toString();
        if (text == u"NaN")
            return std::numeric_limits<double>::quiet_NaN();
        if (text == u"Infinity")
            return std::numeric_limits<double>::infinity();
        if (text == u"-Infinity")
            return -std::numeric_limits<double>::infinity();
        bad();
    }
    if (column.kind == u"text" || column.kind == u"memo") {
        if (!json.isString())
            bad();
        return json.toString();
    }
    bad(); // "unsupported" columns carry no values
    return {};
}

} // namespace zevra::import
