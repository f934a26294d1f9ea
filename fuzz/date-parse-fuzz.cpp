// Reading dates: the input's first byte picks the form the text (UTF-8) is
// read in (0 to 15, English or system by bit 4, bit 5 a second form of
// short time), and a date that is read is written back in every form. With
// bit 6 the text's first line is a Windows picture that the system table's
// date and time pictures are built from, with names beyond ASCII.
#include <string>

#include "engine/exec/dates.h"
#include "fuzz/script-fuzz-support.h"

namespace {

const KrFuzzScript s_started;

std::u16string s_picture;

bool PictureLocale(KrDatesPlatformLocale &r_locale) {
  for (std::u16string &name : r_locale.weekday_names) name = u"Día";
  for (std::u16string &name : r_locale.month_names) name = u"Märzß";
  r_locale.short_date = r_locale.long_date = s_picture;
  r_locale.short_time = r_locale.time_format = s_picture;
  r_locale.am = u"午前";
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const KrFuzzInput input(data, size);
  __KrString *text = KrFuzzScriptText(input.data, input.size);
  if (text == nullptr) return 0;
  const bool picture = (input.choice & 64) != 0;
  if (picture) {
    const uint32_t length = KrStringGetLength(text);
    uint32_t line = 0;
    while (line < length && KrStringGetCharAtIndex(text, line) != u'\n') ++line;
    s_picture.resize(line);
    KrStringGetChars(text, {0, line}, s_picture.data());
    __KrString *rest = nullptr;
    const uint32_t start = line < length ? line + 1 : length;
    const bool split = KrStringCopySubstring(text, {start, length - start}, rest);
    KrValueRelease(text);
    if (!split) {
      KrFuzzScriptDone();
      return 0;
    }
    text = rest;
    KrDatesForgetSystemLocale();
    KrDatesReadPlatformLocaleHook = PictureLocale;
  }
  {
    KrExecContext context(nullptr, nullptr, nullptr);
    const uint32_t form = (input.choice & 15) + ((input.choice & 16) != 0 || picture ? 2000 : 1000);
    const uint32_t second = (input.choice & 32) != 0 ? 8 : 0;
    KrDateTime universal;
    if (KrDatesParse(context, text, form, second, universal)) {
      for (uint32_t to = 5; to <= 15; ++to) {
        __KrString *written = nullptr;
        if (KrDatesFormat(context, universal, to + (picture ? 2000 : 0), 0, written)) KrValueRelease(written);
      }
    }
  }
  if (picture) {
    KrDatesReadPlatformLocaleHook = KrDatesReadNoPlatformLocale;
    KrDatesForgetSystemLocale();
  }
  KrValueRelease(text);
  KrFuzzScriptDone();
  return 0;
}
