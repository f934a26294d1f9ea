// The root object: construction and destruction, the rings of main stacks,
// panel stacks and menu panels, the lookups over them, the read-only
// defaults, the font cache, externals, library mappings and start-up.
#include "engine/objects/dispatch.h"

#include <cstdlib>
#include <new>

#include "engine/objects/font-platform.h"
#include "engine/objects/object-classes.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/program.h"
#include "engine/script/exec-context.h"
#include "engine/script/url-access.h"
#include "foundation/array.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/string.h"

KrDispatchHooks KrTheDispatchHooks;
KR_WIRING_TABLE(KrTheDispatchHooks, KrDispatchHooks);
// Where the default stack falls back to when it is destroyed; destroyStack points this at the
// first main stack left before KrDefaultStack reads it.
KrObjectHandleOf<KrStack> KrStaticDefaultStack;
KrStack **KrStacksInUse = nullptr;
uint16_t KrStacksInUseCount = 0;
uint8_t KrMainStacksChanged = 0;
KrObjectHandle KrDropField;
// Goes with KrDropField: dropped() sets it back to 0 and then writes the character index under the
// drop cursor, if the target field shows one.
uint32_t KrDropIndex = 0;
KrPoint KrDragImageOffset = {0, 0};

namespace {

// The ids of the colour and pixel properties, foreground first.
constexpr uint32_t kFirstPixelProperty = 231;
constexpr uint32_t kFirstColorProperty = 239;
// With eight slots the pixel properties run from 231 to 238 and the colour properties from 239 to
// 246, so the two ranges meet without overlapping.
constexpr uint32_t kColorSlotCount = 8;
// The stack flag that marks the stack hearing "startUp", and the one that
// keeps its window open whatever its card says.
constexpr uint32_t kStackFlagStartingUp = 0x4000000;

// Which screen colour each slot defaults to: foreground, background,
// hilite, border, top, bottom, shadow, focus.
enum class Default { kBlack, kWhite, kBackground };
// Indexed by property - 231: property 232 is slot 1, the screen's background, and 235 is slot 4,
// white.
constexpr Default kPixelDefaults[kColorSlotCount] = {Default::kBlack, Default::kBackground, Default::kBlack,
                                                     Default::kBlack, Default::kWhite,      Default::kBlack,
                                                     Default::kBlack, Default::kBlack};
constexpr const char *kColorNames[kColorSlotCount] = {"black", "white", "white", "black",
                                                      "black", "black", "black", "black"};

// Packs a colour as 0xRRGGBB from the high byte of each 16-bit channel: red 0xFFFF, green 0x8000
// and blue 0x00FF give 0xFF8000, the low bytes being dropped.
uint32_t PixelOf(KrColor color) {
  return uint32_t(color.red >> 8) << 16 | uint32_t(color.green >> 8) << 8 | uint32_t(color.blue >> 8);
}

template <typename T>
T *NextOf(T *node) {
  // The cast is unchecked, so a ring must hold nodes of one type.
  return static_cast<T *>(node->nextNode());
}

// Calls back with each stack of a ring, substacks after their main stack
// when asked; false as soon as a callback is.
bool EachInRing(KrStack *ring, bool with_substacks, bool (*callback)(KrStack *, void *), void *argument) {
  // An empty ring counts as a full walk and answers true. The first stack has to stay in the ring
  // during the walk, because meeting it again is what ends the loop.
  KrStack *stack = ring;
  if (stack == nullptr) return true;
  do {
    // Read before the callback, so that the step onward does not depend on the stack just visited.
    // With substacks asked for, that stack must still outlive its callback, as its substacks are
    // read next.
    KrStack *next = NextOf(stack);
    if (!callback(stack, argument)) return false;
    // The inner walk passes false, so it goes one level down and no further; a false from it ends
    // the outer walk too.
    if (with_substacks && !EachInRing(stack->getSubstacks(), false, callback, argument)) return false;
    stack = next;
  } while (stack != ring);
  return true;
}

bool InRing(KrStack *ring, KrStack *wanted) {
  // The callback stops at the wanted stack, so a walk cut short means it was found. Pointers are
  // compared without being followed; a null stack or an empty ring gives false.
  return !EachInRing(ring, false, [](KrStack *stack, void *argument) { return stack != argument; }, wanted);
}

// A stack answers to its name and to its file name, caselessly, alone or
// in its abbreviated form (stack "Main").
bool StackMatchesName(KrStack *stack, __KrName *name) {
  return stack->matchesName(kKrObjectTypeStack, name) != nullptr;
}

// What a lookup hands through the untyped callback argument: found stays null until a match, and
// key points to a name or to a uint32_t id, which the callback must cast back to the same type.
struct Search {
  KrStack *found;
  const void *key;
};

}  // namespace

const char *KrDispatchDefaultColorName(uint32_t property) {
  if (property < kFirstColorProperty || property >= kFirstColorProperty + kColorSlotCount) return "";
  return kColorNames[property - kFirstColorProperty];
}

KrDispatch::KrDispatch() {
  setNameFromCString("dispatch");
  m_flags = 0;
  // Failing to make the array does not stop construction: the error is dropped, and the mapping
  // methods test for a null array and answer false.
  if (!KrArrayCreateMutable(m_library_mappings)) KrErrorReset();
}

// The first two loops rely on removeFrom moving the head of the ring on, to null with the last
// node.
KrDispatch::~KrDispatch() {
  while (m_stacks != nullptr) delete m_stacks->removeFrom(m_stacks);
  while (m_url_images != nullptr) delete m_url_images->removeFrom(m_url_images);
  deleteRadioImages();
  // The fonts outlive the table that made their platform fonts.
  if (m_platform_fonts != nullptr) {
    flushPlatformFonts();
    KrFontListForgetPlatformFonts();
  }
  KrMemoryDeleteArray(m_folders[0]);
  KrMemoryDeleteArray(m_folders[1]);
  // Null when no external is loaded, which delete accepts.
  delete m_externals;
  KrValueRelease(m_library_mappings);
}

void KrDispatch::addStack(KrStack *stack) {
  stack->appendTo(m_stacks);
  KrMainStacksChanged = 1;
}

void KrDispatch::removeStack(KrStack *stack) {
  // destroyStack calls this for whatever stack it is given, so one outside the main ring is passed
  // over and the changed flag is left as it was.
  if (!InRing(m_stacks, stack)) return;
  stack->removeFrom(m_stacks);
  KrMainStacksChanged = 1;
}

bool KrDispatch::isMainStack(KrStack *stack) { return InRing(m_stacks, stack); }

// Stacks named A and B give "A", a newline and "B", with no newline at the end; no stacks give an
// empty string. The result is written by the last call, so an earlier failure leaves r_names
// untouched.
bool KrDispatch::getStackNames(__KrString *&r_names) {
  KrAutoValue<__KrString> names;
  if (!KrStringCreateMutable(0, names.out())) return false;
  for (KrStack *stack = m_stacks; stack != nullptr;) {
    KrAutoValue<__KrString> name;
    if (!stack->formatName(kKrNameFormShortName, 0, name.out())) return false;
    if (stack != m_stacks && !KrStringAppendChar(names.get(), '\n')) return false;
    if (!KrStringAppend(names.get(), name.get())) return false;
    stack = NextOf(stack);
    // The ring has no null end: coming back to the first stack is the end of the list.
    if (stack == m_stacks) break;
  }
  return KrStringCopy(names.get(), r_names);
}

// Messages stay locked while the stacks go: taking a stack down must not
// run its scripts.
void KrDispatch::destroyStack(KrStack *stack, bool with_substacks) {
  // The old value is put back at the end instead of 0, so a caller that had already locked
  // messages keeps its lock.
  const uint8_t saved_lock = KrLockMessages;
  KrLockMessages = 1;
  // Each substack leaves the ring as it is taken down.
  while (KrStack *substack = with_substacks ? stack->getSubstacks() : nullptr) {
    substack->deleteStack();
    stack->removeSubstack(substack);
    delete substack;
  }
  stack->deleteStack();
  removeStack(stack);
  // The order matters: removeStack has already taken the stack out, so m_stacks is a remaining
  // stack or null, and KrDefaultStack on the next line copies the handle corrected here.
  if (KrStaticDefaultStack.getObject() == stack) KrStaticDefaultStack.setObject(m_stacks);
  if (KrDefaultStack.getObject() == stack) KrDefaultStack.setObject(KrStaticDefaultStack.getObject());
  KrLockMessages = saved_lock;
  delete stack;
}

bool KrDispatch::forEachStack(bool (*callback)(KrStack *stack, void *argument), void *argument) {
  // Main stacks with their substacks come first, then menu panels, then panel stacks. A callback
  // that answers false also keeps the later rings from being walked.
  return EachInRing(m_stacks, true, callback, argument) && EachInRing(m_menu_panels, false, callback, argument) &&
         EachInRing(m_panel_stacks, false, callback, argument);
}

void KrDispatch::addPanelStack(KrStack *stack) { stack->appendTo(m_panel_stacks); }

void KrDispatch::removePanelStack(KrStack *stack) {
  if (InRing(m_panel_stacks, stack)) stack->removeFrom(m_panel_stacks);
}

bool KrDispatch::isPanelStack(KrStack *stack) { return InRing(m_panel_stacks, stack); }

void KrDispatch::addMenuPanel(KrStack *stack) { stack->appendTo(m_menu_panels); }

void KrDispatch::removeMenuPanel(KrStack *stack) {
  if (InRing(m_menu_panels, stack)) stack->removeFrom(m_menu_panels);
}

KrStack *KrDispatch::getMenuStack() const {
  KrObject *menu = m_menu_object.getObject();
  // The open menu may be an object other than a stack. Events still reach it through eventTarget,
  // but here it gives null.
  return menu != nullptr && menu->getType() == kKrObjectTypeStack ? static_cast<KrStack *>(menu) : nullptr;
}

void KrDispatch::setMenuStack(KrStack *stack) {
  // A null stack leaves no menu open, so eventTarget goes back to the window's own stack.
  m_menu_object.setObject(stack);
  if (KrCard *card = stack != nullptr ? stack->getCurrentCard() : nullptr) card->clearMouseIsDown();
}

void KrDispatch::closeMenu(KrStack *stack) {
  KrObject *menu = m_menu_object.getObject();
  if (menu == nullptr) return;
  // The open menu is closed whichever stack was passed. The handle is read again afterwards
  // because closing may have changed it, and it is cleared here if it still holds that stack.
  menu->closeMenu(true, true);
  if (m_menu_object.getObject() == stack) m_menu_object.clear();
}

KrStack *KrDispatch::findLoadedStackByName(__KrName *name) {
  // An empty name finds nothing, even if some stack has no name. Otherwise the first match in ring
  // order wins, a main stack being tried before its own substacks; panels are not searched.
  if (KrNameIsEmpty(name)) return nullptr;
  Search search = {nullptr, name};
  EachInRing(m_stacks, true,
             [](KrStack *stack, void *argument) {
               auto *search = static_cast<Search *>(argument);
               if (!StackMatchesName(stack, static_cast<__KrName *>(const_cast<void *>(search->key)))) return true;
               search->found = stack;
               return false;
             },
             &search);
  return search.found;
}

KrStack *KrDispatch::findStackById(uint32_t id) {
  Search search = {nullptr, &id};
  EachInRing(m_stacks, true,
             [](KrStack *stack, void *argument) {
               auto *search = static_cast<Search *>(argument);
               if (stack->getId() != *static_cast<const uint32_t *>(search->key)) return true;
               search->found = stack;
               return false;
             },
             &search);
  return search.found;
}

KrStack *KrDispatch::findStackByWindowId(uint32_t id) {
  Search search = {nullptr, &id};
  forEachStack(
      [](KrStack *stack, void *argument) {
        auto *search = static_cast<Search *>(argument);
        // Stacks without an open window are skipped before the screen is asked for an id.
        KrWindow window = stack->getWindowIfOpen();
        if (window == nullptr || KrTheScreen->windowToId(window) != *static_cast<const uint32_t *>(search->key))
          return true;
        search->found = stack;
        return false;
      },
      &search);
  return search.found;
}

KrStack *KrDispatch::findStackByWindow(KrWindow window) {
  if (window == nullptr) return nullptr;
  // Windows are matched by id and not by handle, over all three rings, so menu panels and panel
  // stacks get their window events too.
  return findStackByWindowId(KrTheScreen->windowToId(window));
}

KrObject *KrDispatch::findObjectInStacks(uint32_t type, uint32_t id) {
  struct ObjectSearch {
    uint32_t type;
    uint32_t id;
    KrObject *found;
  } search = {type, id, nullptr};
  EachInRing(m_stacks, true,
             [](KrStack *stack, void *argument) {
               auto *search = static_cast<ObjectSearch *>(argument);
               // An id of 0 stands for no object: answering false ends the walk at the first stack
               // with found still null.
               if (search->id == 0) return false;
               if (search->type == kKrObjectTypeCard)
                 search->found = stack->getCardById(search->id);
               else if (search->type == kKrObjectTypeAudioClip || search->type == kKrObjectTypeVideoClip)
                 search->found = stack->getClipById(search->type, search->id);
               else if (KrObjectTypeIsControl(search->type))
                 search->found = stack->getControlById(search->type, search->id);
               // Goes on to the next stack while nothing is found. A type that fits none of the
               // branches leaves found null to the end of the walk.
               return search->found == nullptr;
             },
             &search);
  return search.found;
}

// Images named by a URL are kept on a ring of the dispatcher's own: a name
// asked for again is the image fetched before, unless nothing used that one
// any more.
KrObject *KrDispatch::findObjectByName(uint32_t type, __KrName *name) {
  __KrString *text = KrNameGetString(name);
  if (type == kKrObjectTypeImage) {
    uint32_t colon;
    // A colon anywhere in the name makes it a URL, and each path below returns: an image called
    // "a:b" is not looked for among the stacks.
    if (KrStringFirstIndexOfChar(text, ':', 0, kKrStringOptionCompareExact, colon)) {
      if (KrImage *image = findUrlImage(name)) return image;
      KrExecContext context(KrDefaultStack.getObject(), nullptr, nullptr);
      KrAutoValue<> data;
      KrUrlGet(context, text, data.out());
      // An error, no data or an empty string makes no image and adds nothing to the ring, so the
      // next request for the name fetches again.
      if (context.getStatus() == kKrExecStatusError || data.get() == nullptr) return nullptr;
      if (KrValueGetTypeCode(data.get()) == kKrValueTypeCodeString && KrStringIsEmpty(static_cast<__KrString *>(data.get())))
        return nullptr;
      KrImage *made = new (std::nothrow) KrImage;
      if (made == nullptr) return nullptr;
      made->setName(name);
      made->setParent(this);
      // The ring owns the image from here. The caller gets a borrowed pointer and must have the
      // image open before the next URL lookup, since findUrlImage deletes those that are not.
      made->appendTo(m_url_images);
      return made;
    }
  }
  struct NameSearch {
    uint32_t type;
    __KrString *name;
    KrObject *found;
  } search = {type, text, nullptr};
  EachInRing(m_stacks, true,
             [](KrStack *stack, void *argument) {
               auto *search = static_cast<NameSearch *>(argument);
               if (search->type == kKrObjectTypeAudioClip || search->type == kKrObjectTypeVideoClip)
                 stack->getClipByName(search->type, search->name, search->found);
               else
                 search->found = stack->getControlByName(search->type, search->name);
               // The result of getClipByName is not looked at; whether found was filled in decides
               // if the walk goes on.
               return search->found == nullptr;
             },
             &search);
  return search.found;
}

// Images that nothing holds open any more go first.
KrImage *KrDispatch::findUrlImage(__KrName *name) {
  // Each deletion can change the head and leaves the loop's pointer dangling, so the scan starts
  // over after it. With two closed images among three, two passes delete one each and a third
  // finds none.
  for (bool purged = true; purged;) {
    purged = false;
    KrImage *image = m_url_images;
    if (image == nullptr) break;
    do {
      if (!image->isOpen()) {
        delete image->removeFrom(m_url_images);
        purged = true;
        break;
      }
      image = NextOf(image);
    } while (image != m_url_images);
  }
  KrImage *image = m_url_images;
  if (image == nullptr) return nullptr;
  do {
    if (image->hasName(name)) return image;
    image = NextOf(image);
  } while (image != m_url_images);
  return nullptr;
}

__KrName *KrDispatch::getDefaultTextFont() const { return KrNameHelvetica; }

uint32_t KrDispatch::getDefaultPixel(uint32_t property) const {
  // Outside 231 to 238 the answer is 0, the same number as a pixel whose channels are all zero.
  if (property < kFirstPixelProperty || property >= kFirstPixelProperty + kColorSlotCount)
    return 0;
  switch (kPixelDefaults[property - kFirstPixelProperty]) {
    case Default::kWhite:
      return PixelOf(KrTheScreen->white);
    case Default::kBackground:
      return PixelOf(KrTheScreen->background);
    case Default::kBlack:
      break;
  }
  return PixelOf(KrTheScreen->black);
}

KrPlatformFont *KrDispatch::findPlatformFont(__KrName *name, uint16_t &x_size, KrTextStyle style, bool printer) {
  // The table is made on first use and again after a flush. If making it fails the answer is null,
  // and the next call tries again.
  if (m_platform_fonts == nullptr) m_platform_fonts = KrThePlatformFontTableHooks.create();
  if (m_platform_fonts == nullptr) return nullptr;
  return KrThePlatformFontTableHooks.lookup(m_platform_fonts, name, x_size, style, printer);
}

void KrDispatch::flushPlatformFonts() {
  if (m_platform_fonts != nullptr) KrThePlatformFontTableHooks.destroy(m_platform_fonts);
  // Cleared so that the next findPlatformFont builds a new table. Fonts holding platform fonts
  // from the old one are not told here; the destructor does that itself right after.
  m_platform_fonts = nullptr;
}

bool KrDispatch::recomputeFonts(KrFont *parent_font, bool force) {
  // The old font is held until the stacks have the new one. Released earlier, its address could be
  // reused by the new font, and the comparison below would then report no change.
  KrFont *old = m_font;
  m_font = nullptr;
  if (!KrFontCreate(getDefaultTextFont(), KrTextStyleToFontFlags(kKrDefaultTextStyle), kKrDefaultTextSize, m_font))
    m_font = nullptr;
  struct Fonts {
    KrFont *font;
    bool force;
  } fonts = {m_font, force};
  EachInRing(m_stacks, false,
             [](KrStack *stack, void *argument) {
               auto *fonts = static_cast<Fonts *>(argument);
               stack->recomputeFonts(fonts->font, fonts->force);
               return true;
             },
             &fonts);
  const bool changed = m_font != old;
  KrFontRelease(old);
  return changed;
}

bool KrDispatch::loadExternal(__KrString *name) {
  if (m_externals == nullptr) {
    m_externals = new (std::nothrow) KrExternalHandlerList;
    if (m_externals == nullptr) return KrErrorThrowOutOfMemory();
  }
  const bool loaded = m_externals->loadExternal(name);
  // Whether the load worked or not, an empty list is dropped, so a non-null m_externals means that
  // it holds something.
  if (m_externals->isEmpty()) {
    delete m_externals;
    m_externals = nullptr;
  }
  return loaded;
}

bool KrDispatch::addLibraryMapping(__KrString *mapping) {
  uint32_t colon;
  if (m_library_mappings == nullptr ||
      !KrStringFirstIndexOfChar(mapping, ':', 0, kKrStringOptionCompareExact, colon))
    return false;
  // The first colon splits the text: "lib:/a:b" has length 8 and its colon at 3, so the key is
  // "lib" and the path is the 4 characters from index 4, "/a:b".
  const uint32_t length = KrStringGetLength(mapping);
  KrAutoValue<__KrString> left, right;
  KrAutoValue<__KrName> key;
  return KrStringCopySubstring(mapping, KrRange{0, colon}, left.out()) &&
         KrStringCopySubstring(mapping, KrRange{colon + 1, length - colon - 1}, right.out()) &&
         KrNameCreate(left.get(), key.out()) && setLibraryMapping(key.get(), right.get());
}

bool KrDispatch::setLibraryMapping(__KrName *name, __KrString *path) {
  // The false passed here is also passed by the fetch in getLibraryMapping; the two have to agree
  // for a stored name to be found again.
  return m_library_mappings != nullptr && KrArrayStoreValue(m_library_mappings, false, name, path);
}

bool KrDispatch::getLibraryMapping(__KrName *name, __KrString *&r_path) {
  // A missing entry, a value that is not a string and an empty path all count as no mapping, so
  // storing "lib:" hides any path for lib. On false r_path is not written; on true the caller owns
  // a reference and must release it.
  __KrValue *value = nullptr;
  if (m_library_mappings == nullptr || !KrArrayFetchValue(m_library_mappings, false, name, value) ||
      value == nullptr || KrValueGetTypeCode(value) != kKrValueTypeCodeString ||
      KrStringIsEmpty(static_cast<__KrString *>(value)))
    return false;
  r_path = KrValueRetain(static_cast<__KrString *>(value));
  return true;
}

bool KrDispatch::hasLibraryMapping(__KrName *name) {
  KrAutoValue<__KrString> path;
  return getLibraryMapping(name, path.out());
}

bool KrDispatchNoRelaunchHandOver() { return false; }

void KrDispatch::checkRelaunch() {
  // std::exit does not return or unwind the callers, so destructors of their local objects do not
  // run.
  if (KrTheDispatchHooks.handle_relaunch()) std::exit(0);
}

KrStack *KrDispatch::sendStartUp(bool check_relaunch, bool &r_failed) {
  r_failed = false;
  // Comes before any message, so a process that hands over to another exits without sending
  // "startUp".
  if (check_relaunch) checkRelaunch();
  // Held by handle because the "startUp" script may destroy the stack; the flag is then cleared on
  // a living stack or not at all.
  KrObjectHandleOf<KrStack> stack(KrDefaultStack.getObject());
  if (!stack.isValid()) return nullptr;
  stack->setStackFlag(true, kStackFlagStartingUp);
  KrCard *card = stack->getCurrentCard();
  KrObject *target = card != nullptr ? static_cast<KrObject *>(card) : stack.getObject();
  r_failed = target->message(KrNameStartUp, nullptr, true, false, false) == kKrExecStatusError;
  if (stack.isValid()) stack->setStackFlag(false, kStackFlagStartingUp);
  // Read again, since the script may have changed the default stack. It is returned even when
  // r_failed is true, so callers must check both.
  return KrDefaultStack.getObject();
}

void KrDispatch::cursorsChanged() {
  for (KrCursor *cursor : KrCursors) {
    if (cursor == nullptr) continue;
    // The shared pointers are dropped if they name a cursor in the table, so they are not left
    // pointing at one that is being replaced.
    if (KrScriptCursor == cursor) KrScriptCursor = nullptr;
    if (KrDefaultCursor == cursor) KrDefaultCursor = nullptr;
  }
  // Main stacks alone are visited; substacks and panels are not.
  EachInRing(m_stacks, false,
             [](KrStack *stack, void *) {
               stack->clearStandardCursor();
               return true;
             },
             nullptr);
}
