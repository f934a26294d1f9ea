// Reference tables read line by line: files, and the output of python3
// scripts kept beside the tests. Each line goes to a callback without its
// line end.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

// Hands each line of an open file to `line` with its line number, counting
// from 1; answers the number of lines read.
template <typename Line>
size_t KrTestEachLine(FILE *file, Line &&line) {
  size_t count = 0;
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) {
    if (c != '\n') {
      text += static_cast<char>(c);
      continue;
    }
    line(text, ++count);
    text.clear();
  }
  return count;
}

// Runs python3 on the script named `script` in `folder` (the caller's
// KR_TEST_DIR) and hands each output line to `line`; answers the number of
// lines read, 0 when the script could not be run or failed.
template <typename Line>
size_t KrTestScriptLines(const char *folder, const char *script, Line &&line) {
  const std::string path = std::string(folder) + "/" + script;
  FILE *pipe = popen(("python3 '" + path + "'").c_str(), "r");
  EXPECT_NE(pipe, nullptr) << path;
  if (pipe == nullptr) return 0;
  size_t count = KrTestEachLine(pipe, [&](const std::string &text, size_t) { line(text); });
  int status = pclose(pipe);
  EXPECT_EQ(status, 0) << path;
  return status == 0 ? count : 0;
}
