#include "reportengine/PdfFonts.h"

#include "base/Errors.h"
#include "reportengine/PdfFile.h"
#include "reportengine/PdfSyntax.h"

#include <QHash>
#include <QSet>
#include <fontconfig/fontconfig.h>
#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

#include <cmath>

namespace zevra::reports {

namespace {

// What a CID-keyed TrueType font in a PDF needs of the font's own tables.
// What a CID-keyed font in a PDF needs of the font's own tables: TrueType or CFF outlines.
constexpr const char *embeddedTables[] = {"head", "hhea", "hmtx", "maxp", "loca", "glyf", "CFF ", "cmap", "OS/2", "post", "name"};

quint32 tag(const char *name) { return HB_TAG(name[0], name[1], name[2], name[3]); }

qint16 bigEndian16(const QByteArray &table, int at)
{
    return at + 1 < table.size() ? qint16((uchar(table[at]) << 8) | uchar(table[at + 1])) : 0;
}

struct BlobDeleter
{
    void operator()(hb_blob_t *blob) const { hb_blob_destroy(blob); }
};
using Blob = std::unique_ptr<hb_blob_t, BlobDeleter>;

[[noreturn]] void unusableFont(const QRawFont &font)
{
    throw Error(QStringLiteral("Не вдалося вбудувати шрифт «%1» у файл PDF.").arg(font.familyName()));
}

// The OpenType or TrueType file of a face, as fontconfig knows it; empty if there is none.
QByteArray sfntFileOf(const QRawFont &font)
{
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(font.familyName().toUtf8().constData()));
    FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8 *>(font.styleName().toUtf8().constData()));
    FcObjectSet *wanted = FcObjectSetBuild(FC_FILE, FC_FONTFORMAT, nullptr);
    FcFontSet *found = FcFontList(nullptr, pattern, wanted);
    QByteArray file;
    for (int i = 0; found && i < found->nfont && file.isEmpty(); ++i) {
        FcChar8 *path = nullptr;
        FcChar8 *format = nullptr;
        if (FcPatternGetString(found->fonts[i], FC_FILE, 0, &path) == FcResultMatch &&
            FcPatternGetString(found->fonts[i], FC_FONTFORMAT, 0, &format) == FcResultMatch) {
            const QByteArray kind(reinterpret_cast<const char *>(format));
            if (kind == "CFF" || kind == "TrueType")
                file = reinterpret_cast<const char *>(path);
        }
    }
    if (found)
        FcFontSetDestroy(found);
    FcObjectSetDestroy(wanted);
    FcPatternDestroy(pattern);
    return file;
}

} // namespace

class PdfFonts::Face
{
    using Glyph = PdfFonts::Glyph;
public:
    Face(const QRawFont &font, int number) : m_raw(font), m_number(number)
    {
        if (font.fontTable("head").isEmpty()) {
            const QByteArray file = sfntFileOf(font);
            if (file.isEmpty())
                unusableFont(font);
            Blob whole(hb_blob_create_from_file_or_fail(file.constData()));
            if (!whole)
                unusableFont(font);
            m_byCharacter = true;
            m_face = hb_face_create(whole.get(), 0);
        } else {
            m_face = fromTables(font);
        }
        m_font = hb_font_create(m_face);
        m_unitsPerEm = hb_face_get_upem(m_face);
        Blob outlines(hb_face_reference_table(m_face, HB_TAG('g', 'l', 'y', 'f')));
        Blob compact(hb_face_reference_table(m_face, HB_TAG('C', 'F', 'F', ' ')));
        m_compact = hb_blob_get_length(outlines.get()) == 0;
        if ((m_compact && hb_blob_get_length(compact.get()) == 0) || m_unitsPerEm == 0)
            unusableFont(font);
        const unsigned glyphs = hb_face_get_glyph_count(m_face);
        m_widths.resize(glyphs);
        for (unsigned g = 0; g < glyphs; ++g)
            m_widths[g] = float(std::lround(hb_font_get_glyph_h_advance(m_font, g) * 1000.0 / m_unitsPerEm));
        m_used.assign(glyphs, false);
    }
    static hb_face_t *fromTables(const QRawFont &font)
    {
        hb_face_t *builder = hb_face_builder_create();
        for (const char *table : embeddedTables) {
            const QByteArray bytes = font.fontTable(table);
            if (bytes.isEmpty())
                continue;
            Blob blob(hb_blob_create(bytes.constData(), uint(bytes.size()), HB_MEMORY_MODE_DUPLICATE, nullptr, nullptr));
            hb_face_builder_add_table(builder, tag(table), blob.get());
        }
        Blob whole(hb_face_reference_blob(builder));
        hb_face_destroy(builder);
        return hb_face_create(whole.get(), 0);
    }
    ~Face()
    {
        hb_font_destroy(m_font);
        hb_face_destroy(m_face);
    }
    Face(const Face &) = delete;
    Face &operator=(const Face &) = delete;

    int number() const { return m_number; }
    Glyph use(quint32 glyph)
    {
        if (m_byCharacter)
            glyph = m_byOwnGlyph.value(glyph, 0);
        if (glyph == 0 || glyph >= m_used.size())
            return {0, 0};
        m_used[glyph] = true;
        return {glyph, m_widths[glyph]};
    }
    void learn(const QString &text)
    {
        if (!m_byCharacter)
            return;
        for (const char32_t c : text.toUcs4()) {
            if (m_learnt.contains(c))
                continue;
            m_learnt.insert(c);
            const QList<quint32> own = m_raw.glyphIndexesForString(QString::fromUcs4(&c, 1));
            hb_codepoint_t glyph = 0;
            if (own.size() == 1 && hb_font_get_nominal_glyph(m_font, c, &glyph))
                m_byOwnGlyph.insert(own[0], glyph);
        }
    }
    void write(PdfFile &file) const;

private:
    QByteArray subsetTag() const;
    QByteArray postScriptName() const;
    QByteArray widthsArray() const;
    QByteArray toUnicode() const;
    QByteArray subsetProgram() const;
    double scaled(int units) const { return units * 1000.0 / m_unitsPerEm; }

    QRawFont m_raw;
    int m_number;
    hb_face_t *m_face = nullptr;
    hb_font_t *m_font = nullptr;
    unsigned m_unitsPerEm = 0;
    bool m_compact = false; // CFF outlines: embedded as OpenType
    bool m_byCharacter = false;
    QHash<quint32, quint32> m_byOwnGlyph;
    QSet<char32_t> m_learnt;
    // Whole thousandths, as Qt's writer gives them: a reader's guess at a table's columns compares the ends
    // of words that stand flush, and comes out otherwise for a difference of a hundredth.
    std::vector<float> m_widths;
    std::vector<bool> m_used;
};

// Six capitals from the glyphs taken: another subset of the face gets another tag.
QByteArray PdfFonts::Face::subsetTag() const
{
    size_t seed = qHash(m_raw.familyName()) ^ qHash(m_raw.styleName());
    for (std::size_t g = 0; g < m_used.size(); ++g)
        if (m_used[g])
            seed = qHashMulti(seed, g);
    QByteArray tag(6, 'A');
    for (char &c : tag) {
        c = char('A' + seed % 26);
        seed /= 26;
    }
    return tag;
}

QByteArray PdfFonts::Face::postScriptName() const
{
    char name[128];
    unsigned size = sizeof name;
    hb_ot_name_get_utf8(m_face, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &size, name);
    QByteArray ps(name, int(size));
    if (ps.isEmpty())
        ps = (m_raw.familyName() + m_raw.styleName()).toLatin1();
    ps.replace(' ', QByteArray());
    return ps;
}

QByteArray PdfFonts::Face::widthsArray() const
{
    QByteArray out("[");
    std::size_t g = 0;
    while (g < m_used.size()) {
        if (!m_used[g]) {
            ++g;
            continue;
        }
        out += QByteArray::number(qulonglong(g)) + '[';
        for (; g < m_used.size() && m_used[g]; ++g)
            pdf::appendNumber(out, m_widths[g]);
        out += ']';
    }
    return out + ']';
}

// Each glyph read as the lowest character the font's own map gives it.
QByteArray PdfFonts::Face::toUnicode() const
{
    hb_set_t *characters = hb_set_create();
    hb_face_collect_unicodes(m_face, characters);
    std::vector<quint32> character(m_used.size(), 0);
    for (hb_codepoint_t c = HB_SET_VALUE_INVALID; hb_set_next(characters, &c);) {
        hb_codepoint_t g = 0;
        if (hb_font_get_nominal_glyph(m_font, c, &g) && g < m_used.size() && m_used[g] && character[g] == 0)
            character[g] = c;
    }
    hb_set_destroy(characters);
    QByteArray pairs;
    int count = 0;
    QByteArray out("/CIDInit/ProcSet findresource begin 12 dict begin begincmap\n"
                   "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
                   "/CMapName/Adobe-Identity-UCS def/CMapType 2 def\n"
                   "1 begincodespacerange<0000><FFFF>endcodespacerange\n");
    auto flush = [&] {
        if (count)
            out += QByteArray::number(count) + " beginbfchar\n" + pairs + "endbfchar\n";
        pairs.clear();
        count = 0;
    };
    for (std::size_t g = 0; g < character.size(); ++g) {
        if (!character[g])
            continue;
        pairs += '<';
        pdf::appendHex4(pairs, quint32(g));
        pairs += "><";
        const QString text = QString::fromUcs4(reinterpret_cast<const char32_t *>(&character[g]), 1);
        for (QChar c : text)
            pdf::appendHex4(pairs, c.unicode());
        pairs += ">\n";
        if (++count == 100)
            flush();
    }
    flush();
    return out + "endcmap CMapName currentdict/CMap defineresource pop end end\n";
}

QByteArray PdfFonts::Face::subsetProgram() const
{
    hb_subset_input_t *input = hb_subset_input_create_or_fail();
    if (!input)
        unusableFont(m_raw);
    hb_set_t *glyphs = hb_subset_input_glyph_set(input);
    for (std::size_t g = 0; g < m_used.size(); ++g)
        if (m_used[g])
            hb_set_add(glyphs, hb_codepoint_t(g));
    hb_set_add(glyphs, 0);
    // Glyphs keep their numbers: the pages were written with them. Hinting is for screens at small sizes, not for paper.
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING);
    hb_face_t *subset = hb_subset_or_fail(m_face, input);
    hb_subset_input_destroy(input);
    if (!subset)
        unusableFont(m_raw);
    Blob blob(hb_face_reference_blob(subset));
    hb_face_destroy(subset);
    unsigned size = 0;
    const char *data = hb_blob_get_data(blob.get(), &size);
    return QByteArray(data, qsizetype(size));
}

void PdfFonts::Face::write(PdfFile &file) const
{
    const QByteArray baseFont = pdf::name(subsetTag() + '+' + postScriptName());
    const int descendant = file.reserve();
    const int descriptor = file.reserve();
    const int program = file.reserve();
    const int unicode = file.reserve();
    Blob headTable(hb_face_reference_table(m_face, HB_TAG('h', 'e', 'a', 'd')));
    unsigned headSize = 0;
    const char *headData = hb_blob_get_data(headTable.get(), &headSize);
    const QByteArray head = QByteArray::fromRawData(headData, qsizetype(headSize));
    hb_font_extents_t extents{};
    hb_font_get_h_extents(m_font, &extents);
    Blob os2Table(hb_face_reference_table(m_face, HB_TAG('O', 'S', '/', '2')));
    unsigned os2Size = 0;
    const char *os2Data = hb_blob_get_data(os2Table.get(), &os2Size);
    const QByteArray os2 = QByteArray::fromRawData(os2Data, qsizetype(os2Size));
    const int capHeight = os2.size() >= 90 ? bigEndian16(os2, 88) : extents.ascender;

    QByteArray d = "/Type/FontDescriptor/FontName" + baseFont + "/Flags 4/FontBBox[";
    for (int at : {36, 38, 40, 42})
        pdf::appendNumber(d, scaled(bigEndian16(head, at)));
    // The ascent and descent the layout placed the baselines with, so that a reader finds each line's top where it was put.
    // A face from a Type 1 file: Qt's own metrics of it, which placed the baselines.
    const double ascent = m_byCharacter ? m_raw.ascent() * 1000 / m_raw.pixelSize() : scaled(extents.ascender);
    const double descent = m_byCharacter ? -m_raw.descent() * 1000 / m_raw.pixelSize() : scaled(extents.descender);
    d += "]/ItalicAngle 0/Ascent " + QByteArray::number(ascent, 'f', 3) + "/Descent " + QByteArray::number(descent, 'f', 3);
    d += "/CapHeight ";
    pdf::appendNumber(d, scaled(capHeight));
    d += (m_compact ? "/StemV 80/FontFile3 " : "/StemV 80/FontFile2 ") + PdfFile::ref(program);
    file.putObject(descriptor, "<<" + d + ">>");

    const QByteArray bytes = subsetProgram();
    file.putStream(program, m_compact ? QByteArray("/Subtype/OpenType") : "/Length1 " + QByteArray::number(bytes.size()), bytes);
    file.putStream(unicode, {}, toUnicode());
    file.putObject(descendant, "<</Type/Font/Subtype" + QByteArray(m_compact ? "/CIDFontType0" : "/CIDFontType2") + "/BaseFont" + baseFont +
                                   "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>/FontDescriptor " +
                                   PdfFile::ref(descriptor) + "/W" + widthsArray() + (m_compact ? ">>" : "/CIDToGIDMap/Identity>>"));
    file.putObject(m_number, "<</Type/Font/Subtype/Type0/BaseFont" + baseFont + "/Encoding/Identity-H/DescendantFonts[" +
                                 PdfFile::ref(descendant) + "]/ToUnicode " + PdfFile::ref(unicode) + ">>");
}

PdfFonts::PdfFonts(PdfFile &file) : m_file(file) {}

PdfFonts::~PdfFonts() = default;

int PdfFonts::faceOf(const QRawFont &font)
{
    for (const auto &[seen, index] : m_seen)
        if (seen == font)
            return index;
    // The same face at another size is the same font in the file.
    int index = -1;
    for (const auto &[seen, i] : m_seen)
        if (seen.familyName() == font.familyName() && seen.styleName() == font.styleName() && seen.weight() == font.weight() &&
            seen.style() == font.style())
            index = i;
    if (index < 0) {
        m_faces.push_back(std::make_unique<Face>(font, m_file.reserve()));
        index = int(m_faces.size() - 1);
    }
    m_seen.emplace_back(font, index);
    return index;
}

int PdfFonts::objectNumber(int face) const { return m_faces.at(std::size_t(face))->number(); }

QByteArray PdfFonts::resourceName(int face) const { return "/F" + QByteArray::number(face); }

PdfFonts::Glyph PdfFonts::use(int face, quint32 glyph) { return m_faces[std::size_t(face)]->use(glyph); }

void PdfFonts::learn(int face, const QString &text) { m_faces[std::size_t(face)]->learn(text); }

void PdfFonts::writeAll()
{
    for (const auto &face : m_faces)
        face->write(m_file);
}

} // namespace zevra::reports
