// The base class of everything that lives in a stack file or receives a
// message: its identity, owner, geometry, flags, colours, script and text
// attributes, its handle proxy and deletion-pool membership, the open and
// close counting, the walks over object trees and the virtual operations
// through which the engine drives every object.
#pragma once

#include <cstdint>

#include "engine/objects/deletion-pool.h"
#include "engine/objects/font.h"
#include "engine/objects/list-node.h"
#include "engine/objects/message-path-cache.h"
#include "engine/objects/object-handle.h"
#include "engine/runtime/display.h"
#include "engine/runtime/exec-status.h"
#include "engine/runtime/geometry.h"
#include "engine/runtime/stream-status.h"
#include "engine/runtime/wiring.h"
#include "engine/script/keyword-table.h"
#include "foundation/foundation.h"
#include "graphics/geometry.h"

class KrStack;
class KrDrawingContext;
class KrControl;
class KrCard;
class KrGroup;
class KrField;
class KrButton;
class KrImage;
class KrScrollbar;
class KrPlayer;
class KrGraphic;
class KrEPS;
class KrWidget;
class KrAudioClip;
class KrVideoClip;
class KrStyledText;
class KrParagraph;
class KrBlock;
class KrNativeLayer;
class KrParentScript;
class KrParentScriptUse;
class KrScriptHandlerList;
class KrCustomPropertySet;
class KrPattern;
struct KrFont;
struct KrUndoRecord;
struct KrPropertyTable;
struct KrExecValue;
class KrScriptHandler;
class KrParameter;
class KrExecContext;
class KrStream;
class KrObjectInputStream;
class KrObjectOutputStream;
struct KrEnumTypeInfo;
struct KrCustomTypeInfo;
struct KrInterfaceNamedColor;

// A value of the shadow property ("Interface.Shadow"): the boolean form
// (the payload is the flag) or the number form (the payload is the offset).
struct KrShadowValue {
  uint8_t is_flag;
  int16_t payload;
};

// Type codes. Above kKrObjectTypeCardMax: a control or group; from
// kKrObjectTypeButton on: a control that is no group; below
// kKrObjectTypeContainerMin: a stack or clip.
enum : uint32_t {
  kKrObjectTypeNone = 0,
  kKrObjectTypeStack = 41,
  kKrObjectTypeAudioClip = 43,
  kKrObjectTypeVideoClip = 44,
  kKrObjectTypeContainerMin = 45,
  kKrObjectTypeCard = 46,
  kKrObjectTypeCardMax = 47,
  kKrObjectTypeGroup = 48,
  // In lookups: any control.
  kKrObjectTypeControl = 49,
  kKrObjectTypeButton = 50,
  kKrObjectTypeScrollbar = 52,
  kKrObjectTypePlayer = 53,
  kKrObjectTypeImage = 54,
  kKrObjectTypeGraphic = 55,
  kKrObjectTypeEPS = 56,
  kKrObjectTypeMagnifier = 57,
  kKrObjectTypeColorPalette = 58,
  kKrObjectTypeWidget = 59,
  kKrObjectTypeField = 60,
};

inline bool KrObjectTypeIsControl(uint32_t type) { return type > kKrObjectTypeCardMax; }

// The persistent flags word, saved whole.
enum : uint32_t {
  kKrObjectFlagFontRecord = 0x8,
  kKrObjectFlagScriptRecord = 0x10,
  kKrObjectFlagShowBorder = 0x20,
  kKrObjectFlagOpaque = 0x40,
  kKrObjectFlagShadow = 0x80,
  kKrObjectFlagThreeD = 0x100,
  // The text alignment: 0 left, 0x200 centre, 0x400 right, 0x600 justified.
  kKrObjectFlagTextAlign = 0x600,
  kKrObjectFlagVisible = 0x800,
  kKrObjectFlagDisabled = 0x1000,
  kKrObjectFlagTraversalOn = 0x2000,
  kKrObjectFlagLocked = 1u << 27,
  kKrObjectFlagsDefault = kKrObjectFlagVisible | kKrObjectFlagThreeD | kKrObjectFlagOpaque | kKrObjectFlagShowBorder,
};

// The run-time state flags word, never saved.
enum : uint32_t {
  kKrObjectStateMessagesBlocked = 1u << 0,
  kKrObjectStateSelected = 1u << 3,
  kKrObjectStateFocused = 1u << 4,
  kKrObjectStateMenuMouseDown = 1u << 5,
  // The edge or mode of an interactive move or resize (bits 7 to 11).
  kKrObjectStateEditing = 0x1Fu << 7,
  kKrObjectStateMenuOpen = 1u << 31,
};

// The option flags byte.
enum : uint8_t {
  kKrObjectOptionCantSelect = 0x1,
  // No property sets it; the record keeps it.
  kKrObjectOptionReserved = 0x2,
  kKrObjectOptionHideFocusBorder = 0x4,
};

// The font flags byte.
enum : uint8_t {
  kKrObjectFontOwnFont = 0x1,
  kKrObjectFontOwnStyle = 0x2,
  kKrObjectFontOwnSize = 0x4,
  kKrObjectFontOwnAttributes = 0x7,
  kKrObjectFontWantsUnicode = 0x40,
  kKrObjectFontReadUnicode = 0x80,
};

// The edit tracking byte: bit 0 turns tracking on, bits 1 to 6 are the kinds
// of change recorded (bit 1 a property), bit 7 says the object is in its
// stack's id cache.
enum : uint8_t {
  kKrObjectEditTracked = 0x1,
  kKrObjectEditPropertyChanged = 0x2,
  kKrObjectEditKindsShift = 1,
  kKrObjectEditKindsMask = 0x7E,
  kKrObjectEditInIdCache = 0x80,
};

// The internal flags byte.
enum : uint8_t {
  kKrObjectInternalScriptState = 0x1,
  kKrObjectInternalBehaviourTarget = 0x2,
  kKrObjectInternalPoolLifted = 0x4,
  // The last compilation failed where no report was asked for.
  kKrObjectInternalScriptFailureUnreported = 0x8,
};

// The handler bits: frequently sent messages the compiled script handles,
// and whether the last compilation failed.
enum : uint8_t {
  kKrObjectHandlesIdle = 0x1,
  kKrObjectHandlesMouseWithin = 0x2,
  kKrObjectHandlesMouseStillDown = 0x4,
  kKrObjectScriptFailed = 0x8,
  kKrObjectHandlesOpenControl = 0x10,
  kKrObjectHandlesPreOpenControl = 0x20,
  kKrObjectHandlesResizeControl = 0x40,
  kKrObjectHandlesCloseControl = 0x80,
};

// The visit options: the children too, and the object after its children.
enum : uint32_t {
  kKrVisitChildren = 0x1,
  kKrVisitPostOrder = 0x2,
};

// Stack file versions.
constexpr uint32_t kKrFileVersionLegacyFont = 1300;
constexpr uint32_t kKrFileVersionOldest = 2400;
// The extended block may be forced; blend level, inks from 25 and the check
// byte exist.
constexpr uint32_t kKrFileVersionExtended = 2700;
constexpr uint32_t kKrFileVersionUTF8Tooltip = 5500;
// Every string in the Unicode form; custom property sets leave the record.
constexpr uint32_t kKrFileVersionUnicode = 7000;
constexpr uint32_t kKrFileVersionWidgets = 8000;
constexpr uint32_t kKrFileVersionNewest = 8100;

// The property id whose change is no edit of the object.
constexpr uint32_t kKrPropertyCustomPropertySet = kKrPropertyCustompropertyset;

// The forms of the name and id properties: a base id (name, id) plus 1 for
// the short, 2 for the abbreviated and 3 for the long form, and the long
// name in which a stack is named by its name, never by its file.
enum KrObjectNameForm : uint32_t {
  kKrNameFormName = 217,
  kKrNameFormShortName = 218,
  kKrNameFormAbbreviatedName = 219,
  kKrNameFormLongName = 220,
  kKrNameFormId = 221,
  kKrNameFormShortId = 222,
  kKrNameFormAbbreviatedId = 223,
  kKrNameFormLongId = 224,
  kKrNameFormLongStackName = 743,
};

struct KrObjectColor {
  uint16_t red;
  uint16_t green;
  uint16_t blue;
};

struct KrObjectPattern {
  uint32_t image_id;
  // Made on open, freed on close.
  KrPattern *pattern;
};

// The object's own text attributes, present while a font flag bit 0-2 is set.
struct KrObjectFontAttributes {
  __KrName *name;
  uint16_t style;
  uint16_t size;
};

// The outline of an object for hit tests and snapshots: nothing (kind 0); a
// solid area, the rectangle within the clip (kind 1); a mask bitmap placed
// at the origin, scale of its pixels to a unit (0 counts as 1), covering its
// size divided by the scale rounded down (kind 2); or the rectangle, whose
// pixels rendering finds (kind 3, the base object's).
constexpr uint32_t kKrObjectShapeNone = 0;
constexpr uint32_t kKrObjectShapeSolid = 1;
constexpr uint32_t kKrObjectShapeMask = 2;
constexpr uint32_t kKrObjectShapeRectangle = 3;
struct KrImageBitmap;
struct KrObjectShape {
  uint32_t kind;
  KrRectangle rectangle;
  KrRectangle clip = {0, 0, 0, 0};
  KrPoint origin = {0, 0};
  // Belongs to the object; unlockShape gives it back.
  KrImageBitmap *mask = nullptr;
  float scale = 0;
};

// What a property getter or setter of an object row is applied to: the
// object, the card whose view of a shared control is meant (0 the current
// card) and the key of the keyed form (null for none).
struct KrPropertyTarget {
  KrObject *object;
  uint32_t part;
  __KrName *key;
};

// The theme and theme class enumerations ("Interface.Theme",
// "Interface.ControlType"), whose names the object record stores.
extern const KrEnumTypeInfo kKrThemeTypeInfo;
extern const KrEnumTypeInfo kKrThemeClassTypeInfo;

// Added to every rectangle and point an object record writes. The file and
// pickle writers start it at 0; a group adds its scroll around its children,
// so that they are stored unscrolled.
extern KrOffset KrSaveOffset;
// The font table index the last stack record's object record carried: the
// stack record resolves it once it has read its font table.
extern uint16_t KrObjectLoadedFontIndex;

// The table every class's property table ends at; its rows join as the
// object properties land.
extern const KrPropertyTable kKrObjectPropertyTable;

// The smallest object rectangle holding a float rectangle, and an integer
// rectangle of the graphics library: left and top clamped to 16 bits signed,
// width and height to 16 bits unsigned (what is not a number counts as 0).
KrRectangle KrRectangleFromFloatRectangle(KrGRectangle rectangle);
KrRectangle KrRectangleFromGraphicsRectangle(KrGIntegerRectangle rectangle);

// Walks over object trees; a false answer ends the walk. The class
// operations fall back to onControl or onObject.
class KrObjectVisitor {
 public:
  KrObjectVisitor() = default;
  KrObjectVisitor(const KrObjectVisitor &) = delete;
  KrObjectVisitor &operator=(const KrObjectVisitor &) = delete;
  virtual ~KrObjectVisitor() = default;

  virtual bool onObject(KrObject *object);
  virtual bool onControl(KrControl *control);
  virtual bool onStack(KrStack *stack);
  virtual bool onAudioClip(KrAudioClip *clip);
  virtual bool onVideoClip(KrVideoClip *clip);
  virtual bool onCard(KrCard *card);
  virtual bool onGroup(KrGroup *group);
  virtual bool onField(KrField *field);
  virtual bool onButton(KrButton *button);
  virtual bool onImage(KrImage *image);
  virtual bool onScrollbar(KrScrollbar *scrollbar);
  virtual bool onPlayer(KrPlayer *player);
  virtual bool onGraphic(KrGraphic *graphic);
  virtual bool onEPS(KrEPS *eps);
  virtual bool onParagraph(KrParagraph *paragraph);
  virtual bool onBlock(KrBlock *block);
  virtual bool onStyledText(KrStyledText *text);
  virtual bool onWidget(KrWidget *widget);
};

class KrObject : public KrListNode {
 public:
  KrObject();
  // A clone: no id, not selected, not open, no compiled script.
  KrObject(const KrObject &other);
  KrObject &operator=(const KrObject &) = delete;
  ~KrObject() override;

  // Virtual operations, in their fixed order.
  virtual void removeStackReference(KrStack *stack);
  virtual uint32_t getType() const;
  virtual const char *getTypeName() const;
  // The class's table, searched first, and a second one searched after it.
  virtual const KrPropertyTable *getPropertyTable();
  virtual const KrPropertyTable *getSecondPropertyTable();
  virtual bool visit(uint32_t options, uint32_t part, KrObjectVisitor *visitor);
  virtual bool visitSelf(uint32_t part, KrObjectVisitor *visitor) = 0;
  virtual bool visitChildren(uint32_t options, uint32_t part, KrObjectVisitor *visitor);
  // The object record for the file version: the base record, then each
  // class appends its own fields. Part is the card a shared control is
  // saved for (0 for none: the id is written only then); force asks for the
  // extended block from 2700 on.
  virtual KrIOStatus save(KrStream *stream, uint32_t part, bool force_extended, uint32_t version);
  // The class's own tagged sub-block first, then its parent class's.
  virtual KrIOStatus saveExtendedData(KrObjectOutputStream &stream, uint32_t part, uint32_t version);
  virtual KrIOStatus load(KrStream *stream, uint32_t version);
  // Remaining: the bytes of the extended block still to read.
  virtual KrIOStatus loadExtendedData(KrObjectInputStream &stream, uint32_t version, uint32_t remaining);
  // Both answer the new open count; only the first open and the last close
  // do work, and a close of an object that is not open does nothing.
  virtual uint32_t open();
  virtual uint32_t close();
  virtual void focusIn();
  // Whether the object takes the focus going forwards or backwards.
  virtual bool focusNext(bool from_start);
  virtual bool focusPrevious(bool from_end);
  virtual void focusOut();
  // Keys and the pointer; each answers whether the object took the event.
  // The base sends the key messages to the object and, when no handler
  // takes them, does the keys' defaults; the pointer it takes only for an
  // open menu.
  virtual bool keyDown(__KrString *text, uint32_t key);
  // "rawKeyUp", then "keyUp" for a printable character.
  virtual bool keyUp(__KrString *text, uint32_t key);
  virtual bool mouseMove(int16_t x, int16_t y);
  virtual void setMouseControl(KrControl *control);
  virtual void mouseLeave();
  // Sends "dragStart" and makes the object the drag object.
  virtual bool beginDrag(uint16_t button);
  virtual bool mouseDown(uint16_t button);
  // Released: the button went up outside the object.
  virtual bool mouseUp(uint16_t button, bool released);
  virtual bool mouseDoubleDown(uint16_t button);
  virtual bool mouseDoubleUp(uint16_t button);
  virtual uint16_t getDrawMargin();
  virtual void applyRect(KrRectangle rectangle);
  virtual void select();
  virtual void deselect();
  // True when it went; the base removes nothing.
  virtual bool deleteObject(bool undoable);
  virtual void placePasted();
  virtual void undo(KrUndoRecord *record);
  virtual void freeUndo(KrUndoRecord *record);
  // Before a deletion: pending messages, script-list entries and debugger
  // entries go, and every handle reads null from then on.
  virtual void removeReferences();
  // The parent's stack; without a parent the default stack (null for none).
  virtual KrStack *getStack();
  // Closes the menu the object opened, if one shows; kill dismisses it
  // without a choice.
  virtual void closeMenu(bool kill, bool check);
  virtual void parentPropertyChanged();
  virtual void toolChanged(uint32_t tool);
  virtual void layerChanged();
  virtual void visibilityChanged(bool visible);
  virtual void geometryChanged(KrRectangle old_rectangle);
  virtual void viewportGeometryChanged(KrRectangle visible_rectangle);
  virtual void transformChanged();
  virtual void openNativeLayer();
  virtual void closeNativeLayer();
  virtual void attachNativeLayer();
  virtual void detachNativeLayer();
  virtual bool lockShape(KrObjectShape &r_shape);
  virtual void unlockShape(KrObjectShape &x_shape);
  // Works the object's font out again from its own attributes and the
  // parent's font; answers whether it changed.
  virtual bool recomputeFonts(KrFont *parent_font, bool force);
  // Reads a property through the row of the id and form (a key that is the
  // empty name counts as none); without a row or getter records execution
  // error 348. True unless the context ended in error or not handled.
  virtual bool getProp(KrExecContext &context, uint32_t part, uint32_t property, __KrName *key, bool effective,
                       KrExecValue &r_value);
  // Sets a property through the row of the id and form (a key that is the
  // empty name counts as none); without a row or setter records execution
  // error 361. True unless the context ended in error or not handled.
  virtual bool setProp(KrExecContext &context, uint32_t part, uint32_t property, __KrName *key, bool effective,
                       const KrExecValue &value);
  // A custom property of the named set (the empty name: the unnamed set),
  // offered first to the object's scripts as getprop or setprop. The base
  // object takes no index key. r_value is a new reference.
  virtual bool getCustomProp(KrExecContext &context, __KrName *set_name, __KrName *property, __KrName *key,
                             __KrValue *&r_value);
  virtual bool setCustomProp(KrExecContext &context, __KrName *set_name, __KrName *property, __KrName *key,
                             __KrValue *value);
  // Grown by the draw margin on every side when effective.
  virtual KrRectangle getEffectiveRect(bool effective);
  // A card's or group's list of controls: moves a control directly below
  // another (to the top when before is null), takes one out, or puts one in
  // directly below another (on top when before is null). Other objects hold
  // no controls and do nothing.
  virtual void moveControlBefore(KrControl *control, KrControl *before);
  virtual void extractControl(KrControl *control);
  virtual void insertControl(KrControl *control, KrControl *before);
  virtual KrRectangle getNativeLayerRect(KrRectangle rectangle);
  // Binds the object's behaviour to the button or stack it names, then that
  // object's own behaviour, and rebuilds the chain. A behaviour naming
  // nothing, the object itself or a cycle is marked unresolvable, which is
  // no failure; false, with an error pending, when memory runs out.
  virtual bool resolveParentScript();
  // Containers call it on their children with is child true and schedule
  // only themselves.
  virtual void queueForDeletion(bool is_child);
  // False, with execution error 347 and the long name as hint, while the
  // object has no live parent, runs a handler or owns the open menu.
  virtual bool isDeletable(bool check);
  virtual bool imageChanged(KrImage *image, bool deleting);
  virtual uint32_t getMinimumFileVersion();
  // What the native theme draws the object as: its theme class, part and
  // state (kKrObjectThemeState bits).
  virtual uint32_t getThemeControlType();
  virtual uint32_t getThemeControlPart();
  virtual uint32_t getThemeControlState();

  // The setters of the object properties that classes refine: each row of
  // these properties calls its operation here, so that a class overrides
  // one operation rather than adding rows. A setter that changes an open
  // control or group redraws it.
  virtual void setShowBorderProp(KrExecContext &context, bool value);
  virtual void setShowFocusBorderProp(KrExecContext &context, bool value);
  // The low 8 bits are stored.
  virtual void setBorderWidthProp(KrExecContext &context, uint32_t width);
  virtual void setOpaqueProp(KrExecContext &context, bool value);
  virtual void setShadowProp(KrExecContext &context, const KrShadowValue &value);
  virtual void setThreeDProp(KrExecContext &context, bool value);
  virtual void setInkProp(KrExecContext &context, uint32_t ink);
  virtual void setCantSelectProp(KrExecContext &context, bool value);
  // Values above 100 count as 100.
  virtual void setBlendLevelProp(KrExecContext &context, uint32_t level);
  // A new id unique in the stack (0 or the current id changes nothing) and
  // a new name (line feeds become "_"); each sends its change message.
  virtual void setIdProp(KrExecContext &context, uint32_t id);
  virtual void setNameProp(KrExecContext &context, __KrString *name);
  // The own text attributes: the font (only what precedes a comma counts),
  // size and style (0 removes each) and the text height; each works the
  // fonts out again and tells the children. The theme likewise.
  virtual void setTextFontProp(KrExecContext &context, __KrString *font);
  virtual void setTextSizeProp(KrExecContext &context, uint32_t size);
  virtual void setTextStyleProp(KrExecContext &context, uint16_t style);
  virtual void setTextHeightProp(KrExecContext &context, uint32_t height);
  virtual void setThemeProp(KrExecContext &context, uint32_t theme);
  // The colours, pixels and patterns of the eight slots (fore, back,
  // hilite, border, top, bottom, shadow, focus): each sets its slot and
  // redraws an open control or group. A colour (an empty name removes it)
  // or a pattern (0 removes it) drops what the other set in its slot; a
  // pixel keeps the slot's pattern.
  virtual void setForeColorProp(KrExecContext &context, const KrInterfaceNamedColor &color);
  virtual void setBackColorProp(KrExecContext &context, const KrInterfaceNamedColor &color);
  virtual void setHiliteColorProp(KrExecContext &context, const KrInterfaceNamedColor &color);
  virtual void setBorderColorProp(KrExecContext &context, const KrInterfaceNamedColor &color);
  virtual void setTopColorProp(KrExecContext &context, const KrInterfaceNamedColor &color);
  virtual void setBottomColorProp(KrExecContext &context, const KrInterfaceNamedColor &color);
  virtual void setShadowColorProp(KrExecContext &context, const KrInterfaceNamedColor &color);
  virtual void setFocusColorProp(KrExecContext &context, const KrInterfaceNamedColor &color);
  virtual void setForePixelProp(KrExecContext &context, uint32_t pixel);
  virtual void setBackPixelProp(KrExecContext &context, uint32_t pixel);
  virtual void setHilitePixelProp(KrExecContext &context, uint32_t pixel);
  virtual void setBorderPixelProp(KrExecContext &context, uint32_t pixel);
  virtual void setTopPixelProp(KrExecContext &context, uint32_t pixel);
  virtual void setBottomPixelProp(KrExecContext &context, uint32_t pixel);
  virtual void setShadowPixelProp(KrExecContext &context, uint32_t pixel);
  virtual void setFocusPixelProp(KrExecContext &context, uint32_t pixel);
  virtual void setForePatternProp(KrExecContext &context, uint32_t id);
  virtual void setBackPatternProp(KrExecContext &context, uint32_t id);
  virtual void setHilitePatternProp(KrExecContext &context, uint32_t id);
  virtual void setBorderPatternProp(KrExecContext &context, uint32_t id);
  virtual void setTopPatternProp(KrExecContext &context, uint32_t id);
  virtual void setBottomPatternProp(KrExecContext &context, uint32_t id);
  virtual void setShadowPatternProp(KrExecContext &context, uint32_t id);
  virtual void setFocusPatternProp(KrExecContext &context, uint32_t id);
  // The rectangle, width and height in their plain and effective forms
  // (the effective ones measured with the draw margin, which stays); each
  // ends in setRectFromProperty.
  virtual void setRectProp(KrExecContext &context, KrRectangle rectangle);
  virtual void setEffectiveRectProp(KrExecContext &context, KrRectangle rectangle);
  // Below 2 gives 1; unless lockLoc is on the centre stays.
  virtual void setWidthProp(KrExecContext &context, uint32_t width);
  virtual void setEffectiveWidthProp(KrExecContext &context, uint32_t width);
  virtual void setHeightProp(KrExecContext &context, uint32_t height);
  virtual void setEffectiveHeightProp(KrExecContext &context, uint32_t height);
  // Showing, hiding, enabling and disabling on the card of the part (0 the
  // current card): the part says which card gives up the focus.
  virtual void setVisibleProp(KrExecContext &context, uint32_t part, bool visible);
  virtual void setInvisibleProp(KrExecContext &context, uint32_t part, bool invisible);
  virtual void setEnabledProp(KrExecContext &context, uint32_t part, bool enabled);
  virtual void setDisabledProp(KrExecContext &context, uint32_t part, bool disabled);

  // Message sending. Every message goes through message(), which answers
  // 0 error, 1 handled, 6 exit to top, 8 passed or 10 not handled, and puts
  // the default stack, the target and the deletion pool back on every path.
  // A send may delete objects: whoever goes on using one holds a handle.
  KrExecStatus message(__KrName *name, KrParameter *parameters, bool change_default_stack, bool sent_by_script,
                       bool to_disabled);
  // The engine's sends with plain arguments: values as they are, strings as
  // text, integers as numbers; the default stack follows the object.
  KrExecStatus messageWithValues(__KrName *name, __KrValue *const *values, uint32_t count);
  KrExecStatus messageWithString(__KrName *name, __KrString *text);
  KrExecStatus messageWithTwoStrings(__KrName *name, __KrString *first, __KrString *second);
  KrExecStatus messageWithThreeStrings(__KrName *name, __KrString *first, __KrString *second, __KrString *third);
  KrExecStatus messageWithFourStrings(__KrName *name, __KrString *first, __KrString *second, __KrString *third,
                                      __KrString *fourth);
  KrExecStatus messageWithInteger(__KrName *name, int32_t value);
  KrExecStatus messageWithTwoIntegers(__KrName *name, int32_t first, int32_t second);
  KrExecStatus messageWithThreeIntegers(__KrName *name, int32_t first, int32_t second, int32_t third);
  KrExecStatus messageWithFourIntegers(__KrName *name, int32_t first, int32_t second, int32_t third, int32_t fourth);
  // The object's own and behaviours' handlers, then, when a passing object
  // is given, the parent's path. Cards, stacks and the root add their parts.
  virtual KrExecStatus handleMessage(uint32_t kind, __KrName *name, KrParameter *parameters, KrObject *passing);
  // What handleMessage does after the object's own script and behaviours:
  // with a passing object, the rest of the path when they passed or did not
  // handle the message; the object becomes the error object of a failure. A
  // class that changes it has a handleMessage of its own.
  virtual KrExecStatus passOn(uint32_t kind, __KrName *name, KrParameter *parameters, KrObject *passing,
                              KrExecStatus status);
  // Whether a message path that meets nothing before the object's own
  // handler does nothing else before it, until the path cache's generation
  // moves on, so that a call may run the handler at once.
  virtual bool walksPlainly() const { return true; }
  // A call from the object's script whose walk the message path cache knows
  // to begin with the handler of that script: as handleMessage with the
  // object passing it, the handler not looked up again.
  KrExecStatus handleOwnCall(uint32_t kind, __KrName *name, KrParameter *parameters, KrScriptHandler *handler);
  // One object's part of the path: its behaviours' before handlers, its own
  // handler, its behaviours' handlers and their after handlers.
  KrExecStatus handleSelf(uint32_t kind, __KrName *name, KrParameter *parameters);
  KrExecStatus handleInBehaviors(uint32_t kind, __KrName *name, KrParameter *parameters);
  // Runs one handler of a behaviour's script on the object's behalf, guarded
  // against runaway recursion.
  KrExecStatus execBehaviorHandler(KrScriptHandler *handler, KrParameter *parameters, KrParentScriptUse *use);
  // Sends only when the object's script or a behaviour's has the handler
  // bit; 1 when none has.
  KrExecStatus sendIfHandled(uint8_t bit, __KrName *name);
  // A send from extension or external code, which may name any kind.
  KrExecStatus sendFromOutside(uint32_t kind, __KrName *name, KrParameter *parameters);
  // A due pending message or idle.
  virtual void timer(__KrName *name, KrParameter *parameters);
  // Asks the screen for the message after delay milliseconds, in place of
  // any such timer pending; one the screen cannot take is dropped, as no
  // script asked for it. scheduleIdle asks for "idle" after the idle rate.
  void addTimer(__KrName *message, uint32_t delay);
  void scheduleIdle();
  // The opening of a class's own timer: true for the message `own`; any
  // other is delivered as to every object (KrObject::timer) and gives false.
  bool takeTimer(__KrName *own, __KrName *name, KrParameter *parameters);
  // Queues "errorDialog" with the pending errors to the object that locked
  // error dialogs, else to the error object, and empties them.
  void reportScriptError();
  // An error that no handler caught: reportScriptError, or without a user
  // interface the report on standard error.
  void reportUnhandledError();
  // "messageHandled" or "messageNotHandled" to the object, for message trace.
  void reportMessageTrace(uint32_t kind, __KrName *name, bool handled);

  // Object scripts. The compiled script is made on demand from the text; a
  // failed compilation is not tried again until the text changes or force.
  bool parseScript(bool report_errors, bool force);
  // Replaces the text; the caller compiles it again.
  void setScriptText(__KrString *text);
  // Statements, or an expression, run in the object's context without being
  // part of its script. executeStatements answers 1 or 0; evalExpression
  // gives "Error parsing expression\n" and an error status when it fails.
  KrExecStatus executeStatements(__KrString *statements, KrParameter *parameters, bool discard_errors);
  // Statements of no script (a project's start-up script), whose failure
  // nothing else reports: a compile error is reported as one of the object's
  // own script is, an error no handler caught as any such, each at the
  // statements' own line. True when they ran through.
  bool executeReportingErrors(__KrString *statements);
  void evalExpression(KrExecContext &context, __KrString *expression, __KrValue *&r_value);
  // The handler of the kind and name of the object's own script, or null.
  KrScriptHandler *findHandler(uint32_t kind, __KrName *name);
  bool hasHandlerOfKind(uint32_t kind, __KrName *name) { return findHandler(kind, name) != nullptr; }
  // Whether the object or one of its behaviours hears the message.
  bool hasHandler(__KrName *name);
  // "editScript" with the object's long id and, when given, the position.
  void sendEditScript(const uint32_t *position);

  // Flag words: change answers whether a bit really changed.
  bool changeFlag(bool set, uint32_t mask);
  void setFlag(bool set, uint32_t mask);
  bool getFlag(uint32_t mask) const { return (m_flags & mask) != 0; }
  uint32_t getFlags() const { return m_flags; }
  bool changeExtraFlag(bool set, uint32_t mask);
  void setExtraFlag(bool set, uint32_t mask);
  bool getExtraFlag(uint32_t mask) const { return (m_state & mask) != 0; }
  uint32_t getStateFlags() const { return m_state; }
  bool changeOptionFlag(bool set, uint8_t mask);
  void setOptionFlag(bool set, uint8_t mask);
  uint8_t getOptionFlags() const { return m_option_flags; }
  void setMessagesAllowed(bool allowed) { setExtraFlag(!allowed, kKrObjectStateMessagesBlocked); }
  bool getMessagesAllowed() const { return !getExtraFlag(kKrObjectStateMessagesBlocked); }

  KrRectangle getRectangle() const { return m_rectangle; }
  // Through applyRect, then geometryChanged with the rectangle.
  void setRectangle(KrRectangle rectangle);
  // Effective: every enclosing group is visible too.
  bool isVisible(bool effective);
  // Whether invisible objects are drawn for the object's stack.
  bool showInvisibles();
  // The tool in effect for the object: its stack's, else the engine's.
  uint32_t getToolInEffect();
  // Whether idle serves the object now: open, under the browse tool.
  bool takesIdle();
  // Own only: not cantSelect; otherwise no container up to the card has it.
  bool isSelectable(bool own_only);

  // The object properties that no class refines, and the redraw after a
  // property change: the whole area of an open control or group (other
  // objects draw with their card or window).
  void setLockLocProp(KrExecContext &context, bool value);
  void setShadowOffsetProp(KrExecContext &context, int32_t offset);
  void setSelectedProp(KrExecContext &context, bool value);
  void setTraversalOnProp(KrExecContext &context, bool value);
  void redrawIfOpenControl();
  // The script text, unless the stack's scripts are locked (564). Setting it
  // compiles it at once for an object with an id and leaves the compile
  // errors in the result; a script whose handler runs cannot change (360).
  void getScriptProperty(KrExecContext &context, __KrString *&r_text);
  void setScriptProperty(KrExecContext &context, __KrString *text);
  // The behaviour reference as text, null without one. Setting it takes the
  // reference to a button or stack (empty: none): 673 when the text names
  // neither, 678 when the behaviours would come back to the object, 898
  // while the old behaviour's handler runs.
  void getBehaviorProperty(KrExecContext &context, __KrString *&r_text);
  void setBehaviorProperty(KrExecContext &context, __KrString *text);
  // For development tools: the script's handlers one a line (private ones
  // too), its variables (without a key the script locals and the globals on
  // two lines; with "kind letter,handler name" that handler's, null when it
  // has none), and the long ids of the objects using this one as their
  // behaviour.
  void listHandlers(KrExecContext &context, __KrProperList *&r_lines);
  // The handlers of every object on the message path with the behaviours
  // (private ones of this object only), each object's first line followed
  // by its long id.
  void listMessagePathHandlers(KrExecContext &context, __KrProperList *&r_lines);
  // The description of the script (private handlers included; 564 in a
  // locked stack), and of every script on the message path under keys 1 to
  // n as its object's long id and description.
  void describeScript(KrExecContext &context, __KrValue *&r_value);
  void describeMessagePathScripts(KrExecContext &context, __KrValue *&r_value);
  void listVariables(KrExecContext &context, __KrName *key, __KrString *&r_names);
  void listBehaviorUses(KrExecContext &context, __KrArray *&r_uses);
  // The text alignment and the theme class, which no class refines; the
  // theme in force (the object's, else its nearest owner's, else native);
  // one attribute of the own text style (its key a style word: error 346
  // for any other).
  void setTextAlignProp(KrExecContext &context, uint32_t align);
  void setThemeClassProp(KrExecContext &context, uint32_t theme_class);
  uint32_t getEffectiveTheme();
  void getTextStyleAttribute(KrExecContext &context, __KrName *key, bool &r_set);
  void setTextStyleAttribute(KrExecContext &context, __KrName *key, bool set);
  // Takes one own text attribute (a font flag bit) away.
  void removeFontAttribute(uint8_t which);
  // After the own text attributes or (forced) the theme changed: the fonts
  // worked out again from the owner's, the children told and an open
  // control redrawn when they changed.
  void refreshFonts(bool force);
  // The object's number among the controls of its type on the card of the
  // part (0 the current card), and its layer among all of them; setting the
  // layer moves it (32767 the top, 1 the bottom).
  void getNumber(uint32_t part, uint32_t &r_number);
  void getLayer(KrExecContext &context, uint32_t part, uint32_t &r_layer);
  void setLayer(KrExecContext &context, uint32_t part, uint32_t layer);
  // Moves or resizes the object to the rectangle, given in the plain or the
  // effective form; nothing happens when it is where it was.
  void setRectFromProperty(KrExecContext &context, bool effective, KrRectangle rectangle);
  // The properties property: the class's properties as an array keyed by
  // their words (r_array a new reference; false, with the context in error,
  // when memory runs out), and setting the properties an array names, in an
  // order that puts what moves the object first; single failures are
  // ignored.
  bool getPropertiesArray(KrExecContext &context, uint32_t part, bool effective, __KrArray *&r_array);
  void setPropertiesArray(KrExecContext &context, uint32_t part, __KrArray *array);
  // Edit tracking: a property (other than customPropertySet) changed, or
  // kinds of change (six bits).
  void noteChange(uint32_t property);
  void noteChangeKind(uint8_t kinds);
  // The highest stack file version the object's tree needs.
  uint32_t computeMinimumFileVersion();
  // For a class that adds no sub-block of its own: an empty one before the
  // base object's, and skipping one on reading.
  KrIOStatus saveWithExtendedData(KrObjectOutputStream &stream, uint32_t part, uint32_t version);
  KrIOStatus loadSkippingExtendedData(KrObjectInputStream &stream, uint32_t version, uint32_t remaining);

  // Text attributes. The effective font, size and style: the object's own
  // over its owners' (up to the default stack), "Helvetica" 14 plain at the
  // top; the answer says which of the three (font flag bits) were set
  // somewhere. The name is borrowed.
  uint8_t getFontAttributes(__KrName *&r_name, uint16_t &r_size, uint16_t &r_style);
  // Sets the own attributes of which (font flag bits); 0 clears them all.
  // False, with an error pending, when memory runs out.
  bool setFontAttributes(uint8_t which, __KrName *name, uint16_t size, uint16_t style);
  bool hasFontAttributes() const { return (m_font_flags & kKrObjectFontOwnAttributes) != 0; }
  void setTextHeight(uint16_t height) { m_text_height = height; }
  // The own text height, 0 for none.
  uint16_t getOwnTextHeight() const { return m_text_height; }
  bool wantsUnicodeFont() const { return (m_font_flags & kKrObjectFontWantsUnicode) != 0; }
  void setWantsUnicodeFont(bool unicode);
  // Own text attributes, a text height, or a unicode wish other than the
  // owner's: the record carries a font index.
  bool needsFontRecord();
  // The stack file font table's index of the effective attributes.
  uint16_t getFontIndex();
  // The font, size, style and unicode wish of a font table entry, and the
  // in-place font record of the oldest files; the font flags stay.
  bool setFontFromTable(uint16_t index);
  bool setLegacyFont(__KrName *name, uint16_t height, uint16_t size, uint16_t style);
  uint32_t getTheme() const { return m_theme; }
  uint32_t getThemeClass() const { return m_theme_class; }
  // What the native theme is asked for a colour or text property (its
  // keyword id, the colour and pixel forms alike): the object's theme class,
  // part and state, the theme's value for the property and its kind
  // (kKrThemeInfoKind). False for a property the theme has no value for.
  bool getThemeInfo(uint32_t property, uint32_t &r_control_type, uint32_t &r_part, uint32_t &r_state,
                    uint32_t &r_value, uint32_t &r_kind);

  // Inherited colours, patterns and text attributes. Indexes 0-7 are the
  // colour slots (fore, back, hilite, border, top, bottom, shadow, focus);
  // 8-14 are drawing's pseudo indexes, each standing for a slot. The
  // colour of the index: the object's own, else its pattern, else its
  // owners' answer up to the stack, else the platform theme's (asked with
  // the theme object's class, part and state; null means this object), else
  // the look's default. True with a colour; false with a pattern, null
  // while the object holding it is closed, and the pattern's origin.
  bool getColorOrPattern(uint32_t index, bool inverted, bool motif_rule, KrColor &r_color, KrPattern *&r_pattern,
                         int16_t &r_origin_x, int16_t &r_origin_y, KrObject *theme_object, bool selected);
  // Puts the resolved colour or pattern of the index into the context;
  // swap gives the pressed look (back and hilite, top and bottom swapped).
  void setForeground(KrDrawingContext *context, uint32_t index, bool swap, bool motif_rule, bool selected);
  // Whether the object sets the colour (pattern) of a slot, and the entry's
  // position in its array, which holds the set slots only, in slot order.
  bool getColorSlot(uint32_t index, uint16_t &r_position) const;
  bool getPatternSlot(uint32_t index, uint16_t &r_position) const;
  // A new black (empty) entry for the slot in its place; false, with the
  // error pending, when memory runs out. Removing takes the entry out.
  bool insertColorSlot(uint32_t index);
  void removeColorSlot(uint32_t index, uint16_t position);
  bool insertPatternSlot(uint32_t index);
  void removePatternSlot(uint32_t index, uint16_t position);
  // Sets the pattern of the slot to the image id of the text (empty text
  // clears it), dropping the slot's colour; a text that is no id records
  // execution error 359 with the text as hint. From lines: slots 0 to 7 in
  // turn, stopping at the first failure.
  bool setPatternFromString(KrExecContext &context, uint32_t index, __KrString *text);
  bool setPatternsFromLines(KrExecContext &context, __KrString *text);
  // The colour properties of a slot (0-7). A colour reads the slot's own
  // colour, or without one the empty name; the effective form asks the
  // owners in turn (asked by a child, an object without the colour answers
  // false), then the platform theme, then the default names "black" and
  // "white" (with their components). Setting the empty name removes the
  // own colour.
  bool getColorValue(KrExecContext &context, uint32_t index, bool effective, KrInterfaceNamedColor &r_color,
                     bool asked_by_child);
  bool setColorValue(KrExecContext &context, uint32_t index, const KrInterfaceNamedColor &color);
  // A pixel as 0xRRGGBB, false for none; setting one keeps the slot's
  // pattern and drops the colour's name.
  bool getPixelValue(KrExecContext &context, uint32_t index, bool effective, uint32_t &r_pixel);
  bool setPixelValue(uint32_t index, uint32_t pixel);
  // A pattern as shown (the built-in ones 1-164, images by their id),
  // false for none; the effective form takes the nearest owner's. Setting
  // 0 removes it.
  bool getPatternValue(KrExecContext &context, uint32_t index, bool effective, uint32_t &r_id);
  bool setPatternValue(uint32_t index, uint32_t id);
  // The colors and patterns properties: eight lines, one a slot.
  bool getColorsText(KrExecContext &context, bool effective, __KrString *&r_text);
  bool setColorsText(KrExecContext &context, __KrString *text);
  bool getPatternsText(KrExecContext &context, bool effective, __KrString *&r_text);
  bool setPatternsText(KrExecContext &context, __KrString *text);
  // The effective back (1), hilite (2) or focus (7) colour as 0xFFRRGGBB;
  // 0 for any other index.
  uint32_t getColorComponents(uint32_t index);
  // One part of the effective text attributes, and the text height: the
  // own one, else 4/3 of the effective size.
  __KrName *getTextFont();
  uint16_t getTextSize();
  uint16_t getTextStyle();
  uint16_t getTextHeight();
  bool copyFontAttributes(const KrObject &other);
  void clearFontAttributes() { setFontAttributes(0, nullptr, 0, 0); }
  // The platform font: resolved and cached (from a child: only to be
  // shared), dropped, and the one cached (null for none).
  bool computeFont(bool from_child);
  void releaseFont() {
    KrFontRelease(m_font);
    m_font = nullptr;
  }
  KrFont *getFont() const { return m_font; }
  // The text's box at the baseline: left 0, top minus the ascent, the
  // text's width, ascent plus descent high.
  void measureText(KrRectangle &r_rectangle, __KrString *text);
  // The drawing every object shares, through the rendering layer's hooks:
  // a raised (style 0, 1) or pressed (2, 3) 3-D border, a plain border in
  // the border colour, the drop shadow, a dashed black and white frame, and
  // text (right to left when the text resolves so).
  void draw3dBorder(KrDrawingContext *context, KrRectangle rectangle, uint32_t style, uint16_t width);
  void drawBorder(KrDrawingContext *context, KrRectangle rectangle, uint16_t width);
  void drawDropShadow(KrDrawingContext *context, KrRectangle rectangle, int16_t offset);
  void drawDashedFrame(KrDrawingContext *context, KrRectangle rectangle);
  void drawText(KrDrawingContext *context, int16_t x, int16_t y, __KrString *text, KrFont *font);
  // The image a pattern or icon of the object names (by name, or by id
  // when the name is null): in the stacks of the behaviours of the object
  // and its containers up to its stack, then from its own stack on.
  KrImage *resolveImage(__KrString *name, uint32_t id);
  KrImage *findImageById(uint32_t id) { return resolveImage(nullptr, id); }
  KrImage *findImageByName(__KrString *name) { return resolveImage(name, 0); }
  // Moves the object against the rectangle: horizontal 1 right edge to its
  // left, 2 left edges, 3 centred, 4 right edges, 5 left edge to its right;
  // vertical 6-10 the same with top and bottom. 0 leaves an axis alone.
  void alignToRect(KrRectangle rectangle, uint32_t horizontal, uint32_t vertical);


  // The card of the object's stack with the id, its current card for 0;
  // null without a stack or card.
  KrCard *findCardById(uint32_t id);
  // The window of the object's stack while it is open, else null.
  KrWindow getStackWindow();
  // Sets a property from text in a context of its own; false when that
  // ended in error or not handled.
  bool trySetStringProp(uint32_t property, __KrString *text);
  // One property read or written without a script, in the caller's
  // context: the value converted from or to the row's kind; a failure leaves
  // the context's status at error. Values handed out are new references.
  bool getBoolProp(KrExecContext &context, uint32_t part, uint32_t property, bool effective, bool &r_value);
  bool getIntProp(KrExecContext &context, uint32_t part, uint32_t property, bool effective, int32_t &r_value);
  bool getUIntProp(KrExecContext &context, uint32_t part, uint32_t property, bool effective, uint32_t &r_value);
  bool getDoubleProp(KrExecContext &context, uint32_t part, uint32_t property, bool effective, double &r_value);
  bool getNumberProp(KrExecContext &context, uint32_t part, uint32_t property, bool effective,
                     __KrNumber *&r_value);
  bool getStringProp(KrExecContext &context, uint32_t part, uint32_t property, bool effective,
                     __KrString *&r_value);
  bool getArrayProp(KrExecContext &context, uint32_t part, uint32_t property, bool effective, __KrArray *&r_value);
  bool getValueProp(KrExecContext &context, uint32_t part, uint32_t property, bool effective, __KrValue *&r_value);
  bool getPointProp(KrExecContext &context, uint32_t part, uint32_t property, bool effective, KrPoint &r_value);
  bool setBoolProp(KrExecContext &context, uint32_t part, uint32_t property, bool effective, bool value);
  bool setIntProp(KrExecContext &context, uint32_t part, uint32_t property, bool effective, int32_t value);
  bool setUIntProp(KrExecContext &context, uint32_t part, uint32_t property, bool effective, uint32_t value);
  bool setStringProp(KrExecContext &context, uint32_t part, uint32_t property, bool effective, __KrString *value);
  bool setValueProp(KrExecContext &context, uint32_t part, uint32_t property, bool effective, __KrValue *value);
  bool setDataProp(KrExecContext &context, uint32_t part, uint32_t property, bool effective, __KrData *value);
  bool setPointProp(KrExecContext &context, uint32_t part, uint32_t property, bool effective, KrPoint value);

  // Custom property sets. The first set is the current one; an object with
  // any set has the unnamed set too. Names compare caselessly.
  KrCustomPropertySet *getCustomPropertySets() const { return m_property_sets; }
  bool hasCustomPropertySets() const { return m_property_sets != nullptr; }
  // The current set's name, the empty name without sets (borrowed).
  __KrName *getCustomPropertySetName() const;
  // With empty_means_current and the empty name, the current set; otherwise
  // the set of the name (the empty name: the unnamed set).
  bool findCustomPropertySet(__KrName *name, bool empty_means_current, KrCustomPropertySet *&r_set) const;
  // As find, creating what is missing: the unnamed set first when there is
  // none, then a set of the name directly after the current set. False, with
  // the error pending, when memory runs out.
  bool ensureCustomPropertySet(__KrName *name, bool empty_means_current, KrCustomPropertySet *&r_set);
  // Makes the set of the name current: moved to the front, or made there
  // empty; the empty name makes the unnamed set current.
  bool setCurrentCustomPropertySet(__KrName *name);
  // The sets of the names in order, each the old set of its name or a new
  // empty one, after the unnamed set (kept, or made when any name is given);
  // sets not listed go with their properties.
  bool setCustomPropertySetNames(__KrName *const *names, uint32_t count);
  // The getprop and setprop messages of a custom property: 10 without a
  // send while messages are locked or the context runs this object's own
  // handler of the message's name.
  KrExecStatus sendGetPropMessage(KrExecContext &context, __KrName *set_name, __KrName *property,
                                  __KrValue *&r_value);
  KrExecStatus sendSetPropMessage(KrExecContext &context, __KrName *set_name, __KrName *property, __KrValue *value);
  // The set records that follow a class's record: 24, name, array, for
  // every set (from 7000) or every named set (before).
  KrIOStatus saveCustomPropertySets(KrStream *stream, uint32_t version);
  KrIOStatus loadCustomPropertySets(KrStream *stream, uint32_t version);
  // Before 7000, inside the object record (extra flag 0x8000): the unnamed
  // set's array in the legacy form.
  KrIOStatus saveDefaultCustomProperties(KrStream *stream);
  KrIOStatus loadDefaultCustomProperties(KrStream *stream);
  // Before 7000, the base object's extended sub-block part (bit 0x01): the
  // sets holding nested arrays again in the typed form, which the legacy
  // form cannot carry. has answers whether some set needs it, measure its
  // size in the sub-block.
  bool hasNestedCustomProperties() const;
  uint32_t measureNestedCustomProperties() const;
  KrIOStatus saveNestedCustomProperties(KrObjectOutputStream &stream);
  KrIOStatus loadNestedCustomProperties(KrObjectInputStream &stream);

  // A click under the help tool: "help" goes to the object, the tool in use
  // before the help tool comes back and the stack's cursor follows.
  void sendHelp();
  // Shows the stack as the object's menu: the object takes the pointer and
  // hears every key and pointer event until the menu closes. False while
  // another menu is showing.
  bool openMenu(KrStack *menu);
  // Hosts the platform view (null for none) in a new native layer, which is
  // attached at once when the object is open and told where it stands. A
  // view the platform cannot host answers false and keeps the old layer.
  bool setNativeLayer(void *view);

  // Identity and ownership.
  uint32_t getId() const { return m_id; }
  void setId(uint32_t id) { m_id = id; }
  uint16_t getAltId() const { return m_alt_id; }
  void setAltId(uint16_t id) { m_alt_id = id; }
  __KrName *getName() const { return m_name; }
  // Takes a new reference to the name; null means the empty name.
  void setName(__KrName *name);
  // Built-in objects name themselves from native text.
  bool setNameFromCString(const char *text);
  // Caseless.
  bool hasName(__KrName *name) const;
  // The text of a name or id property in one of its forms, the part being
  // the card a control was named on (0 for none): what the properties
  // answer and what error hints and the debugger show. False, with an error
  // pending, for any other form or when memory runs out.
  bool formatName(uint32_t form, uint32_t part, __KrString *&r_text);
  bool getNameProp(uint32_t form, __KrString *&r_text) { return formatName(form, 0, r_text); }
  KrObject *getParent() const { return m_parent.getObject(); }
  bool hasLiveParent() const { return m_parent.isValid(); }
  void setParent(KrObject *parent) {
    m_parent.setObject(parent);
    KrMessagePathCache::changed();
  }
  uint32_t getOpenCount() const { return m_open_count; }
  bool isOpen() const { return m_open_count != 0; }
  KrObjectProxy *getProxy() const { return m_proxy; }

  // Behaviours: the object's use of one (null for none), its reference, and
  // a new use of the button id (0 for the stack itself) of the stack of that
  // name in place of the old, to be resolved later; false, with an error
  // pending, when memory runs out.
  KrParentScriptUse *getParentScriptUse() const { return m_behaviour; }
  KrParentScript *getParentScript() const;
  bool setParentScriptReference(uint32_t id, __KrName *stack_name);
  void setInternalFlag(bool set, uint8_t mask);

  // Script state.
  __KrString *getScript() const { return m_script; }
  KrScriptHandlerList *getCompiledScript() const { return m_handlers; }
  uint8_t getHandlerBits() const { return m_handler_bits; }
  int32_t getRunningHandlerCount() const { return m_running_handlers; }
  void beginHandler() { m_running_handlers += 1; }
  void endHandler() { m_running_handlers -= 1; }

  // Plain attributes.
  uint8_t getBorderWidth() const { return m_border_width; }
  int8_t getShadowOffset() const { return m_shadow_offset; }
  uint8_t getInk() const { return m_ink; }
  uint8_t getBlendLevel() const { return m_blend_level; }
  uint8_t getFontFlags() const { return m_font_flags; }
  const KrObjectFontAttributes *getFontAttributes() const { return m_font_attributes; }
  uint8_t getEditTracking() const { return m_edit_tracking; }
  void setEditTracking(uint8_t tracking) { m_edit_tracking = tracking; }
  uint8_t getInternalFlags() const { return m_internal_flags; }
  uint16_t getColorPatternMask() const { return m_color_pattern_mask; }
  uint16_t getColorCount() const { return m_color_count; }
  const KrObjectColor *getColors() const { return m_colors; }
  __KrString *const *getColorNames() const { return m_color_names; }
  uint16_t getPatternCount() const { return m_pattern_count; }
  const KrObjectPattern *getPatterns() const { return m_patterns; }
  __KrString *getTooltip() const { return m_tooltip; }
  KrNativeLayer *getNativeLayer() const { return m_native_layer; }

  // Snapshots and overlap tests (object-snapshot.cpp, object-overlap.cpp).
  // The object drawn, with or without its bitmap effects, into a new bitmap
  // (freed by KrImageFreeBitmap) of the area (stack coordinates) within its
  // region, at the size when one is given, its pixels scale times as many;
  // null for a stack, an empty region or when memory runs out.
  KrImageBitmap *snapshot(const KrRectangle *area, const KrPoint *size, double scale, bool with_effects);
  // Whether the two objects overlap on the screen: by their rectangles for
  // threshold 0, else where both show pixels whose alpha reaches past the
  // threshold (256 and above: never).
  bool intersects(KrObject *other, uint32_t threshold);
  // The shape's pixels: a mask shape's own bitmap as it is, else the object
  // drawn into a new bitmap of the area within its card (scale 1, origin at
  // the area's corner). The caller frees a bitmap that is not the shape's.
  bool renderShapeMask(const KrObjectShape &shape, KrRectangle area, KrImageBitmap *&r_bitmap, float &r_scale,
                       KrPoint &r_origin);

  // Deletion pools.
  KrDeletionPool *getDeletionPool() const { return m_deletion_pool; }
  void attachDeletionPool();
  void detachDeletionPool();
  // Queues the object on its pool (or the first pool above that is not
  // popped) for destruction at the pool's next drain. The object must be out
  // of its owner's list: its ring links now serve the pool.
  void scheduleDeletion();
  // Around the delivery of a message to the object: a deletion meanwhile
  // queues it on an older pool, out of reach of the waits its handlers enter.
  void liftDeletionPool(KrDeletionPool *&r_saved);
  void restoreDeletionPool(KrDeletionPool *saved);

 protected:
  // The long forms: the object, then its owner's long form, up to the stack.
  // A class whose place reads differently gives its own.
  virtual bool formatLongName(uint32_t form, uint32_t part, __KrString *&r_text);
  // Records execution error 347 with the object's long name as hint;
  // false, for the refusal of a deletion.
  bool refuseDeletion();

  uint32_t m_id = 0;
  KrObjectHandle m_parent;
  __KrName *m_name;
  uint32_t m_flags = kKrObjectFlagsDefault;
  KrRectangle m_rectangle = {0, 0, 0, 0};
  KrObjectColor *m_colors = nullptr;
  __KrString **m_color_names = nullptr;
  __KrString *m_script;
  KrObjectPattern *m_patterns = nullptr;
  KrScriptHandlerList *m_handlers = nullptr;
  KrCustomPropertySet *m_property_sets = nullptr;
  uint32_t m_state = 0;
  int32_t m_running_handlers = 0;
  uint16_t m_text_height = 0;
  uint16_t m_color_pattern_mask = 0;
  uint16_t m_color_count = 0;
  uint16_t m_pattern_count = 0;
  uint16_t m_alt_id = 0;
  uint8_t m_handler_bits = 0;
  uint8_t m_border_width = 2;
  int8_t m_shadow_offset = 4;
  uint8_t m_ink = 3;
  uint8_t m_option_flags = 0;
  uint8_t m_blend_level = 100;
  uint8_t m_font_flags = 0;
  uint8_t m_edit_tracking = 0;
  uint8_t m_internal_flags = 0;
  uint32_t m_theme = 0;
  uint32_t m_theme_class = 0;
  __KrString *m_tooltip;
  KrParentScriptUse *m_behaviour = nullptr;
  KrObjectProxy *m_proxy;
  uint32_t m_open_count = 0;
  KrFont *m_font = nullptr;
  KrObjectFontAttributes *m_font_attributes = nullptr;
  KrDeletionPool *m_deletion_pool = nullptr;
  KrNativeLayer *m_native_layer = nullptr;

 private:
  // handleSelf's body, inline in it and in handleOwnCall, which gives the
  // handler of the object's own script instead of a null to look it up.
  KrExecStatus runOwnPart(uint32_t kind, __KrName *name, KrParameter *parameters, KrScriptHandler *own);
  bool acceptsFocus();
  void freeColors();
  void freePatterns();
  bool copyColors(const KrObject &other);
  bool copyPatterns(const KrObject &other);
  void freeCompiledScript();
  void clearProxy();
  // The parts of the object record.
  bool needsExtendedBlock(bool force_extended, uint32_t version);
  KrIOStatus saveExtendedBlock(KrStream *stream, uint32_t part, bool script_inside, uint32_t version);
  KrIOStatus loadExtendedBlock(KrStream *stream, uint32_t version);
  KrIOStatus loadColors(KrStream *stream, bool unicode);
  KrIOStatus loadPatterns(KrStream *stream, uint16_t count);
  bool makeTemporaryScript(const char *format, __KrString *text, KrScriptHandlerList *&r_list,
                           int16_t first_line = 1);
  // A key no handler took while the object's menu is showing.
  bool menuKeyDown(__KrString *text, uint32_t key);
};

// Whether the compiled script hears the message: a message handler that is
// not private, or a before or after handler of that name.
bool KrScriptHandlerListHasMessageHandler(KrScriptHandlerList *list, __KrName *name);

// What the object model asks of the platform layer, installed at start-up.
// (An object that goes has its sockets closed through the runtime's socket
// hooks, when its references are removed.)
struct KrObjectModelHooks {
  // The platform's layer hosting a view for an object; false when it cannot
  // host it.
  KrHook<bool(KrObject *object, void *view, KrNativeLayer *&r_layer)> create_native_layer;
  // An empty view in the window of the object's stack, for a group to host
  // its children's views; false when there is none to be had.
  KrHook<bool(KrObject *group, void *&r_view)> create_container;
  KrHook<void(void *view)> destroy_container;
};
KR_HOOK_TABLE_MEMBERS(KrObjectModelHooks, "create_native_layer", "create_container", "destroy_container");
extern KrObjectModelHooks KrTheObjectModelHooks;
// The answers of a platform that hosts no native views: no view can be
// hosted and no container made.
KrObjectModelHooks KrObjectsNoNativeLayers();

// What an open menu asks of the buttons, which install it at start-up.
struct KrObjectMenuHooks {
  // The submenu a cascading menu button shows; null for any other control.
  KrHook<KrStack *(KrControl *control)> cascade_menu;
};
KR_HOOK_TABLE_MEMBERS(KrObjectMenuHooks, "cascade_menu");
extern KrObjectMenuHooks KrTheObjectMenuHooks;
// The answers while buttons build no submenus: no control shows one.
KrObjectMenuHooks KrObjectsNoCascadeMenus();

// The colour indexes: the eight slots, then drawing's pseudo indexes.
enum : uint32_t {
  kKrColorFore = 0,
  kKrColorBack = 1,
  kKrColorHilite = 2,
  kKrColorBorder = 3,
  kKrColorTop = 4,
  kKrColorBottom = 5,
  kKrColorShadow = 6,
  kKrColorFocus = 7,
  kKrColorSlotCount = 8,
  kKrColorText = 8,
  kKrColorTextBack = 9,
  kKrColorSelectedText = 10,
  kKrColorSelectedTextBack = 11,
  kKrColorButtonTextHilite = 12,
  kKrColorText2 = 13,
  kKrColorSelectedBack = 14,
};

// Image ids below this are stored plus it: the built-in pattern images.
constexpr uint32_t kKrPatternIdOffset = 136;

// What objects ask of the rendering layer for the drawing they share,
// installed at start-up.
struct KrObjectDrawingHooks {
  KrHook<void(KrObject *object, KrDrawingContext *context, uint32_t index, bool swap, bool motif_rule,
              bool selected)>
      set_foreground;
  KrHook<void(KrObject *object, KrDrawingContext *context, KrRectangle rectangle, uint32_t style, uint16_t width)>
      draw_3d_border;
  KrHook<void(KrObject *object, KrDrawingContext *context, KrRectangle rectangle, uint16_t width)> draw_border;
  KrHook<void(KrObject *object, KrDrawingContext *context, KrRectangle rectangle, int16_t offset)> draw_drop_shadow;
  KrHook<void(KrDrawingContext *context, KrRectangle rectangle)> draw_dashed_frame;
  KrHook<void(KrDrawingContext *context, int16_t x, int16_t y, __KrString *text, KrFont *font)> draw_text;
  // The text's width, and the font's ascent and descent.
  KrHook<void(KrFont *font, __KrString *text, int32_t &r_width, int32_t &r_ascent, int32_t &r_descent)>
      measure_text;
};
KR_HOOK_TABLE_MEMBERS(KrObjectDrawingHooks, "set_foreground", "draw_3d_border", "draw_border", "draw_drop_shadow",
                      "draw_dashed_frame", "draw_text", "measure_text");
extern KrObjectDrawingHooks KrTheObjectDrawingHooks;

// The theme state bits of an object, and the kinds of value the theme
// gives for a property.
enum : uint32_t {
  kKrObjectThemeStateDisabled = 0x1,
  kKrObjectThemeStateHovered = 0x4,
  kKrObjectThemeStatePressed = 0x8,
  // The hilite colour is the background's, selected.
  kKrObjectThemeStateSelected = 0x100,
  kKrObjectThemeStateWindowActive = 0x200,
  kKrObjectThemeStateLegacy = 0x80000000,
};
enum : uint32_t {
  kKrThemeInfoKindFont = 0,
  kKrThemeInfoKindColor = 1,
  kKrThemeInfoKindSize = 2,
};

// The colour id the theme is asked for the first colour slot (fore); each
// slot's id follows in slot order.
constexpr uint32_t kKrThemeFirstColorId = 239;

// What objects ask of the platform theme, installed by the platform layer.
struct KrThemeHooks {
  // The colour of a colour id (239-246) for a theme class, part and state.
  KrHook<bool(uint32_t control_type, uint32_t part, uint32_t state, uint32_t color_id, bool selected,
              KrColor &r_color)>
      get_system_color;
  // The font of a theme class, part and state; the name is borrowed.
  KrHook<bool(uint32_t control_type, uint32_t part, uint32_t state, __KrName *&r_name, uint16_t &r_size,
              uint16_t &r_style)>
      get_font;
};
KR_HOOK_TABLE_MEMBERS(KrThemeHooks, "get_system_color", "get_font");
extern KrThemeHooks KrTheThemeHooks;
// The answers of a platform whose theme gives objects no colours or fonts.
KrThemeHooks KrObjectsThemeHooksNone();

// The shared patterns of the images objects name, kept by the image list:
// one taken for an open object's pattern slot (null when the image is not
// found), and given back.
struct KrPatternHooks {
  KrHook<KrPattern *(uint32_t image_id, KrObject *object)> alloc_pattern;
  KrHook<void(KrPattern *pattern)> free_pattern;
};
KR_HOOK_TABLE_MEMBERS(KrPatternHooks, "alloc_pattern", "free_pattern");
extern KrPatternHooks KrThePatternHooks;

// Engine-wide object state.
extern KrObjectHandleOf<KrStack> KrDefaultStack;
// The target of the running message: the object and the part it was sent to.
extern KrObjectPartRef KrTarget;
// The object whose open menu has the pointer grabbed.
extern KrObjectHandle KrMenuOwner;
// Drag and drop: the object being dragged, and the drag's source and target.
extern KrObjectHandle KrDragObject;
extern KrObjectHandle KrDragSource;
extern KrObjectHandle KrDragTarget;
// Set by every tracked edit of an object.
extern uint8_t KrObjectsChanged;
// The messagetrace setting: every handler that runs reports itself.
extern uint8_t KrMessageTrace;
// The object a throw-away script is being compiled for, or null: the
// copies of script locals that its behaviour users hold are not that
// script's.
extern KrObject *KrTemporaryScriptObject;
// The window of the stack whose script the debugger has paused, or null.
extern KrWindow KrDebugWindow;
