// Object references to stacks and clips: the stack a name, an alt id or a
// position names from another stack, the stack a text holding a whole stack
// file stands for, and a stack's audio and video clips.
#include "engine/exec/interface-object-refs-private.h"
#include "engine/objects/object-classes.h"
#include "engine/runtime/stream.h"
#include "engine/script/exec-errors.h"
#include "foundation/string.h"

namespace {

// The stack a reference is in: the dispatcher's stacks are searched from
// the first main stack when there is none.
KrStack *StackOf(const KrChunkObjectRef &ref) {
  if (ref.object != nullptr) return ref.object->getStack();
  return KrTheDispatcher != nullptr ? KrTheDispatcher->getStacks() : nullptr;
}

void StackFound(KrExecContext &context, KrStack *stack, KrChunkObjectRef &r_ref) {
  KrObjectRefFound(context, stack, 0, kKrExecErrorNoSuchStack, r_ref);
}

bool IsBlank(char16_t unit) { return unit == ' ' || unit == '\t'; }

// The first line is the word script and one quoted string, nothing else.
bool IsScriptHeaderLine(__KrString *text) {
  const uint32_t length = KrStringGetLength(text);
  uint32_t at = 0;
  while (at < length && IsBlank(KrStringGetCharAtIndex(text, at))) ++at;
  static constexpr char kWord[] = "script";
  for (const char *letter = kWord; *letter != '\0'; ++letter, ++at) {
    if (at >= length) return false;
    char16_t unit = KrStringGetCharAtIndex(text, at);
    if (unit >= 'A' && unit <= 'Z') unit = char16_t(unit - 'A' + 'a');
    if (unit != char16_t(*letter)) return false;
  }
  const uint32_t word_end = at;
  while (at < length && IsBlank(KrStringGetCharAtIndex(text, at))) ++at;
  if (at == word_end || at >= length || KrStringGetCharAtIndex(text, at) != '"') return false;
  for (++at; at < length && KrStringGetCharAtIndex(text, at) != '"'; ++at) {
    const char16_t unit = KrStringGetCharAtIndex(text, at);
    if (unit == '\n' || unit == '\r') return false;
  }
  if (at >= length) return false;
  for (++at; at < length; ++at) {
    const char16_t unit = KrStringGetCharAtIndex(text, at);
    if (unit == '\n' || unit == '\r') return true;
    if (!IsBlank(unit)) return false;
  }
  return true;
}

// The UTF-8 byte-order mark as the native characters of its bytes, then
// script, a space and a double quote.
bool BeginsWithMarkedScriptHeader(__KrString *text) {
  static constexpr char16_t kMarked[] = u"\u00EF\u00BB\u00BFscript \"";
  constexpr uint32_t kMarkedLength = sizeof(kMarked) / sizeof(kMarked[0]) - 1;
  if (KrStringGetLength(text) < 13) return false;
  for (uint32_t i = 0; i < kMarkedLength; ++i) {
    if (KrStringGetCharAtIndex(text, i) != kMarked[i]) return false;
  }
  return true;
}

// A clip of the reference's stack by chunk code, 89 when there is none.
void ClipFound(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t type, uint32_t chunk,
               __KrString *key, KrChunkObjectRef &r_ref) {
  KrStack *stack = StackOf(ref);
  KrObjectRefFound(context, stack != nullptr ? stack->getClip(chunk, key, type) : nullptr, 0,
                   kKrExecErrorNoSuchControl, r_ref);
}

void ClipById(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t type, uint32_t id,
              KrChunkObjectRef &r_ref) {
  KrStack *stack = StackOf(ref);
  KrObject *clip = nullptr;
  if (stack != nullptr) {
    clip = stack->getClipById(type, id);
    if (clip == nullptr) clip = stack->getObjectById(type, id);
  }
  KrObjectRefFound(context, clip, 0, kKrExecErrorNoSuchControl, r_ref);
}

}  // namespace

bool KrInterfaceIsStackFileText(__KrString *text) {
  if (text == nullptr) return false;
  KrAutoValue<__KrString> mark;
  if (!KrStringCreateWithCString("# Krovalin ", mark.out())) {
    KrErrorReset();
    return false;
  }
  if (KrStringContains(text, mark.get(), kKrStringOptionCompareExact)) return true;
  if (KrStringGetLength(text) > 8 && KrStringBeginsWithCString(text, "QIVO", kKrStringOptionCompareExact))
    return true;
  return BeginsWithMarkedScriptHeader(text) || IsScriptHeaderLine(text);
}

// The text goes through the stack reader with all its checks, as a file
// would. Without a main stack the reader would take text that holds no
// stack as a script to run, so none is read then.
KrStack *KrInterfaceMakeStackFromText(__KrString *text) {
  if (KrTheDispatcher == nullptr || KrTheDispatcher->getStacks() == nullptr) return nullptr;
  KrAutoValue<__KrString> native;
  if (!KrStringNativeCopy(text, native.out())) {
    KrErrorReset();
    return nullptr;
  }
  uint32_t length;
  const char *bytes = KrStringGetNativeCharPtrAndLength(native.get(), length);
  KrStream *stream = KrMemoryStreamCreateWithData(bytes, length);
  if (stream == nullptr) {
    KrErrorReset();
    return nullptr;
  }
  KrStack *stack = nullptr;
  if (KrTheDispatcher->loadStackFromFile(kKrEmptyString, kKrEmptyString, stream, stack) != kKrIOStatusSuccess)
    stack = nullptr;
  KrStreamClose(stream);
  return stack;
}

void KrInterfaceEvalStackFromText(KrExecContext &context, __KrString *text, KrChunkObjectRef &r_ref) {
  StackFound(context, KrInterfaceMakeStackFromText(text), r_ref);
}

void KrInterfaceEvalStackByName(KrExecContext &context, const KrChunkObjectRef &ref, __KrName *name,
                                KrChunkObjectRef &r_ref) {
  KrStack *from = StackOf(ref);
  KrStack *stack = nullptr;
  if (from != nullptr)
    stack = from->findStackByName(name);
  else if (KrTheDispatcher != nullptr)
    stack = KrTheDispatcher->findStackByName(name);
  StackFound(context, stack, r_ref);
}

void KrInterfaceEvalStackByAltId(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t id,
                                 KrChunkObjectRef &r_ref) {
  KrStack *from = StackOf(ref);
  StackFound(context, from != nullptr && id <= UINT16_MAX ? from->findStackByAltId(uint16_t(id)) : nullptr, r_ref);
}

void KrInterfaceEvalSubstackByName(KrExecContext &context, const KrChunkObjectRef &ref, __KrName *name,
                                   KrChunkObjectRef &r_ref) {
  KrStack *from = StackOf(ref);
  StackFound(context, from != nullptr ? from->findSubstackByName(name) : nullptr, r_ref);
}

void KrInterfaceEvalSubstackById(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t id,
                                 KrChunkObjectRef &r_ref) {
  KrStack *from = StackOf(ref);
  StackFound(context, from != nullptr && id <= UINT16_MAX ? from->findSubstackByAltId(uint16_t(id)) : nullptr,
             r_ref);
}

void KrInterfaceEvalAudioClipByOrdinal(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t ordinal,
                                       KrChunkObjectRef &r_ref) {
  ClipFound(context, ref, kKrObjectTypeAudioClip, ordinal, nullptr, r_ref);
}

void KrInterfaceEvalAudioClipById(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t id,
                                  KrChunkObjectRef &r_ref) {
  ClipById(context, ref, kKrObjectTypeAudioClip, id, r_ref);
}

void KrInterfaceEvalAudioClipByName(KrExecContext &context, const KrChunkObjectRef &ref, __KrString *name,
                                    KrChunkObjectRef &r_ref) {
  ClipFound(context, ref, kKrObjectTypeAudioClip, kKrChunkSelectorByExpression, name, r_ref);
}

void KrInterfaceEvalVideoClipByOrdinal(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t ordinal,
                                       KrChunkObjectRef &r_ref) {
  ClipFound(context, ref, kKrObjectTypeVideoClip, ordinal, nullptr, r_ref);
}

void KrInterfaceEvalVideoClipById(KrExecContext &context, const KrChunkObjectRef &ref, uint32_t id,
                                  KrChunkObjectRef &r_ref) {
  ClipById(context, ref, kKrObjectTypeVideoClip, id, r_ref);
}

void KrInterfaceEvalVideoClipByName(KrExecContext &context, const KrChunkObjectRef &ref, __KrString *name,
                                    KrChunkObjectRef &r_ref) {
  ClipFound(context, ref, kKrObjectTypeVideoClip, kKrChunkSelectorByExpression, name, r_ref);
}
