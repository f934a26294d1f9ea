// The bodies of the adjective forms that property references name: the
// clock, the date and time forms through the dates domain, and the screen
// rectangles through the interface domain. The files listings and the date
// format have no body in this build, so those forms cannot be read.
#include <cmath>
#include <string>

#include "engine/exec/dates.h"
#include "engine/exec/interface-properties.h"
#include "engine/nodes/global-properties.h"
#include "engine/runtime/script-errors.h"
#include "engine/runtime/system.h"
#include "engine/script/keyword-table.h"
#include "engine/script/property-function-hooks.h"

namespace {

// The adjective's modifier (short, abbreviated, long, internet) and the
// table it asks for; the other adjectives modify nothing.
uint32_t Modifier(uint32_t code) {
  const uint32_t modifier = code % 1000;
  return modifier >= 1 && modifier <= 4 ? modifier : 0;
}

bool Names(uint32_t code, uint32_t full, uint32_t abbreviated, uint32_t count, __KrString *&r_text) {
  const uint32_t first = Modifier(code) == 1 || Modifier(code) == 2 ? abbreviated : full;
  std::string text;
  for (uint32_t index = 0; index < count; ++index) {
    if (index != 0) text += '\n';
    text += kKrDatesEnglishLocale.entries[first + index];
  }
  return KrStringCreateWithNativeChars(text.data(), uint32_t(text.size()), r_text);
}

void EvalDateForm(KrExecContext &context, uint32_t function, uint32_t code, __KrString *&r_text) {
  r_text = nullptr;
  bool made = false;
  switch (function) {
    case kKrFunctionDate:
    case kKrFunctionTime: {
      const uint32_t base = function == kKrFunctionDate ? kKrDateFormDate : kKrDateFormTime;
      KrDateTime universal;
      made = KrDatesFromSeconds(KrSystemGetCurrentTime(), universal) &&
             KrDatesFormat(context, universal, code - code % 1000 + base + Modifier(code), 0, r_text);
      break;
    }
    case kKrFunctionMonthnames:
      made = Names(code, kKrDateMonthNames, kKrDateAbbrevMonthNames, 12, r_text);
      break;
    case kKrFunctionWeekdaynames:
      made = Names(code, kKrDateWeekdayNames, kKrDateAbbrevWeekdayNames, 7, r_text);
      break;
    default:
      context.throwError(kKrExecErrorPropertyCantGet);
      return;
  }
  if (!made) context.setStatus(kKrExecStatusError);
}

// The clock in milliseconds, seconds or ticks; the long form keeps the
// fraction.
void EvalClock(KrExecContext &, uint32_t function, bool long_form, double &r_value) {
  const double scale = function == kKrFunctionMillisec ? 1000 : function == kKrFunctionTick ? 60 : 1;
  const double value = KrSystemGetCurrentTime() * scale;
  r_value = long_form ? value : std::floor(value);
}

}  // namespace

void KrPropertyFunctionsInstall() {
  KrThePropertyFunctionHooks = {EvalDateForm, nullptr, EvalClock, KrInterfaceEvalScreenRect,
                                KrInterfaceEvalScreenRects};
}
