// The small system operations: memory and number tests, the screen's kind,
// radio families and menu buttons, events with other programs, alternate
// languages, compacting and importing.
#include "engine/exec/system-operations.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/exec/hypercard-import.h"
#include "engine/objects/button.h"
#include "engine/objects/card.h"
#include "engine/objects/eps.h"
#include "engine/objects/stack.h"
#include "engine/runtime/display.h"
#include "engine/runtime/secure-mode.h"
#include "engine/runtime/stream.h"
#include "engine/runtime/system.h"
#include "engine/script/exec-errors.h"
#include "foundation/list.h"
#include "foundation/proper-list.h"
#include "foundation/record.h"

namespace {

// Carries out small script commands and questions by checking the arguments and access rights,
// then calling the object, screen or system layer. Questions hand back new references or plain
// values and often answer empty where there is nothing to tell; commands report trouble by raising
// an error in the context. The button questions share one helper, the two requests share the step
// that sets it, and the two imports share the opening of the file. Access is checked before the
// outside world is touched.
constexpr int32_t kFixedSpace = 1000000;
// Event class and id together.
constexpr uint32_t kEventIdLength = 8;

// Indexed by the visual class number, 0 to 5, so the order matters and the bound in the lookup
// must match the number of names.
const char *const kVisualClasses[] = {"StaticGray", "GrayScale", "StaticColor",
                                      "PseudoColor", "TrueColor", "DirectColor"};

// The family is converted before the card is looked at, so a bad family is reported even when
// there is no card. No hilited button is not an error: the text becomes empty and the call
// succeeds.
bool CardButton(KrExecContext &context, KrCard *card, __KrValue *family, bool background, __KrString *&r_text) {
  int32_t number;
  if (!context.convertToInt32(family, number)) {
    context.throwError(kKrExecErrorSelectedButtonFamily);
    return false;
  }
  if (card == nullptr) {
    context.throwError(kKrExecErrorSelectedButtonObject);
    return false;
  }
  if (card->getHilitedButtonName(static_cast<uint16_t>(number), background, r_text)) return true;
  r_text = KrValueRetain(kKrEmptyString);
  return true;
}

// The platform gives the items of a request; it gets them, or empty.
void PutIntoIt(KrExecContext &context, __KrString *text) {
  // It is set in both cases, so a request without an answer does not leave an earlier value there.
  if (text != nullptr)
    context.setItToValue(text);
  else
    context.setItToEmpty();
}

// Opens a file to import; null (the error raised) when it cannot be.
KrStream *OpenImport(KrExecContext &context, __KrString *path) {
  // The caller owns the stream and must close it; on null the error is already raised and the
  // caller just returns.
  KrStream *stream = KrFileOpen(path, kKrSystemFileRead, false, false, 0);
  if (stream == nullptr) context.throwError(kKrExecErrorImportOpen);
  return stream;
}

}  // namespace

// Answers a constant and measures nothing.
bool KrEngineEvalHeapSpace(KrExecContext &, int32_t &r_bytes) {
  r_bytes = kFixedSpace;
  return true;
}

bool KrEngineEvalStackSpace(KrExecContext &, int32_t &r_bytes) {
  r_bytes = kFixedSpace;
  return true;
}

// Finds out by really allocating the block. The answer holds for that moment only, and the call
// itself always succeeds.
bool KrEngineEvalHasMemory(KrExecContext &, double bytes, bool &r_result) {
  r_result = false;
  // Written as a negated comparison so that NaN is refused along with negative numbers. The upper
  // bound, 2 to the power 53, keeps infinity and huge values away from the conversion to size_t.
  if (!(bytes >= 0) || bytes > 9007199254740992.0) return true;
  // Sizes below 1, such as 0 or 0.5, would become malloc(0), which may return null; asking for one
  // byte keeps the answer meaningful.
  void *block = std::malloc(bytes < 1 ? 1 : static_cast<size_t>(bytes));
  r_result = block != nullptr;
  std::free(block);
  return true;
}

bool KrEngineEvalIsNumber(KrExecContext &, __KrString *text, bool &r_result) {
  double number;
  // Only the success of the conversion counts; the number itself is thrown away.
  r_result = KrTypeConvertStringToReal(text, number, false);
  return true;
}

bool KrInterfaceEvalScreenType(KrExecContext &context, __KrName *&r_type) {
  const uint16_t visual = KrTheScreen->getVisualClass();
  // A class outside the table gives an empty name instead of reading past its end.
  const char *name = visual < 6 ? kVisualClasses[visual] : "";
  return KrNameCreateWithNativeChars(name, static_cast<uint32_t>(std::strlen(name)), r_type);
}

bool KrInterfaceEvalScreenVendor(KrExecContext &context, __KrName *&r_vendor) {
  // A screen that gives no vendor is answered with the empty name, not with a failure.
  if (KrTheScreen->getScreenVendor(r_vendor)) return true;
  r_vendor = KrValueRetain(kKrEmptyName);
  return true;
}

bool KrInterfaceEvalSelectedButton(KrExecContext &context, __KrValue *family, bool background,
                                   __KrString *&r_text) {
  // Without a default stack the card is null, and the helper raises the object error.
  KrStack *stack = KrDefaultStack.getObject();
  return CardButton(context, stack != nullptr ? stack->getCurrentCard() : nullptr, family, background, r_text);
}

bool KrInterfaceEvalSelectedButtonOf(KrExecContext &context, __KrValue *family, bool background, KrObject *object,
                                     __KrString *&r_text) {
  // Stays null for a missing object or one that is neither stack nor card, so all these cases end
  // in the same error. The type is tested before each cast because the casts themselves check
  // nothing.
  KrCard *card = nullptr;
  if (object != nullptr && object->getType() == kKrObjectTypeStack)
    card = static_cast<KrStack *>(object)->getCurrentCard();
  else if (object != nullptr && object->getType() == kKrObjectTypeCard)
    card = static_cast<KrCard *>(object);
  return CardButton(context, card, family, background, r_text);
}

bool KrInterfaceEvalMenuButton(KrExecContext &context, __KrString *&r_name) {
  KrButton *button = KrAsButton(KrMenuOwner.getObject());
  // With no button, or a button without a name, the answer is empty.
  __KrName *name = button != nullptr ? button->getName() : nullptr;
  r_name = KrValueRetain(name != nullptr ? KrNameGetString(name) : kKrEmptyString);
  return true;
}

// The answer is empty whatever menus there are.
bool KrInterfaceEvalMenus(KrExecContext &, __KrString *&r_menus) {
  r_menus = KrValueRetain(kKrEmptyString);
  return true;
}

void KrInterfaceExecLockColormap(KrExecContext &) { KrLockColormap = 1; }

void KrInterfaceExecUnlockColormap(KrExecContext &) { KrLockColormap = 0; }

void KrEngineExecSendToProgram(KrExecContext &context, __KrString *message, __KrString *program,
                               __KrString *event_id, bool with_reply) {
  // The length is checked before access is asked for, so a malformed id is reported without any
  // access check. A null id is allowed and gets the eight-character default below.
  if (event_id != nullptr && KrStringGetLength(event_id) != kEventIdLength) {
    context.throwError(kKrExecErrorSendToProgramEventId);
    return;
  }
  if (!context.ensureProcessAccess()) return;
  KrSystemSendToProgram(program, event_id != nullptr ? event_id : KrSTR("miscdosc"), message, with_reply);
}

void KrEngineExecReply(KrExecContext &, __KrString *text, __KrString *keyword) {
  // Replies and error replies use the same call: the last argument marks an error, which carries
  // no keyword.
  KrSystemReply(text, keyword, false);
}

void KrEngineExecReplyError(KrExecContext &, __KrString *text) { KrSystemReply(text, nullptr, true); }

void KrEngineExecRequestAppleEvent(KrExecContext &context, uint16_t kind, __KrString *data) {
  KrAutoValue<__KrString> text;
  // The outcome is read from the text alone: if it is still null after the call, it is set to
  // empty.
  KrSystemRequestEvent(data, kind, text.out());
  PutIntoIt(context, text.get());
}

void KrEngineExecRequestFromProgram(KrExecContext &context, __KrString *expression, __KrString *program) {
  KrAutoValue<__KrString> text;
  KrSystemRequestFromProgram(expression, program, text.out());
  PutIntoIt(context, text.get());
}

bool KrEngineEvalAlternateLanguages(KrExecContext &context, __KrString *&r_languages) {
  KrAutoValue<__KrProperList> languages;
  // Three cases give an empty answer and still succeed: the languages are barred, the system
  // cannot list them, or it gives no list.
  if (!KrSecurityAllowsDoAlternate() || !KrSystemGetAlternateLanguages(languages.out()) || !languages) {
    r_languages = KrValueRetain(kKrEmptyString);
    return true;
  }
  __KrList *list;
  if (!KrListCreateMutable('\n', list)) return false;
  for (uint32_t i = 0; i < KrProperListGetLength(languages.get()); ++i) {
    // The list is not held by an auto value, so this early exit must release it by hand. The
    // normal exit hands it to a call that releases it.
    if (!KrListAppend(list, KrProperListFetchElementAtIndex(languages.get(), i))) {
      KrValueRelease(list);
      return false;
    }
  }
  return KrListCopyAsStringAndRelease(list, r_languages);
}

void KrEngineExecDoAsUnsupported(KrExecContext &context, __KrString *) {
  context.throwError(kKrExecErrorDoAsUnsupported);
}

void KrInterfaceExecCompactStack(KrExecContext &context, KrObject *object) {
  if (object == nullptr) {
    context.throwError(kKrExecErrorCompactObject);
    return;
  }
  // A stack passes without any action.
  if (object->getType() != kKrObjectTypeStack) context.throwError(kKrExecErrorCompactNotStack);
}

void KrInterfaceExecImportEps(KrExecContext &context, __KrString *path) {
  if (!context.ensureDiskAccess()) return;
  KrStack *stack = KrDefaultStack.getObject();
  // The modification check comes before the file is opened, so a refused import leaves no stream
  // to close. A missing default stack passes here and fails further down for want of a card.
  if (stack != nullptr && stack->isCantModify()) {
    context.throwError(kKrExecErrorImportCantModify);
    return;
  }
  KrStream *stream = OpenImport(context, path);
  if (stream == nullptr) return;
  // The new object takes the file's PostScript and goes, centred, on the
  // default stack's current card.
  auto *eps = new (std::nothrow) KrEPS;
  KrCard *card = stack != nullptr ? stack->getCurrentCard() : nullptr;
  const bool read = eps != nullptr && eps->importFromFile(path, stream);
  // Closed as soon as the reading is over, so none of the later paths has to deal with the stream.
  KrStreamClose(stream);
  // The parent is set before attaching, because the placement is relative to the card.
  if (eps != nullptr && read && card != nullptr) eps->setParent(card);
  // Reached with a failed allocation, a failed read, no card or a failed attach; the tests run in
  // this order, so attach is never called on a null object. Only when all succeed does the object
  // outlive this function.
  if (!read || card == nullptr || !eps->attach(kKrPlacementCentre, false)) {
    delete eps;
    // Clears the foundation's pending error so that the import error is the one reported.
    KrErrorReset();
    context.throwError(kKrExecErrorImportRead);
  }
}

void KrInterfaceExecImportHyperCardStack(KrExecContext &context, __KrString *path) {
  if (!context.ensureDiskAccess()) return;
  KrStream *stream = OpenImport(context, path);
  if (stream == nullptr) return;
  KrStack *stack = nullptr;
  const KrIOStatus status = KrHyperCardImportStack(path, stream, stack);
  KrStreamClose(stream);
  // Both are tested, since the stack is used right below.
  if (status != kKrIOStatusSuccess || stack == nullptr) {
    context.throwError(kKrExecErrorImportRead);
    return;
  }
  // This function returns nothing, so a failed opening is passed on through the context's status.
  if (stack->openWindow(stack->getRectangle(), kKrStackModeOwn, nullptr, 0, 0) == kKrExecStatusError)
    context.setStatus(kKrExecStatusError);
}
