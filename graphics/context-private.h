// The records of a drawing context: its states, its layers and the steps
// that its state, layer, drawing and effects files share.
#pragma once

#include "graphics/canvas.h"
#include "graphics/context.h"

struct KrGContextState {
  KrGAffineTransform base = {1, 0, 0, 1, 0, 0};
  KrGAffineTransform user = {1, 0, 0, 1, 0, 0};
  float opacity = 1;
  int32_t blend_mode = kKrGBlendModeSourceOver;
  bool antialias = false;
  KrGPaint *fill_paint = nullptr;
  float fill_opacity = 1;
  int32_t fill_rule = kKrGFillRuleNonZero;
  int32_t fill_paint_style = 0;
  KrGPaint *stroke_paint = nullptr;
  float stroke_opacity = 1;
  float stroke_width = 0;
  int32_t join_style = kKrGJoinStyleBevel;
  int32_t cap_style = kKrGCapStyleButt;
  float miter_limit = 0;
  KrGDashes *dashes = nullptr;
  int32_t stroke_paint_style = 0;
  bool layer_mark = false;
  KrGContextState *link = nullptr;
};

struct KrGContextLayer {
  KrGCanvas *canvas = nullptr;
  uint32_t nesting = 0;
  int32_t origin_x = 0, origin_y = 0;
  bool has_effects = false;
  KrGEffects effects = {};
  KrGContextLayer *link = nullptr;
};

struct KrGContext {
  KrGContextState *state = nullptr;
  KrGContextLayer *layer = nullptr;
  KrGPath *path = nullptr;
  // The last consumed path, emptied and kept for the next shape: the current
  // path is the context's alone, so its storage can be reused.
  KrGPath *spare_path = nullptr;
  bool valid = true;
  int32_t references = 1;
};

inline bool KrGContextIsUsable(const KrGContext *context) { return context != nullptr && context->valid; }
inline KrGCanvas &KrGContextCanvas(KrGContext *context) { return *context->layer->canvas; }

// Ends the current path after a fill, stroke or clip.
void KrGContextReleasePath(KrGContext *context);
[[nodiscard]] bool KrGContextPushState(KrGContext *context);
void KrGContextPopState(KrGContext *context);
// A layer over a new cleared bitmap of the size, or over a given canvas.
[[nodiscard]] bool KrGContextLayerCreateWithSize(int32_t width, int32_t height, KrGContextLayer *&r_layer);
void KrGContextLayerDestroy(KrGContextLayer *layer);

bool KrGContextSetupPaint(KrGContext *context, float opacity, KrGPaint *paint, int32_t paint_style,
                          KrGRasterPaint &r_paint);
bool KrGContextSetupFillPaint(KrGContext *context, KrGRasterPaint &r_paint);
bool KrGContextSetupStrokePaint(KrGContext *context, KrGRasterPaint &r_paint);

// The spread and blur passes over 8-bit coverage rows (effects.cpp): each
// blur pass widens its rows by twice the radius and returns the new width;
// a transposed pass writes columns as rows for the next pass.
int32_t KrGBoxBlur(const uint8_t *source, int32_t source_stride, uint8_t *destination, int32_t radius, int32_t width,
                   int32_t height, bool transpose);
int32_t KrGBoxBlurWeighted(const uint8_t *source, int32_t source_stride, uint8_t *destination, int32_t radius,
                           int32_t width, int32_t height, bool transpose, int32_t outer_weight);
[[nodiscard]] bool KrGMaskDilate(const uint8_t *source, int32_t source_stride, uint8_t *destination, int32_t a, int32_t b,
                                 int32_t width, int32_t height, int32_t &r_width, int32_t &r_height);
void KrGContextApplyEffects(KrGContext *context, const KrGContextLayer &ended, const KrGEffects &effects);
