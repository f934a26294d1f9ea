// Stacks: the document objects of the engine, each one window's worth of
// content: a ring of cards, the controls shown on them, the stack's audio
// and video clips and, for a main stack, its substacks.
#pragma once

#include <cstdint>

#include "engine/objects/object.h"
#include "engine/runtime/interface.h"

// Bits of the object flags word with a stack meaning.
enum : uint32_t {
  kKrStackFlagHCAddressing = 0x400000,
};

// Bits of the stack's own flags word.
enum : uint32_t {
  // Objects of the stack are bound as behaviours.
  kKrStackFlagsHoldsBehaviours = 0x800000,
};

// Window modes.
enum KrStackMode : uint32_t {
  kKrStackModeClosed = 0,
  kKrStackModeTopLevel = 1,
  kKrStackModeTopLevelLocked = 2,
  kKrStackModeModeless = 3,
  kKrStackModePalette = 4,
  kKrStackModeModal = 5,
  kKrStackModeSheet = 6,
  kKrStackModePulldown = 7,
  kKrStackModePopup = 8,
  kKrStackModeOption = 9,
  kKrStackModeCascade = 10,
  kKrStackModeComboBox = 11,
  kKrStackModeIconic = 12,
  kKrStackModeDrawer = 13,
  kKrStackModeTooltip = 14,
  kKrStackModeModalCentred = 15,
  // A request only: the stack's own mode.
  kKrStackModeOwn = 16,
};

class KrStack : public KrObject {
 public:
  KrStack();
  // A copy keeps the id counter, so ids stay unique across the source and
  // the copy.
  KrStack(const KrStack &other);
  ~KrStack() override;

  uint32_t getType() const override { return kKrObjectTypeStack; }
  const char *getTypeName() const override { return "stack"; }
  bool visitSelf(uint32_t part, KrObjectVisitor *visitor) override { return visitor->onStack(this); }
  KrStack *getStack() override { return this; }

  // The stack's id is its id counter: a new stack hands out 1002 first.
  uint32_t newObjectId() { return ++m_id; }
  // The showInvisibles setting: 0 follows the engine's, 1 on, 2 off.
  int32_t getShowInvisiblesSetting() const { return m_show_invisibles; }
  void setShowInvisiblesSetting(int32_t setting) { m_show_invisibles = setting; }
  bool getShowInvisibles() const;

  bool isHCAddressing() const { return getFlag(kKrStackFlagHCAddressing); }
  uint32_t getStackFlags() const { return m_stack_flags; }
  void setStackFlag(bool set, uint32_t mask) { m_stack_flags = set ? m_stack_flags | mask : m_stack_flags & ~mask; }
  // The path of the stack's file; empty for a stack that has none.
  __KrString *getFileName() const { return m_file_name; }
  void setFileName(__KrString *path);
  // Until the root object lists the main stacks, a stack owned by no other
  // stack is a main stack, and one owned by a stack is its substack.
  bool isMainStack() const;
  // The stack itself, or the main stack of a substack.
  KrStack *getMainStack();

  // The rings the stack owns: cards in card order, every top-level control
  // once, substacks.
  KrCard *getCards() const { return m_cards; }
  KrControl *getControls() const { return m_controls; }
  KrStack *getSubstacks() const { return m_substacks; }
  // Links or unlinks a control in the control ring.
  void appendControl(KrControl *control);
  void removeControl(KrControl *control);
  // Cards: the card after the current one (which it becomes, with
  // "newCard"), taking a card out (going to another first when it is the
  // current one), and going to a card.
  void insertCard(KrCard *card);
  void removeCard(KrCard *card);
  bool setCard(KrCard *card);
  // The control of the type (49: any) with the id, groups' children too.
  KrControl *getControlById(uint32_t type, uint32_t id);

  // Window mode: 0 when closed, 12 when iconic.
  uint32_t getMode();
  bool hasWindow() const { return m_window != nullptr; }
  // The group being edited as a background, or null.
  KrGroup *getEditedBackground() const { return m_edited_background; }
  bool hasEditedBackground() const { return m_edited_background != nullptr; }

  // Cards, window, tool and cursor.
  virtual KrCard *getCurrentCard() { return m_current_card; }
  virtual KrCard *getCardById(uint32_t id);
  virtual KrWindow getWindowIfOpen() { return m_window; }
  // The tool in effect for an object of the stack.
  virtual uint32_t getTool(KrObject *object) { return KrCurrentTool; }
  virtual void resetCursor(bool force) {}
  // The window's rectangle taken into the stack, and a point of the window
  // in stack coordinates.
  void syncWindowRect();
  void windowToStackPoint(int16_t &x_x, int16_t &x_y);
  // Queues the main stack for deletion when nothing keeps it.
  void checkDestroy();
  // Takes the stack down before it is deleted; true.
  bool deleteStack();

 protected:
  bool formatLongName(uint32_t form, uint32_t part, __KrString *&r_text) override;

  KrWindow m_window = nullptr;
  KrStack *m_substacks = nullptr;
  KrCard *m_cards = nullptr;
  KrCard *m_current_card = nullptr;
  KrControl *m_controls = nullptr;
  KrGroup *m_edited_background = nullptr;

 private:
  static constexpr uint32_t kFirstId = 1001;

  int32_t m_show_invisibles = 0;
  uint32_t m_stack_flags = 0;
  __KrString *m_file_name;
};
