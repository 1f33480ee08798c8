#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <memory>

struct crypto_generichash_blake2b_state;

namespace zevra::data {

// A hash (libsodium's generic hash, BLAKE2b of 32 bytes) of a sequence of
// values, each marked as null or given with its length, so that no two
// sequences read alike: ("ab", "c") and ("a", "bc") hash apart.
class ValueHash
{
public:
    ValueHash();
    ~ValueHash();
    ValueHash(const ValueHash &) = delete;
    ValueHash &operator=(const ValueHash &) = delete;

    void addNull();
    void addText(QByteArrayView utf8);
    // Null, or the value's text (a number as its digits).
    void add(const QVariant &value);
    // The hash as 64 lowercase hexadecimal digits; the sequence ends.
    QString hex();

private:
    std::unique_ptr<crypto_generichash_blake2b_state> m_state;
};

} // namespace zevra::data
