#include "data/ValueHash.h"

#include "base/Errors.h"

#include <QtEndian>

#include <sodium.h>

namespace zevra::data {

namespace {

constexpr size_t hashBytes = crypto_generichash_BYTES;

void update(crypto_generichash_blake2b_state &state, QByteArrayView bytes)
{
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char *>(bytes.data()), size_t(bytes.size()));
}

} // namespace

ValueHash::ValueHash() : m_state(std::make_unique<crypto_generichash_blake2b_state>())
{
    static const bool ready = sodium_init() >= 0;
    if (!ready || crypto_generichash_init(m_state.get(), nullptr, 0, hashBytes) != 0)
        throw Error(QStringLiteral("Не вдалося підготувати обчислення контрольної суми (libsodium)."));
}

ValueHash::~ValueHash() = default;

void ValueHash::addNull()
{
    update(*m_state, QByteArrayView("\0", 1));
}

void ValueHash::addText(QByteArrayView utf8)
{
    const quint64 length = qToLittleEndian(quint64(utf8.size()));
    update(*m_state, QByteArrayView("\1", 1));
    update(*m_state, QByteArrayView(reinterpret_cast<const char *>(&length), sizeof length));
    update(*m_state, utf8);
}

void ValueHash::add(const QVariant &value)
{
    if (value.isNull())
        addNull();
    else
        addText(value.toString().toUtf8());
}

QString ValueHash::hex()
{
    unsigned char hash[hashBytes];
    crypto_generichash_final(m_state.get(), hash, hashBytes);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(hash), hashBytes).toHex());
}

} // namespace zevra::data
