// The adjective forms of functions that a property reference can name ("the
// long date", "the detailed files", "the working screenrect"): their bodies
// live above the script core, and the syntax nodes install them at start-up.
// An entry that fails leaves the context in the error state.
#pragma once

#include "engine/runtime/wiring.h"
#include "engine/script/exec-context.h"

struct KrPropertyFunctionHooks {
  // date, time, dateformat, monthnames and weekdaynames, with the form code
  // (1 short, 2 abbreviated, 3 long, 4 internet, plus 1000 for the English
  // table and 2000 for the system's): a new string.
  KrHook<void(KrExecContext &context, uint32_t function, uint32_t code, __KrString *&r_text)> evalDateForm;
  // files, or folders: the detailed listing or the plain one.
  KrHook<void(KrExecContext &context, bool folders, bool detailed, __KrString *&r_text)> evalListing;
  // milliseconds, seconds or ticks: the long form or the whole number.
  KrHook<void(KrExecContext &context, uint32_t function, bool long_form, double &r_value)> evalClock;
  // The screen's rectangle, and the rectangles of every screen as text.
  KrHook<void(KrExecContext &context, bool working, bool effective, KrExecRectangle &r_rectangle)> evalScreenRect;
  KrHook<void(KrExecContext &context, bool working, bool effective, __KrString *&r_text)> evalScreenRects;
};
KR_HOOK_TABLE_MEMBERS(KrPropertyFunctionHooks, "evalDateForm", "evalListing", "evalClock", "evalScreenRect",
                                               "evalScreenRects");

extern KrPropertyFunctionHooks KrThePropertyFunctionHooks;
