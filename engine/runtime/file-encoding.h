// The string encoding in which the text of a file is read, from the encoding
// its byte-order mark announces.
#pragma once

#include "engine/runtime/stream.h"
#include "foundation/string.h"

// Files without a mark (and unknown codes) are native text.
KrStringEncoding KrFileEncodingToStringEncoding(uint32_t file_encoding);
