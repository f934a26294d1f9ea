// Menu text: the input read as a button's text, line by line, in every menu
// mode; no line gives a label or depth longer than itself.
#include "engine/objects/button-menu-text.h"
#include "engine/objects/button.h"
#include "foundation/string.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

class Checker : public KrMenuVisitor {
 public:
  explicit Checker(uint32_t length) : m_length(length) {}
  void item(const KrMenuItemSpec &spec) override {
    if (spec.depth > m_length || spec.label.size() > m_length || spec.tag.size() > m_length) __builtin_trap();
  }

 private:
  uint32_t m_length;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > UINT32_MAX) return 0;
  __KrString *text = KrFuzzNativeText(data, size);
  const uint8_t kModes[] = {kKrButtonMenuModeNone,   kKrButtonMenuModeTabbed,  kKrButtonMenuModePulldown,
                            kKrButtonMenuModePopup,  kKrButtonMenuModeOption,  kKrButtonMenuModeCascade,
                            kKrButtonMenuModeComboBox};
  for (uint8_t mode : kModes) {
    Checker checker(static_cast<uint32_t>(size));
    KrMenuParser(text, checker, mode);
  }
  KrValueRelease(text);
  KrFuzzDropError();
  return 0;
}
