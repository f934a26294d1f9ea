// The RTF writer: a range of a field's paragraphs as the small subset of
// Rich Text Format that the RTF reader reads back. Two walks of the export
// walker with the values in force: the first collects the font, colour and
// list tables, the second writes the document. Character formatting is
// written as changes from the state of the innermost open group; links,
// metadata and backgrounds each open a group of their own.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/objects/field.h"
#include "engine/objects/font.h"
#include "engine/objects/paragraph.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

// The formats hold one number and a few control words.
void AppendFormat(std::string &x_out, const char *format, int32_t value) {
  char buffer[128];
  // snprintf answers the length it wanted to write, which can exceed the buffer, or a negative
  // number on failure; the clamp to 0..127 keeps the append inside what was really written.
  const int count = snprintf(buffer, sizeof buffer, format, value);
  x_out.append(buffer, std::min(size_t(std::max(count, 0)), sizeof buffer - 1));
}

// A byte of single-byte text: printable ASCII but the three RTF specials as
// it is, the line break as a control word, anything else as a hex escape.
void AppendByte(std::string &x_out, uint8_t byte) {
  if (byte >= 32 && byte < 128 && byte != '\\' && byte != '{' && byte != '}') {
    x_out += char(byte);
  } else if (byte == 0x0B) {
    // The trailing space ends the control word, so text after it cannot run into its name; readers
    // swallow that space.
    x_out += "\\line ";
  } else {
    char buffer[8];
    // Two digits in every case, since a reader takes exactly two after the quote: '{' becomes \'7B
    // and byte 0x0B never gets here.
    snprintf(buffer, sizeof buffer, "\\'%02X", byte);
    x_out += buffer;
  }
}

bool IsAsciiLetter(uint32_t unit) { return (unit >= 'A' && unit <= 'Z') || (unit >= 'a' && unit <= 'z'); }

// The stretch of Unicode text from start (before end) that is either all
// expressible in the native set, its bytes then appended to r_bytes, or all
// not. A letter with one combining accent that composes to a native byte
// counts as native; a surrogate pair is one character. Answers the
// stretch's length in units.
int32_t KrTextSplitNativeRun(__KrString *text, int32_t start, int32_t end, bool &r_native, std::string &r_bytes) {
  // The caller must pass start < end; with an empty range r_native would stay unset. The first
  // character then always counts, so the answer is at least 1 and the loop in AppendText moves
  // forward.
  int32_t index = start;
  bool first = true;
  while (index < end) {
    const uint32_t unit = KrStringGetCharAtIndex(text, uint32_t(index));
    // Zero past the end fails both range tests below, so an accent or low surrogate beyond end is
    // never drawn into this stretch.
    const uint32_t next = index + 1 < end ? KrStringGetCharAtIndex(text, uint32_t(index + 1)) : 0;
    char byte = 0;
    int32_t length = 1;
    bool native;
    // Composition is tried before the single unit: a plain letter would otherwise pass as native
    // by itself and leave its accent behind as a stretch of its own. When the pair has no native
    // byte, the letter is judged alone and the accent on the next turn.
    if (IsAsciiLetter(unit) && next >= 0x300 && next <= 0x327 && KrUnicodeComposeToNative(unit, next, byte)) {
      native = true;
      length = 2;
    } else if (KrUnicodeCharToNative(char16_t(unit), byte)) {
      native = true;
    } else {
      native = false;
      // Both halves are stepped over together, so a stretch cannot end between them.
      if (unit >= 0xD800 && unit < 0xDC00 && next >= 0xDC00 && next < 0xE000) length = 2;
    }
    if (first) {
      r_native = native;
      first = false;
    } else if (native != r_native) {
      // Leaves before the byte is added and the index moved, so this character starts the next
      // stretch and r_bytes holds this one only. "ab" followed by U+2603 answers 2 with two bytes;
      // the next call starts at the snowman.
      break;
    }
    if (native) r_bytes += byte;
    index += length;
  }
  return index - start;
}

// Text of either kind as RTF.
void AppendText(std::string &x_out, __KrString *text, int32_t start, int32_t length) {
  const int32_t end = start + length;
  // Native text needs no splitting, as its bytes go out one by one through the escapes.
  if (KrStringIsNative(text)) {
    for (int32_t index = start; index < end; ++index)
      AppendByte(x_out, uint8_t(KrStringGetNativeCharAtIndex(text, uint32_t(index))));
    return;
  }
  int32_t index = start;
  while (index < end) {
    bool native = false;
    std::string bytes;
    const int32_t count = KrTextSplitNativeRun(text, index, end, native, bytes);
    if (native) {
      for (char byte : bytes) AppendByte(x_out, uint8_t(byte));
    } else {
      for (int32_t unit = index; unit < index + count; ++unit)
        AppendFormat(x_out, "\\u%d?", int32_t(KrStringGetCharAtIndex(text, uint32_t(unit))));
    }
    index += count;
  }
}

// Where a name stands decides whether ';' must be escaped: it ends a font entry but is ordinary
// inside a field's quoted argument.
enum class NameUse { kFontEntry, kFieldArgument };

// A name as native bytes, with the RTF specials escaped so that a name
// cannot end the group it stands in; '?' for what the native set lacks. In
// a font entry a ';' is a hex escape, which does not end the entry.
void AppendName(std::string &x_out, __KrName *name, NameUse use) {
  char *chars = nullptr;
  uint32_t count = 0;
  // A failed conversion appends nothing, and the entry or field around the name is still written,
  // with the name left empty.
  if (!KrStringConvertToNative(KrNameGetString(name), chars, count)) return;
  for (uint32_t index = 0; index < count; ++index) {
    if (use == NameUse::kFontEntry && chars[index] == ';')
      x_out += "\\'3B";
    else
      AppendByte(x_out, uint8_t(chars[index]));
  }
  // The converted buffer belongs to this function and is released with free, not delete.
  free(chars);
}

// Folding the empty name into null lets run() compare names directly and opens no field for an
// empty argument.
__KrName *GivenName(__KrName *name) { return name == nullptr || KrNameIsEmpty(name) ? nullptr : name; }

// Each table keeps first-seen order and no duplicates; the index answered.
template <typename T>
int32_t AddEntry(std::vector<T> &x_table, T value) {
  // Entries are only ever appended, so an index once answered stays valid; the numbers written
  // into the document rest on that. With red in the table, adding blue answers 1 and adding red
  // again answers 0.
  const auto found = std::find(x_table.begin(), x_table.end(), value);
  if (found != x_table.end()) return int32_t(found - x_table.begin());
  x_table.push_back(value);
  return int32_t(x_table.size()) - 1;
}

// Answers -1 for a missing value. Colour users add one, which turns a missing colour into 0, the
// empty first entry of the colour table.
template <typename T>
int32_t FindEntry(const std::vector<T> &table, T value) {
  const auto found = std::find(table.begin(), table.end(), value);
  return found == table.end() ? -1 : int32_t(found - table.begin());
}

// The packed word holds the alignment in bits 0-1, the list style in bits 2-5 and the depth index,
// counted from zero, in bits 6-9.
uint32_t ListStyleOf(const KrParagraphStyle &style) { return (style.packed >> 2) & 0xF; }
uint32_t DepthIndexOf(const KrParagraphStyle &style) { return (style.packed >> 6) & 0xF; }
// Drops the top byte, which the walker sets on its default text colour, so that equal colours
// share one table entry whatever that byte holds.
uint32_t Rgb(uint32_t color) { return color & 0xFFFFFF; }

// A list signature: bits 0-3 the level count, then three bits a level for
// its list style minus one.
uint32_t LevelCount(uint32_t signature) { return signature & 0xF; }
// Level 8, the deepest one trackList lets through, sits in bits 28-30, so nine levels just fit in
// the word.
uint32_t LevelStyle(uint32_t signature, uint32_t level) { return (signature >> (4 + 3 * level)) & 0x7; }
// Replaces one level's bits and leaves the count alone, so the caller sets the count. WithLevel(1,
// 0, 4) gives 0x31: one level, whose stored style is 3.
uint32_t WithLevel(uint32_t signature, uint32_t level, uint32_t style) {
  const uint32_t shift = 4 + 3 * level;
  return (signature & ~(0x7u << shift)) | (style - 1) << shift;
}

// The first walk: the tables, and each paragraph's list number.
struct RtfTables {
  std::vector<__KrName *> fonts;
  std::vector<uint32_t> colours;
  std::vector<uint32_t> lists;
  // One entry for each paragraph begun, in walk order: 0 for a paragraph outside the lists, else
  // the one-based position in lists. The writer looks it up by its own paragraph count, so both
  // walks must cover the same range.
  std::vector<int32_t> paragraph_lists;
  // Zero while no list is being gathered; an open list has a level count of at least 1 and so is
  // never zero.
  uint32_t signature = 0;
  // Paragraphs that take the number of the list the signature becomes.
  std::vector<size_t> pending;

  // Closes the list being gathered. Two lists with equal signatures share one table entry and so
  // one number.
  void addSignature() {
    const int32_t number = AddEntry(lists, signature) + 1;
    for (size_t paragraph : pending) paragraph_lists[paragraph] = number;
    pending.clear();
    signature = 0;
  }
  void trackList(const KrParagraphStyle &style) {
    const uint32_t list_style = ListStyleOf(style);
    const size_t paragraph = paragraph_lists.size();
    paragraph_lists.push_back(0);
    // A skip paragraph has no label style to add; it joins an open list and otherwise keeps number
    // 0.
    if (list_style == kKrListStyleSkip) {
      if (signature != 0) pending.push_back(paragraph);
      return;
    }
    // A plain paragraph, or a style value beyond the known ones, ends the open list and keeps
    // number 0.
    if (list_style == kKrListStyleNone || list_style > kKrListStyleSkip) {
      if (signature != 0) addSignature();
      return;
    }
    const uint32_t level = std::min(DepthIndexOf(style), 8u);
    // A level deeper than those seen so far extends the open list. Style 1 at depth index 0
    // followed by style 4 at depth index 1 gives first 0x001, then 0x182: count 2, with 3 in bits
    // 7-9. A level jumped over keeps zero bits and reads as the first bullet style.
    if (level >= LevelCount(signature)) {
      signature = WithLevel((signature & ~0xFu) | (level + 1), level, list_style);
    } else if (LevelStyle(signature, level) != list_style - 1) {
      // The same level with another style cannot live in one signature, so the list is closed and
      // a new one begun. This must come before the push below, or the paragraph would get the old
      // list's number.
      addSignature();
      signature = WithLevel(level + 1, level, list_style);
    }
    pending.push_back(paragraph);
  }

  static bool callback(void *context, KrFieldExportEvent event, KrFieldExportRecord &record) {
    RtfTables &self = *static_cast<RtfTables *>(context);
    if (event == kKrFieldExportBeginParagraph) {
      const KrParagraphStyle &style = record.paragraph_style;
      // Collected whatever the border width; the writer looks the colour up only when the width is
      // above zero. What the writer can look up must be collected here under the same conditions,
      // or its search would miss.
      AddEntry(self.colours, Rgb(style.border_color));
      if (style.flags2 & kKrParagraphStyleBackColor) AddEntry(self.colours, Rgb(style.back_color));
      self.trackList(style);
    } else if (event == kKrFieldExportNativeText || event == kKrFieldExportUnicodeText) {
      const KrBlockStyle &style = record.character_style;
      if (style.font_name != nullptr) AddEntry(self.fonts, style.font_name);
      AddEntry(self.colours, Rgb(style.fore_color));
      if (style.flags & kKrBlockStyleBackColor) AddEntry(self.colours, Rgb(style.back_color));
    }
    return true;
  }
};

// The character formatting in force in one RTF group.
struct CharacterState {
  bool italic = false;
  bool bold = false;
  bool strikeout = false;
  bool underline = false;
  bool raised = false;
  bool lowered = false;
  // Has no control word of its own; it only picks the field instruction when a link text opens a
  // field.
  bool link = false;
  // Font, colour and background are zero-based indexes into the tables, with -1 for none. Starting
  // the font, size and colour at -1 makes the first run write each value it has.
  int32_t font = -1;
  int32_t size = -1;
  int32_t colour = -1;
  int32_t background = -1;
  __KrName *link_text = nullptr;
  __KrName *metadata = nullptr;
};

// The kind tells closeGroups how many braces to write: a field has two groups open, a background
// one.
enum class GroupKind { kField, kBackground };

// The state belongs to the group because a closing brace makes the reader fall back to the
// formatting outside it; popping the entry does the same here.
struct Group {
  GroupKind kind;
  CharacterState state;
};

void AppendSwitch(std::string &x_out, bool from, bool to, const char *on, const char *off) {
  if (from != to) x_out += to ? on : off;
}

// The control words that lead from one state to another.
void AppendChanges(std::string &x_out, const CharacterState &from, const CharacterState &to) {
  // Link, link text and metadata are not compared, since groups express them rather than control
  // words.
  AppendSwitch(x_out, from.italic, to.italic, "\\i ", "\\i0 ");
  AppendSwitch(x_out, from.bold, to.bold, "\\b ", "\\b0 ");
  AppendSwitch(x_out, from.strikeout, to.strikeout, "\\strike ", "\\strike0 ");
  AppendSwitch(x_out, from.underline, to.underline, "\\ul ", "\\ul0 ");
  // Raised and lowered form one three-way setting: going from raised to lowered writes \sub alone,
  // and going back to neither writes \nosupersub.
  if (from.raised != to.raised || from.lowered != to.lowered)
    x_out += to.raised ? "\\super " : to.lowered ? "\\sub " : "\\nosupersub ";
  if (from.font != to.font) AppendFormat(x_out, "\\f%d ", to.font);
  if (from.size != to.size) AppendFormat(x_out, "\\fs%d ", to.size);
  // Shifted by one because entry 0 of the colour table is the empty default.
  if (from.colour != to.colour) AppendFormat(x_out, "\\cf%d ", to.colour + 1);
  // Nothing is written when a background ends; run() has by then closed the group that held it,
  // which takes it away.
  if (from.background != to.background && to.background != -1) {
    AppendFormat(x_out, "\\cb%d", to.background + 1);
    AppendFormat(x_out, "\\chcbpat%d ", to.background + 1);
  }
}

// By list style minus one: the bullet characters and the number formats.
constexpr int32_t kBulletCharacters[] = {8226, 9702, 9642};
// These arrays share their order with the list styles, and appendListTables picks from them by
// position, so a new style must be placed in step with the style values.
const char *const kBulletMarkers[] = {"disc", "circle", "square"};
constexpr int32_t kNumberFormats[] = {0, 4, 3, 2, 1};

// The second walk: the document.
class RtfWriter {
 public:
  // Keeps a reference, so the tables must be complete before the second walk and must outlive the
  // writer.
  explicit RtfWriter(const RtfTables &tables) : m_tables(tables) {}

  static bool callback(void *context, KrFieldExportEvent event, KrFieldExportRecord &record) {
    RtfWriter &self = *static_cast<RtfWriter *>(context);
    switch (event) {
      case kKrFieldExportBeginParagraph:
        return self.beginParagraph(record);
      case kKrFieldExportEndParagraph:
        // No group reaches across a paragraph's end, so the next paragraph starts from m_base and
        // its "\par" stands outside any field.
        self.closeGroups();
        // A last paragraph without text is ended, or readers, which take
        // a final "\par" as closing the text before it, would drop it.
        if (record.is_last_paragraph && !self.m_text_written) self.m_out += "\\par ";
        // Only breaks up the source for the eye, as readers ignore raw line feeds; the real
        // separator is the "\par" that beginParagraph writes.
        if (!record.is_last_paragraph) self.m_out += '\n';
        return true;
      case kKrFieldExportNativeText:
      case kKrFieldExportUnicodeText:
        self.run(record);
        return true;
      case kKrFieldExportLineBreak:
        return true;
    }
    return true;
  }
  // A range that reached no paragraph still makes a whole document.
  std::string &finish() {
    // The walker reports nothing for an empty range in a paragraph without attributes, so
    // beginParagraph has not run and the header is still owed. The brace added below closes the
    // document, so this is called once, after the walk.
    if (m_paragraph == 0) appendHeader();
    m_out += "\n}";
    return m_out;
  }

 private:
  CharacterState stateOf(const KrBlockStyle &style) const {
    CharacterState state;
    const uint16_t text_style = style.font_style;
    state.italic = (text_style & (kKrTextStyleItalic | kKrTextStyleOblique)) != 0;
    // Only a weight field of exactly 7 is written as bold.
    state.bold = (text_style & kKrTextStyleWeightMask) == 7;
    state.strikeout = (text_style & kKrTextStyleStrikeout) != 0;
    state.underline = (text_style & kKrTextStyleUnderline) != 0;
    state.link = (text_style & kKrTextStyleLink) != 0;
    // A negative shift moves text up and a positive one down; the amount is lost, as only \super
    // and \sub are written.
    state.raised = style.text_shift < 0;
    state.lowered = style.text_shift > 0;
    state.font = style.font_name == nullptr ? -1 : FindEntry(m_tables.fonts, style.font_name);
    // \fs counts half points, so the stored size is scaled by three quarters into points: size 12
    // gives \fs18, nine points. The division drops a fraction, so 13 gives 19.
    state.size = style.font_size * 3 / 2;
    state.colour = FindEntry(m_tables.colours, Rgb(style.fore_color));
    if (style.flags & kKrBlockStyleBackColor) state.background = FindEntry(m_tables.colours, Rgb(style.back_color));
    if (style.flags & kKrBlockStyleLinkText) state.link_text = GivenName(style.link_text);
    if (style.flags & kKrBlockStyleMetadata) state.metadata = GivenName(style.metadata);
    return state;
  }
  // The reference points into m_groups while a group is open, so opening or closing one makes it
  // stale.
  CharacterState &current() { return m_groups.empty() ? m_base : m_groups.back().state; }
  int32_t colourNumber(uint32_t color) const { return FindEntry(m_tables.colours, Rgb(color)) + 1; }

  void appendHeader() {
    m_out += "{\\rtf1\\ansi ";
    if (!m_tables.fonts.empty()) {
      m_out += "{\\fonttbl";
      for (size_t index = 0; index < m_tables.fonts.size(); ++index) {
        // The number is the table index, the same one AppendChanges writes after \f.
        AppendFormat(m_out, "{\\f%d\\fnil \\fcharset0 ", int32_t(index));
        AppendName(m_out, m_tables.fonts[index], NameUse::kFontEntry);
        m_out += ";}";
      }
      m_out += "}\n";
    }
    if (!m_tables.colours.empty()) {
      // The lone ';' is entry 0, the reader's default colour, so the collected colours are
      // numbered from 1.
      m_out += "{\\colortbl;";
      for (uint32_t colour : m_tables.colours) {
        // Colours were masked to 24 bits when collected, so the shift leaves red alone: 0xFF8000
        // becomes \red255\green128\blue0;.
        AppendFormat(m_out, "\\red%d", int32_t(colour >> 16));
        AppendFormat(m_out, "\\green%d", int32_t((colour >> 8) & 0xFF));
        AppendFormat(m_out, "\\blue%d;", int32_t(colour & 0xFF));
      }
      m_out += "}\n";
    }
    if (!m_tables.lists.empty()) appendListTables();
  }

  void appendListTables() {
    m_out += "{\\*\\listtable";
    for (size_t index = 0; index < m_tables.lists.size(); ++index) {
      const uint32_t signature = m_tables.lists[index];
      m_out += "{\\list\n";
      for (uint32_t level = 0; level < LevelCount(signature); ++level) {
        const uint32_t style = LevelStyle(signature, level);
        // Stored styles 0 to 2 are the bullets, 3 to 7 the number formats, hence the subtraction
        // of 3 further down.
        if (style < 3) {
          m_out += "{\\listlevel\\levelnfc23\\leveljc0\\levelstartat1\\levelfollow0{\\*\\levelmarker \\{";
          m_out += kBulletMarkers[style];
          AppendFormat(m_out, "\\}}{\\leveltext\\'01\\u%d.;}{\\levelnumbers;}", kBulletCharacters[style]);
        } else {
          AppendFormat(m_out, "{\\listlevel\\levelnfc%d\\leveljc0\\levelstartat1\\levelfollow0", kNumberFormats[style - 3]);
          // The level text is two characters long, the level's placeholder and a full stop, and
          // \levelnumbers says the placeholder comes first. Level 0 gives \'02\'00. and one digit
          // is enough because levels stop at 8.
          AppendFormat(m_out, "{\\leveltext\\'02\\'0%d.;}{\\levelnumbers\\'01;}", int32_t(level));
        }
        // Relies on m_list_state, so beginParagraph sets that before it asks for the header.
        AppendChanges(m_out, CharacterState(), m_list_state);
        m_out += "}\n";
      }
      // The same one-based number that paragraph_lists holds; the override below repeats it as
      // \ls, which is what a paragraph names.
      AppendFormat(m_out, "\\listid%d}\n", int32_t(index + 1));
    }
    m_out += "}\n{\\*\\listoverridetable";
    for (size_t index = 0; index < m_tables.lists.size(); ++index) {
      AppendFormat(m_out, "{\\listoverride\\listid%d", int32_t(index + 1));
      AppendFormat(m_out, "\\listoverridecount0\\ls%d}\n", int32_t(index + 1));
    }
    m_out += "}\n";
  }

  bool appendListText(const KrParagraphStyle &style, int32_t number) {
    // The label spelled out as text, for readers that do not build it from the list tables.
    m_out += "{\\listtext\\tab";
    // The changes last only to the group's closing brace, so current() is left as it is.
    AppendChanges(m_out, current(), m_list_state);
    const uint32_t list_style = ListStyleOf(style);
    if (list_style >= kKrListStyleDisc && list_style <= kKrListStyleSquare) {
      AppendFormat(m_out, "\\u%d.\\tab}", kBulletCharacters[list_style - 1]);
    } else if (list_style >= kKrListStyleDecimal && list_style <= kKrListStyleUpperRoman) {
      KrAutoValue<__KrString> label;
      // A negative number is taken as 0. A failure here stops the walk and makes the whole export
      // fail.
      if (!KrParagraphFormatListLabel(list_style, uint32_t(std::max(number, 0)), label.out())) return false;
      m_out += ' ';
      AppendText(m_out, label.get(), 0, int32_t(KrStringGetLength(label.get())));
      m_out += "\\tab}";
    } else {
      m_out += "\\tab}";
    }
    return true;
  }

  bool beginParagraph(const KrFieldExportRecord &record) {
    const KrParagraphStyle &style = record.paragraph_style;
    // The header waits for the first paragraph because the list levels need a character style; at
    // this event the record carries the walker's default one.
    if (m_paragraph == 0) {
      m_list_state = stateOf(record.character_style);
      appendHeader();
    } else {
      // Written before each paragraph but the first, so it separates paragraphs and does not end
      // the last.
      m_out += "\\par ";
    }
    // Resets the paragraph properties, which is why zero indents, zero spacing and left alignment
    // can be left unwritten below.
    m_out += "\\pard ";
    m_text_written = false;
    const int32_t list_number =
        m_paragraph < m_tables.paragraph_lists.size() ? m_tables.paragraph_lists[m_paragraph] : 0;
    ++m_paragraph;
    if (style.flags2 & kKrParagraphStyleBackColor) AppendFormat(m_out, "\\cbpat%d ", colourNumber(style.back_color));
    if (style.border_width > 0) {
      // RTF measures in twips, a twentieth of a point, so lengths go out times twenty: a width of
      // 2 is written as 40.
      AppendFormat(m_out, "\\box\\brdrw%d", style.border_width * 20);
      AppendFormat(m_out, "\\brdrcf%d", colourNumber(style.border_color));
      AppendFormat(m_out, "\\brdsp%d ", style.padding * 20);
    }
    const uint32_t list_style = ListStyleOf(style);
    const int32_t depth_index = int32_t(DepthIndexOf(style));
    int32_t first_indent = style.first_indent;
    int32_t left_indent = style.left_indent;
    if (list_style != kKrListStyleNone) {
      // With a list indent the first line hangs by it and the left edge moves in once per level.
      // Left indent 10, list indent 20 and depth index 1 give a first indent of -20 and a left
      // indent of 10 + 40 = 50, written as \fi-400 \li1000.
      if (style.flags2 & kKrParagraphStyleListIndent) {
        first_indent = -std::abs(int32_t(style.list_indent));
        left_indent += style.list_indent * (depth_index + 1);
      } else {
        first_indent = -std::abs(first_indent);
      }
    }
    if (first_indent != 0) AppendFormat(m_out, "\\fi%d ", first_indent * 20);
    if (left_indent != 0) AppendFormat(m_out, "\\li%d ", left_indent * 20);
    if (style.right_indent != 0) AppendFormat(m_out, "\\ri%d ", style.right_indent * 20);
    if (list_number != 0) {
      // A tab stop as far in as the first line hangs out.
      AppendFormat(m_out, "\\tx%d", -first_indent * 20);
      AppendFormat(m_out, "\\ls%d", list_number);
      // Capped like the level in trackList, so the level named here exists in the list table.
      AppendFormat(m_out, "\\ilvl%d", std::min(depth_index, 8));
      if (!appendListText(style, record.list_number)) return false;
    }
    const uint32_t alignment = style.packed & 0x3;
    if (alignment == kKrTextAlignCenter) m_out += "\\qc ";
    if (alignment == kKrTextAlignRight) m_out += "\\qr ";
    if (alignment == kKrTextAlignJustify) m_out += "\\qj ";
    if (style.space_above != 0) AppendFormat(m_out, "\\sb%d ", style.space_above * 20);
    if (style.space_below != 0) AppendFormat(m_out, "\\sa%d ", style.space_below * 20);
    return true;
  }

  void closeGroups() {
    for (; !m_groups.empty(); m_groups.pop_back()) m_out += m_groups.back().kind == GroupKind::kField ? "}}" : "}";
  }
  // Takes the state by value: callers pass current(), whose storage push_back may move.
  void openGroup(GroupKind kind, CharacterState state) { m_groups.push_back({kind, state}); }

  // Leaves the field and its result group open; the caller must follow with
  // openGroup(GroupKind::kField), or their two braces would never be written.
  void openField(const char *instruction, __KrName *argument) {
    m_out += "{\\field{\\*\\fldinst ";
    m_out += instruction;
    m_out += " \"";
    AppendName(m_out, argument, NameUse::kFieldArgument);
    m_out += "\"}{\\fldrslt ";
  }

  void run(const KrFieldExportRecord &record) {
    const CharacterState wanted = stateOf(record.character_style);
    const CharacterState &now = current();
    // Groups nest in a fixed order, link, metadata, background, so a change in one closes them all
    // and the wanted ones are reopened below. The reference now is not to be used after this.
    if (wanted.link_text != now.link_text || wanted.metadata != now.metadata || wanted.background != now.background)
      closeGroups();
    if (wanted.link_text != current().link_text && wanted.link_text != nullptr) {
      openField(wanted.link ? "HYPERLINK" : "BXANCHOR", wanted.link_text);
      // Starts from the surrounding state with only the link text changed, so the formatting still
      // to be written shows up as a difference further down.
      CharacterState state = current();
      state.link_text = wanted.link_text;
      openGroup(GroupKind::kField, state);
    }
    if (wanted.metadata != current().metadata && wanted.metadata != nullptr) {
      openField("BXMETADATA", wanted.metadata);
      CharacterState state = current();
      state.metadata = wanted.metadata;
      openGroup(GroupKind::kField, state);
    }
    if (wanted.background != current().background && wanted.background != -1) {
      m_out += '{';
      openGroup(GroupKind::kBackground, current());
    }
    AppendChanges(m_out, current(), wanted);
    // With no group open this updates m_base, which therefore never holds a link, metadata or
    // background. A bold link after plain text marks only its group's state as bold; once the
    // group closes, plain text follows without a \b0.
    current() = wanted;
    AppendText(m_out, record.text, record.piece_start, record.piece_length);
    if (record.piece_length > 0) m_text_written = true;
  }

  const RtfTables &m_tables;
  std::string m_out;
  size_t m_paragraph = 0;
  // Of the paragraph being written.
  bool m_text_written = false;
  // The default character style seen at the first paragraph, used for all list labels.
  CharacterState m_list_state;
  // The formatting outside any group. It carries over from paragraph to paragraph, since \pard
  // does not touch character formatting.
  CharacterState m_base;
  std::vector<Group> m_groups;
};

}  // namespace

bool KrField::exportRTFOfParagraphs(KrParagraph *first, int32_t start, int32_t end, __KrString *&r_data) {
  const uint32_t flags = kKrFieldExportParagraphs | kKrFieldExportText | kKrFieldExportParagraphStyle |
                         kKrFieldExportCharacterStyle | kKrFieldExportEffective;
  RtfTables tables;
  exportParagraphs(flags, first, start, end, RtfTables::callback, &tables);
  // A list that runs to the end of the range has no later paragraph to close it, so its number is
  // handed out here, before the writer reads the tables.
  if (tables.signature != 0) tables.addSignature();
  RtfWriter writer(tables);
  // The same range and style flags as the first walk, so fonts, colours and paragraph positions
  // match the tables. List numbers are asked for only now, as the first walk makes no labels.
  if (!exportParagraphs(flags | kKrFieldExportListNumbers, first, start, end, RtfWriter::callback, &writer))
    return false;
  const std::string &out = writer.finish();
  return KrStringCreateWithNativeChars(out.data(), uint32_t(out.size()), r_data);
}

bool KrField::exportRTF(uint32_t part, int32_t start, int32_t end, __KrString *&r_data) {
  KrParagraph *first = getParagraphsForCard(part);
  return first != nullptr && exportRTFOfParagraphs(first, start, end, r_data);
}
