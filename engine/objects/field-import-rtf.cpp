// Reading Rich Text Format into field text. A tokenizer yields groups,
// characters and control words; each "{" pushes a copy of the group state and
// "}" pops it, and the destination of the innermost group decides what its
// tokens do: text collects into runs (bytes in the character set of the
// current font, decoded when the set changes or the run is delivered), the
// font, colour and list tables fill the reader's tables, and everything the
// reader does not know is skipped. Runs go to the sink when their record
// changes, paragraphs at each break. Depth, lengths and table sizes are all
// bounded by the input, so no input can run away with time or memory.
#include "engine/objects/field-import-rtf.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/objects/block.h"
#include "engine/objects/card-data.h"
#include "engine/objects/paragraph-attributes.h"
#include "engine/objects/paragraph.h"
#include "engine/runtime/system.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

// Engine character sets.
constexpr uint32_t kCodePage = 65536;
// A character set is one of these small numbers or kCodePage plus a Windows code page number, so
// Windows-1252 is 65536 + 1252 = 66788. In the reader 0 stands for no set chosen.
constexpr uint32_t kMacRoman = 1024;
constexpr uint32_t kSymbol = 6;

// Deeper nesting than any word processor writes is refused as if memory had
// run out for the group.
constexpr size_t kMaxGroupDepth = 1000;

// The destination is part of the group state, so "}" brings back the outer one and a nested group
// starts with that of its parent. kSkipped is not final: word() still lets a few known words turn
// it into a table, a numbering or a field instruction.
enum Destination : uint8_t {
  kSkipped = 0,
  kText = 1,
  kFontTable = 2,
  kColourTable = 3,
  kNumbering = 4,
  kNumberingTextBefore = 5,
  kListTable = 7,
  kLevelText = 8,
  kListOverrideTable = 9,
  kListLabel = 10,
  kFieldInstruction = 12,
};

// The values need not follow the order of kWords, but kWordLeft, kWordCenter and kWordRight must
// stay consecutive, since textWord() takes the alignment from their distance to kWordLeft.
enum Word : uint8_t {
  kWordNone = 0,
  kWordBin = 4,
  kWordSkip = 7,
  kWordBreak = 8,
  // A soft line break inside the paragraph.
  kWordLine = 86,
  kWordJustify = 87,
  kWordTab = 9,
  kWordUnicode = 10,
  kWordPar = 11,
  kWordPard = 12,
  kWordUc = 13,
  kWordDeff = 14,
  kWordFontTable = 15,
  kWordFont = 16,
  kWordFontCharset = 17,
  kWordFontSize = 18,
  kWordCodePage = 19,
  kWordFontName = 20,
  kWordColourTable = 21,
  kWordRed = 22,
  kWordBlue = 23,
  kWordGreen = 24,
  kWordBold = 25,
  kWordLowered = 26,
  kWordItalic = 27,
  kWordPlain = 28,
  kWordStrike = 29,
  kWordUnderline = 30,
  kWordUnderlineNone = 31,
  kWordRaised = 32,
  kWordNoSuperSub = 33,
  kWordForeColour = 34,
  kWordBackColour = 35,
  kWordAnsi = 36,
  kWordMac = 37,
  kWordPc = 38,
  kWordPca = 39,
  kWordAnsiCodePage = 40,
  kWordCell = 41,
  kWordRow = 42,
  kWordBullet = 43,
  kWordLeftQuote = 44,
  kWordRightQuote = 45,
  kWordLeftDoubleQuote = 46,
  kWordRightDoubleQuote = 47,
  kWordPn = 48,
  kWordPnLevel = 50,
  kWordPnBullet = 51,
  kWordPnBody = 52,
  kWordPnDecimal = 53,
  kWordPnLowerLatin = 54,
  kWordPnLowerRoman = 55,
  kWordPnUpperLatin = 56,
  kWordPnUpperRoman = 57,
  kWordPnTextBefore = 58,
  kWordPnTextAfter = 59,
  kWordListTable = 60,
  kWordList = 61,
  kWordListId = 62,
  kWordListLevel = 63,
  kWordListText = 64,
  kWordLevelNfc = 65,
  kWordLevelText = 66,
  kWordListOverrideTable = 67,
  kWordListOverride = 68,
  kWordLs = 69,
  kWordIlvl = 70,
  kWordParagraphBack = 71,
  kWordBorderWidth = 72,
  kWordBorderColour = 73,
  kWordBorderSpace = 74,
  kWordFirstIndent = 75,
  kWordLeftIndent = 76,
  kWordRightIndent = 77,
  kWordSpaceBefore = 78,
  kWordSpaceAfter = 79,
  kWordLeft = 80,
  kWordCenter = 81,
  kWordRight = 82,
  kWordTabStop = 83,
  kWordField = 84,
  kWordFieldInstruction = 85,
};

struct WordRow {
  const char *name;
  Word id;
};

// Matched whole and case-sensitively; the first match wins.
const WordRow kWords[] = {
    {"\n", kWordBreak},
    {"\r", kWordBreak},
    {"line", kWordLine},
    {"par", kWordPar},
    {"bin", kWordBin},
    {"tab", kWordTab},
    {"u", kWordUnicode},
    {"pard", kWordPard},
    {"uc", kWordUc},
    {"*", kWordSkip},
    {"header", kWordSkip},
    {"stylesheet", kWordSkip},
    {"info", kWordSkip},
    {"object", kWordSkip},
    {"pict", kWordSkip},
    {"pntext", kWordSkip},
    {"deff", kWordDeff},
    {"fonttbl", kWordFontTable},
    {"colortbl", kWordColourTable},
    {"f", kWordFont},
    {"fcharset", kWordFontCharset},
    {"fname", kWordFontName},
    {"fs", kWordFontSize},
    {"cpg", kWordCodePage},
    {"red", kWordRed},
    {"blue", kWordBlue},
    {"green", kWordGreen},
    {"b", kWordBold},
    {"i", kWordItalic},
    {"strike", kWordStrike},
    {"ul", kWordUnderline},
    {"ulnone", kWordUnderlineNone},
    {"up", kWordRaised},
    {"super", kWordRaised},
    {"dn", kWordLowered},
    {"sub", kWordLowered},
    {"nosupersub", kWordNoSuperSub},
    {"plain", kWordPlain},
    {"cf", kWordForeColour},
    {"cb", kWordBackColour},
    {"chcbpat", kWordBackColour},
    {"highlight", kWordBackColour},
    {"ansi", kWordAnsi},
    {"mac", kWordMac},
    {"pc", kWordPc},
    {"pca", kWordPca},
    {"ansicpg", kWordAnsiCodePage},
    {"cell", kWordCell},
    {"row", kWordRow},
    {"bullet", kWordBullet},
    {"lquote", kWordLeftQuote},
    {"rquote", kWordRightQuote},
    {"ldblquote", kWordLeftDoubleQuote},
    {"rdblquote", kWordRightDoubleQuote},
    {"pn", kWordPn},
    {"pnlvl", kWordPnLevel},
    {"pnlvlblt", kWordPnBullet},
    {"pnlvlbody", kWordPnBody},
    {"pndec", kWordPnDecimal},
    {"pnlcltr", kWordPnLowerLatin},
    {"pnlcrm", kWordPnLowerRoman},
    {"pnucltr", kWordPnUpperLatin},
    {"pnucrm", kWordPnUpperRoman},
    {"pntxtb", kWordPnTextBefore},
    {"pntxta", kWordPnTextAfter},
    {"listtable", kWordListTable},
    {"list", kWordList},
    {"listid", kWordListId},
    {"listlevel", kWordListLevel},
    {"listtext", kWordListText},
    {"levelnfc", kWordLevelNfc},
    {"leveltext", kWordLevelText},
    {"listoverridetable", kWordListOverrideTable},
    {"listoverride", kWordListOverride},
    {"ls", kWordLs},
    {"ilvl", kWordIlvl},
    {"cbpat", kWordParagraphBack},
    {"brdrw", kWordBorderWidth},
    {"brdrcf", kWordBorderColour},
    {"brdsp", kWordBorderSpace},
    {"fi", kWordFirstIndent},
    {"li", kWordLeftIndent},
    {"ri", kWordRightIndent},
    {"sb", kWordSpaceBefore},
    {"sa", kWordSpaceAfter},
    {"ql", kWordLeft},
    {"qc", kWordCenter},
    {"qr", kWordRight},
    {"qj", kWordJustify},
    {"tx", kWordTabStop},
    {"field", kWordField},
    {"fldinst", kWordFieldInstruction},
};

struct CharsetRow {
  int32_t rtf;
  uint32_t charset;
};
// Number 1 has no row because word() gives it the document's own set. A number without a row
// leaves the font at 0, and character() then falls back to the document's set.
const CharsetRow kCharsets[] = {
    {0, kCodePage + 1252},   {2, kSymbol},            {77, kMacRoman},         {128, kCodePage + 932},
    {129, kCodePage + 949},  {130, kCodePage + 1361}, {134, kCodePage + 936},  {136, kCodePage + 950},
    {161, kCodePage + 1253}, {162, kCodePage + 1254}, {163, kCodePage + 1258}, {177, kCodePage + 1255},
    {178, kCodePage + 1256}, {186, kCodePage + 1257}, {204, kCodePage + 1251}, {222, kCodePage + 874},
    {238, kCodePage + 1250}, {254, kCodePage + 437},
};

// The special characters of control words.
struct SpecialRow {
  Word id;
  char16_t unit;
};
// These go through addUnit() as UTF-16 units and so do not depend on the character set of the
// font.
const SpecialRow kSpecials[] = {
    {kWordTab, 9},         {kWordBullet, 0x2022},          {kWordLeftQuote, 0x2018},
    {kWordRightQuote, 0x2019}, {kWordLeftDoubleQuote, 0x201C}, {kWordRightDoubleQuote, 0x201D},
};

// Level numbering formats of list tables.
struct NumberingRow {
  int32_t nfc;
  int32_t style;
};
// A format without a row leaves the level's style at 0, which lets levelText() choose a bullet
// from the level's text.
const NumberingRow kLevelFormats[] = {
    {0, kKrListStyleDecimal},    {22, kKrListStyleDecimal},    {1, kKrListStyleUpperRoman},
    {2, kKrListStyleLowerRoman}, {3, kKrListStyleUpperLatin}, {4, kKrListStyleLowerLatin},
};

// 9642 is the small black square U+25AA and 9702 the white bullet U+25E6; other characters become
// a disc. A single byte is below 256, so a square or circle needs a "u" word.
int32_t BulletStyle(uint32_t unit) {
  if (unit == 9642) return kKrListStyleSquare;
  if (unit == 9702) return kKrListStyleCircle;
  return kKrListStyleDisc;
}

using SharedText = std::shared_ptr<const std::string>;

// The pointer borrows from the shared string, so it is good while some owner of that string is
// alive.
const char *TextOrNull(const SharedText &text) { return text ? text->c_str() : nullptr; }
// Equal pointers settle the common case without reading the text. Contents are compared as well,
// because two font entries or two field instructions may hold the same words in separate strings.
// Null equals null but not an empty string.
bool SameText(const SharedText &a, const SharedText &b) {
  if (a == b) return true;
  if (!a || !b) return false;
  return *a == *b;
}

// What a paragraph break or "pard" resets.
struct ParagraphSettings {
  // Counts from 0 and stays within 0 to 8: "ilvl" is clamped, and the numbering level is at most 9
  // before close() takes one off. deliverParagraph() indexes the nine styles of a list with it and
  // does not check again.
  int32_t list_level = 0;
  int32_t list_override = 0;
  int32_t list_style = 0;
  int32_t alignment = 0;
  // This and the lengths after it are kept in twips, as the words give them; deliverParagraph()
  // divides them by 20.
  int32_t border_width = 0;
  int32_t padding = 0;
  int32_t first_indent = 0;
  int32_t left_indent = 0;
  int32_t right_indent = 0;
  int32_t space_before = 0;
  int32_t space_after = 0;
  // 0x00BBGGRR as colour() returns it, or -1 for none, since 0 is black.
  int32_t back_color = -1;
  int32_t border_color = -1;
  SharedText metadata;

  // close() relies on this to see whether the group that ends has paragraph settings of its own. A
  // field added to the struct must be compared here too, or pending text could go out with the
  // settings of the outer group.
  bool operator==(const ParagraphSettings &other) const {
    return list_level == other.list_level && list_override == other.list_override &&
           list_style == other.list_style && alignment == other.alignment && border_width == other.border_width &&
           padding == other.padding && first_indent == other.first_indent && left_indent == other.left_indent &&
           right_indent == other.right_indent && space_before == other.space_before &&
           space_after == other.space_after && back_color == other.back_color &&
           border_color == other.border_color && SameText(metadata, other.metadata);
  }
};

// The state of one group; strings are shared, so a copy per "{" is cheap.
struct GroupState {
  Destination destination = kText;
  uint32_t charset = 0;
  // How many tokens to skip after a "u" word. "uc" sets it for its group, and "}" restores the
  // outer count.
  int32_t fallback_count = 1;
  // Set after "\*" in the font table.
  bool starred = false;
  SharedText font_name;
  uint32_t font_charset = 0;
  bool italic = false, bold = false, underline = false, raised = false, lowered = false, strikeout = false,
       link = false;
  // Half points, as "fs" gives them; currentRun() turns them into the engine's size.
  int32_t size = 0;
  int32_t fore_color = -1;
  int32_t back_color = -1;
  ParagraphSettings paragraph;
  SharedText run_metadata;
  SharedText link_text;
};

struct RunSettings {
  int32_t fore_color = -1;
  int32_t back_color = -1;
  SharedText font_name;
  uint16_t size = 0;
  uint16_t style = 0;
  int16_t shift = 0;
  SharedText link_text;
  SharedText metadata;

  bool operator==(const RunSettings &other) const {
    return fore_color == other.fore_color && back_color == other.back_color &&
           SameText(font_name, other.font_name) && size == other.size && style == other.style &&
           shift == other.shift && SameText(link_text, other.link_text) && SameText(metadata, other.metadata);
  }
};

// The name is shared with the groups that select the font, so that selecting
// it copies nothing.
struct FontEntry {
  int32_t number;
  // Bytes are appended through this pointer until the entry is complete. Groups hold the same
  // string, so one that selected the font early sees the rest of the name as well.
  std::shared_ptr<std::string> name;
  uint32_t charset;
  // Set at the ';' that ends the entry. Later bytes are dropped until the next "f" word starts a
  // new entry.
  bool complete;
};

struct ListEntry {
  int32_t id = -1;
  // Levels begun so far: the current one has index levels - 1, and 0 means that none has begun.
  int32_t levels = 0;
  // 0 marks a level without a style; the first of its number format and its text to give one wins.
  int32_t styles[9] = {};
  bool level_text_read[9] = {};
};

struct OverrideEntry {
  int32_t number = 0;
  int32_t list_id = -1;
};

// kTokenEnd is the regular end of the input. kTokenError is a malformed escape or an overlong word
// or number, at which read() stops.
enum TokenKind : uint8_t { kTokenEnd, kTokenOpen, kTokenClose, kTokenChar, kTokenWord, kTokenBin, kTokenError };

struct Token {
  TokenKind kind = kTokenEnd;
  uint8_t byte = 0;
  // A character given as a hex escape, which a font name may hold.
  bool escaped = false;
  Word word = kWordNone;
  bool has_parameter = false;
  int32_t parameter = 0;
  // Of "bin" data.
  const uint8_t *data = nullptr;
  uint32_t size = 0;
};

int HexDigit(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsLetter(uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
bool IsBlank(uint32_t c) { return c == ' ' || c == '\t' || c == 0xA0; }

// The name points into the input and is not terminated, so the lengths are compared first: "u"
// does not match "ul". An unknown word gives kWordNone, which has no effect of its own in word().
Word LookUpWord(const char *name, size_t length) {
  for (const WordRow &row : kWords)
    if (strlen(row.name) == length && memcmp(row.name, name, length) == 0) return row.id;
  return kWordNone;
}

class RtfReader {
 public:
  // The bytes are not copied, and "bin" tokens point into them too, so they must stay in place
  // until read() returns.
  RtfReader(const uint8_t *bytes, uint32_t length, KrRtfImportSink sink, void *context)
      : m_at(bytes), m_end(bytes + length), m_sink(sink), m_context(context) {}

  bool read();

 private:
  Token next();
  bool handle(const Token &token);
  bool open();
  bool close();
  bool word(const Token &token);
  bool textWord(const Token &token);
  bool character(uint8_t byte, bool escaped = false);
  bool unit(uint32_t unit);
  bool addUnit(char16_t unit);
  bool paragraphBreak();
  bool startRun();
  bool deliverRun();
  bool deliverParagraph();
  bool convertBytes();
  bool setCharset(uint32_t charset);
  void interpretInstruction();
  RunSettings currentRun() const;
  int32_t colour(int32_t index) const;
  GroupState &state() { return m_groups.back(); }
  void fontCharacter(uint8_t byte, bool escaped);
  void levelText(uint32_t c);
  void colourCharacter(uint8_t byte);

  const uint8_t *m_at;
  const uint8_t *m_end;
  KrRtfImportSink m_sink;
  void *m_context;

  // Empty before the first "{" and after the last "}". state() needs at least one group, which is
  // why handle() drops words and characters while there is none.
  std::vector<GroupState> m_groups;
  // Used for text whose font names no set; a word such as "mac" or "ansicpg" changes it.
  uint32_t m_document_charset = kCodePage + 1252;
  // Tables, with the first entry of each number found through a map so that
  // a long table costs no search per use.
  std::vector<FontEntry> m_fonts;
  // emplace() leaves an existing number alone, so of two entries with the same number the first is
  // found. The maps hold indices because the vectors move their entries as they grow.
  std::unordered_map<int32_t, size_t> m_font_numbers;
  std::unordered_map<int32_t, size_t> m_list_ids;
  std::unordered_map<int32_t, size_t> m_override_numbers;
  std::vector<int32_t> m_colours;
  int32_t m_red = 0, m_green = 0, m_blue = 0;
  // Tells an empty entry, which means no colour, from a black given with components of 0.
  bool m_component_given = false;
  std::vector<ListEntry> m_lists;
  bool m_list_table_read = false;
  std::vector<OverrideEntry> m_overrides;
  // Gathered over the "pn" group and the groups inside it, then written to the outer group's
  // paragraph by close(). In the group state these two would be lost at the "}" of an inner group.
  int32_t m_numbering_style = 0;
  int32_t m_numbering_level = 0;
  // Undecoded bytes of the run. They wait here because one character of a double-byte code page
  // such as 932 may arrive as two tokens, for instance two hex escapes.
  std::string m_bytes;
  uint32_t m_bytes_charset = 0;
  // Decoded text of the run; it comes before whatever m_bytes still holds.
  std::u16string m_units;
  // The record under which the pending text was collected. It may lag behind the group state until
  // startRun() compares the two.
  RunSettings m_run;
  bool m_run_started = false;
  bool m_format_changed = true;
  // The paragraph being read has not been sent to the sink yet. It starts true so that the first
  // text is preceded by a paragraph record.
  bool m_paragraph_pending = true;
  // A cell has ended, but its tab waits for more text. A break drops it, so the last cell of a row
  // leaves no tab: "a\cell b\cell\row" gives "a", a tab and "b".
  bool m_cell_pending = false;
  // Of the paragraph being read: its list label held only blanks, or text.
  bool m_label_skip = false;
  bool m_label_text = false;
  int32_t m_skip_count = 0;
  // Once the sink has failed it must not be called again; read() checks this before it sends what
  // is left.
  bool m_sink_failed = false;
  std::string m_instruction;
};

// Takes one token off the input and moves m_at past it. Line ends between tokens carry no text and
// are dropped, but a backslash before one makes it a word of its own, which breaks the paragraph.
Token RtfReader::next() {
  Token token;
  while (m_at < m_end && (*m_at == '\r' || *m_at == '\n')) m_at++;
  if (m_at == m_end) return token;
  const uint8_t c = *m_at++;
  if (c == '{' || c == '}') {
    token.kind = c == '{' ? kTokenOpen : kTokenClose;
    return token;
  }
  if (c != '\\') {
    token.kind = kTokenChar;
    token.byte = c;
    return token;
  }
  // The token counts as an error until a valid form is found, so the early returns below report
  // faults: a backslash at the end of the input or before a zero byte, bad hex digits, a name over
  // 31 letters, a number over 19 characters.
  token.kind = kTokenError;
  if (m_at == m_end || *m_at == 0) return token;
  const uint8_t d = *m_at;
  if (d == '\\' || d == '{' || d == '}') {
    m_at++;
    token.kind = kTokenChar;
    token.byte = d;
    return token;
  }
  if (d == '\'') {
    // m_at is still on the quote, so the quote and two digits must be left.
    if (m_end - m_at < 3) return token;
    const int high = HexDigit(m_at[1]), low = HexDigit(m_at[2]);
    if (high < 0 || low < 0) return token;
    m_at += 3;
    token.kind = kTokenChar;
    // "\'e9" gives 14 * 16 + 9 = 233; which letter that is depends on the character set in force
    // when the byte is decoded.
    token.byte = uint8_t(high * 16 + low);
    token.escaped = true;
    return token;
  }
  const uint8_t *name = m_at;
  if (!IsLetter(d)) {
    // A word of one character that is not a letter, such as "*", takes neither a parameter nor a
    // delimiting space: a space after it is an ordinary character.
    m_at++;
    token.kind = kTokenWord;
    token.word = LookUpWord(reinterpret_cast<const char *>(name), 1);
    return token;
  }
  while (m_at < m_end && IsLetter(*m_at)) m_at++;
  if (m_at - name > 31) return token;
  const size_t name_length = size_t(m_at - name);
  // A "-" without digits after it reads as the parameter 0.
  if (m_at < m_end && (*m_at == '-' || IsDigit(*m_at))) {
    const uint8_t *digits = m_at;
    m_at++;
    while (m_at < m_end && IsDigit(*m_at)) m_at++;
    if (m_at - digits > 19) return token;
    int64_t value = 0;
    // The value sticks at INT32_MAX + 1 = 2147483648, so a long number cannot overflow 64 bits.
    // Negated, that is exactly INT32_MIN; a positive one is clamped to INT32_MAX below.
    for (const uint8_t *p = digits + (*digits == '-'); p < m_at; p++)
      value = std::min<int64_t>(value * 10 + (*p - '0'), int64_t(INT32_MAX) + 1);
    if (*digits == '-') value = -value;
    token.has_parameter = true;
    token.parameter = int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
  }
  // One space ends the word and is not text; a second one would be. For "bin" the data starts
  // right after it.
  if (m_at < m_end && *m_at == ' ') m_at++;
  token.kind = kTokenWord;
  token.word = LookUpWord(reinterpret_cast<const char *>(name), name_length);
  if (token.word == kWordBin) {
    // The data ends early at the end of the input.
    const uint32_t left = uint32_t(m_end - m_at);
    // A missing, zero or negative parameter gives no data.
    const uint32_t count = token.parameter > 0 ? std::min(uint32_t(token.parameter), left) : 0;
    token.kind = kTokenBin;
    token.data = m_at;
    token.size = count;
    m_at += count;
  }
  return token;
}

// False means that the text was refused or that the sink failed; the result alone does not tell
// which. Groups still open at the end of the input are not an error.
bool RtfReader::read() {
  for (;;) {
    const Token token = next();
    if (token.kind == kTokenError) {
      // The text read before the fault is kept.
      (void)deliverRun();
      return false;
    }
    if (token.kind == kTokenEnd) break;
    if (m_skip_count > 0) {
      if (token.kind != kTokenOpen && token.kind != kTokenClose) {
        m_skip_count--;
        continue;
      }
      m_skip_count = 0;
    }
    if (!handle(token)) {
      // A refusal by the reader, such as an extra "}" or nesting that is too deep, still sends the
      // text collected so far.
      if (!m_sink_failed) (void)deliverRun();
      return false;
    }
  }
  // Text may still be pending, since a document need not end with a paragraph break.
  return deliverRun();
}

bool RtfReader::handle(const Token &token) {
  switch (token.kind) {
    case kTokenOpen:
      return open();
    case kTokenClose:
      return close();
    case kTokenWord:
      // Before the first "{" there is no state to act on.
      return m_groups.empty() || word(token);
    case kTokenBin:
      if (m_groups.empty()) return true;
      // The data takes the path of ordinary characters, so in a skipped group such as a picture it
      // vanishes. Taking it as one token keeps braces inside it from opening or closing groups.
      for (uint32_t i = 0; i < token.size; i++)
        if (!character(token.data[i])) return false;
      return true;
    case kTokenChar:
      return m_groups.empty() || character(token.byte, token.escaped);
    default:
      return false;
  }
}

bool RtfReader::open() {
  if (m_groups.size() >= kMaxGroupDepth) return false;
  if (m_groups.empty()) {
    m_groups.emplace_back();
  } else {
    GroupState copy = state();
    // The flag belongs to the group in which "\*" stands and is not inherited.
    copy.starred = false;
    // The vector may move its groups here, so a reference taken from state() before this call must
    // not be used after it.
    m_groups.push_back(std::move(copy));
  }
  return true;
}

bool RtfReader::close() {
  if (m_groups.empty()) return false;
  const ParagraphSettings defaults;
  // The outermost group is compared with the defaults, because those are what deliverParagraph()
  // uses once no group is left.
  const ParagraphSettings &outer = m_groups.size() > 1 ? m_groups[m_groups.size() - 2].paragraph : defaults;
  // A paragraph record is built from the innermost group at the moment it is sent, so text under
  // settings that end with this group must leave before the pop. With equal settings the run stays
  // pending and may join the text after the brace.
  if (!(state().paragraph == outer) && !deliverRun()) return false;
  const Destination closed = state().destination;
  m_groups.pop_back();
  // The outer formatting is in force again, so the next character has to compare it with the
  // pending run.
  m_format_changed = true;
  if (m_groups.empty()) return true;
  GroupState &now = state();
  if (closed == kNumbering) {
    // The paragraph text follows in the outer group, so the result is stored there.
    // "{\*\pn\pnlvl3\pndec}" stores level 3 as list_level 2; a group that named no level has 0
    // here and becomes the first level.
    now.paragraph.list_style = m_numbering_style;
    now.paragraph.list_level = std::max(m_numbering_level, 1) - 1;
  } else if (closed == kListLabel) {
    if (!m_label_text) m_label_skip = true;
  } else if (closed == kFieldInstruction && now.destination != kFieldInstruction) {
    // Nested groups may split an instruction, so it is read when the outermost of them has closed.
    // By now state() is the group around it, and the result group opened next copies what is set
    // there.
    interpretInstruction();
  }
  return true;
}

// An index outside the table, negative ones included, means no colour and not an error. Words look
// their colour up when they are read, so a table that comes later in the text does not change
// them.
int32_t RtfReader::colour(int32_t index) const {
  if (index < 0 || size_t(index) >= m_colours.size()) return -1;
  return m_colours[size_t(index)];
}

// A new destination holds for the rest of this group and for the groups opened inside it. Words
// that mean nothing to the current destination pass without effect and without an error.
bool RtfReader::word(const Token &token) {
  GroupState &s = state();
  const Word id = token.word;
  const int32_t n = token.parameter;
  switch (s.destination) {
    case kSkipped:
      // In "{\*\listtable" the "*" has already switched the group to kSkipped, and the known word
      // after it switches it back to something that is read. After an unknown word the group stays
      // skipped.
      if (id == kWordListTable) {
        s.destination = kListTable;
        m_list_table_read = true;
      } else if (id == kWordListOverrideTable) {
        s.destination = kListOverrideTable;
      } else if (id == kWordFieldInstruction) {
        s.destination = kFieldInstruction;
        m_instruction.clear();
      } else if (id == kWordPn && !m_list_table_read) {
        // Numbering by "pn" is ignored once a list table has been seen, as deliverParagraph() then
        // goes by "ls".
        s.destination = kNumbering;
        m_numbering_style = 0;
        m_numbering_level = 0;
      }
      return true;
    case kFontTable:
      if (id == kWordFont) {
        // The size before push_back() is the index the new entry gets, so these two lines must
        // keep their order.
        m_font_numbers.emplace(n, m_fonts.size());
        m_fonts.push_back({n, std::make_shared<std::string>(), 0, false});
      } else if (id == kWordFontCharset) {
        if (!m_fonts.empty()) {
          uint32_t charset = 0;
          // The set in force now is stored, so a later change of the document's set does not reach
          // this font.
          if (n == 1) charset = m_document_charset;
          for (const CharsetRow &row : kCharsets)
            if (row.rtf == n) charset = row.charset;
          m_fonts.back().charset = charset;
        }
      } else if (id == kWordSkip) {
        // After this a word other than "fname" makes the rest of the group skipped.
        s.starred = true;
      } else if (s.starred && id != kWordFontName) {
        s.destination = kSkipped;
      }
      return true;
    case kColourTable:
      if (id == kWordRed || id == kWordGreen || id == kWordBlue) {
        (id == kWordRed ? m_red : id == kWordGreen ? m_green : m_blue) = std::clamp(n, 0, 255);
        m_component_given = true;
      }
      return true;
    case kNumbering:
      switch (id) {
        case kWordPnBullet:
          m_numbering_style = kKrListStyleDisc;
          m_numbering_level = 1;
          break;
        case kWordPnBody:
          m_numbering_style = kKrListStyleDecimal;
          m_numbering_level = 1;
          break;
        case kWordPnLevel:
          if (n >= 1 && n <= 9) m_numbering_level = n;
          break;
        case kWordPnDecimal:
          m_numbering_style = kKrListStyleDecimal;
          break;
        case kWordPnLowerLatin:
          m_numbering_style = kKrListStyleLowerLatin;
          break;
        case kWordPnUpperLatin:
          m_numbering_style = kKrListStyleUpperLatin;
          break;
        case kWordPnLowerRoman:
          m_numbering_style = kKrListStyleLowerRoman;
          break;
        case kWordPnUpperRoman:
          m_numbering_style = kKrListStyleUpperRoman;
          break;
        case kWordPnTextBefore:
          s.destination = kNumberingTextBefore;
          break;
        case kWordPnTextAfter:
        case kWordSkip:
          s.destination = kSkipped;
          break;
        default:
          break;
      }
      return true;
    case kNumberingTextBefore:
      if (id == kWordUnicode) {
        m_numbering_style = BulletStyle(uint32_t(n) & 0xFFFF);
        // Without the skip the fallback byte would reach character() and turn a square or circle
        // back into a disc.
        m_skip_count = s.fallback_count;
      }
      return true;
    case kListTable:
      if (id == kWordList) {
        m_lists.emplace_back();
      } else if (m_lists.empty()) {
        // Words before the first list have none to describe.
      } else if (id == kWordListId) {
        m_lists.back().id = n;
        m_list_ids.emplace(n, m_lists.size() - 1);
      } else if (id == kWordListLevel) {
        m_lists.back().levels++;
      } else if (id == kWordLevelNfc) {
        ListEntry &list = m_lists.back();
        const int32_t level = list.levels;
        if (level >= 1 && level <= 8 && list.styles[level - 1] == 0)
          for (const NumberingRow &row : kLevelFormats)
            if (row.nfc == n) list.styles[level - 1] = row.style;
      } else if (id == kWordLevelText) {
        s.destination = kLevelText;
      }
      if (id == kWordSkip) s.destination = kSkipped;
      return true;
    case kLevelText:
      if (id == kWordUnicode) {
        m_skip_count = s.fallback_count;
        levelText(uint32_t(n) & 0xFFFF);
      }
      return true;
    case kListOverrideTable:
      if (id == kWordListOverride) {
        m_overrides.emplace_back();
      } else if (!m_overrides.empty() && id == kWordListId) {
        m_overrides.back().list_id = n;
      } else if (!m_overrides.empty() && id == kWordLs) {
        // Here "ls" defines the number that the same word selects in text.
        m_overrides.back().number = n;
        m_override_numbers.emplace(n, m_overrides.size() - 1);
      } else if (id == kWordSkip) {
        s.destination = kSkipped;
      }
      return true;
    case kListLabel:
    case kFieldInstruction:
      if (id == kWordSkip) s.destination = kSkipped;
      if (id == kWordUnicode) {
        m_skip_count = s.fallback_count;
        if (s.destination == kListLabel && !IsBlank(uint32_t(n) & 0xFFFF)) m_label_text = true;
      }
      return true;
    case kText:
      return textWord(token);
  }
  return true;
}

bool RtfReader::textWord(const Token &token) {
  GroupState &s = state();
  const Word id = token.word;
  const int32_t n = token.parameter;
  // A bare "b" or "b1" switches bold on, "b0" switches it off.
  const bool on = !token.has_parameter || n != 0;
  // Character formatting words mark the run as changed; the rest do not
  // change it, but marking them too costs only a comparison.
  m_format_changed = true;
  for (const SpecialRow &row : kSpecials)
    if (row.id == id) return addUnit(row.unit);
  switch (id) {
    case kWordBreak:
    case kWordPar:
    case kWordRow:
      return paragraphBreak();
    case kWordLine:
      return addUnit(u'\v');
    case kWordUnicode:
      m_skip_count = s.fallback_count;
      // The file gives the unit as a signed 16-bit number, so a negative parameter is masked:
      // -3913 becomes 65536 - 3913 = 61623.
      return unit(uint32_t(n) & 0xFFFF);
    case kWordPard:
      s.paragraph = ParagraphSettings();
      break;
    case kWordUc:
      s.fallback_count = std::max(n, 0);
      break;
    case kWordSkip:
      s.destination = kSkipped;
      break;
    case kWordFontTable:
      s.destination = kFontTable;
      break;
    case kWordColourTable:
      s.destination = kColourTable;
      break;
    case kWordFont: {
      // A number without an entry clears the font and does not keep the old one; a charset of 0
      // then means the document's set.
      s.font_name = nullptr;
      s.font_charset = 0;
      const auto found = m_font_numbers.find(n);
      if (found != m_font_numbers.end()) {
        const FontEntry &font = m_fonts[found->second];
        s.font_name = font.name;
        s.font_charset = font.charset;
      }
      break;
    }
    case kWordFontSize:
      s.size = std::clamp(n, 0, 65535);
      break;
    case kWordBold:
      s.bold = on;
      break;
    case kWordItalic:
      s.italic = on;
      break;
    case kWordStrike:
      s.strikeout = on;
      break;
    case kWordUnderline:
      s.underline = on;
      break;
    case kWordUnderlineNone:
      s.underline = false;
      break;
    case kWordRaised:
      s.raised = true;
      // Raised and lowered exclude each other, so the last word wins.
      s.lowered = false;
      break;
    case kWordLowered:
      s.lowered = true;
      s.raised = false;
      break;
    case kWordNoSuperSub:
      s.raised = s.lowered = false;
      break;
    case kWordPlain:
      s.font_name = nullptr;
      s.italic = s.bold = s.underline = s.raised = s.lowered = s.strikeout = false;
      s.size = 0;
      break;
    case kWordForeColour:
      s.fore_color = colour(n);
      break;
    case kWordBackColour:
      s.back_color = colour(n);
      break;
    case kWordAnsi:
      m_document_charset = kCodePage + 1252;
      break;
    case kWordMac:
      m_document_charset = kMacRoman;
      break;
    case kWordPc:
      m_document_charset = kCodePage + 437;
      break;
    case kWordPca:
      m_document_charset = kCodePage + 850;
      break;
    case kWordAnsiCodePage:
      if (n > 0 && n < 65536) m_document_charset = kCodePage + uint32_t(n);
      break;
    case kWordCell:
      m_cell_pending = true;
      break;
    case kWordPn:
      if (!m_list_table_read) {
        s.destination = kNumbering;
        m_numbering_style = 0;
        m_numbering_level = 0;
      }
      break;
    case kWordListTable:
      s.destination = kListTable;
      m_list_table_read = true;
      break;
    case kWordListOverrideTable:
      s.destination = kListOverrideTable;
      break;
    case kWordListText:
      s.destination = kListLabel;
      m_label_text = false;
      break;
    case kWordLs:
      s.paragraph.list_override = n;
      break;
    case kWordIlvl:
      s.paragraph.list_level = std::clamp(n, 0, 8);
      break;
    case kWordParagraphBack:
      s.paragraph.back_color = colour(n);
      break;
    case kWordBorderWidth:
      s.paragraph.border_width = n;
      break;
    case kWordBorderColour:
      s.paragraph.border_color = colour(n);
      break;
    case kWordBorderSpace:
      s.paragraph.padding = n;
      break;
    case kWordFirstIndent:
      s.paragraph.first_indent = n;
      break;
    case kWordLeftIndent:
      s.paragraph.left_indent = n;
      break;
    case kWordRightIndent:
      s.paragraph.right_indent = n;
      break;
    case kWordSpaceBefore:
      s.paragraph.space_before = n;
      break;
    case kWordSpaceAfter:
      s.paragraph.space_after = n;
      break;
    case kWordLeft:
    case kWordCenter:
    case kWordRight:
      // The three ids are 80, 81 and 82, which gives 0, 1 and 2.
      s.paragraph.alignment = id - kWordLeft;
      break;
    case kWordJustify:
      s.paragraph.alignment = kKrTextAlignJustify;
      break;
    case kWordFieldInstruction:
      s.destination = kFieldInstruction;
      m_instruction.clear();
      break;
    default:
      break;
  }
  return true;
}

// A ';' ends the entry; written as a hex escape it is part of the name.
void RtfReader::fontCharacter(uint8_t byte, bool escaped) {
  if (m_fonts.empty() || m_fonts.back().complete) return;
  if (byte == ';' && !escaped)
    m_fonts.back().complete = true;
  else
    m_fonts.back().name->push_back(char(byte));
}

// The first printable character of a level's text gives a bullet to a level
// that has no style yet.
void RtfReader::levelText(uint32_t c) {
  if (m_lists.empty()) return;
  ListEntry &list = m_lists.back();
  const int32_t level = list.levels;
  if (level < 1 || level > 9 || list.level_text_read[level - 1]) return;
  list.level_text_read[level - 1] = true;
  if (list.styles[level - 1] == 0) list.styles[level - 1] = BulletStyle(c);
}

void RtfReader::colourCharacter(uint8_t byte) {
  if (byte != ';') return;
  // "{\colortbl;\red255\green0\blue0;}" makes entry 0 the value -1 and entry 1 the value 255,
  // which is red as 0x00BBGGRR. So "cf1" is red and "cf0" no colour.
  m_colours.push_back(m_component_given ? (m_blue << 16 | m_green << 8 | m_red) : -1);
  m_component_given = false;
}

bool RtfReader::character(uint8_t byte, bool escaped) {
  GroupState &s = state();
  switch (s.destination) {
    case kText:
      break;
    case kFontTable:
      fontCharacter(byte, escaped);
      return true;
    case kColourTable:
      colourCharacter(byte);
      return true;
    case kNumberingTextBefore:
      m_numbering_style = BulletStyle(byte);
      return true;
    case kLevelText:
      // Level text begins with a length byte such as "\'01" and ends with ';', and neither of them
      // is the bullet.
      if (byte > ' ' && byte != ';') levelText(byte);
      return true;
    case kListLabel:
      if (!IsBlank(byte)) m_label_text = true;
      return true;
    case kFieldInstruction:
      m_instruction.push_back(char(byte));
      return true;
    default:
      return true;
  }
  if (m_cell_pending) {
    // Cleared before the call, or addUnit() would see the flag and add a second tab.
    m_cell_pending = false;
    if (!addUnit(u'\t')) return false;
  }
  // The order matters. startRun() first sends older text under its own record and set if the
  // formatting differs, then setCharset() decodes what is left when just the set differs, and
  // after both the new byte may join m_bytes.
  if (!startRun()) return false;
  const uint32_t charset = s.font_charset != 0 ? s.font_charset : m_document_charset;
  if (!setCharset(charset)) return false;
  m_bytes.push_back(char(byte));
  return true;
}

// After a change of formatting, text under a new record sends what is
// pending under the old one.
bool RtfReader::startRun() {
  if (!m_format_changed) return true;
  const RunSettings run = currentRun();
  // The flag alone does not end a run: after "\b\b0" the record is the same as before and the text
  // goes on in the same run.
  if (!m_run_started || !(run == m_run)) {
    if (!deliverRun()) return false;
    m_run = run;
    m_run_started = true;
  }
  // Cleared last, because deliverRun() above may set it again.
  m_format_changed = false;
  return true;
}

bool RtfReader::setCharset(uint32_t charset) {
  if (charset == m_bytes_charset) return true;
  // Bytes already collected belong to the old set and must be decoded before m_bytes_charset
  // changes.
  if (!convertBytes()) return false;
  m_bytes_charset = charset;
  return true;
}

bool RtfReader::convertBytes() {
  if (m_bytes.empty()) return true;
  // A code page gives at most one UTF-16 unit per byte.
  std::u16string units(m_bytes.size(), u'\0');
  uint32_t written = 0;
  // The capacity and the amount written are in bytes, two for each UTF-16 unit.
  const bool decoded = KrCharsetDecodeBytes(m_bytes_charset, reinterpret_cast<const uint8_t *>(m_bytes.data()),
                                            uint32_t(m_bytes.size()), units.data(), uint32_t(units.size() * 2),
                                            written);
  // Emptied even when decoding failed, so that the final deliverRun() in read() can still send the
  // earlier units and does not fail on the same bytes again.
  m_bytes.clear();
  if (!decoded) return false;
  m_units.append(units.data(), std::min<size_t>(written / 2, units.size()));
  return true;
}

bool RtfReader::unit(uint32_t value) {
  // U+2028 and U+2029, the line and paragraph separators, break the paragraph instead of becoming
  // text.
  if (value == 8232 || value == 8233) return paragraphBreak();
  return addUnit(char16_t(value));
}

// Units go straight into the UTF-16 buffer, after the bytes before them.
bool RtfReader::addUnit(char16_t value) {
  if (state().destination != kText) return true;
  if (!startRun()) return false;
  if (!convertBytes()) return false;
  if (m_cell_pending) {
    m_cell_pending = false;
    m_units.push_back(u'\t');
  }
  m_units.push_back(value);
  return true;
}

bool RtfReader::paragraphBreak() {
  if (!deliverRun()) return false;
  // A paragraph with text was sent by deliverRun(), so one still pending is empty and goes out
  // alone. "a\par\par b" thus gives three paragraphs, the middle one empty, while a break at the
  // very end of the text adds none.
  if (m_paragraph_pending && !deliverParagraph()) return false;
  m_paragraph_pending = true;
  m_cell_pending = false;
  m_label_skip = false;
  return true;
}

RunSettings RtfReader::currentRun() const {
  const GroupState &s = m_groups.back();
  RunSettings run;
  run.fore_color = s.fore_color;
  run.back_color = s.back_color;
  run.font_name = s.font_name;
  // Rounded, so that the writer's floor(size * 1.5) half points come back
  // as the same size, odd ones included.
  run.size = uint16_t((int64_t(s.size) * 2 + 1) / 3);
  uint16_t style = 0x55;
  if (s.italic) style |= 0x100;
  // Bold replaces the low four bits, while italic and the others are bits of their own: bold
  // italic is 0x157.
  if (s.bold) style = uint16_t((style & ~0xF) | 7);
  if (s.underline) style |= 0x1000;
  if (s.strikeout) style |= 0x2000;
  if (s.link) style |= 0x4000;
  run.style = style;
  // A negative shift raises the text.
  run.shift = s.raised ? -4 : s.lowered ? 4 : 0;
  run.link_text = s.link_text;
  run.metadata = s.run_metadata;
  return run;
}

// Pending text goes out under the record it was collected with.
bool RtfReader::deliverRun() {
  if (!convertBytes()) return false;
  if (m_units.empty()) return true;
  if (m_paragraph_pending) {
    // The paragraph record has to reach the sink before its first run, since the sink adds runs to
    // the last paragraph it made.
    if (!deliverParagraph()) return false;
    m_paragraph_pending = false;
  }
  KrRtfRunRecord record;
  record.fore_color = m_run.fore_color;
  record.back_color = m_run.back_color;
  // The pointers in the record hold for the sink call: the units are cleared right after it, so a
  // sink has to copy what it keeps.
  record.font_name = TextOrNull(m_run.font_name);
  record.size = m_run.size;
  record.style = m_run.style;
  record.shift = m_run.shift;
  record.link_text = TextOrNull(m_run.link_text);
  record.metadata = TextOrNull(m_run.metadata);
  record.chars = m_units.data();
  record.count = uint32_t(m_units.size());
  m_sink_failed = !m_sink(m_context, nullptr, &record);
  m_units.clear();
  m_format_changed = true;
  return !m_sink_failed;
}

bool RtfReader::deliverParagraph() {
  static const GroupState kDefaults;
  const GroupState &s = m_groups.empty() ? kDefaults : m_groups.back();
  const ParagraphSettings &p = s.paragraph;
  KrRtfParagraphRecord record;
  record.alignment = p.alignment;
  // Twenty twips make a point, and the division drops the rest: 720 becomes 36, and 15 becomes 0,
  // which the field's sink treats as not set.
  record.border_width = p.border_width / 20;
  record.padding = p.padding / 20;
  record.first_indent = p.first_indent / 20;
  record.left_indent = p.left_indent / 20;
  record.right_indent = p.right_indent / 20;
  record.space_above = p.space_before / 20;
  record.space_below = p.space_after / 20;
  record.back_color = p.back_color;
  record.border_color = p.border_color;
  record.metadata = TextOrNull(p.metadata);
  if (m_label_skip) {
    // A blank label takes precedence over the list table and over "pn" numbering.
    record.list_style = kKrListStyleSkip;
    record.list_depth = p.list_level + 1;
  } else if (m_list_table_read) {
    // Only "ls" puts a paragraph in a list of the list table.
    const auto override_entry = m_override_numbers.find(p.list_override);
    if (p.list_override != 0 && override_entry != m_override_numbers.end()) {
      // The way to a style has two steps: the "ls" number finds an override, and its list id finds
      // the list, whose styles are indexed by level. If either is not found, the paragraph stays
      // outside any list.
      const auto list = m_list_ids.find(m_overrides[override_entry->second].list_id);
      if (list != m_list_ids.end()) {
        record.list_style = m_lists[list->second].styles[p.list_level];
        record.list_depth = p.list_level + 1;
      }
    }
  } else if (p.list_style != 0) {
    record.list_style = p.list_style;
    record.list_depth = p.list_level + 1;
  }
  m_sink_failed = !m_sink(m_context, &record, nullptr);
  return !m_sink_failed;
}

// The argument quoted from open on. Writers put a link's quotes in the
// argument as they are, so it ends at the first quote that ends the
// instruction or comes before a switch ("\\o"); without one, at the next
// quote.
bool QuotedArgument(const std::string &text, size_t open, std::string &r_argument) {
  size_t close = std::string::npos;
  for (size_t at = text.find('"', open + 1); at != std::string::npos && close == std::string::npos;
       at = text.find('"', at + 1)) {
    size_t after = at + 1;
    while (after < text.size() && IsBlank(uint8_t(text[after]))) after++;
    // With HYPERLINK "a "b" c" the quotes around b are followed by other text, so the last one
    // closes and the argument is a "b" c. With "x" \o "tip" the quote after x stands before a
    // switch, so the argument is x.
    if (after == text.size() || (text[after] == '\\' && after + 1 < text.size() && IsLetter(uint8_t(text[after + 1]))))
      close = at;
  }
  if (close == std::string::npos) close = text.find('"', open + 1);
  if (close == std::string::npos) return false;
  r_argument = text.substr(open + 1, close - open - 1);
  return true;
}

// "TYPE "argument"": the field type decides what the argument sets on the
// field's group, and so on the result text that follows.
void RtfReader::interpretInstruction() {
  const std::string &text = m_instruction;
  size_t at = 0;
  while (at < text.size() && IsBlank(uint8_t(text[at]))) at++;
  size_t end = at;
  while (end < text.size() && !IsBlank(uint8_t(text[end])) && text[end] != '"') end++;
  std::string type = text.substr(at, end - at);
  // Field types are matched without regard to case, for ASCII letters.
  for (char &c : type)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  const size_t open = text.find('"', end);
  if (open == std::string::npos) return;
  std::string quoted;
  if (!QuotedArgument(text, open, quoted)) return;
  SharedText argument = std::make_shared<const std::string>(std::move(quoted));
  GroupState &s = state();
  if (type == "HYPERLINK") {
    s.link_text = argument;
    s.link = true;
  } else if (type == "BXANCHOR") {
    // Unlike HYPERLINK this leaves the link flag alone, so currentRun() does not add the 0x4000
    // style bit for it.
    s.link_text = argument;
  } else if (type == "BXMETADATA") {
    s.run_metadata = argument;
  } else if (type == "BXLINEMETADATA") {
    s.paragraph.metadata = argument;
  }
}

}  // namespace

bool KrRTFTextImport(const char *bytes, uint32_t length, KrRtfImportSink sink, void *context) {
  RtfReader reader(reinterpret_cast<const uint8_t *>(bytes), length, sink, context);
  return reader.read();
}

bool KrCharsetDecodeBytes(uint32_t charset, const uint8_t *bytes, uint32_t count, void *target, uint32_t capacity,
                          uint32_t &r_written) {
  r_written = 0;
  // No set or no bytes is a success that writes nothing.
  if (charset == 0 || count == 0) return true;
  // More bytes reported than the target holds count as a failure, so a caller may read r_written
  // bytes without a check of its own.
  return KrSystemMultibyteToUnicode(charset, bytes, count, target, capacity, r_written) && r_written <= capacity;
}

namespace {

// A name for an optional record string; none stays null.
bool OptionalName(const char *text, KrAutoValue<__KrName> &r_name) {
  // Without text the call succeeds and the name stays null; false means that the name could not be
  // made.
  return text == nullptr || KrNameCreateWithNativeChars(text, uint32_t(strlen(text)), r_name.out());
}

// 0x00BBGGRR as the style record's 0xFFRRGGBB.
uint32_t StyleColour(int32_t colour) {
  const uint32_t c = uint32_t(colour);
  // Red and blue change places and the top byte is set: 0x000000FF becomes 0xFFFF0000.
  return 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

bool AppendRun(KrParagraph *last, const KrRtfRunRecord &run) {
  // A paragraph that has reached INT32_MAX takes no more text: the run is dropped, and the import
  // goes on.
  if (last->getLength() >= INT32_MAX || run.count == 0) return true;
  KrAutoValue<__KrString> text;
  const bool made = run.native ? KrStringCreateWithNativeChars(static_cast<const char *>(run.chars), run.count,
                                                               text.out())
                               : KrStringCreateWithChars(static_cast<const char16_t *>(run.chars), run.count,
                                                         text.out());
  if (!made) return false;
  KrBlock *block = last->appendAsBlock(text.get());
  if (block == nullptr) return false;
  KrAutoValue<__KrName> link, metadata, font;
  // An empty name, as left by a font entry without characters, counts as no font.
  const bool font_given = run.font_name != nullptr && run.font_name[0] != '\0';
  if (!OptionalName(run.link_text, link) || !OptionalName(run.metadata, metadata) ||
      !OptionalName(font_given ? run.font_name : nullptr, font))
    return false;
  // The style borrows the names held by link, metadata and font, so those must live until
  // importStyle() has returned.
  KrBlockStyle style;
  if (run.fore_color != -1) {
    style.flags |= kKrBlockStyleForeColor;
    style.fore_color = StyleColour(run.fore_color);
  }
  if (run.back_color != -1) {
    style.flags |= kKrBlockStyleBackColor;
    style.back_color = StyleColour(run.back_color);
  }
  if (run.shift != 0) {
    style.flags2 |= kKrBlockStyleTextShift;
    style.text_shift = run.shift;
  }
  if (link) {
    style.flags |= kKrBlockStyleLinkText;
    style.link_text = link.get();
  }
  if (metadata) {
    style.flags |= kKrBlockStyleMetadata;
    style.metadata = metadata.get();
  }
  if (font) {
    style.flags |= kKrBlockStyleFontName;
    style.font_name = font.get();
  }
  if (run.size != 0) {
    style.flags |= kKrBlockStyleFontSize;
    style.font_size = run.size;
  }
  if (run.style != 0) {
    style.flags |= kKrBlockStyleFontStyle;
    style.font_style = run.style;
  }
  return style.flags == 0 && style.flags2 == 0 ? true : block->importStyle(style);
}

// A list paragraph whose hanging first indent fits depth times into its
// left indent was written from a list indent: the writer adds one list
// indent per level to the left indent. Either reading lays the text out
// the same; this one keeps the list indent.
bool IsListIndent(const KrRtfParagraphRecord &record) {
  if (record.list_style == 0 || record.first_indent >= 0) return false;
  const int64_t depth = std::clamp(record.list_depth, 1, 16);
  // In 64 bits, so that neither the negation nor the product of up to 16 levels can overflow.
  return int64_t(record.left_indent) >= -int64_t(record.first_indent) * depth;
}

bool ApplyParagraphRecord(KrParagraph *paragraph, const KrRtfParagraphRecord &given) {
  KrRtfParagraphRecord record = given;
  KrParagraphStyle style;
  if (IsListIndent(record)) {
    // With a first indent of -18, a left indent of 36 and depth 2, the list indent becomes 18 and
    // the other two 0. The check in IsListIndent() keeps the left indent from falling below 0
    // here.
    const int32_t indent = -record.first_indent;
    record.left_indent -= indent * std::clamp(record.list_depth, 1, 16);
    record.first_indent = 0;
    style.flags2 |= kKrParagraphStyleListIndent;
    style.list_indent = int16_t(std::clamp(indent, 0, 32767));
  }
  struct Length {
    int32_t value;
    uint8_t KrParagraphStyle::*flags;
    uint8_t mask;
  };
  // The bits are spread over three flag members, so each row names the member as well as the mask.
  // A length of 0 sets no flag.
  const Length lengths[] = {
      {record.first_indent, &KrParagraphStyle::flags, kKrParagraphStyleFirstIndent},
      {record.left_indent, &KrParagraphStyle::flags, kKrParagraphStyleLeftIndent},
      {record.right_indent, &KrParagraphStyle::flags, kKrParagraphStyleRightIndent},
      {record.space_above, &KrParagraphStyle::flags, kKrParagraphStyleSpaceAbove},
      {record.space_below, &KrParagraphStyle::flags, kKrParagraphStyleSpaceBelow},
      {record.border_width, &KrParagraphStyle::flags2, kKrParagraphStyleBorderWidth},
      {record.padding, &KrParagraphStyle::flags3, kKrParagraphStylePadding},
  };
  for (const Length &length : lengths)
    if (length.value != 0) style.*length.flags |= length.mask;
  // Clamped before it is narrowed: 40000 becomes 32767 where a plain cast would wrap to -25536.
  style.first_indent = int16_t(std::clamp(record.first_indent, -32768, 32767));
  style.left_indent = int16_t(std::clamp(record.left_indent, -32768, 32767));
  style.right_indent = int16_t(std::clamp(record.right_indent, -32768, 32767));
  style.space_above = int16_t(std::clamp(record.space_above, -32768, 32767));
  style.space_below = int16_t(std::clamp(record.space_below, -32768, 32767));
  style.border_width = uint8_t(std::clamp(record.border_width, 0, 255));
  style.padding = uint8_t(std::clamp(record.padding, 0, 255));
  const uint32_t alignment = uint32_t(std::clamp(record.alignment, 0, 3));
  if (alignment != 0) style.flags |= kKrParagraphStyleTextAlign;
  uint32_t packed = alignment;
  if (record.list_style != 0) {
    style.flags |= kKrParagraphStyleList;
    const uint32_t depth = uint32_t(std::clamp(record.list_depth, 1, 16));
    // Alignment takes bits 0 and 1, the list style bits 2 to 5, and the depth less one starts at
    // bit 6. Alignment 1, style 2 and depth 3 pack to 1 + 8 + 128 = 137.
    packed |= uint32_t(record.list_style & 0xF) << 2 | (depth - 1) << 6;
  }
  style.packed = packed;
  if (record.back_color != -1) {
    style.flags2 |= kKrParagraphStyleBackColor;
    // Paragraph colours are kept without the top byte that StyleColour() sets.
    style.back_color = StyleColour(record.back_color) & 0xFFFFFFu;
  }
  if (record.border_color != -1) {
    style.flags2 |= kKrParagraphStyleBorderColor;
    style.border_color = StyleColour(record.border_color) & 0xFFFFFFu;
  }
  KrAutoValue<__KrString> metadata;
  if (record.metadata != nullptr) {
    if (!KrStringCreateWithNativeChars(record.metadata, uint32_t(strlen(record.metadata)), metadata.out()))
      return false;
    style.flags3 |= kKrParagraphStyleMetadata;
    // Borrowed from the local string, which lives until importStyle() has returned.
    style.metadata = metadata.get();
  }
  if (style.flags == 0 && style.flags2 == 0 && style.flags3 == 0) return true;
  return paragraph->importStyle(style);
}

// Tells a sink failure (memory) from the reader's own refusal of the text.
struct FieldImport {
  KrParagraph *ring;
  bool sink_failed;
};

// Passes the records on with the ring as context and notes a failure in sink_failed, because the
// result of KrRTFTextImport() is false for refused text too.
bool FieldImportSink(void *context, const KrRtfParagraphRecord *paragraph, const KrRtfRunRecord *run) {
  auto *import = static_cast<FieldImport *>(context);
  if (KrFieldRtfImportSink(import->ring, paragraph, run)) return true;
  import->sink_failed = true;
  return false;
}

}  // namespace

bool KrFieldRtfImportSink(void *context, const KrRtfParagraphRecord *paragraph, const KrRtfRunRecord *run) {
  KrParagraph *ring = static_cast<KrParagraph *>(context);
  // The ring is circular, so the paragraph before its first one is the last, the one being filled.
  KrParagraph *last = ring->previous();
  if (run != nullptr) return AppendRun(last, *run);
  // The previous paragraph is complete once a new one begins, so its blocks are merged now and not
  // after each run. No record follows the last paragraph, so whoever runs the import has to merge
  // that one.
  last->mergeBlocks();
  auto *made = new KrParagraph;
  made->setField(ring->getField());
  // The paragraph joins the ring before its record is applied, so after a failure it is freed
  // along with the ring.
  made->appendTo(ring);
  return paragraph == nullptr || ApplyParagraphRecord(made, *paragraph);
}

KrParagraph *KrFieldParagraphsFromRtf(KrField *field, __KrString *rtf) {
  char *bytes = nullptr;
  uint32_t count = 0;
  if (!KrStringConvertToNative(rtf, bytes, count)) return nullptr;
  // A placeholder that gives the sink a ring to append to; it receives no text itself, as the
  // reader sends a paragraph record before the first run.
  auto *first = new KrParagraph;
  first->setField(field);
  FieldImport import{first, false};
  // Text the reader refuses part-way keeps what it delivered before.
  (void)KrRTFTextImport(bytes, count, FieldImportSink, &import);
  // The reader works directly on these bytes, so they are freed after it has finished.
  KrMemoryDeallocate(bytes);
  KrParagraph *last = first->previous();
  last->mergeBlocks();
  // When the sink failed the partial ring is deleted and null returned.
  if (import.sink_failed) {
    KrParagraphRingDelete(first);
    return nullptr;
  }
  // No paragraph was delivered, so the placeholder becomes the result: one empty paragraph.
  if (first->isAlone()) return first;
  // Taken before the placeholder is deleted, since its link to the first real paragraph goes with
  // it.
  KrParagraph *ring = first->next();
  delete first;
  return ring;
}
