// The stream primitives: every byte of a stack file, an object pickle and the
// older array and variable encodings goes through these. Integers are
// big-endian in files (swapped while KrSwapByteOrder is set), floating-point
// values keep the machine's order, colours are three 16-bit channels, and
// text comes in the legacy counted forms, the versioned form and the typed
// value encoding. Each answers a status; callers stop at the first failure.
#pragma once

#include <cstdint>

#include "engine/runtime/cstring.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/stream.h"
#include "foundation/memory.h"
#include "foundation/value.h"

// True while reading data whose charset byte was non-zero: legacy native
// text read with translation goes through the Macintosh-to-native table.
extern uint8_t KrReadingMacCharset;

KrIOStatus KrIOReadBytes(void *buffer, uint32_t count, KrStream *stream);
KrIOStatus KrIOWriteBytes(const void *buffer, uint32_t item_size, uint32_t item_count, KrStream *stream);
// KrStreamReadInSteps over the stream.
KrIOStatus KrIOReadCounted(uint32_t count, KrStream *stream, void *&r_block);
// Everything from the position to the stream's length as a new data value.
KrIOStatus KrIOReadRemainingData(KrStream *stream, __KrData *&r_data);
// One line of at most count - 1 bytes, terminated; the stream is left just
// after its line feed.
KrIOStatus KrIOReadLine(char *buffer, uint32_t count, KrStream *stream);

KrIOStatus KrIOReadUInt8(uint8_t &r_value, KrStream *stream);
KrIOStatus KrIOReadInt8(int8_t &r_value, KrStream *stream);
KrIOStatus KrIOReadUInt16(uint16_t &r_value, KrStream *stream);
KrIOStatus KrIOReadInt16(int16_t &r_value, KrStream *stream);
KrIOStatus KrIOReadUInt32(uint32_t &r_value, KrStream *stream);
KrIOStatus KrIOReadInt32(int32_t &r_value, KrStream *stream);
KrIOStatus KrIOReadFloat64(double &r_value, KrStream *stream);
KrIOStatus KrIOWriteUInt8(uint8_t value, KrStream *stream);
KrIOStatus KrIOWriteInt8(int8_t value, KrStream *stream);
KrIOStatus KrIOWriteUInt16(uint16_t value, KrStream *stream);
KrIOStatus KrIOWriteInt16(int16_t value, KrStream *stream);
KrIOStatus KrIOWriteUInt32(uint32_t value, KrStream *stream);
KrIOStatus KrIOWriteInt32(int32_t value, KrStream *stream);
KrIOStatus KrIOWriteFloat32(float value, KrStream *stream);
KrIOStatus KrIOWriteFloat64(double value, KrStream *stream);

// One big-endian word up to 0x3FFF, two words above (up to 2^31 - 1).
KrIOStatus KrIOReadCompactUInt32(uint32_t &r_value, KrStream *stream);
KrIOStatus KrIOWriteCompactUInt32(uint32_t value, KrStream *stream);

KrIOStatus KrIOReadColor(KrColor &r_color, KrStream *stream);
KrIOStatus KrIOWriteColor(const KrColor &color, KrStream *stream);

// Legacy counted bytes: a length field of length_kind (1, 2 or 4) bytes, the
// bytes and, when terminated, a zero byte the count includes. The buffer read
// is the caller's (KrMemoryDeallocate); none for an empty string.
KrIOStatus KrIOReadLegacyString(char *&r_bytes, uint32_t &r_length, KrStream *stream, uint32_t length_kind,
                                bool terminated, bool translate);
KrIOStatus KrIOWriteLegacyString(KrCStringView bytes, KrStream *stream, uint32_t length_kind, bool terminated);
// Terminated and translated; the text is the caller's (KrMemoryDeallocate),
// null for an empty one.
KrIOStatus KrIOReadCString(char *&r_text, KrStream *stream, uint32_t length_kind);
KrIOStatus KrIOWriteCString(const char *text, KrStream *stream, uint32_t length_kind);
KrIOStatus KrIOSkipCString(KrStream *stream, uint32_t length_kind);
// The legacy UTF-8 form ends its text at the first zero character (and cuts
// a text too long for the count field at its last whole character).
KrIOStatus KrIOReadLegacyStringUTF8(__KrString *&r_string, KrStream *stream, uint32_t length_kind);
KrIOStatus KrIOWriteLegacyStringUTF8(__KrString *string, KrStream *stream, uint32_t length_kind);
// Whether the legacy UTF-8 form of the text holds anything, for records
// that write such a field only when it does.
bool KrIOLegacyStringUTF8HoldsText(__KrString *string);
// UTF-16 big-endian with unicode, else native (translated on reading).
KrIOStatus KrIOReadLegacyStringEncoded(__KrString *&r_string, KrStream *stream, bool unicode, uint32_t length_kind);
KrIOStatus KrIOWriteLegacyStringEncoded(__KrString *string, KrStream *stream, bool unicode, uint32_t length_kind);
// A control's text field: from file version 7000 on the compact UTF-8 form,
// before it the legacy form with a 16-bit count, encoded as the control's
// font asks. None is written as empty; a read replaces the text held.
KrIOStatus KrIOWriteVersionedText(__KrString *text, KrStream *stream, uint32_t version, bool unicode_font);
KrIOStatus KrIOReadVersionedText(__KrString *&x_text, KrStream *stream, uint32_t version, bool unicode_font);
KrIOStatus KrIOReadLegacyName(__KrName *&r_name, KrStream *stream, bool unicode, uint32_t length_kind);
KrIOStatus KrIOWriteLegacyName(__KrName *name, KrStream *stream, bool unicode, uint32_t length_kind);
// The versioned form: with unicode (file version 7.0 on) a compact length and
// UTF-8 bytes, else a legacy counted native string.
KrIOStatus KrIOReadString(__KrString *&r_string, KrStream *stream, bool unicode, uint32_t length_kind);
KrIOStatus KrIOWriteString(__KrString *string, KrStream *stream, bool unicode, uint32_t length_kind);
KrIOStatus KrIOReadName(__KrName *&r_name, KrStream *stream, bool unicode, uint32_t length_kind);
KrIOStatus KrIOWriteName(__KrName *name, KrStream *stream, bool unicode, uint32_t length_kind);

// The self-describing value encoding: a type byte, then the payload.
KrIOStatus KrIOReadValue(__KrValue *&r_value, KrStream *stream);
KrIOStatus KrIOWriteValue(__KrValue *value, KrStream *stream);

// Translates Macintosh bytes to native ones in place.
void KrCharsetMacToNative(char *buffer, uint32_t length);
