// Fields taking input: the messages a field sends as it gains and loses the
// focus, takes keys and clicks, blinks its cursor and follows a drag, and
// how it hands the work to selection, editing and the key bindings.
#include "engine/objects/field.h"
#include "engine/objects/paragraph.h"
#include "engine/runtime/predefined-names.h"

namespace {

// Set while "textChanged" is being sent, so that its handler's own edits
// send no second one.
constexpr uint32_t kSendingTextChanged = 0x4000000;

}  // namespace

void KrField::focusIn() { KrControl::focusIn(); }

void KrField::focusOut() { KrControl::focusOut(); }

bool KrField::keyDown(__KrString *text, uint32_t key) { return KrControl::keyDown(text, key); }

bool KrField::mouseMove(int16_t x, int16_t y) { return KrControl::mouseMove(x, y); }

void KrField::mouseLeave() { KrControl::mouseLeave(); }

bool KrField::beginDrag(uint16_t button) { return KrControl::beginDrag(button); }

bool KrField::mouseDown(uint16_t button) { return KrControl::mouseDown(button); }

bool KrField::mouseUp(uint16_t button, bool released) { return KrControl::mouseUp(button, released); }

bool KrField::mouseDoubleDown(uint16_t button) { return KrControl::mouseDoubleDown(button); }

bool KrField::mouseDoubleUp(uint16_t button) { return KrControl::mouseDoubleUp(button); }

void KrField::timer(__KrName *name, KrParameter *parameters) { KrControl::timer(name, parameters); }

void KrField::select() { KrControl::select(); }

void KrField::undo(KrUndoRecord *record) { KrControl::undo(record); }

void KrField::sendTextChanged() {
  if (getExtraFlag(kSendingTextChanged)) return;
  noteChange(kKrPropertyText);
  KrObjectHandle self(this);
  setExtraFlag(true, kSendingTextChanged);
  message(KrNameTextChanged, nullptr, true, false, false);
  if (self.isValid()) setExtraFlag(false, kSendingTextChanged);
}
