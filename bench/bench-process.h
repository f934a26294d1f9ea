// What the benchmarks that time whole processes share: generated file
// contents, text-like or random, and the wall-clock time of a shell command.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

// Text-like bytes from a small vocabulary, or random bytes.
inline std::vector<uint8_t> KrBenchMakeContent(std::mt19937 &random, size_t size, bool text) {
  static const char *const kWords[] = {"install ", "folder ", "member\n", "0x1F3A ", "payload ", "{ return; } "};
  std::vector<uint8_t> bytes;
  bytes.reserve(size + 16);
  while (bytes.size() < size) {
    if (text) {
      const char *word = kWords[random() % 6];
      bytes.insert(bytes.end(), word, word + std::strlen(word));
    } else {
      bytes.push_back(static_cast<uint8_t>(random()));
    }
  }
  bytes.resize(size);
  return bytes;
}

// The seconds the command takes, or a negative number when it fails.
inline double KrBenchTimeCommand(const std::string &command) {
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return status == 0 ? seconds : -1;
}
