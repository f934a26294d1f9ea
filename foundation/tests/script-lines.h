// Reference tables printed by python3 scripts kept beside the tests: each
// line of a script's output goes to a callback, without its line end.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

// Runs python3 on the script named `script` in the folder of `test_file`
// (the caller's __FILE__) and hands each output line to `line`; answers the
// number of lines read, 0 when the script could not be run or failed.
template <typename Line>
size_t KrTestScriptLines(const char *test_file, const char *script, Line &&line) {
  std::string path(test_file);
  path.replace(path.rfind('/') + 1, std::string::npos, script);
  FILE *pipe = popen(("python3 '" + path + "'").c_str(), "r");
  EXPECT_NE(pipe, nullptr) << path;
  if (pipe == nullptr) return 0;
  size_t count = 0;
  std::string text;
  for (int c; (c = std::fgetc(pipe)) != EOF;) {
    if (c != '\n') {
      text += static_cast<char>(c);
      continue;
    }
    line(text);
    text.clear();
    ++count;
  }
  int status = pclose(pipe);
  EXPECT_EQ(status, 0) << path;
  return status == 0 ? count : 0;
}
