// The stack record: tag 3, the object record, the stack's own fields, the
// font table and property sets, then the records of everything the stack
// owns (cards, controls, audio and video clips) and last its substacks.
// Nothing closes the list of children: a reader stops at the first tag that
// names none and leaves it for its caller. After reading, the cards that
// place each group tell which groups are shared.
#include <algorithm>
#include <new>

#include "engine/objects/card.h"
#include "engine/objects/control-record.h"
#include "engine/objects/font-table.h"
#include "engine/objects/group.h"
#include "engine/objects/io.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/object-stream.h"
#include "engine/objects/stack-file.h"
#include "engine/objects/stack.h"
#include "engine/runtime/mode-hooks.h"
#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

constexpr uint8_t kStackTag = 3;
constexpr uint8_t kCardTag = 4;
// Titles are UTF-8 from here on, in the legacy counted form until 7000.
constexpr uint32_t kUTF8TitleVersion = 5500;
// Files up to this version have neither title nor decorations.
constexpr uint32_t kUntitledVersion = 1000;
// Before this version the flags below meant something else.
constexpr uint32_t kModernFlagsVersion = 2300;
constexpr uint32_t kObsoleteFlags = 0x20 | 0x40 | 0x100 | 0x8000000;
// The old writers' largest screen stood for no limit.
constexpr uint16_t kOldMaxWidth = 1280;
constexpr uint16_t kOldMaxHeight = 1024;
constexpr uint16_t kDecorationsWindowShape = 0x20;

bool Unicode(uint32_t version) { return version >= kKrFileVersionUnicode; }

// A negative value counts as having no shape even with bit 0x20 set, as in -1. Writer and reader
// both ask this function whether the shape id follows, so a change here alters the record for
// both.
bool HasWindowShape(int16_t decorations) { return decorations >= 0 && (decorations & kDecorationsWindowShape) != 0; }

// A string read from a stream, released unless taken.
struct HeldString {
  __KrString *string = nullptr;
  // This also runs when KR_TRY leaves a function early, so a string already read is released on
  // failure as well.
  ~HeldString() { KrValueRelease(string); }
};

KrIOStatus WriteTitle(__KrString *title, KrStream *stream, uint32_t version) {
  // ReadTitle makes the same choices in the same order. The two must change together, or titles of
  // some versions are read in a form they were not written in.
  if (Unicode(version)) return KrIOWriteString(title, stream, true, 2);
  if (version >= kUTF8TitleVersion) return KrIOWriteLegacyStringUTF8(title, stream, 2);
  return KrIOWriteString(title, stream, false, 2);
}

KrIOStatus ReadTitle(__KrString *&r_title, KrStream *stream, uint32_t version) {
  if (Unicode(version)) return KrIOReadString(r_title, stream, true, 2);
  if (version >= kUTF8TitleVersion) return KrIOReadLegacyStringUTF8(r_title, stream, 2);
  return KrIOReadString(r_title, stream, false, 2);
}

template <typename T, typename Save>
KrIOStatus SaveRing(T *ring, Save save) {
  // An empty ring writes nothing at all, not even a count. The first failure ends the walk and is
  // returned.
  T *item = ring;
  if (item == nullptr) return kKrIOStatusSuccess;
  do {
    KR_TRY(save(item));
    item = static_cast<T *>(item->nextNode());
  } while (item != ring);
  return kKrIOStatusSuccess;
}

// One row for each group not yet marked shared, with the number of card entries that place it.
struct GroupCount {
  uint32_t id;
  uint32_t count;
  KrGroup *group;
};

template <typename Visit>
void ForEachEntry(KrCard *cards, Visit visit) {
  // The ring of cards must not be empty, since the first card is used before any test. When the
  // visitor returns false the whole walk ends, not just the current card's entries.
  KrCard *card = cards;
  do {
    if (KrCardControlRef *first = card->getControlRefs()) {
      KrCardControlRef *entry = first;
      do {
        if (!visit(card, entry)) return;
        entry = entry->next();
      } while (entry != first);
    }
    card = static_cast<KrCard *>(card->nextNode());
  } while (card != cards);
}

// Without memory for the table: each group on its own, stopping at the
// second card that places it.
void MarkByWalking(KrControl *controls, KrCard *cards) {
  KrControl *control = controls;
  do {
    if (control->getType() == kKrObjectTypeGroup && !control->getFlag(kKrGroupFlagShared)) {
      uint32_t places = 0;
      KrCard *last = nullptr;
      ForEachEntry(cards, [&](KrCard *card, KrCardControlRef *entry) {
        // The last card is remembered so that a second entry for the group on the same card does
        // not count as another card.
        if (entry->getId() == control->getId() && card != last) {
          last = card;
          places += 1;
        }
        return places < 2;
      });
      // A group that no card places is marked as well: only a count of exactly one leaves the flag
      // off.
      if (places != 1) control->setFlag(true, kKrGroupFlagShared);
    }
    control = static_cast<KrControl *>(control->nextNode());
  } while (control != controls);
}

}  // namespace

// Marks each group that is not placed exactly once, and never clears a mark. With groups 7, 9 and
// 12, where the cards place 7 once, 9 twice and 12 nowhere, 9 and 12 become shared. Without cards
// or controls nothing is marked.
void KrStack::markSharedGroups() {
  if (m_cards == nullptr || m_controls == nullptr) return;
  uint32_t count = 0;
  KrControl *control = m_controls;
  do {
    if (control->getType() == kKrObjectTypeGroup && !control->getFlag(kKrGroupFlagShared)) count += 1;
    control = static_cast<KrControl *>(control->nextNode());
  } while (control != m_controls);
  if (count == 0) return;
  GroupCount *groups;
  if (!KrMemoryNewArray(count, groups)) {
    // The failed allocation is not an error for the caller, because the slower walk does the job
    // without a table.
    KrErrorReset();
    MarkByWalking(m_controls, m_cards);
    return;
  }
  uint32_t index = 0;
  // The first walk ended back at m_controls, so this one starts there without resetting the
  // pointer. It must use the same test as the count above, or the rows would not fit the array.
  do {
    if (control->getType() == kKrObjectTypeGroup && !control->getFlag(kKrGroupFlagShared))
      groups[index++] = {control->getId(), 0, static_cast<KrGroup *>(control)};
    control = static_cast<KrControl *>(control->nextNode());
  } while (control != m_controls);
  // The binary search below needs the rows in order of id.
  std::sort(groups, groups + count, [](const GroupCount &a, const GroupCount &b) { return a.id < b.id; });
  ForEachEntry(m_cards, [&](KrCard *, KrCardControlRef *entry) {
    GroupCount *found = std::lower_bound(groups, groups + count, entry->getId(),
                                         [](const GroupCount &item, uint32_t id) { return item.id < id; });
    // The lower bound may be the end of the table or a row with a higher id. Entries for plain
    // controls and for groups already shared have no row and are passed over here.
    if (found != groups + count && found->id == entry->getId()) found->count += 1;
    return true;
  });
  for (uint32_t i = 0; i < count; ++i) {
    if (groups[i].count != 1) groups[i].group->setFlag(true, kKrGroupFlagShared);
  }
  KrMemoryDeleteArray(groups);
}


KrIOStatus KrStack::save(KrStream *stream, uint32_t part, bool force_extended, uint32_t version) {
  // The table is built before anything is written: the object record comes first in the stream and
  // holds the stack's font as an index into it. saveFields writes the table later.
  KrStackFileFontTableBuild(this, part);
  // The flags go out with the object record and tell the reader which fields follow, so they have
  // to be settled before KrObject::save. This one is taken from the pointer that saveFields tests,
  // which keeps the two in step.
  setFlag(m_link_colors != nullptr, kKrStackFlagLinkColorsRecord);
  const bool utf8_title = !Unicode(version) && version >= kUTF8TitleVersion;
  // For the legacy UTF-8 form the text helper decides whether there is a title to write; for the
  // other versions any title that is not empty counts.
  setFlag(utf8_title ? KrIOLegacyStringUTF8HoldsText(m_title) : !KrStringIsEmpty(m_title), kKrStackFlagTitleRecord);
  setFlag(false, kKrStackFlagClearedOnWrite);

  // The stored height takes the scroll in, so a stack that shows a menu bar
  // in its window reads back with its full height.
  const KrRectangle own = m_rectangle;
  // A full-screen stack is stored with the rectangle it had before, so the size of the screen does
  // not become its own.
  KrRectangle written = isFullScreen() ? m_pre_fullscreen_rect : m_rectangle;
  // The sum is made in 32 bits and then held to the range of the field. A height of 600 with a
  // scroll of 22 stores 622, 30 with -50 stores 0, and 65530 with 20 stores 65535 instead of
  // wrapping round.
  const int32_t height = int32_t(written.height) + m_v_scroll;
  written.height = uint16_t(height < 0 ? 0 : height > UINT16_MAX ? UINT16_MAX : height);
  KR_TRY(KrIOWriteUInt8(kStackTag, stream));
  // Readers take every stack of a file before 2700 as opaque; it is written
  // so, as cards are, so that the file reads back as it was written.
  const bool opaque = getFlag(kKrObjectFlagOpaque);
  if (version < kKrFileVersionExtended) setFlag(true, kKrObjectFlagOpaque);
  // KrObject::save writes from the members, so the rectangle and the opaque flag are changed for
  // that one call. The status is tested only after both are back; a KR_TRY on the call itself
  // would leave the live stack altered when writing fails.
  m_rectangle = written;
  KrIOStatus status = KrObject::save(stream, part, true, version);
  m_rectangle = own;
  setFlag(opaque, kKrObjectFlagOpaque);
  KR_TRY(status);
  // Two empty legacy strings.
  KR_TRY(KrIOWriteUInt16(0, stream));
  KR_TRY(KrIOWriteUInt16(0, stream));
  KR_TRY(saveFields(stream, part, version));
  return saveChildren(stream, part, force_extended, version);
}

// The order and the conditions here are the format. loadFields reads the same fields in the same
// order, and since nothing marks where an optional field begins, a difference on either side
// shifts all that follows.
KrIOStatus KrStack::saveFields(KrStream *stream, uint32_t part, uint32_t version) {
  const bool unicode = Unicode(version);
  KR_TRY(KrIOWriteUInt32(m_icon_id, stream));
  if (getFlag(kKrStackFlagTitleRecord)) KR_TRY(WriteTitle(m_title, stream, version));
  if (getFlag(kKrStackFlagDecorations)) {
    KR_TRY(KrIOWriteInt16(m_decorations, stream));
    if (HasWindowShape(m_decorations)) KR_TRY(KrIOWriteUInt32(m_window_shape_id, stream));
  }
  if (getFlag(kKrStackFlagResizable)) {
    for (uint16_t limit : {m_min_width, m_min_height, m_max_width, m_max_height})
      KR_TRY(KrIOWriteUInt16(limit, stream));
  }
  KR_TRY(KrIOWriteString(m_externals, stream, unicode, 2));
  KR_TRY(KrStackFileFontTableSave(stream, version));
  if (getFlag(kKrStackFlagStackFilesRecord)) {
    HeldString text;
    if (!getStackFiles(text.string)) return kKrIOStatusError;
    KR_TRY(KrIOWriteString(text.string, stream, unicode, 2));
  }
  if (getFlag(kKrStackFlagMenubarRecord)) KR_TRY(KrIOWriteName(m_menubar, stream, unicode, 2));
  if (m_link_colors != nullptr) {
    const KrStackLinkColors &colors = *m_link_colors;
    const KrObjectColor *values[] = {&colors.link, &colors.hilite, &colors.visited};
    __KrString *names[] = {colors.link_name, colors.hilite_name, colors.visited_name};
    for (int index = 0; index < 3; ++index) {
      // Each colour is followed at once by its name, in the order link, hilite, visited. A null
      // name is written as an empty string, which loadLinkColors turns back into null.
      const KrColor color = {values[index]->red, values[index]->green, values[index]->blue};
      KR_TRY(KrIOWriteColor(color, stream));
      KR_TRY(KrIOWriteString(names[index] != nullptr ? names[index] : kKrEmptyString, stream, unicode, 2));
    }
    KR_TRY(KrIOWriteUInt8(colors.underline_links, stream));
  }
  return saveCustomPropertySets(stream, version);
}

KrIOStatus KrStack::saveChildren(KrStream *stream, uint32_t part, bool force_extended, uint32_t version) {
  KR_TRY(SaveRing(m_cards, [&](KrCard *card) { return card->save(stream, part, force_extended, version); }));
  KR_TRY(SaveRing(m_controls, [&](KrControl *control) {
    return KrControlRecordSave(control, stream, part, force_extended, version);
  }));
  auto clip = [&](KrObject *item) { return KrClipRecordSave(item, stream, part, force_extended, version); };
  KR_TRY(SaveRing(m_audio_clips, clip));
  KR_TRY(SaveRing(m_video_clips, clip));
  // Substacks have to come last. A card or control written after one would be read as belonging to
  // that substack, because its own list of children ends only at a tag that names none.
  return SaveRing(m_substacks, [&](KrStack *stack) { return stack->save(stream, part, force_extended, version); });
}

KrIOStatus KrStack::saveExtendedData(KrObjectOutputStream &stream, uint32_t part, uint32_t version) {
  return saveWithExtendedData(stream, part, version);
}

// The stack's sub-block holds nothing this reader needs; what a newer
// writer put there is skipped.
KrIOStatus KrStack::loadExtendedData(KrObjectInputStream &stream, uint32_t version, uint32_t remaining) {
  if (remaining == 0) return kKrIOStatusSuccess;
  uint32_t tag, length, header_size;
  KR_TRY(stream.readTag(tag, length, header_size));
  // The first test makes the subtraction valid, and subtracting instead of adding keeps a huge
  // length from wrapping round. With 10 bytes remaining and a header of 4, a length of 7 is
  // refused because only 6 are left.
  if (header_size > remaining || length > remaining - header_size) return kKrIOStatusError;
  uint32_t skipped = length;
  // A tag with its low bit set has a four-byte number after it, which is counted in the length: of
  // a length of 20, 16 bytes are then left to skip.
  if ((tag & 1) != 0) {
    if (length < 4) return kKrIOStatusError;
    uint32_t ignored;
    KR_TRY(stream.readUInt32(ignored));
    skipped -= 4;
  }
  KR_TRY(stream.readBytes(nullptr, skipped));
  // What follows the sub-block belongs to the base object: of 40 bytes, with a header of 4 and a
  // length of 20, it gets 16.
  return KrObject::loadExtendedData(stream, version, remaining - header_size - length);
}

// The general entry always fails, since a stack is read through loadStackRecord, which is given
// the tag its caller has already taken from the stream.
KrIOStatus KrStack::load(KrStream *stream, uint32_t version) { return kKrIOStatusError; }

// Reads the stack and its children but not its substacks, and marks no shared groups; both are
// left to the caller. On return the stream stands at the tag that ended the children.
KrIOStatus KrStack::loadStackRecord(KrStream *stream, uint32_t version, uint8_t kind) {
  if (kind != kStackTag) return kKrIOStatusError;
  KR_TRY(KrObject::load(stream, version));
  // Takes both empty strings in one read: each is just a two-byte length. The value is not used.
  uint32_t legacy_strings;
  KR_TRY(KrIOReadUInt32(legacy_strings, stream));
  if (version < kKrFileVersionExtended) m_flags |= kKrObjectFlagOpaque;
  if (KrReadingMacCharset != 0) setExtraFlag(true, kKrStackStateMacCharset);
  KR_TRY(loadFields(stream, version));
  return loadChildren(stream, version);
}

KrIOStatus KrStack::loadTitleAndDecorations(KrStream *stream, uint32_t version) {
  if (version <= kUntitledVersion) {
    // Such a file holds neither field, so the flags must not announce them; otherwise the tests
    // below would read other data as a title.
    m_flags &= ~(kKrStackFlagTitleRecord | kKrStackFlagDecorations);
    return kKrIOStatusSuccess;
  }
  if (getFlag(kKrStackFlagTitleRecord)) {
    HeldString title;
    KR_TRY(ReadTitle(title.string, stream, version));
    setTitle(title.string);
  }
  if (getFlag(kKrStackFlagDecorations)) {
    KR_TRY(KrIOReadInt16(m_decorations, stream));
    if (HasWindowShape(m_decorations)) KR_TRY(KrIOReadUInt32(m_window_shape_id, stream));
  }
  return kKrIOStatusSuccess;
}

KrIOStatus KrStack::loadFields(KrStream *stream, uint32_t version) {
  const bool unicode = Unicode(version);
  KR_TRY(KrIOReadUInt32(m_icon_id, stream));
  KR_TRY(loadTitleAndDecorations(stream, version));
  if (version < kModernFlagsVersion) m_flags &= ~kObsoleteFlags;
  if (getFlag(kKrStackFlagResizable)) {
    for (uint16_t *limit : {&m_min_width, &m_min_height, &m_max_width, &m_max_height})
      KR_TRY(KrIOReadUInt16(*limit, stream));
    // Both values must match before the limits are lifted: 1280 by 1024 becomes no limit, while
    // 1280 by 768 stays as it is.
    if (m_max_width == kOldMaxWidth && m_max_height == kOldMaxHeight)
      m_max_width = m_max_height = kKrStackNoSizeLimit;
  }
  HeldString externals;
  KR_TRY(KrIOReadString(externals.string, stream, unicode, 2));
  setExternals(externals.string);
  if (version > kKrFileVersionLegacyFont) {
    KR_TRY(KrStackFileFontTableLoad(stream, version));
    // The stack's font could only be looked up once its table was in.
    if (getFlag(kKrStackFlagFontRecord)) {
      m_flags &= ~kKrStackFlagFontRecord;
      // The index is kept outside the stack, so it is used here, before loadChildren reads any
      // other object.
      if (!setFontFromTable(KrObjectLoadedFontIndex)) return kKrIOStatusError;
    }
  }
  if (getFlag(kKrStackFlagStackFilesRecord)) {
    HeldString text;
    KR_TRY(KrIOReadString(text.string, stream, unicode, 2));
    if (!setStackFiles(text.string)) return kKrIOStatusError;
  }
  if (getFlag(kKrStackFlagMenubarRecord)) {
    __KrName *menubar;
    KR_TRY(KrIOReadName(menubar, stream, unicode, 2));
    // The old name is released only after the new one has been read, so a failed read leaves the
    // menubar intact. The reference that was read passes to the stack and is not retained again.
    KrValueRelease(m_menubar);
    m_menubar = menubar;
  }
  if (getFlag(kKrStackFlagLinkColorsRecord)) KR_TRY(loadLinkColors(stream, unicode));
  return loadCustomPropertySets(stream, version);
}

KrIOStatus KrStack::loadLinkColors(KrStream *stream, bool unicode) {
  KrStackLinkColors colors = {};
  KrObjectColor *values[] = {&colors.link, &colors.hilite, &colors.visited};
  __KrString **names[] = {&colors.link_name, &colors.hilite_name, &colors.visited_name};
  // The status is carried along instead of returning early, because the names read so far belong
  // to this function. All paths reach the release at the end, even when the second name fails
  // after the first was read.
  KrIOStatus status = kKrIOStatusSuccess;
  for (int index = 0; index < 3 && status == kKrIOStatusSuccess; ++index) {
    KrColor color;
    status = KrIOReadColor(color, stream);
    if (status == kKrIOStatusSuccess) {
      *values[index] = {color.red, color.green, color.blue};
      status = KrIOReadString(*names[index], stream, unicode, 2);
    }
  }
  if (status == kKrIOStatusSuccess) status = KrIOReadUInt8(colors.underline_links, stream);
  // An empty name is none.
  for (__KrString **name : names) {
    if (*name != nullptr && KrStringIsEmpty(*name)) {
      KrValueRelease(*name);
      *name = nullptr;
    }
  }
  if (status == kKrIOStatusSuccess && !setLinkColors(&colors)) status = kKrIOStatusError;
  // setLinkColors has retained the names it keeps, so the references from the stream are released
  // on success too.
  for (__KrString **name : names) KrValueRelease(*name);
  return status;
}

KrIOStatus KrStack::loadChildren(KrStream *stream, uint32_t version) {
  for (;;) {
    uint8_t tag;
    KR_TRY(KrIOReadUInt8(tag, stream));
    KrObject *child;
    if (tag == kCardTag) {
      child = new (std::nothrow) KrCard;
    } else if (tag == kKrRecordTagAudioClip) {
      child = new (std::nothrow) KrAudioClip;
    } else if (tag == kKrRecordTagVideoClip) {
      child = new (std::nothrow) KrVideoClip;
    } else if (KrControlRecordIsTag(tag)) {
      child = KrControlRecordCreate(tag);
    } else {
      // save stored the rectangle from before full screen, so the one just read is also the one to
      // return to when full screen is switched off.
      m_pre_fullscreen_rect = m_rectangle;
      // The tag has already been consumed. Stepping back one byte lets the caller read it again,
      // as loadSubstacks does to see whether a stack follows.
      return KrStreamSeekBy(stream, -1);
    }
    if (child == nullptr) return kKrIOStatusError;
    // Set before the child is read, so that its loading code can already reach the stack.
    child->setParent(this);
    KrIOStatus status;
    if (tag == kCardTag) {
      status = child->load(stream, version);
    } else if (tag == kKrRecordTagAudioClip || tag == kKrRecordTagVideoClip) {
      status = KrClipRecordLoad(child, stream, version);
    } else {
      status = KrControlRecordLoad(static_cast<KrControl *>(child), stream, version);
    }
    if (status != kKrIOStatusSuccess) {
      // The child is not in a ring yet, so it must be deleted here. Children read before it stay
      // with the stack.
      delete child;
      return status;
    }
    if (tag == kCardTag) {
      KrCard *card = static_cast<KrCard *>(child);
      card->appendTo(m_cards);
      // The first card read becomes the current one, unless the stack already has one.
      if (m_current_card.getObject() == nullptr) m_current_card.setObject(card);
    } else if (tag == kKrRecordTagAudioClip) {
      static_cast<KrAudioClip *>(child)->appendTo(m_audio_clips);
    } else if (tag == kKrRecordTagVideoClip) {
      static_cast<KrVideoClip *>(child)->appendTo(m_video_clips);
    } else {
      static_cast<KrControl *>(child)->appendTo(m_controls);
    }
  }
}

// Takes stack records for as long as they follow one another, and makes each a substack of this
// stack. The first other tag is put back for the caller.
KrIOStatus KrStack::loadSubstacks(KrStream *stream, uint32_t version) {
  for (;;) {
    uint8_t tag;
    KR_TRY(KrIOReadUInt8(tag, stream));
    if (tag != kStackTag) return KrStreamSeekBy(stream, -1);
    KrStack *substack;
    if (!KrModeCreateStack(substack)) return kKrIOStatusError;
    substack->setParent(this);
    KrIOStatus status = substack->loadStackRecord(stream, version, kStackTag);
    if (status != kKrIOStatusSuccess) {
      delete substack;
      return status;
    }
    appendSubstack(substack);
    // The marks need the substack's cards and controls complete, which they are once its record
    // has loaded. Only the substack is marked here; this stack's own groups are left to the
    // caller.
    substack->markSharedGroups();
  }
}
