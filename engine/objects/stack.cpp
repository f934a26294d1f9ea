// Stacks: construction, copying and destruction, the rings of cards,
// controls, clips and substacks, and the queries of the stack's flags.
#include "engine/objects/stack.h"

#include <cmath>
#include <initializer_list>
#include <new>

#include "engine/objects/external-handlers.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/recent-cards.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/system.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

// Unnamed copies are named after the second they were made in; further
// copies within that second count on from 2.
uint32_t s_last_copy_time = 0;
// Zero only until the first unnamed copy is made. That keeps the initial pair of zeros from
// matching a clock reading of 0 in nameCopy.
uint32_t s_copies_this_second = 0;

// Works on the caller's ring head itself: each removeFrom unlinks the head and moves x_ring on,
// and the object is deleted only once it is out of the ring. An empty ring is left as it is.
template <typename T>
void DeleteRing(T *&x_ring) {
  while (x_ring != nullptr) delete x_ring->removeFrom(x_ring);
}

// Plain copies of every object of a ring, keeping their ids.
template <typename T>
void CloneRing(T *source, T *&x_ring, KrStack *owner) {
  // The ring is circular, so the walk ends on coming back to the object it began with, not on
  // null. The order of the source is kept because each clone goes to the end of x_ring.
  T *object = source;
  if (object == nullptr) return;
  do {
    T *clone = new (std::nothrow) T(*object);
    // An object that cannot be allocated is skipped and the walk goes on, so the copy can hold
    // fewer objects than the source.
    if (clone != nullptr) {
      clone->setId(object->getId());
      clone->setParent(owner);
      clone->appendTo(x_ring);
    }
    object = static_cast<T *>(object->nextNode());
  } while (object != source);
}

// Keeps null apart from the empty string. For link colours a null name means that there is no
// colour, so it must survive copying.
__KrString *RetainOrNull(__KrString *text) { return text != nullptr ? KrValueRetain(text) : nullptr; }

// Sets a string field that owns one reference. A null text is stored as the empty string, so the
// getters never have to answer null for it.
void Replace(__KrString *&x_text, __KrString *text) {
  __KrString *old = x_text;
  // The new text is retained before the old one is released. If both are the same string,
  // releasing first could drop its last reference.
  x_text = KrValueRetain(text != nullptr ? text : kKrEmptyString);
  KrValueRelease(old);
}

}  // namespace

KrStack::KrStack()
    : m_title(KrValueRetain(kKrEmptyString)),
      m_window_title(KrValueRetain(kKrEmptyString)),
      m_min_width(KrMinStackWidth),
      m_min_height(KrMinStackHeight),
      m_externals(KrValueRetain(kKrEmptyString)),
      m_file_name(KrValueRetain(kKrEmptyString)),
      m_menubar(KrValueRetain(kKrEmptyName)),
      m_document_filename(KrValueRetain(kKrEmptyString)) {
  m_id = kFirstId;
  const uint16_t side = uint16_t(32 * KrDefaultSizeUnit);
  m_rectangle = {0, 0, side, side};
  // With the decorations bit set, the default m_decorations value counts as the stack's own
  // decorations.
  m_flags = kKrStackFlagsDefault | kKrStackFlagDecorations;
}

// Copies what describes the stack and leaves the rest at the defaults of the class: no window,
// owner stack, substacks, menu users or loaded external handlers. Window title, file name and
// document file start empty, so the copy is not tied to the file of the source.
KrStack::KrStack(const KrStack &other)
    : KrObject(other),
      m_title(KrValueRetain(other.m_title)),
      m_window_title(KrValueRetain(kKrEmptyString)),
      m_window_shape_id(other.m_window_shape_id),
      m_min_width(other.m_min_width),
      m_min_height(other.m_min_height),
      m_max_width(other.m_max_width),
      m_max_height(other.m_max_height),
      m_decorations(other.m_decorations),
      m_menu_item_offset(other.m_menu_item_offset),
      m_window_opacity(other.m_blend_level),
      m_externals(KrValueRetain(other.m_externals)),
      m_file_name(KrValueRetain(kKrEmptyString)),
      m_menubar(KrValueRetain(other.m_menubar)),
      m_script_only(other.m_script_only),
      m_document_filename(KrValueRetain(kKrEmptyString)),
      m_password(other.m_password) {
  m_id = other.m_id;
  // The copy has no window: only what its file keeps of the run-time state
  // comes along.
  m_state &= ~(kKrStackStateFocused | kKrStackStateMoved | kKrStackStateOpening | kKrStackStateSuspended |
               kKrStackStateIconic | kKrStackStateWindowAdopted | kKrStackStateClosing |
               kKrStackStateReshapePending | kKrStackStateBeingDeleted | kKrStackStateIgnoreGeometry |
               kKrStackStateSyncingRect);
  // m_v_scroll is not copied and starts at 0, so the scrolled amount is folded into the height. A
  // source 300 high with a scroll of 40 gives a copy 340 high. The sum is made in 32 bits and then
  // clamped, because it can fall below 0 or pass 65535.
  const int32_t height = int32_t(m_rectangle.height) + other.m_v_scroll;
  m_rectangle.height = uint16_t(height < 0 ? 0 : height > UINT16_MAX ? UINT16_MAX : height);
  if (KrNameIsEmpty(m_name)) nameCopy();
  copyView(other);
  copyStackFiles(other);
  copyLinkColors(other);
  cloneChildren(other);
}

// Builds the name from the clock in whole seconds. Copies made in second 1000 become "Stack 1000",
// "Stack 1000.2" and "Stack 1000.3"; the first one in a later second has no suffix again.
void KrStack::nameCopy() {
  const double now = KrSystemGetCurrentTime();
  // The fraction is dropped, and a clock reading of zero or less counts as second 0, which keeps a
  // negative number out of the unsigned conversion.
  const uint32_t seconds = now > 0 ? uint32_t(std::floor(now)) : 0;
  KrAutoValue<__KrString> text;
  bool made;
  if (s_copies_this_second != 0 && seconds == s_last_copy_time) {
    s_copies_this_second += 1;
    made = KrStringFormat(text.out(), "Stack %u.%u", seconds, s_copies_this_second);
  } else {
    s_last_copy_time = seconds;
    // The copy without a suffix counts as number 1, which is why the next one in the same second
    // gets 2.
    s_copies_this_second = 1;
    made = KrStringFormat(text.out(), "Stack %u", seconds);
  }
  KrAutoValue<__KrName> name;
  // Out of memory the copy stays unnamed, the error pending.
  if (made && KrNameCreate(text.get(), name.out())) setName(name.get());
}

// Each entry takes its own references, so source and copy can free their lists independently. When
// the array cannot be allocated the count stays 0 and the copy simply has no stack files.
void KrStack::copyStackFiles(const KrStack &other) {
  if (other.m_stack_file_count == 0 || !KrMemoryNewArray(other.m_stack_file_count, m_stack_files)) return;
  for (uint16_t index = 0; index < other.m_stack_file_count; ++index) {
    m_stack_files[index].name = RetainOrNull(other.m_stack_files[index].name);
    m_stack_files[index].path = RetainOrNull(other.m_stack_files[index].path);
  }
  m_stack_file_count = other.m_stack_file_count;
}

void KrStack::copyLinkColors(const KrStack &other) {
  if (other.m_link_colors == nullptr || !KrMemoryNew(m_link_colors)) return;
  *m_link_colors = *other.m_link_colors;
  // The assignment above copied only the string pointers, still covered by the references of the
  // source. Each name is retained here because freeLinkColors of the copy will release it.
  m_link_colors->link_name = RetainOrNull(m_link_colors->link_name);
  m_link_colors->hilite_name = RetainOrNull(m_link_colors->hilite_name);
  m_link_colors->visited_name = RetainOrNull(m_link_colors->visited_name);
}

// Controls (groups with their children), cards and clips, each keeping its
// id; the first card is the current one.
void KrStack::cloneChildren(const KrStack &other) {
  if (KrControl *control = other.m_controls) {
    do {
      // Controls go through clone rather than CloneRing. A control that fails to clone is left
      // out; the others follow in their old order.
      KrControl *clone = control->clone(false, 0, false);
      if (clone != nullptr) {
        clone->setId(control->getId());
        appendControl(clone);
      }
      control = static_cast<KrControl *>(control->nextNode());
    } while (control != other.m_controls);
  }
  CloneRing(other.m_cards, m_cards, this);
  // The first card is taken whichever card the source is showing. Without cards m_cards is null
  // and so is the current card.
  m_current_card.setObject(m_cards);
  CloneRing(other.m_audio_clips, m_audio_clips, this);
  CloneRing(other.m_video_clips, m_video_clips, this);
}

// The order matters: the stack is closed first, then leaves the engine's lists, then loses its
// substacks, its own children and finally its window. Later steps rely on what earlier ones have
// already taken away.
KrStack::~KrStack() {
  // checkDestroy queues a stack for deletion only while this flag is set, so clearing it keeps a
  // stack already being destroyed from qualifying again.
  setFlag(false, kKrStackFlagDestroyStack);
  setExtraFlag(true, kKrStackStateBeingDeleted);
  setExtraFlag(false, kKrStackStateClosing);
  while (m_open_count != 0) close();
  freeEffectSnapshot();
  // Both lists must forget the stack here, or they would go on naming it after its memory is gone.
  KrOpenStacks.remove(this);
  KrStacksToDestroy.remove(this);
  // The test reads m_substacks, so it has to come before the substacks are deleted. Passing true
  // skips the method's own check for substacks, which a stack realised by force may not have.
  if ((m_stack_flags & kKrStackFlagsRealised) != 0 || m_substacks != nullptr) unrealizeResources(true);
  DeleteRing(m_substacks);
  // Groups emptied by ungroup live in the global KrUngroupedGroups list, not in the stack's rings,
  // so deleteChildren would not reach them.
  KrUngroupedGroupsDelete(this);
  m_owner.clear();
  freeMnemonics();
  KrValueRelease(m_title);
  KrValueRelease(m_window_title);
  m_title = m_window_title = nullptr;
  // Every object the cache holds still exists and loses its mark.
  deleteIdCache();
  deleteChildren();
  KrValueRelease(m_externals);
  m_externals = nullptr;
  forgetEngineReferences();
  freeMenuUsers();
  freeStackFiles();
  freeLinkColors();
  KrValueRelease(m_file_name);
  KrValueRelease(m_menubar);
  KrValueRelease(m_document_filename);
  delete m_external_handlers;
  freeViewResources();
  // An adopted window belongs to whoever supplied it and is only forgotten. The same happens when
  // there is no screen left to destroy it.
  if (m_window != nullptr && !getExtraFlag(kKrStackStateWindowAdopted) && KrTheScreen != nullptr)
    KrTheScreen->destroyWindow(m_window);
  m_window = nullptr;
}

void KrStack::deleteChildren() {
  DeleteRing(m_controls);
  DeleteRing(m_audio_clips);
  DeleteRing(m_video_clips);
  KrRecentCards.removeStack(this);
  KrPushedCards.removeStack(this);
  // The handle is emptied before the cards go, so shownCard answers null while they are being
  // deleted.
  m_current_card.setObject(nullptr);
  DeleteRing(m_cards);
}

// The engine's stack references that point at the stack move on: the top
// stack is dropped, the static default stack falls back to the top stack
// (or, without one, the first other main stack) and the default stack to
// the static default stack.
void KrStack::forgetEngineReferences() {
  // Cleared first, so the fallback read from KrTopStack below can never be the stack that is going
  // away.
  if (KrTopStack.get() == this) KrTopStack.clear();
  if (KrStaticDefaultStack.getObject() == this) {
    KrObject *top = KrTopStack.get();
    // The top entry is held as a plain object, so its type is checked before the cast.
    KrStack *fallback = top != nullptr && top->getType() == kKrObjectTypeStack ? static_cast<KrStack *>(top) : nullptr;
    KrDispatch *root = getRoot();
    if (fallback == nullptr && root != nullptr) {
      fallback = root->getStacks();
      // When the first main stack is the one going, the next in its ring is taken. Alone in the
      // ring it would get itself back from nextNode, hence null in that case.
      if (fallback == this) fallback = isAlone() ? nullptr : static_cast<KrStack *>(nextNode());
    }
    KrStaticDefaultStack.setObject(fallback);
  }
  // Runs last because it takes over the static default stack, which by now no longer points at
  // this stack.
  if (KrDefaultStack.getObject() == this) KrDefaultStack.setObject(KrStaticDefaultStack.getObject());
}

void KrStack::freeMnemonics() {
  KrMemoryDeleteArray(m_mnemonics);
  m_mnemonics = nullptr;
  m_mnemonic_count = 0;
}

void KrStack::freeMenuUsers() {
  // These are handle objects, so delete[] is used to run their destructors.
  delete[] m_menu_users;
  m_menu_users = nullptr;
  m_menu_user_count = 0;
}

void KrStack::freeStackFiles() {
  // An entry holds raw string references, so they are released before the array is freed. Either
  // string may be null, as RetainOrNull can store it.
  for (uint16_t index = 0; index < m_stack_file_count; ++index) {
    if (m_stack_files[index].name != nullptr) KrValueRelease(m_stack_files[index].name);
    if (m_stack_files[index].path != nullptr) KrValueRelease(m_stack_files[index].path);
  }
  KrMemoryDeleteArray(m_stack_files);
  m_stack_files = nullptr;
  m_stack_file_count = 0;
}

void KrStack::freeLinkColors() {
  if (m_link_colors == nullptr) return;
  for (__KrString *name : {m_link_colors->link_name, m_link_colors->hilite_name, m_link_colors->visited_name})
    if (name != nullptr) KrValueRelease(name);
  KrMemoryDelete(m_link_colors);
  m_link_colors = nullptr;
}

void KrStack::setTitle(__KrString *title) { Replace(m_title, title); }

void KrStack::setExternals(__KrString *externals) {
  Replace(m_externals, externals);
  // The stack's externals take part in the message path, so a cached path may be out of date after
  // any change to them.
  KrMessagePathCache::changed();
}

void KrStack::setExternalHandlers(KrExternalHandlerList *handlers) {
  // Without this test, setting the list already held would delete it and then keep the dangling
  // pointer. Null is accepted and leaves the stack without a list.
  if (handlers == m_external_handlers) return;
  delete m_external_handlers;
  m_external_handlers = handlers;
}

bool KrStack::isMainStack() const {
  KrObject *owner = getParent();
  // A parent that is no stack, or no parent at all, settles it. Only a stack under another stack
  // needs the root's list, and without a root it counts as a substack.
  if (owner == nullptr || owner->getType() != kKrObjectTypeStack) return true;
  // Main stacks other than the first hang under the first.
  return KrTheDispatcher != nullptr && KrTheDispatcher->isMainStack(const_cast<KrStack *>(this));
}

// The cast holds because isMainStack answers false only when the parent exists and is a stack.
KrStack *KrStack::getMainStack() { return isMainStack() ? this : static_cast<KrStack *>(getParent()); }

// The root above the stack: the engine's, or in a tree of objects made
// without one, the object at the top.
KrDispatch *KrStack::getRoot() const {
  if (KrTheDispatcher != nullptr) return KrTheDispatcher;
  const KrObject *top = this;
  while (KrObject *parent = top->getParent()) top = parent;
  // Answers null when the topmost object is not a root, so callers must check, as
  // forgetEngineReferences does.
  return dynamic_cast<KrDispatch *>(const_cast<KrObject *>(top));
}

bool KrStack::isHomeStack() const { return KrTheDispatcher != nullptr && KrTheDispatcher->getStacks() == this; }

KrStack *KrStack::getOwner() {
  KrStack *owner = m_owner.getObject();
  if (owner == nullptr) m_owner.clear();
  return owner;
}

bool KrStack::forEachAttachedStack(bool (*callback)(KrStack *stack, void *data), void *data) {
  KrStack *stack = m_substacks;
  if (stack == nullptr) return true;
  do {
    // The next stack is read before the callback runs, so stepping on does not touch a stack the
    // callback may have deleted.
    KrStack *next = static_cast<KrStack *>(stack->nextNode());
    // Substacks with another owner, or none, are passed over without ending the walk. False comes
    // back only from a callback that refuses.
    if (stack->getOwner() == this && !callback(stack, data)) return false;
    stack = next;
  } while (stack != m_substacks);
  return true;
}

bool KrStack::forEachFamilyStack(bool (*callback)(KrStack *stack, void *data), void *data) {
  if (!callback(this, data)) return false;
  KrStack *stack = m_substacks;
  if (stack == nullptr) return true;
  do {
    KrStack *next = static_cast<KrStack *>(stack->nextNode());
    if (!callback(stack, data)) return false;
    stack = next;
  } while (stack != m_substacks);
  return true;
}

bool KrStack::getShowInvisibles() const {
  if (m_show_invisibles == 0) return KrShowInvisibles != 0;
  // Any setting other than 0 and 1 reads as off, whatever the engine's own setting is.
  return m_show_invisibles == 1;
}

// Closed wins over iconic, and iconic over the stored mode. m_mode may already hold the mode of a
// window to come while the stack is closed; getWindowMode reads it directly.
uint32_t KrStack::getMode() const {
  if (!isOpen()) return kKrStackModeClosed;
  if (isIconic()) return kKrStackModeIconic;
  return m_mode;
}

void KrStack::appendControl(KrControl *control) {
  control->appendTo(m_controls);
  control->setParent(this);
}

void KrStack::removeControl(KrControl *control) { control->removeFrom(m_controls); }

void KrStack::appendCard(KrCard *card) {
  card->setParent(this);
  card->appendTo(m_cards);
  // The handle also reads null when the current card was deleted elsewhere, so a card appended
  // then becomes current too.
  if (m_current_card.getObject() == nullptr) m_current_card.setObject(card);
}

// The clip is in the ring with its id and parent before the message goes out, so a handler finds
// it complete. The status answered is the handler's; a failure does not take the clip out again.
KrExecStatus KrStack::appendAudioClip(KrAudioClip *clip) {
  clip->appendTo(m_audio_clips);
  clip->setId(newObjectId());
  clip->setParent(this);
  return clip->message(KrNameNewAudioclip, nullptr, true, false, false);
}

KrExecStatus KrStack::appendVideoClip(KrVideoClip *clip) {
  clip->appendTo(m_video_clips);
  clip->setId(newObjectId());
  clip->setParent(this);
  return clip->message(KrNameNewVideoclip, nullptr, true, false, false);
}

// The handler may delete the clip; what is gone is out of the ring already.
void KrStack::removeAudioClip(KrAudioClip *clip) {
  KrObjectHandleOf<KrAudioClip> held(clip);
  clip->message(KrNameDeleteAudioclip, nullptr, true, false, false);
  if (held.isValid()) clip->removeFrom(m_audio_clips);
}

void KrStack::removeVideoClip(KrVideoClip *clip) {
  KrObjectHandleOf<KrVideoClip> held(clip);
  clip->message(KrNameDeleteVideoclip, nullptr, true, false, false);
  if (held.isValid()) clip->removeFrom(m_video_clips);
}

void KrStack::appendSubstack(KrStack *stack) {
  stack->appendTo(m_substacks);
  stack->setParent(this);
}

// The ring is searched first because removeFrom is meant for a member of the ring it is given. A
// stack that is not a substack here is left untouched.
void KrStack::removeSubstack(KrStack *stack) {
  KrStack *each = m_substacks;
  if (each == nullptr) return;
  do {
    if (each == stack) {
      stack->removeFrom(m_substacks);
      return;
    }
    each = static_cast<KrStack *>(each->nextNode());
  } while (each != m_substacks);
}

KrCard *KrStack::shownCard() const { return m_current_card.getObject(); }

KrCard *KrStack::getCurrentCard() { return shownCard(); }

// The open step runs without leaving the stack counted open.
void KrStack::realizeResources(bool force) {
  if (m_substacks == nullptr && !force) return;
  m_stack_flags |= kKrStackFlagsRealised;
  // Named through KrObject so that only the object part of opening runs, not KrStack::open, which
  // would bring up the window.
  KrObject::open();
  m_open_count -= 1;
}

void KrStack::unrealizeResources(bool force) {
  if (m_substacks == nullptr && !force) return;
  m_stack_flags &= ~kKrStackFlagsRealised;
  // The mirror of realizeResources: the count is raised beforehand so that closing the object part
  // starts from an open object.
  m_open_count += 1;
  KrObject::close();
}

// Resolves the stack itself, then its cards and controls, then each substack by recursion. The
// visitor hands on the result of each object, so the first failure ends the whole walk.
bool KrStack::resolveParentScripts() {
  struct Resolver : KrObjectVisitor {
    bool onObject(KrObject *object) override { return object->resolveParentScript(); }
  } resolver;
  // Each card by itself, then every control with a group's children.
  if (!resolveParentScript() || !visitChildren(kKrVisitChildren, 0, &resolver)) return false;
  KrStack *stack = m_substacks;
  if (stack == nullptr) return true;
  do {
    if (!stack->resolveParentScripts()) return false;
    stack = static_cast<KrStack *>(stack->nextNode());
  } while (stack != m_substacks);
  return true;
}

void KrStack::removeUnusedCardData() {
  m_edited_background = nullptr;
  if (KrControl *control = m_controls) {
    do {
      control->removeUnusedCardData();
      control = static_cast<KrControl *>(control->nextNode());
    } while (control != m_controls);
  }
  KrStack *stack = m_substacks;
  if (stack == nullptr) return;
  do {
    stack->removeUnusedCardData();
    stack = static_cast<KrStack *>(stack->nextNode());
  } while (stack != m_substacks);
}

bool KrStack::visitChildren(uint32_t options, uint32_t part, KrObjectVisitor *visitor) {
  const bool family = (options & kKrVisitStackFamily) != 0;
  if (KrCard *card = m_cards) {
    do {
      // visitSelf reaches the card alone, while visit goes on to what it holds. The plain walk can
      // use the first because it meets the controls in the ring below.
      if (!(family ? card->visit(options, part, visitor) : card->visitSelf(part, visitor))) return false;
      card = static_cast<KrCard *>(card->nextNode());
    } while (card != m_cards);
  }
  if (KrControl *control = m_controls) {
    do {
      // In a family walk the cards have already led to the controls placed on them. A button whose
      // parent is a card is therefore skipped here, and only controls directly under the stack are
      // visited.
      if ((!family || control->getParent() == this) && !control->visit(options, part, visitor)) return false;
      control = static_cast<KrControl *>(control->nextNode());
    } while (control != m_controls);
  }
  if (!family) return true;
  KrStack *stack = m_substacks;
  if (stack == nullptr) return true;
  do {
    if (!stack->visit(options, part, visitor)) return false;
    stack = static_cast<KrStack *>(stack->nextNode());
  } while (stack != m_substacks);
  return true;
}

KrStackHooks KrTheStackHooks;
KR_WIRING_TABLE(KrTheStackHooks, KrStackHooks);

void KrStack::render(KrDrawingContext *context, KrRectangle dirty) {
  if (KrTheStackHooks.prepare_context != nullptr) KrTheStackHooks.prepare_context(context);
  // A menu draws its frame and scroll arrows, around the card's area.
  if (m_scrolling_menu) drawMenuScrollArrows(context, dirty);
  if (KrCard *card = getCurrentCard()) card->draw(context, dirty);
}

bool KrStack::copyScriptData(void *&r_data, uint32_t &r_size) {
  const uint32_t length = KrStringGetLength(m_script);
  char16_t *units;
  // One unit more than the text for the terminator. A script of 5 units takes 6 units, and r_size
  // below becomes 12 bytes. On failure neither result is written.
  if (!KrMemoryNewArray(length + 1, units)) return false;
  KrStringGetChars(m_script, KrRange{0, length}, units);
  units[length] = 0;
  r_data = units;
  r_size = 2 * length + 2;
  return true;
}

void KrStack::releaseScriptData(void *data) { KrMemoryDeleteArray(data); }

bool KrStack::lockShape(KrObjectShape &r_shape) {
  // The shape starts at the scroll offset, which is 32 bits wide while the rectangle holds 16. A
  // scroll of 40 gives top 40, one of 40000 is cut to 32767.
  const int32_t top = m_v_scroll < INT16_MIN ? INT16_MIN : m_v_scroll > INT16_MAX ? INT16_MAX : m_v_scroll;
  r_shape = {kKrObjectShapeRectangle, {0, int16_t(top), m_rectangle.width, m_rectangle.height}};
  return true;
}

uint32_t KrStack::getThemeControlType() {
  const uint32_t type = KrObject::getThemeControlType();
  return type != 0 ? type : 21;
}

// Like the four methods after it, this passes the notice to the shown card only; other cards are
// not told. A stack without a current card does nothing.
void KrStack::parentPropertyChanged() {
  if (KrCard *card = shownCard()) card->parentPropertyChanged();
}

void KrStack::toolChanged(uint32_t tool) {
  if (KrCard *card = shownCard()) card->toolChanged(tool);
}

void KrStack::transformChanged() {
  if (KrCard *card = shownCard()) card->transformChanged();
}

void KrStack::attachNativeLayer() {
  if (KrCard *card = shownCard()) card->attachNativeLayer();
}

void KrStack::detachNativeLayer() {
  if (KrCard *card = shownCard()) card->detachNativeLayer();
}
