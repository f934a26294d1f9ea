// Reading and writing a Windows file or pipe handle for the engine's file
// handles: the handle is passed as the plain pointer it is, so that the
// callers' headers need no Windows header.
#pragma once

#include <cstdint>

// True with the count read; a pipe whose writer has gone has simply ended
// (true, nothing read).
bool KrWin32HandleRead(void *handle, void *buffer, uint32_t count, bool pipe, uint32_t &r_count);
bool KrWin32HandleWrite(void *handle, const void *buffer, uint32_t count, uint32_t &r_count);
// The file pointer and size of a file handle; origin > 0 counts from the
// start, 0 from the current position, < 0 from the end.
bool KrWin32HandleSeek(void *handle, int64_t offset, int32_t origin);
bool KrWin32HandleTell(void *handle, uint64_t &r_position);
bool KrWin32HandleGetSize(void *handle, uint64_t &r_size);
