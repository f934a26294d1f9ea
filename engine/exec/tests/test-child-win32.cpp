// A child program for the process tests: its arguments are steps run in
// order, so that one test can have it print, echo its input, sleep and exit
// as the case needs.
//   print TEXT   TEXT and a line feed on standard output
//   error TEXT   the same on standard error
//   burst N      N bytes of 'x' on standard output at once
//   echo         copies standard input to standard output until it ends
//   args         the number of arguments, on standard output
//   sleep MS     sleeps
//   exit N       ends with exit code N
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Write(DWORD which, const std::string &text) {
  DWORD written;
  WriteFile(GetStdHandle(which), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

void Echo() {
  char buffer[4096];
  DWORD read;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &read, nullptr) && read != 0)
    Write(STD_OUTPUT_HANDLE, std::string(buffer, read));
}

}  // namespace

int main(int argc, char **argv) {
  for (int i = 1; i < argc; ++i) {
    const char *step = argv[i];
    const char *operand = i + 1 < argc ? argv[i + 1] : "";
    if (std::strcmp(step, "echo") == 0) {
      Echo();
      continue;
    }
    if (std::strcmp(step, "args") == 0) {
      Write(STD_OUTPUT_HANDLE, std::to_string(argc - 1) + "\n");
      continue;
    }
    ++i;
    if (std::strcmp(step, "print") == 0) {
      Write(STD_OUTPUT_HANDLE, std::string(operand) + "\n");
    } else if (std::strcmp(step, "error") == 0) {
      Write(STD_ERROR_HANDLE, std::string(operand) + "\n");
    } else if (std::strcmp(step, "burst") == 0) {
      Write(STD_OUTPUT_HANDLE, std::string(std::strtoul(operand, nullptr, 10), 'x'));
    } else if (std::strcmp(step, "sleep") == 0) {
      Sleep(std::strtoul(operand, nullptr, 10));
    } else if (std::strcmp(step, "exit") == 0) {
      return std::atoi(operand);
    } else {
      Write(STD_ERROR_HANDLE, std::string("unknown step: ") + step + "\n");
      return 100;
    }
  }
  return 0;
}
