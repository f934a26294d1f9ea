// A system object for tests that decodes code pages through iconv, as the
// real one does through the platform.
#pragma once

#include <iconv.h>

#include <string>

#include "engine/runtime/system-interface.h"

// Code pages decoded the way the system object does it, through iconv.
class KrTestIconvSystem final : public KrSystemInterface {
 public:
  bool multibyteToUnicode(uint32_t encoding, const void *bytes, uint32_t count, void *target, uint32_t capacity,
                          uint32_t &r_size) override {
    r_size = 0;
    if (encoding < 1024) return true;
    const std::string name = encoding == 1024 ? "MACINTOSH" : "CP" + std::to_string(encoding - 65536);
    iconv_t converter = iconv_open("UTF-16LE", name.c_str());
    if (converter == iconv_t(-1)) return false;
    char *in = const_cast<char *>(static_cast<const char *>(bytes));
    size_t in_left = count, out_left = capacity;
    char *out = static_cast<char *>(target);
    const bool ok = iconv(converter, &in, &in_left, &out, &out_left) != size_t(-1);
    iconv_close(converter);
    r_size = uint32_t(capacity - out_left);
    return ok;
  }
};
