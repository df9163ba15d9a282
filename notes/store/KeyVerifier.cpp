#include "notes/store/KeyVerifier.h"

#include "notes/store/crypto/CryptoNames.h"  // before the OpenSSL headers

#include <openssl/evp.h>
#include <openssl/rand.h>

#include "notes/store/packer/Packer.h"

namespace notes {

QByteArray ComputeKeyVerifier(const QString& password, const QByteArray& salt, int iterations) {
  if (salt.size() != PackHeader::kVerifierSaltSize || iterations < 1) return {};
  QByteArray key = password.toUtf8();
  QByteArray out(PackHeader::kVerifierSize, '\0');
  const int ok = PKCS5_PBKDF2_HMAC(key.constData(), int(key.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                                   int(salt.size()), iterations, EVP_sha512(), int(out.size()),
                                   reinterpret_cast<unsigned char*>(out.data()));
  key.fill('\0');
  return ok == 1 ? out : QByteArray();
}

KeyVerifier MakeKeyVerifier(const QString& password, int iterations) {
  KeyVerifier v;
  QByteArray salt(PackHeader::kVerifierSaltSize, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), int(salt.size())) != 1) return v;
  v.value = ComputeKeyVerifier(password, salt, iterations);
  if (!v.value.isEmpty()) v.salt = salt;
  return v;
}

}  // namespace notes
