// The interface operations behind the object commands: making objects from
// the templates, cloning, deleting, copying into a destination, grouping,
// placing backgrounds, selecting, showing and hiding (with or without a
// visual effect), flipping through cards, moving along paths, and the
// disabled and hilite states of objects and menu items. Each takes the
// running context first and leaves its outcome in the context's status:
// failures as numbered execution errors or a text in the result; the object
// an operation made goes into "it" as its long id.
#pragma once

#include <cstdint>

#include "engine/objects/object-handle.h"
#include "engine/runtime/geometry.h"
#include "engine/script/statement-nodes.h"
#include "foundation/foundation.h"

class KrCard;
class KrControl;
class KrExecContext;
class KrGroup;
class KrObject;
class KrStack;
class KrStatement;

// An object with a run of its text: the card the object was named through
// (0 for none), the innermost chunk type (0 when the whole object is meant),
// the text the chunk resolved to (owned; null when none) and the offsets of
// the run; finish is 0x7fffffff for a whole object. The padding counts the
// delimiter units just before the run that the text holds and the object
// does not: they were added to reach a line or item beyond its end.
class KrObjectRangeRef {
 public:
  static constexpr uint32_t kWholeObject = 0x7fffffff;

  KrObjectRangeRef() = default;
  KrObjectRangeRef(const KrObjectRangeRef &) = delete;
  KrObjectRangeRef &operator=(const KrObjectRangeRef &) = delete;
  KrObjectRangeRef(KrObjectRangeRef &&other) noexcept { swap(other); }
  KrObjectRangeRef &operator=(KrObjectRangeRef &&other) noexcept {
    swap(other);
    return *this;
  }
  ~KrObjectRangeRef() { KrValueRelease(text); }

  void swap(KrObjectRangeRef &other) noexcept;

  KrObjectHandle object;
  uint32_t part = 0;
  uint32_t chunk = 0;
  __KrValue *text = nullptr;
  uint32_t start = 0;
  uint32_t finish = kWholeObject;
  uint32_t padding = 0;
};

// The object kinds create takes (those of KrObject::getType, with the two
// that make something else: a background makes a group, a menu a button in
// the menubar).
enum KrCreateKind : uint32_t {
  kKrCreateKindStack = 41,
  kKrCreateKindBackground = 45,
  kKrCreateKindCard = 46,
  kKrCreateKindGroup = 48,
  kKrCreateKindButton = 50,
  kKrCreateKindMenu = 51,
  kKrCreateKindScrollbar = 52,
  kKrCreateKindPlayer = 53,
  kKrCreateKindImage = 54,
  kKrCreateKindGraphic = 55,
  kKrCreateKindEps = 56,
  kKrCreateKindField = 60,
};

// A copy of a stack, card or control; none for the name names the copy
// "Copy of <name>" for a stack and leaves other copies with the source's
// name. Errors 104 and 105.
void KrInterfaceExecClone(KrExecContext &context, KrObject *object, __KrString *name, bool invisible);

// New stacks from the template stack: plain or with a main stack (error 131
// when it cannot be set), holding a copy of a group, or script-only.
void KrInterfaceExecCreateStack(KrExecContext &context, KrStack *main_stack, __KrString *name, bool invisible);
void KrInterfaceExecCreateStackWithGroup(KrExecContext &context, KrGroup *group, __KrString *name, bool invisible);
void KrInterfaceExecCreateScriptOnlyStack(KrExecContext &context, __KrString *name);
// A new card in the stack, or the default stack when none (error 134).
void KrInterfaceExecCreateCard(KrExecContext &context, __KrString *name, KrStack *stack);
// A new control of the kind in the container (a group or card; none for
// the default stack's current card) (error 134). An unknown kind makes
// nothing.
void KrInterfaceExecCreateControl(KrExecContext &context, __KrString *name, uint32_t kind, KrObject *container,
                                  bool invisible);
void KrInterfaceExecCreateWidget(KrExecContext &context, __KrString *name, __KrString *kind, KrObject *container,
                                 bool invisible);

// The selected text of the active field, the selection of the active image,
// or the selected objects.
void KrInterfaceExecDeleteSelection(KrExecContext &context);
// In order; error 76 at the first that refuses.
void KrInterfaceExecDeleteObjects(KrExecContext &context, const KrObjectPartRef *objects, uint32_t count);
// The runs of text of buttons and fields.
void KrInterfaceExecDeleteObjectChunks(KrExecContext &context, const KrObjectRangeRef *chunks, uint32_t count);

// Copies into the destination (a stack, card or group); cut moves audio and
// video clips only. Errors 124 and 126; a source in a locked stack is
// skipped with a text in the result.
void KrInterfaceExecCopyObjects(KrExecContext &context, const KrObjectPartRef *objects, uint32_t count,
                                const KrObjectPartRef &destination);
void KrInterfaceExecCutObjects(KrExecContext &context, const KrObjectPartRef *objects, uint32_t count,
                               const KrObjectPartRef &destination);

// Grouping the controls of one card (errors 723, 782, 796), or the
// selection; taking a group apart, or the first selected object (error 607).
void KrInterfaceExecGroupControls(KrExecContext &context, const KrObjectPartRef *controls, uint32_t count);
void KrInterfaceExecGroupSelection(KrExecContext &context);
void KrInterfaceExecUngroupObject(KrExecContext &context, KrGroup *group);
void KrInterfaceExecUngroupSelection(KrExecContext &context);

// A background onto a card of its stack (errors 386, 389), or off one
// (error 721).
void KrInterfaceExecPlaceGroupOnCard(KrExecContext &context, KrGroup *group, KrCard *card);
void KrInterfaceExecRemoveGroupFromCard(KrExecContext &context, const KrObjectPartRef &group, KrCard *card);

// The selection. Only open objects and templates can be selected (error
// 93). The preposition is a keyword id of the select command ("before",
// "after", or another for the run itself).
void KrInterfaceExecSelectEmpty(KrExecContext &context);
void KrInterfaceExecSelectObjects(KrExecContext &context, const KrObjectPartRef *objects, uint32_t count);
void KrInterfaceExecSelectAllTextOfField(KrExecContext &context, const KrObjectPartRef &field);
void KrInterfaceExecSelectAllTextOfButton(KrExecContext &context, const KrObjectPartRef &button);
void KrInterfaceExecSelectTextOfField(KrExecContext &context, uint32_t preposition, const KrObjectRangeRef &range);
void KrInterfaceExecSelectTextOfButton(KrExecContext &context, uint32_t preposition, const KrObjectRangeRef &range);

// Showing (at the location when one is given) and hiding; with an effect
// the statement that queues the effect is run first (errors 543 and 245
// when it fails, 240 when the effect was aborted).
void KrInterfaceExecShowObject(KrExecContext &context, const KrObjectPartRef &object, const KrPoint *location);
void KrInterfaceExecShowObjectWithEffect(KrExecContext &context, const KrObjectPartRef &object,
                                         const KrPoint *location, KrStatement *effect);
void KrInterfaceExecHideObject(KrExecContext &context, const KrObjectPartRef &object);
void KrInterfaceExecHideObjectWithEffect(KrExecContext &context, const KrObjectPartRef &object, KrStatement *effect);
void KrInterfaceExecShowGroups(KrExecContext &context);
void KrInterfaceExecHideGroups(KrExecContext &context);
void KrInterfaceExecShowMenuBar(KrExecContext &context);
void KrInterfaceExecHideMenuBar(KrExecContext &context);
void KrInterfaceExecShowTaskBar(KrExecContext &context);
void KrInterfaceExecHideTaskBar(KrExecContext &context);
void KrInterfaceExecShowMessageBox(KrExecContext &context);
void KrInterfaceExecHideMessageBox(KrExecContext &context);

// Flipping through the default stack's cards (error 488 when aborted).
void KrInterfaceExecShowAllCards(KrExecContext &context);
void KrInterfaceExecShowMarkedCards(KrExecContext &context);
void KrInterfaceExecShowCards(KrExecContext &context, uint32_t count);

// Moving along a path over the duration in the unit, waiting for the end
// unless told not to (error 324 when the wait was aborted).
void KrInterfaceExecMoveObjectAlong(KrExecContext &context, KrObject *object, const KrPoint *points, uint32_t count,
                                    bool relative, double duration, KrDelayUnit unit, bool waiting, bool messages);
void KrInterfaceExecMoveObjectBetween(KrExecContext &context, KrObject *object, KrPoint from, KrPoint to,
                                      double duration, KrDelayUnit unit, bool waiting, bool messages);

// The "disabled" and "hilite" properties of an object.
void KrInterfaceExecDisableObject(KrExecContext &context, const KrObjectPartRef &object);
void KrInterfaceExecEnableObject(KrExecContext &context, const KrObjectPartRef &object);
void KrInterfaceExecHiliteObject(KrExecContext &context, const KrObjectPartRef &object);
void KrInterfaceExecUnhiliteObject(KrExecContext &context, const KrObjectPartRef &object);
// The marks of the menu item: the line of the button's text that begins at
// the range's start.
void KrInterfaceExecDisableMenuItem(KrExecContext &context, const KrObjectRangeRef &item);
void KrInterfaceExecEnableMenuItem(KrExecContext &context, const KrObjectRangeRef &item);
void KrInterfaceExecHiliteMenuItem(KrExecContext &context, const KrObjectRangeRef &item);
void KrInterfaceExecUnhiliteMenuItem(KrExecContext &context, const KrObjectRangeRef &item);

// The control follows the mouse while the button stays down in it.
void KrInterfaceExecGrab(KrExecContext &context, KrControl *control);

// Grouping makes its new groups as copies of the group template.
void KrInterfaceInstallGrouping();
// Deletes the groups that ungroup kept, at shutdown.
void KrInterfaceDeleteSavedGroups();
