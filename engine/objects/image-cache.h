// The engine-wide state of images that start-up sets afresh before a project
// loads its stacks: the image cache's bookkeeping and the paint tools.
#pragma once

#include <cstdint>

struct KrGImage;

// Empties the image cache: nothing cached, the usage 0 and the limit back at
// its default of 256 MiB.
void KrImageCacheReset();

// The shape a paint tool stamps: the pixels of an image's first frame and
// the image's hot spot (1-based), which lands on the pointer. No image
// while no stack holds the tool's image.
struct KrPaintShape {
  KrGImage *image;
  int16_t x_hot;
  int16_t y_hot;
};

// Takes the brush, eraser and spray shapes from the images the loaded main
// stacks hold under their ids (108 brush, 102 eraser, 134 spray), dropping
// the shapes made before.
void KrPaintShapesInitialize();
// Drops the shapes (at shutdown, and by tests).
void KrPaintShapesFinalize();
// The shape of the brush (tool 2), eraser (7) or spray (25); null for any
// other tool.
const KrPaintShape *KrPaintShapeForTool(uint32_t tool);
