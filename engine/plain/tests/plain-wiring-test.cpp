// The plain engine's wiring leaves no slot of any table of the engine's
// native libraries empty: the check names each one it finds.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/plain/plain-engine.h"
#include "engine/runtime/wiring.h"

namespace {

TEST(PlainWiringTest, EveryTableIsFilledIn) {
  KrPlainEngineInstall();
  char *text = nullptr;
  size_t size = 0;
  FILE *stream = open_memstream(&text, &size);
  const bool complete = KrWiringCheck(stream);
  std::fclose(stream);
  const std::string report(text, size);
  std::free(text);
  EXPECT_TRUE(complete);
  EXPECT_EQ(report, "");
  EXPECT_NE(KrWiringTables(), nullptr);
}

}  // namespace
