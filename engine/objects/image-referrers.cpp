// The objects showing an image: buttons with it as an icon and fields with
// it in their text. They are held by handles, so a referrer that goes away
// is only noticed, and dropped, when the list is next walked.
#include <algorithm>

#include "engine/objects/image.h"

void KrImage::addReferrer(KrObject *object) {
  std::erase_if(m_referrers, [](const KrImageReferrerNode &node) { return node.object.getObject() == nullptr; });
  auto found = std::find_if(m_referrers.begin(), m_referrers.end(),
                            [object](const KrImageReferrerNode &node) { return node.object.getObject() == object; });
  if (found == m_referrers.begin() && found != m_referrers.end()) return;
  if (found != m_referrers.end()) {
    std::rotate(m_referrers.begin(), found, found + 1);
    return;
  }
  m_referrers.insert(m_referrers.begin(), KrImageReferrerNode{KrObjectHandle(object)});
}

// A referrer told of the change may add itself or others again: the list
// is walked as it was, and what was added meanwhile comes first.
void KrImage::notifyReferrers(bool deleting) {
  std::vector<KrImageReferrerNode> walked = std::move(m_referrers);
  m_referrers.clear();
  std::vector<KrImageReferrerNode> kept;
  for (KrImageReferrerNode &node : walked) {
    KrObject *object = node.object.getObject();
    if (object == nullptr) continue;
    if (object->imageChanged(this, deleting) && !deleting && node.object.getObject() != nullptr)
      kept.push_back(std::move(node));
  }
  if (deleting) {
    m_referrers.clear();
    return;
  }
  m_referrers.insert(m_referrers.end(), std::make_move_iterator(kept.begin()), std::make_move_iterator(kept.end()));
}
