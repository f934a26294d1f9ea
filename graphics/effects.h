// Layer effects in the manner of an image editor's layer styles: drop and
// inner shadows, outer and inner glows and a colour overlay, drawn around and
// over the content of an effects layer when it ends.
#pragma once

#include <cstdint>

struct KrGGlowEffect {
  uint32_t colour;  // ARGB; the alpha is the opacity
  int32_t blend_mode;
  float size;    // how far the glow reaches, in user space
  float spread;  // 0-1: the part of the size that is solid before blurring
  bool source;   // inner glow: set from the edge, clear from the centre
};

struct KrGShadowEffect {
  uint32_t colour;
  int32_t blend_mode;
  float size;
  float spread;
  float x_offset, y_offset;  // user space
  bool knockout;             // drop shadow hidden where the content covers it
};

struct KrGEffects {
  uint32_t colour_overlay_colour;
  int32_t colour_overlay_blend_mode;
  KrGGlowEffect inner_glow;
  KrGShadowEffect inner_shadow;
  KrGGlowEffect outer_glow;
  KrGShadowEffect drop_shadow;
  bool has_colour_overlay;
  bool has_inner_glow;
  bool has_inner_shadow;
  bool has_outer_glow;
  bool has_drop_shadow;
  bool hide_content;  // only the effects are drawn
};
