// The EPS control: an encapsulated PostScript document kept with the card,
// with the bounding box its structuring comments give, the scales that map
// the box onto the control, the offsets of its pages and an optional preview
// image. The PostScript is never interpreted: on screen the control shows
// its background, border and focus border (a placeholder cross while it is
// dragged).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/objects/control.h"
#include "engine/runtime/wiring.h"

class KrImage;
class KrStream;

// Bits of the object flags word with an EPS meaning.
enum : uint32_t {
  // The record carries a preview image.
  kKrEPSFlagPreview = 0x4000,
  // Set by the constructor and kept in the record.
  kKrEPSFlagKept = 0x8000,
  // The vertical scale is stored apart from the horizontal one.
  kKrEPSFlagIndependentScales = 0x10000,
};

// Points (1/72 inch) per screen pixel, across and down, from the screen's
// size in millimetres; every EPS control made works them out again.
struct KrEPSPoints {
  double horizontal;
  double vertical;
};
extern KrEPSPoints KrEPSPointsPerPixel;

class KrEPS : public KrControl {
 public:
  KrEPS();
  KrEPS(const KrEPS &other);
  ~KrEPS() override;

  uint32_t getType() const override { return kKrObjectTypeEPS; }
  const char *getTypeName() const override { return "EPS"; }
  bool visitSelf(uint32_t part, KrObjectVisitor *visitor) override { return visitor->onEPS(this); }
  KrControl *clone(bool attach, uint32_t placement, bool invisible) override;

  // Tag 19's body after the control record: the text, the prolog, the
  // scales, the box, the preview image and the page offsets.
  KrIOStatus save(KrStream *stream, uint32_t part, bool force_extended, uint32_t version) override;
  KrIOStatus load(KrStream *stream, uint32_t version) override;

  bool mouseDown(uint16_t button) override;
  bool mouseUp(uint16_t button, bool released) override;
  // A new width or height fits the scales to it.
  void applyRect(KrRectangle rectangle) override;
  void draw(KrDrawingContext *context, KrRectangle dirty, bool isolated, bool sprite) override;

  // Takes the whole file as the document, named after the file's last path
  // component, and sizes the control to its bounding box at the current
  // scales; false, the control unchanged, when the file cannot be read.
  bool importFromFile(__KrString *path, KrStream *stream);
  // The document in place of the old one, as importFromFile takes it.
  void setDocument(std::string text);
  // The box and page offsets from the document's structuring comments; a
  // DOS EPS file keeps only its PostScript section.
  void parseStructuringComments();
  // The scales that show the box in the rectangle (inside the border):
  // each its own with independent scales, else one that fits the box whole.
  void fitScales();

  const std::string &getPostScript() const { return m_postscript; }
  double getXScale() const { return m_x_scale; }
  double getYScale() const { return m_y_scale; }
  int16_t getXOffset() const { return m_x_offset; }
  int16_t getYOffset() const { return m_y_offset; }
  uint16_t getXExtent() const { return m_x_extent; }
  uint16_t getYExtent() const { return m_y_extent; }
  const std::vector<uint32_t> &getPageOffsets() const { return m_page_offsets; }
  KrImage *getPreview() const { return m_preview; }

 private:
  // The rectangle's size from the box at the current scales.
  void sizeToBox();
  // The rectangle, inside the border when it shows.
  KrRectangle getContentRect() const;

  std::string m_postscript;
  std::string m_prolog;
  double m_x_scale = 0.5;
  double m_y_scale = 0.5;
  int16_t m_angle = 0;
  int16_t m_x_offset = 0;
  int16_t m_y_offset = 0;
  uint16_t m_x_extent = 612;
  uint16_t m_y_extent = 792;
  uint16_t m_current_page = 1;
  std::vector<uint32_t> m_page_offsets;
  KrImage *m_preview = nullptr;
};

// What the EPS control asks of the rendering layer: its background filled
// (when opaque) and the dashed placeholder cross over the rectangle while it
// is moved or resized.
struct KrEPSDrawingHooks {
  KrHook<void(KrEPS *eps, KrDrawingContext *context, KrRectangle rectangle, bool opaque, bool placeholder)>
      draw_content;
};
KR_HOOK_TABLE_MEMBERS(KrEPSDrawingHooks, "draw_content");
extern KrEPSDrawingHooks KrTheEPSDrawingHooks;
