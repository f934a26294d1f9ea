// The interface state functions: where the pointer is and what lies under
// it, where the last click went, what the last find found and what is
// selected, the modifier keys and mouse buttons, the displays, the open
// stacks and the focus, and the geometry tests between objects and points;
// with the palette settings of image export and the resolution of an
// object reference written as text, which other interface commands share.
//
// Every operation takes the context first and answers whether it
// succeeded; a failure leaves the status at 0 (error), through a numbered
// error where the operation names one, else with no error line (memory ran
// out). Results are new references owned by the caller. Whatever names an
// object that is gone reads as none and gives the empty answer.
#pragma once

#include <cstdint>

#include "engine/runtime/geometry.h"
#include "engine/script/chunk.h"
#include "engine/script/exec-context.h"
#include "foundation/foundation.h"

class KrChunk;
struct KrCustomTypeInfo;

// The last click: its place in the click stack's coordinates, the click
// stack's long name and the clicked field ("field n", "card field n" on a
// card of an hcAddressing stack), and the text of that field at the click.
bool KrInterfaceEvalClickH(KrExecContext &context, int32_t &r_x);
bool KrInterfaceEvalClickV(KrExecContext &context, int32_t &r_y);
bool KrInterfaceEvalClickLoc(KrExecContext &context, __KrString *&r_location);
bool KrInterfaceEvalClickStack(KrExecContext &context, __KrString *&r_stack);
bool KrInterfaceEvalClickField(KrExecContext &context, __KrString *&r_field);
bool KrInterfaceEvalClickChar(KrExecContext &context, __KrString *&r_text);
bool KrInterfaceEvalClickCharChunk(KrExecContext &context, __KrString *&r_chunk);
bool KrInterfaceEvalClickText(KrExecContext &context, __KrString *&r_text);
bool KrInterfaceEvalClickChunk(KrExecContext &context, __KrString *&r_chunk);
bool KrInterfaceEvalClickLine(KrExecContext &context, __KrString *&r_line);

// The pointer: its place in the default stack's coordinates, the mouse
// stack's short name, "control n" with the layer of the control under it,
// the text of a field under it, and the state of a button (1 primary, 2
// middle, 3 secondary, any other number any of them) as "down" or "up".
bool KrInterfaceEvalMouseH(KrExecContext &context, int32_t &r_x);
bool KrInterfaceEvalMouseV(KrExecContext &context, int32_t &r_y);
bool KrInterfaceEvalMouseLoc(KrExecContext &context, __KrString *&r_location);
bool KrInterfaceEvalMouseStack(KrExecContext &context, __KrString *&r_stack);
bool KrInterfaceEvalMouseControl(KrExecContext &context, __KrString *&r_control);
bool KrInterfaceEvalMouseChar(KrExecContext &context, __KrString *&r_text);
bool KrInterfaceEvalMouseCharChunk(KrExecContext &context, __KrString *&r_chunk);
bool KrInterfaceEvalMouseText(KrExecContext &context, __KrString *&r_text);
bool KrInterfaceEvalMouseChunk(KrExecContext &context, __KrString *&r_chunk);
bool KrInterfaceEvalMouseLine(KrExecContext &context, __KrString *&r_line);
bool KrInterfaceEvalMouse(KrExecContext &context, int32_t button, __KrName *&r_state);
// Whether a press and release wait; both are then taken and the release
// becomes the last click.
bool KrInterfaceEvalMouseClick(KrExecContext &context, bool &r_click);
// The colour of the screen pixel under the pointer; black where the screen
// cannot be read.
bool KrInterfaceEvalMouseColor(KrExecContext &context, KrColor &r_color);

// The modifier keys, as "down" or "up": the present state from the screen,
// and the event forms from the last event's modifiers.
bool KrInterfaceEvalShiftKey(KrExecContext &context, __KrName *&r_state);
bool KrInterfaceEvalOptionKey(KrExecContext &context, __KrName *&r_state);
bool KrInterfaceEvalControlKey(KrExecContext &context, __KrName *&r_state);
bool KrInterfaceEvalCommandKey(KrExecContext &context, __KrName *&r_state);
bool KrInterfaceEvalCapsLockKey(KrExecContext &context, __KrName *&r_state);
bool KrInterfaceEvalEventShiftKey(KrExecContext &context, __KrName *&r_state);
bool KrInterfaceEvalEventOptionKey(KrExecContext &context, __KrName *&r_state);
bool KrInterfaceEvalEventControlKey(KrExecContext &context, __KrName *&r_state);
bool KrInterfaceEvalEventCommandKey(KrExecContext &context, __KrName *&r_state);
bool KrInterfaceEvalEventCapsLockKey(KrExecContext &context, __KrName *&r_state);
// The keys held down now, as key codes separated by commas.
bool KrInterfaceEvalKeysDown(KrExecContext &context, __KrString *&r_keys);

// The text the last find found in its field: the text, its chunk, its line
// or lines, where it begins and the field; empty when nothing is found.
bool KrInterfaceEvalFoundText(KrExecContext &context, __KrString *&r_text);
bool KrInterfaceEvalFoundChunk(KrExecContext &context, __KrString *&r_chunk);
bool KrInterfaceEvalFoundLine(KrExecContext &context, __KrString *&r_line);
bool KrInterfaceEvalFoundLoc(KrExecContext &context, __KrString *&r_location);
bool KrInterfaceEvalFoundField(KrExecContext &context, __KrString *&r_field);

// The selection: of the field that has the text focus, or (the Of forms) of
// a given field or button, whose menu selection it is; any other object is
// error 525. The field and image holding the selection, and the long ids of
// the selected objects, one a line.
bool KrInterfaceEvalSelectedText(KrExecContext &context, __KrString *&r_text);
bool KrInterfaceEvalSelectedTextOf(KrExecContext &context, KrObject *object, __KrString *&r_text);
bool KrInterfaceEvalSelectedChunk(KrExecContext &context, __KrString *&r_chunk);
bool KrInterfaceEvalSelectedChunkOf(KrExecContext &context, KrObject *object, __KrString *&r_chunk);
bool KrInterfaceEvalSelectedLine(KrExecContext &context, __KrString *&r_line);
bool KrInterfaceEvalSelectedLineOf(KrExecContext &context, KrObject *object, __KrString *&r_line);
bool KrInterfaceEvalSelectedLoc(KrExecContext &context, __KrString *&r_location);
bool KrInterfaceEvalSelectedLocOf(KrExecContext &context, KrObject *object, __KrString *&r_location);
bool KrInterfaceEvalSelectedField(KrExecContext &context, __KrString *&r_field);
bool KrInterfaceEvalSelectedImage(KrExecContext &context, __KrString *&r_image);
bool KrInterfaceEvalSelectedObjects(KrExecContext &context, __KrString *&r_objects);

// The displays: the depth in bits, 2 raised to it, the screen's name, the
// whole areas as "left,top,right,bottom" (every display's, one a line, or
// the main display's), the main display's centre, and the colour names.
bool KrInterfaceEvalScreenDepth(KrExecContext &context, uint32_t &r_depth);
bool KrInterfaceEvalScreenColors(KrExecContext &context, double &r_colors);
bool KrInterfaceEvalScreenName(KrExecContext &context, __KrName *&r_name);
bool KrInterfaceEvalScreenRectOrRects(KrExecContext &context, bool all_displays, __KrString *&r_rectangles);
bool KrInterfaceEvalScreenLoc(KrExecContext &context, __KrString *&r_location);
bool KrInterfaceEvalColorNames(KrExecContext &context, __KrString *&r_names);

// The stacks, one a line: the short names and the file names of the open
// stacks front first (menus of buttons and the engine's own panels left
// out), the short names of the main stacks; the long name of the top stack
// or of the n-th open stack; the long id of the focused control or card of
// the focused stack; the moving objects; the depth of nested waits.
bool KrInterfaceEvalOpenStacks(KrExecContext &context, __KrString *&r_stacks);
bool KrInterfaceEvalStacks(KrExecContext &context, __KrString *&r_stacks);
bool KrInterfaceEvalMainStacks(KrExecContext &context, __KrString *&r_stacks);
bool KrInterfaceEvalTopStack(KrExecContext &context, __KrString *&r_stack);
bool KrInterfaceEvalTopStackOf(KrExecContext &context, uint32_t position, __KrString *&r_stack);
bool KrInterfaceEvalFocusedObject(KrExecContext &context, __KrString *&r_object);
bool KrInterfaceEvalMovingControls(KrExecContext &context, __KrString *&r_controls);
bool KrInterfaceEvalWaitDepth(KrExecContext &context, uint32_t &r_depth);

// The kinds of queued events that flushEvents discards, in the order of its
// words ("all", "mouseDown", ..., "system").
enum KrEventKind : uint32_t {
  kKrEventKindAll = 0,
  kKrEventKindMouseDown = 1,
  kKrEventKindMouseUp = 2,
  kKrEventKindKeyDown = 3,
  kKrEventKindKeyUp = 4,
  kKrEventKindAutoKey = 5,
  kKrEventKindDisk = 6,
  kKrEventKindActivate = 7,
  kKrEventKindHighLevel = 8,
  kKrEventKindSystem = 9,
};
// Discards the queued events of the kind named (caselessly); an unknown
// word discards nothing. The answer is always empty.
bool KrInterfaceEvalFlushEvents(KrExecContext &context, __KrName *kind, __KrString *&r_result);

// Points between the default stack's coordinates and the screen's.
bool KrInterfaceEvalGlobalLoc(KrExecContext &context, KrExecPoint point, KrExecPoint &r_point);
bool KrInterfaceEvalLocalLoc(KrExecContext &context, KrExecPoint point, KrExecPoint &r_point);

// Whether two objects overlap: by their rectangles (threshold 0), else by
// their pixels at the alpha threshold; the threshold text is a number,
// "bounds" (0), "pixels" (1) or "opaque pixels" (255), any other text
// error 748.
bool KrInterfaceEvalIntersect(KrExecContext &context, KrObject *first, KrObject *second, bool &r_intersect);
bool KrInterfaceEvalIntersectWithThreshold(KrExecContext &context, KrObject *first, KrObject *second,
                                           __KrString *threshold, bool &r_intersect);
// Whether the point lies within the control's shape, or the stack's or
// card's rectangle.
bool KrInterfaceEvalWithin(KrExecContext &context, KrObject *object, KrExecPoint point, bool &r_within);
// Whether the reference names an object; a missing one is never an error
// and records nothing.
bool KrInterfaceEvalExistence(KrExecContext &context, KrChunk *reference, bool &r_exists);
bool KrInterfaceEvalNonExistence(KrExecContext &context, KrChunk *reference, bool &r_missing);
// The control at a point of the default stack's current card ("control n"
// with its layer; empty for the card itself), and at a screen point (the
// long id of the control, or of the card when no control is there).
bool KrInterfaceEvalControlAtLoc(KrExecContext &context, KrExecPoint point, __KrString *&r_control);
bool KrInterfaceEvalControlAtScreenLoc(KrExecContext &context, KrExecPoint point, __KrString *&r_object);

// The palette of an image export: standard, optimized for a number of
// colours (1 to 256, 256 when none is given; else error 706), or custom
// colours (none is error 705), whose array (made by KrMemoryNewArray) the
// settings take over.
enum KrImagePaletteKind : uint32_t {
  kKrImagePaletteStandard = 0,
  kKrImagePaletteOptimized = 2,
  kKrImagePaletteCustom = 3,
};
struct KrInterfaceImagePaletteSettings {
  KrImagePaletteKind kind;
  union {
    uint32_t optimized_count;
    KrColor *colors;
  };
  uint32_t custom_count;
};
extern const KrCustomTypeInfo kKrInterfaceImagePaletteSettingsTypeInfo;
void KrInterfaceImagePaletteSettingsMakeStandard(KrInterfaceImagePaletteSettings &r_settings);
bool KrInterfaceImagePaletteSettingsMakeOptimized(KrExecContext &context, const int32_t *count,
                                                  KrInterfaceImagePaletteSettings &r_settings);
bool KrInterfaceImagePaletteSettingsMakeCustom(KrExecContext &context, KrColor *colors, uint32_t count,
                                               KrInterfaceImagePaletteSettings &r_settings);
void KrInterfaceImagePaletteSettingsFree(KrInterfaceImagePaletteSettings &x_settings);

// The object an object reference written as text names, resolved in the
// context with error recording suspended; false when the text does not
// parse as one or names nothing, leaving the status as the lookup left it.
bool KrInterfaceResolveObjectFromText(KrExecContext &context, __KrString *text, KrChunkObjectRef &r_object);
