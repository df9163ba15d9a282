// libcrypto, loaded the first time the engine or the store calls it (CryptoNames.h). Without it
// every call fails as libcrypto's own calls fail (a null object, 0), so the engine refuses to
// open a book instead of running without its cipher.
#include "notes/store/crypto/CryptoNames.h"

#include <dlfcn.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/rand.h>

namespace {

void* Symbol(const char* name) {
  // Loaded once, kept for the life of the program (its state lives in there).
  static void* const library = dlopen(ORVIK_LIBCRYPTO_SONAME, RTLD_NOW | RTLD_LOCAL);
  return library ? dlsym(library, name) : nullptr;
}

}  // namespace

// orvik_NAME(parameters) calls NAME(arguments) of libcrypto, or gives failure when it is missing.
#define ORVIK_FORWARD(result, name, parameters, arguments, failure)                                \
  extern "C" result orvik_##name parameters {                                                     \
    static const auto function = reinterpret_cast<decltype(&orvik_##name)>(Symbol(#name));        \
    if (!function) return failure;                                                                \
    return function arguments;                                                                    \
  }
#define ORVIK_FORWARD_VOID(name, parameters, arguments)                                           \
  extern "C" void orvik_##name parameters {                                                       \
    static const auto function = reinterpret_cast<decltype(&orvik_##name)>(Symbol(#name));        \
    if (function) function arguments;                                                             \
  }

ORVIK_FORWARD(char*, ERR_error_string, (unsigned long e, char* buf), (e, buf), const_cast<char*>(""))
ORVIK_FORWARD(unsigned long, ERR_get_error, (void), (), 0)
ORVIK_FORWARD_VOID(EVP_CIPHER_CTX_free, (EVP_CIPHER_CTX * c), (c))
ORVIK_FORWARD(EVP_CIPHER_CTX*, EVP_CIPHER_CTX_new, (void), (), nullptr)
ORVIK_FORWARD(int, EVP_CIPHER_CTX_set_padding, (EVP_CIPHER_CTX * c, int pad), (c, pad), 0)
ORVIK_FORWARD(int, EVP_CIPHER_get_block_size, (const EVP_CIPHER* cipher), (cipher), 0)
ORVIK_FORWARD(int, EVP_CIPHER_get_iv_length, (const EVP_CIPHER* cipher), (cipher), 0)
ORVIK_FORWARD(int, EVP_CIPHER_get_key_length, (const EVP_CIPHER* cipher), (cipher), 0)
ORVIK_FORWARD(int, EVP_CIPHER_get_nid, (const EVP_CIPHER* cipher), (cipher), 0)
ORVIK_FORWARD(int, EVP_CipherFinal_ex, (EVP_CIPHER_CTX * ctx, unsigned char* outm, int* outl), (ctx, outm, outl), 0)
ORVIK_FORWARD(int, EVP_CipherInit_ex,
              (EVP_CIPHER_CTX * ctx, const EVP_CIPHER* cipher, ENGINE* impl, const unsigned char* key,
               const unsigned char* iv, int enc),
              (ctx, cipher, impl, key, iv, enc), 0)
ORVIK_FORWARD(int, EVP_CipherUpdate,
              (EVP_CIPHER_CTX * ctx, unsigned char* out, int* outl, const unsigned char* in, int inl),
              (ctx, out, outl, in, inl), 0)
ORVIK_FORWARD_VOID(EVP_MAC_CTX_free, (EVP_MAC_CTX * ctx), (ctx))
ORVIK_FORWARD(EVP_MAC_CTX*, EVP_MAC_CTX_new, (EVP_MAC * mac), (mac), nullptr)
ORVIK_FORWARD(EVP_MAC*, EVP_MAC_fetch, (OSSL_LIB_CTX * libctx, const char* algorithm, const char* properties),
              (libctx, algorithm, properties), nullptr)
ORVIK_FORWARD(int, EVP_MAC_final, (EVP_MAC_CTX * ctx, unsigned char* out, size_t* outl, size_t outsize),
              (ctx, out, outl, outsize), 0)
ORVIK_FORWARD_VOID(EVP_MAC_free, (EVP_MAC * mac), (mac))
ORVIK_FORWARD(int, EVP_MAC_init, (EVP_MAC_CTX * ctx, const unsigned char* key, size_t keylen, const OSSL_PARAM params[]),
              (ctx, key, keylen, params), 0)
ORVIK_FORWARD(int, EVP_MAC_update, (EVP_MAC_CTX * ctx, const unsigned char* data, size_t datalen), (ctx, data, datalen), 0)
ORVIK_FORWARD(int, EVP_MD_get_size, (const EVP_MD* md), (md), -1)
ORVIK_FORWARD(const EVP_CIPHER*, EVP_aes_256_cbc, (void), (), nullptr)
ORVIK_FORWARD(const EVP_MD*, EVP_sha1, (void), (), nullptr)
ORVIK_FORWARD(const EVP_MD*, EVP_sha256, (void), (), nullptr)
ORVIK_FORWARD(const EVP_MD*, EVP_sha512, (void), (), nullptr)
ORVIK_FORWARD(const char*, OBJ_nid2sn, (int n), (n), nullptr)
ORVIK_FORWARD(const char*, OpenSSL_version, (int type), (type), "")
ORVIK_FORWARD(int, PKCS5_PBKDF2_HMAC,
              (const char* pass, int passlen, const unsigned char* salt, int saltlen, int iter, const EVP_MD* digest,
               int keylen, unsigned char* out),
              (pass, passlen, salt, saltlen, iter, digest, keylen, out), 0)
ORVIK_FORWARD_VOID(RAND_add, (const void* buf, int num, double randomness), (buf, num, randomness))
ORVIK_FORWARD(int, RAND_bytes, (unsigned char* buf, int num), (buf, num), 0)
