// A raw clipboard kept inside the program that stands for the platform's:
// it counts its exchanges with the platform, and can stand for contents
// another program put there, for a clipboard another program took, or for
// one that cannot be opened.
#pragma once

#include "engine/exec/clipboard.h"

class KrTestRawClipboard final : public KrRawClipboard {
 public:
  KrTestRawClipboard() : m_inner(KrClipboardCreateNamedPrivateRaw()) {}
  ~KrTestRawClipboard() override { delete m_inner; }
  bool hasContents() override { return m_inner->hasContents(); }
  KrRawClipboardItem *getItem(uint32_t index) override { return m_inner->getItem(index); }
  void clear() override {
    external = false;
    m_inner->clear();
  }
  bool isOwned() override { return owned; }
  bool isExternal() override { return external; }
  KrRawClipboardItem *createNewItem() override { return m_inner->createNewItem(); }
  bool pushItem(KrRawClipboardItem *item) override { return m_inner->pushItem(item); }
  bool pushUpdates() override { return ++pushes, true; }
  bool pullUpdates() override { return ++pulls, !pull_fails; }
  uint32_t getMaximumItemCount() override { return 1; }
  __KrString *getKnownTypeString(uint32_t type) override { return m_inner->getKnownTypeString(type); }

  int pulls = 0;
  int pushes = 0;
  bool owned = true;
  bool external = false;
  bool pull_fails = false;

 private:
  KrRawClipboard *m_inner;
};
