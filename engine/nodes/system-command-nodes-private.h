// The parse steps that the system and multimedia statements share.
#pragma once

#include <cstdint>

#include "engine/nodes/system-command-nodes.h"
#include "engine/nodes/node-parse.h"
#include "engine/script/keyword-table.h"
#include "engine/script/script-point.h"

// "with" of the repeat forms (table 21); "without" of the option words (27).
constexpr uint16_t kKrSystemNodeWithWord = 7;
constexpr uint16_t kKrSystemNodeWithoutWord = 12;

// The next token is the row of the table with the type and id (any id for
// 0); otherwise nothing is taken.
bool KrSystemNodeSkip(KrScriptPoint &reader, uint32_t table, KrTokenType type, uint16_t id);
bool KrSystemNodeSkipWith(KrScriptPoint &reader);
// A whole expression into r_node, or the code recorded at the reader.
KrParseStatus KrSystemNodeParseExpression(KrScriptPoint &reader, uint16_t code, KrExpression *&r_node);

// The object the chunk names when it is of the type (any for
// kKrObjectTypeNone); otherwise the code is thrown and the answer is null.
KrObject *KrSystemNodeResolveObject(KrExecContext &context, KrChunk &chunk, uint32_t type, uint16_t code);
