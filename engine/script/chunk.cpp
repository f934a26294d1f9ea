// The chunk node's structure: its components, what it is made of, and the
// mapping of chunk words onto the foundation's text chunk kinds.
#include "engine/script/chunk.h"

#include "engine/script/var-ref.h"

namespace {

// Text chunk types 61 to 71, in order, as foundation kinds.
constexpr KrTextChunkType kTextKinds[] = {
    kKrTextChunkTypeLine,     kKrTextChunkTypeParagraph, kKrTextChunkTypeSentence, kKrTextChunkTypeItem,
    kKrTextChunkTypeWord,     kKrTextChunkTypeTrueword,  kKrTextChunkTypeToken,    kKrTextChunkTypeChar,
    kKrTextChunkTypeCodepoint, kKrTextChunkTypeCodeunit, kKrTextChunkTypeByte,
};

// The text types from the innermost outwards.
constexpr KrChunkType kInnermostOrder[] = {
    kKrChunkByte, kKrChunkCodeunit, kKrChunkCodepoint, kKrChunkChar, kKrChunkItem,     kKrChunkTrueWord,
    kKrChunkWord, kKrChunkToken,    kKrChunkSentence,  kKrChunkParagraph, kKrChunkLine,
};

// The chunk functions whose value is a text range rather than an object.
constexpr uint32_t kTextFunctions[] = {
    kKrFunctionClickcharchunk, kKrFunctionClickchunk,    kKrFunctionClickline,     kKrFunctionClicktext,
    kKrFunctionDropchunk,      kKrFunctionFoundchunk,    kKrFunctionFoundline,     kKrFunctionFoundtext,
    kKrFunctionMousecharchunk, kKrFunctionMousechunk,    kKrFunctionMouseline,     kKrFunctionMousetext,
    kKrFunctionSelectedchunk,  kKrFunctionSelectedline,  kKrFunctionHilitedtext,
};

// isLineOnly consults these when a chunk has no text component of its own.
constexpr uint32_t kLineFunctions[] = {kKrFunctionClickline, kKrFunctionFoundline, kKrFunctionMouseline,
                                       kKrFunctionSelectedline};

template <size_t N>
bool Contains(const uint32_t (&ids)[N], uint32_t id) {
  for (uint32_t candidate : ids) {
    if (candidate == id) return true;
  }
  return false;
}

}  // namespace

// The end expression is null except for ranges, and deleting null does nothing. The next pointer
// is read first because the component is gone once freed.
void KrChunkComponentDestroy(KrChunkComponent *component) {
  while (component != nullptr) {
    KrChunkComponent *next = component->next;
    delete component->start;
    delete component->end;
    KrMemoryDelete(component);
    component = next;
  }
}

KrTextChunkType KrChunkKindForType(KrChunkType type) {
  // The range check keeps the index below within the table: line, 61, gives index 0 and byte, 71,
  // gives index 10. Other types count as lines.
  if (type < kKrChunkLine || type > kKrChunkByte) return kKrTextChunkTypeLine;
  return kTextKinds[type - kKrChunkLine];
}

uint32_t KrChunkSelectorClass(uint32_t selector) {
  if (selector == 0) return 0;
  if (selector <= 7) return 8;
  // The tests run upwards, so only 8 to 25 arrive here: 5 has already given 8, and 12 gives 26.
  // Apply this once only, since a class fed back in changes again: 8 would give 26, and 26 would
  // give 73.
  if (selector <= 25) return kKrChunkSelectorOrdinal;
  if (selector == kKrChunkSelectorById || selector == kKrChunkSelectorByExpression) return selector;
  return kKrChunkSelectorOther;
}

// The old value is released before the new one is stored, so the caller must hand over a reference
// of its own. A null leaves an empty run from 0 to 0.
void KrTextMark::setAndRelease(__KrValue *whole) {
  KrValueRelease(value);
  value = whole;
  start = 0;
  fill = 0;
  if (whole == nullptr) {
    finish = 0;
  } else {
    // isData looks at the stored value, so the assignment has to come before this.
    finish = isData() ? KrDataGetLength(getData()) : KrStringGetLength(getText());
  }
}

bool KrTextMark::isData() const { return value != nullptr && KrValueGetTypeCode(value) == kKrValueTypeCodeData; }

KrChunk::KrChunk(bool destination)
    : m_source_kind(destination ? kKrChunkSourceDestination : kKrChunkSourceNone) {}

// A chunk's destructor does not follow its next link, so the list has to be walked here.
void KrChunkListDelete(KrChunk *head) {
  while (head != nullptr) {
    KrChunk *next = head->getNext();
    delete head;
    head = next;
  }
}

// m_object and m_next are left alone: the chunk does not own them.
KrChunk::~KrChunk() {
  for (KrChunkComponent *component : m_text) KrChunkComponentDestroy(component);
  KrChunkComponentDestroy(m_stacks);
  KrChunkComponentDestroy(m_groups);
  KrChunkComponentDestroy(m_controls);
  KrChunkComponentDestroy(m_elements);
  KrChunkComponentDestroy(m_background);
  KrChunkComponentDestroy(m_card);
  KrChunkComponentDestroy(m_url);
  delete m_source;
  delete m_var_ref;
}

KrVarRef *KrChunk::getVarRef() {
  if (m_var_ref != nullptr) return m_var_ref;
  // A source expression may itself stand for a variable, so this can answer a node while
  // isPlainVariable, which looks at m_var_ref alone, is false.
  return m_source != nullptr ? m_source->getVarRef() : nullptr;
}

// The node must not be the one already held or part of the old source, as both are deleted before
// it is stored.
void KrChunk::bindVariable(KrVarRef *node) {
  delete m_source;
  m_source = nullptr;
  delete m_var_ref;
  m_var_ref = node;
  m_source_kind = kKrChunkSourceVariable;
}

const KrChunkComponent *KrChunk::getTextComponent(KrChunkType type) const {
  if (type < kKrChunkLine || type > kKrChunkByte) return nullptr;
  return m_text[type - kKrChunkLine];
}

// For char 2 of word 3 the char slot is met before the word slot, so char is the answer. Without
// components it is 0.
KrChunkType KrChunk::getInnermostTextType() const {
  for (KrChunkType type : kInnermostOrder) {
    if (m_text[type - kKrChunkLine] != nullptr) return type;
  }
  return 0;
}

bool KrChunk::hasTextComponents() const {
  // The loop stops short of the last slot, byte. A chunk with only a byte component therefore
  // answers false both here and in hasNoTextComponents; the two are not opposites.
  for (uint32_t i = 0; i < kTextSlots - 1; ++i) {
    if (m_text[i] != nullptr) return true;
  }
  return false;
}

bool KrChunk::hasNoTextComponents() const {
  return !hasTextComponents() && m_text[kKrChunkByte - kKrChunkLine] == nullptr;
}

// URL and element components do not count here, so isPlainVariable tests them separately.
bool KrChunk::hasNoObjectComponents() const {
  return m_stacks == nullptr && m_background == nullptr && m_card == nullptr && m_groups == nullptr &&
         m_controls == nullptr;
}

bool KrChunk::isTextFunction() const {
  return m_source_kind == kKrChunkSourceFunction && Contains(kTextFunctions, m_function);
}

bool KrChunk::isTextFunctionOrText() const { return isTextFunction() || !hasNoTextComponents(); }

bool KrChunk::isLineOnly() const {
  if (hasNoTextComponents()) return m_source_kind == kKrChunkSourceFunction && Contains(kLineFunctions, m_function);
  // At least one slot is filled by now, so finding slots 1 to 10 empty means that it is the line
  // slot.
  for (uint32_t i = 1; i < kTextSlots; ++i) {
    if (m_text[i] != nullptr) return false;
  }
  return true;
}

bool KrChunk::isPlainVariable() const {
  return m_var_ref != nullptr && hasNoTextComponents() && hasNoObjectComponents() && m_url == nullptr &&
         m_elements == nullptr;
}

bool KrChunk::isVariableTextChunk() const {
  return m_var_ref != nullptr && !hasNoTextComponents() && !hasTakenTextComponents();
}

// A slot filled on both sides keeps this chunk's component, and the other chunk goes on owning its
// own. A moved slot is nulled in the other chunk, or both destructors would free it.
void KrChunk::takeTextComponents(KrChunk &other) {
  for (uint32_t i = 0; i < kTextSlots; ++i) {
    if (m_text[i] == nullptr) {
      m_text[i] = other.m_text[i];
      other.m_text[i] = nullptr;
    }
  }
  // Set even when nothing moved; from then on isVariableTextChunk answers false.
  m_flags |= kFlagTakenText;
}
