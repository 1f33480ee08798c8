#include "auth/PasswordHash.h"

#include "base/Errors.h"

#include <sodium.h>

namespace zevra::auth {

namespace {

void ensureSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw Error(QStringLiteral("Не вдалося підготувати бібліотеку шифрування libsodium."));
}

} // namespace

QString hashPassword(const QString &password)
{
    ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, utf8.constData(), quint64(utf8.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw Error(QStringLiteral("Не вистачає пам'яті, щоб зашифрувати пароль."));
    return QString::fromLatin1(hash);
}

bool isPasswordHash(const QString &stored) { return stored.startsWith(u"$argon2id$"); }

bool verifyPassword(const QString &storedHash, const QString &password)
{
    if (!isPasswordHash(storedHash))
        return false;
    ensureSodium();
    const QByteArray hash = storedHash.toLatin1();
    if (hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(), quint64(utf8.size())) == 0;
}

QString generatePassword(int length)
{
    ensureSodium();
    static const char alphabet[] = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    const quint32 size = sizeof(alphabet) - 1;
    QString password;
    for (int i = 0; i < length; ++i)
        password += QLatin1Char(alphabet[randombytes_uniform(size)]);
    return password;
}

} // namespace zevra::auth
