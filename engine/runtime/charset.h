// Legacy character sets: the engine's one-byte charset codes, the names that
// scripts use for them, Windows character-set numbers, and conversions of
// charset bytes to and from UTF-16.
#pragma once

#include <cstdint>

#include "foundation/foundation.h"

// Codes 0 to 16 are legacy charsets (0 the native one); these two are Unicode.
constexpr uint8_t kKrCharsetUnicode = 17;  // UTF-16
constexpr uint8_t kKrCharsetUtf8 = 18;

// Names and numbers outside the tables map to code 0.
uint8_t KrCharsetFromName(__KrName *name);
uint8_t KrCharsetFromString(__KrString *string);
// The first name of the code (borrowed), or the empty name.
__KrName *KrCharsetToName(uint8_t code);
uint8_t KrCharsetFromWindowsCharset(uint32_t windows_charset);
uint32_t KrCharsetToWindowsCharset(uint8_t code);
// The charset a UTF-16 unit most likely belongs to.
uint8_t KrCharsetForChar(char16_t unit);

// Whole conversions between charset bytes and UTF-16 bytes, measured before
// they are made; false when memory runs out (the error pending) or when the
// system converts nothing of bytes given (none pending).
bool KrDataToUnicode(__KrData *data, uint8_t code, __KrData *&r_data);
bool KrDataFromUnicode(__KrData *data, uint8_t code, __KrData *&r_data);
// Conversions into the caller's buffer, sizes in bytes; a size of 0 (or less)
// only measures, and r_written is what was (or would be) produced.
void KrCharsetBytesToUnicode(const char *bytes, uint32_t length, char16_t *r_units, int32_t size, int32_t &r_written,
                             uint8_t code);
void KrCharsetUnicodeToBytes(const char16_t *units, uint32_t length, char *r_bytes, int32_t size, int32_t &r_written,
                             uint8_t code);
