// get and the put forms without a destination: it, the message box, and
// the server output that this system does not have. Text outside script
// tags goes to the message box too.
#include "engine/exec/engine-commands.h"
#include "engine/exec/message-box.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/chunk.h"
#include "engine/script/exec-errors.h"

void KrEngineExecGet(KrExecContext &context, const KrExecValue &value) { context.setItToExecValue(value); }

void KrEngineExecPut(KrExecContext &context, __KrString *text) {
  if (!KrInterfaceExecPutIntoMessage(context, kKrMessageBoxPutReplace, text))
    context.throwError(kKrExecErrorPutOutput);
}

void KrEngineExecPutUnicode(KrExecContext &context, __KrData *units) {
  const uint32_t count = KrDataGetLength(units) / 2;
  const unsigned char *bytes = KrDataGetBytePtr(units);
  KrAutoValue<__KrString> text;
  bool made = KrStringCreateMutable(count, text.out());
  // The bytes are little-endian code units and need not be aligned.
  for (uint32_t i = 0; made && i < count; ++i)
    made = KrStringAppendChar(*text, char16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
  if (!made) {
    KrErrorReset();
    context.throwError(kKrExecErrorOutOfMemory);
    return;
  }
  KrEngineExecPut(context, *text);
}

void KrEngineExecPutMessageBox(KrExecContext &context, __KrString *text, uint32_t preposition) {
  uint32_t code = kKrMessageBoxPutInto;
  if (preposition == kKrChunkPutModeAfter)
    code = kKrMessageBoxPutAfter;
  else if (preposition == kKrChunkPutModeBefore)
    code = kKrMessageBoxPutBefore;
  if (!KrInterfaceExecPutIntoMessage(context, code, text)) context.throwError(kKrExecErrorPutOutput);
}

void KrEngineExecPutHeader(KrExecContext &context, __KrString *, bool) { context.throwError(kKrExecErrorPutOutput); }

void KrEngineExecPutContent(KrExecContext &context, __KrString *) { context.throwError(kKrExecErrorPutOutput); }

void KrEngineExecPutUnicodeContent(KrExecContext &context, __KrData *) { context.throwError(kKrExecErrorPutOutput); }

void KrEngineExecPutMarkup(KrExecContext &context, __KrString *) { context.throwError(kKrExecErrorPutOutput); }

void KrEngineExecPutUnicodeMarkup(KrExecContext &context, __KrData *) { context.throwError(kKrExecErrorPutOutput); }

void KrEngineExecPutBinaryContent(KrExecContext &context, __KrData *) { context.throwError(kKrExecErrorPutOutput); }

// Output that cannot be written ends the delivery of messages, not the
// statement.
void KrEngineExecEcho(KrExecContext &context, __KrString *text) {
  if (!KrInterfaceExecPutIntoMessage(context, kKrMessageBoxPutInto, text)) KrMessagesBlocked = 1;
}
