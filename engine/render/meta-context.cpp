// Recording a page. Marks, the data they copy and the attribute records live
// in blocks that are freed only with the context, so recording allocates
// nothing per mark. A mark points at the attribute records current when it
// was made; a setter that changes a record someone already points at starts
// a fresh one with the default values instead of copying it, so that marks
// never see later changes and unchanged attributes cost nothing.
#include "engine/render/meta-context.h"

#include <algorithm>
#include <cstring>

#include "engine/runtime/display.h"
#include "engine/runtime/theme.h"
#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/string.h"

// Sits at the front of a block, with the bytes handed out following it. The blocks form a chain
// from newest to oldest through previous, which destroy() walks to free them.
struct KrMetaContext::StorageBlock {
  StorageBlock *previous;
  uint8_t *next_free;
  size_t free_count;
};

// One open group on the stack headed by m_groups. Nodes come from the heap, not from the storage
// blocks, because end() frees them while the group mark they point at has to stay for the replay.
// The nesting count holds begin() calls that made no group of their own.
struct KrMetaContext::GroupNode {
  GroupNode *next;
  uint32_t nesting;
  KrMarkGroup *group;
};

namespace {

// Requests are rounded to 8 bytes so that the pointers and doubles of every
// record stay aligned.
constexpr size_t kStorageAlignment = 8;
// Blocks are made in whole multiples of this, so a request too big for one unit still gets a
// single contiguous block.
constexpr size_t kStorageBlockSize = 4096;

// Integer division drops the remainder: RoundUp(20, 8) is 27 / 8 * 8 = 24, and 24 stays 24. The
// sum must not overflow, which allocate() sees to by limiting its sizes first.
size_t RoundUp(size_t size, size_t unit) { return (size + unit - 1) / unit * unit; }

// The setters compare before they ask for a writable record, since a fresh record costs storage
// and starts from the defaults.
bool SameColor(const KrColor &a, const KrColor &b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

bool SameGradient(const KrGradientFill *a, const KrGradientFill *b) {
  // Two absent gradients are equal, and an absent one differs from a present one. Past this line
  // both pointers can be read.
  if (a == nullptr || b == nullptr) return a == b;
  if (a->kind != b->kind || a->quality != b->quality || a->mirror != b->mirror || a->wrap != b->wrap ||
      a->repeat != b->repeat || a->stop_count != b->stop_count || a->from.x != b->from.x ||
      a->from.y != b->from.y || a->to.x != b->to.x || a->to.y != b->to.y || a->via.x != b->via.x ||
      a->via.y != b->via.y)
    return false;
  // The stop counts are known to be equal here, so one index serves both arrays.
  for (uint32_t index = 0; index < a->stop_count; ++index)
    if (a->stops[index].offset != b->stops[index].offset || a->stops[index].color != b->stops[index].color)
      return false;
  return true;
}

bool IsEmpty(KrRectangle rectangle) { return rectangle.width == 0 || rectangle.height == 0; }

}  // namespace

// The clip is set before the body runs, so the root mark takes the whole page as its clip, and
// resetClip() outside other groups goes back to it. If the root or its node cannot be made, m_root
// and m_groups stay null, which the recording methods test before they append a mark.
KrMetaContext::KrMetaContext(KrRectangle page) : m_clip(page) {
  GroupNode *node = nullptr;
  KrMarkGroup *root = newMark<KrMarkGroup>(kKrMarkGroup);
  if (root == nullptr || !KrMemoryNew(node)) {
    KrErrorReset();
    return;
  }
  root->opacity = m_opacity;
  root->ink = m_ink;
  node->group = root;
  m_groups = node;
  m_root = root;
}

KrMetaContext::~KrMetaContext() { KrMetaContext::destroy(); }

// Leaves the pointers null and the counts zero, so that the destructor can run it again after an
// explicit call.
void KrMetaContext::destroy() {
  while (m_groups != nullptr) {
    GroupNode *node = m_groups;
    m_groups = node->next;
    KrMemoryDelete(node);
  }
  // The fill and image records live in the storage blocks, so the references they hold have to be
  // given back before those blocks are freed further down. Going through the lists reaches records
  // that are no longer current too.
  for (KrMarkFill *record = m_foregrounds; record != nullptr; record = record->next)
    KrPatternRelease(record->pattern);
  for (KrMarkFill *record = m_backgrounds; record != nullptr; record = record->next)
    KrPatternRelease(record->pattern);
  for (KrMarkImage *image = m_images; image != nullptr; image = image->next_image)
    KrGImageRelease(image->description.image);
  m_foregrounds = m_backgrounds = nullptr;
  m_images = nullptr;
  m_stroke = nullptr;
  m_root = nullptr;
  KrMemoryDeallocate(m_saved_clips);
  m_saved_clips = nullptr;
  m_saved_capacity = m_saved_count = 0;
  while (m_storage != nullptr) {
    StorageBlock *block = m_storage;
    // The link is read before the block that holds it is freed.
    m_storage = block->previous;
    KrMemoryDeallocate(block);
  }
}

// Zeroed bytes from the newest block, or from a new one when it has too few
// left; what the old block still had is never used.
void *KrMetaContext::allocate(size_t size) {
  // Limiting the size to half the range leaves room for the header and both roundings, so that no
  // sum can wrap around and yield a block that is too small.
  if (size > SIZE_MAX / 2) return nullptr;
  // An empty request still takes 8 bytes, so a null result means failure and not "nothing to
  // store". Callers that copy zero points, stops or bytes depend on this.
  size = RoundUp(size == 0 ? kStorageAlignment : size, kStorageAlignment);
  if (m_storage == nullptr || m_storage->free_count < size) {
    const size_t header = RoundUp(sizeof(StorageBlock), kStorageAlignment);
    void *memory;
    // With a 24-byte header, a request for 5000 bytes needs 5024 and gets a block of 8192. Of the
    // 8168 bytes after the header, 3168 are left for later requests.
    const size_t block_size = RoundUp(size + header, kStorageBlockSize);
    if (!KrMemoryAllocate(block_size, memory)) {
      KrErrorReset();
      return nullptr;
    }
    StorageBlock *block = static_cast<StorageBlock *>(memory);
    block->previous = m_storage;
    block->next_free = static_cast<uint8_t *>(memory) + header;
    block->free_count = block_size - header;
    m_storage = block;
  }
  uint8_t *bytes = m_storage->next_free;
  m_storage->next_free += size;
  m_storage->free_count -= size;
  // Records count on these zeroes: a stroke, fill, effects or next pointer that is not set
  // afterwards reads as null, and the replay takes a null stroke to mean a filled shape.
  std::memset(bytes, 0, size);
  return bytes;
}

template <typename T>
T *KrMetaContext::newMark(uint32_t kind) {
  T *mark = static_cast<T *>(allocate(sizeof(T)));
  if (mark == nullptr) return nullptr;
  mark->kind = kind;
  // The clip is stored in the mark as it is now, so later clip changes do not reach it. A caller
  // that wants a narrower clip has to set m_clip before it makes the mark.
  mark->clip = m_clip;
  return mark;
}

KrMarkGroup *KrMetaContext::currentGroup() const { return m_groups != nullptr ? m_groups->group : nullptr; }

// Adds to the end of the innermost open group, so that marks replay in the order they were
// recorded. There must be an open group: callers test m_groups first.
void KrMetaContext::appendMark(KrMark *mark) {
  KrMarkGroup *group = currentGroup();
  mark->previous = group->last;
  if (group->last != nullptr)
    group->last->next = mark;
  else
    group->first = mark;
  group->last = mark;
}

// Without a root group (its storage could not be had) nothing is recorded;
// nor is a shape whose attribute records cannot be made, so that a stroke
// never replays as a fill.
template <typename T>
T *KrMetaContext::newShape(uint32_t kind, bool stroke) {
  // The attribute records are secured before the mark is made, and the mark is appended last, so
  // that a failure on the way leaves the group's list as it was.
  if (m_groups == nullptr) return nullptr;
  if (m_foregrounds == nullptr && newFill(true) == nullptr) return nullptr;
  if (stroke && m_stroke == nullptr && writableStroke() == nullptr) return nullptr;
  T *mark = newMark<T>(kind);
  if (mark == nullptr) return nullptr;
  if (stroke) {
    mark->stroke = m_stroke;
    // From here on a mark points at the record, so the next setter that changes a value has to
    // start a new one. The flag is set only once the mark exists; if making it failed, the record
    // could still be changed in place.
    m_stroke_shared = true;
  }
  // Stroked shapes get the fill record as well, because the colour of a stroke is kept there and
  // not in the stroke record.
  mark->fill = m_foregrounds;
  m_foreground_shared = true;
  appendMark(mark);
  return mark;
}

void KrMetaContext::begin(bool force) {
  GroupNode *top = m_groups;
  if (top == nullptr) return;
  // With full opacity, one of these two inks and no effects on the open group, a layer would
  // change nothing, so the call is just counted. After begin(true) and begin(false), the first
  // end() takes nesting from 1 to 0 and the second closes the group.
  if (!force && m_opacity == 255 && (m_ink == 3 || m_ink == 29) && top->group->effects == nullptr) {
    ++top->nesting;
    return;
  }
  KrMarkGroup *group = newMark<KrMarkGroup>(kKrMarkGroup);
  GroupNode *node = nullptr;
  if (group == nullptr || !KrMemoryNew(node)) {
    KrErrorReset();
    // Without memory the call is counted as if it needed no layer. Marks then land in the
    // enclosing group, and the matching end() still finds something to undo.
    ++top->nesting;
    return;
  }
  group->opacity = m_opacity;
  group->ink = m_ink;
  // The group is appended while its parent is still on top of the stack. Pushing the node first
  // would make the group a child of itself.
  appendMark(group);
  node->group = group;
  node->next = top;
  m_groups = node;
}

// The effects record is copied: the control that owns it may change or go
// before the page ends.
bool KrMetaContext::beginWithEffects(const KrBitmapEffects &effects, KrRectangle rectangle) {
  const KrRectangle area = KrBitmapEffectsGetDrawArea(&effects, rectangle, m_clip);
  // Nothing of the effects would show within the clip. No group is opened in this case, so the
  // caller must not call end() after a false result.
  if (IsEmpty(area)) return false;
  GroupNode *top = m_groups;
  begin(true);
  // True when begin() really pushed a group. If it could only count the call, the top group is an
  // outer one, and setting effects there would apply them to marks already recorded.
  if (m_groups != top && m_groups->nesting == 0) {
    KrBitmapEffects *copy = static_cast<KrBitmapEffects *>(allocate(sizeof(KrBitmapEffects)));
    // Without memory for the copy the group stays, but as a plain layer without effects.
    if (copy != nullptr) {
      *copy = effects;
      m_groups->group->effects = copy;
      m_groups->group->effects_rect = rectangle;
    }
    // The group mark took its clip before this change, so the drawing area holds for the marks
    // made inside it. end() does not put the old clip back.
    m_clip = area;
  }
  return true;
}

// The root group is never closed, so that an unbalanced end cannot leave
// later marks without a group.
void KrMetaContext::end() {
  GroupNode *top = m_groups;
  if (top == nullptr) return;
  // Counted calls are undone before the group itself is closed, so that pairs match from the
  // inside out. Closing drops the stack node; the group mark stays in its parent's list.
  if (top->nesting > 0) {
    --top->nesting;
  } else if (top->next != nullptr) {
    m_groups = top->next;
    KrMemoryDelete(top);
  }
}

void KrMetaContext::save() {
  if (m_saved_count == m_saved_capacity) {
    // Room grows 8, 16, 32 and so on. Doubling that wraps gives a smaller number, which the test
    // below catches before the array is resized.
    const uint32_t capacity = m_saved_capacity == 0 ? 8 : m_saved_capacity * 2;
    void *resized;
    if (capacity < m_saved_capacity ||
        !KrMemoryReallocate(m_saved_clips, size_t(capacity) * sizeof(KrRectangle), resized)) {
      KrErrorReset();
      return;
    }
    m_saved_clips = static_cast<KrRectangle *>(resized);
    m_saved_capacity = capacity;
  }
  m_saved_clips[m_saved_count++] = m_clip;
}

void KrMetaContext::restore() {
  // A restore without a matching save changes nothing.
  if (m_saved_count != 0) m_clip = m_saved_clips[--m_saved_count];
}

// Can only narrow the clip. Widening it again takes restore() or resetClip().
void KrMetaContext::setClip(KrRectangle rectangle) { m_clip = KrRectIntersect(m_clip, rectangle); }

void KrMetaContext::resetClip() {
  // Goes back to the clip the innermost open group was made with, which need not be the whole
  // page.
  if (KrMarkGroup *group = currentGroup()) m_clip = group->clip;
}

KrMarkFill *KrMetaContext::newFill(bool foreground) {
  KrMarkFill *record = static_cast<KrMarkFill *>(allocate(sizeof(KrMarkFill)));
  if (record == nullptr) return nullptr;
  record->color = foreground ? *getBlack() : *getWhite();
  // The head of each list is the current record. Older ones stay linked behind it, because marks
  // may point at them and destroy() has to release their patterns.
  KrMarkFill *&list = foreground ? m_foregrounds : m_backgrounds;
  record->next = list;
  list = record;
  return record;
}

// Gives a record that no mark points at yet. A fresh one has the default colour, no pattern and no
// gradient, so a caller that changes one attribute after drawing has to set the others again.
// Colour first, then fill style and gradient, is the order the replay uses.
KrMarkFill *KrMetaContext::writableFill(KrMarkFill *&x_current, bool &x_shared, bool foreground) {
  if (x_current == nullptr || x_shared) {
    KrMarkFill *record = newFill(foreground);
    if (record == nullptr) return nullptr;
    x_current = record;
    x_shared = false;
  }
  return x_current;
}

KrMarkStroke *KrMetaContext::writableStroke() {
  // As with fills, a fresh record forgets the rest: after a line drawn with width 3, a new miter
  // limit alone starts a record of width 0. Dashes, line attributes and miter limit therefore
  // belong together after a mark.
  if (m_stroke == nullptr || m_stroke_shared) {
    KrMarkStroke *record = static_cast<KrMarkStroke *>(allocate(sizeof(KrMarkStroke)));
    if (record == nullptr) return nullptr;
    record->cap = 1;
    record->join = 2;
    record->miter_limit = 10.0;
    m_stroke = record;
    m_stroke_shared = false;
  }
  return m_stroke;
}

// The width is taken at the time of drawing. Zero stands for a shape that is not drawn inside its
// rectangle, and the replay tests for more than zero.
uint16_t KrMetaContext::insideWidth(bool inside) const { return inside && m_stroke != nullptr ? m_stroke->width : 0; }

void KrMetaContext::setForeground(const KrColor &color) {
  if (m_foregrounds != nullptr && SameColor(m_foregrounds->color, color)) return;
  if (KrMarkFill *record = writableFill(m_foregrounds, m_foreground_shared, true)) record->color = color;
}

void KrMetaContext::setBackground(const KrColor &color) {
  if (m_backgrounds != nullptr && SameColor(m_backgrounds->color, color)) return;
  if (KrMarkFill *record = writableFill(m_backgrounds, m_background_shared, false)) record->color = color;
}

void KrMetaContext::setDashes(uint16_t phase, const uint8_t *lengths, uint16_t count) {
  KrMarkStroke *record = writableStroke();
  if (record == nullptr) return;
  record->dash_phase = phase;
  // The record holds no dashes until the copy is complete, so that without memory the line is
  // solid and dash_count never exceeds the bytes stored.
  record->dash_count = 0;
  record->dashes = nullptr;
  if (count == 0) return;
  uint8_t *copy = static_cast<uint8_t *>(allocate(count));
  if (copy == nullptr) return;
  std::memcpy(copy, lengths, count);
  record->dashes = copy;
  record->dash_count = count;
}

void KrMetaContext::setFillStyle(uint16_t style, KrPattern *pattern, int16_t x, int16_t y) {
  // Tiling needs a pattern. Without one the fill becomes solid, and the origin is cleared so that
  // the comparison below finds an equal solid fill.
  if (style == kKrFillStyleTiled && pattern == nullptr) {
    style = kKrFillStyleSolid;
    x = y = 0;
  }
  KrMarkFill *current = m_foregrounds;
  if (current != nullptr && current->style == style && current->pattern == pattern && current->origin_x == x &&
      current->origin_y == y)
    return;
  KrMarkFill *record = writableFill(m_foregrounds, m_foreground_shared, true);
  if (record == nullptr) return;
  KrPattern *previous = record->pattern;
  record->style = style;
  record->pattern = KrPatternRetain(pattern);
  record->origin_x = x;
  record->origin_y = y;
  // Released last: if the old and new pattern are the same object and just the origin changed,
  // releasing first could free it before it is retained. In a fresh record the old pattern is
  // null.
  KrPatternRelease(previous);
}

void KrMetaContext::getFillStyle(uint16_t &r_style, KrPattern *&r_pattern, int16_t &r_x, int16_t &r_y) {
  const KrMarkFill *record = m_foregrounds;
  r_style = record != nullptr ? record->style : 0;
  // The pattern is handed out without a new reference; the record keeps its own.
  r_pattern = record != nullptr ? record->pattern : nullptr;
  r_x = record != nullptr ? record->origin_x : 0;
  r_y = record != nullptr ? record->origin_y : 0;
}

void KrMetaContext::setLineAttributes(uint16_t width, uint16_t style, uint16_t cap, uint16_t join) {
  const KrMarkStroke *current = m_stroke;
  if (current != nullptr && current->width == width && current->style == style && current->cap == cap &&
      current->join == join)
    return;
  KrMarkStroke *record = writableStroke();
  if (record == nullptr) return;
  record->width = width;
  record->style = style;
  record->cap = cap;
  record->join = join;
}

void KrMetaContext::getLineAttributes(uint16_t &r_width, uint16_t &r_style, uint16_t &r_cap, uint16_t &r_join) {
  const KrMarkStroke *record = m_stroke;
  r_width = record != nullptr ? record->width : 0;
  r_style = record != nullptr ? record->style : 0;
  r_cap = record != nullptr ? record->cap : 1;
  r_join = record != nullptr ? record->join : 2;
}

void KrMetaContext::setMiterLimit(double limit) {
  if (m_stroke != nullptr && m_stroke->miter_limit == limit) return;
  if (KrMarkStroke *record = writableStroke()) record->miter_limit = limit;
}

void KrMetaContext::getMiterLimit(double &r_limit) { r_limit = m_stroke != nullptr ? m_stroke->miter_limit : 0; }

// The gradient and its stops are copied: the graphic that owns them may
// change or go before the page ends.
void KrMetaContext::setGradient(const KrGradientFill *gradient) {
  if (m_foregrounds != nullptr && SameGradient(m_foregrounds->gradient, gradient)) return;
  KrGradientFill *copy = nullptr;
  if (gradient != nullptr) {
    copy = static_cast<KrGradientFill *>(allocate(sizeof(KrGradientFill)));
    KrGradientStop *stops =
        static_cast<KrGradientStop *>(allocate(size_t(gradient->stop_count) * sizeof(KrGradientStop)));
    // A gradient without stops still gets storage, so null here means that memory ran out. The
    // foreground then keeps the gradient it had.
    if (copy == nullptr || stops == nullptr) return;
    *copy = *gradient;
    if (gradient->stop_count != 0) std::memcpy(stops, gradient->stops, gradient->stop_count * sizeof(KrGradientStop));
    // The structure copy above brought along the caller's stops pointer, which is replaced by the
    // context's own array here.
    copy->stops = stops;
  }
  // A null gradient is recorded as well, and so turns off an earlier one.
  if (KrMarkFill *record = writableFill(m_foregrounds, m_foreground_shared, true)) record->gradient = copy;
}

void KrMetaContext::drawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (KrMarkLine *mark = newShape<KrMarkLine>(kKrMarkLine, true)) {
    mark->x1 = x1;
    mark->y1 = y1;
    mark->x2 = x2;
    mark->y2 = y2;
  }
}

void KrMetaContext::drawSegments(const KrDrawingSegment *segments, uint16_t count) {
  // Every segment becomes a mark of its own, sharing the same attribute records.
  for (uint16_t index = 0; index < count; ++index)
    drawLine(segments[index].x1, segments[index].y1, segments[index].x2, segments[index].y2);
}

// The points are copied before the mark is made, so that a mark never holds
// fewer points than its count.
void KrMetaContext::recordPolygon(const KrPoint *points, uint16_t count, bool stroke, bool closed) {
  KrPoint *copy = static_cast<KrPoint *>(allocate(size_t(count) * sizeof(KrPoint)));
  if (copy == nullptr) return;
  if (count != 0) std::memcpy(copy, points, count * sizeof(KrPoint));
  if (KrMarkPolygon *mark = newShape<KrMarkPolygon>(kKrMarkPolygon, stroke)) {
    mark->points = copy;
    mark->count = count;
    mark->closed = closed ? 1 : 0;
  }
}

void KrMetaContext::drawLines(const KrPoint *points, uint16_t count, bool closed) {
  recordPolygon(points, count, true, closed);
}

// A filled polygon counts as closed; the replay reads the flag just for strokes.
void KrMetaContext::fillPolygon(const KrPoint *points, uint16_t count) { recordPolygon(points, count, false, true); }

void KrMetaContext::drawText(float x, int16_t y, __KrString *string, KrFont *font, bool opaque, uint32_t segmented,
                             uint32_t direction) {
  drawTextSubstring(x, y, string, {0, KrStringGetLength(string)}, font, opaque, segmented, direction);
}

// The range is limited to the string and x to the 16 bits of engine units.
// The characters are kept one byte each when the string is stored that way,
// else as UTF-16; the direction is kept so that right-to-left runs print as
// they show.
void KrMetaContext::drawTextSubstring(float x, int16_t y, __KrString *string, KrRange range, KrFont *font,
                                      bool opaque, uint32_t, uint32_t direction) {
  if (string == nullptr) return;
  const uint32_t length = KrStringGetLength(string);
  const uint32_t offset = std::min(range.offset, length);
  // For a string of 5 characters, the range {3, 10} becomes {3, 2}, and {9, 1} becomes {5, 0},
  // which draws nothing. Subtracting the offset after it has been limited keeps the difference
  // from going below zero.
  range = {offset, std::min(range.length, length - offset)};
  if (range.length == 0) return;
  const bool wide = !KrStringIsNative(string);
  void *chars = allocate(size_t(range.length) * (wide ? sizeof(char16_t) : 1));
  if (chars == nullptr) return;
  if (wide)
    KrStringGetChars(string, range, static_cast<char16_t *>(chars));
  else
    KrStringGetNativeChars(string, range, static_cast<char *>(chars));
  KrMarkText *mark = newShape<KrMarkText>(kKrMarkText, false);
  if (mark == nullptr) return;
  // The background record is shared only when the text really uses it. If no background was ever
  // set, opaque text is recorded as transparent.
  if (opaque && m_backgrounds != nullptr) {
    mark->background = m_backgrounds;
    m_background_shared = true;
  }
  mark->font = font;
  // Limited before the conversion, as a float outside the range of int16_t has no defined result.
  // The fraction is dropped: 12.7 becomes 12, and 40000 becomes 32767.
  mark->x = int16_t(std::clamp(x, -32768.0f, 32767.0f));
  mark->y = y;
  mark->chars = chars;
  mark->length = range.length;
  mark->wide = wide ? 1 : 0;
  mark->right_to_left = direction == 1 ? 1 : 0;
}

void KrMetaContext::drawRect(KrRectangle rectangle, bool inside) {
  if (KrMarkRectangle *mark = newShape<KrMarkRectangle>(kKrMarkRectangle, true)) {
    mark->rectangle = rectangle;
    mark->inside_width = insideWidth(inside);
  }
}

void KrMetaContext::fillRect(KrRectangle rectangle, bool inside) {
  if (KrMarkRectangle *mark = newShape<KrMarkRectangle>(kKrMarkRectangle, false)) {
    mark->rectangle = rectangle;
    mark->inside_width = insideWidth(inside);
  }
}

void KrMetaContext::fillRects(const KrRectangle *rectangles, uint16_t count) {
  for (uint16_t index = 0; index < count; ++index) fillRect(rectangles[index], false);
}

void KrMetaContext::drawRoundRect(KrRectangle rectangle, uint16_t corner, bool inside) {
  if (KrMarkRoundRectangle *mark = newShape<KrMarkRoundRectangle>(kKrMarkRoundRectangle, true)) {
    mark->rectangle = rectangle;
    mark->corner = corner;
    mark->inside_width = insideWidth(inside);
  }
}

void KrMetaContext::fillRoundRect(KrRectangle rectangle, uint16_t corner, bool inside) {
  if (KrMarkRoundRectangle *mark = newShape<KrMarkRoundRectangle>(kKrMarkRoundRectangle, false)) {
    mark->rectangle = rectangle;
    mark->corner = corner;
    mark->inside_width = insideWidth(inside);
  }
}

void KrMetaContext::recordArc(KrRectangle rectangle, uint16_t start, uint16_t sweep, bool inside, bool stroke,
                              bool pie) {
  if (KrMarkArc *mark = newShape<KrMarkArc>(kKrMarkArc, stroke)) {
    mark->rectangle = rectangle;
    mark->start = start;
    mark->sweep = sweep;
    // The flag separates a stroked segment from a stroked arc. Fills carry it too, but the replay
    // does not look at it for them.
    mark->flags = pie ? kKrMarkArcPie : 0;
    mark->inside_width = insideWidth(inside);
  }
}

void KrMetaContext::drawArc(KrRectangle rectangle, uint16_t start, uint16_t sweep, bool inside) {
  recordArc(rectangle, start, sweep, inside, true, false);
}

void KrMetaContext::drawSegment(KrRectangle rectangle, uint16_t start, uint16_t sweep, bool inside) {
  recordArc(rectangle, start, sweep, inside, true, true);
}

void KrMetaContext::fillArc(KrRectangle rectangle, uint16_t start, uint16_t sweep, bool inside) {
  recordArc(rectangle, start, sweep, inside, false, true);
}

// Commands up to and including the final 0, and the points they take.
void KrMetaContext::recordPath(const KrPath *path, bool stroke, bool even_odd) {
  if (path == nullptr || path->commands == nullptr) return;
  // Indexed by command. The commands 1, 2, 3, 0 take 1 + 1 + 3 = 5 points, so 4 command bytes and
  // 5 pairs of 32-bit coordinates, 40 bytes, are copied.
  static const uint8_t kPointsOf[] = {0, 1, 1, 3, 2, 0};
  uint32_t command_count = 0, point_count = 0;
  for (; path->commands[command_count] != kKrPathCommandEnd; ++command_count) {
    const uint8_t command = path->commands[command_count];
    // A command outside the table makes the number of points unknown, so the whole path is dropped
    // before anything is allocated.
    if (command >= sizeof kPointsOf) return;
    point_count += kPointsOf[command];
  }
  ++command_count;
  uint8_t *commands = static_cast<uint8_t *>(allocate(command_count));
  int32_t *points = static_cast<int32_t *>(allocate(size_t(point_count) * 2 * sizeof(int32_t)));
  if (commands == nullptr || points == nullptr) return;
  std::memcpy(commands, path->commands, command_count);
  if (point_count != 0) std::memcpy(points, path->points, size_t(point_count) * 2 * sizeof(int32_t));
  if (KrMarkPath *mark = newShape<KrMarkPath>(kKrMarkPath, stroke)) {
    mark->command_count = command_count;
    mark->commands = commands;
    mark->point_count = point_count;
    mark->points = points;
    mark->even_odd = even_odd ? 1 : 0;
  }
}

void KrMetaContext::drawPath(const KrPath *path) { recordPath(path, true, false); }

void KrMetaContext::fillPath(const KrPath *path, bool even_odd) { recordPath(path, false, even_odd); }

// Uncopied data stays the caller's and must outlive the page.
void KrMetaContext::drawMetafile(const void *data, uint32_t size, bool copy, KrRectangle destination,
                                 KrRectangle bounds) {
  if (m_groups == nullptr) return;
  const void *kept = data;
  if (copy) {
    void *bytes = allocate(size);
    if (bytes == nullptr) return;
    if (size != 0) std::memcpy(bytes, data, size);
    kept = bytes;
  }
  // Made without attribute records: fill and stroke stay null, and the replay leaves the target's
  // colours and lines as they are.
  KrMarkMetafile *mark = newMark<KrMarkMetafile>(kKrMarkMetafile);
  if (mark == nullptr) return;
  mark->copied = copy ? 1 : 0;
  mark->data = kept;
  mark->size = size;
  mark->bounds = bounds;
  mark->destination = destination;
  appendMark(mark);
}

// An image that is not opaque, or drawn with another ink or opacity, sits in
// a group of its own so that devices without layers composite it.
void KrMetaContext::drawImage(const KrImageDescription &image, int16_t sx, int16_t sy, uint16_t width,
                              uint16_t height, int16_t dx, int16_t dy) {
  if (m_groups == nullptr || image.image == nullptr) return;
  const bool layer = !(KrGImageIsOpaque(image.image) && m_ink == 3 && m_opacity == 255);
  const KrRectangle saved = m_clip;
  // Narrowed before begin(), so that the group and the image both get the image's rectangle as
  // their clip. A device that composites the group then redraws that rectangle and not the whole
  // page.
  m_clip = KrRectIntersect(m_clip, {dx, dy, width, height});
  if (layer) begin(true);
  if (KrMarkImage *mark = newMark<KrMarkImage>(kKrMarkImage)) {
    mark->description = image;
    // The mark keeps its own reference, so the caller may release the image at once. The m_images
    // list exists so that destroy() can find the image and release it.
    KrGImageRetain(image.image);
    mark->sx = sx;
    mark->sy = sy;
    mark->width = width;
    mark->height = height;
    mark->dx = dx;
    mark->dy = dy;
    mark->next_image = m_images;
    m_images = mark;
    appendMark(mark);
  }
  if (layer) end();
  // end() leaves the clip alone, so it is put back here, also when no mark could be made.
  m_clip = saved;
}

void KrMetaContext::drawLink(__KrString *link, KrRectangle rectangle) {
  if (m_groups == nullptr || link == nullptr) return;
  const uint32_t length = KrStringGetLength(link);
  // One byte more than the length, for the closing zero.
  char *text = static_cast<char *>(allocate(size_t(length) + 1));
  if (text == nullptr) return;
  KrStringGetNativeChars(link, {0, length}, text);
  text[length] = '\0';
  KrMarkLink *mark = newMark<KrMarkLink>(kKrMarkLink);
  if (mark == nullptr) return;
  mark->text = text;
  mark->rectangle = rectangle;
  appendMark(mark);
}

// The record is copied as far as the current theme says it reaches.
bool KrMetaContext::drawTheme(uint32_t part_type, const void *record) {
  if (m_groups == nullptr) return false;
  // The group takes the current opacity and ink, so that they apply to the finished theme drawing
  // as a whole.
  begin(true);
  const uint32_t size = KrCurrentTheme != nullptr && record != nullptr ? KrCurrentTheme->getThemeRecordSize() : 0;
  void *copy = size != 0 ? allocate(size) : nullptr;
  // Without a record to copy the mark is still made, with a null record. If there was one and it
  // could not be copied, no mark is made and the result is false.
  KrMarkTheme *mark = size == 0 || copy != nullptr ? newMark<KrMarkTheme>(kKrMarkTheme) : nullptr;
  if (mark != nullptr) {
    if (copy != nullptr) std::memcpy(copy, record, size);
    mark->part_type = part_type;
    mark->record = copy;
    mark->record_size = size;
    appendMark(mark);
  }
  end();
  return mark != nullptr;
}

// A failed lock leaves no clip saved: the caller does not unlock.
bool KrMetaContext::lockGContext(KrGContext *&r_context) {
  const KrRectangle clip = m_clip;
  // The clip may change while the caller draws into the context. unlockGContext() needs this one
  // back to place the image.
  save();
  KrGContext *context;
  if (IsEmpty(clip) || !KrGContextCreate(clip.width, clip.height, true, context)) {
    KrErrorReset();
    restore();
    return false;
  }
  // Moves the clip's corner to the origin of the bitmap, so that the caller goes on drawing in
  // page coordinates: with a clip at 100, 50, the page point 105, 52 lands on 5, 2.
  KrGContextTranslateCTM(context, -float(clip.x), -float(clip.y));
  r_context = context;
  return true;
}

void KrMetaContext::unlockGContext(KrGContext *context) {
  // Has to come first: m_clip is now again the rectangle the bitmap was sized for, and it gives
  // the size and position used below.
  restore();
  KrGImage *image = nullptr;
  const bool copied = KrGContextCopyImage(context, image);
  // Released before the result is looked at, so that a failed copy does not leak the context.
  KrGContextRelease(context);
  if (!copied) {
    KrErrorReset();
    return;
  }
  KrImageDescription description = {};
  description.x_scale = description.y_scale = 1;
  description.filter = kKrGImageFilterNone;
  description.image = image;
  drawImage(description, 0, 0, m_clip.width, m_clip.height, m_clip.x, m_clip.y);
  // Drops the reference from the copy. If the image was recorded, its mark holds another.
  KrGImageRelease(image);
}

void KrMetaContext::getDeviceTransform(KrGAffineTransform &r_transform) {
  // Marks are recorded in page coordinates as they are given, with no scaling or offset.
  r_transform = KrGAffineTransformMakeIdentity();
}

// These return addresses inside the screen object, which must exist before the first fill record
// is made, since newFill() reads its default colour through them.
const KrColor *KrMetaContext::getBlack() { return &KrTheScreen->black; }
const KrColor *KrMetaContext::getWhite() { return &KrTheScreen->white; }
const KrColor *KrMetaContext::getGray() { return &KrTheScreen->gray; }
const KrColor *KrMetaContext::getBackgroundColor() {
  return &KrTheScreen->background;
}
