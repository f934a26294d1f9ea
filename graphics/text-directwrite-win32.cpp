// Text through DirectWrite: the process-wide factory, text formats made from
// GDI font handles, width and image-bounds measuring from text layouts, and
// drawing through a text renderer whose glyph runs are handed to the drawing
// context as glyph outlines, filled with the context's fill settings. Only our
// own portable headers are included beside the Windows ones.
#include <windows.h>
#include <d2d1.h>
#include <dwrite.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <new>

#include "foundation/memory.h"
#include "foundation/proper-list.h"
#include "foundation/string.h"
#include "graphics/text-directwrite.h"

namespace {

// Null when DirectWrite could not be started. MakeFormat and ListFamilies test it before use, and
// the private-file calls rely on s_private_paths instead, which is set only once the factory
// exists.
IDWriteFactory *s_factory = nullptr;
IDWriteGdiInterop *s_interop = nullptr;
IDWriteTextAnalyzer *s_analyzer = nullptr;
IDWriteFontCollectionLoader *s_loader = nullptr;
// The private font files' paths (null until the loader is registered) and
// the collection made from them (null until a first file is added).
__KrProperList *s_private_paths = nullptr;
// MakeFormat looks here before it turns to the system's fonts. Once made it is replaced but not
// dropped until Finalize, so removing the last file leaves a collection of no families rather than
// null.
IDWriteFontCollection *s_private_collection = nullptr;

// Drops one reference and clears the pointer, so a second call on the same pointer does nothing
// and Initialize can run again after Finalize.
template <typename T>
void Release(T *&x_object) {
  if (x_object != nullptr) x_object->Release();
  x_object = nullptr;
}

// Holds one COM reference for a scope.
template <typename T>
struct Held {
  // Filled by passing &p as an out-parameter. It must be null at that point, since the call
  // overwrites it without releasing what it held.
  T *p = nullptr;
  ~Held() { Release(p); }
};

// Hands the object out, with a reference, for IUnknown and its own
// interfaces.
template <typename T>
HRESULT Query(T *object, bool own, void **r_object) {
  // The object's address is handed out as it stands for IUnknown and the derived interfaces alike,
  // which works because the classes here each have a single chain of interface bases.
  if (own) {
    object->AddRef();
    *r_object = object;
    return S_OK;
  }
  *r_object = nullptr;
  return E_NOINTERFACE;
}

// Names the locale twice: for the text formats made in MakeFormat and for choosing among a
// family's names in AppendFamilyName.
const WCHAR kLocale[] = {'e', 'n', '-', 'u', 's', 0};

// Hands DirectWrite the font files of a path list, one by one. The list's
// address is the collection key.
class PrivateFontFileEnumerator final : public IDWriteFontFileEnumerator {
 public:
  // Takes its own reference on the list and the factory, since DirectWrite may keep the enumerator
  // after the call that made it returns. It starts before the first file, so MoveNext has to
  // succeed once before GetCurrentFontFile has anything to give.
  PrivateFontFileEnumerator(IDWriteFactory *factory, __KrProperList *paths)
      : paths_(static_cast<__KrProperList *>(KrValueRetain(paths))), factory_(factory) {
    factory_->AddRef();
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void **r_object) override {
    return Query(this, id == __uuidof(IUnknown) || id == __uuidof(IDWriteFontFileEnumerator), r_object);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is copied to a local because the members are gone after delete this.
    ULONG left = --references_;
    if (left == 0) {
      factory_->Release();
      KrValueRelease(paths_);
      if (current_ != nullptr) current_->Release();
      delete this;
    }
    return left;
  }
  HRESULT STDMETHODCALLTYPE MoveNext(BOOL *r_has_current) override {
    // index_ is the next path to open, not the current one. With two paths, the calls see 0, then
    // 1, then 2, and the third reports the end. An empty list ends at the first call, and the end
    // is a success, not an error.
    if (index_ >= KrProperListGetLength(paths_)) {
      *r_has_current = FALSE;
      return S_OK;
    }
    __KrValue *path = KrProperListFetchElementAtIndex(paths_, index_);
    char16_t *units;
    // The converted text belongs to this method and is freed as soon as the file reference has
    // been made, before the result is looked at, so both outcomes free it.
    if (!KrStringConvertToWString(static_cast<__KrString *>(path), units)) return E_OUTOFMEMORY;
    IDWriteFontFile *file;
    HRESULT result = factory_->CreateFontFileReference(reinterpret_cast<const WCHAR *>(units), nullptr, &file);
    KrMemoryDeallocate(units);
    if (FAILED(result)) return result;
    // The index and the current file change only once the new file reference exists. A failed call
    // therefore leaves the enumerator where it was.
    index_ += 1;
    if (current_ != nullptr) current_->Release();
    current_ = file;
    *r_has_current = TRUE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetCurrentFontFile(IDWriteFontFile **r_file) override {
    if (current_ == nullptr) return E_FAIL;
    // The caller gets a reference of its own, so the file outlives the next MoveNext, which
    // releases the enumerator's.
    current_->AddRef();
    *r_file = current_;
    return S_OK;
  }

 private:
  __KrProperList *paths_;
  uint32_t index_ = 0;
  IDWriteFontFile *current_ = nullptr;
  IDWriteFactory *factory_;
  // Starts at 1 for whoever creates the object, so creation needs no AddRef.
  // CreateEnumeratorFromKey passes that first reference on to DirectWrite.
  std::atomic<ULONG> references_{1};
};

// Called back by DirectWrite while RebuildPrivateCollection makes a collection. It keeps no list
// itself: the key carries the list's address.
class PrivateFontCollectionLoader final : public IDWriteFontCollectionLoader {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void **r_object) override {
    return Query(this, id == __uuidof(IUnknown) || id == __uuidof(IDWriteFontCollectionLoader), r_object);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE CreateEnumeratorFromKey(IDWriteFactory *factory, const void *key, UINT32 key_size,
                                                    IDWriteFontFileEnumerator **r_enumerator) override {
    __KrProperList *paths;
    // The key is the bytes of one pointer, as RebuildPrivateCollection passes them, so another
    // size cannot be a key of ours. The bytes are copied out because a void pointer promises no
    // alignment. The list must still be alive here, and the enumerator then retains it.
    if (key_size != sizeof paths) return E_INVALIDARG;
    std::memcpy(&paths, key, sizeof paths);
    *r_enumerator = new (std::nothrow) PrivateFontFileEnumerator(factory, paths);
    return *r_enumerator == nullptr ? E_OUTOFMEMORY : S_OK;
  }

 private:
  std::atomic<ULONG> references_{1};
};

// Reports success even when DirectWrite is missing, so that the rest of graphics can start. Each
// early return leaves the later pointers null, and the functions below read that as the feature
// being absent.
bool Initialize() {
  if (FAILED(DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory),
                                 reinterpret_cast<IUnknown **>(&s_factory)))) {
    s_factory = nullptr;
    return true;  // text then measures 0 and draws nothing
  }
  if (FAILED(s_factory->GetGdiInterop(&s_interop))) {
    s_interop = nullptr;
    return true;
  }
  if (FAILED(s_factory->CreateTextAnalyzer(&s_analyzer))) {
    s_analyzer = nullptr;
    return true;
  }
  s_loader = new (std::nothrow) PrivateFontCollectionLoader;
  // The path list is set only after the loader is registered. Its being non-null is thus what
  // tells AddPrivateFile and RemovePrivateFile that a custom collection can be made.
  if (s_loader != nullptr && SUCCEEDED(s_factory->RegisterFontCollectionLoader(s_loader)))
    s_private_paths = static_cast<__KrProperList *>(KrValueRetain(kKrEmptyProperList));
  return true;
}

// Runs against the order of Initialize: the collection goes before its loader, and the factory
// goes last because unregistering the loader needs it. s_loader is non-null only if the factory
// was made, so the call through s_factory has an object.
void Finalize() {
  KrValueRelease(s_private_paths);
  s_private_paths = nullptr;
  Release(s_private_collection);
  if (s_loader != nullptr) s_factory->UnregisterFontCollectionLoader(s_loader);
  Release(s_loader);
  Release(s_analyzer);
  Release(s_interop);
  Release(s_factory);
}

bool InCollection(IDWriteFontCollection *collection, const WCHAR *face) {
  UINT32 index;
  BOOL exists = FALSE;
  // FindFamilyName succeeds for an unknown name too and reports it through exists, so both must be
  // tested. A null collection holds no face, which covers the time before a private file is added.
  return collection != nullptr && SUCCEEDED(collection->FindFamilyName(face, &index, &exists)) && exists;
}

// A face that is no family of the system's or the private collection (an
// alias such as "MS Shell Dlg", or a face the system lacks) becomes the face
// GDI draws the font in, which DirectWrite has.
void UseFaceGdiDrawsIn(HFONT font, WCHAR (&x_face)[LF_FACESIZE]) {
  Held<IDWriteFontCollection> system;
  if (FAILED(s_factory->GetSystemFontCollection(&system.p, FALSE))) return;
  // A face DirectWrite can find keeps its name. The private collection is asked as well, since
  // otherwise a privately added family would be swapped for whatever GDI picks in its place.
  if (InCollection(system.p, x_face) || InCollection(s_private_collection, x_face)) return;
  static HDC s_context = CreateCompatibleDC(nullptr);
  if (s_context == nullptr) return;
  HGDIOBJ old = SelectObject(s_context, font);
  WCHAR used[LF_FACESIZE] = {};
  // GDI's choice is taken only if the system collection has it. Otherwise the name asked for
  // stays, and the format is made with that.
  if (GetTextFaceW(s_context, LF_FACESIZE, used) != 0 && InCollection(system.p, used))
    lstrcpynW(x_face, used, LF_FACESIZE);
  // The caller's font must be selected out again, because GDI does not delete a font that is still
  // selected into a device context.
  SelectObject(s_context, old);
}

// The font's GDI description made into a DirectWrite text format.
bool MakeFormat(const KrGFont &font, IDWriteTextFormat *&r_format) {
  LOGFONTW description;
  // GetObjectW gives 0 for a handle that is null or no longer valid, which ends the call here with
  // r_format untouched.
  if (s_factory == nullptr || GetObjectW(static_cast<HFONT>(font.handle), sizeof description, &description) == 0)
    return false;
  UseFaceGdiDrawsIn(static_cast<HFONT>(font.handle), description.lfFaceName);
  // Italic is tested first and wins if both fields are set. An upright font with an orientation
  // above 0 is made oblique.
  DWRITE_FONT_STYLE style = description.lfItalic ? DWRITE_FONT_STYLE_ITALIC
                            : description.lfOrientation > 0 ? DWRITE_FONT_STYLE_OBLIQUE
                                                            : DWRITE_FONT_STYLE_NORMAL;
  // The size comes from the KrGFont, not from the description's lfHeight: a font created at -20
  // but passed with size 12 gives a format of 12.
  auto make = [&](IDWriteFontCollection *collection) {
    return SUCCEEDED(s_factory->CreateTextFormat(description.lfFaceName, collection,
                                                 static_cast<DWRITE_FONT_WEIGHT>(description.lfWeight), style,
                                                 DWRITE_FONT_STRETCH_NORMAL, float(font.size), kLocale, &r_format));
  };
  UINT32 index;
  BOOL exists = FALSE;
  // A family in both collections is taken from the private one. If the format cannot be made from
  // it, control falls through to the system's fonts.
  if (s_private_collection != nullptr &&
      SUCCEEDED(s_private_collection->FindFamilyName(description.lfFaceName, &index, &exists)) && exists &&
      make(s_private_collection))
    return true;
  // A null collection means the system's font collection to CreateTextFormat.
  return make(nullptr);
}

// Makes the private collection from a new path list; on success the list and
// collection replace the old ones, on failure the old ones stay.
bool RebuildPrivateCollection(__KrProperList *paths) {
  IDWriteFontCollection *collection;
  // The key is the address held in paths, passed as pointer-sized bytes. Since callers build the
  // new list while s_private_paths still holds the old one, the two lists have different addresses
  // and so different keys.
  if (FAILED(s_factory->CreateCustomFontCollection(s_loader, &paths, sizeof paths, &collection))) return false;
  KrValueRelease(s_private_paths);
  // A reference of its own is taken here; the caller still releases the one it has on paths.
  s_private_paths = static_cast<__KrProperList *>(KrValueRetain(paths));
  Release(s_private_collection);
  s_private_collection = collection;
  return true;
}

bool AddPrivateFile(__KrString *path) {
  if (s_private_paths == nullptr) return false;
  uint32_t index;
  // A path is held once however often it is added, so a single removal undoes repeated adds.
  if (KrProperListFirstIndexOfElement(s_private_paths, path, 0, index)) return true;
  __KrProperList *paths;
  if (!KrProperListMutableCopy(s_private_paths, paths)) return false;
  // The change is made to a copy, so that if the push or the rebuild fails, the list and
  // collection in use still match each other.
  bool done = KrProperListPushElementOntoBack(paths, path) && RebuildPrivateCollection(paths);
  KrValueRelease(paths);
  return done;
}

bool RemovePrivateFile(__KrString *path) {
  if (s_private_paths == nullptr) return false;
  uint32_t index;
  // Removing a path that is not in the list counts as success, and no collection is rebuilt.
  if (!KrProperListFirstIndexOfElement(s_private_paths, path, 0, index)) return true;
  __KrProperList *paths;
  if (!KrProperListMutableCopy(s_private_paths, paths)) return false;
  bool done = KrProperListRemoveElement(paths, index) && RebuildPrivateCollection(paths);
  KrValueRelease(paths);
  return done;
}

// The count is in UTF-16 code units, not bytes. With no limit on width or height the text is not
// wrapped, so only line breaks in the text itself start new lines. The layout keeps what it needs
// of the format, which may be released on return.
bool MakeLayout(const char16_t *text, uint32_t count, const KrGFont &font, IDWriteTextLayout *&r_layout) {
  Held<IDWriteTextFormat> format;
  if (!MakeFormat(font, format.p)) return false;
  return SUCCEEDED(s_factory->CreateTextLayout(reinterpret_cast<const WCHAR *>(text), count, format.p, INFINITY,
                                               INFINITY, &r_layout));
}

bool Measure(const char16_t *text, uint32_t count, const KrGFont &font, float &r_width) {
  Held<IDWriteTextLayout> layout;
  DWRITE_TEXT_METRICS metrics;
  if (!MakeLayout(text, count, font, layout.p) || FAILED(layout.p->GetMetrics(&metrics))) return false;
  // Trailing blanks count, so "Hello " measures wider than "Hello". MeasureImageBounds uses the
  // width without them.
  r_width = metrics.widthIncludingTrailingWhitespace;
  return true;
}

bool MeasureImageBounds(const char16_t *text, uint32_t count, const KrGFont &font, KrGRectangle &r_bounds) {
  Held<IDWriteTextLayout> layout;
  DWRITE_TEXT_METRICS metrics;
  DWRITE_LINE_METRICS line;
  UINT32 lines = 0;
  // There is room for one line's metrics only. Text of two or more lines makes GetLineMetrics fail
  // for lack of room, so "He\nllo" has no bounds.
  if (!MakeLayout(text, count, font, layout.p) || FAILED(layout.p->GetMetrics(&metrics)) ||
      FAILED(layout.p->GetLineMetrics(&line, 1, &lines)) || lines != 1)
    return false;
  // The layout measures down from its top, while the result is relative to the baseline. A line
  // whose baseline lies 19 below its top gives y = -19.
  r_bounds = {metrics.left, -line.baseline, metrics.width, metrics.height};
  return true;
}

// Adds glyph outlines to the context's current path, each moved by the
// glyph's place.
class OutlineSink final : public ID2D1SimplifiedGeometrySink {
 public:
  OutlineSink(KrGContext *context) : context_(context) {}
  // Set by DrawGlyphRun before each glyph. Outlines arrive relative to the glyph's own origin, and
  // Place adds this to every point.
  KrGPoint offset = {0, 0};

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void **r_object) override {
    return Query(this, id == __uuidof(IUnknown) || id == __uuidof(ID2D1SimplifiedGeometrySink), r_object);
  }
  // Lives on the drawing call's stack; DirectWrite only borrows it.
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  // The count is constant, so a Release does not delete an object that lives on the stack.
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  // The outline's own fill mode is ignored; Draw sets the non-zero rule for the whole path.
  void STDMETHODCALLTYPE SetFillMode(D2D1_FILL_MODE) override {}
  void STDMETHODCALLTYPE SetSegmentFlags(D2D1_PATH_SEGMENT) override {}
  void STDMETHODCALLTYPE BeginFigure(D2D1_POINT_2F start, D2D1_FIGURE_BEGIN) override {
    KrGContextMoveTo(context_, Place(start));
  }
  void STDMETHODCALLTYPE AddLines(const D2D1_POINT_2F *points, UINT32 count) override {
    for (UINT32 i = 0; i < count; ++i) KrGContextLineTo(context_, Place(points[i]));
  }
  void STDMETHODCALLTYPE AddBeziers(const D2D1_BEZIER_SEGMENT *beziers, UINT32 count) override {
    for (UINT32 i = 0; i < count; ++i)
      KrGContextCubicTo(context_, Place(beziers[i].point1), Place(beziers[i].point2), Place(beziers[i].point3));
  }
  // Figures are closed whichever way DirectWrite ends them, since the path is there to be filled.
  void STDMETHODCALLTYPE EndFigure(D2D1_FIGURE_END) override { KrGContextCloseSubpath(context_); }
  HRESULT STDMETHODCALLTYPE Close() override { return S_OK; }

 private:
  KrGPoint Place(D2D1_POINT_2F p) const { return {offset.x + p.x, offset.y + p.y}; }
  KrGContext *context_;
};

// The renderer for one draw: every run is placed from its own pen on the
// origin's baseline, whatever baseline origin the layout passes.
class TextRenderer final : public IDWriteTextRenderer {
 public:
  TextRenderer(float *pen, KrGContext *context, bool right_to_left, KrGPoint origin)
      : pen_(pen), context_(context), right_to_left_(right_to_left), direction_(right_to_left ? -1.0f : 1.0f),
        origin_(origin) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void **r_object) override {
    return Query(this,
                 id == __uuidof(IUnknown) || id == __uuidof(IDWriteTextRenderer) ||
                     id == __uuidof(IDWritePixelSnapping),
                 r_object);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  // Asks the layout not to move baselines to whole pixels, so outlines keep their fractional
  // positions.
  HRESULT STDMETHODCALLTYPE IsPixelSnappingDisabled(void *, BOOL *r_disabled) override {
    *r_disabled = TRUE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetCurrentTransform(void *, DWRITE_MATRIX *r_transform) override {
    KrGAffineTransform t = KrGContextGetDeviceTransform(context_);
    *r_transform = {t.a, t.b, t.c, t.d, t.tx, t.ty};
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPixelsPerDip(void *, FLOAT *r_pixels) override {
    KrGAffineTransform t = KrGContextGetDeviceTransform(context_);
    *r_pixels = std::sqrt((t.a * t.a + t.b * t.b + t.c * t.c + t.d * t.d) / 2);
    return S_OK;
  }
  // A layout may call this several times for one text, for instance where the font changes. The
  // pen lives outside the call, so each run starts where the last one ended.
  HRESULT STDMETHODCALLTYPE DrawGlyphRun(void *, FLOAT, FLOAT, DWRITE_MEASURING_MODE, const DWRITE_GLYPH_RUN *run,
                                         const DWRITE_GLYPH_RUN_DESCRIPTION *, IUnknown *) override {
    OutlineSink sink(context_);
    for (UINT32 i = 0; i < run->glyphCount; ++i) {
      float advance = run->glyphAdvances != nullptr ? run->glyphAdvances[i] : 0;
      // Right to left, the pen moves before the glyph is placed, because an outline extends
      // rightwards from its origin. With a width of 30 and advances of 10 and 20, the pen starts
      // at 30 and the glyphs sit at 20 and 0. Left to right, the same advances put them at 0 and
      // 10.
      if (right_to_left_) *pen_ += advance * direction_;
      float x = origin_.x + *pen_, y = origin_.y;
      if (run->glyphOffsets != nullptr) {
        // An advance offset runs along the reading direction, so 2 moves a glyph right in
        // left-to-right text and left otherwise.
        x += direction_ * run->glyphOffsets[i].advanceOffset;
        y += run->glyphOffsets[i].ascenderOffset;
      }
      if (!right_to_left_) *pen_ += advance * direction_;
      sink.offset = {x, y};
      // Glyphs are fetched one at a time without advances or offsets, as x and y already include
      // them. The right-to-left flag is FALSE for the same reason: the pen has dealt with
      // direction.
      if (FAILED(run->fontFace->GetGlyphRunOutline(run->fontEmSize, &run->glyphIndices[i], nullptr, nullptr, 1,
                                                   run->isSideways, FALSE, &sink)))
        return E_FAIL;
    }
    return S_OK;
  }
  // Decorations and inline objects are accepted and not drawn. Returning success lets the layout
  // go on with its remaining runs.
  HRESULT STDMETHODCALLTYPE DrawUnderline(void *, FLOAT, FLOAT, const DWRITE_UNDERLINE *, IUnknown *) override {
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DrawStrikethrough(void *, FLOAT, FLOAT, const DWRITE_STRIKETHROUGH *,
                                              IUnknown *) override {
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DrawInlineObject(void *, FLOAT, FLOAT, IDWriteInlineObject *, BOOL, BOOL,
                                             IUnknown *) override {
    return S_OK;
  }

 private:
  std::atomic<ULONG> references_{1};
  // Points at a local of Draw, so the renderer must not be used after that function returns.
  float *pen_;
  KrGContext *context_;
  bool right_to_left_;
  float direction_;
  KrGPoint origin_;
};

void Draw(KrGContext *context, const char16_t *text, uint32_t count, KrGPoint origin, const KrGFont &font,
          bool right_to_left) {
  Held<IDWriteTextLayout> layout;
  if (!MakeLayout(text, count, font, layout.p)) return;
  float pen = 0;
  if (right_to_left) {
    DWRITE_TEXT_METRICS metrics;
    if (FAILED(layout.p->GetMetrics(&metrics))) return;
    // Right-to-left text starts from its right edge and works back towards the origin, so both
    // directions cover the span that begins at origin.x.
    pen = metrics.width;
  }
  TextRenderer *renderer = new (std::nothrow) TextRenderer(&pen, context, right_to_left, origin);
  if (renderer == nullptr) return;
  // The outlines make one path, filled once by the context's fill settings
  // with the rule glyphs are drawn by.
  KrGContextBeginPath(context);
  bool drawn = SUCCEEDED(layout.p->Draw(context, renderer, 0, 0));
  // Gives up the reference from creation; drawing is over, and the outlines are already in the
  // context's path.
  renderer->Release();
  // The save and restore keep the change of fill rule from outlasting this call.
  KrGContextSave(context);
  KrGContextSetFillRule(context, kKrGFillRuleNonZero);
  if (drawn)
    KrGContextFill(context);
  else
    KrGContextBeginPath(context);
  KrGContextRestore(context);
}

// Appends the family's name for "en-us", else its first, read in full.
bool AppendFamilyName(IDWriteFontFamily *family, __KrProperList *list) {
  Held<IDWriteLocalizedStrings> names;
  UINT32 index = 0, length = 0;
  BOOL exists = FALSE;
  if (FAILED(family->GetFamilyNames(&names.p)) || FAILED(names.p->FindLocaleName(kLocale, &index, &exists)))
    return false;
  // FindLocaleName succeeds even when the locale is absent and then leaves an index that names no
  // string, so it has to be reset to the first.
  if (!exists) index = 0;
  // The length leaves out the terminating null, for which the buffer and GetString need one unit
  // more. At UINT32_MAX that addition would wrap to 0.
  if (FAILED(names.p->GetStringLength(index, &length)) || length == UINT32_MAX) return false;
  char16_t *units;
  if (!KrMemoryNewArray(length + 1, units)) return false;
  __KrString *name = nullptr;
  bool read = SUCCEEDED(names.p->GetString(index, reinterpret_cast<WCHAR *>(units), length + 1)) &&
              KrStringCreateWithChars(units, length, name);
  KrMemoryDeleteArray(units);
  bool appended = read && KrProperListPushElementOntoBack(list, name);
  KrValueRelease(name);
  return appended;
}

bool AppendFamilyNames(IDWriteFontCollection *collection, __KrProperList *list) {
  for (UINT32 i = 0; i < collection->GetFontFamilyCount(); ++i) {
    Held<IDWriteFontFamily> family;
    if (FAILED(collection->GetFontFamily(i, &family.p)) || !AppendFamilyName(family.p, list)) return false;
  }
  return true;
}

// The system collection's families, then the private ones; duplicates stay.
bool ListFamilies(__KrProperList *&r_families) {
  Held<IDWriteFontCollection> collection;
  if (s_factory == nullptr || FAILED(s_factory->GetSystemFontCollection(&collection.p, FALSE))) return false;
  __KrProperList *list;
  if (!KrProperListCreateMutable(list)) return false;
  // The result is all or nothing: if any name cannot be read the partial list is released and
  // r_families is left unset. On success the caller owns the list and releases it.
  if (!AppendFamilyNames(collection.p, list) ||
      (s_private_collection != nullptr && !AppendFamilyNames(s_private_collection, list))) {
    KrValueRelease(list);
    return false;
  }
  r_families = list;
  return true;
}

// The entries are matched to the struct's fields by position, so their order has to follow the
// declaration of KrGTextPlatform.
const KrGTextPlatform kDirectWrite = {Initialize,     Finalize,          Draw,        Measure, MeasureImageBounds,
                                      AddPrivateFile, RemovePrivateFile, ListFamilies};

}  // namespace

// The table is a constant that lasts as long as the process; the caller has nothing to release.
const KrGTextPlatform *KrGTextDirectWritePlatform() { return &kDirectWrite; }
