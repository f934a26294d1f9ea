// The frame animation of images of several frames: each step is the pending
// message "internal" to the image, due after the shown frame's duration.
// The animation runs while the image shows (itself or through a referrer)
// and repeats are left; the first draw after the image opens or takes new
// pixels starts it.
#include "engine/objects/image-rep.h"
#include "engine/objects/image.h"
#include "engine/objects/magnify.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/predefined-names.h"

uint32_t KrImage::open() {
  const bool first = !isOpen();
  const uint32_t count = KrControl::open();
  if (first) openRep();
  return count;
}

uint32_t KrImage::close() {
  if (getOpenCount() == 1) finishEditing();
  if (getOpenCount() == 1) setMagnify(false);
  if (getOpenCount() == 1 && m_rep_open_count != 0) closeRep();
  return KrControl::close();
}

void KrImage::openRep() {
  if (m_rep_open_count++ != 0 || m_rep == nullptr) return;
  // A file that changed size since the image was saved shows at its size.
  takeRepSize();
  updateTransform();
  if (KrBufferHiddenImages != 0 || getFlag(kKrImageFlagImported)) prepareFirstFrame();
  if (getFrameCount() > 1) {
    setExtraFlag(true, kKrImageStateAnimateAtDraw);
    m_repeats_left = m_repeat_count;
  }
}

void KrImage::closeRep() {
  if (m_rep_open_count == 0) return;
  KrTheScreen->cancelTimers(this, KrNameInternal, nullptr);
  m_frame_timer_pending = false;
  m_rep_open_count -= 1;
}

void KrImage::scheduleFrameStep() {
  uint32_t duration = 0;
  if (m_rep == nullptr || !m_rep->getFrameDuration(m_current_frame, duration)) duration = 0;
  m_frame_timer_pending = true;
  addTimer(KrNameInternal, duration);
}

void KrImage::startAnimationAtDraw() {
  if (!getExtraFlag(kKrImageStateAnimateAtDraw)) return;
  if (!m_frame_timer_pending) scheduleFrameStep();
  setExtraFlag(false, kKrImageStateAnimateAtDraw);
}

// The delivered step is no longer pending, whether or not the animation
// goes on: a later start must be able to schedule again.
void KrImage::timer(__KrName *name, KrParameter *parameters) {
  if (KrImageOutlineTimer(this, name)) return;
  if (!takeTimer(KrNameInternal, name, parameters)) return;
  m_frame_timer_pending = false;
  if ((!isVisible(true) && m_referrers.empty()) || m_repeats_left == 0 || getFrameCount() <= 1) return;
  advanceFrame();
  uint32_t duration;
  if (m_repeats_left != 0 && m_rep != nullptr && m_rep->getFrameDuration(m_current_frame, duration)) {
    m_frame_timer_pending = true;
    addTimer(KrNameInternal, duration);
  }
}

void KrImage::advanceFrame() {
  const int32_t count = int32_t(getFrameCount());
  if (count <= 1) return;
  const bool backwards = getExtraFlag(kKrImageStateAnimateBackwards);
  int32_t next = int32_t(m_current_frame) + (backwards ? -1 : 1);
  if (next < 0 || next >= count) {
    if (m_repeats_left > 0) m_repeats_left -= 1;
    if (m_repeats_left == 0) return;
    if (getFlag(kKrImageFlagPalindromeFrames)) {
      setExtraFlag(!backwards, kKrImageStateAnimateBackwards);
      next = backwards ? 1 : count - 2;
    } else {
      next = backwards ? count - 1 : 0;
    }
  }
  setCurrentFrame(next);
}

void KrImage::setRepeatCount(int32_t count) {
  setFlag(count >= 0, kKrImageFlagRepeatCountStored);
  m_repeat_count = m_repeats_left = int16_t(count);
  const uint32_t frames = getFrameCount();
  if (!isOpen() || frames <= 1 || count == 0) return;
  setCurrentFrame(int32_t((m_current_frame + 1) % frames));
  scheduleFrameStep();
}

void KrImage::setVisibleProp(KrExecContext &context, uint32_t part, bool visible) {
  const bool was_visible = getFlag(kKrObjectFlagVisible);
  KrControl::setVisibleProp(context, part, visible);
  // Hidden, the image lets its representation go (its step is cancelled)
  // unless hidden images are kept ready.
  if (!getFlag(kKrObjectFlagVisible) && m_rep != nullptr && KrBufferHiddenImages == 0 &&
      !getFlag(kKrImageFlagImported))
    closeRep();
  if (!was_visible && getFlag(kKrObjectFlagVisible) && isOpen() && getFrameCount() > 1 && !m_frame_timer_pending)
    scheduleFrameStep();
}
