// The image list: the patterns objects fill their slots with, one shared
// pattern per image object in use, made from the image's contents when its
// first user takes it and released when its last user gives it back. It is
// what the objects' pattern hooks answer to.
#pragma once

#include <cstdint>

#include "engine/objects/list-node.h"
#include "engine/objects/object-handle.h"
#include "engine/runtime/wiring.h"

class KrImage;
class KrObject;
class KrPattern;
struct KrPatternHooks;

// How an image object makes a pattern of its current contents, installed by
// the images layer.
struct KrImagePatternHooks {
  KrHook<bool(KrImage *image, KrPattern *&r_pattern)> create_pattern;
};
KR_HOOK_TABLE_MEMBERS(KrImagePatternHooks, "create_pattern");
extern KrImagePatternHooks KrTheImagePatternHooks;
// The answer while images make no patterns of their contents: no image
// gives one.
KrImagePatternHooks KrObjectsNoImagePatterns();
// Patterns of the image's pixels as it shows them (KrImage::createPattern).
KrImagePatternHooks KrObjectsImagePatterns();

class KrImageListNode : public KrListNode {
 public:
  explicit KrImageListNode(KrImage *image);
  ~KrImageListNode() override;

  KrImage *getImage() const;
  KrPattern *pattern = nullptr;
  uint32_t uses = 0;

 private:
  KrObjectHandle m_image;
};

class KrImageList {
 public:
  ~KrImageList() { clear(); }

  // The shared pattern of the image the id names for the object (in the
  // stacks of its behaviours, then its own), one more use of it; none
  // when no image is found or it gives no pattern.
  KrPattern *allocPattern(uint32_t image_id, KrObject *object);
  // Gives back one use of the slot's pattern and empties the slot; the
  // last use deletes the node and releases its pattern.
  void freePattern(KrPattern *&x_pattern);
  void clear();
  // The uses of the image's pattern, 0 when it has no node.
  uint32_t getUses(KrImage *image) const;

 private:
  KrImageListNode *m_nodes = nullptr;
};

// The engine's image list, emptied at shutdown.
extern KrImageList KrTheImageList;

// The object pattern hooks that take and give back the image list's
// patterns.
KrPatternHooks KrImageListPatternHooks();
