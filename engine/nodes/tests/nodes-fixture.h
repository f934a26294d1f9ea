// What the factory tests share: the factories installed and the build
// flavour's hooks as the plain engine has them, and the rows of the keyword
// tables that words are looked up in.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "engine/nodes/nodes.h"
#include "engine/objects/plain-mode-hooks.h"
#include "engine/objects/tests/drawing-stand-in.h"
#include "engine/plain/plain-engine.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/script/keyword-table.h"
#include "foundation/tests/foundation-fixture.h"

// The row of the word in the table, of one of the token types given.
inline const KrKeywordEntry *KrTestKeywordRow(KrKeywordTable table, const char *word,
                                              std::initializer_list<KrTokenType> types) {
  const KrKeywordEntry *rows = KrKeywordTables[table];
  for (uint16_t i = 0; i < KrKeywordTableCounts[table]; ++i) {
    if (strcmp(rows[i].name, word) != 0) continue;
    for (KrTokenType type : types)
      if (rows[i].type == type) return &rows[i];
  }
  ADD_FAILURE() << "\"" << word << "\" is not in table " << table;
  return nullptr;
}

class KrNodesTest : public KrFoundationTest {
 protected:
  void SetUp() override {
    KrPlainEngineInstallPlatform();
    KrTestInstallDrawingStandIns();
    KrNodesInstall();
  }
  void TearDown() override {
    KrTheModeHooks = KrObjectsPlainModeHooks();
    KrFoundationTest::TearDown();
  }
};
