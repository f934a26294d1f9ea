// The repeat forms: forever, a count, while, until, with a loop variable
// running from a start to an end, and for each element, key, byte or text
// chunk of a value, each pass ending with the shared iteration step.
#include <algorithm>
#include <vector>

#include "engine/runtime/display.h"
#include "engine/runtime/number-format.h"
#include "engine/script/chunk.h"
#include "engine/script/exec-errors.h"
#include "engine/script/exec-private.h"
#include "engine/script/statement-nodes.h"

namespace {

// Ids of the chunk words of the repeat's table.
enum ChunkWord : uint16_t {
  kWordByte = 1,
  kWordCodepoint = 3,
  kWordCodeunit = 4,
  kWordItem = 9,
  kWordLine = 10,
  kWordParagraph = 11,
  kWordToken = 14,
  kWordSentence = 15,
  kWordWord = 16,
  kWordTrueword = 17,
  kWordElement = 22,
  kWordKey = 23,
};

// The text chunk type of a chunk word of the repeat's table.
KrChunkType TextChunkTypeOf(uint16_t word) {
  switch (word) {
    case kWordLine:
      return kKrChunkLine;
    case kWordParagraph:
      return kKrChunkParagraph;
    case kWordSentence:
      return kKrChunkSentence;
    case kWordItem:
      return kKrChunkItem;
    case kWordWord:
      return kKrChunkWord;
    case kWordTrueword:
      return kKrChunkTrueWord;
    case kWordToken:
      return kKrChunkToken;
    case kWordCodepoint:
      return kKrChunkCodepoint;
    case kWordCodeunit:
      return kKrChunkCodeunit;
    default:
      return kKrChunkChar;
  }
}

// The keys of an array in the order a loop visits them: ascending when
// they are integers forming one contiguous range, else the array's own.
bool OrderedKeys(__KrArray *array, std::vector<__KrName *> &r_keys) {
  uintptr_t cursor = 0;
  __KrName *key;
  __KrValue *value;
  std::vector<std::pair<int32_t, __KrName *>> numbered;
  bool integers = true;
  while (KrArrayIterate(array, cursor, key, value)) {
    r_keys.push_back(key);
    int32_t number;
    if (integers && KrStringToInt32(KrNameGetString(key), number))
      numbered.emplace_back(number, key);
    else
      integers = false;
  }
  if (!integers || numbered.empty()) return true;
  std::sort(numbered.begin(), numbered.end());
  if (int64_t(numbered.back().first) - numbered.front().first + 1 != int64_t(numbered.size())) return true;
  for (size_t i = 0; i < numbered.size(); ++i) r_keys[i] = numbered[i].second;
  return true;
}

// How many repeat passes share one look at the abort key.
constexpr uint8_t kAbortCheckPasses = 16;

// Whether the counter has gone past the end, in the loop's direction.
template <bool kUp>
bool IsPastEnd(double current, double last) {
  return kUp ? !(current < last) : !(current > last);
}

}  // namespace

// Inline: every loop form, all of them in this file, takes the step once a pass.
[[gnu::always_inline]] inline bool KrExecContext::execRepeatIteration(KrStatement *body, int16_t line, uint16_t column) {
  const KrExecStatus status = execStatements(body, kKrExecErrorRepeatStatement);
  if ((status == kKrExecStatusNormal && KrExitAllRequested) ||
      (status != kKrExecStatusNormal && status != kKrExecStatusNextRepeat)) {
    m_status = status == kKrExecStatusExitRepeat ? kKrExecStatusNormal : status;
    return false;
  }
  // Asking the screen costs more than a pass of a small body; a key pressed
  // is heard a few passes later, well within the same millisecond.
  if (--m_passes_to_abort_check == 0 && (m_passes_to_abort_check = kAbortCheckPasses, KrTheScreen->checkAbortKey())) {
    setLineAndColumn(line, column);
    throwError(kKrExecErrorRepeatAbort);
    return false;
  }
  if (KrExecDebuggerActive()) {
    KrTheExecDebugger->checkLine(*this, uint16_t(line), column);
    if (KrExitAllRequested) {
      m_status = kKrExecStatusNormal;
      return false;
    }
  }
  return true;
}

void KrExecContext::execRepeatForever(KrStatement *body, int16_t line, uint16_t column) {
  while (execRepeatIteration(body, line, column)) {
  }
}

void KrExecContext::execRepeatTimes(KrExpression *count, KrStatement *body, int16_t line, uint16_t column) {
  KrAutoValue<> value;
  if (!evalWithRetry(count, uint16_t(line), column, kKrExecErrorRepeatCount, value.out())) return;
  int32_t times;
  if (!convertToInt32(value.get(), times)) {
    // A count that is no number runs the body no time; only the debugger
    // hears of it.
    KrErrorReset();
    m_status = kKrExecStatusNormal;
    if (KrExecDebuggerTakesErrors())
      KrTheExecDebugger->reportError(*this, uint16_t(line), column, kKrExecErrorRepeatCount);
    m_status = kKrExecStatusNormal;
    return;
  }
  for (int32_t i = 0; i < times; ++i) {
    if (!execRepeatIteration(body, line, column)) return;
  }
}

void KrExecContext::execRepeatWhile(KrExpression *condition, KrStatement *body, int16_t line, uint16_t column) {
  for (;;) {
    bool flag;
    setLineAndColumn(line, column);
    if (!evalBooleanWithRetry(condition, uint16_t(line), column, kKrExecErrorRepeatCondition, flag) || !flag) return;
    if (!execRepeatIteration(body, line, column)) return;
  }
}

void KrExecContext::execRepeatUntil(KrExpression *condition, KrStatement *body, int16_t line, uint16_t column) {
  for (;;) {
    bool flag;
    setLineAndColumn(line, column);
    if (!evalBooleanWithRetry(condition, uint16_t(line), column, kKrExecErrorRepeatCondition, flag) || flag) return;
    if (!execRepeatIteration(body, line, column)) return;
  }
}

void KrExecContext::execRepeatWith(KrVarRef *variable, KrExpression *start, KrExpression *end, KrExpression *step,
                                   double direction, KrStatement *body, int16_t line, uint16_t column) {
  double step_value = direction;
  if (step != nullptr) {
    if (!evalRealWithRetry(step, uint16_t(line), column, kKrExecErrorRepeatStep, step_value)) return;
    if (step_value == 0) {
      throwError(kKrExecErrorRepeatStep);
      return;
    }
  }
  double first, last;
  if (!evalRealWithRetry(start, uint16_t(line), column, kKrExecErrorRepeatBounds, first)) return;
  KrExecValue value{};
  value.type = kKrExecValueTypeDouble;
  value.real = first - step_value;
  if (!storeWithRetry(variable, value, uint16_t(line), column, kKrExecErrorRepeatVariable)) return;
  if (!evalRealWithRetry(end, uint16_t(line), column, kKrExecErrorRepeatBounds, last)) return;
  // The counter is resolved once: a whole variable keeps its record for the
  // activation, however the body changes its value.
  KrVariable *const whole = variable->findWholeVariable(*this);
  for (;;) {
    if (whole != nullptr && execRepeatCounterInPlace(*whole, step_value, last, body, line, column)) return;
    // The body has given the variable another value: the test reads it.
    double current;
    setLineAndColumn(line, column);
    if (!evalRealWithRetry(variable, uint16_t(line), column, kKrExecErrorRepeatVariable, current)) return;
    if (step_value > 0 ? IsPastEnd<true>(current, last) : IsPastEnd<false>(current, last)) return;
    value.real = current + step_value;
    if (!storeWithRetry(variable, value, uint16_t(line), column, kKrExecErrorRepeatVariable)) return;
    if (!execRepeatIteration(body, line, column)) return;
  }
}

template <bool kUp>
bool KrExecContext::runCounterInPlace(KrVariable &counter, double step, double last, KrStatement *body, int16_t line,
                                      uint16_t column) {
  // The body's statements set the position each pass: the loop's own is set
  // only where it can be read, in the hooks and once the loop is left. A
  // variable is deferred from its making, never after it.
  if (counter.flags.deferred != 0) return false;
  while (counter.value.type == kKrExecValueTypeDouble) {
    const double current = counter.value.real;
    if (IsPastEnd<kUp>(current, last)) {
      setLineAndColumn(line, column);
      return true;
    }
    counter.value.real = current + step;
    if (counter.hasChangeHooks(true)) {
      setLineAndColumn(line, column);
      KrVariableRunChangeHooks(*this, counter, true);
    }
    if (!execRepeatIteration(body, line, column)) return true;
  }
  setLineAndColumn(line, column);
  return false;
}

bool KrExecContext::execRepeatCounterInPlace(KrVariable &counter, double step, double last, KrStatement *body,
                                             int16_t line, uint16_t column) {
  return step > 0 ? runCounterInPlace<true>(counter, step, last, body, line, column)
                  : runCounterInPlace<false>(counter, step, last, body, line, column);
}

void KrExecContext::execRepeatForEach(uint16_t chunk_word, KrVarRef *variable, KrExpression *container,
                                      KrStatement *body, int16_t line, uint16_t column) {
  KrAutoValue<> source;
  if (!evalWithRetry(container, uint16_t(line), column, kKrExecErrorRepeatCount, source.out())) return;
  auto store = [&](__KrValue *value) {
    if (variable->set(*this, value, kKrStoreModeInto)) return true;
    KrErrorReset();
    m_status = kKrExecStatusError;
    return false;
  };

  if (chunk_word == kWordElement || chunk_word == kWordKey) {
    KrAutoValue<__KrArray> array;
    if (!convertToArray(source.get(), array.out())) return;
    std::vector<__KrName *> keys;
    OrderedKeys(array.get(), keys);
    for (__KrName *key : keys) {
      __KrValue *element = key;
      if (chunk_word == kWordElement &&
          !KrArrayFetchValue(array.get(), false, key, element))
        continue;
      if (!store(element) || !execRepeatIteration(body, line, column)) return;
    }
    return;
  }

  if (chunk_word == kWordByte) {
    KrAutoValue<__KrData> data;
    if (!convertToData(source.get(), data.out())) return;
    const uint32_t length = KrDataGetLength(data.get());
    KrAutoValue<__KrData> byte;
    for (uint32_t i = 0; i < length; ++i) {
      if (!KrDataCreateWithBytes(KrDataGetBytePtr(data.get()) + i, 1, byte.out())) {
        m_status = kKrExecStatusError;
        return;
      }
      if (!store(byte.get()) || !execRepeatIteration(body, line, column)) return;
    }
    if (byte) store(byte.get());
    return;
  }

  KrAutoValue<__KrString> text;
  if (!convertToString(source.get(), text.out())) return;
  KrTextChunkIterator *iterator = createTextChunkIterator(text.get(), TextChunkTypeOf(chunk_word));
  if (iterator == nullptr) {
    m_status = kKrExecStatusError;
    return;
  }
  KrAutoValue<__KrString> chunk;
  bool any = false;
  for (;;) {
    // A change of the delimiters or options by the body counts from the
    // next chunk on.
    if (!stepTextChunkIterator(*iterator)) break;
    any = true;
    if (!KrStringCopySubstring(text.get(), iterator->getChunk(), chunk.out())) {
      m_status = kKrExecStatusError;
      break;
    }
    if (!store(chunk.get()) || !execRepeatIteration(body, line, column)) {
      delete iterator;
      return;
    }
  }
  delete iterator;
  if (m_status == kKrExecStatusError) return;
  store(any ? chunk.get() : kKrEmptyString);
}
