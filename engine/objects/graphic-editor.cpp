// The graphic's side of its handle editors: choosing the editor by edit
// mode, drawing its handles after the selection handles, and letting go of a
// gradient that goes away. The handles are squares of the selection handle
// size centred on their points.
#include "engine/objects/graphic-editor.h"

#include <new>

#include "engine/objects/card.h"
#include "engine/objects/graphic.h"
#include "engine/runtime/engine-globals.h"

KrRectangle KrGraphicHandleRect(KrPoint point) {
  const int16_t size = int16_t(KrSelectionHandleSize);
  return {int16_t(point.x - size / 2), int16_t(point.y - size / 2), uint16_t(size), uint16_t(size)};
}

void KrGraphicEditor::invalidateHandles() {
  if (!m_graphic->isOpen()) return;
  const KrRectangle bounds = getHandleBounds();
  if (bounds.width == 0 || bounds.height == 0) return;
  if (KrCard *card = m_graphic->findCardById(0)) card->invalidateRect(bounds);
}

KrGraphicEditMode KrGraphic::getEditMode() const {
  return m_editor != nullptr ? m_editor->getMode() : kKrGraphicEditNone;
}

namespace {

// A gradient editor whose gradient went away, which setting its mode again
// makes afresh.
bool IsStale(KrGraphicEditor *editor) {
  const KrGraphicEditMode mode = editor != nullptr ? editor->getMode() : kKrGraphicEditNone;
  return (mode == kKrGraphicEditFillGradient || mode == kKrGraphicEditStrokeGradient) &&
         static_cast<KrGradientEditor *>(editor)->getGradient() == nullptr;
}

}  // namespace

void KrGraphic::setEditMode(KrGraphicEditMode mode) {
  if (mode == getEditMode() && !IsStale(m_editor)) return;
  if (m_editor != nullptr) {
    m_editor->invalidateHandles();
    delete m_editor;
    m_editor = nullptr;
  }
  switch (mode) {
    case kKrGraphicEditFillGradient:
    case kKrGraphicEditStrokeGradient: {
      KrGradient *gradient = mode == kKrGraphicEditFillGradient ? m_fill_gradient : m_stroke_gradient;
      if (gradient != nullptr) m_editor = new (std::nothrow) KrGradientEditor(this, mode, gradient);
      break;
    }
    case kKrGraphicEditPolygon:
      m_editor = new (std::nothrow) KrPolygonEditor(this);
      break;
    case kKrGraphicEditNone:
      break;
  }
  if (m_editor != nullptr) m_editor->invalidateHandles();
}

void KrGraphic::releaseGradientFromEditor(const KrGradient *gradient) {
  const KrGraphicEditMode mode = getEditMode();
  if (gradient == nullptr || (mode != kKrGraphicEditFillGradient && mode != kKrGraphicEditStrokeGradient)) return;
  auto *editor = static_cast<KrGradientEditor *>(m_editor);
  if (editor->getGradient() == gradient) editor->forgetGradient();
}

void KrGraphic::invalidateEditorHandles(KrGraphicEditMode mode) {
  if (m_editor != nullptr && (mode == kKrGraphicEditNone || m_editor->getMode() == mode))
    m_editor->invalidateHandles();
}

void KrGraphic::drawSelection(KrDrawingContext *context) {
  KrControl::drawSelection(context);
  if (m_editor != nullptr) m_editor->draw(context);
}
