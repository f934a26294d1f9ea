// The card's properties that reach its controls and its stack: the lists of
// its controls by name or id, its number among the stack's cards, and the
// colour, pattern and text attribute setters after which the stack's
// current card lays its controls out again.
#include "engine/objects/card.h"
#include "engine/objects/group.h"
#include "engine/objects/stack.h"
#include "engine/script/exec-context.h"
#include "foundation/string.h"

// The entries are refreshed first, so that controls deleted meanwhile drop
// out; a closed card lets go of what it resolved.
void KrCard::listControls(KrExecContext &context, ListKind kind, bool ids, __KrString *&r_list) {
  r_list = nullptr;
  refreshControls();
  KrAutoValue<__KrString> list;
  bool made = KrStringCreateMutable(0, list.out());
  forEachControl([&](KrControl *control) {
    if (!made) return;
    KrGroup *group = KrAsGroup(control);
    bool take = true;
    if (kind == ListKind::kBackgrounds) take = group != nullptr && group->isBackground();
    if (kind == ListKind::kShared) take = group != nullptr && group->isShared();
    if (kind == ListKind::kGroups) take = group != nullptr;
    if (take) made = KrAppendControlLines(control, ids, kind == ListKind::kAll, list.get());
  });
  if (!isOpen()) releaseControls();
  if (!made) {
    context.dropErrorAndFail();
    return;
  }
  r_list = list.take();
}

void KrCard::getBackgroundNames(KrExecContext &context, __KrString *&r_list) {
  listControls(context, ListKind::kBackgrounds, false, r_list);
}
void KrCard::getBackgroundIds(KrExecContext &context, __KrString *&r_list) {
  listControls(context, ListKind::kBackgrounds, true, r_list);
}
void KrCard::getSharedGroupNames(KrExecContext &context, __KrString *&r_list) {
  listControls(context, ListKind::kShared, false, r_list);
}
void KrCard::getSharedGroupIds(KrExecContext &context, __KrString *&r_list) {
  listControls(context, ListKind::kShared, true, r_list);
}
void KrCard::getGroupNames(KrExecContext &context, __KrString *&r_list) {
  listControls(context, ListKind::kGroups, false, r_list);
}
void KrCard::getGroupIds(KrExecContext &context, __KrString *&r_list) {
  listControls(context, ListKind::kGroups, true, r_list);
}
void KrCard::getChildControlNames(KrExecContext &context, __KrString *&r_list) {
  listControls(context, ListKind::kChildren, false, r_list);
}
void KrCard::getChildControlIds(KrExecContext &context, __KrString *&r_list) {
  listControls(context, ListKind::kChildren, true, r_list);
}
void KrCard::getControlNames(KrExecContext &context, __KrString *&r_list) {
  listControls(context, ListKind::kAll, false, r_list);
}
void KrCard::getControlIds(KrExecContext &context, __KrString *&r_list) {
  listControls(context, ListKind::kAll, true, r_list);
}

void KrCard::getNumber(KrExecContext &, uint32_t &r_number) {
  r_number = 0;
  KrStack *stack = getCardStack();
  uint16_t count = 0;
  if (stack != nullptr && stack->countObjects(kKrObjectTypeCard, this, count)) r_number = count;
}

// Only a card of a stack has a place to move to.
void KrCard::setNumber(KrExecContext &, uint32_t number) {
  KrObject *parent = getParent();
  if (parent == nullptr || parent->getType() != kKrObjectTypeStack) return;
  static_cast<KrStack *>(parent)->setCardPosition(this, number);
}

void KrCard::updateStackLayers() {
  KrStack *stack = getCardStack();
  if (stack != nullptr) stack->updateControlLayers();
}

void KrCard::setTextHeightProp(KrExecContext &context, uint32_t height) {
  KrObject::setTextHeightProp(context, height);
  updateStackLayers();
}

// A font that did not take leaves the layers as they are.
void KrCard::setTextFontProp(KrExecContext &context, __KrString *font) {
  KrObject::setTextFontProp(context, font);
  if (context.getStatus() == kKrExecStatusError || context.getStatus() == kKrExecStatusNotHandled) return;
  updateStackLayers();
}

void KrCard::setTextSizeProp(KrExecContext &context, uint32_t size) {
  KrObject::setTextSizeProp(context, size);
  updateStackLayers();
}

void KrCard::setTextStyleProp(KrExecContext &context, uint16_t style) {
  KrObject::setTextStyleProp(context, style);
  updateStackLayers();
}

void KrCard::setThemeProp(KrExecContext &context, uint32_t theme) {
  KrObject::setThemeProp(context, theme);
  updateStackLayers();
}

#define KR_DEFINE_COLOR_SETTER(name, type)                \
  void KrCard::name(KrExecContext &context, type value) { \
    KrObject::name(context, value);                       \
    updateStackLayers();                                  \
  }
KR_CARD_COLOR_SETTERS(KR_DEFINE_COLOR_SETTER)
#undef KR_DEFINE_COLOR_SETTER
