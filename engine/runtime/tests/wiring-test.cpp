// The wiring check names every empty slot of the registered tables, and a
// call through an empty slot or an empty service pointer stops the process
// naming it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/runtime/wiring.h"

namespace {

struct KrTestHooks {
  KrHook<int(int)> twice;
  KrHook<void(const char *, int &)> count;
  KrHook<bool()> ready;
};
KR_HOOK_TABLE_MEMBERS(KrTestHooks, "twice", "count", "ready");

class KrTestService {
 public:
  virtual int answer() = 0;

 protected:
  ~KrTestService() = default;
};

KrTestHooks KrTheTestHooks;
KR_WIRING_TABLE(KrTheTestHooks, KrTestHooks);
KrServicePointer<KrTestService> KrTheTestService;
KR_WIRING_SLOT(KrTheTestService);
KrHook<int()> KrTheTestFactory;
KR_WIRING_SLOT(KrTheTestFactory);

class FortyTwo final : public KrTestService {
 public:
  int answer() override { return 42; }
};

int Twice(int value) { return 2 * value; }

// What the check says about this file's own tables, one line each; the
// tables of the rest of the runtime may be empty here and are left out.
std::string Report() {
  char *text = nullptr;
  size_t size = 0;
  FILE *stream = open_memstream(&text, &size);
  KrWiringCheck(stream);
  std::fclose(stream);
  std::string own;
  std::string all(text, size);
  std::free(text);
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\n', start);
    std::string line = all.substr(start, end - start);
    if (line.rfind("KrTheTest", 0) == 0) own += line + "\n";
    start = end + 1;
  }
  return own;
}

class WiringTest : public testing::Test {
 protected:
  void TearDown() override {
    KrTheTestHooks = {};
    KrTheTestService = nullptr;
    KrTheTestFactory = nullptr;
  }
};

TEST_F(WiringTest, TheCheckNamesEachEmptySlotInTheOrderOfTheNames) {
  EXPECT_EQ(Report(),
            "KrTheTestFactory is not installed\n"
            "KrTheTestHooks.twice is not installed\n"
            "KrTheTestHooks.count is not installed\n"
            "KrTheTestHooks.ready is not installed\n"
            "KrTheTestService is not installed\n");

  FortyTwo service;
  KrTheTestService = &service;
  KrTheTestHooks.twice = Twice;
  KrTheTestHooks.ready = [] { return true; };
  EXPECT_EQ(Report(),
            "KrTheTestFactory is not installed\n"
            "KrTheTestHooks.count is not installed\n");

  KrTheTestFactory = [] { return 7; };
  KrTheTestHooks.count = [](const char *text, int &r_count) { r_count = int(std::string(text).size()); };
  EXPECT_EQ(Report(), "");
}

TEST_F(WiringTest, InstalledSlotsAreCalledAsTheirFunctions) {
  FortyTwo service;
  KrTheTestService = &service;
  KrTheTestHooks = {Twice, [](const char *text, int &r_count) { r_count = int(std::string(text).size()); },
                    [] { return true; }};
  int count = 0;
  KrTheTestHooks.count("four", count);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(KrTheTestHooks.twice(21), 42);
  EXPECT_TRUE(KrTheTestHooks.ready());
  EXPECT_EQ(KrTheTestService->answer(), 42);
  EXPECT_EQ((*KrTheTestService).answer(), 42);
}

int Thrice(int value) { return 3 * value; }

// Two install functions share the table: removing one puts back exactly the
// slots it replaced, and installing one again before its removal still
// restores what was there before the first.
TEST_F(WiringTest, APartPutsBackOnlyTheSlotsItReplaced) {
  KrTheTestHooks.twice = Twice;
  KrTestHooks triple{}, ready{};
  triple.twice = Thrice;
  ready.ready = [] { return true; };
  KrWiringPart<KrTestHooks> tripling(KrTheTestHooks, triple);
  KrWiringPart<KrTestHooks> readying(KrTheTestHooks, ready);
  tripling.install();
  tripling.install();
  readying.install();
  EXPECT_EQ(KrTheTestHooks.twice(2), 6);
  EXPECT_TRUE(KrTheTestHooks.ready());
  tripling.remove();
  EXPECT_EQ(KrTheTestHooks.twice(2), 4);
  EXPECT_TRUE(KrTheTestHooks.ready());
  EXPECT_EQ(KrTheTestHooks.count.get(), nullptr);
  readying.remove();
  readying.remove();
  EXPECT_EQ(KrTheTestHooks.ready.get(), nullptr);
  EXPECT_EQ(KrTheTestHooks.twice(2), 4);
}

using WiringDeathTest = WiringTest;

TEST_F(WiringDeathTest, ACallThroughAnEmptySlotStopsNamingIt) {
  KrTheTestHooks.twice = Twice;
  EXPECT_DEATH(KrTheTestHooks.ready(), "^KrTheTestHooks\\.ready is not installed\n");
  EXPECT_DEATH(KrTheTestFactory(), "^KrTheTestFactory is not installed\n");
  EXPECT_DEATH(KrTheTestService->answer(), "^KrTheTestService is not installed\n");
}

TEST_F(WiringDeathTest, AHookOfNoRegisteredTableStillStops) {
  KrHook<void()> stray;
  EXPECT_DEATH(stray(), "^a hook that no table registered is not installed\n");
}

}  // namespace
