// One statement parsed on its own into the node its command word makes, for
// tests that look at what a parse kept; the node lives until the next parse.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/script/keyword-table.h"
#include "engine/script/script-point.h"
#include "engine/script/statement-nodes.h"
#include "foundation/tests/foundation-fixture.h"

class KrParsedStatement {
 protected:
  // The node of the statement as the class; null when the parse fails.
  template <typename Class>
  Class *parsed(const char *statement) {
    KrAutoValue<__KrString> text(KrTestString(statement));
    KrScriptPoint reader;
    EXPECT_TRUE(reader.initWithText(text.get()));
    KrCharClass token_class;
    EXPECT_EQ(reader.next(token_class), kKrParseStatusNormal);
    const KrKeywordEntry *entry;
    EXPECT_EQ(reader.lookup(kKrKeywordTableCommands, entry), kKrParseStatusNormal);
    m_parsed_node.reset(KrNewStatement(entry->id));
    if (m_parsed_node == nullptr || m_parsed_node->parse(reader) != kKrParseStatusNormal) return nullptr;
    return dynamic_cast<Class *>(m_parsed_node.get());
  }

 private:
  std::unique_ptr<KrStatement> m_parsed_node;
};
