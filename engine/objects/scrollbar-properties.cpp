// The scrollbar property table, chained to the control table: the style,
// the values and their increments, the range as texts, the number format
// and showValue. Every setter marks the values as set, so that the record
// carries them, and redraws an open scrollbar.
#include <cmath>
#include <iterator>

#include "engine/objects/property-table.h"
#include "engine/objects/scrollbar.h"
#include "engine/runtime/number-format.h"
#include "engine/runtime/predefined-names.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "foundation/string.h"

namespace {

// GetStyle and SetStyle exchange these as plain numbers with the property's enum type, so they
// must match the values in kKrScrollbarStyleTypeInfo.
enum : uint32_t {
  kStyleScrollbar = 0,
  kStyleScale = 1,
  kStyleProgress = 2,
};

// GetOrientation returns these numbers directly: 0 for vertical and 1 for horizontal.
const KrEnumTypeInfoRow kOrientationRows[] = {{"vertical", 0, 0}, {"horizontal", 1, 0}};
const KrEnumTypeInfo kOrientationTypeInfo = {"Interface.ScrollbarOrientation", uint32_t(std::size(kOrientationRows)),
                                             kOrientationRows};

// With a start of 0 this is the default range. SetRangeText recognises the pair and resets the
// range instead of keeping it as a custom one.
constexpr double kDefaultEnd = 65535.0;
// Setting thumbSize makes the line increment this part of it.
constexpr double kLinePerThumb = 16.0;

}  // namespace

struct KrScrollbarProperties {
  static KrScrollbar *Of(void *target) {
    return static_cast<KrScrollbar *>(static_cast<KrPropertyTarget *>(target)->object);
  }
  // After a setting changed: the record carries the values, and an open bar
  // takes its new thickness and shows.
  static void Changed(KrScrollbar *scrollbar) {
    // Set before the test for an open scrollbar, so values changed while it is closed are still
    // marked.
    scrollbar->setFlag(true, kKrScrollbarFlagValuesSet);
    if (!scrollbar->isOpen()) return;
    // The thickness comes before the redraw, because getBarRect uses the stored m_bar_size and the
    // digits or showValue may just have changed.
    scrollbar->computeBarSize();
    scrollbar->redraw();
  }
  // An increment keeps the sign of the range's direction.
  static double Signed(KrScrollbar *scrollbar, double value) {
    // The sign given by the script is dropped: 5 and -5 both become 5 on a range of 0 to 100, and
    // -5 on one of 100 to 0. Stepping forward can then add the increment in either direction.
    // Equal ends take the negative sign.
    const double size = std::fabs(value);
    return scrollbar->m_end_value > scrollbar->m_start_value ? size : -size;
  }

  static void GetStyle(KrExecContext &, void *target, void *storage) {
    KrScrollbar *scrollbar = Of(target);
    *static_cast<uint32_t *>(storage) =
        scrollbar->isScale() ? kStyleScale : scrollbar->isProgress() ? kStyleProgress : kStyleScrollbar;
  }
  static void SetStyle(KrExecContext &, void *target, void *storage) {
    KrScrollbar *scrollbar = Of(target);
    const uint32_t style = *static_cast<uint32_t *>(storage);
    // Both flags go first, so that at most one is set afterwards. With neither, the object is a
    // plain scrollbar, which is what any other style number gives.
    scrollbar->setFlag(false, kKrScrollbarFlagScale | kKrScrollbarFlagProgress);
    if (style == kStyleScale) scrollbar->setFlag(true, kKrScrollbarFlagScale);
    if (style == kStyleProgress) scrollbar->setFlag(true, kKrScrollbarFlagProgress);
    // Only a scale can show its value. SetShowValue holds to the same rule from its side.
    if (style != kStyleScale) scrollbar->setFlag(false, kKrScrollbarFlagShowValue);
    Changed(scrollbar);
  }

  static void GetThumbSize(KrExecContext &, void *target, void *storage) {
    *static_cast<double *>(storage) = Of(target)->m_thumb_size;
  }
  static void SetThumbSize(KrExecContext &, void *target, void *storage) {
    KrScrollbar *scrollbar = Of(target);
    const double size = *static_cast<double *>(storage);
    // Setting the size it already has leaves the increments alone, so a line or page increment
    // chosen by a script survives.
    if (size != scrollbar->m_thumb_size) {
      KrObjectHandle self(scrollbar);
      // Stored before moveThumb, so that a handler run by the move already sees the new size. The
      // increments follow only after the move, and replace whatever such a handler set them to.
      scrollbar->m_thumb_size = size;
      scrollbar->moveThumb(scrollbar->m_position, KrNameScrollbarDrag);
      if (!self.isValid()) return;
      // Signed as the increment setters sign them, so that the page keys
      // of a reversed range keep their direction.
      scrollbar->m_page_increment = Signed(scrollbar, scrollbar->m_thumb_size);
      // A thumb size of 160 gives a page increment of 160 and a line increment of 10, both
      // negative on a reversed range.
      scrollbar->m_line_increment = Signed(scrollbar, scrollbar->m_thumb_size / kLinePerThumb);
    }
    Changed(scrollbar);
  }

  // Read as the number format shows it.
  static void GetThumbPosition(KrExecContext &, void *target, void *storage) {
    KrScrollbar *scrollbar = Of(target);
    // The stored position is the fallback when formatValue gives no text.
    double shown = scrollbar->m_position;
    KrAutoValue<__KrString> text(scrollbar->formatValue(shown));
    if (text.get() != nullptr) KrStringToDouble(text.get(), shown);
    *static_cast<double *>(storage) = shown;
  }
  static void SetThumbPosition(KrExecContext &, void *target, void *storage) {
    KrScrollbar *scrollbar = Of(target);
    KrObjectHandle self(scrollbar);
    scrollbar->moveThumb(*static_cast<double *>(storage), KrNameScrollbarDrag);
    // The position has changed by now, and handlers may have run, so the object is tested before
    // its flags are touched.
    if (self.isValid()) Changed(scrollbar);
  }

  // The member is a template argument, so one body serves both the line and the page increment.
  template <double KrScrollbar::*kField>
  static void GetIncrement(KrExecContext &, void *target, void *storage) {
    *static_cast<double *>(storage) = Of(target)->*kField;
  }
  template <double KrScrollbar::*kField>
  static void SetIncrement(KrExecContext &, void *target, void *storage) {
    KrScrollbar *scrollbar = Of(target);
    // A script may read back another sign than it wrote, since Signed fits the increment to the
    // direction of the range.
    scrollbar->*kField = Signed(scrollbar, *static_cast<double *>(storage));
    Changed(scrollbar);
  }

  static void GetOrientation(KrExecContext &, void *target, void *storage) {
    *static_cast<uint32_t *>(storage) = Of(target)->isHorizontal() ? 1 : 0;
  }

  static void GetNumberFormat(KrExecContext &context, void *target, void *storage) {
    KrScrollbar *scrollbar = Of(target);
    __KrString *&slot = *static_cast<__KrString **>(storage);
    if (!KrNumberFormatBuild(scrollbar->m_format_width, scrollbar->m_format_trailing, scrollbar->m_format_forced,
                             slot)) {
      // The slot is emptied before the error is raised, so the caller isn't left with a string
      // that was never built.
      slot = nullptr;
      context.throwError(kKrExecErrorSetProperty);
    }
  }
  static void SetNumberFormat(KrExecContext &, void *target, void *storage) {
    KrScrollbar *scrollbar = Of(target);
    __KrString *text = *static_cast<__KrString **>(storage);
    uint16_t width, trailing, forced;
    // A missing text is parsed as an empty one, so the parser is never handed null.
    KrNumberFormatParse(text != nullptr ? text : kKrEmptyString, width, trailing, forced);
    scrollbar->setFlag(true, kKrScrollbarFlagValuesSet);
    // An unchanged format still marks the values as set above, but it doesn't make the range
    // custom or cause a redraw.
    if (width == scrollbar->m_format_width && trailing == scrollbar->m_format_trailing &&
        forced == scrollbar->m_format_forced)
      return;
    scrollbar->m_format_width = width;
    scrollbar->m_format_trailing = trailing;
    scrollbar->m_format_forced = forced;
    scrollbar->setFlag(true, kKrScrollbarFlagCustomRange);
    Changed(scrollbar);
  }

  template <__KrString *KrScrollbar::*kText>
  static void GetRangeText(KrExecContext &, void *target, void *storage) {
    // The caller receives a reference of its own to release, and an empty string, never null, when
    // the range has no text.
    __KrString *text = Of(target)->*kText;
    *static_cast<__KrString **>(storage) = KrValueRetain(text != nullptr ? text : kKrEmptyString);
  }
  // An empty text resets the range; a text that is no number is refused
  // and changes nothing.
  template <__KrString *KrScrollbar::*kText, double KrScrollbar::*kValue>
  static void SetRangeText(KrExecContext &context, void *target, void *storage) {
    KrScrollbar *scrollbar = Of(target);
    __KrString *text = *static_cast<__KrString **>(storage);
    if (text == nullptr || KrStringIsEmpty(text)) {
      scrollbar->resetRange();
      return;
    }
    // Parsed into a local, so a refused text never reaches the range.
    double value;
    if (!KrStringToDouble(text, value)) {
      context.throwError(kKrExecErrorStackEmptyValue);
      return;
    }
    scrollbar->*kValue = value;
    // Tested after the new value is stored, so either end can complete the default pair: with a
    // start of 0, setting the end to "65535" resets the range and keeps no text.
    if (scrollbar->m_start_value == 0 && scrollbar->m_end_value == kDefaultEnd) {
      scrollbar->resetRange();
    } else {
      // The text is kept as the script wrote it, since the getter returns it and its length counts
      // towards the digits in computeBarSize.
      KrValueAssign(scrollbar->*kText, text);
      scrollbar->setFlag(true, kKrScrollbarFlagCustomRange);
    }
    KrObjectHandle self(scrollbar);
    // The position is sent through moveThumb again now that the range is different. Its handlers
    // may delete the scrollbar, hence the handle taken just before.
    scrollbar->moveThumb(scrollbar->m_position, KrNameScrollbarDrag);
    if (self.isValid()) Changed(scrollbar);
  }

  static void GetShowValue(KrExecContext &, void *target, void *storage) {
    *static_cast<bool *>(storage) = Of(target)->getFlag(kKrScrollbarFlagShowValue);
  }
  static void SetShowValue(KrExecContext &, void *target, void *storage) {
    KrScrollbar *scrollbar = Of(target);
    const bool before = scrollbar->getFlag(kKrScrollbarFlagShowValue);
    // On anything but a scale a request for true is stored as false, without an error.
    scrollbar->setFlag(*static_cast<bool *>(storage) && scrollbar->isScale(), kKrScrollbarFlagShowValue);
    scrollbar->setFlag(true, kKrScrollbarFlagValuesSet);
    // Compares the flag as stored, not as requested, so a refused request costs no redraw.
    if (scrollbar->getFlag(kKrScrollbarFlagShowValue) != before) Changed(scrollbar);
  }

  // The getter and setter of a property must name the same member, and a range setter must pair
  // the text and the value of the same end. The compiler can't catch a mix-up, since the types
  // agree.
  static constexpr KrPropertyGetter GetLineInc = GetIncrement<&KrScrollbar::m_line_increment>;
  static constexpr KrPropertySetter SetLineInc = SetIncrement<&KrScrollbar::m_line_increment>;
  static constexpr KrPropertyGetter GetPageInc = GetIncrement<&KrScrollbar::m_page_increment>;
  static constexpr KrPropertySetter SetPageInc = SetIncrement<&KrScrollbar::m_page_increment>;
  static constexpr KrPropertyGetter GetStartValue = GetRangeText<&KrScrollbar::m_start_text>;
  static constexpr KrPropertySetter SetStartValue =
      SetRangeText<&KrScrollbar::m_start_text, &KrScrollbar::m_start_value>;
  static constexpr KrPropertyGetter GetEndValue = GetRangeText<&KrScrollbar::m_end_text>;
  static constexpr KrPropertySetter SetEndValue = SetRangeText<&KrScrollbar::m_end_text, &KrScrollbar::m_end_value>;
};

namespace {

using P = KrScrollbarProperties;

using KrObjectPropertyRows::Row;

// A property's type must match what its functions read and write through the untyped storage
// pointer: a double, a bool, a string pointer or a uint32_t for an enum. Orientation has no setter
// and can only be read.
const KrPropertyInfo kScrollbarRows[] = {
    Row(kKrPropertyStyle, kKrPropertyTypeEnum, P::GetStyle, P::SetStyle, &kKrScrollbarStyleTypeInfo),
    Row(kKrPropertyThumbsize, kKrPropertyTypeDouble, P::GetThumbSize, P::SetThumbSize),
    Row(kKrPropertyThumbpos, kKrPropertyTypeDouble, P::GetThumbPosition, P::SetThumbPosition),
    Row(kKrPropertyLineinc, kKrPropertyTypeDouble, P::GetLineInc, P::SetLineInc),
    Row(kKrPropertyPageinc, kKrPropertyTypeDouble, P::GetPageInc, P::SetPageInc),
    Row(kKrPropertyOrientation, kKrPropertyTypeEnum, P::GetOrientation, nullptr, &kOrientationTypeInfo),
    Row(kKrPropertyNumberformat, kKrPropertyTypeString, P::GetNumberFormat, P::SetNumberFormat),
    Row(kKrPropertyStartvalue, kKrPropertyTypeString, P::GetStartValue, P::SetStartValue),
    Row(kKrPropertyEndvalue, kKrPropertyTypeString, P::GetEndValue, P::SetEndValue),
    Row(kKrPropertyShowvalue, kKrPropertyTypeBool, P::GetShowValue, P::SetShowValue),
};

// The row count is taken from the array, so a new property needs only its row.
const KrPropertyTable kScrollbarPropertyTable = {&kKrControlPropertyTable, uint32_t(std::size(kScrollbarRows)),
                                                 kScrollbarRows};

}  // namespace

// One constant table serves every scrollbar; the functions find the object they work on through
// the target passed to them.
const KrPropertyTable *KrScrollbar::getPropertyTable() { return &kScrollbarPropertyTable; }
