// The HyperCard import log: what an import could not convert, one line a
// problem, kept as the text of the hcimportstat global property.
#pragma once

#include "foundation/string.h"

// The log's text; null or empty while nothing is logged.
extern __KrString *KrHcImportStat;

// Empties the log.
void KrHyperCardImportLogClear();
// Appends one line formatted as by printf (line feed separated); a line
// that cannot be stored is dropped.
void KrHyperCardImportLog(const char *format, ...) __attribute__((format(printf, 1, 2)));
// The number of lines in the log.
uint32_t KrHyperCardImportLogLineCount();
