// print: cards to the printer, page breaks, and the anchors, links and
// bookmarks of documents that keep them. The parse sorts the statement into
// one of its forms; the run evaluates that form's parts and calls one
// Printing operation.
#pragma once

#include <cstdint>

#include "engine/script/expression.h"

class KrPrintCommand final : public KrStatement {
 public:
  enum Form : uint16_t {
    kAllCards = 1,
    kBreak = 2,
    kCardOrStack = 3,
    kMarkedCards = 4,
    kCountCards = 5,
    kAnchor = 6,
    kLink = 7,
    kBookmark = 8,
    kUnicodeBookmark = 9,
    kLinkToAnchor = 10,
    kLinkToUrl = 11,
  };

  ~KrPrintCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  uint16_t getForm() const { return m_form; }

 private:
  KrParseStatus parseAnchor(KrScriptPoint &reader);
  KrParseStatus parseLink(KrScriptPoint &reader);
  KrParseStatus parseBookmark(KrScriptPoint &reader);
  KrParseStatus parseCards(KrScriptPoint &reader);
  KrParseStatus parseObject(KrScriptPoint &reader, bool required);
  KrParseStatus parseArea(KrScriptPoint &reader);
  void execCards(KrExecContext &context);
  void execMarks(KrExecContext &context);
  bool evalArea(KrExecContext &context, KrRectangle &r_area, bool &r_given);
  bool evalObject(KrExecContext &context, KrObject *&r_object);

  uint16_t m_form = kCardOrStack;
  // The object (an object chunk, or an expression naming one), or the count.
  KrExpression *m_object = nullptr;
  bool m_object_is_chunk = false;
  // The from point, the anchor's name or the bookmark's title.
  KrExpression *m_first = nullptr;
  // The to point, the link's target or the bookmark's level.
  KrExpression *m_second = nullptr;
  // The into rectangle, the anchor's or bookmark's point, or the link's
  // rectangle.
  KrExpression *m_third = nullptr;
  // The bookmark's initial state as an expression.
  KrExpression *m_fourth = nullptr;
  bool m_initially_closed = false;
};
