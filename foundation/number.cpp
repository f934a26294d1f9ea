// Number cells: creation, reads in the width the caller needs, comparison, the
// value core's row for numbers and the number constants.
#include "foundation/number.h"

#include <cmath>

#include "foundation/hash.h"
#include "foundation/string.h"
#include "foundation/value-private.h"

__KrNumber *kKrZero = nullptr;
__KrNumber *kKrOne = nullptr;
__KrNumber *kKrMinusOne = nullptr;

namespace {

constexpr uint32_t kNumberFlagReal = 1u << 0;

// Every number cell has this one size, as the pooled codes require.
struct NumberCell : __KrNumber {
  union {
    int32_t integer;
    double real;
  };
};

NumberCell *AsCell(__KrNumber *number) { return static_cast<NumberCell *>(number); }

bool IsReal(const __KrValue *value) { return (value->flags & kNumberFlagReal) != 0; }

bool CreateCell(uint32_t flags, NumberCell *&r_cell) {
  __KrValue *value;
  if (!KrValueCreate(kKrValueTypeCodeNumber, sizeof(NumberCell), value)) return false;
  value->flags |= flags;
  r_cell = static_cast<NumberCell *>(value);
  return true;
}

uint32_t HashNumber(__KrValue *value) {
  NumberCell *cell = AsCell(static_cast<__KrNumber *>(value));
  return IsReal(cell) ? KrHashDouble(cell->real) : KrHashInteger(cell->integer);
}

// NaN compares as 0 against anything, which would make it equal to every
// number; as a value it is equal only to another NaN, so that equal values
// keep hashing alike (every NaN hashes the same).
bool IsEqualNumber(__KrValue *value, __KrValue *other) {
  __KrNumber *a = static_cast<__KrNumber *>(value);
  __KrNumber *b = static_cast<__KrNumber *>(other);
  bool a_nan = std::isnan(KrNumberFetchAsReal(a));
  bool b_nan = std::isnan(KrNumberFetchAsReal(b));
  if (a_nan || b_nan) return a_nan && b_nan;
  return KrNumberCompareTo(a, b) == 0;
}

bool DescribeNumber(__KrValue *value, __KrString *&r_description) {
  NumberCell *cell = AsCell(static_cast<__KrNumber *>(value));
  if (IsReal(cell)) return KrStringFormat(r_description, "%lf", cell->real);
  return KrStringFormat(r_description, "%d", cell->integer);
}

}  // namespace

const KrValueKind kKrNumberValueKind = {nullptr, nullptr, IsEqualNumber, HashNumber, DescribeNumber};

bool KrNumberCreateWithInteger(int32_t value, __KrNumber *&r_number) {
  NumberCell *cell;
  if (!CreateCell(0, cell)) return false;
  cell->integer = value;
  r_number = cell;
  return true;
}

bool KrNumberCreateWithUnsignedInteger(uint32_t value, __KrNumber *&r_number) {
  if (value <= INT32_MAX) return KrNumberCreateWithInteger(static_cast<int32_t>(value), r_number);
  return KrNumberCreateWithReal(value, r_number);
}

bool KrNumberCreateWithReal(double value, __KrNumber *&r_number) {
  NumberCell *cell;
  if (!CreateCell(kNumberFlagReal, cell)) return false;
  cell->real = value;
  r_number = cell;
  return true;
}

bool KrNumberIsInteger(__KrNumber *number) { return !IsReal(number); }

bool KrNumberIsReal(__KrNumber *number) { return IsReal(number); }

int32_t KrNumberCompareTo(__KrNumber *number, __KrNumber *other) {
  if (!IsReal(number) && !IsReal(other)) {
    int32_t a = AsCell(number)->integer;
    int32_t b = AsCell(other)->integer;
    return a < b ? -1 : (a > b ? 1 : 0);
  }
  double a = KrNumberFetchAsReal(number);
  double b = KrNumberFetchAsReal(other);
  return a < b ? -1 : (a > b ? 1 : 0);
}

int32_t KrNumberFetchAsInteger(__KrNumber *number) {
  NumberCell *cell = AsCell(number);
  if (!IsReal(cell)) return cell->integer;
  double x = cell->real;
  double rounded = x < 0 ? x - 0.5 : x + 0.5;
  // Written so that NaN fails the test too.
  if (!(rounded > -2147483649.0 && rounded < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(rounded);
}

uint32_t KrNumberFetchAsUnsignedInteger(__KrNumber *number) {
  NumberCell *cell = AsCell(number);
  if (!IsReal(cell)) return cell->integer < 0 ? 0 : static_cast<uint32_t>(cell->integer);
  double x = cell->real;
  if (!(x >= 0)) return 0;
  double rounded = x + 0.5;
  // Beyond the 64-bit range the conversion yields only the top bit, whose low
  // 32 bits are 0; C++ leaves that conversion undefined, so it is spelt out.
  if (!(rounded < 9223372036854775808.0)) return 0;
  return static_cast<uint32_t>(static_cast<int64_t>(rounded));
}

double KrNumberFetchAsReal(__KrNumber *number) {
  NumberCell *cell = AsCell(number);
  return IsReal(cell) ? cell->real : cell->integer;
}

bool KrNumberStrictFetchAsIndex(__KrNumber *number, int32_t &r_index) {
  NumberCell *cell = AsCell(number);
  if (!IsReal(cell)) {
    r_index = cell->integer;
    return true;
  }
  double x = cell->real;
  if (!(x >= -2147483648.0 && x <= 2147483647.0) || x != std::trunc(x)) return false;
  r_index = static_cast<int32_t>(x);
  return true;
}

bool KrNumberInitialize() {
  return KrNumberCreateWithInteger(0, kKrZero) && KrNumberCreateWithInteger(1, kKrOne) &&
         KrNumberCreateWithInteger(-1, kKrMinusOne);
}

void KrNumberFinalize() {
  KrValueRelease(kKrMinusOne);
  KrValueRelease(kKrOne);
  KrValueRelease(kKrZero);
  kKrMinusOne = kKrOne = kKrZero = nullptr;
}
