// A test that runs the system wrappers over a stand-in system object and
// records the result texts they leave, "<clear>" for a cleared result.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/system.h"
#include "foundation/tests/foundation-fixture.h"

template <typename System>
class KrSystemResultTest : public KrFoundationTest {
 protected:
  void SetUp() override {
    KrTheSystem = &m_system;
    KrSystemResultHook = Record;
    Results().clear();
  }
  void TearDown() override {
    KrTheSystem = KrSystemNone();
    KrSystemResultHook = nullptr;
    KrFoundationTest::TearDown();
  }

  static std::vector<std::string> &Results() {
    static std::vector<std::string> s_results;
    return s_results;
  }

  System m_system;

 private:
  static void Record(__KrString *text) { Results().push_back(text != nullptr ? KrStringGetCString(text) : "<clear>"); }
};
