#include "data/ValueHash.h"

#include "base/Errors.h"

#include <QtEndian>

#include <sodium.h>

namespace zevra::data {

namespace {

constexpr size_t hashBytes = crypto_generichash_BYTES;
static_assert(sizeof(crypto_generichash_blake2b_state) <= 384 && alignof(crypto_generichash_blake2b_state) <= 64);

crypto_generichash_blake2b_state *stateIn(unsigned char *storage)
{
    return reinterpret_cast<crypto_generichash_blake2b_state *>(storage);
}

void update(crypto_generichash_blake2b_state &state, QByteArrayView bytes)
{
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char *>(bytes.data()), size_t(bytes.size()));
}

// What each value begins with; a text then has its length, 8 bytes little-endian.
constexpr char nullMark = '\0';
constexpr char textMark = '\1';

using TextLength = quint64;

Error hashUnavailable() { return Error(QStringLiteral("Не вдалося підготувати обчислення контрольної суми (libsodium).")); }

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

ValueHash::ValueHash()
{
    if (!sodiumReady() || crypto_generichash_init(stateIn(m_state), nullptr, 0, hashBytes) != 0)
        throw hashUnavailable();
}

ValueHash::~ValueHash() = default;

void ValueHash::addNull()
{
    update(*stateIn(m_state), QByteArrayView(&nullMark, 1));
}

void ValueHash::addText(QByteArrayView utf8)
{
    const TextLength length = qToLittleEndian(TextLength(utf8.size()));
    update(*stateIn(m_state), QByteArrayView(&textMark, 1));
    update(*stateIn(m_state), QByteArrayView(reinterpret_cast<const char *>(&length), sizeof length));
    update(*stateIn(m_state), utf8);
}

void ValueHash::appendNull(QByteArray &stream) { stream.append(nullMark); }

void ValueHash::appendText(QByteArray &stream, QByteArrayView utf8)
{
    const TextLength length = qToLittleEndian(TextLength(utf8.size()));
    stream.append(textMark);
    stream.append(reinterpret_cast<const char *>(&length), sizeof length);
    stream.append(utf8);
}

void ValueHash::hashStream(QByteArrayView stream, char (&hex)[64])
{
    unsigned char hash[hashBytes];
    if (!sodiumReady()
        || crypto_generichash(hash, hashBytes, reinterpret_cast<const unsigned char *>(stream.data()), size_t(stream.size()), nullptr, 0) != 0)
        throw hashUnavailable();
    static constexpr char digits[] = "0123456789abcdef";
    for (size_t i = 0; i < hashBytes; ++i) {
        hex[2 * i] = digits[hash[i] >> 4];
        hex[2 * i + 1] = digits[hash[i] & 0xf];
    }
}

void ValueHash::add(const QVariant &value)
{
    if (value.isNull())
        addNull();
    else
        addText(value.toString().toUtf8());
}

QByteArray ValueHash::bytes()
{
    QByteArray hash(qsizetype(hashBytes), Qt::Uninitialized);
    crypto_generichash_final(stateIn(m_state), reinterpret_cast<unsigned char *>(hash.data()), hashBytes);
    return hash;
}

QString ValueHash::hex() { return QString::fromLatin1(bytes().toHex()); }

} // namespace zevra::data
