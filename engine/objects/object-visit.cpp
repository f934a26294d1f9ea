// Walks over object trees: the visit order, the visitor's fall-backs from a
// class to its base, and the minimum stack file version a tree needs.
#include <algorithm>

#include "engine/objects/block.h"
#include "engine/objects/object-classes.h"

// Walks an object tree with a visitor and uses such a walk to find the file version the tree
// needs. Each handler passes its object on to the one for its base class, ending at onObject, so a
// visitor that overrides onObject alone still receives every kind of object. Paragraphs and blocks
// have no such fall-back. A handler returning false ends the walk.
bool KrObjectVisitor::onObject(KrObject *object) { return true; }
bool KrObjectVisitor::onControl(KrControl *control) { return onObject(control); }
bool KrObjectVisitor::onStack(KrStack *stack) { return onObject(stack); }
bool KrObjectVisitor::onAudioClip(KrAudioClip *clip) { return onObject(clip); }
bool KrObjectVisitor::onVideoClip(KrVideoClip *clip) { return onObject(clip); }
bool KrObjectVisitor::onCard(KrCard *card) { return onObject(card); }
bool KrObjectVisitor::onStyledText(KrStyledText *text) { return onObject(text); }
bool KrObjectVisitor::onGroup(KrGroup *group) { return onControl(group); }
bool KrObjectVisitor::onField(KrField *field) { return onControl(field); }
bool KrObjectVisitor::onButton(KrButton *button) { return onControl(button); }
bool KrObjectVisitor::onImage(KrImage *image) { return onControl(image); }
bool KrObjectVisitor::onScrollbar(KrScrollbar *scrollbar) { return onControl(scrollbar); }
bool KrObjectVisitor::onPlayer(KrPlayer *player) { return onControl(player); }
bool KrObjectVisitor::onGraphic(KrGraphic *graphic) { return onControl(graphic); }
bool KrObjectVisitor::onEPS(KrEPS *eps) { return onControl(eps); }
bool KrObjectVisitor::onWidget(KrWidget *widget) { return onControl(widget); }
bool KrObjectVisitor::onParagraph(KrParagraph *paragraph) { return true; }
bool KrObjectVisitor::onBlock(KrBlock *block) { return true; }

bool KrObject::visit(uint32_t options, uint32_t part, KrObjectVisitor *visitor) {
  const bool post_order = (options & kKrVisitPostOrder) != 0;
  bool result = true;
  if (!post_order && !(result = visitSelf(part, visitor))) return false;
  if ((options & kKrVisitChildren) != 0 && !(result = visitChildren(options, part, visitor))) return false;
  // In post-order the object comes after its children, and is not visited at all if one of them
  // ended the walk.
  if (post_order) result = visitSelf(part, visitor);
  return result;
}

namespace {

// Takes the largest version any object asks for; once the newest version is
// reached nothing can raise it, and the walk ends.
class KrMinimumVersionVisitor : public KrObjectVisitor {
 public:
  // Reached through the fall-backs for stacks, cards and controls alike, so no other object
  // handler is needed.
  bool onObject(KrObject *object) override { return count(object->getMinimumFileVersion()); }
  bool onParagraph(KrParagraph *paragraph) override { return count(kKrFileVersionOldest); }
  bool onBlock(KrBlock *block) override { return count(block->getMinimumFileVersion()); }
  uint32_t getVersion() const { return m_version; }

 private:
  bool count(uint32_t version) {
    m_version = std::max(m_version, version);
    // False here means finished, not failed.
    return m_version < kKrFileVersionNewest;
  }

  uint32_t m_version = kKrFileVersionOldest;
};

}  // namespace

uint32_t KrObject::computeMinimumFileVersion() {
  KrMinimumVersionVisitor visitor;
  // The result of visit is ignored, since an early end still leaves the right answer in the
  // visitor.
  visit(kKrVisitChildren, 0, &visitor);
  return visitor.getVersion();
}
