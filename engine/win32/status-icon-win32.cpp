// The status icon: one icon of the hidden window in the notification area,
// with a tool tip and a popup menu built from the script's menu text. The
// shell reports the mouse on it through the hidden window's procedure.
#include "engine/win32/status-icon-win32.h"

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/images/image-bitmap.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/image.h"
#include "engine/objects/stack.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/predefined-names.h"
#include "engine/win32/screen-win32.h"
#include "engine/win32/tray-icon-win32.h"
#include "foundation/string.h"

namespace {

// The shell's balloon click, which it sends as a mouse message would.
constexpr UINT kBalloonUserClick = WM_USER + 5;

// Set by a double click on the status icon: the release that follows it is
// no click of its own.
bool s_double_click = false;

// The menu the notification area shows now, and whether the screen let go
// of it meanwhile (a script replaced it, or the screen closed): the shown
// menu outlives that until its loop ends, so that the loop never runs on a
// destroyed menu and the choice made in it is still read from it.
HMENU s_shown_menu = nullptr;
bool s_shown_menu_released = false;

struct MenuItem {
  std::u16string label;
  std::u16string tag;
  bool disabled = false;
  uint32_t depth = 0;
  UINT id = 0;
  std::vector<MenuItem> children;
};

// One item a line; the labels end at a vertical bar, after which the tag
// runs to the line's end.
std::vector<MenuItem> ParseLines(const char16_t *text, uint32_t length) {
  std::vector<MenuItem> lines;
  uint32_t at = 0;
  while (at < length) {
    uint32_t end = at;
    while (end < length && text[end] != u'\n') ++end;
    MenuItem item;
    item.id = UINT(lines.size() + 1);
    uint32_t start = at;
    while (start < end && text[start] == u'\t') ++start;
    item.depth = start - at;
    uint32_t bar = start;
    while (bar < end && text[bar] != u'|') ++bar;
    item.label.assign(text + start, bar - start);
    if (bar < end) item.tag.assign(text + bar + 1, end - bar - 1);
    item.disabled = !item.label.empty() && item.label[0] == u'(' && (item.label.size() < 2 || item.label[1] != u'(');
    lines.push_back(std::move(item));
    at = end + 1;
  }
  return lines;
}

// The items from the index on that are deeper than the parent's depth,
// each with its own deeper followers as its children.
std::vector<MenuItem> TakeLevel(std::vector<MenuItem> &lines, size_t &x_index, int64_t parent_depth) {
  std::vector<MenuItem> level;
  while (x_index < lines.size() && int64_t(lines[x_index].depth) > parent_depth) {
    MenuItem item = std::move(lines[x_index++]);
    item.children = TakeLevel(lines, x_index, item.depth);
    level.push_back(std::move(item));
  }
  return level;
}

char16_t *CopyTag(const std::u16string &text) {
  auto *copy = new (std::nothrow) char16_t[text.size() + 1];
  if (copy == nullptr) return nullptr;
  text.copy(copy, text.size());
  copy[text.size()] = 0;
  return copy;
}

bool AddItems(HMENU menu, const std::vector<MenuItem> &items) {
  UINT position = 0;
  for (const MenuItem &item : items) {
    MENUITEMINFOW info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA | MIIM_TYPE;
    info.wID = item.id;
    if (item.label == u"-") {
      info.fType = MFT_SEPARATOR;
    } else {
      info.fType = MFT_STRING;
      info.dwTypeData = const_cast<LPWSTR>(reinterpret_cast<const wchar_t *>(item.label.c_str()));
      info.cch = UINT(item.label.size());
    }
    if (item.disabled) info.fState = MFS_DISABLED | MFS_GRAYED;
    if (!item.children.empty()) {
      info.hSubMenu = CreatePopupMenu();
      if (info.hSubMenu == nullptr) return false;
      if (!AddItems(info.hSubMenu, item.children)) {
        KrWin32StatusIconMenuDestroy(info.hSubMenu);
        return false;
      }
    }
    char16_t *tag = CopyTag(item.tag.empty() ? item.label : item.tag);
    info.dwItemData = reinterpret_cast<ULONG_PTR>(tag);
    if (tag == nullptr || !InsertMenuItemW(menu, position++, TRUE, &info)) {
      delete[] tag;
      if (info.hSubMenu != nullptr) KrWin32StatusIconMenuDestroy(info.hSubMenu);
      return false;
    }
  }
  return true;
}

MENUITEMINFOW ItemAt(HMENU menu, int position) {
  MENUITEMINFOW info = {};
  info.cbSize = sizeof info;
  info.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_DATA;
  if (!GetMenuItemInfoW(menu, UINT(position), TRUE, &info)) info = {};
  return info;
}

const char16_t *TagOf(const MENUITEMINFOW &info) { return reinterpret_cast<const char16_t *>(info.dwItemData); }

// The tags down to the item, each followed by a bar as the search returns
// through its parents; false when it is not in the menu.
bool FindPath(HMENU menu, UINT id, std::u16string &r_path) {
  const int count = GetMenuItemCount(menu);
  for (int position = 0; position < count; ++position) {
    const MENUITEMINFOW info = ItemAt(menu, position);
    std::u16string below;
    const bool found = info.wID == id || (info.hSubMenu != nullptr && FindPath(info.hSubMenu, id, below));
    if (!found) continue;
    r_path = TagOf(info) != nullptr ? TagOf(info) : u"";
    if (info.wID != id) r_path += u'|' + below;
    return true;
  }
  return false;
}

KrObject *DefaultCard() {
  KrStack *stack = KrDefaultStack.getObject();
  if (stack == nullptr) return nullptr;
  KrCard *card = stack->getCurrentCard();
  return card != nullptr ? static_cast<KrObject *>(card) : stack;
}

// The menu pops up at the pointer; the hidden window is brought forward
// first so that a click elsewhere closes it.
// A press on the icon while its menu shows, which the menu's own loop
// delivers, opens no second one.
void ShowMenu(KrWin32Screen &screen) {
  if (s_shown_menu != nullptr) return;
  if (KrObject *target = DefaultCard()) target->message(KrNameStatusIconMenuOpening, nullptr, true, false, false);
  HMENU menu = screen.getStatusIconMenu();
  if (menu == nullptr) return;
  POINT pointer;
  if (!GetCursorPos(&pointer)) return;
  HWND hidden = screen.getHiddenWindow();
  SetForegroundWindow(hidden);
  PostMessageW(hidden, WM_NULL, 0, 0);
  s_shown_menu = menu;
  s_shown_menu_released = false;
  const UINT chosen = UINT(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, pointer.x, pointer.y,
                                          0, hidden, nullptr));
  s_shown_menu = nullptr;
  KrAutoValue<__KrString> path;
  const bool picked = chosen != 0 && KrWin32MenuItemPath(menu, chosen, path.out());
  // A screen that let go of the menu while it showed left it to go now.
  if (s_shown_menu_released) KrWin32StatusIconMenuDestroy(menu);
  if (!picked) return;
  if (KrObject *target = DefaultCard()) target->messageWithString(KrNameStatusIconMenuPick, path.get());
}

}  // namespace

void KrWin32SendToDefaultCard(__KrName *message, int32_t value) {
  if (KrObject *target = DefaultCard()) target->messageWithInteger(message, value);
}

bool KrWin32IconFromImageId(uint32_t id, HICON &r_icon) {
  if (id == 0 || KrTheDispatcher == nullptr) return false;
  auto *image = static_cast<KrImage *>(KrTheDispatcher->findObjectInStacks(kKrObjectTypeImage, id));
  if (image == nullptr) return false;
  const int width = GetSystemMetrics(SM_CXICON), height = GetSystemMetrics(SM_CYICON);
  const KrPoint size = {int16_t(width), int16_t(height)};
  KrImageBitmap *bitmap = nullptr;
  if (!image->lockBitmapAtSize(false, true, &size, bitmap)) return false;
  const bool made = KrWin32IconFromImage(bitmap, uint32_t(width), uint32_t(height), false, 0, 0, r_icon);
  image->unlockBitmap(bitmap);
  return made;
}

HMENU KrWin32StatusIconMenuCreate(const char16_t *text, uint32_t length) {
  std::vector<MenuItem> lines = ParseLines(text, length);
  size_t index = 0;
  std::vector<MenuItem> items = TakeLevel(lines, index, -1);
  if (items.empty()) return nullptr;
  HMENU menu = CreatePopupMenu();
  if (menu != nullptr && !AddItems(menu, items)) {
    KrWin32StatusIconMenuDestroy(menu);
    menu = nullptr;
  }
  return menu;
}

void KrWin32StatusIconMenuDestroy(HMENU menu) {
  if (menu == nullptr) return;
  const int count = GetMenuItemCount(menu);
  for (int position = 0; position < count; ++position) {
    MENUITEMINFOW info = ItemAt(menu, position);
    delete[] TagOf(info);
    if (info.hSubMenu != nullptr) {
      KrWin32StatusIconMenuDestroy(info.hSubMenu);
      // Gone with its parent's item rather than destroyed twice.
      info.fMask = MIIM_SUBMENU;
      info.hSubMenu = nullptr;
      SetMenuItemInfoW(menu, UINT(position), TRUE, &info);
    }
  }
  DestroyMenu(menu);
}

void KrWin32StatusIconMenuRelease(HMENU menu) {
  if (menu != nullptr && menu == s_shown_menu)
    s_shown_menu_released = true;
  else
    KrWin32StatusIconMenuDestroy(menu);
}

bool KrWin32MenuItemPath(HMENU menu, UINT id, __KrString *&r_path) {
  std::u16string path;
  if (menu == nullptr || !FindPath(menu, id, path)) return false;
  return KrStringCreateWithChars(path.data(), uint32_t(path.size()), r_path);
}

void KrWin32Screen::configureStatusIcon(uint32_t icon_id, __KrString *menu, __KrString *tooltip) {
  HICON icon = nullptr;
  if (icon_id != 0 && !KrWin32IconFromImageId(icon_id, icon)) icon = nullptr;
  KrWin32StatusIconMenuRelease(m_status_icon_menu);
  m_status_icon_menu = nullptr;
  if (icon == nullptr) {
    KrWin32TrayIconRemove();
    return;
  }
  std::u16string tip;
  if (tooltip != nullptr) {
    tip.resize(KrStringGetLength(tooltip));
    KrStringGetChars(tooltip, {0, uint32_t(tip.size())}, tip.data());
  }
  KrWin32TrayIconShow(m_hidden_window, icon, kKrStatusIconMessage, tip.data(), uint32_t(tip.size()));
  DestroyIcon(icon);
  if (menu != nullptr && KrStringGetLength(menu) > 0) {
    std::u16string text(KrStringGetLength(menu), u'\0');
    KrStringGetChars(menu, {0, uint32_t(text.size())}, text.data());
    m_status_icon_menu = KrWin32StatusIconMenuCreate(text.data(), uint32_t(text.size()));
  }
}

void KrWin32ScreenStatusIconEvent(HWND, UINT notification) {
  switch (notification) {
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case kBalloonUserClick:
      if (s_double_click) {
        s_double_click = false;
        return;
      }
      KrWin32SendToDefaultCard(KrNameStatusIconClick,
                               notification == WM_LBUTTONUP ? 1 : notification == WM_RBUTTONUP ? 2 : 3);
      return;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
      s_double_click = true;
      KrWin32SendToDefaultCard(KrNameStatusIconDoubleClick,
                               notification == WM_LBUTTONDBLCLK ? 1 : notification == WM_RBUTTONDBLCLK ? 2 : 3);
      return;
    case WM_RBUTTONDOWN:
      if (KrWin32Screen *screen = KrWin32ScreenCurrent(); screen != nullptr && screen->getStatusIconMenu() != nullptr)
        ShowMenu(*screen);
      return;
    default:
      return;
  }
}
