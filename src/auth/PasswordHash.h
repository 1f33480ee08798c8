#pragma once

#include <QString>

// Passwords are kept only as libsodium Argon2id hashes ("$argon2id$...").
namespace zevra::auth {

QString hashPassword(const QString &password);
// False for a wrong password and for a stored value that is no such hash.
bool verifyPassword(const QString &storedHash, const QString &password);
bool isPasswordHash(const QString &stored);
// A random password of letters and digits that read unambiguously.
QString generatePassword(int length = 12);

} // namespace zevra::auth
