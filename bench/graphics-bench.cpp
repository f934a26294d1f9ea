// The graphics library's drawing beside the same drawing done directly with
// Cairo, into a 1920 × 1080 image: filling and stroking 10,000 paths of lines
// and curves, and compositing transparency layers. The ratio is the cost of
// the library's layer over the rasteriser.
#include <cairo.h>

#include <random>
#include <vector>

#include "bench/bench-support.h"
#include "graphics/context.h"

namespace {

// kPaths is also split evenly among the layers of BM_CompositeLayers, 10,000 / 100 = 100 shapes
// each; a count that 100 does not divide would leave the last shapes out of that benchmark.
constexpr int kWidth = 1920, kHeight = 1080, kPaths = 10000;

// Both AddShape loops rely on the number of points: 4 for a shape of lines, 10 for a curved one. A
// curved shape needs one point plus a multiple of three, or the loops read past the end.
struct Shape {
  std::vector<KrGPoint> points;  // a start, then each segment's points
  bool curved;
  float red, green, blue, alpha;
};

// Small closed shapes all over the image: quadrilaterals and curved blobs.
std::vector<Shape> MakeShapes() {
  // The fixed seed gives the same shapes on every run of the program, so that timings can be
  // compared.
  std::mt19937 random(29);
  std::uniform_real_distribution<float> x(0, kWidth), y(0, kHeight), offset(-30, 30), unit(0, 1);
  std::vector<Shape> shapes(kPaths);
  for (int i = 0; i < kPaths; ++i) {
    Shape &s = shapes[i];
    s.curved = i % 2 == 1;
    KrGPoint start = {x(random), y(random)};
    s.points.push_back(start);
    int points = s.curved ? 9 : 3;  // three cubics, or three lines
    // Each offset is taken from the start and not from the previous point, so a shape stays within
    // 30 units of its start on either axis, though it may cross the image's edge.
    for (int k = 0; k < points; ++k) s.points.push_back({start.x + offset(random), start.y + offset(random)});
    s.red = unit(random);
    s.green = unit(random);
    s.blue = unit(random);
    s.alpha = 0.5f + unit(random) / 2;
  }
  return shapes;
}

const KrBenchFoundation s_started;
const std::vector<Shape> s_shapes = MakeShapes();

// Owns the library's side for one benchmark call. The context is released before the library is
// finalized, the reverse of the order in which they were made.
struct Ours {
  KrGContext *context = nullptr;
  Ours() {
    if (!KrGInitialize() || !KrGContextCreate(kWidth, kHeight, true, context)) std::abort();
    KrGContextSetShouldAntialias(context, true);
  }
  ~Ours() {
    KrGContextRelease(context);
    KrGFinalize();
  }
  void AddShape(const Shape &s) {
    KrGContextMoveTo(context, s.points[0]);
    // Point 0 is the start, so segments begin at 1: a curved shape takes k = 1, 4, 7 and a shape
    // of lines k = 1, 2, 3.
    for (size_t k = 1; k < s.points.size(); k += s.curved ? 3 : 1) {
      if (s.curved)
        KrGContextCubicTo(context, s.points[k], s.points[k + 1], s.points[k + 2]);
      else
        KrGContextLineTo(context, s.points[k]);
    }
    KrGContextCloseSubpath(context);
  }
};

// The surface must stay declared above cr, because members are initialised in order and cr is made
// from it.
struct Direct {
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_t *cr = cairo_create(surface);
  Direct() { cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT); }
  ~Direct() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  void AddShape(const Shape &s) {
    cairo_move_to(cr, s.points[0].x, s.points[0].y);
    for (size_t k = 1; k < s.points.size(); k += s.curved ? 3 : 1) {
      if (s.curved)
        cairo_curve_to(cr, s.points[k].x, s.points[k].y, s.points[k + 1].x, s.points[k + 1].y, s.points[k + 2].x,
                       s.points[k + 2].y);
      else
        cairo_line_to(cr, s.points[k].x, s.points[k].y);
    }
    cairo_close_path(cr);
  }
};

void BM_FillPaths(benchmark::State &state) {
  Ours ours;
  Direct direct;
  // Neither image is cleared between iterations; both sides draw over their earlier results
  // equally often.
  KrBenchBesideBaseline(
      state,
      [&] {
        for (const Shape &s : s_shapes) {
          KrGContextSetFillRGBAColor(ours.context, s.red, s.green, s.blue, s.alpha);
          ours.AddShape(s);
          KrGContextFill(ours.context);
        }
      },
      [&] {
        for (const Shape &s : s_shapes) {
          cairo_set_source_rgba(direct.cr, s.red, s.green, s.blue, s.alpha);
          direct.AddShape(s);
          // Filling also empties Cairo's current path, so the next shape starts afresh.
          cairo_fill(direct.cr);
        }
      });
  // Asked once after the timing, so the check costs neither side anything.
  if (!KrGContextIsValid(ours.context)) state.SkipWithError("the context became invalid");
}
BENCHMARK(BM_FillPaths)->Unit(benchmark::kMillisecond);

void BM_StrokePaths(benchmark::State &state) {
  Ours ours;
  Direct direct;
  // The width and join are set once, outside the timed code, and hold for every stroke on both
  // sides.
  KrGContextSetStrokeWidth(ours.context, 2);
  KrGContextSetStrokeJoinStyle(ours.context, kKrGJoinStyleRound);
  cairo_set_line_width(direct.cr, 2);
  cairo_set_line_join(direct.cr, CAIRO_LINE_JOIN_ROUND);
  KrBenchBesideBaseline(
      state,
      [&] {
        for (const Shape &s : s_shapes) {
          KrGContextSetStrokeRGBAColor(ours.context, s.red, s.green, s.blue, s.alpha);
          ours.AddShape(s);
          KrGContextStroke(ours.context);
        }
      },
      [&] {
        for (const Shape &s : s_shapes) {
          cairo_set_source_rgba(direct.cr, s.red, s.green, s.blue, s.alpha);
          direct.AddShape(s);
          cairo_stroke(direct.cr);
        }
      });
  if (!KrGContextIsValid(ours.context)) state.SkipWithError("the context became invalid");
}
BENCHMARK(BM_StrokePaths)->Unit(benchmark::kMillisecond);

// 100 half-opaque layers, each a 384 × 216 clip holding 100 of the shapes,
// composited onto the image.
void BM_CompositeLayers(benchmark::State &state) {
  Ours ours;
  Direct direct;
  constexpr int kLayers = 100, kShapesPerLayer = kPaths / kLayers;
  // Layers step through a 10 by 10 grid at half their own size, so neighbours overlap: layer 37
  // starts at x = 7 * 192 = 1344, y = 3 * 108 = 324. Those in the last column and row reach beyond
  // the image.
  auto area = [](int layer) {
    return KrGRectangle{float(layer % 10 * 192), float(layer / 10 * 108), 384, 216};
  };
  KrBenchBesideBaseline(
      state,
      [&] {
        for (int layer = 0; layer < kLayers; ++layer) {
          KrGContextSave(ours.context);
          KrGContextClipToRect(ours.context, area(layer));
          KrGContextSetOpacity(ours.context, 0.5f);
          KrGContextBegin(ours.context, false);
          for (int k = 0; k < kShapesPerLayer; ++k) {
            // Shapes keep their places all over the image while the clip covers at most 4% of it,
            // so most of a layer's shapes fall outside.
            const Shape &s = s_shapes[layer * kShapesPerLayer + k];
            // The shape's own alpha is ignored here, leaving the layer as the only source of
            // transparency.
            KrGContextSetFillRGBAColor(ours.context, s.red, s.green, s.blue, 1);
            ours.AddShape(s);
            KrGContextFill(ours.context);
          }
          KrGContextEnd(ours.context);
          KrGContextRestore(ours.context);
        }
      },
      [&] {
        for (int layer = 0; layer < kLayers; ++layer) {
          KrGRectangle r = area(layer);
          cairo_save(direct.cr);
          cairo_rectangle(direct.cr, r.x, r.y, r.width, r.height);
          cairo_clip(direct.cr);
          // Pushed after the clip, so that the group need only cover the clipped area.
          cairo_push_group(direct.cr);
          for (int k = 0; k < kShapesPerLayer; ++k) {
            const Shape &s = s_shapes[layer * kShapesPerLayer + k];
            cairo_set_source_rgba(direct.cr, s.red, s.green, s.blue, 1);
            direct.AddShape(s);
            cairo_fill(direct.cr);
          }
          cairo_pop_group_to_source(direct.cr);
          // An opacity of 0.5 lies between the 8-bit steps 127 and 128; this is the lower one,
          // about 0.498. The paint must come before the restore, which lifts the clip.
          cairo_paint_with_alpha(direct.cr, 127 / 255.0);
          cairo_restore(direct.cr);
        }
      });
  if (!KrGContextIsValid(ours.context)) state.SkipWithError("the context became invalid");
}
BENCHMARK(BM_CompositeLayers)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
