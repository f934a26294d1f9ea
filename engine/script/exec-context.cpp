// The execution context's record, its errors, the result and the secure-mode
// checks.
#include "engine/script/exec-context.h"

#include <cstring>

#include "engine/runtime/secure-mode.h"
#include "engine/script/error-list.h"

namespace {

// Keeps the state a context changes through its setters, and the ways by which errors and results
// leave it. Errors go to the global list when there is one, and the error status is set in either
// case. The result setters here meet in storeResult, which writes the global result variable and
// then KrReturnMode. Ownership of the delimiters is kept in a mask with one bit for each slot, on
// which copying, setting and releasing must agree. The secure-mode checks share one helper that
// turns a refusal into the error status.
bool HoldsImmutable(const KrExecValue &held, __KrValue *value) {
  return KrExecValueIsReference(held) && held.valueref == value && !KrValueIsMutable(value);
}

}  // namespace

// A global rather than a member, as is KrTryDepth, so a context and its copies share it.
uint32_t KrReturnMode = 0;
int32_t KrTryDepth = 0;
KrHook<bool(__KrString *text, KrColor &r_color)> KrTheExecColorParser;
KR_WIRING_SLOT(KrTheExecColorParser);

// The abort-check counter is not copied: the copy starts from the initial 1 and looks at the abort
// key on its first repeat pass.
KrExecContext::KrExecContext(const KrExecContext &other)
    : m_status(other.m_status),
      m_object(other.m_object),
      m_part(other.m_part),
      m_parent_script_use(other.m_parent_script_use),
      m_handler_list(other.m_handler_list),
      m_handler(other.m_handler),
      m_frame(other.m_frame),
      m_item_delimiter(other.m_item_delimiter),
      m_column_delimiter(other.m_column_delimiter),
      m_line_delimiter(other.m_line_delimiter),
      m_row_delimiter(other.m_row_delimiter),
      m_number_format_width(other.m_number_format_width),
      m_number_format_precision(other.m_number_format_precision),
      m_number_format_trailing(other.m_number_format_trailing),
      m_century_cutoff(other.m_century_cutoff),
      m_line(other.m_line),
      m_column(other.m_column),
      m_string_options(other.m_string_options),
      m_options(other.m_options),
      m_held_delimiters(other.m_held_delimiters) {
  // The copy may outlive a change of the original's delimiters.
  if (m_held_delimiters & kItem) KrValueRetain(m_item_delimiter);
  if (m_held_delimiters & kColumn) KrValueRetain(m_column_delimiter);
  if (m_held_delimiters & kLine) KrValueRetain(m_line_delimiter);
  if (m_held_delimiters & kRow) KrValueRetain(m_row_delimiter);
}

// Clears the mask but not the slots, which still point at the released strings, so no delimiter
// may be read afterwards. This suits the destructor.
void KrExecContext::releaseDelimiters() {
  if (m_held_delimiters & kItem) KrValueRelease(m_item_delimiter);
  if (m_held_delimiters & kColumn) KrValueRelease(m_column_delimiter);
  if (m_held_delimiters & kLine) KrValueRelease(m_line_delimiter);
  if (m_held_delimiters & kRow) KrValueRelease(m_row_delimiter);
  m_held_delimiters = 0;
}

// The old string is released only if its bit says the context holds it. Setting the line and then
// the item delimiter takes the mask from 0 to 4 to 5.
void KrExecContext::setDelimiter(uint8_t bit, __KrString *&x_slot, __KrString *delimiter) {
  if (x_slot == delimiter) return;
  KrValueRetain(delimiter);
  if (m_held_delimiters & bit) KrValueRelease(x_slot);
  x_slot = delimiter;
  m_held_delimiters |= bit;
}

void KrExecContext::setCaseSensitive(bool flag) {
  // Only the caseless bit is rewritten, so the form setting survives a change of case setting.
  uint32_t options = m_string_options & ~uint32_t(kKrStringOptionCompareCaseless);
  if (!flag) options |= kKrStringOptionCompareCaseless;
  m_string_options = KrStringOptions(options);
}

void KrExecContext::setFormSensitive(bool flag) {
  uint32_t options = m_string_options & ~uint32_t(kKrStringOptionCompareNonliteral);
  if (!flag) options |= kKrStringOptionCompareNonliteral;
  m_string_options = KrStringOptions(options);
}

void KrExecContext::recordError(uint16_t code, uint16_t line, uint16_t column, __KrValue *hint) {
  if (KrExecErrors != nullptr) KrExecErrors->addWithValue(code, line, column, hint);
  // Set even without a list, so that hasError() still reports the failure.
  m_status = kKrExecStatusError;
}

void KrExecContext::throwError(uint16_t code, __KrValue *hint) { recordError(code, uint16_t(m_line), m_column, hint); }

void KrExecContext::throwErrorWithNumber(uint16_t code, uint32_t number) {
  if (KrExecErrors != nullptr) KrExecErrors->addWithNumber(code, uint16_t(m_line), m_column, number);
  m_status = kKrExecStatusError;
}

void KrExecContext::throwErrorText(__KrString *text) {
  if (KrExecErrors != nullptr) KrExecErrors->setThrownText(text, uint16_t(m_line), m_column);
  m_status = kKrExecStatusError;
}

// Without a result variable (before the engine opens) there is nothing to set.
// An immutable value already held needs no new copy.
void KrExecContext::storeResult(__KrValue *value, uint32_t mode) {
  // An identical pointer is skipped only when the value is immutable; a mutable one could change
  // later, so it goes through setValue again.
  if (Krresult != nullptr && !HoldsImmutable(Krresult->getExecValue(), value) && !Krresult->setValue(value)) {
    m_status = kKrExecStatusError;
    return;
  }
  // A failed store returns before this, leaving the earlier mode in place.
  KrReturnMode = mode;
}

void KrExecContext::setTheResultToValue(__KrValue *value) { storeResult(value, 0); }

void KrExecContext::setTheResultForValue(__KrValue *value) { storeResult(value, 1); }

void KrExecContext::setTheResultForError(__KrValue *value) { storeResult(value, 2); }

// The text ends at its first null byte; one that contains null bytes needs the form with a length.
void KrExecContext::setTheResultToCString(const char *text) { setTheResultToCharsWithLength(text, strlen(text)); }

void KrExecContext::setTheResultToChars(const char *text) { setTheResultToCString(text); }

void KrExecContext::setTheResultToCharsWithLength(const char *chars, uint32_t length) {
  // Releases the new string on return, once storeResult has passed it to the result variable.
  KrAutoValue<__KrString> text;
  if (!KrStringCreateWithNativeChars(chars, length, text.out())) {
    m_status = kKrExecStatusError;
    return;
  }
  storeResult(text.get(), 0);
}

// Kept inline: a number that goes back to a caller is not made a value.
void KrExecContext::setTheResultToBoolean(bool flag) { storeResult(flag ? kKrTrueString : kKrFalseString, 0); }

namespace {

using SecurityCheck = bool (*)(uint16_t line, uint16_t column);

// The check is given the statement's position because it records the refusal itself, which leaves
// only the status to set here.
bool Ensure(KrExecContext &context, SecurityCheck check) {
  if (check(uint16_t(context.getLine()), context.getColumn())) return true;
  context.setStatus(kKrExecStatusError);
  return false;
}

}  // namespace

bool KrExecContext::ensureDiskAccess() { return Ensure(*this, KrSecurityRequireDisk); }

bool KrExecContext::ensureNetworkAccess() { return Ensure(*this, KrSecurityRequireNetwork); }

bool KrExecContext::ensureProcessAccess() { return Ensure(*this, KrSecurityRequireProcess); }

bool KrExecContext::ensurePrinting() { return Ensure(*this, KrSecurityRequirePrinting); }

bool KrExecContext::ensurePrivacyAccess() { return Ensure(*this, KrSecurityRequirePrivacy); }
