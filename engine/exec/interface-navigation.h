// The interface operations that move between cards and stacks: resolving a
// stack designator, going to a card (opening or reusing a stack window on
// the way), going home, walking the recent cards, going back and forth in
// a widget, and pushing and popping cards. Each takes the running context
// first; not-found texts go into the result only while it is empty.
#pragma once

#include <cstdint>

#include "foundation/foundation.h"

class KrCard;
class KrExecContext;
class KrStack;
class KrWidget;

// How go treats the stack's visible flag: as it is, set, or cleared.
enum KrGoVisibility : uint32_t {
  kKrGoVisibilityUnchanged = 0,
  kKrGoVisibilityVisible = 1,
  kKrGoVisibilityInvisible = 2,
};

// The stack a text names: stack file text loaded as a stack, a stack of that
// name or file found from the default stack, or an object chunk naming a
// stack or a card (the card is then delivered too). Null, with "can't build
// stack from string" or "no such card" in an empty result, when none is.
KrStack *KrInterfaceResolveStack(KrExecContext &context, __KrString *text, KrCard *&r_card);

// The core of go: the card's stack goes to the card and shows it in the
// mode (16, the stack's own), in the window of the named stack (null for
// none) or of the default stack, with its visible flag as asked. "No such
// card" in an empty result for no card; errors 229 and 230.
void KrInterfaceGoCard(KrExecContext &context, KrCard *card, __KrString *window, uint32_t mode,
                       bool this_stack_window, uint32_t visibility);
void KrInterfaceExecGoCardAsMode(KrExecContext &context, KrCard *card, uint32_t mode, uint32_t visibility,
                                 bool this_stack_window);
void KrInterfaceExecGoCardInWindow(KrExecContext &context, KrCard *card, __KrString *window, uint32_t visibility,
                                   bool this_stack_window);
// Closes the default stack unless it holds the card, then goes there.
void KrInterfaceExecGoHome(KrExecContext &context, KrCard *card);

// The recent cards: one step back; the count (truncated) forth, or back;
// to the start or the finish.
void KrInterfaceExecGoRecentCard(KrExecContext &context);
void KrInterfaceExecGoRecent(KrExecContext &context, bool forth, double count);
void KrInterfaceExecGoRecentEnd(KrExecContext &context, bool start);

void KrInterfaceExecGoBackInWidget(KrExecContext &context, KrWidget *widget);
void KrInterfaceExecGoForwardInWidget(KrExecContext &context, KrWidget *widget);

// Pushing the card one step back in the recent cards, the default stack's
// current card, or the card given; a missing card pushes nothing. Popping
// takes the last card pushed (with none pushed, the home stack's current
// card) and goes to it, or answers its long id; a pushed card deleted since
// pops as "No such card" in an empty result, or as empty text.
void KrInterfaceExecPushRecentCard(KrExecContext &context);
void KrInterfaceExecPushCurrentCard(KrExecContext &context);
void KrInterfaceExecPushCard(KrExecContext &context, KrCard *card);
void KrInterfaceExecPopCard(KrExecContext &context);
void KrInterfaceExecPopCardToString(KrExecContext &context, __KrString *&r_text);
