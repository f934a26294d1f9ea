// The engine's clipboard object: the engine's kinds of content (text,
// styled field text, RTF, HTML, images, file lists, pickled objects and
// private data) as representations of a raw clipboard's item, and back,
// and the nested lock by which several reads and writes meet the platform
// once. The engine keeps three: the system clipboard, the selection
// clipboard and the drag board.
#pragma once

#include <cstdint>

#include "engine/exec/raw-clipboard.h"
#include "engine/runtime/wiring.h"
#include "foundation/foundation.h"

class KrField;
class KrParagraph;

// The forms scripts name by the key of a clipboard or drag data property.
// 5 and 6 are RTF and HTML made from or into styled text; 11 and 12 are
// the RTF and HTML as stored.
enum KrClipboardDataKind : uint32_t {
  kKrClipboardDataNone = 0,
  kKrClipboardDataText = 1,
  kKrClipboardDataUnicode = 2,
  kKrClipboardDataStyles = 3,
  kKrClipboardDataStyledText = 4,
  kKrClipboardDataRTFText = 5,
  kKrClipboardDataHTMLText = 6,
  kKrClipboardDataImage = 7,
  kKrClipboardDataFiles = 8,
  kKrClipboardDataPrivate = 9,
  kKrClipboardDataObjects = 10,
  kKrClipboardDataRTF = 11,
  kKrClipboardDataHTML = 12,
  kKrClipboardDataPNG = 13,
  kKrClipboardDataGIF = 14,
  kKrClipboardDataJPEG = 15,
  kKrClipboardDataWinBitmap = 16,
  kKrClipboardDataWinMetafile = 17,
  kKrClipboardDataWinEnhancedMetafile = 18,
};

// The known types of the raw clipboards that the clipboard reads and
// writes.
enum KrClipboardType : uint32_t {
  kKrClipboardTypeUTF8Text = 0,
  kKrClipboardTypeUTF16Text = 1,
  kKrClipboardTypeNativeText = 4,
  kKrClipboardTypeRTF = 5,
  kKrClipboardTypeHTML = 6,
  kKrClipboardTypePNG = 7,
  kKrClipboardTypeGIF = 8,
  kKrClipboardTypeJPEG = 9,
  kKrClipboardTypeWinMetafile = 11,
  kKrClipboardTypeWinEnhancedMetafile = 12,
  kKrClipboardTypeDIB = 13,
  kKrClipboardTypeDIBV5 = 14,
  kKrClipboardTypeObjects = 15,
  kKrClipboardTypeStyledText = 16,
  kKrClipboardTypeFile = 17,
  kKrClipboardTypeFileList = 18,
};

class KrClipboard {
 public:
  KrClipboard(const KrClipboard &) = delete;
  KrClipboard &operator=(const KrClipboard &) = delete;

  void retain() { m_references += 1; }
  void release();

  // Retains the raw clipboard, which the clipboard then owns.
  void setRawClipboard(KrRawClipboard *raw);
  KrRawClipboard *getRawClipboard() const { return m_raw; }

  // Only the first lock pulls the platform's contents (unless skip_pull),
  // dropping the private data when another program has taken the platform
  // clipboard; only the outermost unlock pushes, and only a change.
  bool lock(bool skip_pull = false);
  bool unlock();
  bool isLocked() const { return m_locks != 0; }
  bool isOwned() { return m_raw->isOwned(); }
  bool pullUpdates();
  bool pushUpdates(bool force);
  bool flushData() { return m_raw->flushData(); }
  void releaseExternalContents();
  bool clear();
  bool isEmpty() { return !m_raw->hasContents() && m_private == nullptr; }
  bool isDragBoard() const { return m_drag_board; }

  // Writes, each in its own lock; contents from outside the program are
  // cleared first, never extended.
  bool addText(__KrString *text);
  bool addStyledText(__KrData *pickle);
  bool addRTFText(__KrData *rtf);
  bool addHTMLText(__KrString *html);
  bool addRawRTF(__KrData *rtf);
  bool addRawHTML(__KrString *html);
  bool addObjects(__KrData *pickle);
  bool addFileList(__KrString *paths);
  bool addPNG(__KrData *data) { return addData(kKrClipboardTypePNG, data); }
  bool addGIF(__KrData *data) { return addData(kKrClipboardTypeGIF, data); }
  bool addJPEG(__KrData *data) { return addData(kKrClipboardTypeJPEG, data); }
  bool addWinMetafile(__KrData *data) { return addData(kKrClipboardTypeWinMetafile, data); }
  bool addWinEnhancedMetafile(__KrData *data) { return addData(kKrClipboardTypeWinEnhancedMetafile, data); }
  // A "BM" file, stored in the platform's bitmap form.
  bool addWinBitmap(__KrData *file);
  // PNG, GIF, JPEG or "BM" data, by its signature; false for anything else.
  bool addImage(__KrData *data);
  bool setPrivateData(__KrData *data);

  bool hasText();
  bool hasFileList();
  bool hasObjects() { return has(kKrClipboardTypeObjects); }
  bool hasStyledText() { return has(kKrClipboardTypeStyledText); }
  bool hasRawRTF() { return has(kKrClipboardTypeRTF); }
  bool hasRawHTML() { return has(kKrClipboardTypeHTML); }
  bool hasPNG() { return has(kKrClipboardTypePNG); }
  bool hasGIF() { return has(kKrClipboardTypeGIF); }
  bool hasJPEG() { return has(kKrClipboardTypeJPEG); }
  bool hasWinBitmap();
  bool hasWinMetafile() { return has(kKrClipboardTypeWinMetafile); }
  bool hasWinEnhancedMetafile() { return has(kKrClipboardTypeWinEnhancedMetafile); }
  bool hasImage();
  bool hasAnyStyledText();
  bool hasAnyText();
  bool hasPrivateData() const { return m_private != nullptr; }

  // Reads; each answers a new value, false when the clipboard holds none.
  bool copyDataOfType(uint32_t type, __KrData *&r_data);
  bool copyTextOfType(uint32_t type, __KrString *&r_text);
  bool copyText(__KrString *&r_text);
  bool copyFileList(__KrString *&r_paths);
  // Styled text, else RTF, else HTML, else plain text, as a pickle.
  bool copyStyledText(__KrData *&r_pickle);
  bool copyRTFText(__KrData *&r_rtf);
  bool copyHTMLText(__KrString *&r_html);
  bool copyRawRTF(__KrData *&r_rtf) { return copyDataOfType(kKrClipboardTypeRTF, r_rtf); }
  bool copyRawHTML(__KrString *&r_html);
  bool copyObjects(__KrData *&r_pickle) { return copyDataOfType(kKrClipboardTypeObjects, r_pickle); }
  bool copyPNG(__KrData *&r_data) { return copyDataOfType(kKrClipboardTypePNG, r_data); }
  bool copyGIF(__KrData *&r_data) { return copyDataOfType(kKrClipboardTypeGIF, r_data); }
  bool copyJPEG(__KrData *&r_data) { return copyDataOfType(kKrClipboardTypeJPEG, r_data); }
  bool copyWinMetafile(__KrData *&r_data) { return copyDataOfType(kKrClipboardTypeWinMetafile, r_data); }
  bool copyWinEnhancedMetafile(__KrData *&r_data) {
    return copyDataOfType(kKrClipboardTypeWinEnhancedMetafile, r_data);
  }
  // The bitmap as a "BM" file.
  bool copyWinBitmap(__KrData *&r_file);
  // PNG, else JPEG, else GIF, else the bitmap.
  bool copyImage(__KrData *&r_data);
  bool copyPrivateData(__KrData *&r_data);
  // Paragraphs owned by the field, made from the styled text (read in the
  // context of the field's stack), else from the plain text; null when
  // the clipboard holds neither.
  KrParagraph *copyAsFieldParagraphs(KrField *field);

  // ---- Content kinds and item access.
  // What the clipboard mainly holds, as a script names it: objects, else
  // files, else any text, else an image, else private data, else nothing.
  KrClipboardDataKind getContentKind();
  // 1 when the first image or text form of item 0 is PNG, GIF or JPEG, -1
  // when it is text of any kind, 0 when there is none.
  int32_t getFirstContentKind();
  // Item 0, borrowed; null when there is none.
  KrRawClipboardItem *getItem() { return m_raw->getItem(0); }
  // Item 0 about to be written (made and pushed when missing), the change
  // marked to be pushed at the last unlock; null when none could be made.
  KrRawClipboardItem *getItemForWrite();
  // A styledText array, as styled text.
  bool addStyledTextArray(__KrArray *array);
  bool copyStyledTextArray(__KrArray *&r_array);

 private:
  friend KrClipboard *KrClipboardCreate(KrRawClipboard *raw, bool drag_board);
  KrClipboard() = default;
  ~KrClipboard();

  // Whether item 0 has the known type (false without a name).
  bool has(uint32_t type);
  // Takes item 0 for a write, made when missing, after clearing foreign
  // contents; null when none could be had. Called under a lock.
  KrRawClipboardItem *prepareWrite();
  // Adds the data under the known type; true when the type has no name.
  bool addRepresentation(KrRawClipboardItem *item, uint32_t type, __KrData *data);
  bool addTextRepresentations(KrRawClipboardItem *item, __KrString *text);
  bool addStyledTextRepresentations(KrRawClipboardItem *item, __KrData *pickle);
  bool addData(uint32_t type, __KrData *data);
  void dropPrivateData();

  uint32_t m_references = 1;
  KrRawClipboard *m_raw = nullptr;
  uint32_t m_locks = 0;
  __KrData *m_private = nullptr;
  bool m_dirty = false;
  bool m_drag_board = false;
};

// The raw clipboards the engine's three clipboards drive: the platform's
// for the system clipboard, and ones kept inside the program for the
// selection clipboard and the drag board. Each answers a new raw clipboard.
struct KrClipboardPlatform {
  KrHook<KrRawClipboard *()> make_system;
  KrHook<KrRawClipboard *()> make_private;
};
KR_HOOK_TABLE_MEMBERS(KrClipboardPlatform, "make_system", "make_private");
extern KrClipboardPlatform KrTheClipboardPlatform;

// A raw clipboard kept inside the program that names the known types as
// the Windows clipboard does: the system clipboard of headless runs and of
// native tests, and the other two everywhere but Windows.
KrRawClipboard *KrClipboardCreateNamedPrivateRaw();
// Installs it as both raw clipboards.
void KrClipboardInstallPrivatePlatform();
// Installs the Windows ones (clipboard-win32.cpp).
void KrClipboardInstallWin32();

KrClipboard *KrClipboardCreateSystem();
KrClipboard *KrClipboardCreatePrivate();
// Stays locked for the whole run, so only drag and drop pulls and pushes.
KrClipboard *KrClipboardCreateDragBoard();

// The engine's three clipboards, made together on first use (and again
// after the globals are reset) and released at the engine's close, the
// system one flushed first so that its data outlives the program. Opening
// them when they are made does nothing; false, with none made, when one
// cannot be made.
extern KrClipboard *KrTheClipboard;
extern KrClipboard *KrTheSelectionClipboard;
extern KrClipboard *KrTheDragBoard;
bool KrClipboardsOpen();
void KrClipboardsClose();

// Styled text, the pickle of one styled-text holder, to and from the other
// forms, over the template field. Each answers a new value, or false.
bool KrStyledTextPickleToText(__KrData *pickle, __KrString *&r_text);
bool KrStyledTextPickleToRTF(__KrData *pickle, __KrData *&r_rtf);
bool KrStyledTextPickleToHTML(__KrData *pickle, __KrString *&r_html);
bool KrStyledTextPickleFromText(__KrString *text, __KrData *&r_pickle);
bool KrStyledTextPickleFromRTF(__KrData *rtf, __KrData *&r_pickle);
bool KrStyledTextPickleFromHTML(__KrString *html, __KrData *&r_pickle);
bool KrStyledTextPickleToStyledTextArray(__KrData *pickle, __KrArray *&r_array);
// The holder's owner is the default stack, whose fonts the array names.
bool KrStyledTextPickleFromStyledTextArray(__KrArray *array, __KrData *&r_pickle);
