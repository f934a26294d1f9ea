// The engine-wide state of images that start-up sets afresh before a project
// loads its stacks: the image cache's bookkeeping and the paint tools.
#pragma once

// Empties the image cache: nothing cached, the usage 0 and the limit back at
// its default of 256 MiB.
void KrImageCacheReset();

// Takes the paint tools' brush, eraser and spray shapes and their cursors
// from the image objects of the loaded stacks.
void KrPaintToolsInitialize();
