// The engine's image list: a ring of one node per image object in use as a
// pattern, so that every object showing the same image shares one pattern
// and the image is prepared once.
#include "engine/objects/pattern-image-list.h"

#include <new>

#include "engine/objects/object-classes.h"
#include "engine/objects/pattern.h"

// Hands out one shared pattern per image from a ring of counted nodes. The first request for an
// image adds a node and has the installed hook make the pattern; later requests find that node and
// only raise its count. Giving a pattern back looks the node up by pattern and lowers the count,
// and at zero the node goes and releases the pattern.
KrImagePatternHooks KrTheImagePatternHooks;
KR_WIRING_TABLE(KrTheImagePatternHooks, KrImagePatternHooks);

KrImagePatternHooks KrObjectsNoImagePatterns() {
  return {[](KrImage *, KrPattern *&r_pattern) {
    r_pattern = nullptr;
    return false;
  }};
}

KrImagePatternHooks KrObjectsImagePatterns() {
  return {[](KrImage *image, KrPattern *&r_pattern) {
    r_pattern = nullptr;
    return image != nullptr && image->createPattern(r_pattern);
  }};
}

KrImageList KrTheImageList;

namespace {

// The first node of the ring that matches, else null.
template <typename Match>
KrImageListNode *FindNode(KrImageListNode *nodes, Match match) {
  // The ring has no null end: the walk stops on coming back to its first node, and it tests a node
  // before checking for that, so an empty ring is turned away here.
  if (nodes == nullptr) return nullptr;
  KrListNode *at = nodes;
  do {
    auto *node = static_cast<KrImageListNode *>(at);
    if (match(node)) return node;
    at = at->nextNode();
  } while (at != nodes);
  return nullptr;
}

}  // namespace

KrImageListNode::KrImageListNode(KrImage *image) : m_image(image) {}

// The node holds a single pattern reference however many users there are; they are counted in uses
// instead.
KrImageListNode::~KrImageListNode() { KrPatternRelease(pattern); }

KrImage *KrImageListNode::getImage() const { return static_cast<KrImage *>(m_image.getObject()); }

KrPattern *KrImageList::allocPattern(uint32_t image_id, KrObject *object) {
  KrImage *image = object != nullptr ? object->findImageById(image_id) : nullptr;
  if (image == nullptr) return nullptr;
  KrImageListNode *node = FindNode(m_nodes, [image](KrImageListNode *at) { return at->getImage() == image; });
  if (node == nullptr) {
    node = new (std::nothrow) KrImageListNode(image);
    if (node == nullptr) return nullptr;
    node->appendTo(m_nodes);
  }
  // Zero uses means the node was just added, because the last free deletes its node. If no pattern
  // comes back, the node is removed again so that no entry without a pattern stays in the ring.
  if (node->uses == 0) {
    if (!KrTheImagePatternHooks.create_pattern(image, node->pattern)) node->pattern = nullptr;
    if (node->pattern == nullptr) {
      delete node->removeFrom(m_nodes);
      return nullptr;
    }
  }
  node->uses += 1;
  return node->pattern;
}

void KrImageList::freePattern(KrPattern *&x_pattern) {
  if (x_pattern == nullptr) return;
  KrPattern *pattern = x_pattern;
  KrImageListNode *node = FindNode(m_nodes, [pattern](KrImageListNode *at) { return at->pattern == pattern; });
  // A pattern with no node, for instance after clear(), leaves the caller's slot as it was.
  if (node == nullptr) return;
  x_pattern = nullptr;
  // Two users of one image bring uses to 2; the first free leaves 1 and the pattern in place, the
  // second deletes the node.
  if (--node->uses == 0) delete node->removeFrom(m_nodes);
}

void KrImageList::clear() {
  while (m_nodes != nullptr) delete m_nodes->removeFrom(m_nodes);
}

uint32_t KrImageList::getUses(KrImage *image) const {
  const KrImageListNode *node = FindNode(m_nodes, [image](KrImageListNode *at) { return at->getImage() == image; });
  return node != nullptr ? node->uses : 0;
}

KrPatternHooks KrImageListPatternHooks() {
  return {[](uint32_t image_id, KrObject *object) { return KrTheImageList.allocPattern(image_id, object); },
          [](KrPattern *pattern) { KrTheImageList.freePattern(pattern); }};
}
