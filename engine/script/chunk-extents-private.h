// Shared by the chunk extent files: the core's marking of one run.
#pragma once

#include "engine/script/chunk-extents.h"

// The core without its answer for no chunks: a run of no lines or items is
// the empty run where chunk skip + 1 begins, as a reversed range of lines
// asks.
bool KrStringsMarkTextRun(KrExecContext &context, __KrString *text, KrRange window, KrChunkType type, uint32_t skip,
                          uint32_t count, bool whole, bool further, uint32_t &r_start, uint32_t &r_finish,
                          uint32_t &r_missing);
