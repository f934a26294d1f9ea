// print. The parse reads the mark forms (anchor, link, [unicode] bookmark)
// by their first word, then the card forms: all or marked cards, break, or
// an object (a card or a stack) that becomes a count when "cards" follows
// it; last the optional from/to area and into rectangle. The run resolves
// the object, evaluates the points and rectangles and hands them to the
// Printing domain, which reports through the result.
#include "engine/nodes/print-node.h"

#include <new>

#include "engine/exec/interface-state.h"
#include "engine/exec/printing.h"
#include "engine/nodes/node-parse.h"
#include "engine/objects/card.h"
#include "engine/objects/stack.h"
#include "engine/script/chunk.h"
#include "engine/script/exec-errors.h"
#include "engine/script/keyword-table.h"
#include "engine/script/parse-errors.h"

namespace {

// Words of the option-word table (27).
constexpr uint16_t kAnchorWord = 6;
// SkipOption compares these ids with the table's entries, so they must change together with the
// table.
constexpr uint16_t kLinkWord = 7;
constexpr uint16_t kBookmarkWord = 10;
constexpr uint16_t kLevelWord = 11;
constexpr uint16_t kUnicodeWord = 13;
constexpr uint16_t kUrlWord = 14;
constexpr uint16_t kInitiallyWord = 15;
constexpr uint16_t kOpenWord = 16;
constexpr uint16_t kClosedWord = 17;
// Words of the show-target table (23), which print shares.
constexpr uint16_t kAllWord = 1;
constexpr uint16_t kBreakWord = 4;
// The id alone doesn't tell "card" from "cards", so SkipCardsWord checks the spelling as well.
constexpr uint16_t kCardWord = 5;
constexpr uint16_t kMarkedWord = 7;
// "with" of the repeat-form table (21).
constexpr uint16_t kWithWord = 7;

// Returns true with the word consumed. The parse tries several ids in a row, which relies on a
// failed skip leaving the word unread.
bool SkipOption(KrScriptPoint &reader, uint16_t id) {
  return reader.skipToken(kKrKeywordTableOptionWords, kKrTokenTypeWord, id) == kKrParseStatusNormal;
}

// Type and id must both match, since the expression table holds words of several token types.
bool SkipExpressionWord(KrScriptPoint &reader, KrTokenType type, uint16_t id) {
  return reader.skipToken(kKrKeywordTableExpression, type, id) == kKrParseStatusNormal;
}

bool SkipAt(KrScriptPoint &reader) { return SkipExpressionWord(reader, kKrTokenTypePreposition, kKrPrepositionAt); }
bool SkipTo(KrScriptPoint &reader) { return SkipExpressionWord(reader, kKrTokenTypeTo, kKrPrepositionTo); }

bool SkipWith(KrScriptPoint &reader) {
  return reader.skipToken(kKrKeywordTableRepeatForms, kKrTokenTypeWord, kWithWord) == kKrParseStatusNormal;
}

// "rect" or "rectangle", the property words.
bool SkipRectWord(KrScriptPoint &reader) {
  return SkipExpressionWord(reader, kKrTokenTypeProperty, kKrPropertyRect);
}

// The plural "cards" (or "cds") of the show-target table.
bool SkipCardsWord(KrScriptPoint &reader) {
  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal) return false;
  const KrKeywordEntry *entry;
  if (token_class == kKrCharClassWord && reader.lookup(kKrKeywordTableShowTargets, entry) == kKrParseStatusNormal &&
      entry->type == kKrTokenTypeWord && entry->id == kCardWord && (reader.tokenIs("cards") || reader.tokenIs("cds")))
    return true;
  // The token was read to look at it, so it goes back for the area clauses or whatever follows.
  reader.backup();
  return false;
}

// Whatever goes wrong inside the expression is reported under the one code that the calling clause
// passes.
KrParseStatus ParseInto(KrScriptPoint &reader, uint16_t code, KrExpression *&r_node) {
  if (reader.parseExpression(false, true, r_node) != kKrParseStatusNormal) return KrParseFail(reader, code);
  return kKrParseStatusNormal;
}

}  // namespace

// The node owns its expressions. The object may be a chunk or a plain expression and is deleted
// through the same pointer either way; deleting a null one does nothing.
KrPrintCommand::~KrPrintCommand() {
  delete m_object;
  delete m_first;
  delete m_second;
  delete m_third;
  delete m_fourth;
}

// The four expression slots mean different things per form, and the run must read them as the
// parse filled them. An anchor uses first for the name and third for the point; a link uses second
// for the target and third for the rectangle; a bookmark uses first to fourth for title, level,
// point and state; cards use first and second for from and to, third for the into rectangle.
KrParseStatus KrPrintCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  if (SkipOption(reader, kAnchorWord)) return parseAnchor(reader);
  if (SkipOption(reader, kLinkWord)) return parseLink(reader);
  const bool unicode = SkipOption(reader, kUnicodeWord);
  if (SkipOption(reader, kBookmarkWord)) {
    m_form = unicode ? kUnicodeBookmark : kBookmark;
    return parseBookmark(reader);
  }
  // "unicode" has already been consumed and can be followed by "bookmark" alone, so the card forms
  // are not tried.
  if (unicode) return KrParseFail(reader, kKrParseErrorPrintUnicode);
  return parseCards(reader);
}

KrParseStatus KrPrintCommand::parseAnchor(KrScriptPoint &reader) {
  m_form = kAnchor;
  if (ParseInto(reader, kKrParseErrorPrintAnchorName, m_first) != kKrParseStatusNormal) return kKrParseStatusError;
  if (!SkipAt(reader)) return KrParseFail(reader, kKrParseErrorPrintAnchorAt);
  return ParseInto(reader, kKrParseErrorPrintAnchorPoint, m_third);
}

// "link to url X with rect R" sets kLinkToUrl with X in m_second and R in m_third; without
// "anchor" or "url" the form stays kLink.
KrParseStatus KrPrintCommand::parseLink(KrScriptPoint &reader) {
  m_form = kLink;
  if (!SkipTo(reader)) return KrParseFail(reader, kKrParseErrorPrintLinkTo);
  if (SkipOption(reader, kAnchorWord))
    m_form = kLinkToAnchor;
  else if (SkipOption(reader, kUrlWord))
    m_form = kLinkToUrl;
  if (ParseInto(reader, kKrParseErrorPrintLinkTarget, m_second) != kKrParseStatusNormal) return kKrParseStatusError;
  if (!SkipWith(reader) || !SkipRectWord(reader)) return KrParseFail(reader, kKrParseErrorPrintLinkWith);
  return ParseInto(reader, kKrParseErrorPrintLinkRect, m_third);
}

// The clauses are optional but come in a fixed order: level, point, state. For "bookmark T with
// level 2 at P initially closed", m_first is T, m_second 2, m_third P, m_initially_closed true,
// and m_fourth is not set.
KrParseStatus KrPrintCommand::parseBookmark(KrScriptPoint &reader) {
  if (ParseInto(reader, kKrParseErrorPrintBookmarkTitle, m_first) != kKrParseStatusNormal) return kKrParseStatusError;
  if (SkipWith(reader)) {
    if (!SkipOption(reader, kLevelWord)) return KrParseFail(reader, kKrParseErrorPrintBookmarkLevelWord);
    if (ParseInto(reader, kKrParseErrorPrintBookmarkLevel, m_second) != kKrParseStatusNormal)
      return kKrParseStatusError;
  }
  if (SkipAt(reader) && ParseInto(reader, kKrParseErrorPrintBookmarkPoint, m_third) != kKrParseStatusNormal)
    return kKrParseStatusError;
  if (SkipOption(reader, kInitiallyWord)) {
    if (SkipOption(reader, kOpenWord)) {
      m_initially_closed = false;
    } else if (SkipOption(reader, kClosedWord)) {
      m_initially_closed = true;
    } else if (ParseInto(reader, kKrParseErrorPrintBookmarkState, m_fourth) != kKrParseStatusNormal) {
      return kKrParseStatusError;
    }
  }
  return kKrParseStatusNormal;
}

KrParseStatus KrPrintCommand::parseCards(KrScriptPoint &reader) {
  KrCharClass token_class;
  const KrParseStatus status = reader.next(token_class);
  // A bare "print" is complete here and leaves the members at their initial values.
  if (status == kKrParseStatusEndOfLine || status == kKrParseStatusEndOfText) return kKrParseStatusNormal;
  if (status != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorPrintCards);
  const KrKeywordEntry *entry;
  // Stays 0, which matches no case below, when the token isn't a word of the table; entry is read
  // after a successful lookup and not before.
  uint16_t word = 0;
  if (token_class == kKrCharClassWord && reader.lookup(kKrKeywordTableShowTargets, entry) == kKrParseStatusNormal &&
      entry->type == kKrTokenTypeWord)
    word = entry->id;
  switch (word) {
    case kAllWord:
    case kMarkedWord:
      m_form = word == kAllWord ? kAllCards : kMarkedCards;
      if (!SkipCardsWord(reader)) return KrParseFail(reader, kKrParseErrorPrintCards);
      // "of" may be left out, but once it is read an object must follow. That it is a stack is
      // checked when the command runs.
      if (SkipExpressionWord(reader, kKrTokenTypeOf, kKrPrepositionOf) &&
          parseObject(reader, true) != kKrParseStatusNormal)
        return kKrParseStatusError;
      return parseArea(reader);
    case kBreakWord:
      m_form = kBreak;
      // A break takes neither an object nor area clauses, so the parse ends here.
      return kKrParseStatusNormal;
    default:
      // "card ..." is tried as an object below like any other start.
      reader.backup();
      break;
  }
  // Nothing named: the default stack's current card, with its area clauses.
  const bool clause_next = SkipExpressionWord(reader, kKrTokenTypeFrom, kKrPrepositionFrom) ||
                           SkipExpressionWord(reader, kKrTokenTypePreposition, kKrPrepositionInto);
  if (clause_next) {
    // The test above stops at the first word it skips, so one backup returns exactly that word and
    // parseArea can read its clause from the start.
    reader.backup();
    return parseArea(reader);
  }
  if (parseObject(reader, true) != kKrParseStatusNormal) return kKrParseStatusError;
  // For "print 5 cards" the 5 is already in m_object; the plural after it makes the run evaluate
  // it as an integer instead of resolving an object.
  if (SkipCardsWord(reader)) m_form = kCountCards;
  return parseArea(reader);
}

// An object chunk, tried with errors unrecorded; else an expression.
KrParseStatus KrPrintCommand::parseObject(KrScriptPoint &reader, bool required) {
  KrScriptPoint start;
  start.initCopy(reader);
  KrChunk *chunk = nullptr;
  // The lock is a count, so it must be lowered again before either branch returns, or later parse
  // errors would go unrecorded too.
  KrErrorLock += 1;
  const bool parsed = KrNodeParseChunk(reader, false, chunk);
  KrErrorLock -= 1;
  if (parsed) {
    m_object = chunk;
    // evalObject casts m_object to a chunk on the strength of this flag, so it may be set only
    // together with a chunk.
    m_object_is_chunk = true;
    return kKrParseStatusNormal;
  }
  // The failed attempt may have read several tokens, so the whole position is restored and not
  // just one token.
  reader.assign(start);
  if (reader.parseExpression(false, false, m_object) != kKrParseStatusNormal || m_object == nullptr) {
    if (!required) return kKrParseStatusNormal;
    return KrParseFail(reader, kKrParseErrorPrintCards);
  }
  return kKrParseStatusNormal;
}

// [from point to point] [into [rect|rectangle] rectangle]
KrParseStatus KrPrintCommand::parseArea(KrScriptPoint &reader) {
  // "from" without "to" is an error, so after a good parse a set m_first means a set m_second.
  // evalArea depends on this.
  if (SkipExpressionWord(reader, kKrTokenTypeFrom, kKrPrepositionFrom)) {
    if (ParseInto(reader, kKrParseErrorPrintFrom, m_first) != kKrParseStatusNormal) return kKrParseStatusError;
    if (!SkipTo(reader)) return KrParseFail(reader, kKrParseErrorPrintTo);
    if (ParseInto(reader, kKrParseErrorPrintToPoint, m_second) != kKrParseStatusNormal) return kKrParseStatusError;
  }
  if (SkipExpressionWord(reader, kKrTokenTypePreposition, kKrPrepositionInto)) {
    // The result is ignored because "rect" is optional after "into".
    SkipRectWord(reader);
    if (ParseInto(reader, kKrParseErrorPrintInto, m_third) != kKrParseStatusNormal) return kKrParseStatusError;
  }
  return kKrParseStatusNormal;
}

KrExecStatus KrPrintCommand::exec(KrExecContext &context) {
  switch (m_form) {
    case kAnchor:
    case kLink:
    case kLinkToAnchor:
    case kLinkToUrl:
    case kBookmark:
    case kUnicodeBookmark:
      execMarks(context);
      break;
    default:
      execCards(context);
      break;
  }
  // The helpers return nothing; their failures reach the caller through the context's status.
  return context.getStatus();
}

// The object, resolved; none when none was named.
bool KrPrintCommand::evalObject(KrExecContext &context, KrObject *&r_object) {
  r_object = nullptr;
  // No object named is a success with a null result, so callers must test the pointer before
  // asking for its type.
  if (m_object == nullptr) return true;
  KrChunkObjectRef ref = {nullptr, 0};
  bool resolved;
  if (m_object_is_chunk) {
    resolved = static_cast<KrChunk *>(m_object)->resolveObject(context, ref, true);
  } else {
    // An expression that isn't a chunk is evaluated to text, and the text is then resolved as an
    // object reference.
    KrAutoValue<__KrString> text;
    resolved = context.evalExprAsString(m_object, kKrExecErrorPrintObject, text.out()) &&
               KrInterfaceResolveObjectFromText(context, text.get(), ref);
  }
  if (!resolved || ref.object == nullptr) {
    // The status left by the attempt is cleared first, so a failed resolve and a null object both
    // end in the same print error.
    context.setStatus(kKrExecStatusNormal);
    context.throwError(kKrExecErrorPrintObject);
    return false;
  }
  r_object = ref.object;
  return true;
}

// Without a "from" clause r_area is left as it was, so callers look at r_given before using it.
bool KrPrintCommand::evalArea(KrExecContext &context, KrRectangle &r_area, bool &r_given) {
  r_given = m_first != nullptr;
  if (!r_given) return true;
  KrExecPoint from, to;
  if (!context.evalExprAsPoint(m_first, kKrExecErrorPrintPoints, from) ||
      !context.evalExprAsPoint(m_second, kKrExecErrorPrintPoints, to))
    return false;
  r_area = KrPrintingAreaFromPoints(from, to);
  return true;
}

// The object is resolved and its type checked before the points are evaluated, so a wrong object
// is reported first and the point expressions don't run.
void KrPrintCommand::execCards(KrExecContext &context) {
  KrRectangle area = {0, 0, 0, 0};
  bool has_area = false;
  switch (m_form) {
    case kBreak:
      KrPrintingExecPrintBreak(context);
      return;
    case kAllCards:
    case kMarkedCards: {
      KrObject *object;
      if (!evalObject(context, object)) return;
      // A null object passes this test and is handed on as a null stack, meaning that none was
      // named.
      if (object != nullptr && object->getType() != kKrObjectTypeStack) {
        context.throwError(kKrExecErrorPrintObject);
        return;
      }
      if (!evalArea(context, area, has_area)) return;
      KrPrintingExecPrintAllCards(context, static_cast<KrStack *>(object), m_form == kMarkedCards,
                                  has_area ? &area : nullptr);
      return;
    }
    case kCountCards: {
      int32_t count;
      if (!context.evalExprAsInt(m_object, kKrExecErrorPrintCount, count) || !evalArea(context, area, has_area))
        return;
      // A negative count becomes 0. Cast directly, -3 would turn into 4294967293 cards.
      KrPrintingExecPrintCards(context, count < 0 ? 0 : uint32_t(count), has_area ? &area : nullptr);
      return;
    }
    default:
      break;
  }
  KrObject *object;
  if (!evalObject(context, object)) return;
  if (object != nullptr && object->getType() != kKrObjectTypeCard && object->getType() != kKrObjectTypeStack) {
    context.throwError(kKrExecErrorPrintNotCardOrStack);
    return;
  }
  if (!evalArea(context, area, has_area)) return;
  // Naming a stack prints all its cards, by the same call as "print all cards of" that stack.
  if (object != nullptr && object->getType() == kKrObjectTypeStack) {
    KrPrintingExecPrintAllCards(context, static_cast<KrStack *>(object), false, has_area ? &area : nullptr);
    return;
  }
  // The checks above leave a card or null, so the cast holds; null means that no card was named.
  KrCard *card = static_cast<KrCard *>(object);
  if (m_third == nullptr) {
    KrPrintingExecPrintCard(context, card, has_area ? &area : nullptr);
    return;
  }
  KrRectangle destination;
  // m_third isn't null here, so the zero rectangle is just the required default argument.
  if (!context.evalOptionalExprAsRectangle(m_third, {0, 0, 0, 0}, kKrExecErrorPrintRect, destination)) return;
  KrPrintingExecPrintCardIntoRect(context, card, has_area ? &area : nullptr, destination);
}

void KrPrintCommand::execMarks(KrExecContext &context) {
  if (m_form == kAnchor) {
    KrAutoValue<__KrString> name;
    KrExecPoint point;
    if (!context.evalExprAsString(m_first, kKrExecErrorPrintAnchorName, name.out()) ||
        !context.evalExprAsPoint(m_third, kKrExecErrorPrintAnchorPoint, point))
      return;
    KrPrintingExecPrintAnchor(context, name.get(), point);
    return;
  }
  // With anchors handled above, whatever is not a bookmark is one of the three link forms.
  if (m_form != kBookmark && m_form != kUnicodeBookmark) {
    KrAutoValue<__KrString> target;
    KrRectangle area;
    if (!context.evalExprAsString(m_second, kKrExecErrorPrintLinkTarget, target.out()) ||
        !context.evalOptionalExprAsRectangle(m_third, {0, 0, 0, 0}, kKrExecErrorPrintLinkRect, area))
      return;
    const uint32_t kind = m_form == kLinkToAnchor ? kKrPrinterLinkAnchor
                          : m_form == kLinkToUrl  ? kKrPrinterLinkUrl
                                                  : kKrPrinterLinkPlain;
    KrPrintingExecPrintLink(context, kind, target.get(), area);
    return;
  }
  KrAutoValue<__KrString> title;
  if (m_form == kBookmark) {
    if (!context.evalExprAsString(m_first, kKrExecErrorPrintBookmarkTitle, title.out())) return;
  } else {
    // A unicode title is taken as raw bytes and decoded here, where the plain form lets the
    // context convert it to a string. The auto value takes over the data reference and releases it
    // on each way out.
    KrExecValue data = {};
    if (!context.evalExprAsTyped(m_first, kKrExecErrorPrintBookmarkTitle, kKrExecValueTypeData, data)) return;
    KrAutoValue<__KrData> bytes(static_cast<__KrData *>(data.valueref));
    // UTF-16 in the machine's order; an odd last byte belongs to no unit.
    if (!KrStringDecode(bytes.get(), kKrStringEncodingUTF16, false, title.out())) {
      // The decoder's own error is dropped so that the bookmark title error is the one reported.
      KrErrorReset();
      context.throwError(kKrExecErrorPrintBookmarkTitle);
      return;
    }
  }
  uint32_t level;
  KrExecPoint point;
  // A missing level becomes 0 and a missing point 0,0.
  if (!context.evalOptionalExprAsUInt(m_second, 0, kKrExecErrorPrintBookmarkLevel, level) ||
      !context.evalOptionalExprAsPoint(m_third, {0, 0}, kKrExecErrorPrintBookmarkPoint, point))
    return;
  // The word read by the parse is the starting value, and an expression overrides it. "CLOSED"
  // matches because case is ignored, while "shut" throws an error and prints no bookmark.
  bool closed = m_initially_closed;
  if (m_fourth != nullptr) {
    KrAutoValue<__KrString> state;
    if (!context.evalExprAsString(m_fourth, kKrExecErrorPrintBookmarkState, state.out())) return;
    if (KrStringIsEqualToCString(state.get(), "closed", kKrStringOptionCompareCaseless)) {
      closed = true;
    } else if (KrStringIsEqualToCString(state.get(), "open", kKrStringOptionCompareCaseless)) {
      closed = false;
    } else {
      context.throwError(kKrExecErrorPrintBookmarkState);
      return;
    }
  }
  KrPrintingExecPrintBookmark(context, title.get(), point, level, closed);
}
