// Parameter lists of function calls: reading "(" parameters ")" into a chain
// of records, for built-in list functions and the script's own functions,
// and evaluating a statistics function's chain to numbers.
#include "engine/script/exec-errors.h"
#include "engine/script/handler-private.h"
#include "engine/script/parameter.h"
#include "engine/script/parse-errors.h"

KrParseStatus KrExpression::parseParameterList(KrScriptPoint &reader, KrParameter *&r_chain) {
  initPosition(reader);
  r_chain = nullptr;
  KrParameter *last = nullptr;
  // Each record joins the chain before it is parsed, so a failure leaves
  // every record made to the caller.
  auto append = [&]() {
    KrParameter *parameter = new (std::nothrow) KrParameter;
    if (parameter == nullptr) return parameter;
    if (last == nullptr)
      r_chain = parameter;
    else
      last->setNext(parameter);
    last = parameter;
    return parameter;
  };
  KrCharClass token_class;
  KrParseStatus status = reader.next(token_class);
  if (status != kKrParseStatusNormal || token_class != kKrCharClassOpenParen) {
    if (status == kKrParseStatusNormal) reader.backup();
    return KrParseFail(reader, kKrParseErrorArgumentOpen);
  }
  status = reader.next(token_class);
  if (status == kKrParseStatusNormal && token_class == kKrCharClassCloseParen) return kKrParseStatusNormal;
  if (status == kKrParseStatusNormal) reader.backup();
  for (;;) {
    KrParameter *parameter = append();
    if (parameter == nullptr) return KrParseFail(reader, kKrParseErrorOutOfMemory);
    if (parameter->parse(reader) != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorArgumentExpression);
    status = reader.next(token_class);
    if (status == kKrParseStatusNormal && token_class == kKrCharClassCloseParen) return kKrParseStatusNormal;
    if (status != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorArgumentClose);
    if (token_class != kKrCharClassComma) return KrParseFail(reader, kKrParseErrorArgumentSeparator);
    // A comma just before ")" passes one empty parameter.
    status = reader.next(token_class);
    if (status == kKrParseStatusNormal && token_class == kKrCharClassCloseParen) {
      if (append() == nullptr) return KrParseFail(reader, kKrParseErrorOutOfMemory);
      return kKrParseStatusNormal;
    }
    if (status == kKrParseStatusNormal) reader.backup();
  }
}

namespace {

// The growing array of numbers, freed unless it is handed over.
class Numbers {
 public:
  Numbers() = default;
  Numbers(const Numbers &) = delete;
  Numbers &operator=(const Numbers &) = delete;
  ~Numbers() { KrMemoryDeleteArray(m_numbers); }

  bool append(double number) {
    if (m_count == m_capacity) {
      uint32_t capacity = m_capacity;
      if (!KrMemoryResizeArray(m_capacity < 8 ? 8 : m_capacity * 2, m_numbers, capacity)) return false;
      m_capacity = capacity;
    }
    m_numbers[m_count++] = number;
    return true;
  }
  void handOver(double *&r_numbers, uint32_t &r_count) {
    r_numbers = m_numbers;
    r_count = m_count;
    m_numbers = nullptr;
    m_count = m_capacity = 0;
  }

 private:
  double *m_numbers = nullptr;
  uint32_t m_count = 0;
  uint32_t m_capacity = 0;
};

// The value's number appended; false when it does not convert.
bool AppendValue(KrExecContext &context, __KrValue *value, Numbers &x_numbers) {
  double number;
  return context.convertToReal(value, number) && x_numbers.append(number);
}

// One parameter's numbers: an array's elements in its order, else its
// text's items at ",", where an empty item converts as the empty text (0).
bool AppendEach(KrExecContext &context, __KrValue *value, Numbers &x_numbers) {
  if (KrValueGetTypeCode(value) == kKrValueTypeCodeArray) {
    __KrArray *array = static_cast<__KrArray *>(value);
    uintptr_t iterator = 0;
    __KrName *key;
    __KrValue *element;
    while (KrArrayIterate(array, iterator, key, element)) {
      if (!AppendValue(context, element, x_numbers)) return false;
    }
    return true;
  }
  KrAutoValue<__KrString> text;
  if (!context.convertToString(value, text.out())) return false;
  const uint32_t length = KrStringGetLength(text.get());
  uint32_t start = 0;
  for (;;) {
    uint32_t end = start;
    while (end < length && KrStringGetCharAtIndex(text.get(), end) != u',') ++end;
    KrAutoValue<__KrString> item;
    if (!KrStringCopySubstring(text.get(), KrRange{start, end - start}, item.out())) return false;
    if (!AppendValue(context, item.get(), x_numbers)) return false;
    if (end == length) return true;
    start = end + 1;
  }
}

// Error 220, in place of any pending foundation error (out of memory).
bool ThrowNotANumber(KrExecContext &context) {
  __KrError *error;
  if (KrErrorCatch(error)) KrValueRelease(error);
  context.throwError(kKrExecErrorFunctionArgument);
  return false;
}

}  // namespace

bool KrExpression::evalParametersAsNumbers(KrExecContext &context, KrParameter *chain, double *&r_numbers,
                                           uint32_t &r_count) {
  r_numbers = nullptr;
  r_count = 0;
  Numbers numbers;
  if (chain != nullptr && chain->getNext() == nullptr) {
    KrAutoValue<> value;
    if (!chain->evalAsValue(context, value.out()) || !AppendEach(context, value.get(), numbers))
      return ThrowNotANumber(context);
  } else {
    for (KrParameter *parameter = chain; parameter != nullptr; parameter = parameter->getNext()) {
      KrExecValue value = {};
      KrExecValue number = {};
      const bool converted = parameter->evalAsExecValue(context, value) &&
                             context.convertExecValue(value.type, value, kKrExecValueTypeDouble, number);
      if (!converted || !numbers.append(number.real)) return ThrowNotANumber(context);
    }
  }
  numbers.handOver(r_numbers, r_count);
  return true;
}
