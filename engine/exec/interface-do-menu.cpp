// The domenu command: the menu items of the classic card interface, each
// run as the script its menu would run, in the object whose handler runs.
#include "engine/exec/interface-general-commands.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "foundation/string.h"

namespace {

// Lines after the first of a multi-line script are indented as the menu
// scripts always were.
#define KR_MENU_NEXT_LINE "\n                                "

// One row pairs the item text a script passes to domenu with the source text that is run for it.
struct MenuItem {
  const char *item;
  const char *script;
};

// Rows are tried from top to bottom and the first match wins. The whole item text has to match,
// dots included: "open stack..." finds its row, while "open stack" finds none and ends as not
// implemented. A script of several statements needs the line break macro between them, since
// adjacent literals join into one string without any separator.
const MenuItem kMenuItems[] = {
    {"new stack...", "create stack" KR_MENU_NEXT_LINE "set the mainStack of the topStack to \"Home\"" KR_MENU_NEXT_LINE
                     "modal \"Stack Properties\""},
    {"open stack...", "answer file \"Choose a stack to open...\"" KR_MENU_NEXT_LINE "if it is not empty then"
                      KR_MENU_NEXT_LINE "set the cursor to watch" KR_MENU_NEXT_LINE "topLevel it" KR_MENU_NEXT_LINE
                      "end if"},
    {"close stack", "close this stack"},
    {"compact stack", "compact stack"},
    {"print card", "print this card"},
    {"print stack...", "print this stack"},
    {"quit hypercard", "quit"},
    {"quit", "quit"},
    {"undo", "undo"},
    {"cut", "cut"},
    {"copy", "copy"},
    {"paste", "paste"},
    {"new card", "create card"},
    {"delete card", "delete this card"},
    {"cut card", "cut this card"},
    {"copy card", "copy this card"},
    {"background", "edit background"},
    {"back", "go back"},
    {"home", "go home"},
    {"help", "help"},
    {"recent", "go recent"},
    {"first", "go to first card"},
    {"prev", "go to prev card"},
    {"next", "go to next card"},
    {"last", "go to last card"},
    {"find...", "modeless \"Find\""},
    {"message", "modeless \"Message Box\""},
    {"bring closer", "set the layer of the selobj to the layer of the selobj+1"},
    {"send farther", "set the layer of the selobj to the layer of the selobj-1"},
    {"new button", "create button"},
    {"new field", "create field"},
    {"new background", "create background"},
};

#undef KR_MENU_NEXT_LINE

}  // namespace

// Letter case does not matter, so "New Card" runs "create card". An item without a row throws no
// error: for "Foo" the result becomes doMenu "Foo" not implemented, which the calling script can
// test.
void KrInterfaceExecDoMenu(KrExecContext &context, __KrString *item) {
  for (const MenuItem &row : kMenuItems) {
    if (!KrStringIsEqualToCString(item, row.item, kKrStringOptionCompareCaseless)) continue;
    KrAutoValue<__KrString> script;
    if (!KrStringCreateWithCString(row.script, script.out())) {
      context.throwError(kKrExecErrorOutOfMemory);
      return;
    }
    // The script takes the line and column of the running domenu command as its position.
    // Returning straight after it keeps the code below from setting the "not implemented" result
    // over whatever the script left there.
    context.doScriptText(script.get(), context.getLine(), context.getColumn());
    return;
  }
  KrAutoValue<__KrString> result;
  if (!KrStringFormat(result.out(), "doMenu \"%@\" not implemented", item)) {
    context.throwError(kKrExecErrorOutOfMemory);
    return;
  }
  context.setTheResultToValue(result.get());
}
