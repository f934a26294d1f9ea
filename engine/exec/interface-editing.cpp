// replace in a field, undo, stop moving, reset cursors and the requests
// passed to widgets.
#include "engine/exec/interface-editing.h"

#include <cstring>

#include "engine/exec/interface-objects.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/undo.h"
#include "engine/runtime/display.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

// Sends the message with the text as its one parameter. The widget is used without a null test, so
// callers must pass an object. Just an error status from the message is carried into the context;
// any other outcome, such as a message that no handler took, leaves the context as it was.
void SendToWidget(KrExecContext &context, KrObject *widget, const char *message, __KrString *text) {
  KrAutoValue<__KrName> name;
  if (!KrNameCreateWithNativeChars(message, uint32_t(std::strlen(message)), name.out())) {
    KrErrorReset();
    context.throwError(kKrExecErrorOutOfMemory);
    return;
  }
  if (widget->messageWithString(name.get(), text) == kKrExecStatusError) context.setStatus(kKrExecStatusError);
}

}  // namespace

// The occurrences are found in the text as it was; each one's offsets in
// the field move by what the replacements before it added or took away.
void KrInterfaceExecReplaceInField(KrExecContext &context, __KrString *pattern, __KrString *replacement,
                                   const KrObjectRangeRef &range, bool) {
  KrObject *object = range.object.getObject();
  if (object == nullptr || object->getType() != kKrObjectTypeField) {
    context.setStatus(kKrExecStatusError);
    return;
  }
  auto *field = static_cast<KrField *>(object);
  KrAutoValue<__KrString> text;
  // A text already held by the range is used in place of reading the field again. It is retained
  // because the auto value releases it at the end, while the range keeps its own reference.
  if (range.text != nullptr && KrValueGetTypeCode(range.text) == kKrValueTypeCodeString) {
    text.reset(static_cast<__KrString *>(KrValueRetain(range.text)));
  } else if (!field->getStringProp(context, range.part, kKrPropertyText, false, text.out())) {
    if (!context.hasError()) context.setStatus(kKrExecStatusError);
    return;
  }
  const uint32_t length = KrStringGetLength(text.get());
  // Both ends are clamped to the text, so a finish beyond the end means up to the end, and a start
  // past the finish gives an empty run with nothing to replace.
  const uint32_t finish = range.finish < length ? range.finish : length;
  uint32_t from = range.start < finish ? range.start : finish;
  const int64_t added = int64_t(KrStringGetLength(replacement));
  int64_t shift = 0;
  KrRange found;
  // An empty match ends the loop, since it would never move the search forward.
  while (from < finish &&
         KrStringFind(text.get(), {from, finish - from}, pattern, context.getStringOptions(), found) &&
         found.length != 0) {
    // Replacing "a" with "xyz" in "abab": the first match is at 0 and leaves a shift of 2, so the
    // second, found at 2 in the old text, is replaced at 4 in the field, which by then holds
    // "xyzbab".
    const uint32_t at = uint32_t(int64_t(found.offset) + shift);
    // When a replacement fails, those made before it stay in the field.
    if (!field->replaceRange(context, range.part, at, at + found.length, replacement)) {
      if (!context.hasError()) context.setStatus(kKrExecStatusError);
      return;
    }
    shift += added - int64_t(found.length);
    // The search goes on behind the match in the old text, so inserted text is never searched and
    // replacing "a" with "aa" comes to an end.
    from = found.offset + found.length;
  }
}

void KrInterfaceExecUndo(KrExecContext &) { KrTheUndoList.undo(); }

void KrInterfaceExecStopMovingObject(KrExecContext &, KrObject *object) {
  if (object != nullptr) KrTheScreen->stopMove(object, false);
}

void KrInterfaceExecResetCursors(KrExecContext &) { KrModeResetCursors(); }

void KrInterfaceExecLaunchUrlInWidget(KrExecContext &context, __KrString *url, KrObject *widget) {
  SendToWidget(context, widget, "OnLaunchUrl", url);
}

void KrInterfaceExecDoInWidget(KrExecContext &context, __KrString *script, KrObject *widget) {
  SendToWidget(context, widget, "OnDo", script);
}
