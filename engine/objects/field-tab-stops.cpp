// A field's tab stops as its text and grid use them: its own, or one every
// eight spaces of its font, measured as the stack draws the font.
#include <algorithm>
#include <cmath>

#include "engine/objects/field.h"
#include "engine/objects/font.h"
#include "engine/objects/stack.h"

namespace {

constexpr uint16_t kSpacesPerTab = 8;
// What a space counts without a font to measure it in.
constexpr uint16_t kUnmeasuredSpace = 8;

}  // namespace

float KrField::getSpaceWidth() const {
  if (!isOpen()) return 0;
  // Finding the stack walks the parents and changes nothing.
  KrStack *stack = const_cast<KrField *>(this)->getStack();
  const KrGAffineTransform transform = stack != nullptr ? stack->getDeviceTransform() : KrGAffineTransformMakeIdentity();
  static constexpr char16_t kSpace[] = u" ";
  return KrFontMeasureUnits(getFont(), kSpace, 1, transform);
}

void KrField::getTabStops(const uint16_t *&r_stops, uint16_t &r_count, bool &r_v_grid) {
  r_v_grid = getFlag(kKrFieldFlagVGrid);
  if (!m_tab_stops.empty()) {
    r_stops = m_tab_stops.data();
    r_count = uint16_t(m_tab_stops.size());
    return;
  }
  const float space = getSpaceWidth();
  m_default_tab_stop = space > 0 ? uint16_t(std::min(std::ceil(kSpacesPerTab * space), 65535.0f))
                                 : uint16_t(kSpacesPerTab * kUnmeasuredSpace);
  r_stops = &m_default_tab_stop;
  r_count = 1;
}
