// What the object commands' parses and runs share: optional target lists
// read speculatively, the tests of keyword words, and the resolution of
// chunks to objects and text ranges.
#pragma once

#include <vector>

#include "engine/exec/interface-objects.h"
#include "engine/nodes/node-parse.h"
#include "engine/nodes/object-command-nodes.h"

// An optional list of targets (chunks that are stored into with the
// destination flag): when none parses, the reader is put back, nothing is
// recorded and the list is empty.
void KrObjectNodesParseOptionalTargets(KrScriptPoint &reader, bool destination, KrChunk *&r_first);

// Takes the next token when it is a word of the table with the row type
// and, unless it is 0, the id; r_id is the word's id.
bool KrObjectNodesSkipWord(KrScriptPoint &reader, uint32_t table, KrTokenType type, uint16_t id = 0);
bool KrObjectNodesReadWord(KrScriptPoint &reader, uint32_t table, KrTokenType type, uint16_t &r_id);

// Whether the chunk names text inside an object rather than the object.
inline bool KrObjectNodesIsTextChunk(const KrChunk &chunk) { return chunk.isTextFunctionOrText(); }

// Every target of the list resolved to an object, in order: a text chunk
// among them is error 640; one that names no object is the code (none
// recorded when it is 0; the chunk's own error stands).
bool KrObjectNodesResolveObjects(KrExecContext &context, KrChunk *first, uint16_t code,
                                 std::vector<KrObjectPartRef> &r_objects);

// The object and the run of its text the chunk names (chunk type 0 for the
// whole object); with the delimiter flag the run takes the chunk's
// delimiter, as a deletion needs. Error code when it names none (none
// recorded when it is 0).
bool KrObjectNodesResolveTextRange(KrExecContext &context, KrChunk &chunk, bool delimiter, uint16_t code,
                                   KrObjectRangeRef &r_range);
