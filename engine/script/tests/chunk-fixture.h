// Shared by the chunk tests: one chunk parsed from a text as a script of one
// line, owned by the fixture. Include in exactly one file of a test program.
#pragma once

#include <new>

#include "engine/script/chunk.h"
#include "engine/script/tests/expression-fixture.h"

class KrChunkTest : public KrExpressionTest {
 protected:
  void TearDown() override {
    delete m_chunk;
    m_chunk = nullptr;
    KrExpressionTest::TearDown();
  }

  KrParseStatus parseChunk(const char *text, bool destination = false) {
    KrAutoValue<__KrString> string(KrTestString(text));
    EXPECT_TRUE(m_reader.initForObjectText(string.get(), nullptr, nullptr));
    delete m_chunk;
    m_chunk = new (std::nothrow) KrChunk(destination);
    return m_chunk->parse(m_reader, false);
  }

  // The same for a chunk that must parse; a failure fails the test with the
  // parse errors.
  bool parseChunkOrFail(const char *text) {
    const bool parsed = parseChunk(text) == kKrParseStatusNormal;
    EXPECT_TRUE(parsed) << text << "\n" << errors(*KrParseErrors);
    return parsed;
  }

  KrChunk *m_chunk = nullptr;
};
