// Parsing chunk expressions: components from the smallest outwards, each a
// chunk or object word with its selector, then the source they apply to (a
// variable, an expression, a chunk function or "me").
#include <cstdio>

#include "engine/runtime/engine-globals.h"
#include "engine/script/chunk.h"
#include "engine/script/error-list.h"
#include "engine/script/parse-errors.h"
#include "engine/script/var-ref.h"

namespace {

// The chunk functions that name a source, and the source kind each gives.
struct FunctionSource {
  uint16_t function;
  KrChunkSource kind;
};
constexpr FunctionSource kFunctionSources[] = {
    {kKrFunctionMe, kKrChunkSourceMe},
    {kKrFunctionMenubutton, kKrChunkSourceMenuObject},
    {kKrFunctionTarget, kKrChunkSourceTarget},
    {kKrFunctionTemplatebutton, KrChunkSource(7)},
    {kKrFunctionTemplatecard, KrChunkSource(8)},
    {kKrFunctionTemplatefield, KrChunkSource(9)},
    {kKrFunctionTemplategroup, KrChunkSource(10)},
    {kKrFunctionTemplateimage, KrChunkSource(11)},
    {kKrFunctionTemplategraphic, KrChunkSource(12)},
    {kKrFunctionTemplateeps, KrChunkSource(13)},
    {kKrFunctionTemplatescrollbar, KrChunkSource(14)},
    {kKrFunctionTemplateaudioclip, KrChunkSource(15)},
    {kKrFunctionTemplatevideoclip, KrChunkSource(16)},
    {kKrFunctionTemplateplayer, KrChunkSource(17)},
    {kKrFunctionTemplatestack, KrChunkSource(18)},
    {kKrFunctionSelectedgraphic, kKrChunkSourceSelectedObject},
    {kKrFunctionCurrentwindow, kKrChunkSourceTopStack},
    {kKrFunctionClickstack, kKrChunkSourceClickStack},
    {kKrFunctionMousestack, kKrChunkSourceMouseStack},
    {kKrFunctionOwner, kKrChunkSourceOwner},
    {kKrFunctionClickcharchunk, kKrChunkSourceFunction},
    {kKrFunctionClickchunk, kKrChunkSourceFunction},
    {kKrFunctionClickfield, kKrChunkSourceFunction},
    {kKrFunctionClickline, kKrChunkSourceFunction},
    {kKrFunctionClicktext, kKrChunkSourceFunction},
    {kKrFunctionDragdestination, kKrChunkSourceFunction},
    {kKrFunctionDragsource, kKrChunkSourceFunction},
    {kKrFunctionDropchunk, kKrChunkSourceFunction},
    {kKrFunctionFocusedobject, kKrChunkSourceFunction},
    {kKrFunctionFoundchunk, kKrChunkSourceFunction},
    {kKrFunctionFoundfield, kKrChunkSourceFunction},
    {kKrFunctionFoundline, kKrChunkSourceFunction},
    {kKrFunctionFoundtext, kKrChunkSourceFunction},
    {kKrFunctionMousecharchunk, kKrChunkSourceFunction},
    {kKrFunctionMousechunk, kKrChunkSourceFunction},
    {kKrFunctionMousecontrol, kKrChunkSourceFunction},
    {kKrFunctionMouseline, kKrChunkSourceFunction},
    {kKrFunctionMousetext, kKrChunkSourceFunction},
    {kKrFunctionSelectedchunk, kKrChunkSourceFunction},
    {kKrFunctionSelectedfield, kKrChunkSourceFunction},
    {kKrFunctionSelectedimage, kKrChunkSourceFunction},
    {kKrFunctionSelectedline, kKrChunkSourceFunction},
    {kKrFunctionHilitedtext, kKrChunkSourceFunction},
};

KrChunkSource SourceOfFunction(uint16_t function) {
  for (const FunctionSource &row : kFunctionSources) {
    if (row.function == function) return row.kind;
  }
  return kKrChunkSourceNone;
}

bool IsTextType(KrChunkType type) { return type >= kKrChunkLine && type <= kKrChunkByte; }

// Types that may follow themselves: a stack of a stack, a group of a group.
bool MayRepeat(KrChunkType type) {
  return type == kKrChunkStack || type == kKrChunkGroup || type == kKrChunkControl || type == kKrChunkElement;
}

void Push(KrChunkComponent *&x_list, KrChunkComponent *component) {
  component->next = x_list;
  x_list = component;
}

}  // namespace

class KrChunk::Parser {
 public:
  Parser(KrChunk &chunk, KrScriptPoint &reader, bool the_read) : m_chunk(chunk), m_reader(reader), m_the(the_read) {}

  KrParseStatus run();

 private:
  enum Step { kStepContinue, kStepDone, kStepFailed };

  Step fail(uint16_t code) {
    KrParseErrors->addAtScriptPoint(code, m_reader);
    return kStepFailed;
  }
  // Steps back over the token (and a "the" before it) and parses the rest as
  // the source expression.
  Step parseSource(bool one_factor, bool commas, bool back_over_the, bool expression_kind);
  // Reads the next token; true when it is a word of the factor table.
  bool peekKeyword(KrCharClass &r_class, const KrKeywordEntry *&r_entry, bool &r_read);
  bool isDestination() const { return m_chunk.m_source_kind == kKrChunkSourceDestination; }

  Step stepThe();
  Step stepChunkWord(uint16_t id);
  Step stepComponent(uint16_t id);
  Step stepFunction(uint16_t id);
  Step stepTo(bool after_component);
  Step stepWord();
  Step stepOther(bool literal);

  KrChunk &m_chunk;
  KrScriptPoint &m_reader;
  bool m_the;
  uint32_t m_ordinal = 0;
  KrChunkComponent *m_previous = nullptr;
  bool m_after_component = false;
  bool m_source_allowed = true;
};

bool KrChunk::Parser::peekKeyword(KrCharClass &r_class, const KrKeywordEntry *&r_entry, bool &r_read) {
  r_read = m_reader.next(r_class) == kKrParseStatusNormal;
  return r_read && m_reader.lookup(kKrKeywordTableExpression, r_entry) == kKrParseStatusNormal;
}

KrChunk::Parser::Step KrChunk::Parser::parseSource(bool one_factor, bool commas, bool back_over_the,
                                                   bool expression_kind) {
  m_reader.backup();
  if (back_over_the && m_the) m_reader.backup();
  KrExpression *source;
  if (m_reader.parseExpression(one_factor, commas, source) != kKrParseStatusNormal) {
    delete source;
    return fail(kKrParseErrorChunkSource);
  }
  m_chunk.m_source = source;
  if (expression_kind) m_chunk.m_source_kind = kKrChunkSourceExpression;
  return kStepDone;
}

KrChunk::Parser::Step KrChunk::Parser::stepThe() {
  if (isDestination() || !m_chunk.hasTextComponents() || m_chunk.hasObjectComponents()) {
    m_the = true;
    return kStepContinue;
  }
  return parseSource(true, false, false, false);
}

KrChunk::Parser::Step KrChunk::Parser::stepChunkWord(uint16_t id) {
  if (id == kKrChunkThis) {
    KrCharClass next_class;
    const KrKeywordEntry *entry;
    bool read;
    if (peekKeyword(next_class, entry, read) && entry->type == kKrTokenTypeFunction && entry->id == kKrFunctionMe) {
      m_chunk.m_source_kind = kKrChunkSourceThisMe;
      m_chunk.m_object = m_reader.getObject();
      return kStepDone;
    }
    if (read) m_reader.backup();
  }
  if (id >= 8 && id <= kKrChunkAny) {
    m_ordinal = id;
    return kStepContinue;
  }
  if (id <= 7 || id == kKrChunkSelectorById || id == kKrChunkSelectorByExpression) return fail(kKrParseErrorChunkBadWord);
  return stepComponent(id);
}

KrChunk::Parser::Step KrChunk::Parser::stepComponent(uint16_t id) {
  if (m_previous != nullptr && (id > m_previous->type || (id == m_previous->type && !MayRepeat(id))))
    return fail(kKrParseErrorChunkOrder);
  KrChunkComponent *component;
  if (!KrMemoryNew(component)) return kStepFailed;
  component->type = id;
  if (id == kKrChunkBackground || id == kKrChunkCard) {
    KrCharClass next_class;
    const KrKeywordEntry *entry;
    bool read;
    if (peekKeyword(next_class, entry, read) && entry->type == kKrTokenTypeChunk && entry->id >= kKrChunkControl &&
        entry->id <= kKrChunkField) {
      component->type = entry->id;
      component->qualifier = id;
    } else if (read) {
      m_reader.backup();
    }
  }

  if (m_ordinal != 0) {
    component->selector = KrChunkSelector(m_ordinal);
    m_ordinal = 0;
  } else {
    KrCharClass next_class;
    const KrKeywordEntry *entry;
    bool read;
    if (peekKeyword(next_class, entry, read) && entry->type == kKrTokenTypeProperty) {
      component->selector = kKrChunkSelectorById;
    } else {
      if (read) m_reader.backup();
      component->selector = kKrChunkSelectorByExpression;
    }
    if (m_reader.parseExpression(component->type <= kKrChunkField, false, component->start) != kKrParseStatusNormal) {
      delete component->start;
      KrMemoryDelete(component);
      return fail(kKrParseErrorChunkSelector);
    }
  }

  const KrChunkType type = component->type;
  if (type == kKrChunkUrl || type == kKrChunkUrlHeader) {
    Push(m_chunk.m_url, component);
  } else if (type >= 34 && type <= kKrChunkStack) {
    Push(m_chunk.m_stacks, component);
  } else if (type == kKrChunkBackground) {
    Push(m_chunk.m_background, component);
  } else if (type == kKrChunkCard) {
    Push(m_chunk.m_card, component);
  } else if (type == kKrChunkGroup) {
    Push(m_chunk.m_groups, component);
  } else if (type == kKrChunkControl || type == kKrChunkAudioClip || type == kKrChunkVideoClip ||
             (type >= kKrChunkButton && type <= kKrChunkField)) {
    Push(m_chunk.m_controls, component);
  } else if (IsTextType(type)) {
    m_chunk.m_text[type - kKrChunkLine] = component;
  } else if (type == kKrChunkElement) {
    Push(m_chunk.m_elements, component);
  } else {
    std::fprintf(stderr, "KrChunk: ERROR bad chunk type %d\n", int(type));
    KrChunkComponentDestroy(component);
    component = nullptr;
  }
  if (component != nullptr) m_previous = component;
  m_after_component = component != nullptr && IsTextType(type);
  if (type <= kKrChunkField) m_source_allowed = false;
  m_the = false;
  return kStepContinue;
}

KrChunk::Parser::Step KrChunk::Parser::stepFunction(uint16_t id) {
  m_chunk.m_function = id;
  const KrChunkSource kind = SourceOfFunction(id);
  if (kind == kKrChunkSourceNone) {
    if (!m_source_allowed) {
      m_reader.backup();
      return kStepDone;
    }
    // The caller reports a destination that is no chunk.
    if (isDestination()) {
      m_reader.backup();
      return kStepFailed;
    }
    return parseSource(true, false, true, true);
  }
  if (kind == kKrChunkSourceFunction && !isDestination() && m_chunk.hasTextComponents())
    return parseSource(true, false, true, false);
  // The function is the source; only "of" opens the way to another.
  m_chunk.m_source_kind = kind;
  m_source_allowed = false;
  if (kind == kKrChunkSourceMe) m_chunk.m_object = m_reader.getObject();
  KrCharClass next_class;
  const KrKeywordEntry *entry;
  bool read;
  if (kind == kKrChunkSourceOwner) {
    if (!m_the && !(peekKeyword(next_class, entry, read) && entry->type == kKrTokenTypeOf)) return fail(kKrParseErrorBadProperty);
    KrChunk *owned = new (std::nothrow) KrChunk(false);
    if (owned == nullptr) return kStepFailed;
    m_chunk.m_source = owned;
    if (owned->parse(m_reader, false) != kKrParseStatusNormal) return fail(kKrParseErrorChunkOwner);
    return kStepDone;
  }
  read = m_reader.next(next_class) == kKrParseStatusNormal;
  if (read && next_class == kKrCharClassOpenParen) {
    if (m_reader.next(next_class) != kKrParseStatusNormal || next_class != kKrCharClassCloseParen)
      return fail(kKrParseErrorChunkSource);
  } else if (read) {
    m_reader.backup();
  }
  return kStepContinue;
}

KrChunk::Parser::Step KrChunk::Parser::stepTo(bool after_component) {
  if (!after_component) {
    m_reader.backup();
    return kStepDone;
  }
  if (m_previous->selector != kKrChunkSelectorByExpression) return fail(kKrParseErrorChunkRangeAfterOrdinal);
  m_previous->selector = kKrChunkSelectorRange;
  if (m_reader.parseExpression(false, false, m_previous->end) != kKrParseStatusNormal) return fail(kKrParseErrorChunkRangeEnd);
  return kStepContinue;
}

KrChunk::Parser::Step KrChunk::Parser::stepWord() {
  if (!m_source_allowed) {
    m_reader.backup();
    return kStepDone;
  }
  if (!isDestination() || m_chunk.hasObjectComponents()) return parseSource(true, false, true, true);
  if (m_the) return fail(kKrParseErrorChunkDestination);
  __KrName *name = m_reader.getToken();
  KrVarRef *node = nullptr;
  KrParseStatus found = m_reader.findVariable(name, node);
  uint32_t constant;
  if (found != kKrParseStatusNormal && !KrExplicitVariables && m_reader.findConstant(constant) != kKrParseStatusNormal)
    found = m_reader.findOrCreateVariable(name, kKrEmptyName, node);
  if (found != kKrParseStatusNormal) return fail(kKrParseErrorChunkDestination);
  m_chunk.m_var_ref = node;
  m_chunk.m_source_kind = kKrChunkSourceVariable;
  return node->parseKeys(m_reader) == kKrParseStatusNormal ? kStepDone : kStepFailed;
}

KrChunk::Parser::Step KrChunk::Parser::stepOther(bool literal) {
  if (!m_source_allowed) {
    m_reader.backup();
    return kStepDone;
  }
  if (m_chunk.hasObjectComponents()) return fail(kKrParseErrorChunkCannotContinue);
  if (m_chunk.m_source_kind != kKrChunkSourceNone) return fail(kKrParseErrorChunkSecondSource);
  return literal ? parseSource(true, true, false, true) : parseSource(true, false, false, false);
}

KrParseStatus KrChunk::Parser::run() {
  for (;;) {
    KrCharClass token_class;
    const KrParseStatus status = m_reader.next(token_class);
    if (status == kKrParseStatusError) return kKrParseStatusError;
    if (status != kKrParseStatusNormal) {
      // A chunk may end after an object component; text needs its source.
      if (!m_source_allowed) return kKrParseStatusNormal;
      fail(kKrParseErrorChunkCannotContinue);
      return kKrParseStatusError;
    }
    const bool after_component = m_after_component;
    m_after_component = false;
    const KrKeywordEntry *entry;
    const bool keyword = m_reader.lookup(kKrKeywordTableExpression, entry) == kKrParseStatusNormal;
    Step step;
    if (!keyword) {
      step = token_class == kKrCharClassWord ? stepWord() : stepOther(true);
    } else {
      switch (entry->type) {
        case kKrTokenTypeThe:
          step = stepThe();
          break;
        case kKrTokenTypeChunk:
          step = stepChunkWord(entry->id);
          break;
        case kKrTokenTypeFunction:
          step = stepFunction(entry->id);
          break;
        case kKrTokenTypeOf:
          m_source_allowed = true;
          step = kStepContinue;
          break;
        case kKrTokenTypeIn:
          step = kStepContinue;
          if (!m_source_allowed) {
            m_reader.backup();
            step = kStepDone;
          }
          break;
        case kKrTokenTypeTo:
          step = stepTo(after_component);
          break;
        case kKrTokenTypePluralChunk:
          step = kStepContinue;
          if (entry->id == kKrChunkMarked) {
            m_chunk.m_flags |= KrChunk::kFlagMarked;
          } else {
            step = fail(kKrParseErrorChunkCannotContinue);
          }
          break;
        case kKrTokenTypePreposition:
          if (m_source_allowed) {
            step = fail(kKrParseErrorChunkPreposition);
          } else {
            m_reader.backup();
            step = kStepDone;
          }
          break;
        case kKrTokenTypeUnaryOperator:
        case kKrTokenTypeBinaryOperator:
        case kKrTokenTypePlusMinus:
        case kKrTokenTypeOpenParen:
        case kKrTokenTypeCloseParen:
        case kKrTokenTypeFrom:
          step = stepOther(false);
          break;
        default:
          step = token_class == kKrCharClassWord ? stepWord() : stepOther(true);
          break;
      }
    }
    if (step == kStepFailed) return kKrParseStatusError;
    if (step == kStepDone) return kKrParseStatusNormal;
  }
}

KrParseStatus KrChunk::parse(KrScriptPoint &reader, bool the_read) {
  initPosition(reader);
  Parser parser(*this, reader, the_read);
  return parser.run();
}
