// The clipboard and drag data properties over the engine's clipboards. A
// converted read answers only the forms that fit what the clipboard mainly
// holds (text read as files is no form, files read as text are their
// paths); a converted write replaces everything; a full write of one key
// adds to what is there; raw access works only under a lock, which the drag
// board always holds, and never writes into contents from another program.
#include "engine/exec/clipboard-properties.h"

#include <cassert>
#include <cstring>

#include "engine/runtime/value-utilities.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "engine/script/keyword-table.h"
#include "foundation/data.h"
#include "foundation/error.h"

namespace {

// Reads, writes and lists clipboard and drag data for script properties in three flavours:
// converted, full and raw. Each entry point maps its property number to a board and a flavour and
// hands over to the functions of that flavour. Converted and full access turn the key into a data
// kind through one shared table, and ReadKind and WriteKind then move the value between the script
// and the board. These two flavours take a counted lock for the length of the call, while raw
// access demands one that is already held. Converted reads report trouble through the result; full
// and raw reads throw.
struct KeyRow {
  const char *key;
  // The two columns differ only for rtf and html, which mean the converted text kinds in the
  // converted flavour and the stored forms in the full one.
  KrClipboardDataKind converted;
  KrClipboardDataKind full;
};
// Searched from the top, by key or by the full kind. Each full kind stands in one row only, so the
// key found for it is unambiguous; a new row must keep it so.
constexpr KeyRow kKeys[] = {
    {"text", kKrClipboardDataText, kKrClipboardDataText},
    {"unicode", kKrClipboardDataUnicode, kKrClipboardDataUnicode},
    {"styles", kKrClipboardDataStyles, kKrClipboardDataStyles},
    {"styledtext", kKrClipboardDataStyledText, kKrClipboardDataStyledText},
    {"rtftext", kKrClipboardDataRTFText, kKrClipboardDataRTFText},
    {"htmltext", kKrClipboardDataHTMLText, kKrClipboardDataHTMLText},
    {"image", kKrClipboardDataImage, kKrClipboardDataImage},
    {"files", kKrClipboardDataFiles, kKrClipboardDataFiles},
    {"private", kKrClipboardDataPrivate, kKrClipboardDataPrivate},
    {"objects", kKrClipboardDataObjects, kKrClipboardDataObjects},
    {"rtf", kKrClipboardDataRTFText, kKrClipboardDataRTF},
    {"html", kKrClipboardDataHTMLText, kKrClipboardDataHTML},
    {"png", kKrClipboardDataPNG, kKrClipboardDataPNG},
    {"gif", kKrClipboardDataGIF, kKrClipboardDataGIF},
    {"jpeg", kKrClipboardDataJPEG, kKrClipboardDataJPEG},
    {"windows bitmap", kKrClipboardDataWinBitmap, kKrClipboardDataWinBitmap},
    {"windows metafile", kKrClipboardDataWinMetafile, kKrClipboardDataWinMetafile},
    {"windows enhanced metafile", kKrClipboardDataWinEnhancedMetafile, kKrClipboardDataWinEnhancedMetafile},
};

// The keys of the converted flavour by what the clipboard mainly holds.
struct ContentKeys {
  KrClipboardDataKind content;
  // Rows with fewer than five kinds are filled up with zero entries, which ListKeys skips as
  // kKrClipboardDataNone.
  KrClipboardDataKind keys[5];
};
constexpr ContentKeys kContentKeys[] = {
    {kKrClipboardDataText,
     {kKrClipboardDataText, kKrClipboardDataUnicode, kKrClipboardDataStyles, kKrClipboardDataRTFText,
      kKrClipboardDataHTMLText}},
    {kKrClipboardDataImage, {kKrClipboardDataImage}},
    {kKrClipboardDataFiles, {kKrClipboardDataFiles, kKrClipboardDataText}},
    {kKrClipboardDataPrivate, {kKrClipboardDataPrivate}},
    {kKrClipboardDataObjects, {kKrClipboardDataObjects}},
};

// The keys of the full flavour, in the order they are listed.
constexpr KrClipboardDataKind kFullKeys[] = {
    kKrClipboardDataText,        kKrClipboardDataRTFText,    kKrClipboardDataHTMLText,
    kKrClipboardDataStyles,      kKrClipboardDataStyledText, kKrClipboardDataImage,
    kKrClipboardDataPNG,         kKrClipboardDataGIF,        kKrClipboardDataJPEG,
    kKrClipboardDataWinBitmap,   kKrClipboardDataWinMetafile, kKrClipboardDataWinEnhancedMetafile,
    kKrClipboardDataRTF,         kKrClipboardDataHTML,       kKrClipboardDataObjects,
    kKrClipboardDataFiles,       kKrClipboardDataPrivate,
};

struct DataProperty {
  uint16_t property;
  bool drag;
  KrClipboardDataFlavour flavour;
};
constexpr DataProperty kProperties[] = {
    {kKrPropertyClipboarddata, false, kKrClipboardDataConverted},
    {kKrPropertyDragdata, true, kKrClipboardDataConverted},
    {kKrPropertyFullclipboarddata, false, kKrClipboardDataFull},
    {kKrPropertyFulldragdata, true, kKrClipboardDataFull},
    {kKrPropertyRawclipboarddata, false, kKrClipboardDataRaw},
    {kKrPropertyRawdragdata, true, kKrClipboardDataRaw},
};

const DataProperty &PropertyOf(uint16_t property) {
  for (const DataProperty &row : kProperties)
    if (row.property == property) return row;
  // Where assertions are compiled out, a property without a row is treated as the first one, the
  // converted clipboard.
  assert(!"not a clipboard data property");
  return kProperties[0];
}

// The engine's clipboards go when the globals are reset; the next use
// makes them again. Null when they cannot be made.
KrClipboard *Board(bool drag) {
  // The two globals are read only after the open has succeeded, since it may just have made them.
  if (!KrClipboardsOpen()) return nullptr;
  return drag ? KrTheDragBoard : KrTheClipboard;
}

// A lock raises the count even when its pull fails, so every lock is
// undone, whether or not it succeeded.
class Lock {
 public:
  // A null clipboard is accepted and counts as not locked, so callers can build the guard first
  // and test afterwards. Keep it a local variable and do not copy it, as each copy would unlock
  // once more.
  explicit Lock(KrClipboard *clipboard) : m_clipboard(clipboard) {
    m_locked = m_clipboard != nullptr && m_clipboard->lock();
  }
  ~Lock() {
    if (m_clipboard != nullptr) m_clipboard->unlock();
  }
  bool locked() const { return m_locked; }

 private:
  KrClipboard *m_clipboard;
  bool m_locked;
};

// Raises no script error: the script gets empty data and finds the reason in the result. r_value
// must not hold a reference yet, since it is overwritten without a release.
void AnswerEmpty(KrExecContext &context, const char *result, __KrValue *&r_value) {
  context.setTheResultToCString(result);
  r_value = KrValueRetain(kKrEmptyData);
}

// Whether a converted key fits what the clipboard mainly holds: its own
// kind, text for files, and every form of text for text.
bool ConvertedKeyFits(KrClipboardDataKind content, KrClipboardDataKind key) {
  // Without this test an unknown key on an empty clipboard would pass the next one, both kinds
  // being kKrClipboardDataNone.
  if (content == kKrClipboardDataNone || key == kKrClipboardDataNone) return false;
  if (key == content) return true;
  if (content == kKrClipboardDataFiles) return key == kKrClipboardDataText;
  // Relies on the order of the enumeration: a kind inserted between kKrClipboardDataUnicode and
  // kKrClipboardDataHTMLText would be taken for a form of text.
  return content == kKrClipboardDataText && key >= kKrClipboardDataUnicode && key <= kKrClipboardDataHTMLText;
}

// The value is read after the copy has filled it.
template <typename T>
bool Answer(bool copied, T *const &value, __KrValue *&r_value) {
  // The copy runs while the arguments of this call are evaluated, in no fixed order. A pointer
  // passed by value could still be the null from before the copy, which is why value is a
  // reference. On failure r_value stays untouched.
  if (copied) r_value = value;
  return copied;
}

// The form of one kind as the clipboard holds it or makes it, as a new
// value; false when there is none. UTF-16 text is the converted flavour's
// only.
bool ReadKind(KrClipboard &clipboard, KrClipboardDataKind kind, __KrValue *&r_value) {
  // Only the variable that suits the kind is filled, and its reference passes to the caller
  // through r_value, so nothing is released here.
  __KrString *text = nullptr;
  __KrData *data = nullptr;
  __KrArray *array = nullptr;
  switch (kind) {
    case kKrClipboardDataText:
      return Answer(clipboard.copyText(text), text, r_value);
    case kKrClipboardDataUnicode: {
      // The text is only a step towards the UTF-16 data, so a guard releases it on every way out.
      KrAutoValue<__KrString> copied;
      if (!clipboard.copyText(copied.out())) return false;
      if (!KrStringEncode(copied.get(), kKrStringEncodingUTF16, false, data)) {
        // The callers report a missing form in their own way, so the encoding error must not stay
        // pending.
        KrErrorReset();
        return false;
      }
      return Answer(true, data, r_value);
    }
    case kKrClipboardDataStyles:
      return Answer(clipboard.copyStyledText(data), data, r_value);
    case kKrClipboardDataStyledText:
      return Answer(clipboard.copyStyledTextArray(array), array, r_value);
    case kKrClipboardDataRTFText:
      return Answer(clipboard.copyRTFText(data), data, r_value);
    case kKrClipboardDataHTMLText:
      return Answer(clipboard.copyHTMLText(text), text, r_value);
    case kKrClipboardDataImage:
      return Answer(clipboard.copyImage(data), data, r_value);
    case kKrClipboardDataFiles:
      return Answer(clipboard.copyFileList(text), text, r_value);
    case kKrClipboardDataPrivate:
      return Answer(clipboard.copyPrivateData(data), data, r_value);
    case kKrClipboardDataObjects:
      return Answer(clipboard.copyObjects(data), data, r_value);
    case kKrClipboardDataRTF:
      return Answer(clipboard.copyRawRTF(data), data, r_value);
    case kKrClipboardDataHTML:
      return Answer(clipboard.copyRawHTML(text), text, r_value);
    case kKrClipboardDataPNG:
      return Answer(clipboard.copyPNG(data), data, r_value);
    case kKrClipboardDataGIF:
      return Answer(clipboard.copyGIF(data), data, r_value);
    case kKrClipboardDataJPEG:
      return Answer(clipboard.copyJPEG(data), data, r_value);
    case kKrClipboardDataWinBitmap:
      return Answer(clipboard.copyWinBitmap(data), data, r_value);
    case kKrClipboardDataWinMetafile:
      return Answer(clipboard.copyWinMetafile(data), data, r_value);
    case kKrClipboardDataWinEnhancedMetafile:
      return Answer(clipboard.copyWinEnhancedMetafile(data), data, r_value);
    case kKrClipboardDataNone:
      break;
  }
  return false;
}

// The value as the kind's form and added to the clipboard; false when it
// does not convert or the clipboard takes none of it (the context then
// holds the conversion's error, if any). The forms as stored are the full
// flavour's only; UTF-16 text the converted one's.
bool WriteKind(KrExecContext &context, KrClipboard &clipboard, KrClipboardDataKind kind, __KrValue *value) {
  KrAutoValue<__KrString> text;
  KrAutoValue<__KrData> data;
  KrAutoValue<__KrArray> array;
  // Each case runs one conversion, and the && after it keeps the clipboard from being written when
  // that conversion fails.
  auto as_text = [&] { return context.convertToString(value, text.out()); };
  auto as_data = [&] { return context.convertToData(value, data.out()); };
  switch (kind) {
    case kKrClipboardDataText:
      return as_text() && clipboard.addText(text.get());
    case kKrClipboardDataUnicode:
      if (!as_data()) return false;
      if (!KrStringDecode(data.get(), kKrStringEncodingUTF16, false, text.out())) {
        KrErrorReset();
        return false;
      }
      // Once decoded, the value is added just as for the key text.
      return clipboard.addText(text.get());
    case kKrClipboardDataStyles:
      return as_data() && clipboard.addStyledText(data.get());
    case kKrClipboardDataStyledText:
      return context.convertToArray(value, array.out()) && clipboard.addStyledTextArray(array.get());
    case kKrClipboardDataRTFText:
      return as_data() && clipboard.addRTFText(data.get());
    case kKrClipboardDataHTMLText:
      return as_text() && clipboard.addHTMLText(text.get());
    case kKrClipboardDataImage:
      return as_data() && clipboard.addImage(data.get());
    case kKrClipboardDataFiles:
      return as_text() && clipboard.addFileList(text.get());
    case kKrClipboardDataPrivate:
      return as_data() && clipboard.setPrivateData(data.get());
    case kKrClipboardDataObjects:
      return as_data() && clipboard.addObjects(data.get());
    case kKrClipboardDataRTF:
      return as_data() && clipboard.addRawRTF(data.get());
    case kKrClipboardDataHTML:
      return as_text() && clipboard.addRawHTML(text.get());
    case kKrClipboardDataPNG:
      return as_data() && clipboard.addPNG(data.get());
    case kKrClipboardDataGIF:
      return as_data() && clipboard.addGIF(data.get());
    case kKrClipboardDataJPEG:
      return as_data() && clipboard.addJPEG(data.get());
    case kKrClipboardDataWinBitmap:
      return as_data() && clipboard.addWinBitmap(data.get());
    case kKrClipboardDataWinMetafile:
      return as_data() && clipboard.addWinMetafile(data.get());
    case kKrClipboardDataWinEnhancedMetafile:
      return as_data() && clipboard.addWinEnhancedMetafile(data.get());
    case kKrClipboardDataNone:
      break;
  }
  return false;
}

// Whether the full flavour lists the key's kind.
bool HasKind(KrClipboard &clipboard, KrClipboardDataKind kind) {
  switch (kind) {
    case kKrClipboardDataText:
      // A clipboard that holds only files therefore lists text as well as files.
      return clipboard.hasAnyText() || clipboard.hasFileList();
    case kKrClipboardDataStyles:
    case kKrClipboardDataStyledText:
    case kKrClipboardDataRTFText:
    case kKrClipboardDataHTMLText:
      // One test serves all four kinds, so they are listed together or not at all.
      return clipboard.hasAnyStyledText();
    case kKrClipboardDataImage:
      return clipboard.hasImage();
    case kKrClipboardDataFiles:
      return clipboard.hasFileList();
    case kKrClipboardDataPrivate:
      return clipboard.hasPrivateData();
    case kKrClipboardDataObjects:
      return clipboard.hasObjects();
    case kKrClipboardDataRTF:
      return clipboard.hasRawRTF();
    case kKrClipboardDataHTML:
      return clipboard.hasRawHTML();
    case kKrClipboardDataPNG:
      return clipboard.hasPNG();
    case kKrClipboardDataGIF:
      return clipboard.hasGIF();
    case kKrClipboardDataJPEG:
      return clipboard.hasJPEG();
    case kKrClipboardDataWinBitmap:
      return clipboard.hasWinBitmap();
    case kKrClipboardDataWinMetafile:
      return clipboard.hasWinMetafile();
    case kKrClipboardDataWinEnhancedMetafile:
      return clipboard.hasWinEnhancedMetafile();
    // The full flavour has no UTF-16 key, and a key that is not in the table arrives as
    // kKrClipboardDataNone; neither is ever present.
    case kKrClipboardDataUnicode:
    case kKrClipboardDataNone:
      break;
  }
  return false;
}

// ---- Converted flavour.

void GetConverted(KrExecContext &context, KrClipboard *clipboard, KrClipboardDataKind kind, __KrValue *&r_value) {
  Lock lock(clipboard);
  if (!lock.locked()) return AnswerEmpty(context, "unable to query clipboard", r_value);
  const KrClipboardDataKind content = clipboard->getContentKind();
  // Files read as text are their paths.
  const KrClipboardDataKind form =
      content == kKrClipboardDataFiles && kind == kKrClipboardDataText ? kKrClipboardDataFiles : kind;
  // The fit is tested with the kind asked for, not with the form. With files on the clipboard and
  // the key text, kind is text and form is files: the fit holds and copyFileList gives the answer.
  // A failed ReadKind leaves r_value alone, so the empty answer overwrites no reference.
  if (!ConvertedKeyFits(content, kind) || !ReadKind(*clipboard, form, r_value))
    AnswerEmpty(context, "format not available", r_value);
}

// The contents go before the value is looked at, so an empty value or an unknown key simply
// empties the clipboard. The keys rtf and html can still be written, because the table has turned
// them into the converted text kinds before they get here.
void SetConverted(KrExecContext &context, KrClipboard *clipboard, KrClipboardDataKind kind, __KrValue *value) {
  Lock lock(clipboard);
  if (!lock.locked()) {
    context.dropErrorAndFail();
    return;
  }
  // Whatever follows, the old contents are gone.
  if (!clipboard->clear()) {
    context.dropErrorAndFail();
    return;
  }
  // The stored forms cannot be written in this flavour: they only empty it.
  if (kind == kKrClipboardDataNone || kind >= kKrClipboardDataRTF || KrValueIsEmpty(value)) return;
  // The clipboard is already empty at this point, so a value that does not convert leaves it
  // empty.
  if (!WriteKind(context, *clipboard, kind, value)) context.dropErrorAndFail();
}

// ---- Full flavour.

void GetFull(KrExecContext &context, KrClipboard *clipboard, KrClipboardDataKind kind, __KrValue *&r_value) {
  // What the clipboard mainly holds plays no part here: any form it can give is answered, and a
  // missing one throws instead of giving empty data.
  Lock lock(clipboard);
  if (kind == kKrClipboardDataUnicode || clipboard == nullptr || !ReadKind(*clipboard, kind, r_value))
    context.throwError(kKrExecErrorClipboardData);
}

bool SetFullKey(KrExecContext &context, KrClipboard *clipboard, KrClipboardDataKind kind, __KrValue *value) {
  Lock lock(clipboard);
  // Contents from another program are cleared as a whole so that the new key is not mixed with
  // them. This happens before the conversion, so a value that does not convert still costs the old
  // contents.
  if (clipboard != nullptr && clipboard->getRawClipboard()->isExternal()) clipboard->clear();
  if (kind == kKrClipboardDataUnicode || clipboard == nullptr || !WriteKind(context, *clipboard, kind, value)) {
    context.throwError(kKrExecErrorClipboardData);
    return false;
  }
  return true;
}

// Each element of the array is one key, written in the array's order; a
// failed element leaves the clipboard empty.
template <typename WriteKey>
void SetEachKey(KrExecContext &context, KrClipboard &clipboard, __KrArray *array, WriteKey write_key) {
  // The array replaces the contents, so the caller must have converted it and made sure of the
  // clipboard and its lock before coming here.
  clipboard.clear();
  uintptr_t iterator = 0;
  __KrName *key;
  __KrValue *value;
  while (KrArrayIterate(array, iterator, key, value))
    if (!write_key(key, value) || context.getStatus() != kKrExecStatusNormal) break;
  // Not every early stop empties the clipboard: with any other status the keys written so far
  // stay.
  if (context.hasError() || context.getStatus() == kKrExecStatusNotHandled) clipboard.clear();
}

void SetFullArray(KrExecContext &context, KrClipboard *clipboard, __KrValue *value) {
  KrAutoValue<__KrArray> array;
  // The conversion comes before SetEachKey clears the clipboard, so a value that is no array
  // leaves the contents as they were.
  if (clipboard == nullptr || !context.convertToArray(value, array.out()))
    return context.throwError(kKrExecErrorClipboardData);
  // Locks nest: SetFullKey takes one more for each element, and this outer one keeps the count
  // above zero until the whole array is done.
  Lock lock(clipboard);
  SetEachKey(context, *clipboard, array.get(), [&](__KrName *key, __KrValue *element) {
    // An unknown key becomes kKrClipboardDataNone, which WriteKind refuses, so a single such key
    // fails the whole array.
    return SetFullKey(context, clipboard, KrClipboardDataKindFromKey(key, kKrClipboardDataFull), element);
  });
}

// ---- Raw flavour: the platform's format names, exactly as they are.

bool CheckLocked(KrExecContext &context, KrClipboard *clipboard) {
  // Looks for a lock but takes none. A true answer also means that the clipboard is not null, and
  // the raw functions use the pointer on the strength of it.
  if (clipboard != nullptr && clipboard->isLocked()) return true;
  context.throwError(kKrExecErrorClipboardNotLocked);
  return false;
}

void GetRaw(KrExecContext &context, KrClipboard *clipboard, __KrName *key, __KrValue *&r_value) {
  if (!CheckLocked(context, clipboard)) return;
  KrRawClipboardItem *item = clipboard->getItem();
  // Each step passes a null on, so a missing item, a missing format and missing data all end in
  // the same error.
  KrRawClipboardRepresentation *found = item != nullptr ? item->findRepresentation(KrNameGetString(key)) : nullptr;
  __KrData *data = found != nullptr ? found->getData() : nullptr;
  if (data == nullptr) return context.throwError(kKrExecErrorClipboardData);
  // The caller gets a reference of its own, apart from the one the representation holds.
  r_value = KrValueRetain(data);
}

// The tests run in a fixed order with an error for each: no lock, contents from another program,
// no item to write to, and last a value that does not convert or is not accepted.
bool SetRawKey(KrExecContext &context, KrClipboard *clipboard, __KrName *key, __KrValue *value) {
  if (!CheckLocked(context, clipboard)) return false;
  if (clipboard->getRawClipboard()->isExternal()) {
    context.throwError(kKrExecErrorClipboardExternal);
    return false;
  }
  KrRawClipboardItem *item = clipboard->getItemForWrite();
  if (item == nullptr) {
    context.throwError(kKrExecErrorClipboardNoItem);
    return false;
  }
  KrAutoValue<__KrData> data;
  if (!context.convertToData(value, data.out()) || !item->addRepresentation(KrNameGetString(key), data.get())) {
    context.throwError(kKrExecErrorClipboardData);
    return false;
  }
  return true;
}

void SetRawArray(KrExecContext &context, KrClipboard *clipboard, __KrValue *value) {
  // SetRawKey tests the lock again for each element, but this first test is still needed, because
  // SetEachKey clears the clipboard before any element is written.
  if (!CheckLocked(context, clipboard)) return;
  KrAutoValue<__KrArray> array;
  if (!context.convertToArray(value, array.out())) return context.throwError(kKrExecErrorClipboardData);
  SetEachKey(context, *clipboard, array.get(),
             [&](__KrName *key, __KrValue *element) { return SetRawKey(context, clipboard, key, element); });
}

// ---- Keys.

// Each key on a line of its own.
bool AppendKey(__KrString *keys, __KrString *key) {
  // The line feed goes in front of every key but the first, so the list does not end in one.
  return (KrStringIsEmpty(keys) || KrStringAppendNativeChar(keys, '\n')) && KrStringAppend(keys, key);
}

bool AppendKindKey(__KrString *keys, KrClipboardDataKind kind, KrClipboardDataFlavour flavour) {
  KrAutoValue<__KrString> key;
  return KrStringCreateWithCString(KrClipboardDataKindKey(kind, flavour), key.out()) && AppendKey(keys, key.get());
}

bool ListKeys(KrClipboard &clipboard, KrClipboardDataFlavour flavour, __KrString *keys) {
  if (flavour == kKrClipboardDataFull) {
    // The order of the list is that of kFullKeys, whatever order the forms were added in.
    for (KrClipboardDataKind kind : kFullKeys)
      if (HasKind(clipboard, kind) && !AppendKindKey(keys, kind, flavour)) return false;
    return true;
  }
  const KrClipboardDataKind content = clipboard.getContentKind();
  for (const ContentKeys &row : kContentKeys) {
    // An empty clipboard matches no row, and the empty list counts as success. Text content lists
    // text, unicode, styles, rtf and html.
    if (row.content != content) continue;
    for (KrClipboardDataKind kind : row.keys)
      if (kind != kKrClipboardDataNone && !AppendKindKey(keys, kind, flavour)) return false;
  }
  return true;
}

bool ListRawKeys(KrClipboard &clipboard, __KrString *keys) {
  KrRawClipboardItem *item = clipboard.getItem();
  // No item counts as no formats, so the list is empty and the call still succeeds.
  const uint32_t count = item != nullptr ? item->getRepresentationCount() : 0;
  for (uint32_t i = 0; i < count; ++i) {
    KrRawClipboardRepresentation *representation = item->getRepresentationAt(i);
    __KrString *type = representation != nullptr ? representation->getTypeString() : nullptr;
    // An entry without a type name is passed over and does not end the listing.
    if (type != nullptr && !AppendKey(keys, type)) return false;
  }
  return true;
}

}  // namespace

KrClipboardDataKind KrClipboardDataKindFromKey(__KrName *key, KrClipboardDataFlavour flavour) {
  // A null key and an unknown one both give kKrClipboardDataNone. The key RTF, in any case, gives
  // kKrClipboardDataRTFText for the converted flavour and kKrClipboardDataRTF for the others.
  __KrString *text = key != nullptr ? KrNameGetString(key) : nullptr;
  if (text == nullptr) return kKrClipboardDataNone;
  for (const KeyRow &row : kKeys)
    if (KrStringIsEqualToCString(text, row.key, kKrStringOptionCompareCaseless))
      return flavour == kKrClipboardDataConverted ? row.converted : row.full;
  return kKrClipboardDataNone;
}

// The shift needs the HTML kinds to lie as far apart in the enumeration as the RTF kinds.
// Converted, kKrClipboardDataRTFText moves to kKrClipboardDataRTF and gives rtf; in the full
// flavour it stays and gives rtftext. A kind without a row gives empty text.
const char *KrClipboardDataKindKey(KrClipboardDataKind kind, KrClipboardDataFlavour flavour) {
  // The converted RTF and HTML go by the stored forms' keys.
  if (flavour == kKrClipboardDataConverted && (kind == kKrClipboardDataRTFText || kind == kKrClipboardDataHTMLText))
    kind = KrClipboardDataKind(kind + (kKrClipboardDataRTF - kKrClipboardDataRTFText));
  // Only the full column can be searched, as the converted one holds the RTF and HTML text kinds
  // twice.
  for (const KeyRow &row : kKeys)
    if (row.full == kind) return row.key;
  return "";
}

void KrClipboardGetDataProperty(KrExecContext &context, uint16_t property, __KrName *key, __KrValue *&r_value) {
  const DataProperty &row = PropertyOf(property);
  KrClipboard *clipboard = Board(row.drag);
  switch (row.flavour) {
    case kKrClipboardDataConverted:
      // Without a key the converted flavour means text, while the other two flavours refuse to
      // read without one.
      return GetConverted(context, clipboard,
                          key != nullptr ? KrClipboardDataKindFromKey(key, row.flavour) : kKrClipboardDataText,
                          r_value);
    case kKrClipboardDataFull:
      if (key == nullptr) return context.throwError(kKrExecErrorClipboardData);
      return GetFull(context, clipboard, KrClipboardDataKindFromKey(key, row.flavour), r_value);
    case kKrClipboardDataRaw:
      // A missing lock is reported ahead of the missing key, the same error that a read with a key
      // would give.
      if (key == nullptr) return context.throwError(clipboard != nullptr && clipboard->isLocked() ? kKrExecErrorClipboardData : kKrExecErrorClipboardNotLocked);
      return GetRaw(context, clipboard, key, r_value);
  }
}

void KrClipboardSetDataProperty(KrExecContext &context, uint16_t property, __KrName *key, __KrValue *value) {
  const DataProperty &row = PropertyOf(property);
  KrClipboard *clipboard = Board(row.drag);
  switch (row.flavour) {
    case kKrClipboardDataConverted:
      return SetConverted(context, clipboard,
                          key != nullptr ? KrClipboardDataKindFromKey(key, row.flavour) : kKrClipboardDataText, value);
    case kKrClipboardDataFull:
      // Without a key the value must be an array with one element for each key. For a single key
      // the answer can be dropped, because SetFullKey has thrown its own error by the time it
      // answers false; the array walk is what needs it.
      if (key == nullptr) return SetFullArray(context, clipboard, value);
      (void)SetFullKey(context, clipboard, KrClipboardDataKindFromKey(key, row.flavour), value);
      return;
    case kKrClipboardDataRaw:
      // SetRawArray replaces the contents, while a single raw key is added to the item that is
      // there.
      if (key == nullptr) return SetRawArray(context, clipboard, value);
      (void)SetRawKey(context, clipboard, key, value);
      return;
  }
}

bool KrClipboardEvalDataKeys(KrExecContext &context, uint16_t property, __KrString *&r_keys) {
  const DataProperty &row = PropertyOf(property);
  KrClipboard *clipboard = Board(row.drag);
  // This test must come before the guard below, which raises the lock count itself and would hide
  // that no lock was held.
  if (row.flavour == kKrClipboardDataRaw && !CheckLocked(context, clipboard)) return false;
  Lock lock(clipboard);
  KrAutoValue<__KrString> keys;
  // The lock test stands first because it is false for a null clipboard, which keeps the listers
  // from being called with one.
  const bool listed = lock.locked() && KrStringCreateMutable(0, keys.out()) &&
                      (row.flavour == kKrClipboardDataRaw ? ListRawKeys(*clipboard, keys.get())
                                                          : ListKeys(*clipboard, row.flavour, keys.get()));
  if (!listed) {
    // A failed listing does not stop the script: the pending error is dropped, the list is empty,
    // the reason goes into the result and the call answers true.
    KrErrorReset();
    context.setTheResultToCString("unable to query clipboard");
    r_keys = KrValueRetain(kKrEmptyString);
    return true;
  }
  r_keys = keys.take();
  return true;
}

bool KrClipboardEvalIsAmongDataKeys(KrExecContext &context, uint16_t property, __KrName *key, bool &r_result) {
  const DataProperty &row = PropertyOf(property);
  KrClipboard *clipboard = Board(row.drag);
  // Set at once so that the early returns leave a definite answer.
  r_result = false;
  if (row.flavour == kKrClipboardDataRaw) {
    if (!CheckLocked(context, clipboard)) return false;
    KrRawClipboardItem *item = clipboard->getItem();
    // The key is compared as a format name of the platform and does not go through the key table.
    r_result = item != nullptr && item->hasRepresentation(KrNameGetString(key));
    return true;
  }
  Lock lock(clipboard);
  if (!lock.locked()) {
    context.setTheResultToCString("unable to query clipboard");
    return true;
  }
  const KrClipboardDataKind kind = KrClipboardDataKindFromKey(key, row.flavour);
  // Nothing is read or converted to answer this. With text on the clipboard, the converted key rtf
  // becomes kKrClipboardDataRTFText, which lies in the range of text forms, so the answer is true.
  r_result = row.flavour == kKrClipboardDataFull ? HasKind(*clipboard, kind)
                                                 : ConvertedKeyFits(clipboard->getContentKind(), kind);
  return true;
}

bool KrClipboardEvalContentKind(KrExecContext &context, __KrName *&r_kind) {
  // This question is put to the clipboard only, never to the drag board.
  KrClipboard *clipboard = Board(false);
  Lock lock(clipboard);
  if (!lock.locked()) {
    context.setTheResultToCString("unable to access clipboard");
    r_kind = KrValueRetain(kKrEmptyName);
    return true;
  }
  const KrClipboardDataKind kind = clipboard->getContentKind();
  // The empty clipboard needs a word of its own, since kKrClipboardDataNone has no key and would
  // give empty text. Other contents go by their converted key, for example files.
  const char *name = kind == kKrClipboardDataNone ? "empty" : KrClipboardDataKindKey(kind, kKrClipboardDataConverted);
  return KrNameCreateWithNativeChars(name, uint32_t(strlen(name)), r_kind) || context.dropErrorAndFail();
}
