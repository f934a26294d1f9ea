// A fixture for script-only stacks and the stack file search: the stack
// file fixture with the host's folders and an environment of the test's
// own, and every path the engine tried to open, in order.
#pragma once

#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "engine/objects/tests/stack-file-io-fixture.h"

class KrSearchFiles : public KrHostFiles {
 public:
  std::map<std::string, std::string> environment;
  std::vector<std::string> tried;

  bool folderExists(__KrString *path) override {
    struct stat info;
    return stat(KrStringGetCString(path), &info) == 0 && S_ISDIR(info.st_mode);
  }
  // By the mode bits, which hold for root too.
  bool isReadOnly(__KrString *path) override {
    struct stat info;
    return stat(KrStringGetCString(path), &info) == 0 && (info.st_mode & 0222) == 0;
  }
  bool getEnvironmentVariable(__KrString *name, __KrString *&r_value) override {
    auto found = environment.find(KrStringGetCString(name));
    return found != environment.end() && KrStringCreateWithCString(found->second.c_str(), r_value);
  }
  KrStream *openFileOrDevice(__KrString *path, uint32_t mode, bool map) override {
    if (mode == kKrSystemFileRead) tried.push_back(KrStringGetCString(path));
    return KrHostFiles::openFileOrDevice(path, mode, map);
  }
};

class KrScriptOnlyTest : public KrStackFileIoTest {
 protected:
  void SetUp() override {
    KrStackFileIoTest::SetUp();
    KrTheSystem = &search;
  }
  void TearDown() override {
    for (const std::string &name : made) std::remove(name.c_str());
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) rmdir(it->c_str());
    KrStackFileIoTest::TearDown();
  }
  // A file under the test's folder, its folders made first.
  std::string place(const std::string &relative, const std::string &bytes) {
    std::string name = folder;
    for (size_t at = 0; (at = relative.find('/', at)) != std::string::npos; ++at) {
      std::string sub = folder + "/" + relative.substr(0, at);
      if (mkdir(sub.c_str(), 0755) == 0) folders.push_back(sub);
    }
    name += "/" + relative;
    KrTestWriteFile(name, bytes);
    made.push_back(name);
    return name;
  }

  KrSearchFiles search;
  std::vector<std::string> made;
  std::vector<std::string> folders;
};
