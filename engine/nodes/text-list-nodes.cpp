// binaryEncode, binaryDecode, format, matchText and matchChunk: their
// parameter lists evaluated first to last into values, handed to the
// strings domain, and what it found stored into the containers of the
// parameters after the first two, only when it succeeded.
#include "engine/nodes/text-list-nodes.h"

#include <vector>

#include "engine/exec/strings-binary.h"
#include "engine/exec/strings-format.h"
#include "engine/exec/strings-match.h"
#include "engine/script/exec-errors.h"
#include "engine/script/handler-private.h"
#include "engine/script/parameter.h"
#include "engine/script/parse-errors.h"
#include "engine/script/statement-nodes.h"
#include "foundation/data.h"

namespace {

// Values (or empty slots) released together.
template <typename Value>
class Slots {
 public:
  // With a count, the list starts as that many null places for the strings domain to fill through
  // data(); without one it starts empty and grows through add().
  explicit Slots(size_t count = 0) : m_items(count, nullptr) {}
  // The destructor releases the pointers held, so a copied list would release the same values
  // twice.
  Slots(const Slots &) = delete;
  Slots &operator=(const Slots &) = delete;
  ~Slots() {
    for (Value *item : m_items) KrValueRelease(item);
  }
  // Takes over the caller's reference: the value is released with the list.
  void add(Value *item) { m_items.push_back(item); }
  Value **data() { return m_items.data(); }
  uint32_t size() const { return uint32_t(m_items.size()); }
  Value *operator[](size_t index) const { return m_items[index]; }

 private:
  std::vector<Value *> m_items;
};

// The parameter's value as a string; the error after the parameter's own.
bool EvalString(KrExecContext &context, KrParameter *parameter, uint16_t error, __KrString *&r_string) {
  KrAutoValue<> value;
  // One error covers both a failed evaluation and a value that does not convert to a string. The
  // evaluated value is released on either way out; the string belongs to the caller.
  if (parameter->evalAsValue(context, value.out()) && context.convertToString(*value, r_string)) return true;
  context.throwError(error);
  return false;
}

// The values of the parameters from first on.
bool EvalValues(KrExecContext &context, KrParameter *first, uint16_t error, Slots<__KrValue> &r_values) {
  for (KrParameter *parameter = first; parameter != nullptr; parameter = parameter->getNext()) {
    // A raw pointer, since add() hands the reference on to r_values.
    __KrValue *value;
    if (!parameter->evalAsValue(context, value)) {
      // The values added before the failure stay in r_values and go when the caller's list does,
      // so nothing is released here.
      context.throwError(error);
      return false;
    }
    r_values.add(value);
  }
  return true;
}

uint32_t CountParameters(KrParameter *first) {
  uint32_t count = 0;
  for (KrParameter *parameter = first; parameter != nullptr; parameter = parameter->getNext()) count += 1;
  return count;
}

// Gives null when the chain ends early: skipping 2 in a list of one gives null, for which
// CountParameters answers 0 and the caller makes no slots.
KrParameter *Skip(KrParameter *first, uint32_t count) {
  for (; first != nullptr && count > 0; --count) first = first->getNext();
  return first;
}

// Each filled slot into the container of the parameter at its place, from
// first on; a parameter without one ends the stores with the error.
template <typename Value>
void StoreSlots(KrExecContext &context, KrParameter *first, Slots<Value> &slots, uint16_t error,
                uint32_t &r_stored) {
  r_stored = 0;
  KrParameter *parameter = first;
  // The parameter is not tested for null, so slots must have no more places than the chain from
  // first on has parameters; callers size it by CountParameters of that chain. The step sits in
  // the loop header so that a skipped slot still moves on to the next parameter.
  for (uint32_t index = 0; index < slots.size(); ++index, parameter = parameter->getNext()) {
    // An empty slot leaves its container alone and is not counted: with three containers and the
    // middle slot empty, the first and third are set and r_stored ends at 2.
    if (slots[index] == nullptr) continue;
    KrContainer container;
    // Containers filled before the failing one keep their new values. Callers learn of the failure
    // from context.hasError(), not from r_stored.
    if (!parameter->evalContainer(context, container) ||
        !container.setWithMode(context, slots[index], kKrStoreModeInto)) {
      context.throwError(error);
      return;
    }
    r_stored += 1;
  }
}

}  // namespace

KrTextListFunction::~KrTextListFunction() { KrParameterListDelete(m_parameters); }

KrParseStatus KrTextListFunction::parseList(KrScriptPoint &reader, uint32_t least, uint16_t error, bool escapes) {
  const bool had_escapes = reader.getEscapes();
  if (escapes) reader.setEscapes(true);
  const KrParseStatus status = parseParameterList(reader, m_parameters);
  // Put back before the status is looked at, so that a failed list does not leave escapes on for
  // the rest of the source.
  reader.setEscapes(had_escapes);
  // The minimum is what lets eval follow the chain without null tests. A list that parses but is
  // too short gets the node's own error just as one that does not parse.
  if (status == kKrParseStatusNormal && CountParameters(m_parameters) >= least) return kKrParseStatusNormal;
  return KrParseFail(reader, error);
}

KrParseStatus KrBinaryEncodeFunction::parse(KrScriptPoint &reader, bool) {
  return parseList(reader, 1, kKrParseErrorBinaryEncode, false);
}

void KrBinaryEncodeFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  KrAutoValue<__KrString> format;
  Slots<__KrValue> values;
  if (!EvalString(context, m_parameters, kKrExecErrorBinaryEncodeFormat, format.out()) ||
      !EvalValues(context, m_parameters->getNext(), kKrExecErrorBinaryEncodeNoValue, values))
    return;
  __KrData *data;
  if (!KrStringsEvalBinaryEncode(context, *format, values.data(), values.size(), data)) return;
  // The new reference passes to the caller in r_value, so it is not released here.
  r_value.valueref = data;
  r_value.type = kKrExecValueTypeData;
}

KrParseStatus KrBinaryDecodeFunction::parse(KrScriptPoint &reader, bool) {
  return parseList(reader, 1, kKrParseErrorBinaryDecode, false);
}

void KrBinaryDecodeFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  KrAutoValue<__KrString> format;
  if (!EvalString(context, m_parameters, kKrExecErrorBinaryDecodeFormat, format.out())) return;
  KrParameter *source = m_parameters->getNext();
  KrAutoValue<__KrData> data;
  // The parse asks for the format alone, so the data parameter may be absent.
  if (source != nullptr) {
    KrAutoValue<> value;
    if (!source->evalAsValue(context, value.out()) || !context.convertToData(*value, data.out())) {
      context.throwError(kKrExecErrorBinaryDecodeData);
      return;
    }
  }
  KrParameter *first_container = Skip(m_parameters, 2);
  // One null slot for each container parameter; those still null after the decode are passed over
  // by StoreSlots.
  Slots<__KrValue> slots(CountParameters(first_container));
  uint32_t decoded;
  if (!KrStringsExecBinaryDecode(context, *format, *data, slots.data(), slots.size(), decoded)) return;
  uint32_t stored;
  StoreSlots(context, first_container, slots, kKrExecErrorBinaryDecodeNoVariable, stored);
  if (context.hasError()) return;
  // The answer is the number of containers set, not the decoder's own count.
  r_value.sint = int32_t(stored);
  r_value.type = kKrExecValueTypeInteger;
}

KrParseStatus KrFormatFunction::parse(KrScriptPoint &reader, bool) {
  return parseList(reader, 1, kKrParseErrorFormat, true);
}

void KrFormatFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  KrAutoValue<__KrString> format;
  Slots<__KrValue> values;
  if (!EvalString(context, m_parameters, kKrExecErrorFormat, format.out()) ||
      !EvalValues(context, m_parameters->getNext(), kKrExecErrorFormat, values))
    return;
  __KrString *formatted;
  if (!KrStringsEvalFormat(context, *format, values.data(), values.size(), formatted)) return;
  r_value.valueref = formatted;
  r_value.type = kKrExecValueTypeString;
}

KrParseStatus KrMatchChunkFunction::parse(KrScriptPoint &reader, bool) {
  // Two parameters, since eval reads the second without a null test.
  return parseList(reader, 2, kKrParseErrorMatchText, true);
}

void KrMatchChunkFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  // Data is matched byte for byte, each byte the character of its code.
  KrAutoValue<> value;
  KrAutoValue<__KrString> text;
  const bool read = m_parameters->evalAsValue(context, value.out()) &&
                    (KrValueGetTypeCode(*value) == kKrValueTypeCodeData
                         ? KrStringCreateWithDataAsLatin1(static_cast<__KrData *>(*value), false, text.out())
                         : context.convertToString(*value, text.out()));
  if (!read) {
    context.throwError(kKrExecErrorMatchText);
    return;
  }
  KrAutoValue<__KrString> pattern;
  if (!EvalString(context, m_parameters->getNext(), kKrExecErrorMatchPattern, pattern.out())) return;
  KrParameter *first_container = Skip(m_parameters, 2);
  Slots<__KrString> slots(CountParameters(first_container));
  bool matched;
  // Both calls fill the same slots, one per container, so the two functions differ only here.
  const bool done = m_chunk ? KrStringsEvalMatchChunk(context, *text, *pattern, slots.data(), slots.size(), matched)
                            : KrStringsEvalMatchText(context, *text, *pattern, slots.data(), slots.size(), matched);
  if (!done) return;
  // Without a match the containers keep what they held and the answer is false; that is no error,
  // unlike done being false, which leaves r_value unset.
  if (matched) {
    uint32_t stored;
    StoreSlots(context, first_container, slots, kKrExecErrorMatchContainer, stored);
    if (context.hasError()) return;
  }
  r_value.boolean = matched;
  r_value.type = kKrExecValueTypeBool;
}
