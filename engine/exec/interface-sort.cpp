// The sort command's operations: each hands the sort to what holds the
// items (the stack, the field, the text machinery) and turns a failure into
// error 551.
#include "engine/exec/interface-sort.h"

#include "engine/objects/object-classes.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/chunk.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "engine/script/sort.h"

void KrInterfaceExecSortCardsOfStack(KrExecContext &context, KrStack *stack, bool ascending, uint32_t sort_type,
                                     KrExpression *by, bool marked_only) {
  // A null stack stands for the default stack. There may be no default stack either, so the
  // pointer is tested again below before it is used.
  if (stack == nullptr) stack = KrDefaultStack.getObject();
  // sortCards is asked with descending rather than ascending, hence the negation: ascending true
  // goes in as false. The null test must stay first in the condition, as it keeps the call from
  // going through a null pointer.
  if (stack == nullptr || !stack->sortCards(context, !ascending, sort_type, by, marked_only))
    context.throwError(kKrExecErrorSortFailed);
}

void KrInterfaceExecSortField(KrExecContext &context, KrField *field, uint32_t part, uint32_t chunk_type,
                              bool ascending, uint32_t sort_type, KrExpression *by) {
  // Unlike the card sort, the field takes a direction constant and not a flag. The field itself
  // must not be null.
  if (!field->sortText(context, part, chunk_type, ascending ? kKrSortAscending : kKrSortDescending, sort_type, by))
    context.throwError(kKrExecErrorSortFailed);
}

void KrInterfaceExecSortContainer(KrExecContext &context, KrChunk *container, __KrString *text, uint32_t chunk_type,
                                  bool ascending, uint32_t sort_type, KrExpression *by) {
  KrAutoValue<__KrString> sorted;
  // The sort writes into a separate string, so a failure returns with the container's own text
  // still untouched.
  if (!KrInterfaceSortText(context, text, chunk_type, !ascending, sort_type, by, sorted.out())) {
    context.throwError(kKrExecErrorSortFailed);
    return;
  }
  container->set(context, kKrChunkPutModeInto, sorted.get(), false);
}
