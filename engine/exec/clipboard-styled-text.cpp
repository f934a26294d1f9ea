// Styled text on the clipboard travels as the pickle of one styled-text
// holder; these turn it into plain text, RTF, HTML and styledText arrays
// through the template field's writers, and those forms back into such a
// pickle through its readers. The template field's stack gives the fonts.
#include <memory>

#include "engine/exec/clipboard.h"
#include "engine/exec/interface-general-commands.h"
#include "engine/objects/field-import-html.h"
#include "engine/objects/field-import-rtf.h"
#include "engine/objects/field-text-forms.h"
#include "engine/objects/field.h"
#include "engine/objects/object-pickle.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/stack.h"
#include "engine/objects/styled-text-holder.h"
#include "engine/objects/styled-text.h"
#include "foundation/error.h"

namespace {

constexpr int32_t kWholeText = 0x7FFFFFFF;

KrField *TemplateField() { return static_cast<KrField *>(KrInterfaceGetTemplate(kKrResetTemplateField)); }

// The holder of the pickle read in the template field's context, with the
// paragraphs it holds; every other object of the pickle is deleted.
class PickledHolder {
 public:
  explicit PickledHolder(__KrData *pickle) {
    KrField *field = TemplateField();
    if (pickle == nullptr || field == nullptr) return;
    KrObject *ring = KrObjectUnpickle(pickle, field->getStack());
    while (ring != nullptr) {
      KrObject *object = ring->removeFrom(ring);
      if (auto *holder = dynamic_cast<KrStyledText *>(object); holder != nullptr && m_holder == nullptr)
        m_holder = holder;
      else
        KrObjectPickleDelete(object);
    }
  }
  ~PickledHolder() {
    if (m_holder != nullptr) KrObjectPickleDelete(m_holder);
  }
  KrParagraph *paragraphs() const { return m_holder != nullptr ? m_holder->getParagraphs() : nullptr; }

 private:
  KrStyledText *m_holder = nullptr;
};

// The paragraphs (a ring the template field owns, taken over) pickled as
// one styled-text holder.
bool PickleParagraphs(KrParagraph *ring, KrObject *owner, __KrData *&r_pickle) {
  if (ring == nullptr) {
    KrErrorReset();
    return false;
  }
  auto holder = std::make_unique<KrStyledText>();
  holder->setParent(owner);
  holder->setParagraphs(ring);
  if (!KrObjectPickleToData(holder.get(), 0, r_pickle)) {
    KrErrorReset();
    return false;
  }
  return true;
}

}  // namespace

bool KrStyledTextPickleToText(__KrData *pickle, __KrString *&r_text) {
  PickledHolder holder(pickle);
  if (holder.paragraphs() == nullptr) return false;
  if (!TemplateField()->exportPlainTextOfParagraphs(holder.paragraphs(), 0, kWholeText, r_text)) {
    KrErrorReset();
    return false;
  }
  return true;
}

bool KrStyledTextPickleToRTF(__KrData *pickle, __KrData *&r_rtf) {
  PickledHolder holder(pickle);
  KrAutoValue<__KrString> rtf;
  if (holder.paragraphs() == nullptr ||
      !TemplateField()->exportRTFOfParagraphs(holder.paragraphs(), 0, kWholeText, rtf.out()) ||
      !KrStringEncode(rtf.get(), kKrStringEncodingNative, false, r_rtf)) {
    KrErrorReset();
    return false;
  }
  return true;
}

bool KrStyledTextPickleToHTML(__KrData *pickle, __KrString *&r_html) {
  PickledHolder holder(pickle);
  if (holder.paragraphs() == nullptr ||
      !TemplateField()->exportHTMLOfParagraphs(holder.paragraphs(), 0, kWholeText, false, r_html)) {
    KrErrorReset();
    return false;
  }
  return true;
}

bool KrStyledTextPickleFromText(__KrString *text, __KrData *&r_pickle) {
  KrField *field = TemplateField();
  if (text == nullptr || field == nullptr) return false;
  // Plain text has no fonts to keep, so the holder has no owner.
  return PickleParagraphs(KrFieldParagraphsFromText(field, text), nullptr, r_pickle);
}

bool KrStyledTextPickleFromRTF(__KrData *rtf, __KrData *&r_pickle) {
  KrField *field = TemplateField();
  KrAutoValue<__KrString> text;
  if (rtf == nullptr || field == nullptr || !KrStringDecode(rtf, kKrStringEncodingNative, false, text.out())) {
    KrErrorReset();
    return false;
  }
  return PickleParagraphs(KrFieldParagraphsFromRtf(field, text.get()), field->getStack(), r_pickle);
}

bool KrStyledTextPickleFromHTML(__KrString *html, __KrData *&r_pickle) {
  KrField *field = TemplateField();
  KrParagraph *ring = nullptr;
  if (html == nullptr || field == nullptr || !KrHTMLTextImport(field, html, ring)) {
    KrErrorReset();
    return false;
  }
  return PickleParagraphs(ring, field->getStack(), r_pickle);
}

bool KrStyledTextPickleToStyledTextArray(__KrData *pickle, __KrArray *&r_array) {
  PickledHolder holder(pickle);
  if (holder.paragraphs() == nullptr ||
      !TemplateField()->exportStyledText(holder.paragraphs(), 0, kWholeText, false, false, r_array)) {
    KrErrorReset();
    return false;
  }
  return true;
}

bool KrStyledTextPickleFromStyledTextArray(__KrArray *array, __KrData *&r_pickle) {
  KrField *field = TemplateField();
  KrParagraph *ring = nullptr;
  if (array == nullptr || field == nullptr || !KrStyledTextImport(field, array, ring)) {
    KrErrorReset();
    return false;
  }
  // The array names its fonts as the default stack knows them.
  return PickleParagraphs(ring, KrDefaultStack.getObject(), r_pickle);
}
