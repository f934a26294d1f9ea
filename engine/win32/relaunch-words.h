// The words of a relaunch request: the command line a second start of the
// program hands to the running one, as UTF-16 units in host order.
// Portable, so that the reader of these outside bytes can be fuzzed.
#pragma once

#include <cstdint>

// Calls back with each word in order; a false answer stops the split, which
// then answers false. Backslashes become forward slashes; white space (the
// Unicode White_Space characters) separates words; a word that begins with
// a double quote runs to the next one, or to the end, without the quotes;
// empty words are dropped. An odd last byte is no unit and is ignored.
using KrRelaunchWordCallback = bool (*)(const char16_t *units, uint32_t count, void *context);
bool KrRelaunchSplitWords(const void *bytes, uint32_t byte_count, KrRelaunchWordCallback word, void *context);
