// The rows of the field's text forms: its text as plain, list-labelled and
// formatted strings, UTF-16 data, HTML, RTF and styledText arrays, read from
// and set as a card's paragraphs, for the whole field and for character
// chunks of it; and where a chunk sits (its indices, laid-out extent and
// encoding).
#include <climits>
#include <iterator>

#include "engine/objects/field-properties.h"
#include "engine/objects/field-text-forms.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/property-table.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "foundation/data.h"
#include "foundation/string.h"

namespace {

// A whole-field row's target as the range of all of the part's text.
KrFieldChunk WholeOf(void *target) {
  // The end is INT32_MAX rather than the text's length, so building this chunk touches no
  // paragraphs. The target has to be a KrPropertyTarget whose object is a field, as neither cast
  // checks it.
  const auto *object = static_cast<KrPropertyTarget *>(target);
  return {static_cast<KrField *>(object->object), object->part, 0, INT32_MAX, nullptr};
}

using ChunkOf = KrFieldChunk (*)(void *target);
using TextExport = bool (KrField::*)(uint32_t part, int32_t start, int32_t end, __KrString *&r_text);

// Returns a reference to the pointer held in the row's storage, so assigning through it changes
// the caller's variable. The cast is unchecked: T has to fit the value kind the row declares,
// __KrData for a binary string or __KrArray for an array.
template <typename T>
T *&Slot(void *storage) {
  return *static_cast<T **>(storage);
}

// The bool form lets a setter helper put the error in the context and return in one statement; the
// void getters ignore the result.
bool Fail(KrExecContext &context) { return context.dropErrorAndFail(); }

// The paragraphs of the part; null, the status at error, when memory runs
// out.
KrParagraph *ParagraphsOf(KrExecContext &context, const KrFieldChunk &chunk) {
  // The part chooses whose paragraphs are read. Callers return at once on null and need not call
  // Fail again.
  KrParagraph *first = chunk.field->getParagraphsForCard(chunk.part);
  if (first == nullptr) Fail(context);
  return first;
}

// A text form of the range as a string, or encoded as UTF-16 data.
template <ChunkOf kOf, TextExport kExport>
void GetString(KrExecContext &context, void *target, void *storage) {
  // The two template arguments make one body serve many rows: kOf turns the target into the whole
  // text or a chunk, and kExport is the field member that writes the form.
  const KrFieldChunk chunk = kOf(target);
  __KrString *&slot = Slot<__KrString>(storage);
  // The export writes straight into the row's storage, so the pointer is cleared before it is
  // handed over.
  slot = nullptr;
  if (!(chunk.field->*kExport)(chunk.part, chunk.start, chunk.end, slot)) Fail(context);
}

// Works in two steps: the export fills a local string, then that string is encoded into the data
// slot. Only the data reaches the storage, and a failure in either step leaves it null.
template <ChunkOf kOf, TextExport kExport>
void GetUtf16(KrExecContext &context, void *target, void *storage) {
  const KrFieldChunk chunk = kOf(target);
  __KrData *&slot = Slot<__KrData>(storage);
  slot = nullptr;
  KrAutoValue<__KrString> text;
  if (!(chunk.field->*kExport)(chunk.part, chunk.start, chunk.end, text.out())) {
    Fail(context);
    return;
  }
  // The encoder is given the context itself, so only the slot is reset here and Fail is not
  // called.
  if (!KrPropertyTextToUtf16(context, text.get(), slot)) slot = nullptr;
}

// exportHTML fills a __KrString pointer while the row's storage holds a __KrValue pointer. A
// reference to one cannot bind to the other, so the result goes through a local and is stored at
// the end, as null after a failure.
template <ChunkOf kOf, bool kEffective>
void GetHtml(KrExecContext &context, void *target, void *storage) {
  const KrFieldChunk chunk = kOf(target);
  __KrString *html = nullptr;
  if (!chunk.field->exportHTML(chunk.part, chunk.start, chunk.end, kEffective, html)) {
    html = nullptr;
    Fail(context);
  }
  Slot<__KrValue>(storage) = html;
}

// The two flags are independent, and the table uses all four combinations for the whole field and
// again for chunks.
template <ChunkOf kOf, bool kFormatted, bool kEffective>
void GetStyledText(KrExecContext &context, void *target, void *storage) {
  const KrFieldChunk chunk = kOf(target);
  __KrArray *&slot = Slot<__KrArray>(storage);
  slot = nullptr;
  if (!chunk.field->exportStyledTextOfPart(chunk.part, chunk.start, chunk.end, kFormatted, kEffective, slot)) {
    // Cleared again because the export had direct access to the slot; after a failure the caller
    // sees null whatever was written there.
    slot = nullptr;
    Fail(context);
  }
}

// Plain text set: the whole text cut into paragraphs (at blank lines for
// formattedText), or the range replaced.
__KrString *StringOf(void *storage) {
  // A null string counts as empty, so setting one clears the text or deletes the chunk instead of
  // passing null on. The HTML and styledText setters do not go through here and hand null to their
  // import.
  __KrString *text = Slot<__KrString>(storage);
  return text != nullptr ? text : kKrEmptyString;
}

bool SetWholeText(KrExecContext &context, const KrFieldChunk &whole, __KrString *text, bool formatted) {
  KrField *field = whole.field;
  // Read before the text is replaced, because the replacement may change the scroll and the
  // relayout below needs the old values.
  const int32_t h_scroll = field->getHScroll(), v_scroll = field->getVScroll();
  if (!field->setTextFromString(whole.part, text, formatted)) return Fail(context);
  // Only a formatted set on an open field is laid out again here; a failed set has already
  // returned.
  if (formatted && field->isOpen()) field->relayoutKeepingScroll(true, h_scroll, v_scroll);
  return true;
}

// Setters return nothing, so the bool is dropped; a failure is carried by the context alone.
template <bool kFormatted>
void SetText(KrExecContext &context, void *target, void *storage) {
  SetWholeText(context, WholeOf(target), StringOf(storage), kFormatted);
}

// When the data cannot be converted the field is not touched. The decoded string is held by a
// local that outlives the set.
template <bool kFormatted>
void SetUnicodeText(KrExecContext &context, void *target, void *storage) {
  KrAutoValue<__KrString> text;
  if (KrPropertyTextFromUtf16(context, Slot<__KrData>(storage), text.out()))
    SetWholeText(context, WholeOf(target), text.get(), kFormatted);
}

// The casts need a chunk whose indices are not negative: -1 would become 4294967295. The context
// goes along, so a failure is not reported a second time here.
bool SetRangeText(KrExecContext &context, const KrFieldChunk &chunk, __KrString *text) {
  return chunk.field->replaceRange(context, chunk.part, uint32_t(chunk.start), uint32_t(chunk.end), text);
}

void SetChunkText(KrExecContext &context, void *target, void *storage) {
  SetRangeText(context, KrFieldChunkOf(target), StringOf(storage));
}

void SetChunkUnicodeText(KrExecContext &context, void *target, void *storage) {
  KrAutoValue<__KrString> text;
  if (KrPropertyTextFromUtf16(context, Slot<__KrData>(storage), text.out()))
    SetRangeText(context, KrFieldChunkOf(target), text.get());
}

void GetRtf(KrExecContext &context, void *target, void *storage) {
  GetString<WholeOf, &KrField::exportRTF>(context, target, storage);
}

// While another import of the field is running, the set is refused: the text stays as it was, a
// message is put in the result, and setHtmlText still returns true, so no error is raised.
void SetHtml(KrExecContext &context, void *target, void *storage) {
  const KrFieldChunk whole = WholeOf(target);
  whole.field->setHtmlText(context, whole.part, Slot<__KrValue>(storage));
}

void SetRtf(KrExecContext &context, void *target, void *storage) {
  const KrFieldChunk whole = WholeOf(target);
  whole.field->setRtfText(context, whole.part, StringOf(storage));
}

// A null array is passed on as it is. The builder takes it as giving no paragraphs, which leaves
// the field with one empty paragraph.
void SetStyledText(KrExecContext &context, void *target, void *storage) {
  const KrFieldChunk whole = WholeOf(target);
  whole.field->setStyledText(context, whole.part, Slot<__KrArray>(storage));
}

// Refused during a running import just as the whole-field set is. The import raises a low end to
// the start, so a chunk from 5 to 3 becomes 5 to 5: nothing is removed and the new text goes in at
// 5.
void SetChunkHtml(KrExecContext &context, void *target, void *storage) {
  const KrFieldChunk chunk = KrFieldChunkOf(target);
  chunk.field->setHtmlTextOfRange(context, chunk.part, chunk.start, chunk.end, Slot<__KrValue>(storage));
}

void SetChunkRtf(KrExecContext &context, void *target, void *storage) {
  const KrFieldChunk chunk = KrFieldChunkOf(target);
  chunk.field->setRtfTextOfRange(context, chunk.part, chunk.start, chunk.end, StringOf(storage));
}

void SetChunkStyledText(KrExecContext &context, void *target, void *storage) {
  const KrFieldChunk chunk = KrFieldChunkOf(target);
  chunk.field->setStyledTextOfRange(context, chunk.part, chunk.start, chunk.end, Slot<__KrArray>(storage));
}

// The whole field's encoding: native or unicode when every paragraph
// agrees, else 2, which has no name.
void GetEncoding(KrExecContext &context, void *target, void *storage) {
  uint32_t &encoding = *static_cast<uint32_t *>(storage);
  // Set before the paragraphs are fetched, so the storage holds a defined value even on the error
  // return.
  encoding = 0;
  KrParagraph *first = ParagraphsOf(context, WholeOf(target));
  if (first == nullptr) return;
  bool first_unicode = false;
  KrParagraphTextIsUnicode(first, first_unicode);
  encoding = first_unicode ? 1 : 0;
  // The paragraphs form a ring, so the walk starts after the first and stops on coming back to it;
  // with a single paragraph the body never runs.
  for (KrParagraph *paragraph = first->next(); paragraph != first; paragraph = paragraph->next()) {
    bool unicode = false;
    KrParagraphTextIsUnicode(paragraph, unicode);
    // One disagreement settles the answer. Native, UTF-16, native gives 2 at the second paragraph.
    // A paragraph without text counts as native, so it also disagrees with a UTF-16 one.
    if (unicode != first_unicode) {
      encoding = 2;
      return;
    }
  }
}

// A chunk's encoding: unicode when its text cannot be held as native text.
void GetChunkEncoding(KrExecContext &context, void *target, void *storage) {
  // Judges the characters, not how the paragraphs hold them. Text held as UTF-16 whose characters
  // all fit the native encoding gives 0 here, while the whole-field row would give 1. The storage
  // is written only when the export succeeds.
  const KrFieldChunk chunk = KrFieldChunkOf(target);
  KrAutoValue<__KrString> text;
  if (!chunk.field->exportText(chunk.part, chunk.start, chunk.end, text.out())) {
    Fail(context);
    return;
  }
  *static_cast<uint32_t *>(storage) = KrStringCanBeNative(text.get()) ? 0 : 1;
}

// Converts a code unit index from 0 into a character number from 1. A chunk starting at 0 gives 1;
// one starting at 2, after a letter and its combining accent, gives 2, since the pair is one
// character.
void GetCharIndex(KrExecContext &context, void *target, void *storage) {
  const KrFieldChunk chunk = KrFieldChunkOf(target);
  KrParagraph *first = ParagraphsOf(context, chunk);
  if (first == nullptr) return;
  *static_cast<uint32_t *>(storage) = uint32_t(KrFieldCharacterIndex(first, chunk.start) + 1);
}

void GetLineIndex(KrExecContext &context, void *target, void *storage) {
  const KrFieldChunk chunk = KrFieldChunkOf(target);
  KrParagraph *first = ParagraphsOf(context, chunk);
  if (first == nullptr) return;
  // Copies, because KrFieldIndexToParagraph takes both by reference and may make them relative to
  // the paragraph it finds. Only the number is used afterwards.
  int32_t start = chunk.start, end = chunk.end;
  uint32_t number = 1;
  KrFieldIndexToParagraph(chunk.field, first, start, end, &number);
  *static_cast<uint32_t *>(storage) = number;
}

// The laid-out extent of the chunk: one side of it, or all as a rectangle.
enum Side { kLeft, kTop, kWidth, kHeight, kRect };

// Measures the shown text, so the chunk's part is not passed on. There is no error path: a closed
// field gives 0 for every side.
template <Side kSide>
void GetFormatted(KrExecContext &, void *target, void *storage) {
  const KrFieldChunk chunk = KrFieldChunkOf(target);
  KrFieldRangeExtent extent;
  KrFieldGetRangeExtent(chunk.field, chunk.start, chunk.end, extent);
  // The rectangle has its own branch because kRect is 4, one past the last index of the array
  // below. Its members are 16 bits wide, while the single-side rows keep all 32.
  if constexpr (kSide == kRect) {
    *static_cast<KrExecRectangle *>(storage) = {int16_t(extent.left), int16_t(extent.top), uint16_t(extent.width),
                                                uint16_t(extent.height)};
  } else {
    // The order has to match the Side enumerators, which are used as indices.
    const int32_t sides[] = {extent.left, extent.top, extent.width, extent.height};
    *static_cast<int32_t *>(storage) = sides[kSide];
  }
}

// The mode tells apart rows that share an id: text, for example, has one row for the whole field
// and one for character chunks.
constexpr uint32_t kWhole = kKrPropertyChunkModeObject;
constexpr uint32_t kChars = kKrPropertyChunkModeChars;

// A row serving both forms, and the plain and effective rows of one id.
constexpr KrPropertyInfo Row(uint32_t mode, uint32_t id, KrPropertyValueKind kind, KrPropertyGetter getter,
                             KrPropertySetter setter = nullptr, const void *type_info = nullptr) {
  return {id, 0, kind, type_info, getter, setter, 0, 0, mode};
}
// Differs from Row in the seventh member, 1 instead of 0. Each id and mode listed with Plain also
// needs its Effective row, which differs in the second member.
constexpr KrPropertyInfo Plain(uint32_t mode, uint32_t id, KrPropertyValueKind kind, KrPropertyGetter getter,
                               KrPropertySetter setter = nullptr) {
  return {id, 0, kind, nullptr, getter, setter, 1, 0, mode};
}
// Takes no setter, so effective forms can only be read.
constexpr KrPropertyInfo Effective(uint32_t mode, uint32_t id, KrPropertyValueKind kind, KrPropertyGetter getter) {
  return {id, 1, kind, nullptr, getter, nullptr, 1, 0, mode};
}

using F = KrField;
// A constant function pointer, so it can stand as the ChunkOf template argument just as WholeOf
// does.
constexpr auto kChunk = KrFieldChunkOf;

// Each row's kind has to agree with the type its getter and setter cast the storage to, as the
// compiler cannot check this through void pointers. Rows without a setter are read-only:
// formattedText can be set for the whole field but not for a chunk, and plainText for neither.
constexpr KrPropertyInfo kFieldRows[] = {
    Row(kWhole, kKrPropertyText, kKrPropertyTypeString, GetString<WholeOf, &F::exportText>, SetText<false>),
    Row(kWhole, kKrPropertyUnicodetext, kKrPropertyTypeBinaryString, GetUtf16<WholeOf, &F::exportText>,
        SetUnicodeText<false>),
    Plain(kWhole, kKrPropertyHtmltext, kKrPropertyTypeAny, GetHtml<WholeOf, false>, SetHtml),
    Effective(kWhole, kKrPropertyHtmltext, kKrPropertyTypeAny, GetHtml<WholeOf, true>),
    Row(kWhole, kKrPropertyRtftext, kKrPropertyTypeString, GetRtf, SetRtf),
    Plain(kWhole, kKrPropertyStyledtext, kKrPropertyTypeArray, GetStyledText<WholeOf, false, false>, SetStyledText),
    Effective(kWhole, kKrPropertyStyledtext, kKrPropertyTypeArray, GetStyledText<WholeOf, false, true>),
    Plain(kWhole, kKrPropertyFormattedstyledtext, kKrPropertyTypeArray, GetStyledText<WholeOf, true, false>),
    Effective(kWhole, kKrPropertyFormattedstyledtext, kKrPropertyTypeArray, GetStyledText<WholeOf, true, true>),
    Row(kWhole, kKrPropertyPlaintext, kKrPropertyTypeString, GetString<WholeOf, &F::exportPlainText>),
    Row(kWhole, kKrPropertyUnicodeplaintext, kKrPropertyTypeBinaryString, GetUtf16<WholeOf, &F::exportPlainText>),
    Row(kWhole, kKrPropertyFormattedtext, kKrPropertyTypeString, GetString<WholeOf, &F::exportFormattedText>,
        SetText<true>),
    Row(kWhole, kKrPropertyUnicodeformattedtext, kKrPropertyTypeBinaryString,
        GetUtf16<WholeOf, &F::exportFormattedText>, SetUnicodeText<true>),
    Row(kWhole, kKrPropertyEncoding, kKrPropertyTypeEnum, GetEncoding, nullptr, &kKrEncodingTypeInfo),

    Row(kChars, kKrPropertyText, kKrPropertyTypeString, GetString<kChunk, &F::exportText>, SetChunkText),
    Row(kChars, kKrPropertyUnicodetext, kKrPropertyTypeBinaryString, GetUtf16<kChunk, &F::exportText>,
        SetChunkUnicodeText),
    Row(kChars, kKrPropertyPlaintext, kKrPropertyTypeString, GetString<kChunk, &F::exportPlainText>),
    Row(kChars, kKrPropertyUnicodeplaintext, kKrPropertyTypeBinaryString, GetUtf16<kChunk, &F::exportPlainText>),
    Row(kChars, kKrPropertyFormattedtext, kKrPropertyTypeString, GetString<kChunk, &F::exportFormattedText>),
    Row(kChars, kKrPropertyUnicodeformattedtext, kKrPropertyTypeBinaryString,
        GetUtf16<kChunk, &F::exportFormattedText>),
    Row(kChars, kKrPropertyRtftext, kKrPropertyTypeString, GetString<kChunk, &F::exportRTF>, SetChunkRtf),
    Plain(kChars, kKrPropertyHtmltext, kKrPropertyTypeAny, GetHtml<kChunk, false>, SetChunkHtml),
    Effective(kChars, kKrPropertyHtmltext, kKrPropertyTypeAny, GetHtml<kChunk, true>),
    Plain(kChars, kKrPropertyStyledtext, kKrPropertyTypeArray, GetStyledText<kChunk, false, false>,
          SetChunkStyledText),
    Effective(kChars, kKrPropertyStyledtext, kKrPropertyTypeArray, GetStyledText<kChunk, false, true>),
    Plain(kChars, kKrPropertyFormattedstyledtext, kKrPropertyTypeArray, GetStyledText<kChunk, true, false>),
    Effective(kChars, kKrPropertyFormattedstyledtext, kKrPropertyTypeArray, GetStyledText<kChunk, true, true>),
    Row(kChars, kKrPropertyCharindex, kKrPropertyTypeUInt32ReadOnly, GetCharIndex),
    Row(kChars, kKrPropertyLineindex, kKrPropertyTypeUInt32ReadOnly, GetLineIndex),
    Row(kChars, kKrPropertyFormattedtop, kKrPropertyTypeInt32, GetFormatted<kTop>),
    Row(kChars, kKrPropertyFormattedleft, kKrPropertyTypeInt32, GetFormatted<kLeft>),
    Row(kChars, kKrPropertyFormattedwidth, kKrPropertyTypeInt32, GetFormatted<kWidth>),
    Row(kChars, kKrPropertyFormattedheight, kKrPropertyTypeInt32, GetFormatted<kHeight>),
    Row(kChars, kKrPropertyFormattedrect, kKrPropertyTypeRectangle, GetFormatted<kRect>),
    Row(kChars, kKrPropertyEncoding, kKrPropertyTypeEnum, GetChunkEncoding, nullptr, &kKrEncodingTypeInfo),
};

}  // namespace

// The row count is taken from the array, so a new row needs no change here. The first member links
// this table to the field's character property table.
const KrPropertyTable kKrFieldTextPropertyTable = {&kKrFieldCharPropertyTable, uint32_t(std::size(kFieldRows)),
                                                   kFieldRows};
