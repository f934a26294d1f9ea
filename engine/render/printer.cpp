// The printer base: settings, the job bracket that every print operation
// runs in, page ranges, the placement of cards on pages and the texts a job
// leaves in the result. A job is idle (nesting 0), open (nesting above 0,
// status running, a device present), cancelled or failed (no device); only
// an open running job draws anything, and the last close makes it idle.
#include "engine/render/printer.h"

#include <cmath>

#include "engine/objects/card.h"
#include "engine/objects/stack.h"
#include "engine/render/meta-context.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/script/variable.h"
#include "foundation/memory.h"

namespace {

// The result variable is missing only while the engine is not open.
void SetResult(__KrString *text) {
  if (Krresult != nullptr && !Krresult->setValue(text)) KrErrorReset();
}

void SetResultChars(const char *text) {
  if (Krresult != nullptr && !Krresult->setNativeString(text, static_cast<uint32_t>(__builtin_strlen(text))))
    KrErrorReset();
}

// Replaces an owned text by a copy of the new one (null: none).
void ReplaceText(__KrString *&x_field, __KrString *text) {
  // The copy is made before the old text goes, so a failed copy leaves the field as it was, and
  // passing the field's own text back in works too.
  __KrString *copy = nullptr;
  if (text != nullptr && !KrStringCopy(text, copy)) {
    KrErrorReset();
    return;
  }
  KrValueRelease(x_field);
  x_field = copy;
}

// Clearing the pointer lets this run twice on one field, as happens when finalize is followed by
// the destructor, without releasing the same text twice.
void FreeText(__KrString *&x_field) {
  KrValueRelease(x_field);
  x_field = nullptr;
}

// Origin and size become edges: x 10, y 20, width 100, height 50 gives 10, 20, 110, 70. The sums
// are made in double, so they cannot overflow the 16-bit fields they come from.
KrPrinterRectangle ToDevice(KrRectangle rectangle) {
  return {double(rectangle.x), double(rectangle.y), double(rectangle.x) + rectangle.width,
          double(rectangle.y) + rectangle.height};
}

// A whole number of points as a 16-bit rectangle dimension.
uint16_t ClampSize(double value) {
  // Written as a negated comparison so that a NaN also ends up as 0; converting a NaN to an
  // integer would be undefined.
  if (!(value > 0)) return 0;
  return value >= 65535 ? 65535 : static_cast<uint16_t>(value);
}

int16_t ClampOrigin(int32_t value) {
  return static_cast<int16_t>(value < -32768 ? -32768 : value > 32767 ? 32767 : value);
}

// The card's rectangle below the default stack's menu bar scroll.
KrRectangle CardArea(KrCard *card) {
  // The scroll moves the top down and shortens the area by the same amount, so the bottom edge
  // stays put: a 300 high card at y 0 with a scroll of 20 becomes y 20, height 280. A scroll of
  // the full height or more leaves height 0.
  KrRectangle area = card->getRectangle();
  KrStack *stack = KrDefaultStack.getObject();
  const int32_t scroll = stack != nullptr ? stack->getVScroll() : 0;
  area.y = ClampOrigin(area.y + scroll);
  area.height = static_cast<uint16_t>(scroll >= area.height ? 0 : area.height - scroll);
  return area;
}

// Makes the card its stack's current card with no messages sent; answers
// the card that was current before.
KrCard *ShowCardQuietly(KrStack *stack, KrCard *card) {
  // Callers pass the returned card back in to undo the switch. The lock is put back to its earlier
  // value rather than to 0, because layoutCards already holds it while it calls renderCard.
  KrCard *previous = stack->getCurrentCard();
  if (previous == card) return previous;
  const uint8_t lock = KrLockMessages;
  KrLockMessages = 1;
  stack->setCard(card);
  KrLockMessages = lock;
  return previous;
}

// The job's name: the title when set, else the default stack's title, or
// its name when that is empty. A new reference, or null when memory ran out.
__KrString *JobName(__KrString *title) {
  // Only a null title counts as unset; an empty one is used as it stands. Each path retains what
  // it returns, so the caller releases the name the same way whatever its source.
  if (title != nullptr) return KrValueRetain(title);
  KrStack *stack = KrDefaultStack.getObject();
  if (stack == nullptr) return KrValueRetain(kKrEmptyString);
  __KrString *stack_title = stack->getTitle();
  if (stack_title != nullptr && !KrStringIsEmpty(stack_title)) return KrValueRetain(stack_title);
  __KrName *name = stack->getName();
  return KrValueRetain(name != nullptr ? KrNameGetString(name) : kKrEmptyString);
}

}  // namespace

KrPrinter *KrDefaultPrinter = nullptr;
KrPrinter *KrCurrentPrinter = nullptr;
KrCustomPrinterFactory KrTheCustomPrinterFactory;
KR_WIRING_SLOT(KrTheCustomPrinterFactory);

bool KrNoCustomPrinters(__KrString *, __KrString *, __KrArray *, KrPrinter *&r_printer) {
  r_printer = nullptr;
  return false;
}

KrPrinter::~KrPrinter() {
  // The platform is gone by now: a device left by a job never closed is
  // only deleted.
  delete m_device;
  // After finalize this finds nothing left to free; it matters for a printer destroyed without it.
  freeSettings();
}

// The range count goes back to "all" together with the array, since a positive count with no array
// would send isPagePrinted searching through null.
void KrPrinter::freeSettings() {
  FreeText(m_output_file);
  FreeText(m_command);
  FreeText(m_font_table);
  FreeText(m_title);
  FreeText(m_job_error);
  KrMemoryDeallocate(m_ranges);
  m_ranges = nullptr;
  m_range_count = kKrPrinterRangesAll;
}

// Owned texts, the range array and the device are not touched here, so on a printer already in use
// finalize has to come first, as in resetAll; otherwise the old values would stay behind the fresh
// settings. The platform's set-up runs last and can therefore replace these defaults with those of
// a real printer.
void KrPrinter::initialize() {
  m_settings_changed = true;
  m_output_kind = kKrPrinterOutputDevice;
  m_printable = {0, 0, 612, 792};
  m_features = 0;
  m_paper_width = 612;
  m_paper_height = 792;
  m_orientation = kKrPrinterPortrait;
  m_margin_left = m_margin_top = m_margin_right = m_margin_bottom = 72;
  m_paper_scale = 1.0;
  m_copies = 1;
  m_collate = false;
  m_duplex = kKrPrinterDuplexNone;
  m_colors = true;
  m_range_count = kKrPrinterRangesAll;
  m_card_borders = false;
  m_row_spacing = m_column_spacing = 36;
  m_scale = 1.0;
  m_rows_first = true;
  m_job_nesting = 0;
  m_layout_x = m_layout_y = m_layout_extent = 0;
  m_job_status = kKrPrinterJobRunning;
  m_page_number = 0;
  platformInitialize();
}

// The platform is released while the settings are still held, and the texts and ranges are freed
// after it.
void KrPrinter::finalize() {
  platformFinalize();
  freeSettings();
}

// Takes the answer of each device or platform call. Done changes nothing, so a later success
// cannot revive a cancelled or failed job. Any other answer settles the status and gives up the
// device at once, which is why callers check the job again after each call that may land here.
void KrPrinter::setStatus(int32_t answer) {
  if (answer == kKrPrinterDone) return;
  if (answer == kKrPrinterCancelled) {
    m_job_status = kKrPrinterJobCancelled;
    FreeText(m_job_error);
  } else {
    // Anything but done or cancelled is a failure; the device's own text
    // stays with the device.
    m_job_status = kKrPrinterJobFailed;
    FreeText(m_job_error);
    // If even this text cannot be made, the field stays null and reportStatus falls back to the
    // empty string.
    if (!KrStringCreateWithNativeChars("printing failed", 15, m_job_error)) KrErrorReset();
  }
  if (m_device != nullptr) {
    // The field is cleared before the platform deletes the device, so nothing can reach or finish
    // it a second time. The answer of this finish is ignored because the job's outcome is already
    // decided.
    KrPrinterDevice *device = m_device;
    m_device = nullptr;
    platformFinishJob(device);
  }
}

// Both openJob and closeJob end up here, so after a print operation the result describes the job:
// emptied while it runs, otherwise "Cancel" or the failure text.
void KrPrinter::reportStatus() {
  switch (m_job_status) {
    case kKrPrinterJobRunning:
      if (Krresult != nullptr) Krresult->clear();
      break;
    case kKrPrinterJobCancelled:
      SetResultChars("Cancel");
      break;
    default:
      SetResult(m_job_error != nullptr ? m_job_error : kKrEmptyString);
      break;
  }
}

// Only the outermost call starts a platform job; inner ones just raise the nesting. The nesting
// rises even when the start fails, so each openJob needs its closeJob whatever happened.
void KrPrinter::openJob() {
  if (m_job_nesting == 0 && m_job_status == kKrPrinterJobRunning) {
    KrAutoValue<__KrString> name(JobName(m_title));
    KrPrinterDevice *device = nullptr;
    const int32_t answer = platformStartJob(name.get() != nullptr ? name.get() : kKrEmptyString, device);
    // A platform that answers done without a device has nothing to print
    // on: the job fails rather than printing into nothing.
    if (answer == kKrPrinterDone && device == nullptr) {
      setStatus(kKrPrinterFailed);
    } else {
      // Stored before the answer is examined: if the platform hands out a device together with a
      // failure, setStatus finds it here and has it finished.
      m_device = device;
      setStatus(answer);
    }
  }
  // A new job starts at the top left margin on page 1. Nested operations skip this and carry on
  // where the last card left the layout.
  if (m_job_nesting == 0) {
    m_layout_x = m_margin_left;
    m_layout_y = m_margin_top;
    m_layout_extent = 0;
    m_page_number = 1;
  }
  m_job_nesting += 1;
  reportStatus();
}

// With printing open (nesting 1), a printCard goes to 2 and back to 1, which only reports; the
// close that reaches 0 finishes the document. A close without an open does nothing.
void KrPrinter::closeJob() {
  if (m_job_nesting == 0) return;
  m_job_nesting -= 1;
  if (m_job_nesting > 0) {
    reportStatus();
    return;
  }
  if (m_job_status == kKrPrinterJobRunning) {
    // Taken out of the field first, because platformFinishJob deletes the device and setStatus
    // would otherwise finish it again on a failing answer.
    KrPrinterDevice *device = m_device;
    m_device = nullptr;
    setStatus(device != nullptr ? platformFinishJob(device) : int32_t(kKrPrinterFailed));
  }
  // The report has to come before the next two steps, which free the error text and set the status
  // back to running, the state openJob requires before it starts another job.
  reportStatus();
  FreeText(m_job_error);
  m_job_status = kKrPrinterJobRunning;
}

// The nesting is left alone: the job stays open but cancelled, print operations inside it draw
// nothing, and the outermost closeJob makes the printer idle again.
void KrPrinter::cancelJob() {
  if (m_job_nesting == 0) return;
  if (m_job_status == kKrPrinterJobRunning && m_device != nullptr) setStatus(m_device->cancel());
  reportStatus();
}

// The job is cancelled before the closes, so the last closeJob finds it no longer running and does
// not complete it as a normal document. Finalize must wait until then, since ending the job needs
// the platform.
void KrPrinter::resetAll() {
  if (m_job_nesting > 0) {
    if (m_job_status == kKrPrinterJobRunning && m_device != nullptr) setStatus(m_device->cancel());
    reportStatus();
    while (m_job_nesting > 0) closeJob();
  }
  finalize();
  initialize();
  // The status is running again by now, so this empties the result, including a "Cancel" left by
  // the closes above.
  reportStatus();
}

// The special counts, 0 and below, print every page without looking at the array.
bool KrPrinter::isPagePrinted() const {
  return m_range_count < 1 || KrPageRangesContain(m_ranges, m_range_count, m_page_number);
}

// Needs a running job, as the device is used unchecked. The number also advances for pages left
// out: with the range 2..3, page 1 is not shown but the next page is still number 2.
void KrPrinter::showPageIfPrinted() {
  if (isPagePrinted()) setStatus(m_device->showPage());
  m_page_number += 1;
}

void KrPrinter::newPage() {
  openJob();
  if (isJobRunning()) {
    showPageIfPrinted();
    // Showing the page may have failed or been cancelled, so the job is checked again before the
    // layout goes back to the top left margin.
    if (isJobRunning()) {
      m_layout_x = m_margin_left;
      m_layout_y = m_margin_top;
      m_layout_extent = 0;
    }
  }
  closeJob();
}

void KrPrinter::printStack(KrStack *stack, bool marked_only, const KrRectangle *source) {
  openJob();
  if (isJobRunning()) {
    // Remembered before the filter is touched, as the starting point for the search below.
    KrCard *first = stack->getCurrentCard();
    uint16_t count = 0;
    const bool was_marked = stack->isMarkedFilter();
    // The marked filter is on only for the count, and is cleared afterwards only if it was off
    // before, so the stack keeps its own setting.
    if (marked_only) stack->setMarkedFilter();
    if (!stack->countObjects(kKrObjectTypeCard, nullptr, count)) count = 0;
    if (marked_only && !was_marked) stack->clearMarkedFilter();
    // Walks the ring from the current card to the first marked one. With cards A, B, C, D, where B
    // and D are marked and A is current, the count is 2, the start becomes B, and layoutCards
    // prints B and D.
    if (marked_only && count != 0 && first != nullptr) {
      KrCard *card = first;
      do {
        if (card->matchesFilter(0, true)) break;
        card = static_cast<KrCard *>(card->nextNode());
      } while (card != first);
      first = card;
    }
    if (first != nullptr && count != 0)
      layoutCards(first, count, source != nullptr ? *source : first->getRectangle(), marked_only);
  }
  closeJob();
}

// The cards form a ring, so a count above the number of cards comes round again: 5 cards from B in
// a stack of A, B, C, all passing the filter, print B, C, A, B, C. All of them use the area taken
// from the first card.
void KrPrinter::printCards(KrStack *stack, uint32_t count, const KrRectangle *source) {
  openJob();
  KrCard *first = stack->getCurrentCard();
  if (first != nullptr && count != 0)
    layoutCards(first, count, source != nullptr ? *source : CardArea(first), false);
  closeJob();
}

void KrPrinter::printCard(KrCard *card, const KrRectangle *source) {
  openJob();
  layoutCards(card, 1, source != nullptr ? *source : CardArea(card), false);
  closeJob();
}

// The layout position is neither read nor moved, so the next card laid out goes where it would
// have gone without this one.
void KrPrinter::printCardIntoRect(KrCard *card, const KrRectangle *source, KrRectangle destination) {
  openJob();
  renderCard(card, source != nullptr ? *source : CardArea(card), destination);
  closeJob();
}

// Each card is made current while it is printed, with messages locked for the whole run. The page
// holding the last card is not shown here, so later operations in the same open job can go on
// filling it.
void KrPrinter::layoutCards(KrCard *first, uint32_t count, KrRectangle source, bool marked_only) {
  if (!isJobRunning()) return;
  KrStack *stack = first->getStack();
  if (stack == nullptr) return;
  KrCard *remembered = stack->getCurrentCard();
  const uint8_t lock = KrLockMessages;
  KrLockMessages = 1;
  KrCard *card = first;
  for (uint32_t index = 0; index < count && m_job_status == kKrPrinterJobRunning; ++index) {
    stack->setCard(card);
    KrRectangle destination;
    // True means the card belongs on a new page, so the filled page is shown before the card is
    // drawn. If showing fails, renderCard sees that the job has stopped and draws nothing.
    if (layoutNext(source, destination) && isJobRunning()) showPageIfPrinted();
    renderCard(card, source, destination);
    // The next card along the ring that passes the filter; a ring with no
    // other such card comes back to this one.
    KrCard *next = card;
    do next = static_cast<KrCard *>(next->nextNode());
    while (next != card && !next->matchesFilter(0, marked_only));
    card = next;
  }
  // The earlier card returns before the lock is lifted, so this switch sends no messages either.
  if (remembered != nullptr) stack->setCard(remembered);
  KrLockMessages = lock;
}

// With the default paper and margins the limits are right 540 and bottom 720. Cards of 200 by 150,
// rows first, go at x 72 and 308; the third would reach 744, so it wraps to y 72 + 36 + 150 = 258.
// Rows start at 72, 258 and 444; a fourth at 630 would end at 780, so the seventh card opens a new
// page.
bool KrPrinter::layoutNext(KrRectangle source, KrRectangle &r_destination) {
  // Sizes are rounded up so that no part of a card is lost: 201 points at scale 0.5 take 101.
  const int32_t width = static_cast<int32_t>(ClampSize(std::ceil(source.width * m_scale)));
  const int32_t height = static_cast<int32_t>(ClampSize(std::ceil(source.height * m_scale)));
  const int32_t right = m_paper_width - m_margin_right;
  const int32_t bottom = m_paper_height - m_margin_bottom;
  bool new_page = false;
  // The first card of a page stays there however large it is.
  const bool at_start = m_layout_x == m_margin_left && m_layout_y == m_margin_top;
  // A row wraps at the right edge and moves down by the tallest card it held, kept in the extent.
  // The bottom edge is tested only here, when a new row begins.
  if (!at_start && m_rows_first && m_layout_x + width > right) {
    m_layout_y += m_row_spacing + m_layout_extent;
    m_layout_x = m_margin_left;
    m_layout_extent = height;
    new_page = m_layout_y + height > bottom;
  } else if (!at_start && !m_rows_first && m_layout_y + height > bottom) {
    m_layout_y = m_margin_top;
    m_layout_x += m_column_spacing + m_layout_extent;
    m_layout_extent = width;
    new_page = m_layout_x + width > right;
  }
  if (new_page) {
    m_layout_x = m_margin_left;
    m_layout_y = m_margin_top;
    // The card starts the new page's row or column.
    m_layout_extent = m_rows_first ? height : width;
  }
  // Only the rectangle handed out is narrowed to 16 bits; the running position keeps its full
  // width, so the edge tests work on true values.
  r_destination = {ClampOrigin(m_layout_x), ClampOrigin(m_layout_y), static_cast<uint16_t>(width),
                   static_cast<uint16_t>(height)};
  // The position may now lie beyond the edge; that is left for the next call to resolve, so no
  // empty page is opened after the last card.
  if (m_rows_first) {
    if (height > m_layout_extent) m_layout_extent = height;
    m_layout_x += m_column_spacing + width;
  } else {
    if (width > m_layout_extent) m_layout_extent = width;
    m_layout_y += m_row_spacing + height;
  }
  return new_page;
}

// On a page outside the ranges this returns before any drawing, while layoutCards goes on placing
// cards, so the page numbers stay those of the full document.
void KrPrinter::renderCard(KrCard *card, KrRectangle source, KrRectangle destination) {
  if (!isJobRunning() || !isPagePrinted() || m_device == nullptr) return;
  KrStack *stack = card->getStack();
  if (stack == nullptr) return;
  KrCard *previous = ShowCardQuietly(stack, card);
  KrMetaContext *context = nullptr;
  setStatus(m_device->beginPage(ToDevice(source), ToDevice(destination), context));
  // Drawing may run the screen's timed work; nothing is dispatched.
  KrScreenWaitFor(0.0, true);
  // An answer other than done from beginPage has already dropped the device in setStatus, so both
  // are checked again before drawing.
  if (m_job_status == kKrPrinterJobRunning && m_device != nullptr) {
    if (context != nullptr) {
      card->draw(context, source);
      // The qualified call uses KrObject's own border drawing, whatever a card may override.
      if (m_card_borders) card->KrObject::drawBorder(context, source, 1);
    }
    // Called even when no context was handed out, so each area begun on a device still in use is
    // also ended. The device deletes the context, which must not be used afterwards.
    setStatus(m_device->endPage(context));
  } else if (context != nullptr) {
    // The device went while the page was open: the context is still ours.
    delete context;
  }
  if (previous != nullptr) ShowCardQuietly(stack, previous);
}

// Like cards, anchors, links and bookmarks are dropped without an error on pages outside the
// ranges or when the job has stopped.
void KrPrinter::emitAnchor(__KrString *name, int16_t x, int16_t y) {
  if (!isJobRunning() || !isPagePrinted() || m_device == nullptr) return;
  setStatus(m_device->addAnchor(name, x, y));
}

void KrPrinter::emitLink(__KrString *target, KrRectangle area, uint32_t kind) {
  if (!isJobRunning() || !isPagePrinted() || m_device == nullptr) return;
  setStatus(m_device->addLink(target, ToDevice(area), kind));
}

void KrPrinter::emitBookmark(__KrString *title, int16_t x, int16_t y, int32_t depth, bool closed) {
  if (!isJobRunning() || !isPagePrinted() || m_device == nullptr) return;
  setStatus(m_device->addBookmark(title, x, y, depth, closed));
}

// Outside open printing the bracket makes this a whole job holding only the anchor, on page 1;
// printLink and printBookmark work the same way.
void KrPrinter::printAnchor(__KrString *name, int16_t x, int16_t y) {
  openJob();
  emitAnchor(name, x, y);
  closeJob();
}

void KrPrinter::printLink(__KrString *target, KrRectangle area, uint32_t kind) {
  openJob();
  emitLink(target, area, kind);
  closeJob();
}

void KrPrinter::printBookmark(__KrString *title, int16_t x, int16_t y, int32_t depth, bool closed) {
  openJob();
  emitBookmark(title, x, y, depth, closed);
  closeJob();
}

// The member pointer names a virtual method, so the platform's own dialog runs. Acceptance answers
// true with a null result; an unknown answer gives false, also with null. The text set at the
// start is what remains when no system dialog may be used.
bool KrPrinter::chooseWith(int32_t (KrPrinter::*dialog)(bool, KrStack *), bool window_modal,
                           __KrString *&r_result) {
  r_result = nullptr;
  const char *text = "non-system page setup dialogs not supported";
  if (KrSystemPrintSelector && KrTheScreen->hasFeature(3)) {
    switch ((this->*dialog)(window_modal, KrModeGetDialogParentStack())) {
      case kKrPrinterDialogAccepted:
        return true;
      case kKrPrinterDialogCancelled:
        text = "cancel";
        break;
      case kKrPrinterDialogUnavailable:
        text = "unable to open dialog";
        break;
      default:
        return false;
    }
  }
  if (KrStringCreateWithNativeChars(text, static_cast<uint32_t>(__builtin_strlen(text)), r_result)) return true;
  KrErrorReset();
  return false;
}

bool KrPrinter::choosePrinter(bool window_modal, __KrString *&r_result) {
  return chooseWith(&KrPrinter::platformPrintDialog, window_modal, r_result);
}

bool KrPrinter::choosePaper(bool window_modal, __KrString *&r_result) {
  return chooseWith(&KrPrinter::platformPageSetupDialog, window_modal, r_result);
}

// A null name is passed on as empty, which asks the platform for its default printer.
void KrPrinter::setPrinterName(__KrString *name) {
  if (!platformSelectPrinter(name != nullptr ? name : kKrEmptyString)) SetResultChars("unknown printer");
}

bool KrPrinter::getPrinterName(__KrString *&r_name) { return platformGetPrinterName(r_name); }

void KrPrinter::setPrinterSettings(__KrData *data) {
  const uint32_t length = data != nullptr ? KrDataGetLength(data) : 0;
  // Empty or missing data selects the default printer directly, so the loader is only given at
  // least one byte.
  const bool known = length == 0 ? platformSelectPrinter(kKrEmptyString)
                                 : platformLoadSettings(KrDataGetBytePtr(data), length);
  if (!known) SetResultChars("unknown printer");
}

bool KrPrinter::getPrinterSettings(__KrData *&r_data) { return platformSaveSettings(r_data); }

void KrPrinter::setOutput(int32_t kind, __KrString *path) {
  m_output_kind = kind;
  ReplaceText(m_output_file, path);
}

void KrPrinter::setCommand(__KrString *command) {
  // Empty is turned into null here, so getCommand has a single way to say that no command is set.
  ReplaceText(m_command, command != nullptr && !KrStringIsEmpty(command) ? command : nullptr);
}

void KrPrinter::setFontTable(__KrString *table) { ReplaceText(m_font_table, table); }

uint32_t KrPrinter::getFeatures() {
  // Changes are pushed only when a reader needs the outcome, so several setters in a row cost one
  // platform update. The platform must clear the mark itself, or each read applies the settings
  // again.
  if (m_settings_changed) platformApplySettings();
  return m_features;
}

KrRectangle KrPrinter::getPrintableRectangle() {
  if (m_settings_changed) platformApplySettings();
  return m_printable;
}

void KrPrinter::setPaperSize(int32_t width, int32_t height) {
  // The comparison has to come before the fields are overwritten. The mark is only ever raised
  // here: setting the old size back does not lower it.
  markIfChanged(width != m_paper_width || height != m_paper_height);
  m_paper_width = width;
  m_paper_height = height;
}

void KrPrinter::setPageOrientation(int32_t orientation) {
  markIfChanged(orientation != m_orientation);
  m_orientation = orientation;
}

// Margins and gutters serve the layout alone, so they do not raise the settings-changed mark. A
// change during a job affects the next placement but does not move the current position.
void KrPrinter::setMargins(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  m_margin_left = left;
  m_margin_top = top;
  m_margin_right = right;
  m_margin_bottom = bottom;
}

void KrPrinter::getMargins(int32_t &r_left, int32_t &r_top, int32_t &r_right, int32_t &r_bottom) const {
  r_left = m_margin_left;
  r_top = m_margin_top;
  r_right = m_margin_right;
  r_bottom = m_margin_bottom;
}

void KrPrinter::setPaperScale(double scale) {
  // A NaN on either side never compares equal, so it counts as a change.
  markIfChanged(!(scale == m_paper_scale));
  m_paper_scale = scale;
}

// Landscape swaps the sides before scaling: 612 by 792 at scale 0.5 gives 1584 by 1224. A scale of
// 0 makes the quotients infinite, and ClampSize turns them into 65535.
KrRectangle KrPrinter::getPaperRectangle() const {
  double width = m_paper_width;
  double height = m_paper_height;
  if (m_orientation == kKrPrinterLandscape || m_orientation == kKrPrinterReverseLandscape) {
    width = m_paper_height;
    height = m_paper_width;
  }
  return {0, 0, ClampSize(std::ceil(width / m_paper_scale)), ClampSize(std::ceil(height / m_paper_scale))};
}

void KrPrinter::setCopies(int32_t copies) {
  markIfChanged(copies != m_copies);
  m_copies = copies;
}

void KrPrinter::setCollate(bool collate) {
  markIfChanged(collate != m_collate);
  m_collate = collate;
}

void KrPrinter::setDuplex(int32_t duplex) {
  markIfChanged(duplex != m_duplex);
  m_duplex = duplex;
}

void KrPrinter::setGutters(int32_t row_spacing, int32_t column_spacing) {
  // Row spacing is added to y and column spacing to x, in both filling orders.
  m_row_spacing = row_spacing;
  m_column_spacing = column_spacing;
}

void KrPrinter::getGutters(int32_t &r_row_spacing, int32_t &r_column_spacing) const {
  r_row_spacing = m_row_spacing;
  r_column_spacing = m_column_spacing;
}

void KrPrinter::setScale(double scale) {
  // Zero passes and gives cards of size 0 by 0.
  if (scale < 0) return;
  m_scale = scale;
}

// Null is stored as an empty text, so after this call getTitle returns null only if the copy could
// not be made.
void KrPrinter::setTitle(__KrString *title) { ReplaceText(m_title, title != nullptr ? title : kKrEmptyString); }

// The caller must pass sorted, disjoint ranges, such as those KrPageRangesAdd builds, because the
// page test searches by halving and nothing is sorted here.
bool KrPrinter::setRanges(int32_t count, const KrPrinterPageRange *ranges) {
  KrPrinterPageRange *copy = nullptr;
  if (count > 0) {
    void *block = nullptr;
    if (!KrMemoryAllocateCopy(ranges, sizeof(KrPrinterPageRange) * uint32_t(count), block)) {
      KrErrorReset();
      return false;
    }
    copy = static_cast<KrPrinterPageRange *>(block);
  }
  // Freed only after the copy exists, so failure keeps the old ranges and the printer's own array
  // may be passed in. A count of 0 or below is stored as given, which keeps "current" and
  // "selection" readable through getRangeCount.
  KrMemoryDeallocate(m_ranges);
  m_ranges = copy;
  m_range_count = count;
  return true;
}

bool KrPrinter::getPageNumber(int32_t &r_page) const {
  // On false r_page is left unset. A cancelled or failed job still answers its page until it is
  // closed.
  if (m_job_nesting == 0 || m_page_number == -1) return false;
  r_page = m_page_number;
  return true;
}

bool KrNullPrinter::platformGetPrinterName(__KrString *&r_name) {
  r_name = KrValueRetain(kKrEmptyString);
  return true;
}

bool KrNullPrinter::platformSaveSettings(__KrData *&r_data) {
  r_data = KrValueRetain(kKrEmptyData);
  return true;
}

// The failed answer makes openJob mark the job as failed with no device, so each operation draws
// nothing and leaves "printing failed" in the result.
int32_t KrNullPrinter::platformStartJob(__KrString *, KrPrinterDevice *&r_device) {
  r_device = nullptr;
  return kKrPrinterFailed;
}

int32_t KrNullPrinter::platformFinishJob(KrPrinterDevice *device) {
  delete device;
  return kKrPrinterFailed;
}
