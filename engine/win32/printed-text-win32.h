// The Win32 side of the printed text runs: the cached, normalised GDI fonts
// the layout shapes with, and the registry walk that reads the font-link
// table.
#pragma once

#include <windows.h>
#include <usp10.h>

#include "engine/win32/printed-text.h"

// A GDI font made at height -256, so that one entry serves every size, with
// its Uniscribe cache and the font-link record of its face.
struct KrPrintFontEntry {
  KrPrintFontEntry *next;
  KrPrintFontLink *link;
  LOGFONTA description;
  HFONT font;
  SCRIPT_CACHE cache;
};

// The entry of the font's description at height -256, made when new.
bool KrPrintFontEntryGet(HFONT font, KrPrintFontEntry *&r_entry);
// The entry of the index-th face linked to the entry's face.
bool KrPrintFontEntryGetLinked(KrPrintFontEntry *entry, uint32_t index, KrPrintFontEntry *&r_entry);

// Calls back with every value of the key; false when the key cannot be read.
using KrRegistryValueCallback = void (*)(void *data, const char *name, uint32_t type, const uint8_t *bytes,
                                         uint32_t count);
bool KrRegistryEnumValues(HKEY root, const char *path, KrRegistryValueCallback callback, void *data);

// KrPrintFontLinksLoad over another key.
bool KrPrintFontLinksLoadFrom(HKEY root, const char *path);
