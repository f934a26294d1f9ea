// The styledText writer: a range of a field's paragraphs as a sequence of
// paragraph arrays, each with its "style", "metadata" and a sequence of
// "runs" (each its "text", "metadata" and "style"). It is one pass of the
// export walker, which merges adjacent blocks of equal attributes into one
// run; formatted output also cuts the runs at the laid-out line ends and
// ends each line's run with a vertical tab, and effective output writes the
// values in force where the paragraph or block sets nothing.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/objects/field-properties.h"
#include "engine/objects/field.h"
#include "engine/objects/font.h"
#include "engine/objects/paragraph.h"
#include "engine/script/keyword-table.h"
#include "foundation/array.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/string.h"

namespace {

// By list style, 0 (no list) to 9.
const char *const kListStyleNames[] = {
    "", "disc", "circle", "square", "decimal", "lower latin", "upper latin", "lower roman", "upper roman", "skip"};
const char *const kTabAlignNames[] = {"left", "center", "right"};

class StyledTextWriter {
 public:
  explicit StyledTextWriter(bool effective) : m_effective(effective) {}

  static bool callback(void *context, KrFieldExportEvent event, KrFieldExportRecord &record) {
    StyledTextWriter &self = *static_cast<StyledTextWriter *>(context);
    switch (event) {
      case kKrFieldExportBeginParagraph:
        self.m_ok = self.beginParagraph(record);
        break;
      case kKrFieldExportEndParagraph:
        self.m_ok = self.endParagraph();
        break;
      case kKrFieldExportNativeText:
      case kKrFieldExportUnicodeText:
        self.m_ok = self.run(record);
        break;
      case kKrFieldExportLineBreak:
        self.m_ok = self.lineBreak();
        break;
    }
    return self.m_ok;
  }

  // The sequence made; false when memory ran out.
  bool start() { return KrArrayCreateMutable(m_result.out()); }
  bool ok() const { return m_ok; }
  __KrArray *take() { return m_result.take(); }

 private:
  // Each store takes over the value it is given.
  static bool store(__KrArray *array, __KrName *key, __KrValue *value) {
    const bool stored = value != nullptr && KrArrayStoreValue(array, false, key, value);
    if (value != nullptr) KrValueRelease(value);
    return stored;
  }
  static __KrValue *text(const char *chars) {
    __KrString *string = nullptr;
    return KrStringCreateWithNativeChars(chars, uint32_t(strlen(chars)), string) ? string : nullptr;
  }
  static __KrValue *integer(int32_t value) {
    __KrNumber *number = nullptr;
    return KrNumberCreateWithInteger(value, number) ? number : nullptr;
  }
  static __KrValue *boolean(bool value) { return KrValueRetain(value ? kKrTrue : kKrFalse); }
  static __KrValue *retained(__KrValue *value) { return KrValueRetain(value); }
  static __KrValue *nameText(__KrName *name) {
    return KrValueRetain(name != nullptr ? KrNameGetString(name) : kKrEmptyString);
  }
  // Three decimal 8-bit components joined by commas.
  static __KrValue *colour(uint32_t rgb) {
    char buffer[16];
    snprintf(buffer, sizeof buffer, "%u,%u,%u", (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    return text(buffer);
  }
  static __KrValue *formatted(uint32_t property, uint32_t value) {
    __KrString *string = nullptr;
    return KrTextAttributeFormat(property, value, string) ? string : nullptr;
  }
  static __KrValue *tabStops(const KrParagraphStyle &style) {
    __KrString *list = nullptr;
    return KrFieldFormatTabStops(kKrPropertyTabstops, style.tab_stops, style.tab_stop_count, list) ? list : nullptr;
  }
  static __KrValue *tabAlignments(const KrParagraphStyle &style) {
    std::string list;
    for (uint16_t index = 0; index < style.tab_align_count; ++index) {
      if (index != 0) list += ',';
      const uint32_t alignment = style.tab_alignments[index];
      list += kTabAlignNames[alignment < std::size(kTabAlignNames) ? alignment : 0];
    }
    return text(list.c_str());
  }

  bool paragraphStyle(const KrParagraphStyle &style, __KrArray *&r_array) const {
    KrAutoValue<__KrArray> array;
    if (!KrArrayCreateMutable(array.out())) return false;
    __KrArray *a = array.get();
    const bool e = m_effective;
    if (((style.flags & kKrParagraphStyleTextAlign) || e) &&
        !store(a, KrNAME("textAlign"), formatted(kKrPropertyTextalign, (style.packed & 0x3) << 9)))
      return false;
    if (style.flags & kKrParagraphStyleList) {
      const uint32_t list_style = (style.packed >> 2) & 0xF;
      if (!store(a, KrNAME("listStyle"),
                 text(list_style < std::size(kListStyleNames) ? kListStyleNames[list_style] : "")) ||
          !store(a, KrNAME("listDepth"), integer(int32_t((style.packed >> 6) & 0xF) + 1)))
        return false;
    }
    if (style.flags2 & kKrParagraphStyleListIndent) {
      if (!store(a, KrNAME("listIndent"), integer(style.list_indent))) return false;
    } else if (((style.flags & kKrParagraphStyleFirstIndent) || e) &&
               !store(a, KrNAME("firstIndent"), integer(style.first_indent))) {
      return false;
    }
    struct Value {
      bool written;
      __KrName *key;
      __KrValue *(*make)(const KrParagraphStyle &);
    };
    const Value kValues[] = {
        {(style.flags & kKrParagraphStyleLeftIndent) || e, KrNAME("leftIndent"),
         [](const KrParagraphStyle &s) { return integer(s.left_indent); }},
        {(style.flags3 & kKrParagraphStyleListIndex) != 0, KrNAME("listIndex"),
         [](const KrParagraphStyle &s) { return integer(s.list_index); }},
        {(style.flags & kKrParagraphStyleRightIndent) || e, KrNAME("rightIndent"),
         [](const KrParagraphStyle &s) { return integer(s.right_indent); }},
        {(style.flags & kKrParagraphStyleSpaceAbove) || e, KrNAME("spaceAbove"),
         [](const KrParagraphStyle &s) { return integer(s.space_above); }},
        {(style.flags & kKrParagraphStyleSpaceBelow) || e, KrNAME("spaceBelow"),
         [](const KrParagraphStyle &s) { return integer(s.space_below); }},
        {(style.flags & kKrParagraphStyleTabStops) || e, KrNAME("tabStops"), tabStops},
        {(style.flags2 & kKrParagraphStyleTabAlign) || e, KrNAME("tabAlign"), tabAlignments},
        {(style.flags2 & kKrParagraphStyleBackColor) != 0, KrNAME("backgroundColor"),
         [](const KrParagraphStyle &s) { return colour(s.back_color); }},
        {(style.flags2 & kKrParagraphStyleBorderWidth) || e, KrNAME("borderWidth"),
         [](const KrParagraphStyle &s) { return integer(s.border_width); }},
        {(style.flags2 & kKrParagraphStyleHGrid) || e, KrNAME("hGrid"),
         [](const KrParagraphStyle &s) { return boolean(s.switches & kKrParagraphSwitchHGrid); }},
        {(style.flags2 & kKrParagraphStyleVGrid) || e, KrNAME("vGrid"),
         [](const KrParagraphStyle &s) { return boolean(s.switches & kKrParagraphSwitchVGrid); }},
        {(style.flags2 & kKrParagraphStyleBorderColor) || e, KrNAME("borderColor"),
         [](const KrParagraphStyle &s) { return colour(s.border_color); }},
        {(style.flags2 & kKrParagraphStyleDontWrap) || e, KrNAME("dontWrap"),
         [](const KrParagraphStyle &s) { return boolean(s.switches & kKrParagraphSwitchDontWrap); }},
        {(style.flags3 & kKrParagraphStylePadding) || e, KrNAME("padding"),
         [](const KrParagraphStyle &s) { return integer(s.padding); }},
        {(style.switches & kKrParagraphSwitchHidden) || e, KrNAME("hidden"),
         [](const KrParagraphStyle &s) { return boolean(s.switches & kKrParagraphSwitchHidden); }},
    };
    for (const Value &value : kValues)
      if (value.written && !store(a, value.key, value.make(style))) return false;
    r_array = array.take();
    return true;
  }

  bool runStyle(const KrBlockStyle &style, __KrArray *&r_array) const {
    KrAutoValue<__KrArray> array;
    if (!KrArrayCreateMutable(array.out())) return false;
    __KrArray *a = array.get();
    const bool e = m_effective;
    if ((style.flags & kKrBlockStyleForeColor) || e) {
      if (!store(a, KrNAME("textColor"), colour(style.fore_color))) return false;
    }
    if ((style.flags & kKrBlockStyleBackColor) && !store(a, KrNAME("backgroundColor"), colour(style.back_color)))
      return false;
    if ((style.flags & kKrBlockStyleLinkText) && !store(a, KrNAME("linkText"), nameText(style.link_text))) return false;
    if ((style.flags & kKrBlockStyleImageSource) && !store(a, KrNAME("imageSource"), nameText(style.image_source)))
      return false;
    if (((style.flags & kKrBlockStyleFontName) || e) && !store(a, KrNAME("textFont"), nameText(style.font_name)))
      return false;
    if (((style.flags & kKrBlockStyleFontStyle) || e) &&
        !store(a, KrNAME("textStyle"), formatted(kKrPropertyTextstyle, style.font_style)))
      return false;
    if (((style.flags & kKrBlockStyleFontSize) || e) && !store(a, KrNAME("textSize"), integer(style.font_size)))
      return false;
    if ((style.flags2 & kKrBlockStyleTextShift) && !store(a, KrNAME("textShift"), integer(style.text_shift)))
      return false;
    r_array = array.take();
    return true;
  }

  bool beginParagraph(const KrFieldExportRecord &record) {
    ++m_paragraph_count;
    m_run_count = 0;
    if (!KrArrayCreateMutable(m_paragraph.out()) || !KrArrayCreateMutable(m_runs.out())) return false;
    if (record.has_paragraph_style || m_effective) {
      __KrArray *style;
      if (!paragraphStyle(record.paragraph_style, style) || !store(m_paragraph.get(), KrNAME("style"), style))
        return false;
    }
    const KrParagraphStyle &style = record.paragraph_style;
    if (record.has_paragraph_style && (style.flags3 & kKrParagraphStyleMetadata) &&
        !store(m_paragraph.get(), KrNAME("metadata"),
               retained(style.metadata != nullptr ? style.metadata : kKrEmptyString)))
      return false;
    return true;
  }

  // The open run goes at the next index of the runs.
  bool closeRun() {
    if (m_run.get() == nullptr) return true;
    if (!store(m_run.get(), KrNAME("text"), m_run_text.take())) return false;
    return KrArrayStoreValueAtIndex(m_runs.get(), ++m_run_count, m_run.get()) && (m_run.reset(), true);
  }

  bool openRun() { return KrArrayCreateMutable(m_run.out()) && KrStringMutableCopy(kKrEmptyString, m_run_text.out()); }

  bool run(const KrFieldExportRecord &record) {
    if (!closeRun() || !openRun()) return false;
    if (!KrStringAppendSubstring(m_run_text.get(), record.text,
                                 {uint32_t(record.piece_start), uint32_t(record.piece_length)}))
      return false;
    const KrBlockStyle &style = record.character_style;
    if ((style.flags & kKrBlockStyleMetadata) && style.metadata != nullptr &&
        !store(m_run.get(), KrNAME("metadata"), nameText(style.metadata)))
      return false;
    if (record.has_character_style || m_effective) {
      __KrArray *array;
      if (!runStyle(style, array) || !store(m_run.get(), KrNAME("style"), array)) return false;
    }
    return true;
  }

  bool lineBreak() {
    if (m_run.get() == nullptr && !openRun()) return false;
    return KrStringAppendChar(m_run_text.get(), 0x0B);
  }

  bool endParagraph() {
    if (!closeRun()) return false;
    if (!KrArrayStoreValue(m_paragraph.get(), false, KrNAME("runs"), m_runs.get())) return false;
    m_runs.reset();
    const bool stored = KrArrayStoreValueAtIndex(m_result.get(), m_paragraph_count, m_paragraph.get());
    m_paragraph.reset();
    return stored;
  }

  const bool m_effective;
  bool m_ok = true;
  int32_t m_paragraph_count = 0;
  int32_t m_run_count = 0;
  KrAutoValue<__KrArray> m_result, m_paragraph, m_runs, m_run;
  KrAutoValue<__KrString> m_run_text;
};

}  // namespace

bool KrField::exportStyledText(KrParagraph *first, int32_t start, int32_t end, bool formatted, bool effective,
                               __KrArray *&r_array) {
  uint32_t flags =
      kKrFieldExportParagraphs | kKrFieldExportText | kKrFieldExportParagraphStyle | kKrFieldExportCharacterStyle;
  if (formatted) flags |= kKrFieldExportLineBreaks;
  if (effective) flags |= kKrFieldExportEffective;
  StyledTextWriter writer(effective);
  if (!writer.start()) return false;
  exportParagraphs(flags, first, start, end, StyledTextWriter::callback, &writer);
  if (!writer.ok()) return false;
  r_array = writer.take();
  return true;
}

bool KrField::exportStyledTextOfPart(uint32_t part, int32_t start, int32_t end, bool formatted, bool effective,
                                     __KrArray *&r_array) {
  KrParagraph *first = getParagraphsForCard(part);
  return first != nullptr && exportStyledText(first, start, end, formatted, effective, r_array);
}
