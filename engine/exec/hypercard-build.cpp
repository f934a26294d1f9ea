// Building a stack from the records of a HyperCard file: a new main stack
// from the stack template, one card per card record in page order, one
// shared background group per background, image controls for the pictures,
// groups of images for the icons and cursors, and audio clips for the
// sounds. Cards list their background, their picture and their own parts
// in that order; contents go to the part they name on the card they belong
// to.
#include "engine/exec/hypercard-build.h"

#include <deque>
#include <new>
#include <unordered_map>
#include <unordered_set>

#include "engine/exec/hypercard-import.h"
#include "engine/exec/interface-general-commands.h"
#include "engine/objects/hypercard-log.h"
#include "engine/objects/object-classes.h"
#include "foundation/error.h"

namespace {

// Object flag bits of a card or background from its flags byte.
void SetLayerFlags(KrObject *object, uint8_t flags) {
  if ((flags & 0x08) != 0) object->setFlag(true, 0x20000);
  if ((flags & 0x40) != 0) object->setFlag(true, 0x10000);
}

// A group from the template with background behaviour, shared by cards.
KrGroup *MakeSharedGroup() {
  KrGroup *group = KrHyperCardCopyTemplate<KrGroup>(kKrResetTemplateGroup);
  if (group == nullptr) return nullptr;
  group->setFlag(false, kKrGroupFlagGroupOnly);
  group->setFlag(true, kKrGroupFlagShared);
  return group;
}

KrRectangle PictureRectangle(const KrHyperCardRect &rect) {
  const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
  return {rect.left, rect.top, static_cast<uint16_t>(width > 0 ? width : 0),
          static_cast<uint16_t>(height > 0 ? height : 0)};
}

// The image of a picture record; its pixels have no place in the image
// control yet.
KrImage *MakePicture(const KrHyperCardPicture &picture, bool hidden) {
  KrImage *image = KrHyperCardCopyTemplate<KrImage>(kKrResetTemplateImage);
  if (image == nullptr) return nullptr;
  image->setId(picture.id);
  image->setRectangle(PictureRectangle(picture.image_rect));
  if (hidden) image->setFlag(false, kKrObjectFlagVisible);
  return image;
}

// The part's control among the controls of a ring (a group's children or
// a card's own parts): a field of the part id first, else a button.
template <typename Each>
KrControl *FindPart(uint16_t part_id, Each each) {
  KrControl *button = nullptr;
  KrControl *found = nullptr;
  each([&](KrControl *control) {
    if (found != nullptr || control->getAltId() != part_id) return;
    if (control->getType() == kKrObjectTypeField) found = control;
    else if (control->getType() == kKrObjectTypeButton && button == nullptr) button = control;
  });
  return found != nullptr ? found : button;
}

KrControl *FindInGroup(KrGroup *group, uint16_t part_id) {
  return FindPart(part_id, [group](auto visit) {
    if (KrControl *child = group->getControls()) {
      KrControl *each = child;
      do {
        visit(each);
        each = static_cast<KrControl *>(each->nextNode());
      } while (each != child);
    }
  });
}

KrControl *FindInList(const std::vector<KrControl *> &controls, uint16_t part_id) {
  return FindPart(part_id, [&controls](auto visit) {
    for (KrControl *control : controls) visit(control);
  });
}

struct Background {
  const KrHyperCardLayer *record;
  KrGroup *group;
};

class StackBuilder {
 public:
  explicit StackBuilder(KrHyperCardBuild &build) : m_build(build) {}

  void build() {
    const KrHyperCardFile &file = m_build.file;
    decodePictures();
    for (const KrHyperCardPicture &picture : file.pictures) m_pictures.emplace(picture.id, &picture);
    for (const KrHyperCardLayer &record : file.backgrounds) makeBackground(record);
    makeCardPictures();
    for (const KrHyperCardLayer *record : cardOrder()) makeCard(*record);
    for (const Background &background : m_backgrounds) m_build.stack->appendControl(background.group);
    for (KrImage *picture : m_card_picture_list) m_build.stack->appendControl(picture);
    makeIconGroups();
    // Clips take their ids from the stack, after every imported id.
    m_build.stack->setId(m_build.next_id);
    makeSounds();
    for (KrControl *control = m_build.stack->getControls(); control != nullptr;) {
      control->setParent(m_build.stack);
      control = static_cast<KrControl *>(control->nextNode());
      if (control == m_build.stack->getControls()) break;
    }
    if (KrCard *card = m_build.stack->getCards()) {
      KrCard *each = card;
      do {
        each->releaseControls();
        each = static_cast<KrCard *>(each->nextNode());
      } while (each != card);
    }
  }

 private:
  // The card records in page order (a card listed twice or missing from
  // the pages is converted once or not at all), else in file order.
  std::vector<const KrHyperCardLayer *> cardOrder() {
    std::vector<const KrHyperCardLayer *> order;
    const KrHyperCardFile &file = m_build.file;
    if (!file.has_pages) {
      for (const KrHyperCardLayer &card : file.cards) order.push_back(&card);
      return order;
    }
    // Each id takes the records of that id in file order, each once.
    std::unordered_map<uint32_t, std::deque<const KrHyperCardLayer *>> by_id;
    for (const KrHyperCardLayer &card : file.cards) by_id[card.id].push_back(&card);
    for (const KrHyperCardPageEntry &entry : file.pages) {
      auto found = by_id.find(entry.card_id);
      if (found == by_id.end() || found->second.empty()) continue;
      order.push_back(found->second.front());
      found->second.pop_front();
      m_marked.push_back(entry.marked);
    }
    return order;
  }

  // The pictures decode in file order, which their shared pattern table
  // follows, from a fresh table whatever was imported before; damage is
  // logged. Images hold no pixels yet, so the rows go again.
  void decodePictures() {
    KrHyperCardResetPatterns();
    for (const KrHyperCardPicture &picture : m_build.file.pictures) {
      KrHyperCardBitmap mask, image;
      if (!KrHyperCardDecodePicture(picture, mask, image)) {
        KrErrorReset();
        continue;
      }
      KrHyperCardBitmapFree(mask);
      KrHyperCardBitmapFree(image);
    }
  }

  const KrHyperCardPicture *findPicture(uint32_t id) {
    auto found = m_pictures.find(id);
    return found != m_pictures.end() ? found->second : nullptr;
  }

  KrGroup *findBackground(uint32_t id) {
    auto found = m_background_ids.find(id);
    return found != m_background_ids.end() ? found->second : nullptr;
  }

  void makeBackground(const KrHyperCardLayer &record) {
    KrGroup *group = MakeSharedGroup();
    if (group == nullptr) return;
    group->setId(record.id);
    if (!KrHyperCardSetName(group, record.name) || !KrHyperCardSetScript(group, record.script)) KrErrorReset();
    SetLayerFlags(group, record.flags);
    KrControl *children = nullptr;
    if (const KrHyperCardPicture *picture = findPicture(record.bitmap_id)) {
      m_background_pictures.insert(picture->id);
      if (KrImage *image = MakePicture(*picture, (record.flags & 0x20) != 0)) image->appendTo(children);
    }
    for (const KrHyperCardPart &part : record.parts) {
      if (KrControl *control = KrHyperCardMakeControl(m_build, part)) {
        control->appendTo(children);
      } else if (part.kind != 1 && part.kind != 2) {
        KrHyperCardImportLog("Error: bad object type %x", part.kind);
      }
    }
    // The card's rectangle first: a group given a new place moves its
    // children with it.
    group->setRectangle({0, 0, m_build.file.card_width, m_build.file.card_height});
    group->setControls(children);
    for (const KrHyperCardContent &content : record.contents)
      if (KrControl *control = FindInGroup(group, static_cast<uint16_t>(content.part_id)))
        KrHyperCardApplyContent(control, content, 0);
    m_backgrounds.push_back({&record, group});
    m_background_ids.emplace(record.id, group);
  }

  // Every picture no background took is a card picture, shown by the cards
  // that name it (hidden by the first card record that names it hidden).
  void makeCardPictures() {
    std::unordered_map<uint32_t, bool> hidden;
    for (const KrHyperCardLayer &card : m_build.file.cards)
      hidden.emplace(card.bitmap_id, (card.flags & 0x20) != 0);
    for (const KrHyperCardPicture &picture : m_build.file.pictures) {
      if (m_background_pictures.count(picture.id) != 0 || m_card_pictures.count(picture.id) != 0) continue;
      auto found = hidden.find(picture.id);
      KrImage *image = MakePicture(picture, found != hidden.end() && found->second);
      if (image == nullptr) continue;
      m_card_pictures.emplace(picture.id, image);
      m_card_picture_list.push_back(image);
    }
  }

  KrImage *cardPicture(const KrHyperCardLayer &record) {
    auto found = m_card_pictures.find(record.bitmap_id);
    return found != m_card_pictures.end() ? found->second : nullptr;
  }

  void makeCard(const KrHyperCardLayer &record) {
    KrStack *stack = m_build.stack;
    KrCard *card = KrHyperCardCopyTemplate<KrCard>(kKrResetTemplateCard);
    if (card == nullptr) return;
    card->setId(record.id);
    if (!KrHyperCardSetName(card, record.name) || !KrHyperCardSetScript(card, record.script)) KrErrorReset();
    SetLayerFlags(card, record.flags);
    const size_t position = m_cards_made++;
    card->setMarked(position < m_marked.size() && m_marked[position]);
    stack->appendCard(card);
    KrGroup *background = findBackground(record.background_id);
    if (background != nullptr) card->appendControl(background);
    if (KrImage *picture = cardPicture(record)) card->appendControl(picture);
    std::vector<KrControl *> parts;
    for (const KrHyperCardPart &part : record.parts) {
      KrControl *control = KrHyperCardMakeControl(m_build, part);
      if (control == nullptr) {
        if (part.kind != 1 && part.kind != 2) KrHyperCardImportLog("Error: Unknown object type %x", part.kind);
        continue;
      }
      stack->appendControl(control);
      card->appendControl(control);
      parts.push_back(control);
    }
    for (const KrHyperCardContent &content : record.contents) {
      KrControl *control = nullptr;
      if (content.part_id < 0)
        control = FindInList(parts, static_cast<uint16_t>(-content.part_id));
      else if (background != nullptr)
        control = FindInGroup(background, static_cast<uint16_t>(content.part_id));
      if (control != nullptr) KrHyperCardApplyContent(control, content, record.id);
    }
  }

  // Images in a group of the stack, left to right and then in rows, at
  // steps of their size; their pixels have no place in an image yet.
  template <typename Item>
  void makeImageGroup(const char *name, const std::vector<Item> &items, uint16_t size) {
    if (items.empty()) return;
    KrGroup *group = MakeSharedGroup();
    if (group == nullptr) return;
    group->setId(m_build.newId());
    if (!group->setNameFromCString(name)) KrErrorReset();
    KrControl *children = nullptr;
    int16_t x = 0, y = 0;
    for (const Item &item : items) {
      KrImage *image = KrHyperCardCopyTemplate<KrImage>(kKrResetTemplateImage);
      if (image == nullptr) continue;
      image->setId(item.id);
      if (!KrHyperCardSetName(image, item.name)) KrErrorReset();
      image->setRectangle({x, y, size, size});
      image->appendTo(children);
      x = static_cast<int16_t>(x + size);
      if (x >= 512) {
        x = 0;
        y = static_cast<int16_t>(y + size);
      }
    }
    group->setControls(children);
    m_build.stack->appendControl(group);
  }

  void makeIconGroups() {
    makeImageGroup("HC Icons", m_build.file.icons, 32);
    makeImageGroup("HC cursors", m_build.file.cursors, 16);
  }

  void makeSounds() {
    for (const KrHyperCardSound &sound : m_build.file.sounds) {
      KrAudioClip *clip = KrHyperCardCopyTemplate<KrAudioClip>(kKrResetTemplateAudioClip);
      if (clip == nullptr) continue;
      if (!KrHyperCardSetName(clip, sound.name) ||
          !clip->setSamples(reinterpret_cast<const uint8_t *>(sound.samples.data()),
                            static_cast<uint32_t>(sound.samples.size()))) {
        KrErrorReset();
        delete clip;
        continue;
      }
      clip->setFormat(0, 1, 1, sound.rate);
      m_build.stack->appendAudioClip(clip);
    }
  }

  KrHyperCardBuild &m_build;
  std::vector<Background> m_backgrounds;
  std::unordered_map<uint32_t, KrGroup *> m_background_ids;
  std::unordered_map<uint32_t, const KrHyperCardPicture *> m_pictures;
  std::unordered_set<uint32_t> m_background_pictures;
  std::unordered_map<uint32_t, KrImage *> m_card_pictures;
  std::vector<KrImage *> m_card_picture_list;
  std::vector<bool> m_marked;
  size_t m_cards_made = 0;
};

}  // namespace

bool KrHyperCardSetName(KrObject *object, const std::string &name) {
  KrAutoValue<__KrName> made;
  if (!KrNameCreateWithNativeChars(name.data(), static_cast<uint32_t>(name.size()), made.out())) return false;
  object->setName(made.get());
  return true;
}

bool KrHyperCardSetScript(KrObject *object, const std::string &script) {
  if (script.empty()) return true;
  KrAutoValue<__KrString> text;
  if (!KrHyperCardConvertText(script, true, text.out())) return false;
  object->setScriptText(text.get());
  return true;
}

void KrHyperCardBuildStack(KrHyperCardBuild &build) { StackBuilder(build).build(); }
