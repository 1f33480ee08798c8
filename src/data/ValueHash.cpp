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

} // namespace

ValueHash::ValueHash()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready || crypto_generichash_init(stateIn(m_state), nullptr, 0, hashBytes) != 0)
        throw Error(QStringLiteral("Не вдалося підготувати обчислення контрольної суми (libsodium)."));
}

ValueHash::~ValueHash() = default;

void ValueHash::addNull()
{
    update(*stateIn(m_state), QByteArrayView("\0", 1));
}

void ValueHash::addText(QByteArrayView utf8)
{
    const quint64 length = qToLittleEndian(quint64(utf8.size()));
    update(*stateIn(m_state), QByteArrayView("\1", 1));
    update(*stateIn(m_state), QByteArrayView(reinterpret_cast<const char *>(&length), sizeof length));
    update(*stateIn(m_state), utf8);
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
