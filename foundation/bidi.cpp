// The Unicode Bidirectional Algorithm over one paragraph of UTF-16 units:
// explicit levels (X1 to X10), weak types (W1 to W7), neutrals (N1, N2) and
// implicit levels (I1, I2), each rule one pass over each isolating run
// sequence, on byte arrays of classes and levels.
#include "foundation/bidi.h"

#include "foundation/memory.h"
#include "foundation/string-private.h"
#include "foundation/unicode.h"

namespace {

constexpr uint8_t kMaximumDepth = 125;
constexpr uint32_t kStackSize = 256;
// The match array: the index of an isolate initiator's matching PDI, or one
// of these.
constexpr uint32_t kNotInitiator = 0xFFFFFFFFu;
constexpr uint32_t kUnmatched = 0xFFFFFFFEu;
constexpr int32_t kNoRun = -1;

enum Override : uint8_t { kOverrideNeutral = 0, kOverrideLeftToRight = 1, kOverrideRightToLeft = 2 };

struct DirectionalStatus {
  uint8_t level;
  uint8_t override_status;
  bool isolate;
};

bool IsIsolateInitiator(uint8_t c) { return c == kKrBidiClassFSI || c == kKrBidiClassLRI || c == kKrBidiClassRLI; }

// After X9 every removed character has class BN.
bool IsRemoved(uint8_t c) { return c == kKrBidiClassBN; }

bool IsNeutralOrIsolate(uint8_t c) {
  return c == kKrBidiClassB || c == kKrBidiClassS || c == kKrBidiClassWS || c == kKrBidiClassON ||
         IsIsolateInitiator(c) || c == kKrBidiClassPDI;
}

// The strong direction a resolved class counts as in N1; numbers count as R.
uint8_t StrongDirection(uint8_t c) { return c == kKrBidiClassL ? kKrBidiClassL : kKrBidiClassR; }

uint8_t DirectionOfLevel(uint8_t level) { return (level & 1) != 0 ? kKrBidiClassR : kKrBidiClassL; }

// P2 and P3: isolates are skipped up to their matching PDI. Within an
// isolate (for FSI) the walk ends at the PDI that closes it; outside one an
// unmatched PDI is passed over. class_of answers a class and sets the units
// it covers.
template <typename ClassOf>
KrBidiDirection FirstStrong(ClassOf class_of, uint32_t index, uint32_t end, bool within_isolate) {
  uint32_t depth = 0;
  while (index < end) {
    uint32_t width = 1;
    uint8_t c = class_of(index, width);
    if (IsIsolateInitiator(c)) {
      depth++;
    } else if (c == kKrBidiClassPDI) {
      if (depth > 0)
        depth--;
      else if (within_isolate)
        break;
    } else if (depth == 0) {
      if (c == kKrBidiClassL) return kKrBidiDirectionLeftToRight;
      if (c == kKrBidiClassR || c == kKrBidiClassAL) return kKrBidiDirectionRightToLeft;
    }
    index += width;
  }
  return kKrBidiDirectionLeftToRight;
}

KrBidiDirection FirstStrongOfClasses(const uint8_t *classes, uint32_t start, uint32_t end, bool within_isolate) {
  return FirstStrong([classes](uint32_t index, uint32_t &) { return classes[index]; }, start, end, within_isolate);
}

// A working array of the foundation's allocator, freed with its holder.
template <typename T>
class WorkArray {
 public:
  WorkArray() = default;
  WorkArray(const WorkArray &) = delete;
  WorkArray &operator=(const WorkArray &) = delete;
  ~WorkArray() { KrMemoryDeleteArray(m_items); }

  bool Allocate(uint32_t count) { return KrMemoryNewArray(count, m_items); }
  T *get() const { return m_items; }
  T &operator[](uint32_t index) const { return m_items[index]; }
  T *take() {
    T *items = m_items;
    m_items = nullptr;
    return items;
  }

 private:
  T *m_items = nullptr;
};

// A level run: its non-removed characters lie in [start, start + length),
// and next and previous link the runs of its isolating run sequence.
struct KrBidiRun {
  uint32_t start;
  uint32_t length;
  uint32_t number;
  int32_t next;
  int32_t previous;
};

// Directions 0 L and 1 R at the sequence's ends, and its first and last run.
struct KrBidiSequence {
  uint8_t sos;
  uint8_t eos;
  uint32_t first;
  uint32_t last;
};

class Paragraph {
 public:
  Paragraph(uint8_t *classes, uint8_t *levels, uint32_t count) : m_classes(classes), m_levels(levels), m_count(count) {}

  bool Resolve(KrBidiDirection base) {
    m_level = base == kKrBidiDirectionAutomatic ? FirstStrongOfClasses(m_classes, 0, m_count, false)
                                                : (base == kKrBidiDirectionRightToLeft ? 1 : 0);
    if (!m_match.Allocate(m_count) || !m_order.Allocate(m_count) || !m_stack.Allocate(kStackSize)) return false;
    MatchIsolates();
    ResolveExplicit();
    if (!FindRuns() || !m_sequences.Allocate(m_run_count)) return false;
    FindSequences();
    for (uint32_t i = 0; i < m_sequence_count; ++i) ResolveSequence(m_sequences[i]);
    return true;
  }

 private:
  // BD9: each isolate initiator's matching PDI, with the order array as the
  // stack of open initiators.
  void MatchIsolates() {
    uint32_t open = 0;
    for (uint32_t i = 0; i < m_count; ++i) {
      m_match[i] = kNotInitiator;
      if (IsIsolateInitiator(m_classes[i])) {
        m_match[i] = kUnmatched;
        m_order[open++] = i;
      } else if (m_classes[i] == kKrBidiClassPDI && open > 0) {
        m_match[m_order[--open]] = i;
      }
    }
  }

  // X1 to X9.
  void ResolveExplicit() {
    uint32_t depth = 1;
    m_stack[0] = {m_level, kOverrideNeutral, false};
    uint32_t overflow_isolates = 0;
    uint32_t overflow_embeddings = 0;
    uint32_t valid_isolates = 0;
    for (uint32_t i = 0; i < m_count; ++i) {
      uint8_t c = m_classes[i];
      const DirectionalStatus &top = m_stack[depth - 1];
      switch (c) {
        case kKrBidiClassRLE:
        case kKrBidiClassLRE:
        case kKrBidiClassRLO:
        case kKrBidiClassLRO: {
          bool odd = c == kKrBidiClassRLE || c == kKrBidiClassRLO;
          uint8_t level = NextLevel(top.level, odd);
          if (level <= kMaximumDepth && overflow_isolates == 0 && overflow_embeddings == 0) {
            uint8_t status = c == kKrBidiClassRLO   ? kOverrideRightToLeft
                             : c == kKrBidiClassLRO ? kOverrideLeftToRight
                                                    : kOverrideNeutral;
            m_stack[depth++] = {level, status, false};
          } else if (overflow_isolates == 0) {
            overflow_embeddings++;
          }
          break;
        }
        case kKrBidiClassRLI:
        case kKrBidiClassLRI:
        case kKrBidiClassFSI: {
          bool odd = c == kKrBidiClassRLI;
          if (c == kKrBidiClassFSI) {
            uint32_t end = m_match[i] == kUnmatched ? m_count : m_match[i];
            odd = FirstStrongOfClasses(m_classes, i + 1, end, true) == kKrBidiDirectionRightToLeft;
          }
          m_levels[i] = top.level;
          ApplyOverride(i, top);
          uint8_t level = NextLevel(top.level, odd);
          if (level <= kMaximumDepth && overflow_isolates == 0 && overflow_embeddings == 0) {
            valid_isolates++;
            m_stack[depth++] = {level, kOverrideNeutral, true};
          } else {
            overflow_isolates++;
          }
          continue;
        }
        case kKrBidiClassPDI:
          if (overflow_isolates > 0) {
            overflow_isolates--;
          } else if (valid_isolates > 0) {
            overflow_embeddings = 0;
            while (!m_stack[depth - 1].isolate) depth--;
            depth--;
            valid_isolates--;
          }
          m_levels[i] = m_stack[depth - 1].level;
          ApplyOverride(i, m_stack[depth - 1]);
          continue;
        case kKrBidiClassPDF:
          if (overflow_isolates == 0) {
            if (overflow_embeddings > 0)
              overflow_embeddings--;
            else if (!top.isolate && depth >= 2)
              depth--;
          }
          break;
        case kKrBidiClassB:
          m_levels[i] = m_level;
          continue;
        case kKrBidiClassBN:
          break;
        default:
          m_levels[i] = top.level;
          ApplyOverride(i, top);
          continue;
      }
      // X9: the embedding and override initiators, PDF and BN are removed;
      // each keeps the level in force after it.
      m_classes[i] = kKrBidiClassBN;
      m_levels[i] = m_stack[depth - 1].level;
    }
  }

  static uint8_t NextLevel(uint8_t level, bool odd) {
    return odd ? static_cast<uint8_t>((level + 1) | 1) : static_cast<uint8_t>((level + 2) & ~1);
  }

  void ApplyOverride(uint32_t index, const DirectionalStatus &status) {
    if (status.override_status == kOverrideLeftToRight) m_classes[index] = kKrBidiClassL;
    if (status.override_status == kOverrideRightToLeft) m_classes[index] = kKrBidiClassR;
  }

  // BD7: maximal runs of non-removed characters of one level, counted first
  // so that the run array is as long as it needs to be.
  bool FindRuns() {
    for (int pass = 0; pass < 2; ++pass) {
      uint32_t runs = 0;
      uint32_t last = 0;
      for (uint32_t i = 0; i < m_count; ++i) {
        if (IsRemoved(m_classes[i])) continue;
        bool starts = runs == 0 || m_levels[i] != m_levels[last];
        if (starts) runs++;
        if (pass == 1) {
          KrBidiRun &run = m_runs[runs - 1];
          if (starts) run = {i, 0, runs - 1, kNoRun, kNoRun};
          run.length = i + 1 - run.start;
        }
        last = i;
      }
      m_run_count = runs;
      if (pass == 0 && !m_runs.Allocate(runs)) return false;
    }
    return true;
  }

  // The run that starts at a character, by bisection.
  uint32_t RunStartingAt(uint32_t index) const {
    uint32_t low = 0;
    uint32_t high = m_run_count;
    while (high - low > 1) {
      uint32_t middle = low + (high - low) / 2;
      if (m_runs[middle].start <= index)
        low = middle;
      else
        high = middle;
    }
    return low;
  }

  uint32_t LastOf(const KrBidiRun &run) const { return run.start + run.length - 1; }

  // BD13 and X10: a run that ends with an isolate initiator goes on with the
  // run of its matching PDI.
  void FindSequences() {
    m_sequence_count = 0;
    for (uint32_t r = 0; r < m_run_count; ++r) {
      if (m_runs[r].previous != kNoRun) continue;
      uint32_t last = r;
      while (m_match[LastOf(m_runs[last])] < kUnmatched) {
        uint32_t pdi = m_match[LastOf(m_runs[last])];
        uint32_t next = RunStartingAt(pdi);
        if (m_runs[next].start != pdi || m_runs[next].previous != kNoRun) break;
        m_runs[last].next = static_cast<int32_t>(next);
        m_runs[next].previous = static_cast<int32_t>(last);
        last = next;
      }
      uint8_t level = m_levels[m_runs[r].start];
      uint8_t before = m_level;
      for (uint32_t i = m_runs[r].start; i-- > 0;) {
        if (IsRemoved(m_classes[i])) continue;
        before = m_levels[i];
        break;
      }
      uint8_t after = m_level;
      if (m_match[LastOf(m_runs[last])] == kNotInitiator) {
        for (uint32_t i = LastOf(m_runs[last]) + 1; i < m_count; ++i) {
          if (IsRemoved(m_classes[i])) continue;
          after = m_levels[i];
          break;
        }
      }
      m_sequences[m_sequence_count++] = {static_cast<uint8_t>(DirectionOfLevel(level > before ? level : before)),
                                         static_cast<uint8_t>(DirectionOfLevel(level > after ? level : after)), r,
                                         last};
    }
  }

  void ResolveSequence(const KrBidiSequence &sequence) {
    uint32_t count = 0;
    for (int32_t r = static_cast<int32_t>(sequence.first); r != kNoRun; r = m_runs[r].next) {
      const KrBidiRun &run = m_runs[r];
      for (uint32_t i = run.start; i < run.start + run.length; ++i)
        if (!IsRemoved(m_classes[i])) m_order[count++] = i;
    }
    uint8_t level = m_levels[m_order[0]];
    uint8_t sos = sequence.sos == 0 ? kKrBidiClassL : kKrBidiClassR;
    uint8_t eos = sequence.eos == 0 ? kKrBidiClassL : kKrBidiClassR;
    ResolveWeak(count, sos);
    ResolveNeutral(count, sos, eos, DirectionOfLevel(level));
    for (uint32_t k = 0; k < count; ++k) {
      uint8_t c = m_classes[m_order[k]];
      uint8_t raise = 0;
      if ((level & 1) == 0)
        raise = c == kKrBidiClassR ? 1 : (c == kKrBidiClassAN || c == kKrBidiClassEN) ? 2 : 0;
      else
        raise = (c == kKrBidiClassL || c == kKrBidiClassEN || c == kKrBidiClassAN) ? 1 : 0;
      m_levels[m_order[k]] = static_cast<uint8_t>(level + raise);
    }
  }

  uint8_t &ClassAt(uint32_t k) const { return m_classes[m_order[k]]; }

  // W1 to W7 over the sequence's characters in order.
  void ResolveWeak(uint32_t count, uint8_t sos) {
    for (uint32_t k = 0; k < count; ++k) {
      if (ClassAt(k) != kKrBidiClassNSM) continue;
      uint8_t before = k == 0 ? sos : ClassAt(k - 1);
      ClassAt(k) = IsIsolateInitiator(before) || before == kKrBidiClassPDI ? uint8_t{kKrBidiClassON} : before;
    }
    uint8_t strong = sos;
    for (uint32_t k = 0; k < count; ++k) {
      uint8_t c = ClassAt(k);
      if (c == kKrBidiClassL || c == kKrBidiClassR || c == kKrBidiClassAL) strong = c;
      if (c == kKrBidiClassEN && strong == kKrBidiClassAL) ClassAt(k) = kKrBidiClassAN;
    }
    for (uint32_t k = 0; k < count; ++k)
      if (ClassAt(k) == kKrBidiClassAL) ClassAt(k) = kKrBidiClassR;
    for (uint32_t k = 1; k + 1 < count; ++k) {
      uint8_t c = ClassAt(k);
      uint8_t before = ClassAt(k - 1);
      if (before != ClassAt(k + 1)) continue;
      if (c == kKrBidiClassES && before == kKrBidiClassEN) ClassAt(k) = kKrBidiClassEN;
      if (c == kKrBidiClassCS && (before == kKrBidiClassEN || before == kKrBidiClassAN)) ClassAt(k) = before;
    }
    for (uint32_t k = 0; k < count;) {
      if (ClassAt(k) != kKrBidiClassET) {
        k++;
        continue;
      }
      uint32_t end = k;
      while (end < count && ClassAt(end) == kKrBidiClassET) end++;
      bool next_to_number =
          (k > 0 && ClassAt(k - 1) == kKrBidiClassEN) || (end < count && ClassAt(end) == kKrBidiClassEN);
      for (; k < end; ++k)
        if (next_to_number) ClassAt(k) = kKrBidiClassEN;
    }
    for (uint32_t k = 0; k < count; ++k) {
      uint8_t c = ClassAt(k);
      if (c == kKrBidiClassES || c == kKrBidiClassET || c == kKrBidiClassCS) ClassAt(k) = kKrBidiClassON;
    }
    strong = sos;
    for (uint32_t k = 0; k < count; ++k) {
      uint8_t c = ClassAt(k);
      if (c == kKrBidiClassL || c == kKrBidiClassR) strong = c;
      if (c == kKrBidiClassEN && strong == kKrBidiClassL) ClassAt(k) = kKrBidiClassL;
    }
  }

  // N1 and N2: a run of neutrals between two strong directions that agree
  // takes theirs; any other takes the embedding direction.
  void ResolveNeutral(uint32_t count, uint8_t sos, uint8_t eos, uint8_t embedding) {
    for (uint32_t k = 0; k < count;) {
      if (!IsNeutralOrIsolate(ClassAt(k))) {
        k++;
        continue;
      }
      uint32_t end = k;
      while (end < count && IsNeutralOrIsolate(ClassAt(end))) end++;
      uint8_t before = k == 0 ? sos : StrongDirection(ClassAt(k - 1));
      uint8_t after = end == count ? eos : StrongDirection(ClassAt(end));
      uint8_t resolved = before == after ? before : embedding;
      for (; k < end; ++k) ClassAt(k) = resolved;
    }
  }

  uint8_t *m_classes;
  uint8_t *m_levels;
  uint32_t m_count;
  uint8_t m_level = 0;
  WorkArray<uint32_t> m_match;
  WorkArray<uint32_t> m_order;
  WorkArray<DirectionalStatus> m_stack;
  WorkArray<KrBidiRun> m_runs;
  uint32_t m_run_count = 0;
  WorkArray<KrBidiSequence> m_sequences;
  uint32_t m_sequence_count = 0;
};

}  // namespace

KrBidiDirection KrBidiFirstStrongDirection(__KrString *string, uint32_t start) {
  const KrStringCell *cell = KrStringContent(string);
  // No native character is R, AL or an isolate control.
  if (KrStringCellIsNative(cell)) return kKrBidiDirectionLeftToRight;
  const char16_t *units = cell->units;
  uint32_t length = cell->length;
  auto class_of = [units, length](uint32_t index, uint32_t &r_width) {
    uint32_t codepoint = units[index];
    if (codepoint >= 0xD800 && codepoint <= 0xDBFF && index + 1 < length && units[index + 1] >= 0xDC00 &&
        units[index + 1] <= 0xDFFF) {
      codepoint = 0x10000 + ((codepoint - 0xD800) << 10) + (units[index + 1] - 0xDC00);
      r_width = 2;
    }
    return static_cast<uint8_t>(KrUnicodeGetIntegerProperty(codepoint, kKrUnicodePropertyBidiClass));
  };
  return FirstStrong(class_of, start, length, false);
}

bool KrBidiResolveLevels(__KrString *string, KrBidiDirection base, uint8_t *&r_levels, uint32_t &r_length) {
  const KrStringCell *cell = KrStringContent(string);
  uint32_t count = cell->length;
  WorkArray<char16_t> widened;
  const char16_t *units = cell->units;
  if (KrStringCellIsNative(cell)) {
    if (!widened.Allocate(count)) return false;
    KrNativeCharsToUnicode(cell->native, count, widened.get());
    units = widened.get();
  }
  WorkArray<uint8_t> classes;
  WorkArray<uint8_t> levels;
  if (!classes.Allocate(count) || !levels.Allocate(count)) return false;
  // The bidi class always fits a byte, so this cannot fail.
  (void)KrUnicodeGetPropertyOfChars(units, count, kKrUnicodePropertyBidiClass, kKrUnicodeResultUInt8, classes.get());
  Paragraph paragraph(classes.get(), levels.get(), count);
  if (count != 0 && !paragraph.Resolve(base)) return false;
  r_levels = levels.take();
  r_length = count;
  return true;
}
