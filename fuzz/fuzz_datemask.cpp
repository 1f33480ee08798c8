// Text typed through the grid's date mask, in the locales whose short formats
// differ in order, separator and spacing. Whatever the bytes: no crash and no
// exception but ValidationError; "no date" only for text without digits; an
// accepted date lies in the typed years and is shown back as exactly the text.
#include "base/Errors.h"
#include "dates/DateFormat.h"

#include <QLocale>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

const QLocale &localeFor(uint8_t selector)
{
    static const QLocale locales[] = {
        QLocale(QLocale::Ukrainian, QLocale::Ukraine),     // dd.MM.yyyy
        QLocale(QLocale::English, QLocale::UnitedStates),  // MM/dd/yyyy
        QLocale(QLocale::English, QLocale::UnitedKingdom), // dd/MM/yyyy
        QLocale(QLocale::Swedish, QLocale::Sweden),        // yyyy-MM-dd
        QLocale(QLocale::Slovak, QLocale::Slovakia),       // dd. MM. yyyy, spaces in the mask
        QLocale(QLocale::Hungarian, QLocale::Hungary),     // yyyy. MM. dd.
    };
    return locales[selector % (sizeof locales / sizeof locales[0])];
}

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QLocale &locale = localeFor(data[0] & 0x7f);
    // The high bit of the first byte reads the rest as raw UTF-16, lone surrogates and all.
    const QString text = (data[0] & 0x80)
        ? QString(reinterpret_cast<const QChar *>(data + 1), qsizetype((size - 1) / 2))
        : QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    try {
        const QDate date = zevra::dates::parseMasked(text, locale);
        if (date.isNull()) {
            for (const QChar c : text)
                require(!(c >= u'0' && c <= u'9'));
        } else {
            require(date >= zevra::dates::earliestTypedDate() && date <= zevra::dates::latestTypedDate());
            require(zevra::dates::shortDate(date, locale) == text);
        }
    } catch (const zevra::ValidationError &error) {
        require(!error.message().isEmpty());
        require(error.message().size() < 400);
    }
    return 0;
}
