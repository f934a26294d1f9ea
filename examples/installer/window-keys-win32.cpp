// Types into another program's stack window, as a user at the keyboard
// would: waits for a shown window of the engine's stack-window class with the
// given title, brings it to the front and sends each key through the
// system's input queue, with its modifiers held around it.
//
//     window-keys TITLE KEY...
//
// A key is a name (tab, space, enter, escape, f4, left, right, up, down) or
// one letter or digit, after any of "shift+", "ctrl+" and "alt+"; or one of
// the window menu's commands "close" (the close box), "minimize" and
// "restore", posted to the window as the frame posts them.
// Exit code 0 once the keys are sent; 1 when no such window showed within
// a minute, it did not come to the front or a key could not be sent; 2 for
// bad arguments.
#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "stack-window-find-win32.h"

namespace {

constexpr int kWaitSeconds = 60;
constexpr DWORD kPollMilliseconds = 50;
// Time for the window to take each key before the next, as a typist's.
constexpr DWORD kKeyGapMilliseconds = 150;

struct NamedKey {
  const char *name;
  WORD key;
};
const NamedKey kNamedKeys[] = {
    {"tab", VK_TAB},   {"space", VK_SPACE}, {"enter", VK_RETURN}, {"escape", VK_ESCAPE}, {"f4", VK_F4},
    {"left", VK_LEFT}, {"right", VK_RIGHT}, {"up", VK_UP},        {"down", VK_DOWN},
};
struct NamedCommand {
  const char *name;
  WPARAM command;
};
const NamedCommand kCommands[] = {{"close", SC_CLOSE}, {"minimize", SC_MINIMIZE}, {"restore", SC_RESTORE}};
const NamedKey kModifiers[] = {{"shift+", VK_SHIFT}, {"ctrl+", VK_CONTROL}, {"alt+", VK_MENU}};

INPUT KeyInput(WORD key, DWORD flags) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.wScan = WORD(MapVirtualKeyW(key, 0));
  input.ki.dwFlags = flags;
  return input;
}

// The window menu's command of the name, or 0.
WPARAM CommandNamed(const char *text) {
  for (const NamedCommand &named : kCommands)
    if (std::strcmp(text, named.name) == 0) return named.command;
  return 0;
}

// The inputs of one key with its modifiers, or none for a name not known.
std::vector<INPUT> ParseKey(const char *text) {
  std::vector<WORD> held;
  for (bool more = true; more;) {
    more = false;
    for (const NamedKey &modifier : kModifiers) {
      const size_t length = std::strlen(modifier.name);
      if (std::strncmp(text, modifier.name, length) == 0) {
        held.push_back(modifier.key);
        text += length;
        more = true;
      }
    }
  }
  WORD key = 0;
  for (const NamedKey &named : kNamedKeys)
    if (std::strcmp(text, named.name) == 0) key = named.key;
  if (key == 0 && std::strlen(text) == 1 && std::isalnum(static_cast<unsigned char>(text[0])))
    key = WORD(std::toupper(static_cast<unsigned char>(text[0])));
  if (key == 0) return {};
  std::vector<INPUT> inputs;
  for (WORD modifier : held) inputs.push_back(KeyInput(modifier, 0));
  inputs.push_back(KeyInput(key, 0));
  inputs.push_back(KeyInput(key, KEYEVENTF_KEYUP));
  for (auto modifier = held.rbegin(); modifier != held.rend(); ++modifier)
    inputs.push_back(KeyInput(*modifier, KEYEVENTF_KEYUP));
  return inputs;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: window-keys TITLE KEY-OR-COMMAND...\n");
    return 2;
  }
  std::vector<std::vector<INPUT>> keys;
  for (int index = 2; index < argc; ++index) {
    keys.push_back(ParseKey(argv[index]));
    if (keys.back().empty() && CommandNamed(argv[index]) == 0) {
      std::fprintf(stderr, "window-keys: no key is named \"%s\"\n", argv[index]);
      return 2;
    }
  }
  bool bad_title = false;
  HWND window = KrToolFindStackWindow("window-keys", argv[1], kWaitSeconds, bad_title);
  if (window == nullptr) return bad_title ? 2 : 1;
  SetForegroundWindow(window);
  for (DWORD waited = 0; GetForegroundWindow() != window && waited < DWORD(kWaitSeconds) * 1000; waited += kPollMilliseconds)
    Sleep(kPollMilliseconds);
  if (GetForegroundWindow() != window) {
    std::fprintf(stderr, "window-keys: the window \"%s\" did not come to the front\n", argv[1]);
    return 1;
  }
  for (size_t index = 0; index < keys.size(); ++index) {
    std::vector<INPUT> &inputs = keys[index];
    if (const WPARAM command = CommandNamed(argv[index + 2]); command != 0) {
      if (!PostMessageW(window, WM_SYSCOMMAND, command, 0)) {
        std::fprintf(stderr, "window-keys: %s could not be posted (error %u)\n", argv[index + 2],
                     unsigned(GetLastError()));
        return 1;
      }
    } else if (SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT)) != inputs.size()) {
      std::fprintf(stderr, "window-keys: %s could not be sent (error %u)\n", argv[index + 2],
                   unsigned(GetLastError()));
      return 1;
    }
    Sleep(kKeyGapMilliseconds);
  }
  std::printf("typed %d keys into \"%s\"\n", argc - 2, argv[1]);
  return 0;
}
