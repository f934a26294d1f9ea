// What a field hands its paragraphs to draw them: its colours and switches,
// and the ranges a paragraph marks beside its selection. The paragraph,
// line, segment and block drawing itself is declared with those classes.
#pragma once

#include <cstdint>

#include "engine/objects/paragraph-attributes.h"
#include "engine/runtime/engine-globals.h"

struct KrFont;
struct KrRectangle;
class KrDrawingContext;
class KrField;

struct KrParagraphDrawing {
  // The settings the paragraph's unset attributes fall back to; borrowed.
  const KrParagraphFieldSettings *settings = nullptr;
  // The field, whose 3-D borders a threedbox run and a hilited line draw;
  // without one they are left out.
  KrField *owner = nullptr;
  // The field's font, in which list labels are drawn.
  KrFont *font = nullptr;
  // The field's colours: the text (the colour index the field draws its
  // text in), foreground, background, hilite and border, and the look's
  // selected-text colour.
  KrColor text{};
  KrColor fore{};
  KrColor back{};
  KrColor hilite{};
  KrColor border{};
  KrColor selected_text{};
  // The stack's link colours and whether links are underlined.
  KrColor link{};
  KrColor link_hilite{};
  KrColor link_visited{};
  bool link_underline = false;
  bool native_look = false;
  bool auto_arm = false;
  bool list_behavior = false;
  // The theme in use underlines a whole composition boldly (its type is 7).
  bool bold_composition = false;
  // Where the paragraph stands in the field's ring.
  bool is_first = true;
  bool is_last = true;
  // The field's inside, from the paragraph's x, where a selection in a
  // list field stops, and its right edge, where grid lines stop.
  int32_t inside_left = 0;
  int32_t inside_width = 0;
  int32_t field_right = 0;

  // In the native look with autoArm off, selected text keeps the field's
  // text colour when the foreground and hilite colours differ.
  bool selectionKeepsTextColor() const {
    return native_look && !auto_arm &&
           (fore.red != hilite.red || fore.green != hilite.green || fore.blue != hilite.blue);
  }
};

// The ranges a paragraph marks, paragraph-relative; an equal start and end
// mark nothing. The converted clause counts from the composition's start.
struct KrParagraphMarks {
  int32_t found_start = 0;
  int32_t found_end = 0;
  int32_t composition_start = 0;
  int32_t composition_end = 0;
  int32_t converted_start = 0;
  int32_t converted_end = 0;
};

// Grid columns 1 pixel wide from top to bottom at origin + each stop, the
// last interval (a single stop's own) repeating up to right; a repeated
// last stop ends them there.
void KrDrawGridColumns(KrDrawingContext *context, int32_t origin, const uint16_t *stops, uint16_t count,
                       int32_t right, int32_t top, int32_t bottom);

// The chosen edges of the box, each a row or column of whole pixels, so that
// the corners are filled whichever edges are left out.
void KrDrawOutline(KrDrawingContext *context, KrRectangle box, bool top, bool bottom, bool left, bool right);
