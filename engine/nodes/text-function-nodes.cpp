// The parse and evaluation of the text functions of one argument. Each
// evaluates its argument as the kind its strings operation takes, with the
// function's own number, and answers the operation's value, typed by what it
// is, only when the operation succeeded.
#include "engine/nodes/text-function-nodes-private.h"

#include "engine/exec/strings-format.h"
#include "engine/exec/strings.h"
#include "engine/nodes/node-parse.h"
#include "engine/script/exec-errors.h"
#include "engine/script/parse-errors.h"

namespace {

// What an argument or an answer is held in while the node works: references
// in an owning holder, numbers as they are.
template <typename T>
struct Held {
  using Type = T;
  // Numbers own nothing, so they are passed as they are. out gives a reference to the variable
  // itself, so the operation writes straight into it.
  static T get(T value) { return value; }
  static T &out(T &value) { return value; }
};

// Chosen when the operation's parameter is a pointer: for __KrString * the storage becomes
// KrAutoValue<__KrString>, which releases its reference on each path out of Run.
template <typename T>
struct Held<T *> {
  using Type = KrAutoValue<T>;
  // The operation only borrows the argument; the holder keeps ownership while it runs.
  static T *get(const KrAutoValue<T> &value) { return value.get(); }
  // Returns the holder's own pointer by reference, which is what an operation with a __KrString *&
  // output needs in order to fill it.
  static T *&out(KrAutoValue<T> &value) { return value.out(); }
};

// The unnamed number type is there so that Run can call each overload in the same way. take
// empties the holder, so the reference passes to r_value and is not released when Run ends.
void Answer(KrAutoValue<__KrString> &string, uint32_t, KrExecValue &r_value) {
  r_value.valueref = string.take();
  r_value.type = kKrExecValueTypeString;
}

void Answer(KrAutoValue<__KrData> &data, uint32_t, KrExecValue &r_value) {
  r_value.valueref = data.take();
  r_value.type = kKrExecValueTypeData;
}

// A value the operation chose the kind of (a string or data, a number or
// the empty string).
void Answer(KrAutoValue<__KrValue> &value, uint32_t, KrExecValue &r_value) {
  // The kind is not known at compile time, so the type is derived from the value when it arrives.
  KrExecValueSetFromValue(r_value, value.take());
}

// The type decides which member of r_value is filled, and readers must go by it. A signed answer
// would arrive here converted to unsigned, and the cast turns it back: -1 comes in as 4294967295
// and is stored as -1.
void Answer(uint32_t number, uint32_t type, KrExecValue &r_value) {
  if (type == kKrExecValueTypeInteger)
    r_value.sint = int32_t(number);
  else
    r_value.uint = number;
  r_value.type = type;
}

// The argument, evaluated and the operation run over it; number_type is the
// kind of a numeric answer (integer or unsigned).
template <typename In, typename Out>
void Run(bool (*operation)(KrExecContext &, In, Out &), uint32_t number_type, KrExecContext &context,
         KrExpression *argument, uint16_t code, KrExecValue &r_value) {
  // In and Out are deduced from the operation's signature, so changing an operation's parameter
  // type also changes how the script's argument is converted, with no edit here. The braces start
  // numbers at 0 and holders empty.
  typename Held<In>::Type input{};
  // The evaluation records the code itself, so there is nothing to add. r_value is left untouched,
  // as on the other failing path.
  if (!KrTextEvalArgument(context, argument, code, input)) return;
  typename Held<Out>::Type result{};
  // The order matters: the context is asked for errors only after the operation has run, since an
  // operation may answer true and still have raised one.
  if (!operation(context, Held<In>::get(input), Held<Out>::out(result)) || context.hasError()) return;
  // Overload resolution on the type of the result picks the value type; number_type counts only
  // when the result is a number.
  Answer(result, number_type, r_value);
}

// The operation is a template argument, not a parameter, so each instance is a separate function
// with exactly the signature of KrTextFunctionRule::eval. That is what lets a constexpr rule hold
// it as a plain function pointer.
template <auto kOperation, uint32_t kNumberType = kKrExecValueTypeUnsigned>
void Eval(KrExecContext &context, KrExpression *argument, uint16_t code, KrExecValue &r_value) {
  Run(kOperation, kNumberType, context, argument, code, r_value);
}

// Each rule lists the parse number, the evaluation number and the function to run, in that order.
// The first two are both uint16_t, so swapping them would compile without complaint. Nodes keep a
// reference to their rule, so rules need static storage like these.
constexpr KrTextFunctionRule kNumToByte = {kKrParseErrorNumToByte, kKrExecErrorNumToByte,
                                           Eval<KrStringsEvalNumToByte>};
constexpr KrTextFunctionRule kNumToChar = {kKrParseErrorNumToChar, kKrExecErrorNumToChar,
                                           Eval<KrStringsEvalNumToChar>};
// The native and the codepoint variants share both numbers of numToChar; only the operation
// differs.
constexpr KrTextFunctionRule kNumToNativeChar = {kKrParseErrorNumToChar, kKrExecErrorNumToChar,
                                                 Eval<KrStringsEvalNumToNativeChar>};
constexpr KrTextFunctionRule kNumToCodepoint = {kKrParseErrorNumToChar, kKrExecErrorNumToChar,
                                                Eval<KrStringsEvalNumToCodepoint>};
// Answers a signed integer, while charToNum and its variants below keep the unsigned default. Code
// that reads the answer sees a different value type for the two.
constexpr KrTextFunctionRule kByteToNum = {kKrParseErrorByteToNum, kKrExecErrorByteToNumLength,
                                           Eval<KrStringsEvalByteToNum, kKrExecValueTypeInteger>};
constexpr KrTextFunctionRule kCharToNum = {kKrParseErrorCharToNum, kKrExecErrorCharToNum,
                                           Eval<KrStringsEvalCharToNum>};
constexpr KrTextFunctionRule kNativeCharToNum = {kKrParseErrorCharToNum, kKrExecErrorCharToNum,
                                                 Eval<KrStringsEvalNativeCharToNum>};
constexpr KrTextFunctionRule kCodepointToNum = {kKrParseErrorCharToNum, kKrExecErrorCharToNum,
                                                Eval<KrStringsEvalCodepointToNum>};
// The length is also answered as a signed integer, so it is stored in sint although it counts
// something.
constexpr KrTextFunctionRule kLength = {kKrParseErrorLength, kKrExecErrorLength,
                                        Eval<KrStringsEvalLength, kKrExecValueTypeInteger>};
constexpr KrTextFunctionRule kLower = {kKrParseErrorLower, kKrExecErrorLower, Eval<KrStringsEvalToLower>};
constexpr KrTextFunctionRule kUpper = {kKrParseErrorUpper, kKrExecErrorUpper, Eval<KrStringsEvalToUpper>};
constexpr KrTextFunctionRule kBase64Encode = {kKrParseErrorBase64Encode, kKrExecErrorBase64Encode,
                                              Eval<KrStringsEvalBase64Encode>};
constexpr KrTextFunctionRule kBase64Decode = {kKrParseErrorBase64Decode, kKrExecErrorBase64Decode,
                                              Eval<KrStringsEvalBase64Decode>};
constexpr KrTextFunctionRule kCompress = {kKrParseErrorCompress, kKrExecErrorCompress, Eval<KrStringsEvalCompress>};
constexpr KrTextFunctionRule kDecompress = {kKrParseErrorDecompress, kKrExecErrorDecompress,
                                            Eval<KrStringsEvalDecompress>};
constexpr KrTextFunctionRule kIsoToMac = {kKrParseErrorIsoToMac, kKrExecErrorIsoToMac, Eval<KrStringsEvalIsoToMac>};
constexpr KrTextFunctionRule kMacToIso = {kKrParseErrorMacToIso, kKrExecErrorMacToIso, Eval<KrStringsEvalMacToIso>};
constexpr KrTextFunctionRule kUrlEncode = {kKrParseErrorUrlEncode, kKrExecErrorUrlEncode,
                                           Eval<KrStringsEvalUrlEncode>};
constexpr KrTextFunctionRule kUrlDecode = {kKrParseErrorUrlDecode, kKrExecErrorUrlDecode,
                                           Eval<KrStringsEvalUrlDecode>};
constexpr KrTextFunctionRule kBidiDirection = {kKrParseErrorBidiDirection, kKrExecErrorBidiDirection,
                                               Eval<KrStringsEvalBidiDirection>};
// merge takes one argument, so it needs no node logic of its own and goes through the same steps
// as the others.
constexpr KrTextFunctionRule kMerge = {kKrParseErrorMerge, kKrExecErrorMerge, Eval<KrStringsEvalMerge>};

}  // namespace

// These overloads stand outside the unnamed namespace because the nodes of several arguments call
// them too, through the private header. The type of the last parameter is all that tells them
// apart.
bool KrTextEvalArgument(KrExecContext &context, KrExpression *argument, uint16_t code,
                        KrAutoValue<__KrString> &r_string) {
  return context.evalExprAsString(argument, code, r_string.out());
}

bool KrTextEvalArgument(KrExecContext &context, KrExpression *argument, uint16_t code, KrAutoValue<__KrData> &r_data) {
  KrExecValue value = {};
  // The type is requested explicitly, and the cast below relies on it: valueref may be treated as
  // data only because this call succeeded for that type. On failure r_data is left as it was.
  if (!context.evalExprAsTyped(argument, code, kKrExecValueTypeData, value)) return false;
  r_data.reset(static_cast<__KrData *>(value.valueref));
  return true;
}

// For operations that accept more than one kind: the argument is not forced into a string or data
// first.
bool KrTextEvalArgument(KrExecContext &context, KrExpression *argument, uint16_t code,
                        KrAutoValue<__KrValue> &r_value) {
  return context.evalExprAsValue(argument, code, r_value.out());
}

// Chosen for operations declared with an unsigned input. The signed overload below differs only in
// the conversion, so the operation's declaration decides which numbers a script may pass.
bool KrTextEvalArgument(KrExecContext &context, KrExpression *argument, uint16_t code, uint32_t &r_number) {
  return context.evalExprAsUInt(argument, code, r_number);
}

bool KrTextEvalArgument(KrExecContext &context, KrExpression *argument, uint16_t code, int32_t &r_number) {
  return context.evalExprAsInt(argument, code, r_number);
}

// The constructors are defined here and not in the header because the rules are local to this
// file. Each passes its rule to the base, which stores only the reference, and that pairing is all
// that distinguishes one of these classes from another.
KrNumToByteFunction::KrNumToByteFunction() : KrTextFunction(kNumToByte) {}
KrNumToCharFunction::KrNumToCharFunction() : KrTextFunction(kNumToChar) {}
KrNumToNativeCharFunction::KrNumToNativeCharFunction() : KrTextFunction(kNumToNativeChar) {}
KrNumToCodepointFunction::KrNumToCodepointFunction() : KrTextFunction(kNumToCodepoint) {}
KrByteToNumFunction::KrByteToNumFunction() : KrTextFunction(kByteToNum) {}
KrCharToNumFunction::KrCharToNumFunction() : KrTextFunction(kCharToNum) {}
KrNativeCharToNumFunction::KrNativeCharToNumFunction() : KrTextFunction(kNativeCharToNum) {}
KrCodepointToNumFunction::KrCodepointToNumFunction() : KrTextFunction(kCodepointToNum) {}
KrLengthFunction::KrLengthFunction() : KrTextFunction(kLength) {}
KrLowerFunction::KrLowerFunction() : KrTextFunction(kLower) {}
KrUpperFunction::KrUpperFunction() : KrTextFunction(kUpper) {}
KrBase64EncodeFunction::KrBase64EncodeFunction() : KrTextFunction(kBase64Encode) {}
KrBase64DecodeFunction::KrBase64DecodeFunction() : KrTextFunction(kBase64Decode) {}
KrCompressFunction::KrCompressFunction() : KrTextFunction(kCompress) {}
KrDecompressFunction::KrDecompressFunction() : KrTextFunction(kDecompress) {}
KrIsoToMacFunction::KrIsoToMacFunction() : KrTextFunction(kIsoToMac) {}
KrMacToIsoFunction::KrMacToIsoFunction() : KrTextFunction(kMacToIso) {}
KrUrlEncodeFunction::KrUrlEncodeFunction() : KrTextFunction(kUrlEncode) {}
KrUrlDecodeFunction::KrUrlDecodeFunction() : KrTextFunction(kUrlDecode) {}
KrBidiDirectionFunction::KrBidiDirectionFunction() : KrTextFunction(kBidiDirection) {}
KrMergeFunction::KrMergeFunction() : KrTextFunction(kMerge) {}

KrParseStatus KrTextFunction::parse(KrScriptPoint &reader, bool the_read) {
  // The position is taken before anything is read, so it marks the function and not the end of its
  // argument.
  initPosition(reader);
  // This has to be asked before the argument is parsed. Otherwise the end of the line would fail
  // inside parseOneArgument and the rule's own number would be recorded as well.
  if (KrNodeEndsLine(reader)) return KrParseFail(reader, kKrParseErrorArgumentOf);
  // the_read tells the argument parse which of the two written forms to expect. On failure the
  // function's number follows those recorded inside.
  if (parseOneArgument(reader, m_arguments[0], the_read) != kKrParseStatusNormal)
    return KrParseFail(reader, m_rule.parse_error);
  return kKrParseStatusNormal;
}

// One evaluation serves each of these classes. For length, the rule is kLength, so the call goes
// to Eval<KrStringsEvalLength, kKrExecValueTypeInteger>, then to Run, which evaluates the argument
// with kKrExecErrorLength and stores the count in sint. When any step fails r_value is not
// written, so the caller must look at the context for errors first.
void KrTextFunction::eval(KrExecContext &context, KrExecValue &r_value) {
  m_rule.eval(context, m_arguments[0], m_rule.eval_error, r_value);
}
