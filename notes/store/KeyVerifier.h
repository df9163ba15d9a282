#pragma once
// The key verifier of a protected book's header: PBKDF2-HMAC-SHA512 of the password with a
// salt of its own and as many iterations as the database's key derivation, so it tells a wrong
// password from a damaged database without making the password any cheaper to guess than the
// database itself. Computed only when a save needs it or an open failed.

#include <QByteArray>
#include <QString>

namespace notes {

struct KeyVerifier {
  QByteArray salt;   // 16 random bytes
  QByteArray value;  // 32 bytes
};

KeyVerifier MakeKeyVerifier(const QString& password, int iterations);
// The verifier of password under an existing salt; empty when the salt is unusable.
QByteArray ComputeKeyVerifier(const QString& password, const QByteArray& salt, int iterations);

}  // namespace notes
