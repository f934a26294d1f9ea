// The widget control's kind and kept state.
#include "engine/objects/widget.h"

#include "engine/script/exec-context.h"
#include "foundation/array.h"
#include "foundation/name.h"

namespace {

// Lets the kind and state of a widget that was never bound stay null without passing null to
// KrValueRetain.
template <typename T>
T *RetainOrNull(T *value) {
  return value != nullptr ? KrValueRetain(value) : nullptr;
}

}  // namespace

// Each widget holds a reference of its own to the shared values, matched by the releases in its
// destructor.
KrWidget::KrWidget(const KrWidget &other)
    : KrControl(other), m_kind(RetainOrNull(other.m_kind)), m_stored_state(RetainOrNull(other.m_stored_state)) {}

KrWidget::~KrWidget() {
  KrValueRelease(m_kind);
  KrValueRelease(m_stored_state);
}

void KrWidget::bind(__KrName *kind, __KrValue *state) {
  // No widget module can be loaded, so no instance is made for any kind.
  __KrName *old_kind = m_kind;
  __KrValue *old_state = m_stored_state;
  // The new values are retained before the old ones are released, so binding a widget again to the
  // value it already holds cannot destroy it in between.
  m_kind = RetainOrNull(kind);
  m_stored_state = RetainOrNull(state);
  KrValueRelease(old_kind);
  KrValueRelease(old_state);
}

bool KrWidget::getKind(__KrName *&r_kind) {
  r_kind = KrValueRetain(m_kind != nullptr ? m_kind : kKrEmptyName);
  return true;
}

bool KrWidget::getState(KrExecContext &context, __KrArray *&r_state) {
  // A state that is not an array is answered like no state at all, with a new empty array.
  const bool made = m_stored_state != nullptr && KrValueGetTypeCode(m_stored_state) == kKrValueTypeCodeArray
                        ? KrArrayCopy(static_cast<__KrArray *>(m_stored_state), r_state)
                        : KrArrayCreateMutable(r_state);
  if (made) return true;
  return context.dropErrorAndFail();
}
