// The HTML writer: a range of a field's paragraphs in the engine's own
// dialect, one "p" element a paragraph with the paragraph settings as its
// attributes, list paragraphs inside "ul" and "ol", and the character
// attributes as a nest of inline elements. It is one pass of the export
// walker; the inline elements open outermost first and a change closes the
// ones inside the changed one too, so that the nest stays well formed.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "engine/objects/field.h"
#include "engine/objects/font.h"
#include "engine/objects/paragraph.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

// The HTML 4.01 names of the Latin-1 characters 160-255, in order.
const char *const kLatin1Entities[] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
    "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",
    "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave",
    "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",
    "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
    "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute",
    "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave",
    "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};

// The other HTML 4.01 names, by code point.
struct Entity {
  uint16_t codepoint;
  const char *name;
};
// Must stay sorted by code point, because AppendCodepoint finds entries by binary search.
constexpr Entity kSymbolEntities[] = {
    {338, "OElig"},   {339, "oelig"},    {352, "Scaron"},  {353, "scaron"},   {376, "Yuml"},    {402, "fnof"},
    {710, "circ"},    {732, "tilde"},    {913, "Alpha"},   {914, "Beta"},     {915, "Gamma"},   {916, "Delta"},
    {917, "Epsilon"}, {918, "Zeta"},     {919, "Eta"},     {920, "Theta"},    {921, "Iota"},    {922, "Kappa"},
    {923, "Lambda"},  {924, "Mu"},       {925, "Nu"},      {926, "Xi"},       {927, "Omicron"}, {928, "Pi"},
    {929, "Rho"},     {931, "Sigma"},    {932, "Tau"},     {933, "Upsilon"},  {934, "Phi"},     {935, "Chi"},
    {936, "Psi"},     {937, "Omega"},    {945, "alpha"},   {946, "beta"},     {947, "gamma"},   {948, "delta"},
    {949, "epsilon"}, {950, "zeta"},     {951, "eta"},     {952, "theta"},    {953, "iota"},    {954, "kappa"},
    {955, "lambda"},  {956, "mu"},       {957, "nu"},      {958, "xi"},       {959, "omicron"}, {960, "pi"},
    {961, "rho"},     {962, "sigmaf"},   {963, "sigma"},   {964, "tau"},      {965, "upsilon"}, {966, "phi"},
    {967, "chi"},     {968, "psi"},      {969, "omega"},   {977, "thetasym"}, {978, "upsih"},   {982, "piv"},
    {8194, "ensp"},   {8195, "emsp"},    {8201, "thinsp"}, {8204, "zwnj"},    {8205, "zwj"},    {8206, "lrm"},
    {8207, "rlm"},    {8211, "ndash"},   {8212, "mdash"},  {8216, "lsquo"},   {8217, "rsquo"},  {8218, "sbquo"},
    {8220, "ldquo"},  {8221, "rdquo"},   {8222, "bdquo"},  {8224, "dagger"},  {8225, "Dagger"}, {8226, "bull"},
    {8230, "hellip"}, {8240, "permil"},  {8242, "prime"},  {8243, "Prime"},   {8249, "lsaquo"}, {8250, "rsaquo"},
    {8254, "oline"},  {8260, "frasl"},   {8364, "euro"},   {8465, "image"},   {8472, "weierp"}, {8476, "real"},
    {8482, "trade"},  {8501, "alefsym"}, {8592, "larr"},   {8593, "uarr"},    {8594, "rarr"},   {8595, "darr"},
    {8596, "harr"},   {8629, "crarr"},   {8656, "lArr"},   {8657, "uArr"},    {8658, "rArr"},   {8659, "dArr"},
    {8660, "hArr"},   {8704, "forall"},  {8706, "part"},   {8707, "exist"},   {8709, "empty"},  {8711, "nabla"},
    {8712, "isin"},   {8713, "notin"},   {8715, "ni"},     {8719, "prod"},    {8721, "sum"},    {8722, "minus"},
    {8727, "lowast"}, {8730, "radic"},   {8733, "prop"},   {8734, "infin"},   {8736, "ang"},    {8743, "and"},
    {8744, "or"},     {8745, "cap"},     {8746, "cup"},    {8747, "int"},     {8756, "there4"}, {8764, "sim"},
    {8773, "cong"},   {8776, "asymp"},   {8800, "ne"},     {8801, "equiv"},   {8804, "le"},     {8805, "ge"},
    {8834, "sub"},    {8835, "sup"},     {8836, "nsub"},   {8838, "sube"},    {8839, "supe"},   {8853, "oplus"},
    {8855, "otimes"}, {8869, "perp"},    {8901, "sdot"},   {8968, "lceil"},   {8969, "rceil"},  {8970, "lfloor"},
    {8971, "rfloor"}, {9001, "lang"},    {9002, "rang"},   {9674, "loz"},     {9824, "spades"}, {9827, "clubs"},
    {9829, "hearts"}, {9830, "diams"},
};

// Entities written for characters outside printable ASCII: in attributes
// only the double quote is escaped, in text only the ampersand and angle
// brackets.
enum class Escape { kText, kAttribute };

// The format takes one integer, and the result must stay under 32 characters: snprintf returns the
// length it wanted, not the length it stored. The longest one used here, a list item with its
// value, needs at most 24.
void AppendFormat(std::string &x_out, const char *format, int32_t value) {
  char buffer[32];
  const int count = snprintf(buffer, sizeof buffer, format, value);
  x_out.append(buffer, size_t(count));
}

// Writes one character, by name where HTML has one and by number otherwise: 9 gives "&#9;", 233
// gives entry 73 of the Latin-1 table, "&eacute;", and 8364 gives "&euro;". A character that needs
// no escape in the given mode, such as a quote in text, falls through to the last branch.
void AppendCodepoint(std::string &x_out, uint32_t codepoint, Escape escape) {
  if (codepoint == '"' && escape == Escape::kAttribute) {
    x_out += "&quot;";
  } else if (codepoint == '&' && escape == Escape::kText) {
    x_out += "&amp;";
  } else if (codepoint == '<' && escape == Escape::kText) {
    x_out += "&lt;";
  } else if (codepoint == '>' && escape == Escape::kText) {
    x_out += "&gt;";
  } else if (codepoint < 32 || (codepoint >= 127 && codepoint < 160)) {
    AppendFormat(x_out, "&#%d;", int32_t(codepoint));
  } else if (codepoint >= 160 && codepoint < 256) {
    x_out += '&';
    x_out += kLatin1Entities[codepoint - 160];
    x_out += ';';
  } else if (codepoint >= 256) {
    const Entity *found = std::lower_bound(std::begin(kSymbolEntities), std::end(kSymbolEntities), codepoint,
                                           [](const Entity &entity, uint32_t code) { return entity.codepoint < code; });
    // The search returns the first entry not below the code point, which may be a later one, so
    // equality is tested: 8365 lands on the entry for 8465 and is written as a number.
    if (found != std::end(kSymbolEntities) && found->codepoint == codepoint) {
      x_out += '&';
      x_out += found->name;
      x_out += ';';
    } else {
      AppendFormat(x_out, "&#%d;", int32_t(codepoint));
    }
  } else {
    x_out += char(codepoint);
  }
}

// A surrogate pair inside the range is one character; a lone surrogate is
// written as the number of its unit.
void AppendEscaped(std::string &x_out, __KrString *string, int32_t start, int32_t length, Escape escape) {
  const int32_t end = start + length;
  for (int32_t index = start; index < end; ++index) {
    uint32_t unit = KrStringGetCharAtIndex(string, uint32_t(index));
    if (unit >= 0xD800 && unit < 0xDC00 && index + 1 < end) {
      const uint32_t low = KrStringGetCharAtIndex(string, uint32_t(index + 1));
      if (low >= 0xDC00 && low < 0xE000) {
        // The units D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600, written as "&#128512;".
        // The extra step of index skips the low half.
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        ++index;
      }
    }
    AppendCodepoint(x_out, unit, escape);
  }
}

// Expects a name that is not null; callers test for that first. Just the quote among the printable
// characters is escaped, so the result fits inside a quoted attribute.
void AppendEscapedName(std::string &x_out, __KrName *name) {
  __KrString *string = KrNameGetString(name);
  AppendEscaped(x_out, string, 0, int32_t(KrStringGetLength(string)), Escape::kAttribute);
}

bool IsEmptyName(__KrName *name) { return name == nullptr || KrNameIsEmpty(name); }

// The buffer holds exactly the hash, six digits and the terminator, which the masks guarantee. The
// bits above the low 24 are dropped: 0x12FF8000 gives "#FF8000".
void AppendColor(std::string &x_out, uint32_t color) {
  char buffer[8];
  snprintf(buffer, sizeof buffer, "#%2.2X%2.2X%2.2X", (color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
  x_out += buffer;
}

// The inline elements, outermost first.
enum Kind : uint32_t {
  // These values index kKindNames, m_state and the wanted states, and their order is the order in
  // which one run opens its elements. A new kind needs its name at the same position.
  kLink,
  kSpan,
  kItalic,
  kBold,
  kStrike,
  kUnderline,
  kSup,
  kSub,
  kCondensed,
  kExpanded,
  kThreeDBox,
  kBox,
  kFont,
  kKindCount
};
const char *const kKindNames[kKindCount] = {"a",   "span",      "i",        "b",         "strike", "u",   "sup",
                                            "sub", "condensed", "expanded", "threedbox", "box",    "font"};

// An element's state: whether it is open and the values it was opened with.
struct Inline {
  // Says whether the element is open; a closed one keeps the defaults in its other fields, so that
  // two closed states compare equal.
  bool open = false;
  // The link text of a link or the metadata of a span.
  __KrName *text = nullptr;
  // Chooses the attribute that carries a link's text: "href" when set, "name" otherwise.
  bool href = false;
  int16_t shift = 0;
  __KrName *face = nullptr;
  uint16_t size = 0;
  // Kept apart from the value, because 0 is a colour too, black.
  bool has_color = false;
  uint32_t color = 0;
  bool has_back = false;
  uint32_t back = 0;
  // Names are compared by pointer. Any difference makes run close the element and open it again
  // with the new values.
  bool operator==(const Inline &) const = default;
};

// Text-style tests of the elements 2-11.
struct StyleTest {
  Kind kind;
  uint16_t mask;
  // With 0, one set bit of the mask is enough; any other value has to equal the masked bits
  // exactly. That suits fields of several bits such as weight and width, where a single bit says
  // nothing.
  uint16_t value;
};
constexpr StyleTest kStyleTests[] = {
    {kItalic, kKrTextStyleItalic | kKrTextStyleOblique, 0},
    {kBold, kKrTextStyleWeightMask, 7},
    {kStrike, kKrTextStyleStrikeout, 0},
    {kUnderline, kKrTextStyleUnderline, 0},
    {kCondensed, kKrTextStyleWidthMask, 0x30},
    {kExpanded, kKrTextStyleWidthMask, 0x70},
    {kThreeDBox, kKrTextStyleThreeDBox, 0},
    {kBox, kKrTextStyleBox, 0},
};

// Indexed by the low two bits of the packed settings, so the four names cover each possible value.
const char *const kAlignNames[] = {"left", "center", "right", "justify"};
const char *const kTabAlignNames[] = {"left", "center", "right"};
// By list style; skip (9) has no name.
const char *const kListTypeNames[] = {"", "disc", "circle", "square", "1", "a", "A", "i", "I"};

// Builds the HTML from the walker's events. Inline elements live within one paragraph and are
// closed at its end, while lists and their current item stay open from one paragraph to the next,
// which is why beginParagraph first settles what the paragraph before it left open.
class HtmlWriter {
 public:
  explicit HtmlWriter(bool effective) : m_effective(effective) {}

  // Passes the walker's events on to the writer, which travels as the context pointer. A line
  // break adds nothing to the output, and no event ends the walk early.
  static bool callback(void *context, KrFieldExportEvent event, KrFieldExportRecord &record) {
    HtmlWriter &self = *static_cast<HtmlWriter *>(context);
    switch (event) {
      case kKrFieldExportBeginParagraph:
        self.beginParagraph(record);
        break;
      case kKrFieldExportEndParagraph:
        self.endParagraph(record);
        break;
      case kKrFieldExportNativeText:
      case kKrFieldExportUnicodeText:
        self.run(record);
        break;
      case kKrFieldExportLineBreak:
        break;
    }
    return true;
  }
  const std::string &output() const { return m_out; }

 private:
  // Needs an open list. The end tag follows from the style kept when the list was opened, so it
  // matches the start tag.
  void closeList() {
    m_out += m_lists.back() < kKrListStyleDecimal ? "</ul>" : "</ol>";
    m_lists.pop_back();
  }
  void openList(uint32_t style) {
    m_out += style < kKrListStyleDecimal ? "<ul" : "<ol";
    // A style beyond the table gets no type attribute.
    if (style < std::size(kListTypeNames)) {
      m_out += " type=\"";
      m_out += kListTypeNames[style];
      m_out += '"';
    }
    m_out += ">\n";
    m_lists.push_back(style);
  }
  // Leaves the quote open: the caller writes the value and the closing quote.
  void valued(const char *name) {
    m_out += ' ';
    m_out += name;
    m_out += "=\"";
  }
  void integer(const char *name, int32_t value) {
    valued(name);
    AppendFormat(m_out, "%d", value);
    m_out += '"';
  }
  void color(const char *name, uint32_t value) {
    valued(name);
    AppendColor(m_out, value);
    m_out += '"';
  }
  void flagWord(bool on, const char *yes, const char *no) {
    m_out += ' ';
    m_out += on ? yes : no;
  }

  // Brings the open lists to the depth and style of this paragraph, then writes its start tag with
  // the settings as attributes. A paragraph without settings of its own belongs to no list.
  void beginParagraph(const KrFieldExportRecord &record) {
    const KrParagraphStyle &style = record.paragraph_style;
    const bool own = record.has_paragraph_style;
    // The packed word holds the alignment in bits 0-1, the list style in bits 2-5 and the depth
    // less one in bits 6-9. For 0x50 the style is 4, the depth is 1 + 1 = 2 and the alignment is
    // left.
    uint32_t list_style = own ? (style.packed >> 2) & 0xF : 0;
    const uint32_t depth = list_style != 0 ? ((style.packed >> 6) & 0xF) + 1 : 0;
    const int32_t list_index = (style.flags3 & kKrParagraphStyleListIndex) ? style.list_index : 0;
    // The item of the paragraph before was left open. It ends here unless this is a skip paragraph
    // at the same depth, which goes on inside that item.
    if (!m_lists.empty() && (depth != m_lists.size() || list_style != kKrListStyleSkip)) m_out += "</li>\n";
    while (m_lists.size() > depth) closeList();
    if (depth > 0) {
      // Another style at the same depth needs a new list: a numbered paragraph after a disc one
      // closes the "ul" and opens an "ol". The loop below opens each missing level with this
      // paragraph's style, so going from no list to depth 2 writes two start tags.
      if (m_lists.size() == depth && list_style != kKrListStyleSkip && list_style != m_lists.back()) closeList();
      while (m_lists.size() < depth) openList(list_style);
      if (list_style != kKrListStyleSkip) {
        if (list_index != 0)
          AppendFormat(m_out, "<li value=\"%d\">", list_index);
        else
          m_out += "<li>\n";
      }
    }
    if (!m_effective && !own) {
      m_out += "<p>";
      return;
    }
    // With effective set, most attributes are written whether or not the paragraph sets them.
    // Metadata, the list indent, the background colour and "hidden" still depend on the
    // paragraph's own bits.
    const bool e = m_effective;
    m_out += "<p";
    if ((style.flags3 & kKrParagraphStyleMetadata) && style.metadata != nullptr &&
        KrStringGetLength(style.metadata) > 0) {
      valued("metadata");
      AppendEscaped(m_out, style.metadata, 0, int32_t(KrStringGetLength(style.metadata)), Escape::kAttribute);
      m_out += '"';
    }
    if ((style.flags & kKrParagraphStyleTextAlign) || e) {
      valued("align");
      m_out += kAlignNames[style.packed & 0x3];
      m_out += '"';
    }
    // The two indents exclude each other; a list indent of the paragraph's own wins even when
    // effective values are asked for.
    if (style.flags2 & kKrParagraphStyleListIndent)
      integer("listindent", style.list_indent);
    else if ((style.flags & kKrParagraphStyleFirstIndent) || e)
      integer("firstindent", style.first_indent);
    struct Indent {
      uint8_t flag;
      const char *name;
      int16_t KrParagraphStyle::*value;
    };
    static constexpr Indent kIndents[] = {
        {kKrParagraphStyleLeftIndent, "leftindent", &KrParagraphStyle::left_indent},
        {kKrParagraphStyleRightIndent, "rightindent", &KrParagraphStyle::right_indent},
        {kKrParagraphStyleSpaceAbove, "spaceabove", &KrParagraphStyle::space_above},
        {kKrParagraphStyleSpaceBelow, "spacebelow", &KrParagraphStyle::space_below}};
    for (const Indent &indent : kIndents)
      if ((style.flags & indent.flag) || e) integer(indent.name, style.*indent.value);
    // Written as one comma-separated value such as "40,80". An effective export without tab stops
    // gives an empty value.
    if ((style.flags & kKrParagraphStyleTabStops) || e) {
      valued("tabstops");
      for (uint16_t index = 0; index < style.tab_stop_count; ++index)
        AppendFormat(m_out, index == 0 ? "%d" : ",%d", style.tab_stops[index]);
      m_out += '"';
    }
    if ((style.flags2 & kKrParagraphStyleTabAlign) || e) {
      valued("tabalign");
      for (uint16_t index = 0; index < style.tab_align_count; ++index) {
        if (index != 0) m_out += ',';
        // An alignment outside the table is written as "left".
        const uint32_t alignment = style.tab_alignments[index];
        m_out += kTabAlignNames[alignment < std::size(kTabAlignNames) ? alignment : 0];
      }
      m_out += '"';
    }
    if (style.flags2 & kKrParagraphStyleBackColor) color("bgcolor", style.back_color);
    if ((style.flags2 & kKrParagraphStyleBorderWidth) || e) integer("borderwidth", style.border_width);
    if ((style.flags2 & kKrParagraphStyleBorderColor) || e) color("bordercolor", style.border_color);
    if ((style.flags3 & kKrParagraphStylePadding) || e) integer("padding", style.padding);
    if ((style.flags2 & kKrParagraphStyleHGrid) || e)
      flagWord(style.switches & kKrParagraphSwitchHGrid, "hgrid", "nohgrid");
    if ((style.flags2 & kKrParagraphStyleVGrid) || e)
      flagWord(style.switches & kKrParagraphSwitchVGrid, "vgrid", "novgrid");
    if ((style.flags2 & kKrParagraphStyleDontWrap) || e)
      flagWord(style.switches & kKrParagraphSwitchDontWrap, "nowrap", "wrap");
    if (style.switches & kKrParagraphSwitchHidden) m_out += " hidden";
    m_out += '>';
  }

  // The inline elements close before the paragraph does, so that none reaches across its end. An
  // open list item is left for the next beginParagraph to end; after the last paragraph there is
  // none, so the item and all lists are closed here.
  void endParagraph(const KrFieldExportRecord &record) {
    closeInlineDownTo(0);
    if (!record.is_last_paragraph) {
      m_out += "</p>\n";
    } else if (m_lists.empty()) {
      m_out += "</p>";
    } else {
      m_out += "</p>\n</li>\n";
      while (!m_lists.empty()) closeList();
    }
  }

  // Closes the open elements from the innermost out until only the first
  // depth of the stack are left open.
  void closeInlineDownTo(size_t depth) {
    while (m_stack.size() > depth) {
      const Kind kind = m_stack.back();
      m_stack.pop_back();
      m_out += "</";
      m_out += kKindNames[kind];
      m_out += '>';
      // Resetting the state lets run see that an element closed merely for lying inside another
      // one has to be opened again.
      m_state[kind] = Inline();
    }
  }

  // Works out which elements a run needs and with what values, without regard to what is open now.
  // The array has to come in with default states, as just the fields that apply are set.
  void wantedStates(const KrBlockStyle &style, Inline (&r_wanted)[kKindCount]) const {
    const bool e = m_effective;
    const bool has_style = (style.flags & kKrBlockStyleFontStyle) || e;
    // Without a style of its own the run counts as plain, so each of the tests below comes out
    // closed.
    const uint16_t text_style = has_style ? style.font_style : 0;
    Inline &link = r_wanted[kLink];
    link.href = (text_style & kKrTextStyleLink) != 0;
    // Link text alone is enough for an "a" element: it then gets a "name" instead of an "href".
    if ((style.flags & kKrBlockStyleLinkText) && !IsEmptyName(style.link_text)) link.text = style.link_text;
    link.open = link.href || link.text != nullptr;
    if ((style.flags & kKrBlockStyleMetadata) && !IsEmptyName(style.metadata)) {
      r_wanted[kSpan].open = true;
      r_wanted[kSpan].text = style.metadata;
    }
    for (const StyleTest &test : kStyleTests)
      r_wanted[test.kind].open =
          test.value == 0 ? (text_style & test.mask) != 0 : (text_style & test.mask) == test.value;
    if ((style.flags2 & kKrBlockStyleTextShift) || e) {
      // A negative shift raises the text and becomes "sup"; zero and above become "sub".
      Inline &shifted = r_wanted[style.text_shift < 0 ? kSup : kSub];
      shifted.open = true;
      shifted.shift = style.text_shift;
    }
    Inline &font = r_wanted[kFont];
    if (((style.flags & kKrBlockStyleFontName) || e) && !IsEmptyName(style.font_name)) font.face = style.font_name;
    if ((style.flags & kKrBlockStyleFontSize) || e) font.size = style.font_size;
    font.has_color = (style.flags & kKrBlockStyleForeColor) || e;
    if (font.has_color) font.color = style.fore_color;
    font.has_back = (style.flags & kKrBlockStyleBackColor) != 0;
    if (font.has_back) font.back = style.back_color;
    // One "font" element carries the face, the size and both colours, so a change in one of them
    // reopens it with all four. A size of 0 counts as none.
    font.open = font.face != nullptr || font.size != 0 || font.has_color || font.has_back;
  }

  // Records the element as open in both m_state and m_stack, which closeInlineDownTo undoes
  // together, and writes its start tag.
  void openInline(Kind kind, const Inline &state) {
    m_state[kind] = state;
    m_stack.push_back(kind);
    switch (kind) {
      case kLink:
        // A run with the link style but no link text gets an "a" without attributes.
        if (state.text == nullptr) {
          m_out += "<a>";
          return;
        }
        m_out += "<a";
        valued(state.href ? "href" : "name");
        AppendEscapedName(m_out, state.text);
        m_out += "\">";
        return;
      case kSpan:
        m_out += "<span metadata=\"";
        AppendEscapedName(m_out, state.text);
        m_out += "\">";
        return;
      case kSup:
      case kSub:
        m_out += '<';
        m_out += kKindNames[kind];
        AppendFormat(m_out, " shift=\"%d\">", state.shift);
        return;
      case kFont:
        m_out += "<font";
        if (state.face != nullptr) {
          valued("face");
          AppendEscapedName(m_out, state.face);
          m_out += '"';
        }
        if (state.size != 0) integer("size", state.size);
        if (state.has_color) color("color", state.color);
        if (state.has_back) color("bgcolor", state.back);
        m_out += '>';
        return;
      default:
        m_out += '<';
        m_out += kKindNames[kind];
        m_out += '>';
        return;
    }
  }

  // First closes what changed, then opens what is missing. From bold and underlined "x" to
  // underlined "y", bold differs, so both close, and the second pass reopens the underline:
  // "<b><u>x</u></b><u>y</u>".
  void run(const KrFieldExportRecord &record) {
    Inline wanted[kKindCount];
    wantedStates(record.character_style, wanted);
    for (uint32_t kind = 0; kind < kKindCount; ++kind) {
      if (wanted[kind] == m_state[kind] || !m_state[kind].open) continue;
      // A change of link or metadata closes the whole nest, even elements that opened outside it;
      // those still wanted come back in the second pass.
      if (kind == kLink || kind == kSpan) {
        closeInlineDownTo(0);
        continue;
      }
      // The stack need not follow the order of the kinds: bold added to text already underlined
      // lies inside the underline. So the element is searched for from the innermost one, and it
      // is bound to be there, because an open state has an entry on the stack.
      size_t depth = m_stack.size();
      while (m_stack[depth - 1] != kind) --depth;
      closeInlineDownTo(depth - 1);
    }
    for (uint32_t kind = 0; kind < kKindCount; ++kind)
      if (wanted[kind].open && !(wanted[kind] == m_state[kind])) openInline(Kind(kind), wanted[kind]);
    const KrBlockStyle &style = record.character_style;
    // For an image, the characters it stands on go into the "char" attribute instead of the text,
    // inside the same inline elements as text would be.
    if ((style.flags & kKrBlockStyleImageSource) && style.image_source != nullptr) {
      m_out += "<img src=\"";
      AppendEscapedName(m_out, style.image_source);
      m_out += "\" char=\"";
      AppendEscaped(m_out, record.text, record.piece_start, record.piece_length, Escape::kAttribute);
      m_out += "\">";
      return;
    }
    AppendEscaped(m_out, record.text, record.piece_start, record.piece_length, Escape::kText);
  }

  const bool m_effective;
  std::string m_out;
  // The style of each open list, outermost first; its size is the current depth.
  std::vector<uint32_t> m_lists;
  // What is open now, by kind. An entry is open exactly while its kind is on m_stack, which keeps
  // the order of opening.
  Inline m_state[kKindCount];
  std::vector<Kind> m_stack;
};

}  // namespace

// Exports from start to end, counted from first, in a single walk that gathers the output in the
// writer. The writer turns each character outside printable ASCII into an entity, so the finished
// bytes are plain ASCII and can be made into a string as native characters.
bool KrField::exportHTMLOfParagraphs(KrParagraph *first, int32_t start, int32_t end, bool effective,
                                     __KrString *&r_data) {
  uint32_t flags =
      kKrFieldExportParagraphs | kKrFieldExportText | kKrFieldExportParagraphStyle | kKrFieldExportCharacterStyle;
  if (effective) flags |= kKrFieldExportEffective;
  HtmlWriter writer(effective);
  exportParagraphs(flags, first, start, end, HtmlWriter::callback, &writer);
  const std::string &out = writer.output();
  return KrStringCreateWithNativeChars(out.data(), uint32_t(out.size()), r_data);
}

// Returns false, with r_data untouched, when the field has no paragraphs for that part.
bool KrField::exportHTML(uint32_t part, int32_t start, int32_t end, bool effective, __KrString *&r_data) {
  KrParagraph *first = getParagraphsForCard(part);
  return first != nullptr && exportHTMLOfParagraphs(first, start, end, effective, r_data);
}
