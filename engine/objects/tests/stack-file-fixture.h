// A fixture for the stack file tests: the result variable in place, where
// the container leaves its messages, and the host's files.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/objects/tests/object-fixture.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/script-services.h"
#include "engine/runtime/tests/disk-system-fake.h"
#include "engine/script/runtime-services.h"
#include "engine/script/variable.h"
#include "foundation/string.h"

// Backs the disk system with plain C library calls on real files and gives tests the shared result
// variable to read. Each call's zero return becomes true, and a test can switch backups off to see
// a save refused. The fixture creates Krresult before it installs the runtime services, and undoes
// both before the base class tears down.
inline bool KrTestFileExists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }

// Renames, deletions, permissions and the creation mask on the host.
class KrHostFiles : public KrDiskSystem {
 public:
  // While true, backupFile reports failure without touching the file, so the original stays under
  // its own name.
  bool fail_backup = false;
  bool deleteFile(__KrString *path) override { return std::remove(KrStringGetCString(path)) == 0; }
  bool renameFileOrFolder(__KrString *from, __KrString *to) override {
    return std::rename(KrStringGetCString(from), KrStringGetCString(to)) == 0;
  }
  bool backupFile(__KrString *path, __KrString *backup) override {
    return !fail_backup && renameFileOrFolder(path, backup);
  }
  bool unbackupFile(__KrString *backup, __KrString *path) override { return renameFileOrFolder(backup, path); }
  bool fileExists(__KrString *path) override { return KrTestFileExists(KrStringGetCString(path)); }
  // Existence is tested first because access with W_OK also fails for a file that is not there,
  // and a missing file must not count as read-only.
  bool isReadOnly(__KrString *path) override {
    std::string name = KrStringGetCString(path);
    return KrTestFileExists(name) && access(name.c_str(), W_OK) != 0;
  }
  bool changePermissions(__KrString *path, uint16_t mode) override {
    return chmod(KrStringGetCString(path), mode) == 0;
  }
  // Returns the mask that was in force before, which a caller needs to put it back.
  uint16_t setUmask(uint16_t mask) override { return umask(mask); }
};

class KrStackFileTest : public KrObjectTest {
 protected:
  void SetUp() override {
    KrObjectTest::SetUp();
    ASSERT_TRUE(KrVariableCreate(Krresult));
    KrScriptInstallRuntimeServices();
  }
  void TearDown() override {
    KrVariableDestroy(Krresult);
    Krresult = nullptr;
    KrTheScriptServices = kKrNoScriptServices;
    KrObjectTest::TearDown();
  }
  // The result's text; empty when it holds none.
  std::string result() {
    // The type code is checked before the cast, since the variable may hold a value that is not a
    // string.
    __KrValue *value = Krresult->getValue();
    if (value == nullptr || KrValueGetTypeCode(value) != kKrValueTypeCodeString) return "";
    return KrStringGetCString(reinterpret_cast<__KrString *>(value));
  }
};
