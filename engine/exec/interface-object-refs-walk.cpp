// The walk of an object reference, installed into the script core: from
// the start a chunk's source gives (the default stack, an object a function
// names, me, the object a text names) through its stacks (a main stack and
// one substack), its clip, background, card, groups and controls, each
// level asking the operations of its kind. The first level that finds
// nothing raises its error and ends the walk with no object.
#include "engine/exec/interface-object-refs-private.h"
#include "engine/objects/object-classes.h"
#include "engine/script/chunk-resolve-hooks.h"
#include "engine/script/exec-errors.h"
#include "engine/script/keyword-table.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

using Ref = KrChunkObjectRef;

// An empty reference gives the none type, so the levels can test what they stand on without a null
// check of their own.
uint32_t TypeOf(const Ref &ref) { return ref.object != nullptr ? ref.object->getType() : kKrObjectTypeNone; }

// The roots of the functions that stand for an object; the functions that
// stand for text name the field they are about.
struct FunctionRoot {
  uint32_t function;
  void (*eval)(KrExecContext &context, Ref &r_ref);
};
// Several functions share one evaluator because a clicked line, chunk or text all lead to the same
// field. The table is searched in order by function code, so its rows may stand in any order as
// long as each code appears once.
const FunctionRoot kFunctionRoots[] = {
    {kKrFunctionClickcharchunk, KrInterfaceEvalClickFieldAsObject},
    {kKrFunctionClickchunk, KrInterfaceEvalClickFieldAsObject},
    {kKrFunctionClickfield, KrInterfaceEvalClickFieldAsObject},
    {kKrFunctionClickline, KrInterfaceEvalClickFieldAsObject},
    {kKrFunctionClicktext, KrInterfaceEvalClickFieldAsObject},
    {kKrFunctionDragdestination, KrInterfaceEvalDragDestinationAsObject},
    {kKrFunctionDragsource, KrInterfaceEvalDragSourceAsObject},
    {kKrFunctionDropchunk, KrInterfaceEvalDropFieldAsObject},
    {kKrFunctionFocusedobject, KrInterfaceEvalFocusedObjectAsObject},
    {kKrFunctionFoundchunk, KrInterfaceEvalFoundFieldAsObject},
    {kKrFunctionFoundfield, KrInterfaceEvalFoundFieldAsObject},
    {kKrFunctionFoundline, KrInterfaceEvalFoundFieldAsObject},
    {kKrFunctionFoundtext, KrInterfaceEvalFoundFieldAsObject},
    {kKrFunctionMousecharchunk, KrInterfaceEvalMouseControlAsObject},
    {kKrFunctionMousechunk, KrInterfaceEvalMouseControlAsObject},
    {kKrFunctionMousecontrol, KrInterfaceEvalMouseControlAsObject},
    {kKrFunctionMouseline, KrInterfaceEvalMouseControlAsObject},
    {kKrFunctionMousetext, KrInterfaceEvalMouseControlAsObject},
    {kKrFunctionSelectedchunk, KrInterfaceEvalSelectedFieldAsObject},
    {kKrFunctionSelectedfield, KrInterfaceEvalSelectedFieldAsObject},
    {kKrFunctionSelectedline, KrInterfaceEvalSelectedFieldAsObject},
    {kKrFunctionHilitedtext, KrInterfaceEvalSelectedFieldAsObject},
    {kKrFunctionSelectedimage, KrInterfaceEvalSelectedImageAsObject},
};

void EvalFunctionRoot(KrExecContext &context, uint32_t function, Ref &r_ref) {
  for (const FunctionRoot &row : kFunctionRoots) {
    if (row.function == function) {
      row.eval(context, r_ref);
      return;
    }
  }
  // A function with no row stands for no object. The reference is emptied before the error is
  // raised, since ResolveRoot judges success by the object alone.
  r_ref = {nullptr, 0};
  context.throwError(kKrExecErrorNoSuchObject);
}

// A chunk with a URL whose stack is named by an expression starts at the
// stack the URL's text names.
bool StartsAtUrlStack(const KrChunk &chunk) {
  // ResolveRoot and Walk::stacks both ask this and must get the same answer: the first puts the
  // URL's stack in place of the first stack component, the second then skips that component. A
  // true answer also promises that getUrl() and getStacks() are not null, which both rely on.
  const KrChunkSource kind = chunk.getSourceKind();
  return (kind == kKrChunkSourceNone || kind == kKrChunkSourceDestination) && chunk.getUrl() != nullptr &&
         chunk.getStacks() != nullptr && chunk.getStacks()->selector == kKrChunkSelectorByExpression;
}

// The stack a text names: one the text holds whole, else one of that name.
void StackFromText(KrExecContext &context, const Ref &from, __KrString *text, bool substack, Ref &r_ref) {
  // Stack file text is tested for before a name is made of it, otherwise the whole file would be
  // looked up as a stack name. A substack is sought by name only, whatever its text holds.
  if (!substack && KrInterfaceIsStackFileText(text)) {
    KrInterfaceEvalStackFromText(context, text, r_ref);
    return;
  }
  KrAutoValue<__KrName> name;
  if (!KrNameCreate(text, name.out())) {
    // A text that cannot become a name ends as the script error for a missing stack. The
    // foundation's own error is reset first so that only the script error remains.
    KrErrorReset();
    r_ref = {nullptr, 0};
    context.throwError(kKrExecErrorNoSuchStack);
    return;
  }
  if (substack)
    KrInterfaceEvalSubstackByName(context, from, name.get(), r_ref);
  else
    KrInterfaceEvalStackByName(context, from, name.get(), r_ref);
}

// The evaluators return nothing and raise their own errors, so the result is read from the
// reference: an empty object means failure, whichever case ran.
bool ResolveRoot(KrExecContext &context, const KrChunk &chunk, Ref &r_ref) {
  const KrChunkSource kind = chunk.getSourceKind();
  switch (kind) {
    case kKrChunkSourceNone:
    case kKrChunkSourceDestination:
      if (StartsAtUrlStack(chunk)) {
        KrAutoValue<__KrString> text;
        // This return leaves r_ref unwritten, so a caller has to go by the result and not by the
        // reference.
        if (!context.evalExprAsString(chunk.getUrl()->start, kKrExecErrorChunkStackSelector, text.out())) return false;
        // No object has been reached yet, so the name lookup gets an empty reference to search
        // from. The URL's text always counts as a main stack here, never as a substack.
        StackFromText(context, {nullptr, 0}, text.get(), false, r_ref);
      } else {
        KrInterfaceEvalDefaultStack(context, r_ref);
      }
      break;
    case kKrChunkSourceMenuObject:
      KrEngineEvalMenuObject(context, r_ref);
      break;
    case kKrChunkSourceTarget:
      KrEngineEvalTargetObject(context, r_ref);
      break;
    case kKrChunkSourceSelectedObject:
      KrInterfaceEvalSelectedObject(context, r_ref);
      break;
    case kKrChunkSourceTopStack:
      KrInterfaceEvalTopStackAsObject(context, r_ref);
      break;
    case kKrChunkSourceClickStack:
      KrInterfaceEvalClickStackAsObject(context, r_ref);
      break;
    case kKrChunkSourceMouseStack:
      KrInterfaceEvalMouseStackAsObject(context, r_ref);
      break;
    case kKrChunkSourceFunction:
      EvalFunctionRoot(context, chunk.getFunction(), r_ref);
      break;
    default:
      // The templates, and error 92 for a kind with no lookup.
      KrEngineEvalTemplateObject(context, kind, r_ref);
      break;
  }
  return r_ref.object != nullptr;
}

bool ResolveOwner(KrExecContext &context, Ref &x_ref) {
  // The owner goes into a reference of its own because x_ref is still the input of the call.
  // Passing x_ref for both would let the evaluator overwrite the object it is asking about.
  Ref owner;
  KrEngineEvalOwnerOfObject(context, x_ref, owner);
  x_ref = owner;
  return owner.object != nullptr;
}

// One level's key: an ordinal code as it stands, an id or a name evaluated
// with the level's error for a selector it cannot take or a failed
// expression.
struct Key {
  // The form has no initial value and says which one of the fields below counts. Read a key only
  // after EvalKey has returned true.
  enum Form { kOrdinal, kId, kName } form;
  uint32_t ordinal = 0;
  uint32_t id = 0;
  KrAutoValue<__KrString> name;
};

bool EvalKey(KrExecContext &context, const KrChunkComponent &component, uint16_t error, Key &r_key) {
  switch (KrChunkSelectorClass(component.selector)) {
    case kKrChunkSelectorOrdinal:
      r_key.form = Key::kOrdinal;
      // The selector itself is kept, not its class: the class only says that it is an ordinal, the
      // selector says which one.
      r_key.ordinal = component.selector;
      return true;
    case kKrChunkSelectorById:
      r_key.form = Key::kId;
      return context.evalExprAsUInt(component.start, error, r_key.id);
    case kKrChunkSelectorByExpression:
      r_key.form = Key::kName;
      // The value is taken as text even when the expression gives a number, so telling a number
      // from a name is left to the lookup by name.
      return context.evalExprAsString(component.start, error, r_key.name.out());
    default:
      context.throwError(error);
      return false;
  }
}

// The control types of a component; a menu is a button of the menu bar.
uint32_t ControlTypeOf(const KrChunkComponent &component) {
  // Apart from menus, the component's code is used directly as the object type, so the chunk codes
  // of controls must stay equal to the object type codes.
  return component.type == kKrChunkMenu ? uint32_t(kKrObjectTypeButton) : uint32_t(component.type);
}

bool IsClip(const KrChunkComponent &component) {
  return component.type == kKrChunkAudioClip || component.type == kKrChunkVideoClip;
}

// Walks one chunk once. m_at is the place reached so far: each level searches from it and then
// replaces it with what it found, so the order of the levels in run() decides what each search
// sees.
class Walk {
 public:
  Walk(KrExecContext &context, const KrChunk &chunk, Ref start) : m_context(context), m_chunk(chunk), m_at(start) {}
  // The background filter a failed level leaves set goes with the walk.
  ~Walk() {
    if (m_filtered != nullptr) m_filtered->clearBackgroundFilter();
  }

  bool run(Ref &r_ref);

 private:
  bool stacks();
  bool stack(const KrChunkComponent &component, bool substack);
  bool clip(const KrChunkComponent &component);
  bool background();
  bool card();
  bool currentCard();
  bool group(const KrChunkComponent &component);
  bool control(const KrChunkComponent &component);
  // Called right after an operation that sets a background filter and answers the stack. If
  // nothing was found, m_at is empty and there is no filter to remember; the type check is also
  // what makes the cast valid.
  void noteFilter() {
    if (m_at.object != nullptr && m_at.object->getType() == kKrObjectTypeStack)
      m_filtered = static_cast<KrStack *>(m_at.object);
  }

  KrExecContext &m_context;
  const KrChunk &m_chunk;
  Ref m_at;
  // The stack whose filter this walk still has to clear, or null when none is outstanding.
  KrStack *m_filtered = nullptr;
};

// A control a source names is the answer, seen on the card it was reached
// through, else on its stack's current card.
bool Walk::run(Ref &r_ref) {
  const uint32_t type = TypeOf(m_at);
  // Both comparisons depend on the order of the codes: sources after the destination name an
  // object themselves, and types after the group are controls. Such a start ends the walk before
  // any component is looked at.
  if (m_chunk.getSourceKind() > kKrChunkSourceDestination && type > kKrObjectTypeGroup) {
    // Part 0 means that no card is known yet. A field with part 0 whose stack shows card 1002 is
    // answered with part 1002, while one that came with part 1005 keeps it. Without a stack or a
    // current card the part stays 0.
    if (m_at.part == 0) {
      KrStack *stack = m_at.object->getStack();
      KrCard *card = stack != nullptr ? stack->getCurrentCard() : nullptr;
      m_at.part = card != nullptr ? card->getId() : 0;
    }
    r_ref = m_at;
    return true;
  }
  if (!stacks()) return false;
  // Clips belong to a stack and not to a card, so they are picked out before the card levels run.
  // Otherwise currentCard() could fail on a stack without a current card although the clip needs
  // none. The first clip is the answer.
  for (const KrChunkComponent *each = m_chunk.getControls(); each != nullptr; each = each->next) {
    if (IsClip(*each)) {
      if (!clip(*each)) return false;
      r_ref = m_at;
      return true;
    }
  }
  // The background comes first because it either filters the card search or becomes the container
  // itself. With neither component given, card() still runs, as it moves from a stack to its
  // current card.
  if (!background() || !card()) return false;
  // Each group is sought inside the one before it: with two groups, the first is looked up on the
  // card and the second within the first. The list must therefore run from the outside in.
  for (const KrChunkComponent *each = m_chunk.getGroups(); each != nullptr; each = each->next) {
    if (!group(*each)) return false;
  }
  for (const KrChunkComponent *each = m_chunk.getControls(); each != nullptr; each = each->next) {
    if (!control(*each)) return false;
  }
  r_ref = m_at;
  return true;
}

bool Walk::stacks() {
  const KrChunkComponent *component = m_chunk.getStacks();
  // The first component was used up by the URL's stack in ResolveRoot, and looking it up again
  // would start a second search from there. If nothing follows it, the walk stays on that stack.
  if (StartsAtUrlStack(m_chunk)) component = component->next;
  if (component == nullptr) return true;
  Ref stack;
  // The start may be a card or a control, so the walk first moves to its stack, from which names
  // and ids are searched. Without a stack component this is skipped and the start stays as it is.
  KrInterfaceEvalStackOfObject(m_context, m_at, stack);
  m_at = stack;
  if (m_at.object == nullptr) return false;
  // The first component is looked up as a stack and the second as a substack of it; components
  // past these two are not read.
  for (int level = 0; component != nullptr && level < 2; ++level, component = component->next) {
    if (!this->stack(*component, level == 1)) return false;
  }
  return true;
}

bool Walk::stack(const KrChunkComponent &component, bool substack) {
  Ref found;
  switch (component.selector) {
    case kKrChunkSelectorThis:
      // Nothing to look up: stacks() has already moved m_at to a stack, and that is the one meant.
      return true;
    case kKrChunkSelectorById: {
      uint32_t id;
      if (!m_context.evalExprAsUInt(component.start, kKrExecErrorChunkStackSelector, id)) return false;
      if (substack)
        KrInterfaceEvalSubstackById(m_context, m_at, id, found);
      else
        KrInterfaceEvalStackByAltId(m_context, m_at, id, found);
      break;
    }
    case kKrChunkSelectorByExpression: {
      KrAutoValue<__KrString> text;
      if (!m_context.evalExprAsString(component.start, kKrExecErrorChunkStackSelector, text.out())) return false;
      StackFromText(m_context, m_at, text.get(), substack, found);
      break;
    }
    // Only this, an id or an expression can pick a stack, so an ordinal ends here too.
    default:
      m_context.throwError(kKrExecErrorChunkStackSelector);
      return false;
  }
  m_at = found;
  return found.object != nullptr;
}

bool Walk::clip(const KrChunkComponent &component) {
  Key key;
  if (!EvalKey(m_context, component, kKrExecErrorChunkObject, key)) return false;
  // run() passes clips only, so a component that is not audio is video. The lookups go by the
  // stack of the reference, so m_at may be any object within it.
  const bool audio = component.type == kKrChunkAudioClip;
  Ref found;
  if (key.form == Key::kOrdinal)
    (audio ? KrInterfaceEvalAudioClipByOrdinal : KrInterfaceEvalVideoClipByOrdinal)(m_context, m_at, key.ordinal,
                                                                                     found);
  else if (key.form == Key::kId)
    (audio ? KrInterfaceEvalAudioClipById : KrInterfaceEvalVideoClipById)(m_context, m_at, key.id, found);
  else
    (audio ? KrInterfaceEvalAudioClipByName : KrInterfaceEvalVideoClipByName)(m_context, m_at, key.name.get(),
                                                                               found);
  m_at = found;
  return found.object != nullptr;
}

// With a card to come, the background is the filter of the card search.
bool Walk::background() {
  const KrChunkComponent *component = m_chunk.getBackground();
  if (component == nullptr) return true;
  Key key;
  if (!EvalKey(m_context, *component, kKrExecErrorChunkGroupSelector, key)) return false;
  Ref found;
  // Here the lookup answers the stack with its filter set, not the background, because the card is
  // still to be sought in that stack.
  if (m_chunk.getCard() != nullptr) {
    if (key.form == Key::kOrdinal)
      KrInterfaceEvalBackgroundFilterByOrdinal(m_context, m_at, key.ordinal, found);
    else if (key.form == Key::kId)
      KrInterfaceEvalBackgroundFilterById(m_context, m_at, key.id, found);
    else
      KrInterfaceEvalBackgroundFilterByName(m_context, m_at, key.name.get(), found);
    m_at = found;
    noteFilter();
    // True even when no background was found, which leaves m_at empty and raises no error. card()
    // then hands the empty reference to the filtered search, and the outcome of that search
    // decides the level.
    return true;
  }
  if (key.form == Key::kOrdinal)
    KrInterfaceEvalBackgroundByOrdinal(m_context, m_at, key.ordinal, found);
  else if (key.form == Key::kId)
    KrInterfaceEvalBackgroundById(m_context, m_at, key.id, found);
  else
    KrInterfaceEvalBackgroundByName(m_context, m_at, key.name.get(), found);
  // Without a card the background becomes the place reached, so groups and controls that follow
  // are sought inside it and currentCard() leaves it alone.
  m_at = found;
  return found.object != nullptr;
}

bool Walk::card() {
  const KrChunkComponent *component = m_chunk.getCard();
  if (component == nullptr) return currentCard();
  bool filtered = m_chunk.getBackground() != nullptr;
  // A walk can start on a group or card, such as me, with no background named. For a group, the
  // search covers only the cards within its filter; for a card, it covers the card's whole stack.
  if (!filtered && (TypeOf(m_at) == kKrObjectTypeGroup || TypeOf(m_at) == kKrObjectTypeCard)) {
    // Read before m_at is replaced below: afterwards m_at is the stack, and nothing would show
    // that it came from a group.
    filtered = TypeOf(m_at) == kKrObjectTypeGroup;
    Ref context;
    KrInterfaceEvalCardContextOfObject(m_context, m_at, context);
    m_at = context;
    if (m_at.object == nullptr) return false;
    // Noted before the key is evaluated, so that a failing expression still leaves the filter to
    // be cleared by the destructor.
    if (filtered) noteFilter();
  }
  Key key;
  if (!EvalKey(m_context, *component, kKrExecErrorChunkCardSelector, key)) return false;
  const bool marked = m_chunk.isMarked();
  Ref found;
  if (filtered) {
    if (key.form == Key::kOrdinal)
      KrInterfaceEvalFilteredCardByOrdinal(m_context, m_at, key.ordinal, marked, found);
    else if (key.form == Key::kId)
      KrInterfaceEvalFilteredCardById(m_context, m_at, key.id, marked, found);
    else
      KrInterfaceEvalFilteredCardByName(m_context, m_at, key.name.get(), marked, found);
    // The filtered lookups clear the filter themselves, found or not, so the destructor has
    // nothing left to do.
    m_filtered = nullptr;
  } else if (key.form == Key::kOrdinal) {
    KrInterfaceEvalCardByOrdinal(m_context, m_at, key.ordinal, marked, found);
  } else if (key.form == Key::kId) {
    KrInterfaceEvalCardById(m_context, m_at, key.id, marked, found);
  } else {
    KrInterfaceEvalCardByName(m_context, m_at, key.name.get(), marked, found);
  }
  m_at = found;
  return found.object != nullptr;
}

// Groups and controls without a card are looked for on the stack's
// current card.
bool Walk::currentCard() {
  // A chunk that ends at the stack must answer the stack itself, so the move to a card is made
  // only when a group or control follows. A background or card already reached is kept too.
  if (TypeOf(m_at) != kKrObjectTypeStack || (m_chunk.getGroups() == nullptr && m_chunk.getControls() == nullptr))
    return true;
  KrCard *card = static_cast<KrStack *>(m_at.object)->getCurrentCard();
  if (card == nullptr) {
    m_context.throwError(kKrExecErrorChunkCardSelector);
    return false;
  }
  // The part is the card's own id, and what is found on the card from here on carries it along.
  m_at = {card, card->getId()};
  return true;
}

// A group or control given by id without a card may be on any card of the
// stack the chunk names.
bool Walk::group(const KrChunkComponent &component) {
  const uint32_t type = TypeOf(m_at);
  // An empty reference has the none type and is refused here as well, so the lookups below always
  // get a card or a group.
  if (type != kKrObjectTypeCard && type != kKrObjectTypeGroup) {
    m_context.throwError(kKrExecErrorChunkNotContainer);
    return false;
  }
  Key key;
  if (!EvalKey(m_context, component, kKrExecErrorChunkGroupSelector, key)) return false;
  Ref found;
  // Inside a group the component's qualifier is not passed on; the restriction to background or
  // card groups applies only to a search on a card.
  if (type == kKrObjectTypeGroup) {
    if (key.form == Key::kOrdinal)
      KrInterfaceEvalGroupOfGroupByOrdinal(m_context, m_at, key.ordinal, found);
    else if (key.form == Key::kId)
      KrInterfaceEvalGroupOfGroupById(m_context, m_at, key.id, found);
    else
      KrInterfaceEvalGroupOfGroupByName(m_context, m_at, key.name.get(), found);
  } else if (key.form == Key::kOrdinal) {
    KrInterfaceEvalGroupOfCardByOrdinal(m_context, m_at, key.ordinal, component.qualifier, found);
  } else if (key.form == Key::kId) {
    // The search widens to the whole stack only when the chunk names a stack and no card. With a
    // card given, or with the card taken from the start, the lookup for a card is used.
    if (m_chunk.getStacks() != nullptr && m_chunk.getCard() == nullptr)
      KrInterfaceEvalGroupOfCardOrStackById(m_context, m_at, key.id, component.qualifier, found);
    else
      KrInterfaceEvalGroupOfCardById(m_context, m_at, key.id, component.qualifier, found);
  } else {
    KrInterfaceEvalGroupOfCardByName(m_context, m_at, key.name.get(), component.qualifier, found);
  }
  m_at = found;
  return found.object != nullptr;
}

bool Walk::control(const KrChunkComponent &component) {
  // Menus are sought in the menu bar, not on the card reached so far, so m_at is replaced before
  // its type is read below.
  if (component.type == kKrChunkMenu) {
    Ref menubar;
    KrInterfaceEvalMenubar(m_context, menubar);
    if (menubar.object == nullptr) return false;
    m_at = menubar;
  }
  const uint32_t at_type = TypeOf(m_at);
  if (at_type != kKrObjectTypeCard && at_type != kKrObjectTypeGroup) {
    m_context.throwError(kKrExecErrorChunkNotContainer);
    return false;
  }
  Key key;
  if (!EvalKey(m_context, component, kKrExecErrorChunkObject, key)) return false;
  const uint32_t type = ControlTypeOf(component);
  Ref found;
  if (at_type == kKrObjectTypeGroup) {
    if (key.form == Key::kOrdinal)
      KrInterfaceEvalControlOfGroupByOrdinal(m_context, m_at, type, key.ordinal, found);
    else if (key.form == Key::kId)
      KrInterfaceEvalControlOfGroupById(m_context, m_at, type, key.id, found);
    else
      KrInterfaceEvalControlOfGroupByName(m_context, m_at, type, key.name.get(), found);
  } else if (key.form == Key::kOrdinal) {
    KrInterfaceEvalControlOfCardByOrdinal(m_context, m_at, type, key.ordinal, component.qualifier, found);
  } else if (key.form == Key::kId) {
    // The stack-wide lookup depends here only on the card being absent; unlike in group(), the
    // chunk need not name a stack.
    if (m_chunk.getCard() == nullptr)
      KrInterfaceEvalControlOfCardOrStackById(m_context, m_at, type, key.id, component.qualifier, found);
    else
      KrInterfaceEvalControlOfCardById(m_context, m_at, type, key.id, component.qualifier, found);
  } else {
    KrInterfaceEvalControlOfCardByName(m_context, m_at, type, key.name.get(), component.qualifier, found);
  }
  // The control found is where the next component starts, so a control that follows anything but a
  // group fails the container check, unless it is a menu.
  m_at = found;
  return found.object != nullptr;
}

bool ResolveComponents(KrExecContext &context, const KrChunk &chunk, Ref &x_ref) {
  // The walk copies its start, so x_ref can serve as the result as well. It is written only on
  // success and after a failure still holds the start. Leaving this scope runs the destructor,
  // which clears a filter left behind.
  Walk walk(context, chunk, x_ref);
  return walk.run(x_ref);
}

}  // namespace

// The hooks are set by position, so their order must match the fields of the hook structure: root,
// owner, components.
void KrInterfaceObjectRefsInstall() { KrTheChunkResolveHooks = {ResolveRoot, ResolveOwner, ResolveComponents}; }
