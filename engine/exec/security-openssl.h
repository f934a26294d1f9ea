// The security library's functions as the engine binds them at run time.
// The engine never links the library: its headers give the types, and each
// function is found by name in the loaded library and called through the
// table below. Only the security files include this header.
#pragma once

// Declarations only: the deprecated RSA calls are bound like the rest.
#define OPENSSL_SUPPRESS_DEPRECATED

#include <string>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

// Every cryptographic function the engine calls; all must be found.
#define KR_SECURITY_CRYPTO_FUNCTIONS(X) \
  X(ERR_get_error)                      \
  X(ERR_peek_error)                     \
  X(ERR_clear_error)                    \
  X(ERR_error_string_n)                 \
  X(ERR_reason_error_string)            \
  X(RAND_seed)                          \
  X(RAND_bytes)                         \
  X(EVP_get_cipherbyname)               \
  X(EVP_CIPHER_get_key_length)          \
  X(EVP_CIPHER_get_iv_length)           \
  X(EVP_CIPHER_get_block_size)          \
  X(EVP_CIPHER_CTX_new)                 \
  X(EVP_CIPHER_CTX_free)                \
  X(EVP_CIPHER_CTX_set_key_length)      \
  X(EVP_CIPHER_CTX_get_key_length)      \
  X(EVP_CipherInit_ex)                  \
  X(EVP_CipherUpdate)                   \
  X(EVP_CipherFinal_ex)                 \
  X(EVP_BytesToKey)                     \
  X(EVP_md5)                            \
  X(EVP_PKEY_free)                      \
  X(EVP_PKEY_get1_RSA)                  \
  X(BIO_new)                            \
  X(BIO_new_mem_buf)                    \
  X(BIO_s_mem)                          \
  X(BIO_free)                           \
  X(BIO_read)                           \
  X(BIO_write)                          \
  X(BIO_ctrl)                           \
  X(PEM_read_bio_PUBKEY)                \
  X(PEM_read_bio_RSAPublicKey)          \
  X(PEM_read_bio_PrivateKey)            \
  X(RSA_free)                           \
  X(RSA_size)                           \
  X(RSA_public_encrypt)                 \
  X(RSA_private_encrypt)                \
  X(RSA_public_decrypt)                 \
  X(RSA_private_decrypt)                \
  X(d2i_X509)                           \
  X(X509_free)                          \
  X(d2i_X509_CRL)                       \
  X(X509_CRL_free)                      \
  X(X509_STORE_add_cert)                \
  X(X509_STORE_add_crl)                 \
  X(X509_get_ext_d2i)                   \
  X(X509_get_subject_name)              \
  X(X509_get_issuer_name)               \
  X(X509_NAME_get_text_by_NID)          \
  X(X509_NAME_oneline)                  \
  X(X509_STORE_CTX_get_current_cert)    \
  X(X509_STORE_CTX_get_error)           \
  X(X509_STORE_CTX_get_error_depth)     \
  X(X509_verify_cert_error_string)      \
  X(GENERAL_NAMES_free)                 \
  X(OPENSSL_sk_num)                     \
  X(OPENSSL_sk_value)                   \
  X(ASN1_STRING_get0_data)              \
  X(ASN1_STRING_length)                 \
  X(ERR_peek_last_error)                \
  X(BIO_meth_new)                       \
  X(BIO_meth_free)                      \
  X(BIO_meth_set_write)                 \
  X(BIO_meth_set_read)                  \
  X(BIO_meth_set_ctrl)                  \
  X(BIO_get_new_index)                  \
  X(BIO_set_data)                       \
  X(BIO_get_data)                       \
  X(BIO_set_init)                       \
  X(BIO_set_flags)                      \
  X(BIO_clear_flags)

// Bound when present: the cipher-name list stays empty without it.
#define KR_SECURITY_OPTIONAL_FUNCTIONS(X) X(OBJ_NAME_do_all_sorted)

// Every TLS function the engine calls; all must be found.
#define KR_SECURITY_TLS_FUNCTIONS(X)  \
  X(OPENSSL_init_ssl)                 \
  X(TLS_client_method)                \
  X(SSL_CTX_new)                      \
  X(SSL_CTX_free)                     \
  X(SSL_CTX_get_cert_store)           \
  X(SSL_CTX_load_verify_locations)    \
  X(SSL_CTX_set_verify)               \
  X(SSL_CTX_set_verify_depth)         \
  X(SSL_new)                          \
  X(SSL_free)                         \
  X(SSL_set_connect_state)            \
  X(SSL_set_bio)                      \
  X(SSL_ctrl)                         \
  X(SSL_do_handshake)                 \
  X(SSL_get_error)                    \
  X(SSL_read)                         \
  X(SSL_write)                        \
  X(SSL_shutdown)                     \
  X(SSL_get_verify_result)            \
  X(SSL_get1_peer_certificate)        \
  X(SSL_CTX_ctrl)                     \
  X(SSL_CTX_set_default_verify_paths)

struct KrSecurityFunctions {
#define KR_SECURITY_MEMBER(name) decltype(&::name) name = nullptr;
  KR_SECURITY_CRYPTO_FUNCTIONS(KR_SECURITY_MEMBER)
  KR_SECURITY_OPTIONAL_FUNCTIONS(KR_SECURITY_MEMBER)
  KR_SECURITY_TLS_FUNCTIONS(KR_SECURITY_MEMBER)
#undef KR_SECURITY_MEMBER
};

// " (SSL error: reason)" for the library's next queued error, taken off the
// queue, or "" when none is queued.
std::string KrSecurityTakeErrorReason();

// Loads the trusted authorities into a new TLS context: the
// "sslcertificates" files and folders, or the system's store; false with the
// error text for the socket.
bool KrSecurityLoadCertificateAuthorities(SSL_CTX *context, std::string &r_error);
// Frees the socket BIO's methods (the library is about to go).
void KrTlsForgetSocketBio();

// Filled by KrSecurityEnsureLoaded; read only while KrSecurityLoaded is set.
extern KrSecurityFunctions KrTheSecurityFunctions;
