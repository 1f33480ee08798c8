#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>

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
    // The same as its 32 bytes.
    QByteArray bytes();

private:
    // libsodium's state, held here: a digest hashes each of a month's rows.
    alignas(64) unsigned char m_state[384];
};

} // namespace zevra::data
