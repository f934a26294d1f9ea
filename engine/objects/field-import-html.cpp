// The HTML reader: one forward scan over the bytes with a stack of character
// styles. Text collects in a pending run that is flushed as a block whenever
// the style or the kind of its characters changes; paragraph elements, line
// breaks in pre text and list items start paragraphs. Elements outside the
// table are dropped and their text read; malformed entities stay text.
#include "engine/objects/field-import-html.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/objects/block.h"
#include "engine/objects/font.h"
#include "engine/objects/paragraph-attributes.h"
#include "engine/objects/paragraph.h"
#include "engine/runtime/display.h"
#include "foundation/data.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

// Turns HTML bytes into a ring of paragraphs in a single pass. The scan splits the input into line
// breaks, text, entities and tags; tags change the style and list stacks, while characters wait in
// a pending run. The run is written as one block of the ring's last paragraph, and a paragraph
// that is still owed is started just before that. The entry points choose the decoding and build a
// reader for one call: on success the ring is taken out of it, on failure its destructor frees
// what was built.
struct Entity {
  const char *name;
  uint32_t code;
};

// The named character entities, in byte order of their names.
constexpr Entity kEntities[] = {
    {"AElig", 198}, {"Aacute", 193}, {"Acirc", 194}, {"Agrave", 192}, {"Alpha", 913}, {"Aring", 197}, {"Atilde", 195},
    {"Auml", 196}, {"Beta", 914}, {"Ccedil", 199}, {"Chi", 935}, {"Dagger", 8225}, {"Delta", 916}, {"ETH", 208},
    {"Eacute", 201}, {"Ecirc", 202}, {"Egrave", 200}, {"Epsilon", 917}, {"Eta", 919}, {"Euml", 203}, {"Gamma", 915},
    {"Iacute", 205}, {"Icirc", 206}, {"Igrave", 204}, {"Iota", 921}, {"Iuml", 207}, {"Kappa", 922}, {"Lambda", 923},
    {"Mu", 924}, {"Ntilde", 209}, {"Nu", 925}, {"OElig", 338}, {"Oacute", 211}, {"Ocirc", 212}, {"Ograve", 210},
    {"Omega", 937}, {"Omicron", 927}, {"Oslash", 216}, {"Otilde", 213}, {"Ouml", 214}, {"Phi", 934}, {"Pi", 928},
    {"Prime", 8243}, {"Psi", 936}, {"Rho", 929}, {"Scaron", 352}, {"Sigma", 931}, {"THORN", 222}, {"Tau", 932},
    {"Theta", 920}, {"Uacute", 218}, {"Ucirc", 219}, {"Ugrave", 217}, {"Upsilon", 933}, {"Uuml", 220}, {"Xi", 926},
    {"Yacute", 221}, {"Yuml", 376}, {"Zeta", 918}, {"aacute", 225}, {"acirc", 226}, {"acute", 180}, {"aelig", 230},
    {"agrave", 224}, {"alefsym", 8501}, {"alpha", 945}, {"amp", 38}, {"and", 8743}, {"ang", 8736}, {"apos", 39},
    {"aring", 229}, {"asymp", 8776}, {"atilde", 227}, {"auml", 228}, {"bdquo", 8222}, {"beta", 946}, {"brvbar", 166},
    {"bull", 8226}, {"cap", 8745}, {"ccedil", 231}, {"cedil", 184}, {"cent", 162}, {"chi", 967}, {"circ", 710},
    {"clubs", 9827}, {"cong", 8773}, {"copy", 169}, {"crarr", 8629}, {"cup", 8746}, {"curren", 164}, {"dArr", 8659},
    {"dagger", 8224}, {"darr", 8595}, {"deg", 176}, {"delta", 948}, {"diams", 9830}, {"divide", 247}, {"eacute", 233},
    {"ecirc", 234}, {"egrave", 232}, {"empty", 8709}, {"emsp", 8195}, {"ensp", 8194}, {"epsilon", 949},
    {"equiv", 8801}, {"eta", 951}, {"eth", 240}, {"euml", 235}, {"euro", 8364}, {"exist", 8707}, {"fnof", 402},
    {"forall", 8704}, {"frac12", 189}, {"frac14", 188}, {"frac34", 190}, {"frasl", 8260}, {"gamma", 947},
    {"ge", 8805}, {"gt", 62}, {"hArr", 8660}, {"harr", 8596}, {"hearts", 9829}, {"hellip", 8230}, {"iacute", 237},
    {"icirc", 238}, {"iexcl", 161}, {"igrave", 236}, {"image", 8465}, {"infin", 8734}, {"int", 8747}, {"iota", 953},
    {"iquest", 191}, {"isin", 8712}, {"iuml", 239}, {"kappa", 954}, {"lArr", 8656}, {"lambda", 955}, {"lang", 9001},
    {"laquo", 171}, {"larr", 8592}, {"lceil", 8968}, {"ldquo", 8220}, {"le", 8804}, {"lfloor", 8970},
    {"lowast", 8727}, {"loz", 9674}, {"lrm", 8206}, {"lsaquo", 8249}, {"lsquo", 8216}, {"lt", 60}, {"macr", 175},
    {"mdash", 8212}, {"micro", 181}, {"middot", 183}, {"minus", 8722}, {"mu", 956}, {"nabla", 8711}, {"nbsp", 160},
    {"ndash", 8211}, {"ne", 8800}, {"ni", 8715}, {"not", 172}, {"notin", 8713}, {"nsub", 8836}, {"ntilde", 241},
    {"nu", 957}, {"oacute", 243}, {"ocirc", 244}, {"oelig", 339}, {"ograve", 242}, {"oline", 8254}, {"omega", 969},
    {"omicron", 959}, {"oplus", 8853}, {"or", 8744}, {"ordf", 170}, {"ordm", 186}, {"oslash", 248}, {"otilde", 245},
    {"otimes", 8855}, {"ouml", 246}, {"para", 182}, {"part", 8706}, {"permil", 8240}, {"perp", 8869}, {"phi", 966},
    {"pi", 960}, {"piv", 982}, {"plusmn", 177}, {"pound", 163}, {"prime", 8242}, {"prod", 8719}, {"prop", 8733},
    {"psi", 968}, {"quot", 34}, {"rArr", 8658}, {"radic", 8730}, {"rang", 9002}, {"raquo", 187}, {"rarr", 8594},
    {"rceil", 8969}, {"rdquo", 8221}, {"real", 8476}, {"reg", 174}, {"rfloor", 8971}, {"rho", 961}, {"rlm", 8207},
    {"rsaquo", 8250}, {"rsquo", 8217}, {"sbquo", 8218}, {"scaron", 353}, {"sdot", 8901}, {"sect", 167}, {"shy", 173},
    {"sigma", 963}, {"sigmaf", 962}, {"sim", 8764}, {"spades", 9824}, {"sub", 8834}, {"sube", 8838}, {"sum", 8721},
    {"sup", 8835}, {"sup1", 185}, {"sup2", 178}, {"sup3", 179}, {"supe", 8839}, {"szlig", 223}, {"tau", 964},
    {"there4", 8756}, {"theta", 952}, {"thetasym", 977}, {"thinsp", 8201}, {"thorn", 254}, {"tilde", 732},
    {"times", 215}, {"trade", 8482}, {"uArr", 8657}, {"uacute", 250}, {"uarr", 8593}, {"ucirc", 251}, {"ugrave", 249},
    {"uml", 168}, {"upsih", 978}, {"upsilon", 965}, {"uuml", 252}, {"weierp", 8472}, {"xi", 958}, {"yacute", 253},
    {"yen", 165}, {"yuml", 255}, {"zeta", 950}, {"zwj", 8205}, {"zwnj", 8204},
};

// The order carries meaning. The ids from kH1 to kDd are tested as one range, ids up to kLastBlock
// count as block elements and larger ones as inline, and h2 to h5 are the unnamed values 4 to 7. A
// new element has to get a number on the right side of these limits.
enum Element : uint8_t {
  kNone = 0,
  kP = 1,
  kLi = 2,
  kH1 = 3,
  kH6 = 8,
  kBlockquote = 9,
  kDt = 10,
  kDd = 11,
  kBr = 12,
  kHr = 13,
  kOl = 14,
  kUl = 15,
  kPre = 16,
  kLastBlock = 16,
  kA = 18,
  kImg = 19,
  kFont = 20,
  kB = 21,
  kI = 22,
  kU = 23,
  kStrike = 24,
  kCondensed = 25,
  kExpanded = 26,
  kBox = 27,
  kThreeDBox = 28,
  kSub = 29,
  kSup = 30,
  kSpan = 31,
  kMeta = 34,
  kEm = 43,
  kStrong = 45,
  kOther = 60,
  // Elements whose content is code, not text: skipped whole.
  kStyle = 61,
  kScript = 62,
};

struct ElementName {
  const char *name;
  Element id;
};

// Names stand in lower case because SameCaseless folds only the input's letters. An element listed
// as kOther changes no style, but its tag still counts as the last thing read when a line break
// follows; an unlisted element does not.
constexpr ElementName kElements[] = {
    {"p", kP},         {"li", kLi},         {"h1", kH1},
    {"h2", Element(4)}, {"h3", Element(5)},   {"h4", Element(6)},
    {"h5", Element(7)}, {"h6", kH6},          {"blockquote", kBlockquote},
    {"dt", kDt},       {"dd", kDd},         {"br", kBr},
    {"hr", kHr},       {"ol", kOl},         {"ul", kUl},
    {"pre", kPre},     {"a", kA},           {"img", kImg},
    {"font", kFont},   {"b", kB},           {"strong", kStrong},
    {"i", kI},         {"em", kEm},         {"u", kU},
    {"strike", kStrike}, {"condensed", kCondensed}, {"expanded", kExpanded},
    {"box", kBox},     {"threedbox", kThreeDBox}, {"sub", kSub},
    {"sup", kSup},     {"span", kSpan},     {"meta", kMeta},
    {"title", kOther}, {"head", kOther},    {"html", kOther},
    {"body", kOther},  {"address", kOther}, {"big", kOther},
    {"caption", kOther}, {"cite", kOther},  {"code", kOther},
    {"def", kOther},   {"small", kOther},   {"var", kOther},
    {"table", kOther}, {"td", kOther},      {"th", kOther},
    {"tr", kOther},    {"tt", kOther},
    {"style", kStyle}, {"script", kScript},
};

// The values index the arrays of a Tag and the table of names, so kAttributeCount has to stay
// last.
enum Attribute : uint8_t {
  kShift,
  kFace,
  kSize,
  kColor,
  kBgcolor,
  kHref,
  kName,
  kMetadata,
  kAlign,
  kFirstindent,
  kListindent,
  kLeftindent,
  kRightindent,
  kSpaceabove,
  kSpacebelow,
  kTabstops,
  kTabalign,
  kBorderwidth,
  kBordercolor,
  kPadding,
  kHgrid,
  kNohgrid,
  kVgrid,
  kNovgrid,
  kWrap,
  kNowrap,
  kHidden,
  kSrc,
  kChar,
  kType,
  kValue,
  kStart,
  kCharset,
  kContent,
  kAttributeCount,
};

// Runs parallel to the Attribute enum: FindAttribute returns the index of the matching name, and
// scanTag uses that as the attribute. An entry out of step would file values under the wrong
// attribute.
constexpr const char *kAttributeNames[kAttributeCount] = {
    "shift",      "face",        "size",        "color",      "bgcolor",     "href",        "name",
    "metadata",   "align",       "firstindent", "listindent", "leftindent",  "rightindent", "spaceabove",
    "spacebelow", "tabstops",    "tabalign",    "borderwidth", "bordercolor", "padding",    "hgrid",
    "nohgrid",    "vgrid",       "novgrid",     "wrap",       "nowrap",      "hidden",      "src",
    "char",       "type",        "value",       "start",      "charset",     "content"};

// Style entries nest no deeper than this; an element that would go deeper
// is dropped. Lists nest no deeper than the paragraph's depth field holds.
constexpr size_t kDeepestStyle = 256;
constexpr size_t kDeepestList = 16;
// An entity's ";" is looked for this far on.
constexpr size_t kLongestEntity = 16;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Folds ASCII letters only, whatever the locale; bytes from 128 up pass unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// The second string must already be in lower case, since only the first is folded.
bool SameCaseless(std::string_view a, const char *b) {
  const size_t length = std::strlen(b);
  if (a.size() != length) return false;
  for (size_t i = 0; i < length; ++i)
    if (Lower(a[i]) != b[i]) return false;
  return true;
}

bool ContainsCaseless(std::string_view text, std::string_view word) {
  for (size_t at = 0; at + word.size() <= text.size(); ++at) {
    size_t i = 0;
    while (i < word.size() && Lower(text[at + i]) == word[i]) ++i;
    if (i == word.size()) return true;
  }
  return false;
}

Element FindElement(std::string_view name) {
  for (const ElementName &element : kElements)
    if (SameCaseless(name, element.name)) return element.id;
  return kNone;
}

// Where the closing tag (its start given, in lower case) of a style or
// script element begins, or the end of the input.
size_t EndOfCode(std::string_view input, size_t from, const char *closing) {
  const size_t length = std::strlen(closing);
  // The index returned is that of the closing tag's "<", so the main loop scans that tag next like
  // any other. A tail shorter than the closing text cannot match.
  for (size_t at = input.find('<', from); at != std::string_view::npos; at = input.find('<', at + 1))
    if (SameCaseless(input.substr(at, length), closing)) return at;
  return input.size();
}

int FindAttribute(std::string_view name) {
  for (int index = 0; index < kAttributeCount; ++index)
    if (SameCaseless(name, kAttributeNames[index])) return index;
  return -1;
}

bool FindEntity(std::string_view name, uint32_t &r_code) {
  const Entity *end = std::end(kEntities);
  // The binary search depends on the table's byte order, with capitals before small letters; an
  // entry out of place could hide itself or others. Case matters here, unlike in element names:
  // "Alpha" is 913 and "alpha" is 945.
  const Entity *found = std::lower_bound(std::begin(kEntities), end, name,
                                         [](const Entity &e, std::string_view n) { return std::string_view(e.name) < n; });
  if (found == end || std::string_view(found->name) != name) return false;
  r_code = found->code;
  return true;
}

// A number as a number attribute reads it: an optional sign and decimal
// digits, anything else giving 0; clamped to 32 bits.
int32_t ParseInteger(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && IsBlank(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  // Digits stop being taken once the value passes INT32_MAX, so 64 bits cannot overflow however
  // long the number is. From "99999999999" ten digits are read, and 9999999999 is then clamped to
  // 2147483647. Text after the digits is ignored: "12px" gives 12.
  int64_t value = 0;
  const size_t digits = at;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9' && value <= INT32_MAX) value = value * 10 + (text[at++] - '0');
  if (at == digits) return 0;
  value = negative ? -value : value;
  return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

int16_t ToInt16(int32_t value) { return int16_t(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX)); }
// Clamps where a plain cast would wrap: 300 gives 255 and -5 gives 0.
uint8_t ToByte(int32_t value) { return uint8_t(std::clamp<int32_t>(value, 0, UINT8_MAX)); }

// One code point of UTF-8 at at (advanced past it); U+FFFD for a malformed
// or cut-off sequence, which takes one byte.
uint32_t DecodeUtf8(std::string_view bytes, size_t &x_at) {
  const auto lead = uint8_t(bytes[x_at]);
  // Counts the continuation bytes the lead byte asks for. C0, C1, F5 and above and a stray
  // continuation byte get 0, the same as ASCII, and the next test tells these apart.
  const size_t extra = lead >= 0xF0 && lead <= 0xF4 ? 3 : lead >= 0xE0 && lead < 0xF0 ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : 0;
  if (extra == 0 || x_at + extra >= bytes.size()) {
    ++x_at;
    return lead < 0x80 ? lead : 0xFFFD;
  }
  // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three further
  // bytes. For E2 82 AC it leaves 2, the next byte makes that 0x82, and the last makes it 0x20AC.
  uint32_t code = lead & (0x3F >> extra);
  for (size_t i = 1; i <= extra; ++i) {
    const auto next = uint8_t(bytes[x_at + i]);
    if ((next & 0xC0) != 0x80) {
      ++x_at;
      return 0xFFFD;
    }
    code = code << 6 | (next & 0x3F);
  }
  const uint32_t least[] = {0, 0x80, 0x800, 0x10000};
  // Refuses overlong forms, surrogates and codes past U+10FFFF. Since only the lead byte is
  // consumed, the bytes after it are read again by themselves: E0 80 80 comes out as three U+FFFD.
  if (code < least[extra] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) {
    ++x_at;
    return 0xFFFD;
  }
  x_at += extra + 1;
  return code;
}

// Expects a code no larger than 0x10FFFF, which DecodeUtf8 and entityAt both guarantee. U+00E9
// becomes C3 A9: 0xE9 >> 6 is 3, and its low six bits are 0x29.
void AppendUtf8(std::string &x_out, uint32_t code) {
  if (code < 0x80) {
    x_out.push_back(char(code));
  } else if (code < 0x800) {
    x_out.push_back(char(0xC0 | code >> 6));
    x_out.push_back(char(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    x_out.push_back(char(0xE0 | code >> 12));
    x_out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
    x_out.push_back(char(0x80 | (code & 0x3F)));
  } else {
    x_out.push_back(char(0xF0 | code >> 18));
    x_out.push_back(char(0x80 | ((code >> 12) & 0x3F)));
    x_out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
    x_out.push_back(char(0x80 | (code & 0x3F)));
  }
}

void AppendUtf16(std::u16string &x_units, uint32_t code) {
  if (code > 0xFFFF) {
    // A surrogate pair holds 20 bits, ten in each half. U+1F600 less 0x10000 is 0xF600, which
    // gives D83D and DE00.
    code -= 0x10000;
    x_units.push_back(char16_t(0xD800 + (code >> 10)));
    x_units.push_back(char16_t(0xDC00 + (code & 0x3FF)));
  } else {
    x_units.push_back(char16_t(code));
  }
}

// A string of UTF-8 bytes (attribute values are decoded to UTF-8).
bool MakeString(std::string_view utf8, __KrString *&r_string) {
  return KrStringCreateWithBytes(reinterpret_cast<const uint8_t *>(utf8.data()), uint32_t(utf8.size()),
                                 kKrStringEncodingUTF8, false, r_string);
}

// A colour attribute by the screen's colour parser, as 0xRRGGBB.
bool ParseColour(std::string_view text, uint32_t &r_colour) {
  KrAutoValue<__KrString> string;
  KrColor colour;
  if (!KrStringCreateWithNativeChars(text.data(), uint32_t(text.size()), string.out())) return false;
  if (!KrScreen::parseColor(string.get(), colour)) return false;
  // The parser's channels are 16 bits wide and the high byte of each is kept: red 0x8080, green 0
  // and blue 0xFFFF give 0x8000FF. On failure r_colour is not written, so the caller's colour
  // stays as it was.
  r_colour = uint32_t(colour.red >> 8) << 16 | uint32_t(colour.green >> 8) << 8 | uint32_t(colour.blue >> 8);
  return true;
}

// Comma-separated items, each taken by take; false when one does not read.
template <typename T, typename Take>
bool ReadList(std::string_view text, std::vector<T> &r_items, Take take) {
  r_items.clear();
  // The test is "at <= size" so that empty text, or the end after a trailing comma, still yields
  // one empty item for take to judge. Items past 65535 are left unread, which keeps the count
  // within the 16-bit fields of the paragraph style.
  for (size_t at = 0; at <= text.size() && r_items.size() < UINT16_MAX;) {
    size_t comma = text.find(',', at);
    if (comma == std::string_view::npos) comma = text.size();
    std::string_view item = text.substr(at, comma - at);
    while (!item.empty() && IsBlank(item.front())) item.remove_prefix(1);
    while (!item.empty() && IsBlank(item.back())) item.remove_suffix(1);
    T value;
    // One bad item fails the list, and r_items may then hold those before it; callers use the
    // vector only on true.
    if (!take(item, value)) return false;
    r_items.push_back(value);
    at = comma + 1;
  }
  return true;
}

// Stops as the field's tab-stop form gives them: a value smaller than the
// stop before is a width from it.
bool ReadTabStops(std::string_view text, std::vector<uint16_t> &r_stops) {
  uint32_t previous = 0;
  return ReadList(text, r_stops, [&](std::string_view item, uint16_t &r_stop) {
    if (item.empty() || item.find_first_not_of("0123456789") != std::string_view::npos || item.size() > 5) return false;
    uint32_t value = uint32_t(ParseInteger(item));
    // "100,50,300" reads as 100, 150, 300: 50 is smaller than the stop before it and is added to
    // it, while 300 stands as given.
    if (value < previous) value += previous;
    if (value > UINT16_MAX) return false;
    r_stop = uint16_t(value);
    previous = value;
    return true;
  });
}

bool ReadTabAlignments(std::string_view text, std::vector<uint32_t> &r_alignments) {
  return ReadList(text, r_alignments, [](std::string_view item, uint32_t &r_alignment) {
    static const char *const kNames[] = {"left", "center", "right"};
    // The position in the table is the alignment value itself, so the order of the names must not
    // change.
    for (uint32_t alignment = 0; alignment < std::size(kNames); ++alignment) {
      if (SameCaseless(item, kNames[alignment])) {
        r_alignment = alignment;
        return true;
      }
    }
    return false;
  });
}

// The list style a "type" names; the one-letter names tell case apart.
bool ListStyleOfType(std::string_view type, uint32_t &r_style) {
  if (type.size() == 1) {
    const char *const kLetters = "1aAiI";
    // The position of the letter is added to kKrListStyleDecimal, which ties the string's order to
    // the order of the list style constants. strchr also finds the terminator, hence the separate
    // test for a zero byte.
    const char *found = std::strchr(kLetters, type[0]);
    if (found == nullptr || type[0] == '\0') return false;
    r_style = kKrListStyleDecimal + uint32_t(found - kLetters);
    return true;
  }
  static const char *const kNames[] = {"", "disc", "circle", "square"};
  // Here the index is the style itself, an empty type giving style 0. For an unknown type r_style
  // is left alone, so the list keeps the default of its element.
  for (uint32_t style = 0; style < std::size(kNames); ++style) {
    if (SameCaseless(type, kNames[style])) {
      r_style = style;
      return true;
    }
  }
  return false;
}

// A font size attribute: relative with a sign, else the size itself; 0 when
// it changes nothing.
uint32_t FontSizeOf(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  // The sign, not the value, makes a size relative: "3" is the size 3, "+1" picks 17 from the
  // table and "-1" picks 12. "+0" gives 0, and the caller then leaves the size as it is.
  const int32_t value = ParseInteger(text);
  if (text.empty() || (text[0] != '+' && text[0] != '-')) return uint32_t(std::clamp<int32_t>(value, 0, UINT16_MAX));
  static const uint16_t kRelative[] = {14, 8, 10, 12, 0, 17, 20, 25};
  if (value >= -4 && value <= 3) return kRelative[value + 4];
  // Far below the smallest relative size there is no size to give.
  return value < -4 ? 0 : uint32_t(std::min<int64_t>(int64_t(value) + 4, UINT16_MAX));
}

// Holds the whole style in force inside the element, not just what the element changed, so popping
// an entry brings the outer style back with nothing to undo.
struct StyleEntry {
  Element id = kNone;
  KrBlockStyle style;
};

// Names are compared by pointer. Two different pointers at worst split one run into two blocks,
// but a style field missing from this test would let text of two styles share a block.
bool SameStyle(const KrBlockStyle &a, const KrBlockStyle &b) {
  return a.flags == b.flags && a.flags2 == b.flags2 && a.fore_color == b.fore_color &&
         a.back_color == b.back_color && a.link_text == b.link_text && a.image_source == b.image_source &&
         a.metadata == b.metadata && a.font_name == b.font_name && a.font_style == b.font_style &&
         a.font_size == b.font_size && a.text_shift == b.text_shift;
}

struct List {
  Element element;
  uint32_t style;
  // The index for the next paragraph in the list, 0 when there is none; newParagraph clears it
  // once looked at.
  int32_t start;
};

// The attributes of one tag: the last value of each, with the order the
// values came in.
struct Tag {
  Element id = kNone;
  bool closing = false;
  bool present[kAttributeCount] = {};
  std::string values[kAttributeCount];
  // Counts from 1 over the recognised attributes, with 0 for an absent one. The a element uses it
  // to tell whether href or name came later.
  uint32_t order[kAttributeCount] = {};

  bool has(Attribute attribute) const { return present[attribute]; }
  std::string_view value(Attribute attribute) const { return values[attribute]; }
};

// Serves one pass over borrowed bytes, which must outlive it. The style stack keeps its bottom
// entry throughout, so its back() can be read at any time, and each method that returns false ends
// the whole import.
class HtmlReader {
 public:
  HtmlReader(KrField *field, std::string_view input, bool utf8, bool converted)
      : m_field(field), m_input(input), m_utf8(utf8), m_converted(converted) {
    m_styles.emplace_back();
    // Allows 64 times the input plus 1 MiB: 1000 bytes of HTML may spend 1112576. The product is
    // formed in 64 bits, so a large input does not overflow it.
    m_attribute_budget = uint64_t(input.size()) * 64 + (1u << 20);
  }
  // The first loop relies on a deleted paragraph leaving the ring, until just one is left. The
  // names are released last, since the entries in m_styles borrow them for as long as the reader
  // works.
  ~HtmlReader() {
    while (m_ring != nullptr && !m_ring->isAlone()) delete m_ring->next();
    delete m_ring;
    for (__KrName *name : m_names) KrValueRelease(name);
  }

  bool read();
  // Hands the ring to the caller; clearing m_ring keeps the destructor from deleting it.
  KrParagraph *take() {
    KrParagraph *ring = m_ring;
    m_ring = nullptr;
    return ring;
  }

 private:
  enum Last { kStartOfInput, kText, kOpeningTag, kClosingTag };

  // Text.
  bool appendNative(std::string_view chars);
  bool appendCodePoint(uint32_t code);
  bool appendUnits(const std::u16string &units);
  bool appendText(std::string_view bytes, bool utf8);
  bool prepareRun(bool utf16);
  bool flush();
  // Inside a list, text counts only within an item, so the blanks and stray words between items
  // disappear without an error.
  bool textAllowed() const { return m_lists.empty() || m_in_item; }

  // Paragraphs.
  bool newParagraph(KrParagraphStyle *tag_style);
  bool endParagraph();
  bool copyParagraph();

  // Scanning.
  bool scanTag(size_t &x_at, Tag &r_tag);
  bool readValue(size_t &x_at, std::string &r_value);
  std::string decodeEntities(std::string_view text) const;
  bool entityAt(size_t at, size_t &r_end, uint32_t &r_code) const;
  bool lineBreaks(size_t &x_at);

  // Elements.
  bool openElement(const Tag &tag);
  bool closeElement(const Tag &tag);
  bool pushInline(const Tag &tag);
  void popInlines();
  void popElement(Element id, bool inline_only);
  void closeList(Element element);
  bool paragraphStyle(const Tag &tag, KrParagraphStyle &r_style, std::vector<uint16_t> &r_stops,
                      std::vector<uint32_t> &r_alignments, KrAutoValue<__KrString> &r_metadata);
  __KrName *intern(std::string_view text);

  KrField *m_field;
  std::string_view m_input;
  // Starts as the caller says and may change in mid-scan when a meta element names a character
  // set; it governs only bytes not yet read.
  bool m_utf8;
  // True when the bytes are known to be UTF-8 already; a meta element, which describes the
  // document's former encoding, is then ignored.
  bool m_converted;
  bool m_pre = false;
  Last m_last = kStartOfInput;

  KrParagraph *m_ring = nullptr;
  std::vector<StyleEntry> m_styles;
  // The names the styles borrow.
  std::vector<__KrName *> m_names;

  // The pending run.
  std::string m_native;
  std::u16string m_units;
  // Says which of the two buffers holds the run; the other one is empty.
  bool m_run_utf16 = false;
  // The style taken when the run began. The stack may have moved on since, and the waiting text
  // must still be written in this one.
  KrBlockStyle m_run_style;
  // Set when the next text has to begin a paragraph. The paragraph is made only once there is text
  // for it, so a closing tag alone adds no empty one.
  bool m_need_paragraph = true;

  std::vector<List> m_lists;
  bool m_in_item = false;
  int32_t m_item_value = 0;
  // Paragraphs begun since the item opened: the first carries the item's label, and later ones get
  // the skip style.
  uint32_t m_item_paragraphs = 0;

  // What copying paragraph attributes for line breaks may still spend, and
  // what the last paragraph's attributes cost.
  uint64_t m_attribute_budget;
  uint64_t m_last_attribute_cost = 0;
};

__KrName *HtmlReader::intern(std::string_view text) {
  KrAutoValue<__KrString> string;
  __KrName *name = nullptr;
  if (!MakeString(text, string.out()) || !KrNameCreate(string.get(), name)) return nullptr;
  // The reader keeps the reference, so a style may hold the bare pointer until the reader goes. A
  // null result means failure, and callers give up the import on it.
  m_names.push_back(name);
  return name;
}

bool HtmlReader::flush() {
  const bool empty = m_run_utf16 ? m_units.empty() : m_native.empty();
  if (!empty) {
    // A paragraph still owed is added now that text is certain. After this m_ring is not null, and
    // previous() of the ring's first paragraph is its last, where the text belongs.
    if (m_need_paragraph && !newParagraph(nullptr)) return false;
    KrParagraph *last = m_ring->previous();
    const bool added = m_run_utf16 ? KrFieldHtmlImportAddText(nullptr, last, m_run_style, m_units.data(),
                                                              uint32_t(m_units.size()), true)
                                   : KrFieldHtmlImportAddText(nullptr, last, m_run_style, m_native.data(),
                                                              uint32_t(m_native.size()), false);
    if (!added) return false;
  }
  m_native.clear();
  m_units.clear();
  m_run_utf16 = false;
  // Done even when nothing was pending, so the run takes up the style now on top of the stack.
  m_run_style = m_styles.back().style;
  return true;
}

bool HtmlReader::prepareRun(bool utf16) {
  const KrBlockStyle &top = m_styles.back().style;
  const bool empty = m_run_utf16 ? m_units.empty() : m_native.empty();
  // An image on either side always ends the run, even when the styles are equal; otherwise two
  // copies of the same image in a row would merge into one block.
  if (!empty && (m_run_utf16 != utf16 || (m_run_style.flags & kKrBlockStyleImageSource) ||
                 (top.flags & kKrBlockStyleImageSource) || !SameStyle(top, m_run_style))) {
    if (!flush()) return false;
  }
  // Emptiness is tested again because flush may just have emptied the run. A run that still holds
  // text keeps its kind and style, which were found to match.
  if (m_run_utf16 ? m_units.empty() : m_native.empty()) {
    m_run_utf16 = utf16;
    m_run_style = top;
  }
  return true;
}

bool HtmlReader::appendNative(std::string_view chars) {
  if (chars.empty() || !textAllowed()) return true;
  if (!prepareRun(false)) return false;
  m_native.append(chars);
  return true;
}

bool HtmlReader::appendCodePoint(uint32_t code) {
  if (!textAllowed()) return true;
  char native;
  // Codes below 128 and from 160 to 255 are taken as the native byte of the same value; the range
  // between goes through the mapping. What has no native form, or lies past 0xFFFF, goes into a
  // UTF-16 run, which splits the text into another block.
  if (code < 128 || (code >= 160 && code < 256)) native = char(code);
  else if (code > 0xFFFF || !KrUnicodeMapToNative(code, native)) {
    if (!prepareRun(true)) return false;
    AppendUtf16(m_units, code);
    return true;
  }
  return appendNative(std::string_view(&native, 1));
}

bool HtmlReader::appendUnits(const std::u16string &units) {
  if (units.empty() || !textAllowed()) return true;
  if (!prepareRun(true)) return false;
  m_units.append(units);
  return true;
}

bool HtmlReader::appendText(std::string_view bytes, bool utf8) {
  if (!utf8) return appendNative(bytes);
  for (size_t at = 0; at < bytes.size();) {
    // Each stretch of ASCII goes in as a whole, and only bytes from 128 up are decoded one code
    // point at a time. The decoder moves the position itself, by at least one byte, so the loop
    // always advances.
    size_t end = at;
    while (end < bytes.size() && uint8_t(bytes[end]) < 128) ++end;
    if (!appendNative(bytes.substr(at, end - at))) return false;
    at = end;
    while (at < bytes.size() && uint8_t(bytes[at]) >= 128)
      if (!appendCodePoint(DecodeUtf8(bytes, at))) return false;
  }
  return true;
}

bool HtmlReader::newParagraph(KrParagraphStyle *tag_style) {
  KrParagraphStyle style;
  if (tag_style != nullptr) style = *tag_style;
  if (!m_lists.empty()) {
    List &list = m_lists.back();
    const uint32_t list_style = m_item_paragraphs > 0 ? uint32_t(kKrListStyleSkip) : list.style;
    style.flags |= kKrParagraphStyleList;
    // Alignment stays in the low two bits, the list style starts at bit 2 and the depth index at
    // bit 6. In a list within a list the depth index is 1, which adds 64.
    style.packed = (style.packed & 0x3) | list_style << 2 | uint32_t(m_lists.size() - 1) << 6;
    style.flags3 &= uint8_t(~kKrParagraphStyleListIndex);
    style.list_index = 0;
    int32_t index = 0;
    // An item's own value wins over the list's start, and start is cleared either way, so it
    // numbers one paragraph at most. With a start of 5 the first item gets index 5 and the next
    // ones carry none. Zero and negative numbers set no index, and 70000 is stored as 65535.
    if (m_item_paragraphs == 0 && m_item_value != 0) index = m_item_value;
    else if (list.start != 0) index = list.start;
    list.start = 0;
    if (index > 0) {
      style.flags3 |= kKrParagraphStyleListIndex;
      style.list_index = uint16_t(std::min<int32_t>(index, UINT16_MAX));
    }
    ++m_item_paragraphs;
  }
  const bool styled = tag_style != nullptr || !m_lists.empty();
  if (!KrFieldHtmlImportAddParagraph(m_field, m_ring, styled ? &style : nullptr)) return false;
  // The cost in bytes of copying this paragraph's attributes: 100 tab stops, 100 alignments and 50
  // characters of metadata make 200 + 400 + 100 = 700. Only a p tag brings a style of its own, so
  // other paragraphs cost 0.
  m_last_attribute_cost = tag_style == nullptr ? 0
                                               : uint64_t(style.tab_stop_count) * 2 + uint64_t(style.tab_align_count) * 4 +
                                                     (style.metadata != nullptr ? KrStringGetLength(style.metadata) * 2 : 0);
  m_need_paragraph = false;
  return true;
}

// Stops at the nearest block element or the bottom entry. An inline element left open in one
// paragraph thus ends with it, while an enclosing blockquote keeps its entry.
void HtmlReader::popInlines() {
  while (m_styles.size() > 1 && m_styles.back().id > kLastBlock) m_styles.pop_back();
}

bool HtmlReader::endParagraph() {
  const bool pending = m_run_utf16 ? !m_units.empty() : !m_native.empty();
  // With no paragraph begun and no text waiting there is nothing to end, and the inline styles
  // stay too: a b element opened just before a p element still applies inside it. An empty p
  // element did begin a paragraph, so it passes this test and stays as an empty paragraph.
  if ((m_need_paragraph || m_ring == nullptr) && !pending) return true;
  if (!flush()) return false;
  popInlines();
  m_need_paragraph = true;
  return true;
}

// A line break's paragraph: the attributes of the one before, a list
// paragraph going on as skip, and no list index.
bool HtmlReader::copyParagraph() {
  if (!flush()) return false;
  // A break before any text ends an empty first paragraph.
  if (m_ring == nullptr && !newParagraph(nullptr)) return false;
  // Fetched before the new paragraph joins the ring, because previous() gives the new one
  // afterwards. The style stack is left alone, so bold text goes on being bold after the break.
  KrParagraph *previous = m_ring->previous();
  if (!KrFieldHtmlImportAddParagraph(m_field, m_ring, nullptr)) return false;
  m_need_paragraph = false;
  KrParagraph *paragraph = m_ring->previous();
  // Copies of a paragraph's tab stops and metadata may not outgrow the input
  // many times over; past that a line break starts a plain paragraph.
  if (m_last_attribute_cost > m_attribute_budget) return true;
  // Comes after the comparison, so the unsigned budget cannot wrap below zero. The cost stays as
  // it was, and each further break after the same paragraph is charged again.
  m_attribute_budget -= m_last_attribute_cost;
  if (!paragraph->copyAttributes(*previous)) return false;
  if (paragraph->isList() && !paragraph->setListStyle(kKrListStyleSkip)) return false;
  return KrParagraphAttributesSetListIndex(*paragraph, 0, false);
}

void HtmlReader::popElement(Element id, bool inline_only) {
  // Looks from the top down to entry 1 and leaves the bottom entry out. A match drops everything
  // above it as well, so closing b with an i still open inside ends both; without a match nothing
  // changes.
  for (size_t index = m_styles.size(); index-- > 1;) {
    // Meeting a block element ends the search, so an inline closing tag inside a heading cannot
    // reach an element opened outside it and take the heading's style along.
    if (inline_only && m_styles[index].id <= kLastBlock) return;
    if (m_styles[index].id == id) {
      m_styles.resize(index);
      return;
    }
  }
}

// Lists nested in the one being closed go with it, and a closing tag with no such list open does
// nothing. Unlike the styles, this stack has no bottom entry to spare, so the search includes
// index 0.
void HtmlReader::closeList(Element element) {
  for (size_t index = m_lists.size(); index-- > 0;) {
    if (m_lists[index].element == element) {
      m_lists.resize(index);
      return;
    }
  }
}

// The style only points into r_stops, r_alignments and r_metadata, so the caller must keep all
// three alive until the paragraph has been made. False means that memory for the metadata ran out;
// values that do not read are just left out.
bool HtmlReader::paragraphStyle(const Tag &tag, KrParagraphStyle &r_style, std::vector<uint16_t> &r_stops,
                                std::vector<uint32_t> &r_alignments, KrAutoValue<__KrString> &r_metadata) {
  KrParagraphStyle &s = r_style;
  if (tag.has(kAlign)) {
    static const char *const kAligns[] = {"left", "center", "right", "justify"};
    for (uint32_t align = 0; align < std::size(kAligns); ++align) {
      if (SameCaseless(tag.value(kAlign), kAligns[align])) {
        s.flags |= kKrParagraphStyleTextAlign;
        // The table's index is 0 to 3 and fits the two bits that newParagraph preserves when it
        // adds the list fields. An unknown name sets neither the flag nor the bits.
        s.packed |= align;
      }
    }
  }
  struct Number {
    Attribute attribute;
    uint8_t *flags;
    uint8_t bit;
    int16_t *value;
  };
  // Each row ties an attribute to the flag byte, the bit and the value it sets. A value that is
  // not a number still sets the flag, with 0, so it counts as given.
  const Number kNumbers[] = {
      {kFirstindent, &s.flags, kKrParagraphStyleFirstIndent, &s.first_indent},
      {kListindent, &s.flags2, kKrParagraphStyleListIndent, &s.list_indent},
      {kLeftindent, &s.flags, kKrParagraphStyleLeftIndent, &s.left_indent},
      {kRightindent, &s.flags, kKrParagraphStyleRightIndent, &s.right_indent},
      {kSpaceabove, &s.flags, kKrParagraphStyleSpaceAbove, &s.space_above},
      {kSpacebelow, &s.flags, kKrParagraphStyleSpaceBelow, &s.space_below},
  };
  for (const Number &number : kNumbers) {
    if (!tag.has(number.attribute)) continue;
    *number.flags |= number.bit;
    *number.value = ToInt16(ParseInteger(tag.value(number.attribute)));
  }
  if (tag.has(kBorderwidth)) {
    s.flags2 |= kKrParagraphStyleBorderWidth;
    s.border_width = ToByte(ParseInteger(tag.value(kBorderwidth)));
  }
  if (tag.has(kPadding)) {
    s.flags3 |= kKrParagraphStylePadding;
    s.padding = ToByte(ParseInteger(tag.value(kPadding)));
  }
  // The list counts as a whole: if one stop does not read, the attribute is ignored and the flag
  // stays clear.
  if (tag.has(kTabstops) && ReadTabStops(tag.value(kTabstops), r_stops)) {
    s.flags |= kKrParagraphStyleTabStops;
    s.tab_stops = r_stops.data();
    s.tab_stop_count = uint16_t(r_stops.size());
  }
  if (tag.has(kTabalign) && ReadTabAlignments(tag.value(kTabalign), r_alignments)) {
    s.flags2 |= kKrParagraphStyleTabAlign;
    s.tab_alignments = r_alignments.data();
    s.tab_align_count = uint16_t(r_alignments.size());
  }
  if (tag.has(kBgcolor) && ParseColour(tag.value(kBgcolor), s.back_color)) s.flags2 |= kKrParagraphStyleBackColor;
  if (tag.has(kBordercolor) && ParseColour(tag.value(kBordercolor), s.border_color))
    s.flags2 |= kKrParagraphStyleBorderColor;
  // Empty metadata is treated as absent.
  if (tag.has(kMetadata) && !tag.value(kMetadata).empty()) {
    const std::string_view value = tag.value(kMetadata);
    if (!MakeString(value, r_metadata.out())) return false;
    s.flags3 |= kKrParagraphStyleMetadata;
    s.metadata = r_metadata.get();
  }
  struct Switch {
    Attribute attribute;
    uint8_t presence;
    uint8_t bit;
    bool on;
  };
  const Switch kSwitches[] = {
      {kHgrid, kKrParagraphStyleHGrid, kKrParagraphSwitchHGrid, true},
      {kNohgrid, kKrParagraphStyleHGrid, kKrParagraphSwitchHGrid, false},
      {kVgrid, kKrParagraphStyleVGrid, kKrParagraphSwitchVGrid, true},
      {kNovgrid, kKrParagraphStyleVGrid, kKrParagraphSwitchVGrid, false},
      {kNowrap, kKrParagraphStyleDontWrap, kKrParagraphSwitchDontWrap, true},
      {kWrap, kKrParagraphStyleDontWrap, kKrParagraphSwitchDontWrap, false},
  };
  // Rows are applied in table order, not in the order of the tag: with both hgrid and nohgrid
  // present the second row wins, and wrap likewise beats nowrap. The presence flag says that a
  // choice was made, the switch bit which one.
  for (const Switch &item : kSwitches) {
    if (!tag.has(item.attribute)) continue;
    s.flags2 |= item.presence;
    s.switches = item.on ? uint8_t(s.switches | item.bit) : uint8_t(s.switches & ~item.bit);
  }
  if (tag.has(kHidden)) s.switches |= kKrParagraphSwitchHidden;
  return true;
}

bool HtmlReader::pushInline(const Tag &tag) {
  // At the limit the element leaves no entry, and its text is read in the style already in force.
  if (m_styles.size() >= kDeepestStyle) return true;
  StyleEntry entry = m_styles.back();
  entry.id = tag.id;
  KrBlockStyle &s = entry.style;
  auto set_style = [&s](uint16_t set, uint16_t clear) {
    // Without the flag the old font_style is not in force, so the first element that touches it
    // starts from plain. The bits in clear go before set is added, so that a new weight or width
    // replaces the old one instead of mixing with it.
    if (!(s.flags & kKrBlockStyleFontStyle)) s.font_style = kKrTextStylePlain;
    s.flags |= kKrBlockStyleFontStyle;
    s.font_style = uint16_t((s.font_style & ~clear) | set);
  };
  switch (tag.id) {
    case kA: {
      const bool href = tag.has(kHref) && !tag.value(kHref).empty();
      const bool name = tag.has(kName) && !tag.value(kName).empty();
      if (href || name) {
        // When both have text, the one written later in the tag becomes the link text; an empty
        // one is passed over.
        const Attribute from = href && (!name || tag.order[kHref] > tag.order[kName]) ? kHref : kName;
        s.link_text = intern(tag.value(from));
        if (s.link_text == nullptr) return false;
        s.flags |= kKrBlockStyleLinkText;
      }
      // An a element with only a name is an anchor and does not get the link style; one with an
      // href, or with neither attribute, does.
      if (tag.has(kHref) || !tag.has(kName)) set_style(kKrTextStyleLink, 0);
      break;
    }
    case kFont:
      if (tag.has(kFace)) {
        if ((s.font_name = intern(tag.value(kFace))) == nullptr) return false;
        s.flags |= kKrBlockStyleFontName;
      }
      if (tag.has(kSize)) {
        if (const uint32_t size = FontSizeOf(tag.value(kSize)); size != 0) {
          s.font_size = uint16_t(size);
          s.flags |= kKrBlockStyleFontSize;
        }
      }
      if (tag.has(kColor) && ParseColour(tag.value(kColor), s.fore_color)) s.flags |= kKrBlockStyleForeColor;
      if (tag.has(kBgcolor) && ParseColour(tag.value(kBgcolor), s.back_color)) s.flags |= kKrBlockStyleBackColor;
      break;
    // The two look alike but keep their own ids, and popElement matches by id: closing strong
    // passes over an open b in search of a strong.
    case kB:
    case kStrong:
      set_style(7, kKrTextStyleWeightMask);
      break;
    case kI:
    case kEm:
      set_style(kKrTextStyleItalic, 0);
      break;
    case kU:
      set_style(kKrTextStyleUnderline, 0);
      break;
    case kStrike:
      set_style(kKrTextStyleStrikeout, 0);
      break;
    case kBox:
      set_style(kKrTextStyleBox, 0);
      break;
    case kThreeDBox:
      set_style(kKrTextStyleThreeDBox, 0);
      break;
    case kCondensed:
      set_style(3 << 4, kKrTextStyleWidthMask);
      break;
    case kExpanded:
      set_style(7 << 4, kKrTextStyleWidthMask);
      break;
    case kSub:
    case kSup:
      // A shift given in the tag is used as it stands for either element, sign included; without
      // one, sub gets 4 and sup -4.
      s.text_shift = tag.has(kShift) ? ToInt16(ParseInteger(tag.value(kShift))) : tag.id == kSub ? 4 : -4;
      s.flags2 |= kKrBlockStyleTextShift;
      break;
    // Pushes an entry even without metadata, so that the closing tag finds its own element and not
    // a span further out.
    case kSpan:
      if (tag.has(kMetadata)) {
        if ((s.metadata = intern(tag.value(kMetadata))) == nullptr) return false;
        s.flags |= kKrBlockStyleMetadata;
      }
      break;
    // Elements without a style of their own push nothing, and closeElement skips kOther to match.
    default:
      return true;
  }
  m_styles.push_back(entry);
  return true;
}

bool HtmlReader::openElement(const Tag &tag) {
  const Element id = tag.id;
  if (id == kP || id == kLi || (id >= kH1 && id <= kDd) || id == kOl || id == kUl)
    if (!endParagraph()) return false;
  if (id == kP) {
    // A p between list items makes no paragraph, just as text there is dropped.
    if (!textAllowed()) return true;
    KrParagraphStyle style;
    std::vector<uint16_t> stops;
    std::vector<uint32_t> alignments;
    KrAutoValue<__KrString> metadata;
    if (!paragraphStyle(tag, style, stops, alignments, metadata)) return false;
    // After endParagraph nothing is pending, so flush only takes up the current style. The
    // paragraph must be made here, while the vectors and the string behind the style still exist.
    return flush() && newParagraph(&style);
  }
  if (id == kLi) {
    // No paragraph is begun yet: the first text or p inside the item does that, so an item that
    // opens with a p gets one labelled paragraph, not an empty one before it.
    m_in_item = true;
    m_item_value = tag.has(kValue) ? ParseInteger(tag.value(kValue)) : 0;
    m_item_paragraphs = 0;
    return true;
  }
  if (id >= kH1 && id <= kDd) {
    // Comes before the depth check, so that even a heading nested too deep for a style entry
    // starts its own paragraph.
    if (!newParagraph(nullptr)) return false;
    if (m_styles.size() >= kDeepestStyle) return true;
    StyleEntry entry = m_styles.back();
    entry.id = id;
    if (id <= kH6) {
      // Indexed by the distance from h1: h1 gives 34 and h6 gives 10. The h5 element, whose id is
      // kH1 + 4, is also italic.
      static const uint16_t kSizes[] = {34, 24, 18, 14, 12, 10};
      KrBlockStyle &s = entry.style;
      if (!(s.flags & kKrBlockStyleFontStyle)) s.font_style = kKrTextStylePlain;
      s.font_style = uint16_t((s.font_style & ~kKrTextStyleWeightMask) | 7 | (id == kH1 + 4 ? kKrTextStyleItalic : 0));
      s.font_size = kSizes[id - kH1];
      s.flags |= kKrBlockStyleFontStyle | kKrBlockStyleFontSize;
    }
    m_styles.push_back(entry);
    return true;
  }
  if (id == kBr || id == kHr) return copyParagraph();
  if (id == kOl || id == kUl) {
    // A seventeenth open list is not pushed, and its items carry on at the sixteenth level. The
    // depth index therefore stays within 0 to 15.
    if (m_lists.size() >= kDeepestList) return true;
    uint32_t style = id == kUl ? kKrListStyleDisc : kKrListStyleDecimal;
    if (tag.has(kType)) ListStyleOfType(tag.value(kType), style);
    m_lists.push_back(List{id, style, tag.has(kStart) ? ParseInteger(tag.value(kStart)) : 0});
    // Text between the list tag and its first item does not count.
    m_in_item = false;
    return true;
  }
  if (id == kPre) {
    m_pre = true;
    // The entry changes no style; it is a block mark on the stack, so inline closing tags inside
    // the pre element cannot reach elements opened before it.
    if (m_styles.size() < kDeepestStyle) {
      StyleEntry entry = m_styles.back();
      entry.id = kPre;
      m_styles.push_back(entry);
    }
    return true;
  }
  if (id == kImg) {
    if (m_styles.size() >= kDeepestStyle) return true;
    StyleEntry entry = m_styles.back();
    entry.id = kImg;
    if (tag.has(kSrc)) {
      if ((entry.style.image_source = intern(tag.value(kSrc))) == nullptr) return false;
      entry.style.flags |= kKrBlockStyleImageSource;
    }
    m_styles.push_back(entry);
    std::u16string units;
    const std::string_view text = tag.has(kChar) ? tag.value(kChar) : std::string_view();
    for (size_t at = 0; at < text.size();) AppendUtf16(units, DecodeUtf8(text, at));
    // Text without characters makes no block, so an image that gives no char attribute gets a
    // space to carry it.
    if (units.empty()) units.push_back(u' ');
    const bool appended = appendUnits(units);
    // An img has no closing tag, so its entry goes at once. The run copied the style when the
    // character was added, and prepareRun keeps later text out of that run.
    m_styles.pop_back();
    return appended;
  }
  if (id == kMeta) {
    // Only a meta element that names a character set changes the encoding.
    if (m_converted) return true;
    // Applies from here on; text already read is not decoded again. Any other character set turns
    // UTF-8 off, and a charset attribute is preferred to one inside content.
    if (tag.has(kCharset)) m_utf8 = ContainsCaseless(tag.value(kCharset), "utf-8");
    else if (tag.has(kContent) && ContainsCaseless(tag.value(kContent), "charset"))
      m_utf8 = ContainsCaseless(tag.value(kContent), "utf-8");
    return true;
  }
  return pushInline(tag);
}

bool HtmlReader::closeElement(const Tag &tag) {
  const Element id = tag.id;
  if (id == kP || id == kLi || (id >= kH1 && id <= kDd))
    if (!endParagraph()) return false;
  if (id == kLi) m_in_item = false;
  if (id >= kH1 && id <= kDd) popElement(id, false);
  if (id == kOl || id == kUl) {
    m_in_item = false;
    closeList(id);
  }
  if (id == kPre) {
    m_pre = false;
    popElement(kPre, false);
  }
  // Skips the elements that leave no entry on the stack. Block elements were dealt with above, and
  // inline ones are closed only within the current block.
  if (id > kLastBlock && id != kImg && id != kMeta && id != kOther) popElement(id, true);
  return true;
}

// An entity at at ("&"): its code and the index after its ";".
bool HtmlReader::entityAt(size_t at, size_t &r_end, uint32_t &r_code) const {
  // Leaves room for a name of 16 characters and its ";". An "&" with no ";" that near is not an
  // entity, and the caller keeps it as text.
  const size_t limit = std::min(m_input.size(), at + 1 + kLongestEntity + 1);
  size_t semicolon = at + 1;
  while (semicolon < limit && m_input[semicolon] != ';') ++semicolon;
  if (semicolon >= limit) return false;
  const std::string_view name = m_input.substr(at + 1, semicolon - at - 1);
  if (name.empty()) return false;
  r_end = semicolon + 1;
  if (name[0] != '#') return FindEntity(name, r_code);
  const bool hex = name.size() > 1 && name[1] == 'x';
  const std::string_view digits = name.substr(hex ? 2 : 1);
  if (digits.empty()) return false;
  uint64_t code = 0;
  for (const char c : digits) {
    const int digit = c >= '0' && c <= '9'                 ? c - '0'
                      : hex && Lower(c) >= 'a' && Lower(c) <= 'f' ? Lower(c) - 'a' + 10
                                                                   : -1;
    if (digit < 0) return false;
    // Held at 0x110000, so a long row of digits cannot overflow and still ends up out of range.
    // The next step turns that, like a surrogate, into U+FFFD.
    code = std::min<uint64_t>(code * (hex ? 16 : 10) + uint64_t(digit), 0x110000);
  }
  if (code >= 0x110000 || (code >= 0xD800 && code < 0xE000)) code = 0xFFFD;
  // Numbers from 128 to 159 are read as native character codes, not as the control characters
  // Unicode has there.
  if (code >= 128 && code < 160) code = KrNativeCharToUnicode(char(code));
  r_code = uint32_t(code);
  return true;
}

// An attribute value (which lies in the input) with its entities decoded,
// as UTF-8 whatever the scan's encoding.
std::string HtmlReader::decodeEntities(std::string_view text) const {
  // Works only for a view into m_input, since entityAt takes positions in the whole input.
  const size_t base = size_t(text.data() - m_input.data());
  std::string out;
  for (size_t at = 0; at < text.size();) {
    size_t end;
    uint32_t code;
    // entityAt looks past the value's end, so an entity counts only if its ";" lies inside the
    // value. Otherwise the "&" is copied like any other character.
    if (text[at] == '&' && entityAt(base + at, end, code) && end <= base + text.size()) {
      AppendUtf8(out, code);
      at = end - base;
    } else if (m_utf8) {
      AppendUtf8(out, DecodeUtf8(text, at));
    } else {
      AppendUtf8(out, KrNativeCharToUnicode(text[at++]));
    }
  }
  return out;
}

bool HtmlReader::readValue(size_t &x_at, std::string &r_value) {
  const size_t size = m_input.size();
  size_t start = x_at, end;
  // A quoted value may hold blanks and ">". If the closing quote is missing the whole tag fails,
  // and x_at stays where it was. An unquoted value runs to a blank or ">", so a slash just before
  // the ">" belongs to it.
  if (m_input[x_at] == '"' || m_input[x_at] == '\'') {
    const char quote = m_input[x_at];
    start = x_at + 1;
    end = m_input.find(quote, start);
    if (end == std::string_view::npos) return false;
    x_at = end + 1;
  } else {
    end = start;
    while (end < size && !IsBlank(m_input[end]) && m_input[end] != '>') ++end;
    x_at = end;
  }
  r_value = decodeEntities(m_input.substr(start, end - start));
  return true;
}

// The tag at at ("<"); false when it runs past the end of the input.
bool HtmlReader::scanTag(size_t &x_at, Tag &r_tag) {
  const size_t size = m_input.size();
  size_t at = x_at + 1;
  if (at < size && m_input[at] == '/') {
    r_tag.closing = true;
    ++at;
  }
  const size_t name_start = at;
  // A "/" ends the name only when ">" follows directly, so a br written with a closing slash is
  // still found as "br".
  while (at < size && !IsBlank(m_input[at]) && m_input[at] != '>' &&
         !(m_input[at] == '/' && at + 1 < size && m_input[at + 1] == '>'))
    ++at;
  r_tag.id = FindElement(m_input.substr(name_start, at - name_start));
  uint32_t order = 0;
  for (;;) {
    while (at < size && IsBlank(m_input[at])) ++at;
    if (at >= size) return false;
    if (m_input[at] == '>') break;
    if (m_input[at] == '/' && at + 1 < size && m_input[at + 1] == '>') {
      ++at;
      break;
    }
    const size_t attribute_start = at;
    while (at < size && !IsBlank(m_input[at]) && m_input[at] != '=' && m_input[at] != '>') ++at;
    const std::string_view name = m_input.substr(attribute_start, at - attribute_start);
    // Looks ahead for "=" across blanks without moving on. If there is none, the attribute has an
    // empty value and the scan goes on right after its name.
    size_t after = at;
    while (after < size && IsBlank(m_input[after])) ++after;
    std::string value;
    if (after < size && m_input[after] == '=') {
      at = after + 1;
      while (at < size && IsBlank(m_input[at])) ++at;
      if (at >= size || !readValue(at, value)) return false;
    }
    if (name.empty() && at == attribute_start) ++at;
    if (const int index = FindAttribute(name); index >= 0) {
      r_tag.present[index] = true;
      r_tag.values[index] = std::move(value);
      r_tag.order[index] = ++order;
    }
  }
  // Moved only for a complete tag; on false the caller's position is untouched.
  x_at = at + 1;
  return true;
}

// Line breaks at at, taken together outside pre text and one by one in it.
bool HtmlReader::lineBreaks(size_t &x_at) {
  const size_t size = m_input.size();
  // Breaks at the start of the input or right after an opening tag do not count.
  const bool counts_before = m_last == kText || m_last == kClosingTag;
  size_t at = x_at;
  do {
    at += m_input[at] == '\r' && at + 1 < size && m_input[at + 1] == '\n' ? 2 : 1;
  } while (!m_pre && at < size && (m_input[at] == '\r' || m_input[at] == '\n'));
  x_at = at;
  // Breaks at the end of the input or just before a closing tag do not count either, so the usual
  // layout of the source adds nothing to the text.
  const bool counts = counts_before && at < size && !(m_input[at] == '<' && at + 1 < size && m_input[at + 1] == '/');
  if (!m_pre) {
    const bool pending = m_run_utf16 ? !m_units.empty() : !m_native.empty();
    // Outside pre text a counted break becomes one space, so "one", a break and "two" read "one
    // two". With nothing pending there is no word to separate, and no space is added.
    return !counts || !pending || appendNative(" ");
  }
  // In pre text every counted break ends the paragraph, and the next break
  // counts after it, so empty lines stay.
  m_last = kText;
  if (!counts) return true;
  if (!flush()) return false;
  // Each line of pre text starts again from the bottom style, so an element opened on one line
  // does not reach the next. flush has already taken up the old top as the run's style, hence the
  // assignment that follows.
  m_styles.resize(1);
  m_run_style = m_styles.back().style;
  return newParagraph(nullptr);
}

bool HtmlReader::read() {
  const size_t size = m_input.size();
  size_t at = 0;
  while (at < size) {
    const char c = m_input[at];
    if (c == '\r' || c == '\n') {
      if (!lineBreaks(at)) return false;
      continue;
    }
    // A "<" or "&" before a space, or as the last byte, is plain text, so "a < b" needs no entity.
    // The inner loop below uses the same test, and a text piece ends exactly where markup begins.
    const bool markup = (c == '<' || c == '&') && at + 1 < size && m_input[at + 1] != ' ';
    if (!markup) {
      size_t end = at + 1;
      while (end < size && m_input[end] != '\r' && m_input[end] != '\n' &&
             !((m_input[end] == '<' || m_input[end] == '&') && end + 1 < size && m_input[end + 1] != ' '))
        ++end;
      if (!appendText(m_input.substr(at, end - at), m_utf8)) return false;
      m_last = kText;
      at = end;
      continue;
    }
    if (c == '&') {
      size_t end;
      uint32_t code;
      if (entityAt(at, end, code)) {
        if (!appendCodePoint(code)) return false;
        at = end;
      } else {
        // Only the "&" is consumed; the characters after it are read as ordinary text.
        if (!appendNative("&")) return false;
        ++at;
      }
      m_last = kText;
      continue;
    }
    Tag tag;
    size_t next = at;
    // A tag cut off by the end of the input stops the scan, but the import still succeeds with all
    // that came before it.
    if (!scanTag(next, tag)) break;
    at = next;
    // Leaves m_last as it was, so an unknown tag does not change how the next line break counts.
    if (tag.id == kNone) continue;
    if (tag.id == kStyle || tag.id == kScript) {
      // Jumps to the closing tag, or to the end if there is none, so the code never reaches the
      // text.
      if (!tag.closing) at = EndOfCode(m_input, at, tag.id == kStyle ? "</style" : "</script");
      continue;
    }
    if (!(tag.closing ? closeElement(tag) : openElement(tag))) return false;
    m_last = tag.closing ? kClosingTag : kOpeningTag;
  }
  if (!flush()) return false;
  // A successful read always leaves at least one paragraph; empty input gives a single empty one.
  return m_ring != nullptr || KrFieldHtmlImportAddParagraph(m_field, m_ring, nullptr);
}

}  // namespace

// Adds the paragraph at the end of the ring, or starts the ring when x_ring is null. The paragraph
// joins only after its style was taken, so on failure it is deleted and the ring is unchanged.
bool KrFieldHtmlImportAddParagraph(KrField *field, KrParagraph *&x_ring, const KrParagraphStyle *style) {
  auto *paragraph = new KrParagraph;
  paragraph->setField(field);
  if (style != nullptr && !paragraph->importStyle(*style)) {
    delete paragraph;
    return false;
  }
  paragraph->appendTo(x_ring);
  return true;
}

// The count is in characters of the given kind: bytes for native text, 16-bit units for UTF-16. A
// failed style import can leave the new block in the paragraph; the reader then discards the whole
// ring.
bool KrFieldHtmlImportAddText(void *, KrParagraph *paragraph, const KrBlockStyle &style, const void *bytes,
                              uint32_t count, bool is_utf16) {
  if (count == 0) return true;
  KrAutoValue<__KrString> text;
  if (!(is_utf16 ? KrStringCreateWithChars(static_cast<const char16_t *>(bytes), count, text.out())
                 : KrStringCreateWithNativeChars(static_cast<const char *>(bytes), count, text.out())))
    return false;
  KrBlock *block = paragraph->appendAsBlock(text.get());
  return block != nullptr && block->importStyle(style);
}

bool KrHTMLTextImportBytes(KrField *field, const char *bytes, uint32_t count, bool utf8, KrParagraph *&r_paragraphs) {
  r_paragraphs = nullptr;
  // Passing utf8 twice marks UTF-8 input as converted, so a meta element cannot switch its
  // decoding; native input can still be switched.
  HtmlReader reader(field, std::string_view(bytes, count), utf8, utf8);
  if (!reader.read()) return false;
  r_paragraphs = reader.take();
  return true;
}

bool KrHTMLTextImport(KrField *field, __KrValue *text, KrParagraph *&r_paragraphs) {
  r_paragraphs = nullptr;
  const KrValueTypeCode type = text != nullptr ? KrValueGetTypeCode(text) : kKrValueTypeCodeNull;
  if (type == kKrValueTypeCodeData) {
    auto *data = static_cast<__KrData *>(text);
    // Raw data starts out as native text and is not marked as converted, so a meta element in it
    // may turn on UTF-8.
    HtmlReader reader(field, std::string_view(reinterpret_cast<const char *>(KrDataGetBytePtr(data)), KrDataGetLength(data)),
                      false, false);
    if (!reader.read()) return false;
    r_paragraphs = reader.take();
    return true;
  }
  __KrString *string = nullptr;
  if (type == kKrValueTypeCodeString) string = static_cast<__KrString *>(text);
  else if (type == kKrValueTypeCodeName) string = KrNameGetString(static_cast<__KrName *>(text));
  // A null or any other kind of value is read as empty input, which succeeds with one empty
  // paragraph.
  if (string == nullptr) return KrHTMLTextImportBytes(field, "", 0, false, r_paragraphs);
  if (KrStringIsNative(string)) {
    uint32_t length;
    const char *chars = KrStringGetNativeCharPtrAndLength(string, length);
    return KrHTMLTextImportBytes(field, chars, length, false, r_paragraphs);
  }
  char *utf8;
  uint32_t length;
  if (!KrStringConvertToUTF8(string, utf8, length)) return false;
  const bool read = KrHTMLTextImportBytes(field, utf8, length, true, r_paragraphs);
  // The converted buffer belongs to this function and is released whether or not the read
  // succeeded.
  KrMemoryDeallocate(utf8);
  return read;
}
