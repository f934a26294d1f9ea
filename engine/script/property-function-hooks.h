// The adjective forms of functions that a property reference can name ("the
// long date", "the detailed files", "the working screenrect"): their bodies
// live above the script core, and the syntax nodes install them at start-up.
// An entry left none makes the form unreadable (456); an entry that fails
// leaves the context in the error state.
#pragma once

#include "engine/script/exec-context.h"

struct KrPropertyFunctionHooks {
  // date, time, dateformat, monthnames and weekdaynames, with the form code
  // (1 short, 2 abbreviated, 3 long, 4 internet, plus 1000 for the English
  // table and 2000 for the system's): a new string.
  void (*evalDateForm)(KrExecContext &context, uint32_t function, uint32_t code, __KrString *&r_text);
  // files, or folders: the detailed listing or the plain one.
  void (*evalListing)(KrExecContext &context, bool folders, bool detailed, __KrString *&r_text);
  // milliseconds, seconds or ticks: the long form or the whole number.
  void (*evalClock)(KrExecContext &context, uint32_t function, bool long_form, double &r_value);
  // The screen's rectangle, and the rectangles of every screen as text.
  void (*evalScreenRect)(KrExecContext &context, bool working, bool effective, KrExecRectangle &r_rectangle);
  void (*evalScreenRects)(KrExecContext &context, bool working, bool effective, __KrString *&r_text);
};

extern KrPropertyFunctionHooks KrThePropertyFunctionHooks;
