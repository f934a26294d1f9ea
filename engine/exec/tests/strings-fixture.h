// What the strings domain's tests share: a context with the error lists and
// predefined names in place, and readers of what an operation answered.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/predefined-names.h"
#include "engine/script/tests/script-hooks-stand-in.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-context.h"
#include "foundation/data.h"
#include "foundation/tests/foundation-fixture.h"

using KrTestBytes = std::vector<unsigned char>;

class KrStringsTest : public KrFoundationTest {
 protected:
  void SetUp() override {
    KrTestInstallScriptHookStandIns();
    KrNamesInitialize();
    ASSERT_TRUE(KrErrorListsCreate());
  }
  void TearDown() override {
    KrErrorListsDelete();
    KrNamesFinalize();
    KrFoundationTest::TearDown();
  }

  // The execution errors recorded ("code,line,column" lines), emptied for
  // the next step; the status goes back to normal with them.
  std::string takeErrors() {
    KrAutoValue<__KrString> text;
    EXPECT_TRUE(KrExecErrors->copyAsString(text.out()));
    KrExecErrors->clear();
    context.setStatus(kKrExecStatusNormal);
    return KrTestText(text.get());
  }
  // The number of the one error a failed operation recorded, 0 for none;
  // the failure must have left the context in the error state.
  uint32_t failure() {
    EXPECT_TRUE(context.hasError());
    const std::string errors = takeErrors();
    return errors.empty() ? 0 : static_cast<uint32_t>(std::stoul(errors));
  }

  static __KrData *data(const KrTestBytes &bytes) {
    __KrData *made = nullptr;
    EXPECT_TRUE(KrDataCreateWithBytes(bytes.data(), static_cast<uint32_t>(bytes.size()), made));
    return made;
  }
  // Bytes written as pairs of hexadecimal digits.
  static KrTestBytes hex(const char *digits) {
    KrTestBytes bytes;
    for (const char *digit = digits; digit[0] != 0 && digit[1] != 0; digit += 2)
      bytes.push_back(static_cast<unsigned char>(std::stoi(std::string(digit, 2), nullptr, 16)));
    return bytes;
  }
  static KrTestBytes bytes(__KrData *data) {
    const unsigned char *start = KrDataGetBytePtr(data);
    return KrTestBytes(start, start + KrDataGetLength(data));
  }
  static __KrString *units(const std::u16string &text) {
    __KrString *made = nullptr;
    EXPECT_TRUE(KrStringCreateWithChars(text.data(), static_cast<uint32_t>(text.size()), made));
    return made;
  }
  static std::u16string units(__KrString *string) {
    std::u16string text;
    for (uint32_t index = 0; index < KrStringGetLength(string); ++index) text += KrStringGetCharAtIndex(string, index);
    return text;
  }

  KrExecContext context{nullptr, nullptr, nullptr};
};
