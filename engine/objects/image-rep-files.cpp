// File names as images and the canvas name them: the prefixes and URLs,
// paths beside the stack's file, and the density variants of a file
// ("name@2x.png" beside "name.png"), gathered under one resource rep that
// hands out the variant fitting the density the caller draws at.
#include <new>
#include <utility>
#include <vector>

#include "engine/objects/image-rep.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/runtime/path.h"
#include "engine/runtime/stream.h"
#include "foundation/data.h"
#include "foundation/string.h"
#include "graphics/image.h"

namespace {

bool FileExists(__KrString *path) {
  KrStream *stream = KrFileOpen(path, 0, false, false, 0);
  if (stream == nullptr) return false;
  KrStreamClose(stream);
  return true;
}

// The listed rep shared under the key, with one more reference; one whose
// file changed since it was read is shared no more.
bool FindShared(__KrString *key, KrImageRep *&r_rep) {
  KrListedImageRep *rep = KrImageRepListFind(key);
  if (rep == nullptr) return false;
  // The staleness test runs before a reference is taken. A stale rep gives up its key, so its
  // present holders keep it while the caller goes on to make a new rep for the same key.
  if (rep->isStale()) {
    rep->unshare();
    return false;
  }
  rep->retain();
  r_rep = rep;
  return true;
}

struct Variant {
  KrImageRep *rep;
  float scale;
};

// A file name resolved to its density variants, in ascending scale.
class KrResourceImageRep final : public KrListedImageRep {
 public:
  // Takes a reference of its own to each variant, so the maker still has to release the ones it
  // holds. The list must not be empty, since choose() starts from its front.
  KrResourceImageRep(__KrString *path, std::vector<Variant> &&variants)
      : m_path(KrValueRetain(path)), m_variants(std::move(variants)) {
    for (const Variant &variant : m_variants) variant.rep->retain();
  }
  ~KrResourceImageRep() override {
    KrValueRelease(m_path);
    for (const Variant &variant : m_variants) variant.rep->release();
  }

  uint32_t getType() const override { return kKrImageRepTypeFile; }
  uint32_t getCompression() override { return choose(1.0f).rep->getCompression(); }
  uint32_t getFrameCount() override { return choose(1.0f).rep->getFrameCount(); }
  bool getFrameDuration(uint32_t index, uint32_t &r_duration) override {
    return choose(1.0f).rep->getFrameDuration(index, r_duration);
  }
  bool getMetadata(KrImageMetadata &r_metadata) override { return choose(1.0f).rep->getMetadata(r_metadata); }
  bool getGeometry(uint32_t &r_width, uint32_t &r_height) override {
    // The size is given in units of scale 1, whatever file it comes from. If the sole variant has
    // scale 2 and is 200 by 101 pixels, the answer is 100 by 50: the cast drops the fraction.
    const Variant &variant = choose(1.0f);
    uint32_t width, height;
    if (!variant.rep->getGeometry(width, height)) return false;
    r_width = uint32_t(width / variant.scale);
    r_height = uint32_t(height / variant.scale);
    return true;
  }
  bool lockBitmapFrame(uint32_t index, float density, KrImageBitmap *&r_bitmap) override {
    // Bitmaps lent at once all come from one variant, so that each unlock
    // knows where to go.
    KrImageRep *rep = choose(density).rep;
    // With variants of scale 1 and 2 and a bitmap lent at density 1, a lock at density 2 picks the
    // other variant and fails until everything lent has come back.
    if (m_locks != 0 && rep != m_locked) return false;
    if (!rep->lockBitmapFrame(index, density, r_bitmap)) return false;
    // The record changes once the variant has granted the lock, so a failed lock leaves nothing to
    // undo. The extra reference keeps this rep, and with it m_locked, alive while a bitmap is out.
    m_locked = rep;
    m_locks += 1;
    retain();
    return true;
  }
  void unlockBitmapFrame(uint32_t index, KrImageBitmap *bitmap) override {
    if (m_locks == 0) return;
    if (--m_locks == 0) {
      KrImageRep *rep = std::exchange(m_locked, nullptr);
      rep->unlockBitmapFrame(index, bitmap);
    } else {
      m_locked->unlockBitmapFrame(index, bitmap);
    }
    // Gives back the reference taken by the matching lock. It may be the last one, so no member
    // may be touched after it.
    release();
  }
  bool lockImageFrame(uint32_t index, float density, KrGImageFrame &r_frame) override {
    uint32_t width, height;
    // Checked before the variant is asked, so that a failure here leaves no frame to give back and
    // the divisions below can't meet a zero.
    if (!getGeometry(width, height) || width == 0 || height == 0) return false;
    if (!choose(density).rep->lockImageFrame(index, density, r_frame)) return false;
    // The scale is measured from the image lent, not taken from the table: an image 200 pixels
    // wide for a reported width of 100 gives 2.0.
    r_frame.x_scale = float(KrGImageGetWidth(r_frame.image)) / float(width);
    r_frame.y_scale = float(KrGImageGetHeight(r_frame.image)) / float(height);
    return true;
  }
  // The frame carries its own reference to the image, so it is released without knowing which
  // variant lent it, and m_locks plays no part.
  void unlockImageFrame(uint32_t, KrGImageFrame &x_frame) override {
    KrGImageRelease(x_frame.image);
    x_frame.image = nullptr;
  }
  __KrString *getSearchKey() const override { return m_path; }
  // One changed file makes the whole set stale. The casts here and in unshare() rest on the
  // variants coming from FindVariant, which yields listed reps.
  bool isStale() override {
    for (const Variant &variant : m_variants)
      if (static_cast<KrListedImageRep *>(variant.rep)->isStale()) return true;
    return false;
  }
  // The variants lose their keys too, so the next lookup builds each of them from its file afresh,
  // including those that have not changed.
  void unshare() override {
    KrValueRelease(m_path);
    m_path = nullptr;
    for (const Variant &variant : m_variants) static_cast<KrListedImageRep *>(variant.rep)->unshare();
  }

  // The smallest variant at least as large as the scale, else the largest.
  const Variant &choose(float scale) const {
    // Variants of scale 1, 2 and 4 asked for 1.5: the search starts at 1, moves to 2 because 1 is
    // too small, and passes over 4 because 2 is enough. Asked for 5 it climbs to 4 and stays
    // there.
    const Variant *best = &m_variants.front();
    for (const Variant &candidate : m_variants) {
      if ((best->scale < scale && candidate.scale > best->scale) ||
          (best->scale > scale && candidate.scale < best->scale && candidate.scale >= scale))
        best = &candidate;
    }
    return *best;
  }

 private:
  __KrString *m_path;
  std::vector<Variant> m_variants;
  // The variant that has bitmaps lent out, null exactly when m_locks is 0.
  KrImageRep *m_locked = nullptr;
  uint32_t m_locks = 0;
};

// The ways one density is spelt in a file name. The empty suffix in the row of scale 1 is the
// plain name itself, and a null marks an unused place.
struct DensityRow {
  float scale;
  const char *suffixes[2];
};
// The primary suffix first.
constexpr DensityRow kDensityTable[] = {
    {0.25f, {"@ultra-low", nullptr}}, {0.5f, {"@extra-low", nullptr}}, {0.75f, {"@low", nullptr}},
    {1.0f, {"@medium", ""}},          {1.5f, {"@high", nullptr}},      {2.0f, {"@extra-high", "@2x"}},
    {4.0f, {"@ultra-high", nullptr}},
};

bool JoinName(__KrString *base, const char *suffix, __KrString *extension, __KrString *&r_name) {
  return KrStringFormat(r_name, "%@%s%@", base, suffix, extension);
}

// The variant of the row: the rep shared under the primary name, else the
// first file of the row's names found, shared under the primary name. No
// rep (and true) when none exists.
bool FindVariant(__KrString *base, __KrString *extension, const DensityRow &row, KrImageRep *&r_rep) {
  r_rep = nullptr;
  KrAutoValue<__KrString> primary;
  if (!JoinName(base, row.suffixes[0], extension, primary.out())) return false;
  if (FindShared(primary.get(), r_rep)) return true;
  if (FileExists(primary.get())) return KrReferencedImageRepCreate(primary.get(), primary.get(), r_rep);
  for (const char *suffix : row.suffixes) {
    if (suffix == nullptr || suffix == row.suffixes[0]) continue;
    KrAutoValue<__KrString> name;
    if (!JoinName(base, suffix, extension, name.out())) return false;
    if (FileExists(name.get())) return KrReferencedImageRepCreate(name.get(), primary.get(), r_rep);
  }
  return true;
}

// The base and extension of a path, and the row of the density suffix it
// carries (null for none).
bool SplitPath(__KrString *path, __KrString *&r_base, __KrString *&r_extension, const DensityRow *&r_row) {
  const uint32_t length = KrStringGetLength(path);
  uint32_t slash = 0, file_start = 0;
  if (KrStringLastIndexOfChar(path, '/', length, kKrStringOptionCompareExact, slash)) file_start = slash + 1;
  uint32_t extension_start = length, dot;
  if (KrStringFirstIndexOfChar(path, '.', file_start, kKrStringOptionCompareExact, dot)) extension_start = dot;
  uint32_t base_end = extension_start;
  r_row = nullptr;
  uint32_t at;
  if (extension_start > file_start &&
      KrStringLastIndexOfChar(path, '@', extension_start, kKrStringOptionCompareExact, at) && at >= file_start) {
    KrAutoValue<__KrString> suffix;
    if (!KrStringCopySubstring(path, {at, extension_start - at}, suffix.out())) return false;
    for (const DensityRow &row : kDensityTable) {
      for (const char *candidate : row.suffixes) {
        if (candidate != nullptr && *candidate != '\0' &&
            KrStringIsEqualToCString(suffix.get(), candidate, kKrStringOptionCompareExact)) {
          r_row = &row;
          base_end = at;
        }
      }
    }
  }
  if (!KrStringCopySubstring(path, {0, base_end}, r_base)) return false;
  if (!KrStringCopySubstring(path, {extension_start, length - extension_start}, r_extension)) {
    KrValueRelease(r_base);
    return false;
  }
  return true;
}

bool IsUrl(__KrString *path) {
  return KrStringBeginsWithCString(path, "http://", kKrStringOptionCompareCaseless) ||
         KrStringBeginsWithCString(path, "https://", kKrStringOptionCompareCaseless) ||
         KrStringBeginsWithCString(path, "ftp://", kKrStringOptionCompareCaseless);
}

// A rep found, not merely a call that succeeded.
bool FoundForFile(__KrString *path, KrImageRep *&r_rep) {
  // FindVariant reports true with a null rep when no file exists, so the result is tested as well,
  // and r_rep is set just for a rep that is there.
  KrImageRep *rep = nullptr;
  if (!KrImageRepGetForFile(path, rep) || rep == nullptr) return false;
  r_rep = rep;
  return true;
}

}  // namespace

// A new rep is made without opening the path, so this succeeds for one that does not exist;
// loading it is what fails. No density variants are looked for.
bool KrImageRepCreateWithPath(__KrString *path, KrImageRep *&r_rep) {
  return FindShared(path, r_rep) || KrReferencedImageRepCreate(path, path, r_rep);
}

bool KrImageRepGetForFile(__KrString *path, KrImageRep *&r_rep) {
  KrAutoValue<__KrString> base, extension;
  const DensityRow *explicit_row;
  if (!SplitPath(path, base.out(), extension.out(), explicit_row)) return false;
  // A name that spells out its density gets that one variant unwrapped: its size is in its own
  // pixels and no other density is tried.
  if (explicit_row != nullptr) return FindVariant(base.get(), extension.get(), *explicit_row, r_rep);
  if (FindShared(path, r_rep)) return true;
  std::vector<Variant> variants;
  bool failed = false;
  for (const DensityRow &row : kDensityTable) {
    KrImageRep *rep;
    if (!FindVariant(base.get(), extension.get(), row, rep)) {
      failed = true;
      break;
    }
    if (rep != nullptr) variants.push_back({rep, row.scale});
  }
  KrImageRep *made = nullptr;
  if (!failed && !variants.empty()) {
    // A copy goes in because the local list is still needed below to release the references
    // FindVariant handed over. After a failure the same loop drops them, which frees the reps
    // nobody else holds.
    made = new (std::nothrow) KrResourceImageRep(path, std::vector<Variant>(variants));
  }
  // The resource rep holds its own references.
  for (const Variant &variant : variants) variant.rep->release();
  if (made == nullptr) return false;
  r_rep = made;
  return true;
}

bool KrImageRepGetForLocalPath(__KrString *path, KrStack *stack, KrImageRep *&r_rep) {
  if (KrPathIsAbsolute(path)) return FoundForFile(path, r_rep);
  // An image of no stack has no stack folder: the current folder alone.
  if (stack != nullptr) {
    // The stack's folder comes first and counts only if a file of exactly this name opens there;
    // otherwise the path KrPathResolve gives is tried.
    KrAutoValue<__KrString> relative;
    if (!stack->resolveRelativePath(path, relative.out())) return false;
    if (FileExists(relative.get()) && FoundForFile(relative.get(), r_rep)) return true;
  }
  KrAutoValue<__KrString> resolved;
  return KrPathResolve(path, resolved.out()) && FoundForFile(resolved.get(), r_rep);
}

bool KrImageRepGetForFilename(__KrString *name, KrStack *stack, KrImageRep *&r_rep) {
  uint32_t start = 0;
  if (KrStringBeginsWithCString(name, "file:", kKrStringOptionCompareCaseless))
    start = 5;
  else if (KrStringBeginsWithCString(name, "binfile:", kKrStringOptionCompareCaseless))
    start = 8;
  KrAutoValue<__KrString> path;
  if (!KrStringCopySubstring(name, {start, KrStringGetLength(name) - start}, path.out())) return false;
  if (IsUrl(path.get())) return KrImageRepCreateWithPath(path.get(), r_rep);
  return KrImageRepGetForLocalPath(path.get(), stack, r_rep);
}

bool KrImageRepJoinResourcePath(__KrString *folder, __KrString *name, __KrString *&r_path) {
  const uint32_t name_length = KrStringGetLength(name);
  // Leading slashes of the name are dropped so that joining adds one: "res" and "//a.png" give
  // "res/a.png", and so does "res/". With an empty folder the name comes back whole, slashes
  // included.
  uint32_t skip = 0;
  while (skip < name_length && KrStringGetCharAtIndex(name, skip) == '/') ++skip;
  KrAutoValue<__KrString> rest;
  if (!KrStringCopySubstring(name, {skip, name_length - skip}, rest.out())) return false;
  const uint32_t folder_length = KrStringGetLength(folder);
  if (folder_length == 0) {
    r_path = KrValueRetain(name);
    return true;
  }
  if (name_length == 0) {
    r_path = KrValueRetain(folder);
    return true;
  }
  const bool ends_with_slash = KrStringGetCharAtIndex(folder, folder_length - 1) == '/';
  const bool bare_drive = folder_length == 2 && KrStringGetCharAtIndex(folder, 1) == ':';
  return KrStringFormat(r_path, "%@%s%@", folder, ends_with_slash || bare_drive ? "" : "/", rest.get());
}

bool KrExtensionGetResourcePath(__KrString *&r_path) {
  // No extension module carries a resources folder yet, so none is running
  // with one.
  (void)r_path;
  return false;
}

bool KrImageRepGetForResourceFile(__KrString *name, KrImageRep *&r_rep) {
  KrAutoValue<__KrString> folder, path;
  if (!KrExtensionGetResourcePath(folder.out()) || !KrImageRepJoinResourcePath(folder.get(), name, path.out()))
    return false;
  return FoundForFile(path.get(), r_rep);
}

// The canvas module's image makers.

bool KrCanvasImageMakeWithPath(__KrString *path, KrImageRep *&r_rep) {
  KrStack *stack = KrDefaultStack.getObject();
  if (stack == nullptr) return false;
  if (KrPathIsAbsolute(path)) return FoundForFile(path, r_rep);
  return KrImageRepGetForLocalPath(path, stack, r_rep);
}

bool KrCanvasImageMakeWithResourceFile(__KrString *path, KrImageRep *&r_rep) {
  return KrImageRepGetForResourceFile(path, r_rep);
}

bool KrCanvasImageMakeWithData(__KrData *data, KrImageRep *&r_rep) { return KrImageRepCreateWithData(data, r_rep); }

bool KrCanvasImageMakeWithPixelsInFormat(uint32_t width, uint32_t height, __KrData *pixels, uint32_t format,
                                         KrImageRep *&r_rep) {
  return KrRasterImageRepCreate(pixels, width, height, format, false, r_rep);
}

// Format 3 reads the four bytes of each pixel as A, R, G, B. The pixels are taken as not
// premultiplied, as in the call above.
bool KrCanvasImageMakeWithPixels(uint32_t width, uint32_t height, __KrData *pixels, KrImageRep *&r_rep) {
  return KrCanvasImageMakeWithPixelsInFormat(width, height, pixels, 3, r_rep);
}
