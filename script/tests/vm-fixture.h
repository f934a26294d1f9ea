// Starts the foundation and the virtual machine once for a test program and
// gives tests the reading of built images and the checking of the error a
// failure left. The system layer finds libraries only on Windows; here the
// program's own image is a table of symbols that tests fill.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "foundation/data.h"
#include "foundation/error.h"
#include "foundation/system.h"
#include "foundation/tests/foundation-fixture.h"
#include "script/module.h"
#include "script/script.h"
#include "script/tests/module-builder.h"

inline std::map<std::string, void *> &KrTestSelfSymbols() {
  static std::map<std::string, void *> symbols;
  return symbols;
}

bool KrSLibraryCreateWithAddress(const void *, __KrSLibrary *&r_library) {
  r_library = nullptr;
  return true;
}

bool KrSLibraryCreateWithPath(__KrString *, __KrSLibrary *&) { return false; }

void *KrSLibraryLookupSymbol(__KrSLibrary *, __KrString *name) {
  auto found = KrTestSelfSymbols().find(KrTestText(name));
  return found != KrTestSelfSymbols().end() ? found->second : nullptr;
}

inline std::string KrTestTakeErrorMessage();

class KrScriptEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(KrScriptInitialize()) << KrTestTakeErrorMessage(); }
  void TearDown() override { KrScriptFinalize(); }
};

// Registered after the foundation's environment, so set up after it.
inline ::testing::Environment *const kKrScriptEnvironment =
    ::testing::AddGlobalTestEnvironment(new KrScriptEnvironment);

// A new data value of the bytes, for the caller to release.
inline __KrData *KrTestData(const KrTestModule::Bytes &bytes) {
  __KrData *data = nullptr;
  EXPECT_TRUE(KrDataCreateWithBytes(bytes.data(), static_cast<uint32_t>(bytes.size()), data));
  return data;
}

// The module read from an image, or null with the failure reported.
inline KrScriptModule *KrTestLoad(const KrTestModule::Bytes &image) {
  KrScriptModule *module = nullptr;
  KrAutoValue<__KrData> data(KrTestData(image));
  if (!KrScriptCreateModuleFromData(data.get(), module)) return nullptr;
  return module;
}

// The message of the pending error, taken; empty when none is pending.
inline std::string KrTestTakeErrorMessage() {
  __KrError *error;
  if (!KrErrorCatch(error)) return "";
  std::string message = KrTestText(KrErrorGetMessage(error));
  KrValueRelease(error);
  return message;
}

// Releases a module when the test ends.
struct KrTestModuleHolder {
  KrScriptModule *module;
  explicit KrTestModuleHolder(KrScriptModule *m) : module(m) {}
  ~KrTestModuleHolder() { KrScriptReleaseModule(module); }
  KrTestModuleHolder(const KrTestModuleHolder &) = delete;
  KrTestModuleHolder &operator=(const KrTestModuleHolder &) = delete;
};
