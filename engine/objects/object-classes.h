// The classes of objects, each with its type code, type name and visitor
// operation: stacks, cards, clips, controls, styled text and the root
// dispatcher. Each class's own state and behaviour join it as they are built.
#pragma once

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

  // Cards, window, tool and cursor as a stack without cards or a window
  // has them: no cards, no window, the engine's tool and nothing to show.
  virtual KrCard *getCurrentCard() { return nullptr; }
  virtual KrCard *getCardById(uint32_t id) { return nullptr; }
  virtual KrWindow getWindowIfOpen() { return nullptr; }
  // The tool in effect for an object of the stack.
  virtual uint32_t getTool(KrObject *object) { return KrCurrentTool; }
  virtual void resetCursor(bool force) {}

 protected:
  bool formatLongName(uint32_t form, uint32_t part, __KrString *&r_text) override;

 private:
  static constexpr uint32_t kFirstId = 1001;

  int32_t m_show_invisibles = 0;
  uint32_t m_stack_flags = 0;
  __KrString *m_file_name;
};

class KrControl : public KrObject {
 public:
  bool visitSelf(uint32_t part, KrObjectVisitor *visitor) override { return visitor->onControl(this); }
  // This control, or a control inside this group.
  bool isOrContains(KrControl *other);
};

// The classes that are no more than their type so far, as rows of (class,
// base, type code, type name, visitor operation).
#define KR_PLAIN_OBJECT_CLASSES(X)                                                  \
  X(KrAudioClip, KrObject, kKrObjectTypeAudioClip, "audioclip", onAudioClip)        \
  X(KrVideoClip, KrObject, kKrObjectTypeVideoClip, "videoclip", onVideoClip)        \
  X(KrCard, KrObject, kKrObjectTypeCard, "card", onCard)                            \
  X(KrStyledText, KrObject, kKrObjectTypeNone, "control", onStyledText)             \
  X(KrGroup, KrControl, kKrObjectTypeGroup, "group", onGroup)                       \
  X(KrButton, KrControl, kKrObjectTypeButton, "button", onButton)                   \
  X(KrScrollbar, KrControl, kKrObjectTypeScrollbar, "scrollbar", onScrollbar)       \
  X(KrPlayer, KrControl, kKrObjectTypePlayer, "player", onPlayer)                   \
  X(KrImage, KrControl, kKrObjectTypeImage, "image", onImage)                       \
  X(KrGraphic, KrControl, kKrObjectTypeGraphic, "graphic", onGraphic)               \
  X(KrEPS, KrControl, kKrObjectTypeEPS, "EPS", onEPS)                               \
  X(KrMagnifier, KrControl, kKrObjectTypeMagnifier, "control", onControl)           \
  X(KrColorPalette, KrControl, kKrObjectTypeColorPalette, "colorPalette", onControl) \
  X(KrField, KrControl, kKrObjectTypeField, "field", onField)

#define KR_DECLARE_PLAIN_OBJECT_CLASS(name, base, type, type_name, operation)                  \
  class name : public base {                                                                   \
   public:                                                                                     \
    uint32_t getType() const override { return type; }                                         \
    const char *getTypeName() const override { return type_name; }                             \
    bool visitSelf(uint32_t part, KrObjectVisitor *visitor) override { return visitor->operation(this); } \
  };
KR_PLAIN_OBJECT_CLASSES(KR_DECLARE_PLAIN_OBJECT_CLASS)
#undef KR_DECLARE_PLAIN_OBJECT_CLASS

class KrWidget : public KrControl {
 public:
  uint32_t getType() const override { return kKrObjectTypeWidget; }
  const char *getTypeName() const override { return "widget"; }
  bool visitSelf(uint32_t part, KrObjectVisitor *visitor) override { return visitor->onWidget(this); }
  uint32_t getMinimumFileVersion() override { return kKrFileVersionWidgets; }
};

// The root object, at the end of every message path.
class KrDispatch : public KrObject {
 public:
  bool visitSelf(uint32_t part, KrObjectVisitor *visitor) override { return visitor->onObject(this); }
};
