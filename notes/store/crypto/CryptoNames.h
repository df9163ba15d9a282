#pragma once
/* The libcrypto functions the database engine and the store call, under names of their own:
   notes/store/crypto forwards each to libcrypto, which it loads the first time one is called
   (when the first book is opened) rather than at every start. Included before any OpenSSL
   header (the engine gets it by its build flags), so those headers declare these names with
   libcrypto's own prototypes. */
#define ERR_error_string orvik_ERR_error_string
#define ERR_get_error orvik_ERR_get_error
#define EVP_CIPHER_CTX_free orvik_EVP_CIPHER_CTX_free
#define EVP_CIPHER_CTX_new orvik_EVP_CIPHER_CTX_new
#define EVP_CIPHER_CTX_set_padding orvik_EVP_CIPHER_CTX_set_padding
#define EVP_CIPHER_get_block_size orvik_EVP_CIPHER_get_block_size
#define EVP_CIPHER_get_iv_length orvik_EVP_CIPHER_get_iv_length
#define EVP_CIPHER_get_key_length orvik_EVP_CIPHER_get_key_length
#define EVP_CIPHER_get_nid orvik_EVP_CIPHER_get_nid
#define EVP_CipherFinal_ex orvik_EVP_CipherFinal_ex
#define EVP_CipherInit_ex orvik_EVP_CipherInit_ex
#define EVP_CipherUpdate orvik_EVP_CipherUpdate
#define EVP_MAC_CTX_free orvik_EVP_MAC_CTX_free
#define EVP_MAC_CTX_new orvik_EVP_MAC_CTX_new
#define EVP_MAC_fetch orvik_EVP_MAC_fetch
#define EVP_MAC_final orvik_EVP_MAC_final
#define EVP_MAC_free orvik_EVP_MAC_free
#define EVP_MAC_init orvik_EVP_MAC_init
#define EVP_MAC_update orvik_EVP_MAC_update
#define EVP_MD_get_size orvik_EVP_MD_get_size
#define EVP_aes_256_cbc orvik_EVP_aes_256_cbc
#define EVP_sha1 orvik_EVP_sha1
#define EVP_sha256 orvik_EVP_sha256
#define EVP_sha512 orvik_EVP_sha512
#define OBJ_nid2sn orvik_OBJ_nid2sn
#define OpenSSL_version orvik_OpenSSL_version
#define PKCS5_PBKDF2_HMAC orvik_PKCS5_PBKDF2_HMAC
#define RAND_add orvik_RAND_add
#define RAND_bytes orvik_RAND_bytes
