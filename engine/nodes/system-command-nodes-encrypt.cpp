// encrypt and decrypt: source using cipher with [password] p [and salt s]
// [and iv v] [at n bit], with key k [and iv v] [at n bit], or using rsa
// with public|private key k [and passphrase p]. The key, password, salt
// and RSA key are single factors, so that an "and" after one starts the
// next clause rather than joining the two in one expression.
#include "engine/exec/security-commands.h"
#include "engine/nodes/system-command-nodes-private.h"
#include "engine/script/exec-errors.h"
#include "engine/script/parse-errors.h"

namespace {

// The cipher words (table 5).
constexpr uint16_t kBitWord = 0;
constexpr uint16_t kIvWord = 1;
constexpr uint16_t kKeyWord = 2;
constexpr uint16_t kPasswordWord = 3;
constexpr uint16_t kSaltWord = 4;
constexpr uint16_t kUsingWord = 5;
constexpr uint16_t kRsaWord = 9;
constexpr uint16_t kPublicWord = 10;
constexpr uint16_t kPrivateWord = 11;
constexpr uint16_t kPassphraseWord = 12;

// execRsa reduces the stored kind to a bool by comparing it with this value, so any other kind
// counts as private.
constexpr uint16_t kRsaPublicKey = 0;
constexpr uint16_t kRsaPrivateKey = 2;

// The largest key size the cipher operations take.
constexpr uint32_t kMostKeyBits = 65535;

bool SkipWord(KrScriptPoint &reader, uint16_t id) {
  return KrSystemNodeSkip(reader, kKrKeywordTableEncryptWords, kKrTokenTypeWord, id);
}

// "and" is an operator of the expression table, not one of the cipher words, so SkipWord cannot
// match it.
bool SkipAnd(KrScriptPoint &reader) {
  return KrSystemNodeSkip(reader, kKrKeywordTableExpression, kKrTokenTypeBinaryOperator, kKrOperatorAnd);
}

// A normal status without a node counts as a failure too, so callers that go on have a node to
// evaluate.
KrParseStatus ParseFactor(KrScriptPoint &reader, uint16_t code, KrExpression *&r_node) {
  if (reader.parseExpression(true, false, r_node) != kKrParseStatusNormal || r_node == nullptr)
    return KrParseFail(reader, code);
  return kKrParseStatusNormal;
}

}  // namespace

KrEncryptCommand::~KrEncryptCommand() {
  delete m_source;
  delete m_cipher;
  delete m_key;
  delete m_key_size;
  delete m_salt;
  delete m_iv;
  delete m_rsa_key;
  delete m_passphrase;
}

KrParseStatus KrEncryptCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  if (KrSystemNodeParseExpression(reader, kKrParseErrorEncryptSource, m_source) != kKrParseStatusNormal)
    return kKrParseStatusError;
  if (!SkipWord(reader, kUsingWord)) return KrParseFail(reader, kKrParseErrorEncryptUsing);
  // "rsa" stands in place of a cipher expression, so m_cipher is not parsed in that form, and exec
  // must look at m_rsa before it evaluates anything.
  m_rsa = SkipWord(reader, kRsaWord);
  if (!m_rsa && KrSystemNodeParseExpression(reader, kKrParseErrorEncryptCipher, m_cipher) != kKrParseStatusNormal)
    return kKrParseStatusError;
  if (!KrSystemNodeSkipWith(reader)) return KrParseFail(reader, kKrParseErrorEncryptWith);
  return m_rsa ? parseRsa(reader) : parseCipher(reader);
}

KrParseStatus KrEncryptCommand::parseRsa(KrScriptPoint &reader) {
  if (SkipWord(reader, kPublicWord))
    m_rsa_key_kind = kRsaPublicKey;
  else if (SkipWord(reader, kPrivateWord))
    m_rsa_key_kind = kRsaPrivateKey;
  else
    return KrParseFail(reader, kKrParseErrorEncryptWord);
  if (!SkipWord(reader, kKeyWord)) return KrParseFail(reader, kKrParseErrorEncryptWord);
  if (ParseFactor(reader, kKrParseErrorEncryptKey, m_rsa_key) != kKrParseStatusNormal) return kKrParseStatusError;
  if (!SkipAnd(reader)) return kKrParseStatusNormal;
  if (!SkipWord(reader, kPassphraseWord)) return KrParseFail(reader, kKrParseErrorEncryptWord);
  // No clause follows the passphrase, so it may be a full expression, unlike the key before it.
  return KrSystemNodeParseExpression(reader, kKrParseErrorEncryptKey, m_passphrase);
}

KrParseStatus KrEncryptCommand::parseCipher(KrScriptPoint &reader) {
  // Password mode is the default: a value with neither word before it is a password, and only
  // "key" turns the mode off.
  m_password_mode = !SkipWord(reader, kKeyWord);
  if (m_password_mode) SkipWord(reader, kPasswordWord);
  if (ParseFactor(reader, kKrParseErrorEncryptKey, m_key) != kKrParseStatusNormal) return kKrParseStatusError;
  if (SkipAnd(reader)) {
    // The "and" just read promises a clause. If it is not a salt it must be an iv, so this starts
    // true; after a salt, only a second "and" asks for one. "password p and salt s" ends with
    // false, while "password p and iv v" keeps true and reads the iv.
    bool iv_follows = true;
    if (SkipWord(reader, kSaltWord)) {
      // A salt belongs to passwords only, so "with key k and salt s" is a parse error.
      if (!m_password_mode) return KrParseFail(reader, kKrParseErrorEncryptWord);
      if (ParseFactor(reader, kKrParseErrorEncryptSalt, m_salt) != kKrParseStatusNormal) return kKrParseStatusError;
      iv_follows = SkipAnd(reader);
    }
    if (iv_follows) {
      if (!SkipWord(reader, kIvWord)) return KrParseFail(reader, kKrParseErrorEncryptWord);
      if (ParseFactor(reader, kKrParseErrorEncryptIv, m_iv) != kKrParseStatusNormal) return kKrParseStatusError;
    }
  }
  // The key size may follow "at" or stand on its own before "bit".
  const bool at = KrSystemNodeSkip(reader, kKrKeywordTableExpression, kKrTokenTypePreposition, kKrPrepositionAt);
  // Only a line that ends here without "at" may leave the size out. After "at", or with text left
  // over, a factor and "bit" are both required, so "128 bit" and "at 128 bit" read the same.
  if (!at && KrNodeEndsLine(reader)) return kKrParseStatusNormal;
  if (ParseFactor(reader, kKrParseErrorEncryptKeySize, m_key_size) != kKrParseStatusNormal) return kKrParseStatusError;
  if (!SkipWord(reader, kBitWord)) return KrParseFail(reader, kKrParseErrorEncryptBit);
  return kKrParseStatusNormal;
}

KrExecStatus KrEncryptCommand::exec(KrExecContext &context) {
  // Clearing comes before any evaluation, so a run that stops early does not leave an earlier
  // statement's result behind.
  context.setTheResultToEmpty();
  if (m_rsa)
    execRsa(context);
  else
    execCipher(context);
  return context.getStatus();
}

void KrEncryptCommand::execRsa(KrExecContext &context) {
  KrAutoValue<__KrString> key;
  KrAutoValue<__KrString> passphrase;
  KrAutoValue<__KrString> source;
  // The chain stops at the first argument that fails, and the security call is then not made. A
  // passphrase left out becomes the empty string.
  if (!context.evalExprAsString(m_rsa_key, kKrExecErrorEncryptArgument, key.out()) ||
      !context.evalOptionalExprAsString(m_passphrase, kKrEmptyString, kKrExecErrorEncryptArgument,
                                        passphrase.out()) ||
      !context.evalExprAsString(m_source, kKrExecErrorEncryptArgument, source.out()))
    return;
  const bool public_key = m_rsa_key_kind == kRsaPublicKey;
  if (m_decrypt)
    KrSecurityExecDecryptWithRsa(context, *source, public_key, *key, *passphrase);
  else
    KrSecurityExecEncryptWithRsa(context, *source, public_key, *key, *passphrase);
}

void KrEncryptCommand::execCipher(KrExecContext &context) {
  KrAutoValue<__KrName> cipher;
  KrAutoValue<__KrString> key;
  uint32_t key_size = 0;
  if (!context.evalExprAsName(m_cipher, kKrExecErrorEncryptArgument, cipher.out()) ||
      !context.evalExprAsString(m_key, kKrExecErrorEncryptArgument, key.out()) ||
      !context.evalOptionalExprAsUInt(m_key_size, 0, kKrExecErrorEncryptArgument, key_size))
    return;
  if (key_size > kMostKeyBits) return;
  KrAutoValue<__KrString> salt;
  KrAutoValue<__KrString> iv;
  KrAutoValue<__KrString> source;
  // Salt and iv use the nullable evaluation, with no empty string as a fallback, so one left out
  // can be told from one given as empty.
  if (!context.evalOptionalExprAsNullableString(m_salt, kKrExecErrorEncryptArgument, salt.out()) ||
      !context.evalOptionalExprAsNullableString(m_iv, kKrExecErrorEncryptArgument, iv.out()) ||
      !context.evalExprAsString(m_source, kKrExecErrorEncryptSource, source.out()))
    return;
  // key_size is at most 65535 by now, so the cast loses nothing; 0 is what a statement without a
  // size passes on.
  const uint16_t bits = static_cast<uint16_t>(key_size);
  if (m_password_mode) {
    if (m_decrypt)
      KrSecurityExecDecryptWithPassword(context, *source, *cipher, *key, *salt, *iv, bits);
    else
      KrSecurityExecEncryptWithPassword(context, *source, *cipher, *key, *salt, *iv, bits);
  } else if (m_decrypt) {
    // The key operations take no salt, and parseCipher has already refused one in this form, so
    // nothing given is dropped.
    KrSecurityExecDecryptWithKey(context, *source, *cipher, *key, *iv, bits);
  } else {
    KrSecurityExecEncryptWithKey(context, *source, *cipher, *key, *iv, bits);
  }
}
