// The graphic control: lines, rectangles, ovals, arcs, polygons and curves
// drawn with their fill, stroke and label.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/objects/control.h"

struct KrGradient;
struct KrInterfaceNamedColor;
class KrGraphicEditor;
enum KrGraphicEditMode : uint32_t;

// Bits of the object flags word with a graphic meaning; their positions are
// part of the stack-file format.
enum : uint32_t {
  kKrGraphicFlagStyle = 0x7,
  kKrGraphicFlagRoundCaps = 0x4000,
  kKrGraphicFlagJoin = 0x18000,
  kKrGraphicFlagJoinMiter = 0x10000,
  kKrGraphicFlagJoinBevel = 0x18000,
  kKrGraphicFlagMarkerDrawn = 0x20000,
  kKrGraphicFlagMarkerFilled = 0x40000,
  kKrGraphicFlagDontResize = 0x80000,
  kKrGraphicFlagHasDashes = 0x100000,
  kKrGraphicFlagStartArrow = 0x200000,
  kKrGraphicFlagEndArrow = 0x400000,
  kKrGraphicFlagShowName = 0x800000,
  kKrGraphicFlagAntialiased = 0x1000000,
  kKrGraphicFlagHasLabel = 0x2000000,
  kKrGraphicFlagSquareCaps = 0x4000000,
  kKrGraphicFlagFillRule = 0x30000000,
  kKrGraphicFlagFillRuleNone = 0x10000000,
  kKrGraphicFlagFillRuleNonZero = 0x20000000,
  kKrGraphicFlagFillRuleEvenOdd = 0x30000000,
};

// The shape is being drawn out point by point with a drawing tool.
enum : uint32_t { kKrGraphicStateDrawing = 0x2000 };

enum KrGraphicStyle : uint8_t {
  kKrGraphicStyleRectangle = 0,
  kKrGraphicStyleRoundRect = 1,
  kKrGraphicStylePolygon = 2,
  kKrGraphicStyleCurve = 3,
  kKrGraphicStyleOval = 4,
  kKrGraphicStyleRegular = 5,
  kKrGraphicStyleLine = 6,
};

// The property values of the cap, join and fill-rule settings.
enum : uint32_t {
  kKrGraphicCapButt = 1,
  kKrGraphicCapRound = 2,
  kKrGraphicCapSquare = 3,
  kKrGraphicJoinRound = 0,
  kKrGraphicJoinMiter = 1,
  kKrGraphicJoinBevel = 2,
  kKrGraphicFillRuleNone = 0,
  kKrGraphicFillRuleNonZero = 1,
  kKrGraphicFillRuleEvenOdd = 2,
};

// Point lists hold at most this many points.
constexpr uint32_t kKrGraphicMaxPoints = 65535;

class KrGraphic : public KrControl {
 public:
  KrGraphic();
  // Every setting, the points, markers, dashes and label; no editor, no
  // cached vertices and no scale origin.
  KrGraphic(const KrGraphic &other);
  ~KrGraphic() override;

  uint32_t getType() const override { return kKrObjectTypeGraphic; }
  const char *getTypeName() const override { return "graphic"; }
  bool visitSelf(uint32_t, KrObjectVisitor *visitor) override { return visitor->onGraphic(this); }
  KrControl *clone(bool attach, uint32_t placement, bool invisible) override;
  const KrPropertyTable *getPropertyTable() override;

  // The record (graphic-record.cpp). The attribute-extension block holds
  // the miter limit and the margins; the gradients' parts are read and
  // written by saveGradientParts and loadGradientPart.
  KrIOStatus save(KrStream *stream, uint32_t part, bool force_extended, uint32_t version) override;
  KrIOStatus saveExtendedData(KrObjectOutputStream &stream, uint32_t part, uint32_t version) override;
  KrIOStatus load(KrStream *stream, uint32_t version) override;
  KrIOStatus loadExtendedData(KrObjectInputStream &stream, uint32_t version, uint32_t remaining) override;

  // Drawing out with a drawing tool and the mouse (graphic-mouse.cpp).
  bool mouseMove(int16_t x, int16_t y) override;
  bool mouseDown(uint16_t button) override;
  bool mouseUp(uint16_t button, bool released) override;
  bool mouseDoubleUp(uint16_t button) override;
  // The press at the remembered pointer position, to the editor; whether it
  // took it.
  bool offerToEditor(uint16_t button);

  // Geometry (graphic.cpp): the points follow a new rectangle, scaled from
  // the scale origin taken at the first resize.
  void applyRect(KrRectangle rectangle) override;
  void flipHorizontally(int16_t left, int16_t top) override;
  void flipVertically(int16_t left, int16_t top, int16_t pointer_y) override;

  // Drawing and hit testing, through the rendering layer's hooks.
  void draw(KrDrawingContext *context, KrRectangle dirty, bool isolated, bool sprite) override;
  bool intersectsRect(KrRectangle rectangle) override;
  // The selection handles, then the editor's (graphic-editor.cpp).
  void drawSelection(KrDrawingContext *context) override;

  // The drawing's pieces, defined by the rendering layer
  // (graphic-drawing.cpp): the whole shape, an arrowhead from a point to its
  // tip, every piece of a point list stroked or filled, and the label.
  void drawShape(KrDrawingContext *context, KrRectangle dirty, bool isolated, bool sprite);
  void drawArrow(KrDrawingContext *context, KrPoint from, KrPoint tip);
  void strokePieces(KrDrawingContext *context, const KrPoint *points, uint32_t count);
  void fillPieces(KrDrawingContext *context, const KrPoint *points, uint32_t count);
  void drawLabel(KrDrawingContext *context, KrRectangle r);
  void drawLabelLine(KrDrawingContext *context, int16_t x, int16_t baseline, __KrString *line, int32_t width,
                     int32_t ascent);

  KrGraphicStyle getStyle() const { return KrGraphicStyle(getFlags() & kKrGraphicFlagStyle); }
  void setStyle(KrGraphicStyle style) {
    setFlag(false, kKrGraphicFlagStyle);
    setFlag(true, style);
  }
  // 1 butt, 2 round, 3 square; round caps win over square ones.
  uint32_t getCapStyle() const;
  // 0 round, 1 miter, 2 bevel.
  uint32_t getJoinStyle() const;
  // 0 none, 1 nonzero, 2 evenodd.
  uint32_t getFillRule() const;
  bool isFilled() const { return getFlag(kKrObjectFlagOpaque); }
  bool hasArrow() const { return getFlag(kKrGraphicFlagStartArrow | kKrGraphicFlagEndArrow); }

  const KrPoint *getPoints() const { return m_points.data(); }
  uint32_t getPointCount() const { return uint32_t(m_points.size()); }
  const std::vector<KrPoint> &getPointList() const { return m_points; }
  const std::vector<KrPoint> &getMarkerPoints() const { return m_marker_points; }
  std::vector<KrPoint> &markerPointsForDrawing() { return m_marker_points; }
  const std::vector<uint8_t> &getDashes() const { return m_dashes; }
  // Moves one point; with finish the graphic fits and redraws.
  void setPoint(uint32_t index, int16_t x, int16_t y, bool finish);
  // Replaces the points (the scale origin is forgotten) or the marker
  // points; the caller has closed them when that is needed.
  void setPointList(std::vector<KrPoint> points);
  void setMarkerPointList(std::vector<KrPoint> points) { m_marker_points = std::move(points); }
  // Only dashes that are not all 0 are kept; the record bit follows.
  void setDashList(std::vector<uint8_t> dashes);

  // The rectangle the points' bounding box takes when the control's
  // rectangle is the given one, and the inverse.
  KrRectangle getPointsRect(KrRectangle rectangle) const;
  KrRectangle getRectForPoints(KrRectangle bounds) const;
  // The rectangle follows the points' bounding box (polygon, curve, line).
  void fitToPoints();
  // Redraws what changed since the rectangle was the old one.
  void redrawAfterChange(KrRectangle old_rectangle);
  // A copy of the first point after the last of every piece that does not
  // end on it (polygons only); false, changing nothing, when the list would
  // pass the most points a list holds.
  bool closePieces(std::vector<KrPoint> &x_points);
  // The regular polygon's vertices built from the rectangle (sides + 1,
  // the last repeating the first), and the cache the drawing keeps.
  std::vector<KrPoint> getRegularPoints() const;
  const std::vector<KrPoint> &cachedRegularPoints();
  const std::vector<KrPoint> &peekRegularPoints() const { return m_regular_points; }
  void dropRegularPoints() { m_regular_points.clear(); }
  // The outline of every style, absolute; false only when memory runs out.
  bool getEffectivePoints(std::vector<KrPoint> &r_points);
  // The label, or the name when the label is empty; retained.
  __KrString *copyEffectiveLabel() const;
  __KrString *getLabel() const { return m_label; }
  void setLabel(__KrString *label);

  uint16_t getLineSize() const { return m_line_size; }
  uint16_t getAngle() const { return m_angle; }
  uint16_t getStartAngle() const { return m_start_angle; }
  uint16_t getArcAngle() const { return m_arc_angle; }
  uint16_t getRoundRadius() const { return m_round_radius; }
  uint16_t getArrowSize() const { return m_arrow_size; }
  uint16_t getPolySides() const { return m_poly_sides; }
  uint16_t getMarkerLineSize() const { return m_marker_line_size; }
  float getMiterLimit() const { return m_miter_limit; }
  KrGradient *getFillGradient() const { return m_fill_gradient; }
  KrGradient *getStrokeGradient() const { return m_stroke_gradient; }
  KrGraphicEditor *getEditor() const { return m_editor; }
  // The edit mode replaces the editor (graphic-editor.cpp): a gradient's
  // editor is only made while that gradient exists. None without an editor.
  KrGraphicEditMode getEditMode() const;
  void setEditMode(KrGraphicEditMode mode);
  // The gradient is going away, or has gone: an editor of it lets it go too
  // (the caller has marked its handles for redraw while it still was).
  void releaseGradientFromEditor(const KrGradient *gradient);
  // The editor's handle area marked for redraw on the card; given a mode,
  // only while the editor is of that mode.
  void invalidateEditorHandles(KrGraphicEditMode mode);

  // The gradients (graphic-gradients.cpp): their property values, whole or
  // by key; the colour and pattern setters that free the gradient of their
  // role; copying, resizing, flipping, and their parts of the extension block.
  void getGradientValue(KrExecContext &context, bool stroke, __KrName *key, __KrValue *&r_value);
  void getFillGradientProp(KrExecContext &context, __KrName *key, __KrValue *&r_value);
  void getStrokeGradientProp(KrExecContext &context, __KrName *key, __KrValue *&r_value);
  void setGradientValue(KrExecContext &context, bool stroke, __KrName *key, __KrValue *value);
  void setFillGradientProp(KrExecContext &context, __KrName *key, __KrValue *value);
  void setStrokeGradientProp(KrExecContext &context, __KrName *key, __KrValue *value);
  void setForeColorProp(KrExecContext &context, const KrInterfaceNamedColor &color) override;
  void setBackColorProp(KrExecContext &context, const KrInterfaceNamedColor &color) override;
  void setForePatternProp(KrExecContext &context, uint32_t id) override;
  void setBackPatternProp(KrExecContext &context, uint32_t id) override;
  bool copyGradients(const KrGraphic &other);
  void freeGradient(bool stroke);
  void scaleGradient(KrGradient *gradient, KrRectangle old_rectangle, KrRectangle new_rectangle);
  void flipGradients(bool horizontally);
  void addGradientParts(uint32_t &x_flags, uint32_t &x_length) const;
  KrIOStatus saveGradientParts(KrObjectOutputStream &stream) const;
  KrIOStatus loadGradientParts(KrObjectInputStream &stream, uint32_t flags);
  bool hasScaleOrigin() const { return !m_scale_origin.empty(); }
  KrRectangle getScaleOriginRect() const { return m_scale_origin_rect; }

 private:
  friend struct KrGraphicProperties;
  struct Reach {
    int32_t left, top, right, bottom;
  };
  int32_t strokeMargin() const;
  bool markerReach(Reach &r_reach) const;

  uint16_t m_line_size = 1;
  uint16_t m_angle = 0;
  uint16_t m_start_angle = 0;
  uint16_t m_arc_angle = 360;
  uint16_t m_round_radius = 15;
  uint16_t m_arrow_size = 3;
  uint16_t m_poly_sides = 4;
  uint16_t m_marker_line_size = 1;
  std::vector<uint8_t> m_dashes;
  std::vector<KrPoint> m_regular_points;
  std::vector<KrPoint> m_points;
  std::vector<KrPoint> m_marker_points;
  std::vector<KrPoint> m_scale_origin;
  KrRectangle m_scale_origin_rect = {0, 0, 0, 0};
  __KrString *m_label = nullptr;
  // The gradients are owned and kept by the gradient code; the editor by
  // the editing handles' code. Null for none.
  KrGradient *m_fill_gradient = nullptr;
  KrGradient *m_stroke_gradient = nullptr;
  KrGraphicEditor *m_editor = nullptr;
  float m_miter_limit = 10.0f;
};

// The rendering layer's side of a graphic's draw and hit test.
struct KrGraphicDrawingHooks {
  KrHook<void(KrGraphic *graphic, KrDrawingContext *context, KrRectangle dirty, bool isolated, bool sprite)> draw;
  // An editor's handle squares as filled circles in the selection handle
  // colour (an empty square is skipped); with axes, first a black line from
  // the centre of the first square to that of each of the next two.
  KrHook<void(KrGraphic *graphic, KrDrawingContext *context, const KrRectangle *handles, uint32_t count, bool axes)>
      draw_handles;
};
KR_HOOK_TABLE_MEMBERS(KrGraphicDrawingHooks, "draw", "draw_handles");
extern KrGraphicDrawingHooks KrTheGraphicDrawingHooks;

// The object as a graphic; null when it is none.
inline KrGraphic *KrAsGraphic(KrObject *object) {
  return object != nullptr && object->getType() == kKrObjectTypeGraphic ? static_cast<KrGraphic *>(object) : nullptr;
}
