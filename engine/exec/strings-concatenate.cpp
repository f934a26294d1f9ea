// Joining two texts or two data values into a new one.
#include "engine/exec/strings-search.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/exec-errors.h"

namespace {

// A value that could not be made is out of memory: error 1, and whatever
// runs is abandoned, since it cannot go on without its value.
template <typename T>
bool Answer(KrExecContext &context, bool made, T *joined, T *&r_result) {
  if (made) {
    r_result = joined;
    return true;
  }
  KrErrorReset();
  context.throwError(kKrExecErrorOutOfMemory);
  KrAbortRequested = 1;
  return false;
}

}  // namespace

bool KrStringsEvalConcatenateStrings(KrExecContext &context, __KrString *left, __KrString *right,
                                     __KrString *&r_result) {
  __KrString *joined = nullptr;
  const bool made = KrStringCreateWithStrings(joined, left, right);
  return Answer(context, made, joined, r_result);
}

bool KrStringsEvalConcatenateData(KrExecContext &context, __KrData *left, __KrData *right, __KrData *&r_result) {
  __KrData *joined = nullptr;
  const bool made = KrDataCreateWithData(joined, left, right);
  return Answer(context, made, joined, r_result);
}

bool KrStringsEvalConcatenateWithSpace(KrExecContext &context, __KrString *left, __KrString *right,
                                       __KrString *&r_result) {
  __KrString *joined = nullptr;
  const bool made = KrStringCreateWithStringsAndSeparator(joined, u' ', left, right);
  return Answer(context, made, joined, r_result);
}

bool KrStringsEvalConcatenateWithComma(KrExecContext &context, __KrString *left, __KrString *right,
                                       __KrString *&r_result) {
  __KrString *joined = nullptr;
  const bool made = KrStringCreateWithStringsAndSeparator(joined, u',', left, right);
  return Answer(context, made, joined, r_result);
}
