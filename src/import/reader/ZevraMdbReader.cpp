// zevra-mdb-reader FILE [TABLE...]
//
// Reads the named tables of a Jet 3 or Jet 4 (Access) file with mdbtools and
// writes them to standard output in the frame format of import/ReaderProtocol.h.
// It runs as a child of `zevra import`: mdbtools crashes or loops forever on
// some damaged files, and here that costs only this process.
//
// Rows are read through mdbtools' row cracker rather than its bound text
// buffers: the buffers lose the difference between an empty text and no value,
// print dates wrongly outside 1899..4637, and format every number as text.
#include "import/ReaderProtocol.h"

#include <QByteArray>
#include <QFile>
#include <QtEndian>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringDecoder>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

// mdbtools.h pulls glib in inside its own extern "C"; glib's C++ templates must come first.
#include <glib.h>
#include <mdbtools.h>

namespace protocol = zevra::import::protocol;

namespace {

constexpr int offsetMask = 0x1fff;

// Where the frames go: the original standard output. mdbtools prints some of
// its complaints ("Unrecognized format.") on standard output, so that is
// pointed at standard error instead.
std::FILE *frames = nullptr;

void divertStandardOutput()
{
#ifdef Q_OS_WIN
    const int original = _dup(_fileno(stdout));
    _dup2(_fileno(stderr), _fileno(stdout));
    frames = original >= 0 ? _fdopen(original, "wb") : nullptr;
#else
    const int original = dup(STDOUT_FILENO);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    frames = original >= 0 ? fdopen(original, "wb") : nullptr;
#endif
    if (!frames)
        std::exit(protocol::Output);
    static char buffer[1 << 16];
    std::setvbuf(frames, buffer, _IOFBF, sizeof buffer);
}

void writeOrDie(const QByteArray &bytes)
{
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), frames) != size_t(bytes.size()))
        std::exit(protocol::Output);
}

void frame(const QJsonObject &object)
{
    const QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Compact);
    writeOrDie(QByteArray::number(json.size()) + '\n' + json + '\n');
}

[[noreturn]] void fail(int exitCode, const char *code, const QString &detail, const QString &table = {},
                       const QString &column = {})
{
    QJsonObject error{{QStringLiteral("t"), QStringLiteral("error")},
                      {QStringLiteral("code"), QString::fromLatin1(code)},
                      {QStringLiteral("detail"), detail}};
    if (!table.isEmpty())
        error.insert(QStringLiteral("table"), table);
    if (!column.isEmpty())
        error.insert(QStringLiteral("column"), column);
    frame(error);
    std::fflush(frames);
    std::exit(exitCode);
}

QString fromLibrary(const char *text)
{
    return QString::fromUtf8(text, qsizetype(strnlen(text, MDB_MAX_OBJ_NAME + 1)));
}

// Our name for a Jet column type, or null for a type code no Jet file holds
// (a damaged column definition: mdbtools would index its type tables with it).
const char *kindOf(int colType)
{
    switch (colType) {
    case MDB_BOOL: return "bool";
    case MDB_BYTE: return "byte";
    case MDB_INT: return "int16";
    case MDB_LONGINT: return "int32";
    case MDB_MONEY: return "money";
    case MDB_FLOAT: return "float";
    case MDB_DOUBLE: return "double";
    case MDB_DATETIME: return "datetime";
    case MDB_TEXT: return "text";
    case MDB_MEMO: return "memo";
    case MDB_BINARY:
    case MDB_OLE:
    case MDB_REPID:
    case MDB_NUMERIC:
    case MDB_COMPLEX: return "unsupported";
    default: return nullptr;
    }
}

// The bytes a fixed-size value of this type takes in a row.
int fixedSize(int colType)
{
    switch (colType) {
    case MDB_BYTE: return 1;
    case MDB_INT: return 2;
    case MDB_LONGINT:
    case MDB_FLOAT: return 4;
    case MDB_MONEY:
    case MDB_DOUBLE:
    case MDB_DATETIME: return 8;
    default: return 0;
    }
}

QJsonValue number(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    return value;
}

struct Reader
{
    MdbHandle *mdb = nullptr;

    QStringList catalog(int type) const
    {
        QStringList names;
        for (unsigned int i = 0; i < mdb->num_catalog; ++i) {
            auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
            if (entry && entry->object_type == type && (type != MDB_TABLE || mdb_is_user_table(entry)))
                names << fromLibrary(entry->object_name);
        }
        return names;
    }

    MdbCatalogEntry *findTable(const QString &name) const
    {
        for (unsigned int i = 0; i < mdb->num_catalog; ++i) {
            auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
            if (entry && entry->object_type == MDB_TABLE && mdb_is_user_table(entry)
                && fromLibrary(entry->object_name).compare(name, Qt::CaseInsensitive) == 0)
                return entry;
        }
        return nullptr;
    }

    void readTable(MdbCatalogEntry *entry)
    {
        const QString name = fromLibrary(entry->object_name);
        MdbTableDef *table = mdb_read_table(entry);
        if (!table)
            fail(protocol::Damaged, "unreadable-table", QStringLiteral("mdb_read_table failed"), name);
        if (!mdb_read_columns(table))
            fail(protocol::Damaged, "unreadable-table", QStringLiteral("mdb_read_columns failed"), name);
        if (table->num_cols == 0 || !table->columns || table->columns->len != table->num_cols)
            fail(protocol::Damaged, "unreadable-table", QStringLiteral("no column definitions"), name);

        // Types first: a type code no Jet file holds is the surest sign of damage.
        for (unsigned int i = 0; i < table->num_cols; ++i) {
            auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, i));
            if (!kindOf(col->col_type))
                fail(protocol::Damaged, "bad-column-type", QStringLiteral("type code %1").arg(col->col_type), name,
                     fromLibrary(col->name));
        }
        const bool jet3 = IS_JET3(mdb);
        QJsonArray columns;
        for (unsigned int i = 0; i < table->num_cols; ++i) {
            auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, i));
            const QString colName = fromLibrary(col->name);
            const char *kind = kindOf(col->col_type);
            bool repeated = false;
            for (const QJsonValue &earlier : std::as_const(columns))
                repeated = repeated || earlier[QStringLiteral("name")].toString().compare(colName, Qt::CaseInsensitive) == 0;
            if (colName.trimmed().isEmpty() || repeated)
                fail(protocol::Damaged, "bad-column-name", QStringLiteral("column %1").arg(i + 1), name, colName);
            const int fixed = fixedSize(col->col_type);
            if (fixed && col->col_size != fixed)
                fail(protocol::Damaged, "bad-column-type",
                     QStringLiteral("type code %1 with size %2").arg(col->col_type).arg(col->col_size), name, colName);
            // A Jet 4 text column's size counts bytes of UCS-2: two per character.
            const int size = col->col_type == MDB_TEXT && !jet3 ? col->col_size / 2 : col->col_size;
            columns.append(QJsonObject{{QStringLiteral("name"), colName},
                                       {QStringLiteral("kind"), QString::fromLatin1(kind)},
                                       {QStringLiteral("type"), col->col_type},
                                       {QStringLiteral("size"), size}});
        }
        frame(QJsonObject{{QStringLiteral("t"), QStringLiteral("table")},
                          {QStringLiteral("name"), name},
                          {QStringLiteral("declaredRows"), qint64(table->num_rows)},
                          {QStringLiteral("columns"), columns}});

        std::vector<MdbField> fields(table->num_cols);
        const int pageSize = int(mdb->fmt->pg_size);
        qint64 rows = 0;
        mdb_rewind_table(table);
        while (mdb_fetch_row(table)) {
            // mdb_fetch_row has just read row cur_row - 1 of the page in pg_buf.
            int start = 0;
            size_t size = 0;
            if (table->cur_row == 0 || mdb_find_row(mdb, int(table->cur_row) - 1, &start, &size) != 0 || size == 0)
                fail(protocol::Damaged, "unreadable-row", QStringLiteral("row %1").arg(rows + 1), name);
            start &= offsetMask;
            if (mdb_crack_row(table, start, size, fields.data()) < 0)
                fail(protocol::Damaged, "unreadable-row", QStringLiteral("row %1").arg(rows + 1), name);
            QJsonArray values;
            for (unsigned int i = 0; i < table->num_cols; ++i) {
                const MdbField &field = fields[i];
                auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, i));
                values.append(value(col, field, pageSize, name, rows + 1));
            }
            frame(QJsonObject{{QStringLiteral("t"), QStringLiteral("row")}, {QStringLiteral("v"), values}});
            ++rows;
        }
        frame(QJsonObject{{QStringLiteral("t"), QStringLiteral("tableEnd")},
                          {QStringLiteral("name"), name},
                          {QStringLiteral("rows"), rows}});
        mdb_free_tabledef(table);
    }

    QJsonValue value(MdbColumn *col, const MdbField &field, int pageSize, const QString &tableName, qint64 row)
    {
        // A boolean lives in the null mask: a set bit is true.
        if (col->col_type == MDB_BOOL)
            return !field.is_null;
        if (field.is_null)
            return QJsonValue::Null;
        const QString colName = fromLibrary(col->name);
        if (field.start < 0 || field.siz < 0 || field.start + field.siz > pageSize)
            fail(protocol::Damaged, "unreadable-row", QStringLiteral("row %1: value outside its page").arg(row),
                 tableName, colName);
        const int fixed = fixedSize(col->col_type);
        if (fixed && field.siz < fixed)
            fail(protocol::Damaged, "unreadable-row", QStringLiteral("row %1: short value").arg(row), tableName, colName);
        unsigned char *page = mdb->pg_buf;
        switch (col->col_type) {
        case MDB_BYTE:
            return int(mdb_get_byte(page, field.start));
        case MDB_INT:
            return int(qint16(mdb_get_int16(page, field.start)));
        case MDB_LONGINT:
            return qint64(qint32(quint32(mdb_get_int32(page, field.start))));
        case MDB_MONEY: {
            qint64 units = 0;
            std::memcpy(&units, page + field.start, 8);
            return double(qFromLittleEndian(units)) / 10000.0;
        }
        case MDB_FLOAT:
            return number(double(mdb_get_single(page, field.start)));
        case MDB_DOUBLE:
        case MDB_DATETIME:
            return number(mdb_get_double(page, field.start));
        case MDB_TEXT:
        case MDB_MEMO: {
            if (field.siz == 0)
                return QString(); // an empty text, not a missing one
            char *text = mdb_col_to_string(mdb, page, field.start, col->col_type, field.siz);
            if (!text)
                fail(protocol::Damaged, "unreadable-row", QStringLiteral("row %1: text not readable").arg(row),
                     tableName, colName);
            QStringDecoder decoder(QStringDecoder::Utf8);
            const QString decoded = decoder(QByteArrayView(text, qsizetype(std::strlen(text))));
            g_free(text);
            if (decoder.hasError())
                frame(QJsonObject{{QStringLiteral("t"), QStringLiteral("warning")},
                                  {QStringLiteral("code"), QStringLiteral("bad-text")},
                                  {QStringLiteral("table"), tableName},
                                  {QStringLiteral("column"), colName},
                                  {QStringLiteral("row"), row}});
            return decoded;
        }
        default:
            return QJsonValue::Null; // "unsupported" kinds carry no value
        }
    }
};

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: zevra-mdb-reader FILE [TABLE...]\n");
        return protocol::Usage;
    }
    divertStandardOutput();
    writeOrDie(QByteArray(protocol::magic) + ' ' + QByteArray::number(protocol::version) + '\n');

    // mdbtools opens some files that are no Jet database at all (an empty one,
    // for instance) and only fails later; the signature on page 0 tells first.
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        fail(protocol::NotAccess, "not-access", file.errorString());
    const QByteArray head = file.read(20);
    file.close();
    if (head.size() < 20 || (head.mid(4, 15) != "Standard Jet DB" && head.mid(4, 15) != "Standard ACE DB"))
        fail(protocol::NotAccess, "not-access", QStringLiteral("no Jet signature"));

    Reader reader;
    reader.mdb = mdb_open(argv[1], MDB_NOFLAGS);
    if (!reader.mdb)
        fail(protocol::NotAccess, "not-access", QStringLiteral("mdb_open failed"));
    MdbHandle *mdb = reader.mdb;
    frame(QJsonObject{{QStringLiteral("t"), QStringLiteral("file")},
                      {QStringLiteral("jet"), IS_JET3(mdb) ? 3 : 4},
                      {QStringLiteral("codePage"), int(mdb->f->code_page)}});
    if (!mdb_read_catalog(mdb, MDB_ANY) || !mdb->catalog)
        fail(protocol::Damaged, "no-catalog", QStringLiteral("mdb_read_catalog failed"));

    frame(QJsonObject{{QStringLiteral("t"), QStringLiteral("catalog")},
                      {QStringLiteral("tables"), QJsonArray::fromStringList(reader.catalog(MDB_TABLE))},
                      {QStringLiteral("queries"), QJsonArray::fromStringList(reader.catalog(MDB_QUERY))}});
    for (int i = 2; i < argc; ++i)
        if (MdbCatalogEntry *entry = reader.findTable(QString::fromUtf8(argv[i])))
            reader.readTable(entry);
    frame(QJsonObject{{QStringLiteral("t"), QStringLiteral("end")}});
    mdb_close(mdb);
    if (std::fflush(frames) != 0)
        return protocol::Output;
    return protocol::Success;
}
