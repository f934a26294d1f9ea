// The keys the properties property answers for each class of object, in
// the order the class lists them. Some classes name a property they do not
// have, and the EPS names xScale twice; reading skips what fails, and the
// first of two equal keys wins.
#include <iterator>

#include "engine/objects/object.h"
#include "engine/objects/property-table.h"

namespace {

// The names are nearly alphabetical but not sorted: "stackFiles" comes after "style". A search by
// halves would therefore miss entries, and a lookup has to walk the whole table. The position of a
// name is also what callers see, since KrObjectPropertiesKeys hands out this array itself and not
// a sorted copy.
const char *const kStackKeys[] = {
    "altId", "alwaysBuffer", "backColor", "backPattern", "behavior", "blendLevel", "borderColor", "borderPattern",
    "bottomColor", "bottomPattern", "cantAbort", "cantDelete", "cantModify", "decorations", "destroyStack",
    "destroyWindow", "dynamicPaths", "editMenus", "externals", "fileName", "focusColor", "focusPattern", "foreColor",
    "forePattern", "formatForPrinting", "fullscreen", "fullscreenmode", "hcAddressing", "hiliteColor",
    "hilitePattern", "icon", "iconic", "id", "linkColor", "linkHiliteColor", "linkVisitedColor", "liveResizing",
    "maxHeight", "maxWidth", "menubar", "metal", "minHeight", "minWidth", "name", "rect", "resizable", "scalefactor",
    "shadow", "shadowColor", "shadowPattern", "shadowOffset", "showInvisibles", "startUpIconic", "style",
    "stackFiles", "systemWindow", "textFont", "textSize", "textStyle", "title", "topColor", "topPattern",
    "underlineLinks", "visible", "windowManagerPlace", "windowShape",
};

// A card answers neither "rect" nor "visible", though a stack and the controls from group to EPS
// list both. It has "shadowOffset" but no "shadow", so the offset is reported without the flag
// that setShadowProp changes.
const char *const kCardKeys[] = {
    "altId", "backColor", "backPattern", "behavior", "borderColor", "borderPattern", "borderWidth", "bottomColor",
    "bottomPattern", "blendLevel", "cantDelete", "defaultButton", "dontSearch", "focusColor", "focusPattern",
    "foreColor", "forePattern", "hiliteColor", "hilitePattern", "id", "ink", "layer", "mark", "name", "shadowColor",
    "shadowPattern", "shadowOffset", "showBorder", "textFont", "textSize", "textStyle", "threeD", "topColor",
    "topPattern",
};

// This is the first of the seven tables that carry the effect keys "colorOverlay", "dropShadow",
// "innerGlow", "innerShadow" and "outerGlow"; the others are button, field, image, graphic,
// scrollbar and player. An effect key added for all of them has to be entered in each table,
// because the tables share no common part.
const char *const kGroupKeys[] = {
    "altId", "backColor", "backPattern", "backgroundBehavior", "behavior", "blendLevel", "borderColor",
    "borderPattern", "borderWidth", "bottomColor", "bottomPattern", "boundingRect", "cantDelete", "cantSelect",
    "clipsToRect", "colorOverlay", "disabled", "dontSearch", "dropShadow", "focusColor", "focusPattern", "foreColor",
    "forePattern", "hiliteColor", "hilitedButton", "hilitePattern", "hScroll", "hScrollbar", "id", "ink", "innerGlow",
    "innerShadow", "layer", "layerMode", "lockLoc", "margins", "name", "outerGlow", "opaque", "radioBehavior", "rect",
    "selectGroupedControls", "scrollbarWidth", "shadowColor", "shadowPattern", "shadowOffset", "sharedBehavior",
    "showBorder", "showFocusBorder", "showName", "tabGroupBehavior", "textFont", "textSize", "textStyle", "threeD",
    "topColor", "topPattern", "traversalOn", "unboundedHScroll", "unboundedVScroll", "label", "toolTip", "visible",
    "vScroll", "vScrollbar",
};

// Buttons, fields and stacks are the classes that list plain "shadow" beside the shadow colour,
// pattern and offset. "label", "menuName" and "text" are separate keys, each read by itself.
const char *const kButtonKeys[] = {
    "accelKey", "accelMods", "accelText", "altId", "armed", "armedIcon", "armBorder", "armFill", "autoArm",
    "autoHilite", "backColor", "backPattern", "behavior", "blendLevel", "borderColor", "borderPattern", "borderWidth",
    "bottomColor", "bottomPattern", "cantSelect", "colorOverlay", "default", "disabled", "disabledIcon", "dropShadow",
    "family", "focusColor", "focusPattern", "foreColor", "forePattern", "hilited", "hiliteBorder", "hiliteColor",
    "hiliteFill", "hiliteIcon", "hilitePattern", "hoverIcon", "icon", "iconGravity", "id", "ink", "innerGlow",
    "innerShadow", "label", "labelWidth", "layer", "layerMode", "lockLoc", "margins", "menuHistory", "menuLines",
    "menuMouseButton", "menuMode", "menuName", "mnemonic", "name", "outerGlow", "opaque", "rect", "shadow",
    "shadowColor", "shadowOffset", "shadowPattern", "sharedHilite", "showBorder", "showFocusBorder", "showHilite",
    "showIcon", "showName", "style", "textAlign", "textFont", "textSize", "textStyle", "threeD", "titleWidth",
    "topColor", "topPattern", "traversalOn", "text", "toolTip", "visible", "visitedIcon",
};

// The content of a field is listed as "htmlText", with no "text" key, while buttons and images
// list "text". Code that goes through the keys of mixed objects can't count on one content key for
// all of them.
const char *const kFieldKeys[] = {
    "altId", "autoHilite", "autoTab", "backColor", "backPattern", "behavior", "blendLevel", "borderColor",
    "borderPattern", "borderWidth", "bottomColor", "bottomPattern", "cantSelect", "colorOverlay", "cursorMovement",
    "disabled", "dontSearch", "dontWrap", "dropShadow", "firstIndent", "fixedLineHeight", "focusColor",
    "focusPattern", "foreColor", "forePattern", "hGrid", "hiliteColor", "hilitedLines", "hilitePattern", "hScroll",
    "hScrollbar", "htmlText", "id", "ink", "innerGlow", "innerShadow", "layer", "layerMode", "listBehavior",
    "lockLoc", "lockText", "margins", "multipleHilites", "name", "noncontiguousHilites", "outerGlow", "opaque",
    "rect", "scrollbarWidth", "shadow", "shadowColor", "shadowOffset", "shadowPattern", "sharedText", "showBorder",
    "showFocusBorder", "showLines", "style", "tabStops", "textAlign", "textDirection", "textFont", "textHeight",
    "textSize", "textStyle", "threeD", "threeDHilite", "toggleHilites", "topColor", "topPattern", "toolTip",
    "traversalOn", "vGrid", "visible", "vScroll", "vScrollbar",
};

// No text font, size or style is listed here, unlike in the tables for graphics, scrollbars and
// players. The hot spot appears both whole, as "hotSpot", and by its parts, "xHot" and "yHot".
const char *const kImageKeys[] = {
    "altId", "angle", "alwaysBuffer", "backColor", "backPattern", "behavior", "blendLevel", "borderColor",
    "borderPattern", "borderWidth", "bottomColor", "bottomPattern", "cantSelect", "centerRect", "colorOverlay",
    "constantMask", "currentFrame", "disabled", "dontDither", "dropShadow", "fileName", "focusColor", "focusPattern",
    "foreColor", "forePattern", "hiliteColor", "hilitePattern", "hotSpot", "id", "ink", "innerGlow", "innerShadow",
    "layer", "layerMode", "lockLoc", "name", "outerGlow", "opaque", "palindromeFrames", "rect", "repeatCount",
    "resizeQuality", "shadowColor", "shadowPattern", "shadowOffset", "showBorder", "showFocusBorder", "text",
    "threeD", "topColor", "topPattern", "traversalOn", "toolTip", "visible", "xHot", "yHot",
};

// The keys from "markerLineSize" on stand after "visible", outside the alphabetical run. Nothing
// in the lookup depends on the order of names, so a key can be added at the end, and the count
// follows from the array's size.
const char *const kGraphicKeys[] = {
    "altId", "angle", "antialiased", "arcAngle", "arrowSize", "backColor", "backPattern", "behavior", "blendLevel",
    "borderColor", "borderPattern", "borderWidth", "bottomColor", "bottomPattern", "cantSelect", "colorOverlay",
    "dashes", "disabled", "dontResize", "dropShadow", "endArrow", "filled", "focusColor", "focusPattern", "foreColor",
    "forePattern", "hiliteColor", "hilitePattern", "id", "ink", "innerGlow", "innerShadow", "label", "layer",
    "layerMode", "lineSize", "lockLoc", "margins", "markerDrawn", "markerFilled", "markerPoints", "name", "points",
    "polySides", "outerGlow", "opaque", "rect", "roundEnds", "roundRadius", "shadowColor", "shadowPattern",
    "shadowOffset", "showBorder", "showFocusBorder", "showName", "startArrow", "style", "textFont", "textSize",
    "textStyle", "threeD", "topColor", "topPattern", "traversalOn", "toolTip", "visible", "markerLineSize",
    "startAngle", "fillRule", "fillGradient", "strokeGradient", "editMode", "capStyle", "joinStyle", "miterLimit",
};

// The range and the thumb take five keys that are not next to each other: "startValue",
// "endValue", "thumbPosition", "thumbSize" and, for their display, "numberFormat".
const char *const kScrollbarKeys[] = {
    "altId", "backColor", "backPattern", "behavior", "blendLevel", "borderColor", "borderPattern", "borderWidth",
    "bottomColor", "bottomPattern", "cantSelect", "colorOverlay", "disabled", "dropShadow", "endValue", "focusColor",
    "focusPattern", "foreColor", "forePattern", "hiliteColor", "hilitePattern", "id", "ink", "innerGlow",
    "innerShadow", "layer", "layerMode", "lineInc", "lockLoc", "name", "numberFormat", "outerGlow", "opaque",
    "pageInc", "rect", "shadowColor", "shadowPattern", "shadowOffset", "showBorder", "showFocusBorder", "showValue",
    "startValue", "style", "textFont", "textSize", "textStyle", "threeD", "thumbPosition", "toolTip", "topColor",
    "topPattern", "traversalOn", "visible", "thumbSize",
};

// The times "startTime" and "endTime" are listed apart from "playSelection" and "showSelection",
// and all four are answered as keys of their own.
const char *const kPlayerKeys[] = {
    "altId", "alwaysBuffer", "backColor", "backPattern", "behavior", "blendLevel", "borderColor", "borderPattern",
    "borderWidth", "bottomColor", "bottomPattern", "callbacks", "cantSelect", "colorOverlay", "disabled",
    "dropShadow", "endTime", "fileName", "focusColor", "focusPattern", "foreColor", "forePattern", "hiliteColor",
    "hilitePattern", "id", "ink", "innerGlow", "innerShadow", "layer", "layerMode", "lockLoc", "looping", "name",
    "outerGlow", "opaque", "playRate", "playSelection", "rect", "shadowColor", "shadowPattern", "shadowOffset",
    "showBadge", "showBorder", "showController", "showFocusBorder", "showSelection", "startTime", "textFont",
    "textSize", "textStyle", "threeD", "toolTip", "topColor", "topPattern", "traversalOn", "visible",
};

// The count takes in both "xScale" entries: 51 entries for 50 different names. A caller must not
// take the count for the number of distinct keys. This class lists none of the effect keys, and no
// "layerMode" or text font keys either.
const char *const kEPSKeys[] = {
    "altId", "backColor", "backPattern", "behavior", "blendLevel", "borderColor", "borderPattern", "borderWidth",
    "bottomColor", "bottomPattern", "boundingBox", "cantSelect", "currentPage", "disabled", "focusColor",
    "focusPattern", "foreColor", "forePattern", "hiliteColor", "hilitePattern", "id", "ink", "layer", "lockLoc",
    "name", "opaque", "pageCount", "postScript", "prolog", "rect", "retainImage", "retainPostScript", "scale",
    "scaleIndependently", "shadowColor", "shadowPattern", "showBorder", "showFocusBorder", "threeD", "toolTip",
    "topColor", "topPattern", "traversalOn", "visible", "xExtent", "xOffset", "xScale", "yExtent", "yOffset",
    "xScale", "yScale",
};

// With four entries, the valid indexes are 0 ("name") to 3 ("rect"). The colour and pattern slots
// that the larger tables list are absent here.
const char *const kColorPaletteKeys[] = {
    "name", "id", "selectedColor", "rect",
};

// The key is spelled "altID" here and for video clips, but "altId" in the tables from stack to
// EPS. Callers receive the spelling as it stands, so a comparison that minds case tells the two
// apart.
const char *const kAudioClipKeys[] = {
    "altID", "id", "name", "playLoudness",
};

const char *const kVideoClipKeys[] = {
    "altID", "dontRefresh", "frameRate", "id", "name", "playLoudness", "scale",
};

// Ties one object type to its table. The length has to be stored beside the pointer, because an
// array that has become a pointer no longer knows its size and the tables have no null entry to
// mark their end.
struct ClassKeys {
  uint32_t type;
  // Points into constant arrays that last as long as the program, so nobody frees it. It is null
  // just for the widget row, where the count is 0.
  const char *const *keys;
  uint32_t count;
};

// std::size is worked out from the array's type during compilation, so a pointer passed by mistake
// does not compile. For kVideoClipKeys the row becomes the type, the table and 7; the comma after
// a table's last name adds no entry.
#define KR_CLASS_KEYS(type, keys) {type, keys, uint32_t(std::size(keys))}
// Each type has one row, so the order of rows does not change an answer. A new class needs its key
// table and a row here; without the row its lookup fails, which is different from the widget's
// successful answer of no keys.
const ClassKeys kClassKeys[] = {
    KR_CLASS_KEYS(kKrObjectTypeStack, kStackKeys),
    KR_CLASS_KEYS(kKrObjectTypeCard, kCardKeys),
    KR_CLASS_KEYS(kKrObjectTypeGroup, kGroupKeys),
    KR_CLASS_KEYS(kKrObjectTypeButton, kButtonKeys),
    KR_CLASS_KEYS(kKrObjectTypeField, kFieldKeys),
    KR_CLASS_KEYS(kKrObjectTypeImage, kImageKeys),
    KR_CLASS_KEYS(kKrObjectTypeGraphic, kGraphicKeys),
    KR_CLASS_KEYS(kKrObjectTypeScrollbar, kScrollbarKeys),
    KR_CLASS_KEYS(kKrObjectTypePlayer, kPlayerKeys),
    KR_CLASS_KEYS(kKrObjectTypeEPS, kEPSKeys),
    KR_CLASS_KEYS(kKrObjectTypeColorPalette, kColorPaletteKeys),
    KR_CLASS_KEYS(kKrObjectTypeAudioClip, kAudioClipKeys),
    KR_CLASS_KEYS(kKrObjectTypeVideoClip, kVideoClipKeys),
    // A widget answers an empty array.
    {kKrObjectTypeWidget, nullptr, 0},
};
#undef KR_CLASS_KEYS

}  // namespace

// The results are set only when the answer is true; on false both keep what the caller had in
// them. The caller borrows the table, must stop at r_count, and should not read the first key
// before checking the count, since a widget gives true with a null table.
bool KrObjectPropertiesKeys(uint32_t type, const char *const *&r_keys, uint32_t &r_count) {
  for (const ClassKeys &entry : kClassKeys) {
    // Types are compared for plain equality, so the caller passes the exact class of the object,
    // as getType gives it.
    if (entry.type != type) continue;
    r_keys = entry.keys;
    r_count = entry.count;
    return true;
  }
  // Reached when no row has this type, so that an unlisted type can be told from a class with an
  // empty list.
  return false;
}
