// The bodies of the adjective forms that property references name: the
// clock, the date and time forms through the dates domain, the listings of
// the default folder through the files domain, and the screen rectangles
// through the interface domain.

#include "engine/exec/dates.h"
#include "engine/exec/files-folders.h"
#include "engine/exec/interface-properties.h"
#include "engine/nodes/global-properties.h"
#include "engine/script/exec-errors.h"
#include "engine/script/keyword-table.h"
#include "engine/script/property-function-hooks.h"

namespace {

// The date and time forms with the adjectives' selector.
void EvalDateForm(KrExecContext &context, uint32_t function, uint32_t code, __KrString *&r_text) {
  r_text = nullptr;
  switch (function) {
    case kKrFunctionDate:
      KrDatesGetDate(context, code, r_text);
      break;
    case kKrFunctionTime:
      KrDatesGetTime(context, code, r_text);
      break;
    case kKrFunctionDateformat:
      KrDatesGetDateFormat(context, code, r_text);
      break;
    case kKrFunctionMonthnames:
      KrDatesGetMonthNames(context, code, r_text);
      break;
    case kKrFunctionWeekdaynames:
      KrDatesGetWeekdayNames(context, code, r_text);
      break;
    default:
      context.throwError(kKrExecErrorPropertyCantGet);
      return;
  }
}

// The clock in milliseconds, seconds or ticks; the long form keeps the
// fraction.
void EvalClock(KrExecContext &context, uint32_t function, bool long_form, double &r_value) {
  switch (function) {
    case kKrFunctionMillisec:
      return long_form ? KrDatesGetLongMilliseconds(context, r_value) : KrDatesGetMilliseconds(context, r_value);
    case kKrFunctionTick:
      return long_form ? KrDatesGetLongTicks(context, r_value) : KrDatesGetTicks(context, r_value);
    default:
      return long_form ? KrDatesGetLongSeconds(context, r_value) : KrDatesGetSeconds(context, r_value);
  }
}

// The files or the folders of the default folder, plain or detailed.
void EvalListing(KrExecContext &context, bool folders, bool detailed, __KrString *&r_text) {
  using Listing = void (*)(KrExecContext &, __KrString *&);
  static constexpr Listing kListings[2][2] = {{KrFilesGetFiles, KrFilesGetDetailedFiles},
                                              {KrFilesGetFolders, KrFilesGetDetailedFolders}};
  kListings[folders ? 1 : 0][detailed ? 1 : 0](context, r_text);
}

}  // namespace

void KrPropertyFunctionsInstall() {
  KrThePropertyFunctionHooks = {EvalDateForm, EvalListing, EvalClock, KrInterfaceEvalScreenRect,
                                KrInterfaceEvalScreenRects};
}
