// The filter chains: the two readers of text, the case fold and the
// cluster-wise normaliser, and the making of a chain for the comparison
// options.
#include "foundation/text-filter.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>

#include <cstring>
#include <iterator>

#include "foundation/data.h"
#include "foundation/memory.h"

namespace {

bool IsHighSurrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

uint32_t Combine(uint32_t high, uint32_t low) { return 0x10000 + ((high & 0x3FF) << 10) + (low & 0x3FF); }

// The code point at cursor units from the start (from the end, reversed), a
// surrogate pair read whole; past the end 0xFFFF.
uint32_t ReadCodepoint(const char16_t *units, uint32_t count, uint32_t cursor, bool reverse, bool &r_pair) {
  r_pair = false;
  if (cursor >= count) return 0xFFFF;
  if (!reverse) {
    uint32_t unit = units[cursor];
    if (IsHighSurrogate(unit) && cursor + 1 < count && IsLowSurrogate(units[cursor + 1])) {
      r_pair = true;
      return Combine(unit, units[cursor + 1]);
    }
    return unit;
  }
  uint32_t index = count - cursor - 1;
  uint32_t unit = units[index];
  if (IsLowSurrogate(unit) && index > 0 && IsHighSurrogate(units[index - 1])) {
    r_pair = true;
    return Combine(units[index - 1], unit);
  }
  return unit;
}

uint32_t UnitsOf(uint32_t codepoint) { return codepoint > 0xFFFF ? 2 : 1; }

void WriteCodepoint(uint32_t codepoint, char16_t *r_units) {
  if (codepoint > 0xFFFF) {
    r_units[0] = static_cast<char16_t>(0xD7C0 + (codepoint >> 10));
    r_units[1] = static_cast<char16_t>(0xDC00 | (codepoint & 0x3FF));
  } else {
    r_units[0] = static_cast<char16_t>(codepoint);
  }
}

// A code point that starts a cluster: a base character or white space that
// composes with nothing before it (a Hangul vowel or final jamo is a base but
// joins the syllable before it), so that normalising cluster by cluster gives
// the normal form of the whole text. Without a normaliser only the first
// half of the test is made.
bool StartsCluster(const UNormalizer2 *nfc, uint32_t codepoint) {
  UChar32 c = static_cast<UChar32>(codepoint);
  return (u_hasBinaryProperty(c, UCHAR_GRAPHEME_BASE) || u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) &&
         (nfc == nullptr || unorm2_hasBoundaryBefore(nfc, c));
}

// Adds filter at the end of the chain, or deletes the chain when filter could
// not be made.
bool Extend(KrTextFilter *&x_chain, KrTextFilter *filter) {
  if (filter == nullptr) {
    delete x_chain;
    return false;
  }
  filter->placeAfter(x_chain);
  x_chain = filter;
  return true;
}

}  // namespace

void *KrTextFilter::operator new(size_t size, const std::nothrow_t &) noexcept {
  void *block;
  return KrMemoryNew(size, block) ? block : nullptr;
}

void KrTextFilter::operator delete(void *block) { KrMemoryDelete(block); }

void KrTextFilter::markText() {
  if (m_source != nullptr) m_source->markText();
}

uint32_t KrTextFilter::getMarkedLength() { return m_source != nullptr ? m_source->getMarkedLength() : 0; }

KrTextFilter::~KrTextFilter() {
  if (m_source != nullptr) {
    m_source->m_reader = nullptr;
    delete m_source;
  }
  if (m_reader != nullptr) {
    m_reader->m_source = nullptr;
    delete m_reader;
  }
}

void KrTextFilter::placeBefore(KrTextFilter *other) {
  m_reader = other;
  other->m_source = this;
}

bool KrTextFilter::placeAfter(KrTextFilter *other) {
  other->placeBefore(this);
  return true;
}

KrTextReader::KrTextReader(uint32_t count, bool reverse) : m_count(count), m_reverse(reverse) {}

bool KrTextReader::hasData() { return m_cursor < m_count; }

void KrTextReader::markText() { m_mark = m_cursor; }

uint32_t KrTextReader::getMarkedLength() { return m_mark + 1; }

bool KrTextReader::placeAfter(KrTextFilter *) { return false; }

KrUtf16Reader::KrUtf16Reader(const char16_t *units, uint32_t count, bool reverse)
    : KrTextReader(count, reverse), m_units(units) {}

uint32_t KrUtf16Reader::getNextCodepoint() { return ReadCodepoint(m_units, m_count, m_cursor, m_reverse, m_pair); }

bool KrUtf16Reader::advanceCursor() {
  m_cursor += m_pair ? 2 : 1;
  m_pair = false;
  return m_cursor < m_count;
}

KrNativeReader::KrNativeReader(const char *bytes, uint32_t count, bool reverse)
    : KrTextReader(count, reverse), m_bytes(bytes) {}

uint32_t KrNativeReader::getNextCodepoint() {
  if (m_cursor >= m_count) return 0;
  return KrNativeCharToUnicode(m_bytes[m_reverse ? m_count - m_cursor - 1 : m_cursor]);
}

bool KrNativeReader::advanceCursor() {
  m_cursor += 1;
  return m_cursor < m_count;
}

uint32_t KrCaseFoldFilter::getNextCodepoint() {
  return static_cast<uint32_t>(u_foldCase(static_cast<UChar32>(m_source->getNextCodepoint()), U_FOLD_CASE_DEFAULT));
}

bool KrCaseFoldFilter::advanceCursor() { return m_source->advanceCursor(); }

bool KrCaseFoldFilter::hasData() { return m_source->hasData(); }

KrNormalizeFilter::KrNormalizeFilter(bool reverse) : m_reverse(reverse) {}

uint32_t KrNormalizeFilter::getNextCodepoint() {
  if (m_index >= m_count) readCluster();
  return ReadCodepoint(m_buffer, m_count, m_index, m_reverse, m_pair);
}

bool KrNormalizeFilter::advanceCursor() {
  m_index += m_pair ? 2 : 1;
  m_pair = false;
  return hasData();
}

bool KrNormalizeFilter::hasData() { return m_index < m_count || m_source->hasData(); }

void KrNormalizeFilter::markText() { m_marked = m_start + m_index; }

uint32_t KrNormalizeFilter::getMarkedLength() { return m_marked; }

// Takes the next cluster from the source. Read backwards a cluster ends with
// the code point that starts it, so it is gathered from the end of the buffer
// towards its front and normalised in text order.
void KrNormalizeFilter::readCluster() {
  m_source->markText();
  m_start = m_source->getMarkedLength();
  m_index = 0;
  UErrorCode status = U_ZERO_ERROR;
  // Should ICU fail here the cluster is answered as it is.
  const UNormalizer2 *nfc = unorm2_getNFCInstance(&status);
  char16_t cluster[kClusterUnits];
  uint32_t taken = 0;
  bool more = m_source->hasData();
  while (more) {
    uint32_t codepoint = m_source->getNextCodepoint();
    uint32_t units = UnitsOf(codepoint);
    bool starts = StartsCluster(nfc, codepoint);
    if (taken != 0 && ((!m_reverse && starts) || taken + units > kClusterUnits)) break;
    WriteCodepoint(codepoint, m_reverse ? cluster + kClusterUnits - taken - units : cluster + taken);
    taken += units;
    more = m_source->advanceCursor();
    if (m_reverse && starts) break;
  }
  const char16_t *text = m_reverse ? cluster + kClusterUnits - taken : cluster;
  // A lone unit below the combining marks is its own normal form.
  if (U_SUCCESS(status) && (taken > 1 || (taken == 1 && text[0] >= 0x300))) {
    int32_t length = unorm2_normalize(nfc, text, static_cast<int32_t>(taken), m_buffer,
                                      static_cast<int32_t>(std::size(m_buffer)), &status);
    if (U_SUCCESS(status)) {
      m_count = static_cast<uint32_t>(length);
      return;
    }
  }
  std::memcpy(m_buffer, text, taken * sizeof(char16_t));
  m_count = taken;
}

bool KrTextFilterCreate(const void *text, uint32_t count, KrStringEncoding encoding, KrStringOptions options,
                        bool reverse, KrTextFilter *&r_filter) {
  bool is_utf16 = encoding == kKrStringEncodingUTF16;
  KrTextFilter *chain;
  if (is_utf16)
    chain = new (std::nothrow) KrUtf16Reader(static_cast<const char16_t *>(text), count, reverse);
  else
    chain = new (std::nothrow) KrNativeReader(static_cast<const char *>(text), count, reverse);
  if (chain == nullptr) return false;
  if ((options & kKrStringOptionCompareCaseless) != 0 && !Extend(chain, new (std::nothrow) KrCaseFoldFilter()))
    return false;
  if (is_utf16 && (options & kKrStringOptionCompareNonliteral) != 0 &&
      !Extend(chain, new (std::nothrow) KrNormalizeFilter(reverse)))
    return false;
  r_filter = chain;
  return true;
}

bool KrTextFilterCreateForString(__KrString *string, KrStringOptions options, KrTextFilter *&r_filter) {
  // Reaching the storage of an indirect string can fail for want of memory.
  uint32_t length = KrStringGetLength(string);
  if (KrStringIsNative(string)) {
    const char *chars = KrStringGetNativeCharPtr(string);
    return chars != nullptr && KrTextFilterCreate(chars, length, kKrStringEncodingNative, options, false, r_filter);
  }
  const char16_t *units = KrStringGetCharPtr(string);
  return units != nullptr && KrTextFilterCreate(units, length, kKrStringEncodingUTF16, options, false, r_filter);
}

bool KrTextFilterCreateForData(__KrData *data, KrStringEncoding encoding, KrStringOptions options,
                               KrTextFilter *&r_filter) {
  uint32_t length = KrDataGetLength(data);
  if (encoding == kKrStringEncodingUTF16) length /= 2;
  return KrTextFilterCreate(KrDataGetBytePtr(data), length, encoding, options, false, r_filter);
}
