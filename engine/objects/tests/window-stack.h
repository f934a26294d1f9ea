// A stack with a window of its own that notes in the test log every event
// the dispatcher gives it, and a screen that numbers each window by its
// handle, for the window event tests.
#pragma once

#include <cstdint>
#include <string>

#include "engine/objects/font.h"
#include "engine/objects/tests/scripted-tree.h"

class KrTestWindowStack : public KrStack {
 public:
  void setWindow(void *window) { m_window = static_cast<KrWindow>(window); }
  KrCursor *getCursor() const { return m_cursor; }
  void setCursor(KrCursor *cursor) { m_cursor = cursor; }
  uint32_t close() override {
    s_log.push_back("close");
    return KrStack::close();
  }
  void focusIn() override { s_log.push_back("focusIn"); }
  void focusOut() override { s_log.push_back("focusOut"); }
  bool keyDown(__KrString *text, uint32_t key) override { return note("keyDown", text, key); }
  bool keyUp(__KrString *text, uint32_t key) override { return note("keyUp", text, key); }
  bool mouseMove(int16_t x, int16_t y) override {
    s_log.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    return true;
  }
  bool mouseDown(uint16_t button) override { return note("down", nullptr, button); }
  bool mouseUp(uint16_t button, bool released) override { return note(released ? "release" : "up", nullptr, button); }
  bool mouseDoubleDown(uint16_t button) override { return note("doubleDown", nullptr, button); }
  bool mouseDoubleUp(uint16_t button) override { return note("doubleUp", nullptr, button); }
  void mouseLeave() override { s_log.push_back("leave"); }
  bool recomputeFonts(KrFont *parent_font, bool force) override {
    s_log.push_back("fonts " + KrTestText(KrNameGetString(KrFontGetName(parent_font))) + " " +
                    std::to_string(KrFontGetSize(parent_font)));
    return false;
  }

  // What the key and button events answer.
  bool handled = true;

 private:
  bool note(const char *what, __KrString *text, uint32_t value) {
    std::string entry = std::string(what) + " " + std::to_string(value);
    if (text != nullptr && !KrStringIsEmpty(text)) entry += " \"" + KrTestText(text) + "\"";
    s_log.push_back(entry);
    return handled;
  }
};

class KrTestWindowScreen : public QueueScreen {
 public:
  uint32_t windowToId(KrWindow window) override { return uint32_t(reinterpret_cast<uintptr_t>(window)); }
};
