// Page ranges: sorted, disjoint lists of from..to pairs, both ends included,
// searched by halving and built by merging each new range into its
// neighbours.
#include "engine/render/printer.h"

#include "foundation/memory.h"

bool KrPageRangesContain(const KrPrinterPageRange *ranges, int32_t count, int32_t page) {
  int32_t low = 0;
  int32_t high = count - 1;
  while (low <= high) {
    const int32_t middle = low + (high - low) / 2;
    if (page < ranges[middle].from)
      high = middle - 1;
    else if (page > ranges[middle].to)
      low = middle + 1;
    else
      return true;
  }
  return false;
}

bool KrPageRangesAdd(KrPrinterPageRange *&x_ranges, int32_t &x_count, int32_t from, int32_t to) {
  void *block = nullptr;
  if (!KrMemoryAllocate(sizeof(KrPrinterPageRange) * (uint32_t(x_count) + 1), block)) {
    KrErrorReset();
    return false;
  }
  KrPrinterPageRange *merged = static_cast<KrPrinterPageRange *>(block);
  int32_t count = 0;
  int32_t index = 0;
  // Ranges that end more than a page before the new one stay in front.
  // The subtraction is widened: from may be the smallest integer.
  while (index < x_count && int64_t(x_ranges[index].to) < int64_t(from) - 1) merged[count++] = x_ranges[index++];
  // Those that start no later than the page after it join it.
  KrPrinterPageRange joined = {from, to};
  while (index < x_count && int64_t(x_ranges[index].from) <= int64_t(to) + 1) {
    if (x_ranges[index].from < joined.from) joined.from = x_ranges[index].from;
    if (x_ranges[index].to > joined.to) joined.to = x_ranges[index].to;
    ++index;
  }
  merged[count++] = joined;
  while (index < x_count) merged[count++] = x_ranges[index++];
  KrMemoryDeallocate(x_ranges);
  x_ranges = merged;
  x_count = count;
  return true;
}
