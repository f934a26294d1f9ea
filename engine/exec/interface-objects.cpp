// Operations of the object commands not yet carried out: each leaves the
// context as it found it.
#include "engine/exec/interface-objects.h"

#include <utility>

void KrObjectRangeRef::swap(KrObjectRangeRef &other) noexcept {
  object.swap(other.object);
  std::swap(part, other.part);
  std::swap(chunk, other.chunk);
  std::swap(text, other.text);
  std::swap(start, other.start);
  std::swap(finish, other.finish);
}

void KrInterfaceExecClone(KrExecContext &, KrObject *, __KrString *, bool) {}
void KrInterfaceExecCreateStack(KrExecContext &, KrStack *, __KrString *, bool) {}
void KrInterfaceExecCreateStackWithGroup(KrExecContext &, KrGroup *, __KrString *, bool) {}
void KrInterfaceExecCreateScriptOnlyStack(KrExecContext &, __KrString *) {}
void KrInterfaceExecCreateCard(KrExecContext &, __KrString *, KrStack *) {}
void KrInterfaceExecCreateControl(KrExecContext &, __KrString *, uint32_t, KrObject *, bool) {}
void KrInterfaceExecCreateWidget(KrExecContext &, __KrString *, __KrString *, KrObject *, bool) {}
void KrInterfaceExecDeleteSelection(KrExecContext &) {}
void KrInterfaceExecDeleteObjects(KrExecContext &, const KrObjectPartRef *, uint32_t) {}
void KrInterfaceExecDeleteObjectChunks(KrExecContext &, const KrObjectRangeRef *, uint32_t) {}
void KrInterfaceExecCopyObjects(KrExecContext &, const KrObjectPartRef *, uint32_t, const KrObjectPartRef &) {}
void KrInterfaceExecCutObjects(KrExecContext &, const KrObjectPartRef *, uint32_t, const KrObjectPartRef &) {}
void KrInterfaceExecGroupControls(KrExecContext &, const KrObjectPartRef *, uint32_t) {}
void KrInterfaceExecGroupSelection(KrExecContext &) {}
void KrInterfaceExecUngroupObject(KrExecContext &, KrGroup *) {}
void KrInterfaceExecUngroupSelection(KrExecContext &) {}
void KrInterfaceExecPlaceGroupOnCard(KrExecContext &, KrGroup *, KrCard *) {}
void KrInterfaceExecRemoveGroupFromCard(KrExecContext &, const KrObjectPartRef &, KrCard *) {}
void KrInterfaceExecSelectEmpty(KrExecContext &) {}
void KrInterfaceExecSelectObjects(KrExecContext &, const KrObjectPartRef *, uint32_t) {}
void KrInterfaceExecSelectAllTextOfField(KrExecContext &, const KrObjectPartRef &) {}
void KrInterfaceExecSelectAllTextOfButton(KrExecContext &, const KrObjectPartRef &) {}
void KrInterfaceExecSelectTextOfField(KrExecContext &, uint32_t, const KrObjectRangeRef &) {}
void KrInterfaceExecSelectTextOfButton(KrExecContext &, uint32_t, const KrObjectRangeRef &) {}
void KrInterfaceExecShowObject(KrExecContext &, const KrObjectPartRef &, const KrPoint *) {}
void KrInterfaceExecShowObjectWithEffect(KrExecContext &, const KrObjectPartRef &, const KrPoint *, KrStatement *) {}
void KrInterfaceExecHideObject(KrExecContext &, const KrObjectPartRef &) {}
void KrInterfaceExecHideObjectWithEffect(KrExecContext &, const KrObjectPartRef &, KrStatement *) {}
void KrInterfaceExecShowGroups(KrExecContext &) {}
void KrInterfaceExecHideGroups(KrExecContext &) {}
void KrInterfaceExecShowMenuBar(KrExecContext &) {}
void KrInterfaceExecHideMenuBar(KrExecContext &) {}
void KrInterfaceExecShowTaskBar(KrExecContext &) {}
void KrInterfaceExecHideTaskBar(KrExecContext &) {}
void KrInterfaceExecShowMessageBox(KrExecContext &) {}
void KrInterfaceExecHideMessageBox(KrExecContext &) {}
void KrInterfaceExecShowAllCards(KrExecContext &) {}
void KrInterfaceExecShowMarkedCards(KrExecContext &) {}
void KrInterfaceExecShowCards(KrExecContext &, uint32_t) {}
void KrInterfaceExecMoveObjectAlong(KrExecContext &, KrObject *, const KrPoint *, uint32_t, bool, double, KrDelayUnit, bool, bool) {}
void KrInterfaceExecMoveObjectBetween(KrExecContext &, KrObject *, KrPoint, KrPoint, double, KrDelayUnit, bool, bool) {}
void KrInterfaceExecDisableObject(KrExecContext &, const KrObjectPartRef &) {}
void KrInterfaceExecEnableObject(KrExecContext &, const KrObjectPartRef &) {}
void KrInterfaceExecHiliteObject(KrExecContext &, const KrObjectPartRef &) {}
void KrInterfaceExecUnhiliteObject(KrExecContext &, const KrObjectPartRef &) {}
void KrInterfaceExecDisableMenuItem(KrExecContext &, const KrObjectRangeRef &) {}
void KrInterfaceExecEnableMenuItem(KrExecContext &, const KrObjectRangeRef &) {}
void KrInterfaceExecHiliteMenuItem(KrExecContext &, const KrObjectRangeRef &) {}
void KrInterfaceExecUnhiliteMenuItem(KrExecContext &, const KrObjectRangeRef &) {}
void KrInterfaceExecGrab(KrExecContext &, KrControl *) {}
