// show, hide and move. show and hide read a word of table 23 for what
// they act on (an object when none is written): cards, groups, the menu
// bar, the task bar, the message box, or forms that do nothing here
// (pictures, windows, the title bar, tools, breaks). move takes an object
// along a path of points over a time.
#include <new>

#include "engine/exec/interface-objects.h"
#include "engine/nodes/object-command-nodes-private.h"
#include "engine/nodes/visual-effect-node.h"
#include "engine/runtime/containers.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/geometry.h"
#include "engine/script/exec-errors.h"
#include "engine/script/parse-errors.h"

namespace {

constexpr uint16_t kMessagesWord = 1;    // table 17
constexpr uint16_t kWaitingWord = 2;     // table 17
constexpr uint16_t kWithoutWord = 12;    // table 27

bool ReadShowWord(KrScriptPoint &reader, uint16_t &r_id) {
  return KrObjectNodesReadWord(reader, kKrKeywordTableShowTargets, kKrTokenTypeWord, r_id);
}

// Frees a point array made by KrPointListParse when it goes.
struct PointList {
  // A PointList must stay a single local object: a copy would share this pointer, and both
  // destructors would free the same array.
  KrPoint *points = nullptr;
  uint32_t count = 0;
  ~PointList() { KrRawArrayFree(points); }
};

}  // namespace

KrShowCommand::~KrShowCommand() {
  delete m_target;
  delete m_location;
  delete m_effect;
}

// Looks for a word of the show table first and falls back to an object. Some words can also begin
// an object's description, so those cases rewind to start and let parseObject read them again. The
// result is m_form, with m_target, m_location and m_effect as the form needs.
KrParseStatus KrShowCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  KrScriptPoint start;
  start.initCopy(reader);
  uint16_t word;
  if (!ReadShowWord(reader, word)) return parseObject(reader);
  switch (word) {
    case kKrShowFormAllCards:
    case kKrShowFormMarkedCards:
      // hide leaves the switch here and keeps the word as its form. The loop below reads over the
      // words that follow, and KrHideCommand::exec does nothing for such a form.
      if (isHide()) break;
      if (!KrObjectNodesSkipWord(reader, kKrKeywordTableShowTargets, kKrTokenTypeWord, kKrShowFormCards))
        return KrParseFail(reader, kKrParseErrorShowObject);
      m_form = KrShowForm(word);
      return kKrParseStatusNormal;
    case kKrShowFormCards:
    case kKrShowFormBackground: {
      uint16_t follow;
      // One word of lookahead settles the meaning. Followed by the picture or window word, this is
      // a form that does nothing when run. Followed by anything else, it starts an object such as
      // a card, and both words must be given back.
      if (ReadShowWord(reader, follow) && (follow == kKrShowFormPicture || follow == kKrShowFormWindow)) {
        m_form = KrShowForm(follow);
        m_card = word == kKrShowFormCards;
        return kKrParseStatusNormal;
      }
      reader.assign(start);
      return parseObject(reader);
    }
    // A window word in first place belongs to an object, so it is given back. The window form is
    // set only after a cards or background word, in the case above.
    case kKrShowFormWindow:
      reader.assign(start);
      return parseObject(reader);
    case kKrShowFormGroups:
      m_form = kKrShowFormGroups;
      return kKrParseStatusNormal;
    case kKrShowFormPicture:
      m_form = kKrShowFormPicture;
      // The "of" may be missing, so the result is ignored.
      KrObjectNodesSkipWord(reader, kKrKeywordTableExpression, kKrTokenTypeOf, kKrPrepositionOf);
      if (!KrNodeParseChunk(reader, false, m_target))
        return KrParseFail(reader, isHide() ? kKrParseErrorHideObject : kKrParseErrorShowObject);
      return isHide() ? kKrParseStatusNormal : parseEffect(reader);
    default:
      break;
  }
  // Any other word is the form; the words of the table after it are read
  // over, and show may give a location.
  m_form = KrShowForm(word);
  // This loop reuses word, which is harmless because m_form has already been taken from it.
  while (ReadShowWord(reader, word)) {
  }
  if (!isHide() && KrObjectNodesSkipWord(reader, kKrKeywordTableExpression, kKrTokenTypePreposition, kKrPrepositionAt) &&
      reader.parseExpression(false, true, m_location) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorShowLocation);
  return kKrParseStatusNormal;
}

// The object form; show reads a location, or "cards" after a count.
KrParseStatus KrShowCommand::parseObject(KrScriptPoint &reader) {
  if (!KrNodeParseChunk(reader, false, m_target))
    return KrParseFail(reader, isHide() ? kKrParseErrorHideObject : kKrParseErrorShowObject);
  if (!isHide()) {
    // A location and the "cards" word exclude each other. After a location the effect clause is
    // still read, while the "cards" form returns without one.
    if (KrObjectNodesSkipWord(reader, kKrKeywordTableExpression, kKrTokenTypePreposition, kKrPrepositionAt)) {
      if (reader.parseExpression(false, true, m_location) != kKrParseStatusNormal)
        return KrParseFail(reader, kKrParseErrorShowLocation);
    } else if (KrObjectNodesSkipWord(reader, kKrKeywordTableShowTargets, kKrTokenTypeWord, kKrShowFormCards)) {
      // The chunk just read turns out to be a number: in "show 3 cards" m_target holds the 3, and
      // exec evaluates it as an unsigned count instead of resolving it to an object.
      m_form = kKrShowFormCards;
      return kKrParseStatusNormal;
    }
  }
  return parseEffect(reader);
}

// with [visual] effect clauses; any word of the table of "with" stands for
// it.
KrParseStatus KrShowCommand::parseEffect(KrScriptPoint &reader) {
  uint16_t with;
  if (!KrObjectNodesReadWord(reader, kKrKeywordTableRepeatForms, kKrTokenTypeWord, with)) return kKrParseStatusNormal;
  KrNodeSkipWord(reader, "visual");
  // The allocation gives null instead of throwing, so null is tested before parse is called. If
  // the parse fails, m_effect still belongs to this command and its destructor frees it.
  m_effect = new (std::nothrow) KrVisualCommand;
  if (m_effect == nullptr || m_effect->parse(reader) != kKrParseStatusNormal)
    return KrParseFail(reader, isHide() ? kKrParseErrorHideEffect : kKrParseErrorShowEffect);
  return kKrParseStatusNormal;
}

KrExecStatus KrShowCommand::exec(KrExecContext &context) {
  switch (m_form) {
    case kKrShowFormAllCards:
      KrInterfaceExecShowAllCards(context);
      break;
    case kKrShowFormMarkedCards:
      KrInterfaceExecShowMarkedCards(context);
      break;
    case kKrShowFormCards: {
      uint32_t count;
      if (m_target == nullptr) {
        context.throwError(kKrExecErrorShowCount);
        break;
      }
      if (context.evalExprAsUInt(m_target, kKrExecErrorShowCount, count)) KrInterfaceExecShowCards(context, count);
      break;
    }
    case kKrShowFormObject:
      showObject(context);
      break;
    case kKrShowFormGroups:
      KrInterfaceExecShowGroups(context);
      break;
    case kKrShowFormMenuBar:
      KrInterfaceExecShowMenuBar(context);
      break;
    case kKrShowFormTaskBar:
      KrInterfaceExecShowTaskBar(context);
      break;
    case kKrShowFormMessageBox:
      KrInterfaceExecShowMessageBox(context);
      break;
    // Forms such as pictures and windows end here: they parse, but they do nothing and raise no
    // error.
    default:
      break;
  }
  return context.getStatus();
}

// Resolves the object, then the location, and only then shows anything, so a bad location leaves
// the object as it was.
void KrShowCommand::showObject(KrExecContext &context) {
  KrChunkObjectRef ref;
  if (!m_target->getObjectRef(context, ref, true)) {
    context.throwError(kKrExecErrorShowObject);
    return;
  }
  KrExecPoint location;
  if (m_location != nullptr && !context.evalExprAsPoint(m_location, kKrExecErrorShowLocation, location)) return;
  const KrObjectPartRef object(ref.object, ref.part);
  // A null pointer tells the interface domain that no location was written. Otherwise it points at
  // the local variable above, which lives only until this method returns.
  const KrPoint *at = m_location != nullptr ? &location : nullptr;
  if (m_effect != nullptr)
    KrInterfaceExecShowObjectWithEffect(context, object, at, m_effect);
  else
    KrInterfaceExecShowObject(context, object, at);
}

// Works from the same m_form, m_target and m_effect fields as show, but has no location to
// evaluate, since parse reads one only when isHide() is false.
KrExecStatus KrHideCommand::exec(KrExecContext &context) {
  switch (m_form) {
    case kKrShowFormObject: {
      KrChunkObjectRef ref;
      if (!m_target->getObjectRef(context, ref, true)) {
        context.throwError(kKrExecErrorHideObject);
        break;
      }
      const KrObjectPartRef object(ref.object, ref.part);
      if (m_effect != nullptr)
        KrInterfaceExecHideObjectWithEffect(context, object, m_effect);
      else
        KrInterfaceExecHideObject(context, object);
      break;
    }
    case kKrShowFormGroups:
      KrInterfaceExecHideGroups(context);
      break;
    case kKrShowFormMenuBar:
      KrInterfaceExecHideMenuBar(context);
      break;
    case kKrShowFormTaskBar:
      KrInterfaceExecHideTaskBar(context);
      break;
    case kKrShowFormMessageBox:
      KrInterfaceExecHideMessageBox(context);
      break;
    // The card forms, pictures and windows do nothing when hidden.
    default:
      break;
  }
  return context.getStatus();
}

KrMoveCommand::~KrMoveCommand() {
  delete m_target;
  delete m_from;
  delete m_to;
  delete m_duration;
}

// Reads the object, an optional start, the destination, an optional duration, and an optional
// "without" clause. Whether a start was written decides in exec how the destination is understood.
KrParseStatus KrMoveCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  if (!KrNodeParseChunk(reader, false, m_target)) return KrParseFail(reader, kKrParseErrorMoveObject);
  // No id is given, so any word of the "from" type is accepted.
  if (KrObjectNodesSkipWord(reader, kKrKeywordTableExpression, kKrTokenTypeFrom) &&
      reader.parseExpression(false, true, m_from) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorMoveStart);
  uint16_t to;
  if (!KrObjectNodesReadWord(reader, kKrKeywordTableExpression, kKrTokenTypeTo, to))
    return KrParseFail(reader, kKrParseErrorMoveTo);
  // Words of the "to" type share one row type, so the id is what separates a relative move from an
  // absolute one.
  m_relative = to == kKrPrepositionRelative;
  if (reader.parseExpression(false, true, m_to) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorMoveDestination);
  KrDelayUnit unit;
  if (KrParseDelay(reader, m_duration, unit) != kKrParseStatusNormal) return kKrParseStatusError;
  // The unit is stored only when a duration was read. exec makes the same test and uses ticks when
  // there is none.
  if (m_duration != nullptr) m_duration_unit = unit;
  // One "without" clause is read, and it names one word, so a statement clears either m_messages
  // or m_waiting, not both.
  if (KrObjectNodesSkipWord(reader, kKrKeywordTableOptionWords, kKrTokenTypePreposition, kWithoutWord)) {
    uint16_t word;
    if (!KrObjectNodesReadWord(reader, kKrKeywordTableMessageWords, kKrTokenTypeWord, word))
      return KrParseFail(reader, kKrParseErrorMoveWithout);
    if (word == kMessagesWord)
      m_messages = false;
    else if (word == kWaitingWord)
      m_waiting = false;
  }
  return kKrParseStatusNormal;
}

KrExecStatus KrMoveCommand::exec(KrExecContext &context) {
  KrChunkObjectRef ref;
  if (!m_target->getObjectRef(context, ref, true)) {
    context.throwError(kKrExecErrorMoveObject);
    return context.getStatus();
  }
  double duration;
  // A move with no duration runs with 0.
  if (!context.evalOptionalExprAsReal(m_duration, 0, kKrExecErrorMoveDuration, duration)) return context.getStatus();
  const KrDelayUnit unit = m_duration != nullptr ? KrDelayUnit(m_duration_unit) : kKrDelayUnitTicks;
  // With no start, the destination is evaluated as text and parsed into a list of points, so one
  // statement can lead the object through several. With a start, both ends are single points and
  // the other call is used.
  if (m_from == nullptr) {
    KrAutoValue<__KrString> text;
    if (!context.evalExprAsString(m_to, kKrExecErrorMoveDestination, text.out())) return context.getStatus();
    // Declared before the parse so that the array is freed on the error return too. The points are
    // gone once this block ends, so the pointer passed below is good only during that call.
    PointList path;
    if (!KrPointListParse(path.points, path.count, text.get())) {
      context.throwError(kKrExecErrorMovePoints);
      return context.getStatus();
    }
    KrInterfaceExecMoveObjectAlong(context, ref.object, path.points, path.count, m_relative, duration, unit,
                                   m_waiting, m_messages);
    return context.getStatus();
  }
  KrExecPoint to, from;
  // The destination is evaluated before the start, although it is written after it, so its error
  // is the one reported when both are bad.
  if (!context.evalExprAsPoint(m_to, kKrExecErrorMoveDestination, to) ||
      !context.evalExprAsPoint(m_from, kKrExecErrorMoveStart, from))
    return context.getStatus();
  KrInterfaceExecMoveObjectBetween(context, ref.object, from, to, duration, unit, m_waiting, m_messages);
  return context.getStatus();
}
