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

    // The same values written one after another into a stream hashed at once
    // (a log's rows by the million): the same hash, without the state's cost
    // at each value.
    static void appendNull(QByteArray &stream);
    static void appendText(QByteArray &stream, QByteArrayView utf8);
    // The stream's hash as 64 lowercase hexadecimal digits.
    static void hashStream(QByteArrayView stream, char (&hex)[64]);

private:
    // libsodium's state, held here: a digest hashes each of a month's rows.
    alignas(64) unsigned char m_state[384];
};

} // namespace zevra::data
