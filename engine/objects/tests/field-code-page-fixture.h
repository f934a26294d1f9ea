// The export fixture's field with a system object that decodes code pages,
// as the RTF reader needs for the bytes of a document.
#pragma once

#include "engine/objects/tests/field-export-fixture.h"
#include "engine/objects/tests/iconv-system.h"
#include "engine/runtime/system.h"

class KrFieldCodePageTest : public KrFieldExportTest {
 protected:
  void SetUp() override {
    KrFieldExportTest::SetUp();
    KrTheSystem = &code_pages;
  }
  void TearDown() override {
    KrTheSystem = KrSystemNone();
    KrFieldExportTest::TearDown();
  }
  KrTestIconvSystem code_pages;
};
