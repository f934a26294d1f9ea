// Chunk expressions: the node that names a piece of text, a run of bytes or
// an object by walking from the smallest piece outwards (char 2 of word 3 of
// line 1 of a variable, the second button of a group), its parse, and the
// marks through which it is read, put into and deleted.
#pragma once

#include "engine/script/chunk-extents.h"
#include "engine/script/expression.h"
#include "engine/script/parse-errors.h"
#include "foundation/text-chunk.h"

class KrObject;

enum KrChunkSelector : uint32_t {
  kKrChunkSelectorNone = 0,
  kKrChunkSelectorRecent = 9,
  kKrChunkSelectorThis = 10,
  kKrChunkSelectorFirst = 11,
  kKrChunkSelectorTenth = 20,
  kKrChunkSelectorLast = 21,
  kKrChunkSelectorNext = 22,
  kKrChunkSelectorPrevious = 23,
  kKrChunkSelectorMiddle = 24,
  kKrChunkSelectorAny = 25,
  kKrChunkSelectorOrdinal = 26,  // the class of 8 to 25
  kKrChunkSelectorById = 27,
  kKrChunkSelectorByExpression = 28,
  kKrChunkSelectorRange = 29,
  kKrChunkSelectorOther = 73,
};

// Where the value that the components apply to comes from.
enum KrChunkSource : uint32_t {
  kKrChunkSourceNone = 0,
  kKrChunkSourceDestination = 1,
  kKrChunkSourceVariable = 2,
  kKrChunkSourceExpression = 3,
  kKrChunkSourceMe = 4,
  kKrChunkSourceMenuObject = 5,
  kKrChunkSourceTarget = 6,
  kKrChunkSourceTemplateButton = 7,  // 7 to 18: the template objects
  kKrChunkSourceTemplateStack = 18,
  kKrChunkSourceSelectedObject = 20,
  kKrChunkSourceTopStack = 22,
  kKrChunkSourceClickStack = 23,
  kKrChunkSourceMouseStack = 24,
  kKrChunkSourceFunction = 25,
  kKrChunkSourceOwner = 26,
  kKrChunkSourceThisMe = 27,
};

// The preposition ids of the put modes.
enum KrChunkPutMode : uint32_t {
  kKrChunkPutModeAfter = kKrPrepositionAfter,
  kKrChunkPutModeBefore = kKrPrepositionBefore,
  kKrChunkPutModeInto = kKrPrepositionInto,
};

// The tokens the script reader sees in a text as chunks: a quoted string's
// chunk is its content between the quotes; line ends, semicolons, white
// space and comments belong to none. Over a range, the iterator walks a copy
// of the range's text, and its chunks are offsets into that copy. Made by
// create, which answers null with the error pending when memory runs out.
class KrTokenChunkIterator final : public KrTextChunkIterator {
 public:
  static KrTokenChunkIterator *create(__KrString *text, const KrRange *range);
  bool next() override;

 private:
  KrTokenChunkIterator(__KrString *text, const KrRange *range);

  KrScriptPoint m_reader;
};

// 0 stays 0; 1 to 7 give 8; 8 to 25 (ordinals) 26; 27 and 28 stay; else 73.
uint32_t KrChunkSelectorClass(uint32_t selector);

// One step of the walk. Owns its expressions.
struct KrChunkComponent {
  KrChunkSelector selector;
  KrChunkType type;
  uint32_t qualifier;  // 45 or 46 for "background button", "card field"
  KrExpression *start;
  KrExpression *end;  // only for ranges
  KrChunkComponent *next;
};

// Frees a list of components and their expressions; none is allowed.
void KrChunkComponentDestroy(KrChunkComponent *list);

// A value with a marked run [start, finish): code units of text, or bytes of
// data; a finish before the start marks the empty run at the finish. The
// mark owns one reference to its value; a mark over a whole object has none,
// and the run 0 to 2147483647. The fill length counts the delimiter units
// that marking inserted to reach a missing line or item.
class KrTextMark {
 public:
  KrTextMark() = default;
  KrTextMark(const KrTextMark &) = delete;
  KrTextMark &operator=(const KrTextMark &) = delete;
  ~KrTextMark() { KrValueRelease(value); }

  // Marks the whole of the value, taking over the reference.
  void setAndRelease(__KrValue *whole);
  KrRange getRange() const { return finish < start ? KrRange{finish, 0} : KrRange{start, finish - start}; }
  __KrString *getText() const { return static_cast<__KrString *>(value); }
  __KrData *getData() const { return static_cast<__KrData *>(value); }
  bool isData() const;

  __KrValue *value = nullptr;
  uint32_t start = 0;
  uint32_t finish = 0;
  uint32_t fill = 0;
};

// An object and the card it is seen on (0 for none).
struct KrChunkObjectRef {
  KrObject *object;
  uint32_t part;
};

class KrChunk final : public KrExpression {
 public:
  explicit KrChunk(bool destination);
  ~KrChunk() override;

  // Parses the chunk expression at the reader's next token; the_read says
  // whether the caller has consumed a "the" before it. Errors go to
  // KrParseErrors at the reader's position.
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  // The text, data or value the chunk denotes; the status is 0 on failure.
  void eval(KrExecContext &context, KrExecValue &r_value) override;
  KrVarRef *getVarRef() override;
  // Makes a variable the chunk's source in place of any source parsed,
  // taking over the node; for callers that find the variable themselves.
  void bindVariable(KrVarRef *node);

  // The object the chunk names, or none (r_ref.object null). False with the
  // status at 0 when a lookup failed.
  bool resolveObject(KrExecContext &context, KrChunkObjectRef &r_ref, bool allow_text_parse);
  // As resolveObject, but none is an error (77 is left to the caller).
  bool getObjectRef(KrExecContext &context, KrChunkObjectRef &r_ref, bool allow_text_parse);
  bool getObjectRefOrNone(KrExecContext &context, KrChunkObjectRef &r_ref, bool allow_text_parse) {
    return resolveObject(context, r_ref, allow_text_parse);
  }

  // Marking. The delimiter flag takes the chunk's delimiter into the mark (as
  // a delete needs); the pad flag creates missing lines and items (as a put
  // needs). r_type is the innermost text type (0 for a whole object).
  bool markObjectText(KrExecContext &context, bool delimiter, bool pad, KrChunkObjectRef &r_ref,
                      KrChunkType &r_type, KrTextMark &r_mark);
  bool markVariableText(KrExecContext &context, bool delimiter, bool pad, KrContainer &r_container,
                        KrTextMark &r_mark);
  // The URL's text and its content marked, narrowed as for a variable. A put
  // into the whole URL fetches nothing: the mark then has no value. False
  // with the status left normal when the fetch failed (see KrEngineMarkUrl).
  bool markUrlText(KrExecContext &context, bool delimiter, bool pad, KrChunkPutMode mode, __KrString *&r_url,
                   KrTextMark &r_mark);
  // Narrows the mark by every text component, outermost first.
  bool markTextComponents(KrExecContext &context, bool pad, bool delimiter, KrTextMark &x_mark);
  bool markTextForEval(KrExecContext &context, KrTextMark &x_mark);

  // Puts the value into, after or before the chunk; with the bytes flag as
  // data. True unless the status became a failure.
  bool set(KrExecContext &context, KrChunkPutMode mode, __KrValue *value, bool bytes);
  bool setTyped(KrExecContext &context, KrChunkPutMode mode, const KrExecValue &value, bool bytes);
  // Removes the chunk together with its delimiter.
  bool erase(KrExecContext &context);

  // Properties through the chunk. A keyword property of what the chunk
  // names: of the marked range of a field's or button's text (error 65 for
  // a text chunk of another object; the row of whole lines first for a
  // chunk of lines only), else of the whole object through its property
  // tables. The key is none or the empty name for the plain form. False
  // with the status at error (348 getting, 361 setting when there is no
  // such row). A set that succeeds marks the object changed.
  bool getProperty(KrExecContext &context, uint32_t property, __KrName *key, bool effective, KrExecValue &r_value);
  bool setProperty(KrExecContext &context, uint32_t property, __KrName *key, bool effective,
                   const KrExecValue &value);
  // A custom property of the object the chunk names: without a key the
  // property of the name in the object's current set, with one the property
  // of the key in the set of the name; element components give an index
  // key. Error 77 without an object, 90 for a chunk of text; r_value is a
  // new reference.
  bool getCustomProperty(KrExecContext &context, __KrName *name, __KrName *key, __KrValue *&r_value);
  bool setCustomProperty(KrExecContext &context, __KrName *name, __KrName *key, __KrValue *value);
  // The object an object property is read from (error 90 for text, 77 for
  // no object).
  bool getObjectForProperty(KrExecContext &context, KrChunkObjectRef &r_ref);

  // The number of chunks or objects of a type inside the chunk: text
  // chunks of its text, elements of its array, bytes of its data, or the
  // objects of a kind in the object it names (the default stack when it
  // names none); container 45 or 46 counts background or card controls.
  bool countChunks(KrExecContext &context, KrChunkType type, uint32_t container, uint32_t &r_count);
  // The keys the element components name, in order.
  bool evalElements(KrExecContext &context, __KrProperList *&r_keys);
  // Moves the other chunk's text components into this one.
  void takeTextComponents(KrChunk &other);

  // What the chunk is made of.
  KrChunkType getInnermostTextType() const;
  bool hasTextComponents() const;
  bool hasNoTextComponents() const;
  bool hasNoObjectComponents() const;
  bool hasUrlComponent() const { return m_url != nullptr; }
  bool isTextFunctionOrText() const;
  bool isLineOnly() const;
  bool isPlainVariable() const;
  bool isVariableTextChunk() const;

  const KrChunkComponent *getTextComponent(KrChunkType type) const;
  const KrChunkComponent *getStacks() const { return m_stacks; }
  const KrChunkComponent *getGroups() const { return m_groups; }
  const KrChunkComponent *getControls() const { return m_controls; }
  const KrChunkComponent *getElements() const { return m_elements; }
  const KrChunkComponent *getBackground() const { return m_background; }
  const KrChunkComponent *getCard() const { return m_card; }
  const KrChunkComponent *getUrl() const { return m_url; }
  KrChunkSource getSourceKind() const { return m_source_kind; }
  KrExpression *getSource() const { return m_source; }
  uint32_t getFunction() const { return m_function; }
  KrObject *getParsedObject() const { return m_object; }
  bool isMarked() const { return (m_flags & kFlagMarked) != 0; }
  bool hasTakenTextComponents() const { return (m_flags & kFlagTakenText) != 0; }

  // The chunks of one list of references ("a and b and c"), which the first
  // owns (KrChunkListDelete).
  KrChunk *getNext() const { return m_next; }
  void setNext(KrChunk *next) { m_next = next; }

 private:
  static constexpr uint32_t kFlagMarked = 1u << 0;
  static constexpr uint32_t kFlagTakenText = 1u << 1;
  static constexpr uint32_t kTextSlots = 11;  // line 61 to byte 71

  class Parser;
  friend class Parser;

  bool hasObjectComponents() const { return !hasNoObjectComponents(); }
  bool isTextFunction() const;
  // Only a byte component: the value is marked as data.
  bool isBytesOnly() const;
  bool evalBase(KrExecContext &context, KrExecValue &r_value);
  // The text an object chunk starts from, marked: the object's text, or the
  // range a text-valued chunk function names in its field; reading it from
  // an object that has none is error 94.
  bool markObjectBase(KrExecContext &context, const KrChunkObjectRef &object, bool reading, KrTextMark &r_mark);
  // The URL's content as it was fetched (text, or data for binfile:).
  bool fetchUrl(KrExecContext &context, __KrValue *&r_content);
  // A put or delete on the URL's content, marked with the two flags.
  bool putIntoUrl(KrExecContext &context, KrChunkPutMode mode, __KrValue *value, bool delimiter, bool pad);
  // Both faces of getProperty and setProperty, and of the custom ones:
  // setting when the value is given, else getting into r_value.
  bool getOrSetProperty(KrExecContext &context, uint32_t property, __KrName *key, bool effective,
                        KrExecValue *r_value, const KrExecValue *value);
  bool getOrSetCustomProperty(KrExecContext &context, __KrName *name, __KrName *key, __KrValue **r_value,
                              __KrValue *value);
  // Records the error at the chunk's own line and column.
  void throwErrorHere(KrExecContext &context, uint16_t code);
  bool resolveTextSource(KrExecContext &context, KrChunkObjectRef &r_ref);
  bool resolveStart(KrExecContext &context, KrChunkObjectRef &r_ref, bool allow_text_parse);

  KrChunkComponent *m_text[kTextSlots] = {};
  KrChunkComponent *m_stacks = nullptr;
  KrChunkComponent *m_groups = nullptr;
  KrChunkComponent *m_controls = nullptr;
  KrChunkComponent *m_elements = nullptr;
  KrChunkComponent *m_background = nullptr;
  KrChunkComponent *m_card = nullptr;
  KrChunkComponent *m_url = nullptr;
  KrExpression *m_source = nullptr;
  KrVarRef *m_var_ref = nullptr;
  KrObject *m_object = nullptr;
  KrChunkSource m_source_kind;
  uint32_t m_function = 0;
  uint32_t m_flags = 0;
  KrChunk *m_next = nullptr;
};

// Deletes the chunk and the chunks linked after it.
void KrChunkListDelete(KrChunk *head);

// Converts the value to data (with the bytes flag) or text and marks all of
// it.
bool KrChunkMarkWhole(KrExecContext &context, __KrValue *value, bool bytes, KrTextMark &r_mark);
// The mark's text or data with the run replaced by the value, or the value
// put before or after it; execution error 85 when that fails.
bool KrChunkReplaceMarkedRun(KrExecContext &context, __KrValue *value, KrChunkPutMode mode, const KrTextMark &mark,
                             __KrValue *&r_changed);

// Stores a put into the variable's marked run: the mark's text (padded as
// marking left it) with the run replaced by the value, or the value put
// before or after it, becomes the container's value.
bool KrEngineExecPutIntoVariableChunk(KrExecContext &context, __KrValue *value, KrChunkPutMode mode,
                                      KrContainer &x_container, const KrTextMark &mark);
// The URL's content (as data with the bytes flag, else as text), marked
// whole. A fetch that fails leaves its text in the result and answers false
// with the status normal, so that a put does not overwrite what it could not
// read.
bool KrEngineMarkUrl(KrExecContext &context, __KrString *url, bool bytes, KrTextMark &r_mark);
// The same as a put into a variable's chunk on the URL's content, written
// back to the URL; a mark without a value stands for the whole URL, which
// then takes the value as it is.
bool KrEngineExecPutIntoUrlChunk(KrExecContext &context, __KrValue *value, KrChunkPutMode mode, __KrString *url,
                                 const KrTextMark &mark);
