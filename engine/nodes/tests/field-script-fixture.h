// Scripts run against a real field: the stack "Doc" as the default stack,
// its one card, and on it the field "Notes" at (10, 10), 200 x 100, as
// field 1. Each run is the card's handler "t" of the given lines.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/nodes/nodes.h"
#include "engine/objects/field.h"
#include "engine/objects/stack.h"
#include "engine/objects/tests/stack-file-io-fixture.h"
#include "engine/script/chunk-object-hooks.h"

class KrFieldScriptTest : public KrStackFileIoTest {
 protected:
  void SetUp() override {
    KrStackFileIoTest::SetUp();
    KrNodesInstall();
    root->addStack(stack);
    doc = make<KrStack>();
    ASSERT_TRUE(doc->setNameFromCString("Doc"));
    doc->setParent(root);
    root->addStack(doc);
    page = make<KrCard>();
    page->setId(doc->newObjectId());
    doc->insertCard(page);
    doc->setCard(page);
    KrDefaultStack.setObject(doc);
    notes = make<KrField>();
    ASSERT_TRUE(notes->setNameFromCString("Notes"));
    notes->setId(doc->newObjectId());
    notes->setRectangle({10, 10, 200, 100});
    doc->appendControl(notes);
    page->appendControl(notes);
  }
  void TearDown() override {
    KrTheStatementFactory = {};
    KrTheChunkObjectHooks = {};
    KrTheChunkObjectPut = nullptr;
    KrStackFileIoTest::TearDown();
  }
  KrExecStatus run(const std::string &lines) {
    KrExecErrors->clear();
    setScript(page, ("on t\n" + lines + "\nend t\n").c_str());
    return send(page, "t");
  }

  KrStack *doc;
  KrCard *page;
  KrField *notes;
};
