// The predefined names' globals and the table that fills them.
#include "engine/runtime/predefined-names.h"

#include <cstring>

#define KR_DEFINE_PREDEFINED_NAME(id, text) __KrName *KrName##id = nullptr;
KR_PREDEFINED_NAMES(KR_DEFINE_PREDEFINED_NAME)
#undef KR_DEFINE_PREDEFINED_NAME

namespace {

struct Row {
  const char *text;
  __KrName **global;
};

#define KR_PREDEFINED_NAME_ROW(id, text) {text, &KrName##id},
const Row kRows[] = {KR_PREDEFINED_NAMES(KR_PREDEFINED_NAME_ROW)};
#undef KR_PREDEFINED_NAME_ROW

}  // namespace

// A name already made is kept, so that a second call changes nothing.
void KrNamesInitialize() {
  for (const Row &row : kRows) {
    if (*row.global != nullptr) continue;
    if (!KrNameCreateWithNativeChars(row.text, static_cast<uint32_t>(std::strlen(row.text)), *row.global)) {
      *row.global = nullptr;
      KrErrorReset();
    }
  }
}

void KrNamesFinalize() {
  for (const Row &row : kRows) {
    KrValueRelease(*row.global);
    *row.global = nullptr;
  }
}
