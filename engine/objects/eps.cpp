// The EPS control: its document read whole from a file, the bounding box and
// pages found in its structuring comments, the scales fitted to its
// rectangle, its record, and its mouse and drawing as a plain control's.
#include "engine/objects/eps.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <new>

#include "engine/objects/audio-clip.h"
#include "engine/objects/control-record.h"
#include "engine/objects/image.h"
#include "engine/objects/io.h"
#include "engine/runtime/display.h"
#include "engine/runtime/geometry.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/stream.h"
#include "foundation/memory.h"

// Points per pixel of the screen, 72 / 96 until a KrEPS is made. Both constructors replace it
// through MeasureScreen, and every control shares it: sizeToBox divides by it to turn scaled
// points into pixels, and fitScales multiplies by it to turn pixels back into scales.
KrEPSPoints KrEPSPointsPerPixel = {0.75, 0.75};
KrEPSDrawingHooks KrTheEPSDrawingHooks;
KR_WIRING_TABLE(KrTheEPSDrawingHooks, KrEPSDrawingHooks);

namespace {

// The first byte of a DOS EPS file, whose binary header locates the
// PostScript section among its previews.
constexpr uint8_t kDosEpsSignature = 0xC5;
// Enough bytes to hold the two 32-bit words read at offsets 4 and 8.
constexpr size_t kDosEpsHeader = 12;
// The record's scales are fixed-point numbers over 65535.
constexpr double kScaleUnit = 65535.0;
// The record version from which page offsets follow the box.
constexpr uint32_t kVersionPages = 1300;
// The byte load expects ahead of the preview's record; any other value fails the load.
constexpr uint8_t kImageTag = 14;
// A document larger than this is not read (the record counts in 32 bits,
// and the whole text is held).
constexpr uint64_t kLargestDocument = 0x40000000;

// The screen's size in millimetres, where it gives one, over its pixels;
// otherwise a screen of 96 pixels to the inch.
double PointsPerPixel(uint16_t millimetres, uint16_t pixels) {
  if (millimetres == 0 || pixels == 0) return 72.0 / 96.0;
  // Pixels times 25.4 is the divisor, as an inch has 25.4 mm and 72 points: 508 mm over 1920
  // pixels gives 36576 / 48768 = 0.75.
  return millimetres * 72.0 / (pixels * 25.4);
}

void MeasureScreen() {
  KrEPSPointsPerPixel = {PointsPerPixel(KrTheScreen->getWidthMM(), KrTheScreen->getWidth()),
                         PointsPerPixel(KrTheScreen->getHeightMM(), KrTheScreen->getHeight())};
}

// The offset of the first caseless match of the comment from `from`, or
// npos.
size_t FindCaseless(const std::string &text, const char *comment, size_t from) {
  const size_t length = std::char_traits<char>::length(comment);
  // A start past the end has no valid iterator. It can happen: the search after "(atend)" begins
  // one character beyond the text when that comment is the last thing in it.
  if (from > text.size()) return std::string::npos;
  // The casts to uint8_t matter because tolower is undefined for the negative values a plain char
  // can hold.
  const auto found = std::search(text.begin() + ptrdiff_t(from), text.end(), comment, comment + length,
                                 [](char a, char b) { return std::tolower(uint8_t(a)) == std::tolower(uint8_t(b)); });
  return found == text.end() ? std::string::npos : size_t(found - text.begin());
}

// Reads the least significant byte first whatever the host's byte order. The caller makes sure
// that four bytes exist at the offset.
uint32_t Little32(const std::string &text, size_t at) {
  const auto *p = reinterpret_cast<const uint8_t *>(text.data() + at);
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Four decimal reals from `at`, each after blanks; false unless all four
// read.
bool ReadFourNumbers(const std::string &text, size_t at, double (&r_numbers)[4]) {
  // c_str ends in a null, which stops both the blank skipping and strtod at the end of the text.
  const char *cursor = text.c_str() + at;
  for (double &number : r_numbers) {
    while (*cursor == ' ' || *cursor == '\t') ++cursor;
    char *end;
    number = std::strtod(cursor, &end);
    if (end == cursor) return false;
    cursor = end;
  }
  return true;
}

// A number of the box as a 16-bit field; values past it are cut as the
// field's own arithmetic would.
int32_t Truncate(double value) {
  // Written as a negated range test so that NaN, which fails every comparison, also gives 0
  // instead of an undefined conversion.
  if (!(value > -2147483648.0 && value < 2147483648.0)) return 0;
  return int32_t(value);
}

}  // namespace

KrEPS::KrEPS() {
  setFlag(true, kKrEPSFlagKept);
  // Must come before sizeToBox, which divides by the measured values.
  MeasureScreen();
  sizeToBox();
}

KrEPS::KrEPS(const KrEPS &other)
    : KrControl(other),
      m_postscript(other.m_postscript),
      m_prolog(other.m_prolog),
      m_x_scale(other.m_x_scale),
      m_y_scale(other.m_y_scale),
      m_angle(other.m_angle),
      m_x_offset(other.m_x_offset),
      m_y_offset(other.m_y_offset),
      m_x_extent(other.m_x_extent),
      m_y_extent(other.m_y_extent),
      m_current_page(other.m_current_page),
      m_page_offsets(other.m_page_offsets) {
  MeasureScreen();
  if (other.m_preview != nullptr) {
    // The destructor deletes the preview, so each control needs an image of its own. When memory
    // runs out the copy simply has no preview.
    m_preview = new (std::nothrow) KrImage(*other.m_preview);
    if (m_preview != nullptr) m_preview->setParent(this);
  }
}

KrEPS::~KrEPS() { delete m_preview; }

KrControl *KrEPS::clone(bool attach, uint32_t placement, bool invisible) {
  KrEPS *copy = new (std::nothrow) KrEPS(*this);
  // An unattached copy goes to the caller as it is. A copy that cannot be attached is deleted and
  // null returned, the same answer as when memory runs out.
  if (copy == nullptr || !attach || copy->attach(placement, invisible)) return copy;
  delete copy;
  return nullptr;
}

KrRectangle KrEPS::getContentRect() const {
  const KrRectangle own = getRectangle();
  return getFlag(kKrObjectFlagShowBorder) ? KrRectInset(own, getBorderWidth()) : own;
}

void KrEPS::sizeToBox() {
  const uint16_t border = getFlag(kKrObjectFlagShowBorder) ? uint16_t(getBorderWidth() * 2) : 0;
  KrRectangle own = getRectangle();
  // Extent times scale is in points. The default 612 at scale 1 and 0.75 points per pixel makes
  // 816 pixels, and a border of 2 adds 4 for both sides.
  own.width = uint16_t(Truncate(m_x_extent * m_x_scale / KrEPSPointsPerPixel.horizontal) + border);
  own.height = uint16_t(Truncate(m_y_extent * m_y_scale / KrEPSPointsPerPixel.vertical) + border);
  // Calls the root class's version directly, because this class's applyRect would run fitScales
  // and recompute the very scales the size was just derived from.
  KrObject::applyRect(own);
}

// Replaces the text and everything parsed from it, but leaves the rectangle and scales alone;
// importFromFile calls sizeToBox afterwards for that reason.
void KrEPS::setDocument(std::string text) {
  m_postscript = std::move(text);
  parseStructuringComments();
}

bool KrEPS::importFromFile(__KrString *path, KrStream *stream) {
  const uint64_t size = KrStreamGetLength(stream);
  // Every failure returns before setDocument, so the control keeps its old document. The limit
  // also keeps the size within the 32-bit count passed to the read.
  if (size >= kLargestDocument) return false;
  std::string text(size_t(size), '\0');
  if (size != 0 && (KrStreamSeekTo(stream, 0) != kKrIOStatusSuccess ||
                    KrStreamReadExact(text.data(), uint32_t(size), stream) != kKrIOStatusSuccess))
    return false;
  KrAutoValue<__KrName> name;
  if (path != nullptr && KrObjectNameFromPath(path, name.out()))
    setName(name.get());
  else
    KrErrorReset();
  // The parse has to come first, since sizeToBox uses the extents it finds. An empty file is
  // accepted and gets the default box.
  setDocument(std::move(text));
  sizeToBox();
  return true;
}

void KrEPS::parseStructuringComments() {
  // The box that stays when the document gives no readable one: 612 by 792 points, US Letter.
  m_x_offset = m_y_offset = 0;
  m_x_extent = 612;
  m_y_extent = 792;
  // A reference, so the cuts below change the stored document itself, and the page offsets refer
  // to the shortened text.
  std::string &text = m_postscript;
  if (text.size() >= kDosEpsHeader && uint8_t(text[0]) == kDosEpsSignature) {
    // The length is compared with what remains after the start, so that the sum cannot overflow.
    // In a 1000-byte file, start 30 with length 900 is kept, while length 980 exceeds the
    // remaining 970 and leaves an empty document.
    const uint32_t start = Little32(text, 4), length = Little32(text, 8);
    // A section outside the file is none.
    text = start <= text.size() && length <= text.size() - start ? text.substr(start, length) : std::string();
  }
  // The newline in the pattern ties the match to the start of a line. The preview must go before
  // the pages are searched, or their offsets would be wrong.
  const size_t preview = FindCaseless(text, "\n%%BeginPreview:", 0);
  const size_t preview_end = FindCaseless(text, "\n%%EndPreview", 0);
  if (preview != std::string::npos && preview_end != std::string::npos && preview_end > preview)
    text.erase(preview, preview_end + 13 - preview);

  static const char kBox[] = "\n%%BoundingBox:";
  const size_t box_length = sizeof kBox - 1;
  // A box given as "(atend)" has its numbers in a later comment, so the search goes on past this
  // one: 15 characters of comment, 8 of " (atend)" and one more make 24.
  size_t box = FindCaseless(text, kBox, 0);
  if (box != std::string::npos && text.compare(box + box_length, 8, " (atend)") == 0)
    box = FindCaseless(text, kBox, box + 24);
  double numbers[4];
  // The defaults stay unless all four numbers read. For "10 20 110.5 220" the offsets are 10 and
  // 20, and the extents 100 (cut from 100.5) and 200.
  if (box != std::string::npos && ReadFourNumbers(text, box + box_length, numbers)) {
    m_x_offset = int16_t(Truncate(numbers[0]));
    m_y_offset = int16_t(Truncate(numbers[1]));
    m_x_extent = uint16_t(Truncate(numbers[2] - numbers[0]));
    m_y_extent = uint16_t(Truncate(numbers[3] - numbers[1]));
  }

  m_page_offsets.clear();
  // Each offset skips the newline and points at the "%%Page:" itself. The colon keeps "%%Pages:"
  // from matching.
  for (size_t page = FindCaseless(text, "\n%%Page:", 0); page != std::string::npos;
       page = FindCaseless(text, "\n%%Page:", page + 1))
    m_page_offsets.push_back(uint32_t(page + 1));
}

void KrEPS::fitScales() {
  const KrRectangle r = getContentRect();
  // An empty box has nothing to fit.
  if (m_x_extent == 0 || m_y_extent == 0) return;
  if (getFlag(kKrEPSFlagIndependentScales)) {
    m_x_scale = r.width * KrEPSPointsPerPixel.horizontal / m_x_extent;
    m_y_scale = r.height * KrEPSPointsPerPixel.vertical / m_y_extent;
    return;
  }
  // Compares the proportions by cross-multiplying, which fits 32 bits even at 65535 by 65535. A
  // 400 by 300 area with a 612 by 792 box gives 316800 >= 183600, so the height limits and the
  // scale is 300 * 0.75 / 792, about 0.284.
  const bool height_limits = uint32_t(r.width) * m_y_extent >= uint32_t(r.height) * m_x_extent;
  const double scale = height_limits ? r.height * KrEPSPointsPerPixel.horizontal / m_y_extent
                                     : r.width * KrEPSPointsPerPixel.horizontal / m_x_extent;
  m_x_scale = m_y_scale = scale;
}

void KrEPS::applyRect(KrRectangle rectangle) {
  const KrRectangle old = getRectangle();
  KrControl::applyRect(rectangle);
  // A mere move keeps the scales. The base call comes first because fitScales reads the new
  // rectangle.
  if (rectangle.width != old.width || rectangle.height != old.height) fitScales();
}

void KrEPS::draw(KrDrawingContext *context, KrRectangle dirty, bool, bool) {
  // While the pointer tool moves or resizes the control, the hook is told to draw a placeholder.
  const bool placeholder = getExtraFlag(uint32_t(kKrControlStateMoving) | kKrControlStateResizing) &&
                           getToolInEffect() == kKrToolPointer;
  KrTheEPSDrawingHooks.draw_content(this, context, getContentRect(), getFlag(kKrObjectFlagOpaque), placeholder);
  if (getFlag(kKrObjectFlagShowBorder)) {
    if (getFlag(kKrObjectFlagThreeD))
      draw3dBorder(context, getRectangle(), 0, getBorderWidth());
    else
      drawBorder(context, getRectangle(), getBorderWidth());
  }
  if (getExtraFlag(kKrControlStateFocused)) drawFocusBorder(context, dirty);
}

bool KrEPS::mouseDown(uint16_t button) {
  // A second press before the release is refused, and mouseUp likewise refuses a release without a
  // press, so the pair stays balanced.
  if (getExtraFlag(kKrControlStateMouseDown)) return false;
  setExtraFlag(true, kKrControlStateMouseDown);
  return plainMouseDown(button, kKrToolPointer);
}

bool KrEPS::mouseUp(uint16_t button, bool released) {
  if (!getExtraFlag(kKrControlStateMouseDown)) return false;
  setExtraFlag(false, kKrControlStateMouseDown);
  return plainMouseUp(button, released, kKrToolPointer);
}

KrIOStatus KrEPS::save(KrStream *stream, uint32_t part, bool force_extended, uint32_t version) {
  // Settled before the base record is written, because load tests this flag after the base record
  // to know whether a preview follows.
  setFlag(m_preview != nullptr, kKrEPSFlagPreview);
  KR_TRY(KrControl::save(stream, part, force_extended, version));
  KR_TRY(KrIOWriteUInt32(uint32_t(m_postscript.size()), stream));
  if (!m_postscript.empty()) KR_TRY(KrIOWriteBytes(m_postscript.data(), 1, uint32_t(m_postscript.size()), stream));
  KR_TRY(KrIOWriteCString(m_prolog.empty() ? nullptr : m_prolog.c_str(), stream, 2));
  // Fixed point drops the fraction: 0.5 becomes 32767. The vertical scale follows only when
  // independent; otherwise load copies this one to both.
  KR_TRY(KrIOWriteInt32(Truncate(m_x_scale * kScaleUnit), stream));
  if (getFlag(kKrEPSFlagIndependentScales)) KR_TRY(KrIOWriteInt32(Truncate(m_y_scale * kScaleUnit), stream));
  // The unsigned extents go out as signed 16-bit fields with the same bits, and load casts them
  // back: 40000 is written as -25536 and returns as 40000.
  for (int16_t field : {m_angle, m_x_offset, m_y_offset, int16_t(m_x_extent), int16_t(m_y_extent)})
    KR_TRY(KrIOWriteInt16(field, stream));
  if (m_preview != nullptr) KR_TRY(KrControlRecordSave(m_preview, stream, part, false, version));
  KR_TRY(KrIOWriteUInt16(m_current_page, stream));
  KR_TRY(KrIOWriteUInt16(uint16_t(m_page_offsets.size()), stream));
  for (uint32_t offset : m_page_offsets) KR_TRY(KrIOWriteUInt32(offset, stream));
  return kKrIOStatusSuccess;
}

// Reads the fields in exactly the order save writes them. A failure returns at once, leaving what
// was read so far in place.
KrIOStatus KrEPS::load(KrStream *stream, uint32_t version) {
  KR_TRY(KrControl::load(stream, version));
  m_postscript.clear();
  m_prolog.clear();
  uint32_t size;
  KR_TRY(KrIOReadUInt32(size, stream));
  if (size != 0) {
    void *bytes = nullptr;
    KR_TRY(KrIOReadCounted(size, stream, bytes));
    m_postscript.assign(static_cast<const char *>(bytes), size);
    // The read allocated this buffer; the string holds its own copy by now.
    KrMemoryDeallocate(bytes);
  }
  char *prolog = nullptr;
  KR_TRY(KrIOReadCString(prolog, stream, 2));
  if (prolog != nullptr) m_prolog = prolog;
  KrMemoryDeallocate(prolog);
  int32_t scale;
  KR_TRY(KrIOReadInt32(scale, stream));
  m_x_scale = m_y_scale = scale / kScaleUnit;
  if (getFlag(kKrEPSFlagIndependentScales)) {
    KR_TRY(KrIOReadInt32(scale, stream));
    m_y_scale = scale / kScaleUnit;
  }
  int16_t extent_x, extent_y;
  for (int16_t *field : {&m_angle, &m_x_offset, &m_y_offset, &extent_x, &extent_y}) KR_TRY(KrIOReadInt16(*field, stream));
  m_x_extent = uint16_t(extent_x);
  m_y_extent = uint16_t(extent_y);
  // Drops the preview of an earlier load or copy, which would leak when the pointer is
  // overwritten.
  delete m_preview;
  m_preview = nullptr;
  if (getFlag(kKrEPSFlagPreview)) {
    uint8_t tag;
    KR_TRY(KrIOReadUInt8(tag, stream));
    if (tag != kImageTag) return kKrIOStatusError;
    m_preview = new (std::nothrow) KrImage;
    if (m_preview == nullptr) return kKrIOStatusError;
    // The control owns the image before its record is read, so the destructor frees it even if
    // that read fails.
    m_preview->setParent(this);
    KR_TRY(KrControlRecordLoad(m_preview, stream, version));
  }
  m_page_offsets.clear();
  // Strictly above: a record of version 1300 itself is read without page fields, leaving no
  // offsets and the current page as it was.
  if (version > kVersionPages) {
    uint16_t count;
    KR_TRY(KrIOReadUInt16(m_current_page, stream));
    KR_TRY(KrIOReadUInt16(count, stream));
    for (uint16_t index = 0; index < count; ++index) {
      uint32_t offset;
      KR_TRY(KrIOReadUInt32(offset, stream));
      m_page_offsets.push_back(offset);
    }
  }
  return kKrIOStatusSuccess;
}
