// The function nodes of the interface state: the pointer and the last
// click, found and selected text, the modifier keys, the screen, the open
// stacks and the focus, drag and drop and the clipboard, and the tests of
// objects and points (exists, intersect, within, controlAtLoc).
#pragma once

#include "engine/exec/interface-state.h"
#include "engine/exec/pasteboard-eval.h"
#include "engine/nodes/engine-function-nodes.h"
#include "engine/nodes/node-parse.h"
#include "engine/script/exec-errors.h"
#include "engine/script/parse-errors.h"

template <bool (*kEval)(KrExecContext &, __KrString *&)>
using KrStateTextFunction = KrEngineNoParameterFunction<__KrString *, kEval>;
template <bool (*kEval)(KrExecContext &, __KrName *&)>
using KrStateNameFunction = KrEngineNoParameterFunction<__KrName *, kEval>;

// The last click.
class KrClickHFunction final : public KrEngineNoParameterFunction<int32_t, KrInterfaceEvalClickH> {};
class KrClickVFunction final : public KrEngineNoParameterFunction<int32_t, KrInterfaceEvalClickV> {};
class KrClickLocFunction final : public KrStateTextFunction<KrInterfaceEvalClickLoc> {};
class KrClickCharFunction final : public KrStateTextFunction<KrInterfaceEvalClickChar> {};
class KrClickCharChunkFunction final : public KrStateTextFunction<KrInterfaceEvalClickCharChunk> {};
class KrClickChunkFunction final : public KrStateTextFunction<KrInterfaceEvalClickChunk> {};
class KrClickFieldFunction final : public KrStateTextFunction<KrInterfaceEvalClickField> {};
class KrClickLineFunction final : public KrStateTextFunction<KrInterfaceEvalClickLine> {};
class KrClickStackFunction final : public KrStateTextFunction<KrInterfaceEvalClickStack> {};
class KrClickTextFunction final : public KrStateTextFunction<KrInterfaceEvalClickText> {};

// The pointer.
class KrMouseHFunction final : public KrEngineNoParameterFunction<int32_t, KrInterfaceEvalMouseH> {};
class KrMouseVFunction final : public KrEngineNoParameterFunction<int32_t, KrInterfaceEvalMouseV> {};
class KrMouseLocFunction final : public KrStateTextFunction<KrInterfaceEvalMouseLoc> {};
class KrMouseCharFunction final : public KrStateTextFunction<KrInterfaceEvalMouseChar> {};
class KrMouseCharChunkFunction final : public KrStateTextFunction<KrInterfaceEvalMouseCharChunk> {};
class KrMouseChunkFunction final : public KrStateTextFunction<KrInterfaceEvalMouseChunk> {};
class KrMouseControlFunction final : public KrStateTextFunction<KrInterfaceEvalMouseControl> {};
class KrMouseLineFunction final : public KrStateTextFunction<KrInterfaceEvalMouseLine> {};
class KrMouseStackFunction final : public KrStateTextFunction<KrInterfaceEvalMouseStack> {};
class KrMouseTextFunction final : public KrStateTextFunction<KrInterfaceEvalMouseText> {};
// mouseColor: the answer is a colour.
class KrMouseColorFunction final : public KrFunctionNode<0> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override {
    return parseNoParameterFunction(reader, the_read);
  }
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};
class KrMouseClickFunction final : public KrEngineNoParameterFunction<bool, KrInterfaceEvalMouseClick> {};

// The last find and the selection.
class KrFoundChunkFunction final : public KrStateTextFunction<KrInterfaceEvalFoundChunk> {};
class KrFoundFieldFunction final : public KrStateTextFunction<KrInterfaceEvalFoundField> {};
class KrFoundLineFunction final : public KrStateTextFunction<KrInterfaceEvalFoundLine> {};
class KrFoundLocFunction final : public KrStateTextFunction<KrInterfaceEvalFoundLoc> {};
class KrFoundTextFunction final : public KrStateTextFunction<KrInterfaceEvalFoundText> {};
class KrSelectedFieldFunction final : public KrStateTextFunction<KrInterfaceEvalSelectedField> {};
class KrSelectedImageFunction final : public KrStateTextFunction<KrInterfaceEvalSelectedImage> {};
// selectedGraphic, selectedObject(s), selObj(s).
class KrSelectedGraphicFunction final : public KrStateTextFunction<KrInterfaceEvalSelectedObjects> {};

// The modifier keys now and at the last event.
class KrShiftKeyFunction final : public KrStateNameFunction<KrInterfaceEvalShiftKey> {};
class KrAltKeyFunction final : public KrStateNameFunction<KrInterfaceEvalOptionKey> {};
class KrControlKeyFunction final : public KrStateNameFunction<KrInterfaceEvalControlKey> {};
class KrCmdKeyFunction final : public KrStateNameFunction<KrInterfaceEvalCommandKey> {};
class KrCapsLockKeyFunction final : public KrStateNameFunction<KrInterfaceEvalCapsLockKey> {};
class KrEventShiftKeyFunction final : public KrStateNameFunction<KrInterfaceEvalEventShiftKey> {};
class KrEventAltKeyFunction final : public KrStateNameFunction<KrInterfaceEvalEventOptionKey> {};
class KrEventControlKeyFunction final : public KrStateNameFunction<KrInterfaceEvalEventControlKey> {};
class KrEventCommandKeyFunction final : public KrStateNameFunction<KrInterfaceEvalEventCommandKey> {};
class KrEventCapsLockKeyFunction final : public KrStateNameFunction<KrInterfaceEvalEventCapsLockKey> {};
class KrKeysDownFunction final : public KrStateTextFunction<KrInterfaceEvalKeysDown> {};

// The screen.
class KrScreenDepthFunction final : public KrEngineNoParameterFunction<uint32_t, KrInterfaceEvalScreenDepth> {};
class KrScreenColorsFunction final : public KrEngineNoParameterFunction<double, KrInterfaceEvalScreenColors> {};
class KrScreenNameFunction final : public KrStateNameFunction<KrInterfaceEvalScreenName> {};
class KrScreenLocFunction final : public KrStateTextFunction<KrInterfaceEvalScreenLoc> {};
class KrColorNamesFunction final : public KrStateTextFunction<KrInterfaceEvalColorNames> {};

// The stacks, the focus, moving objects and waits.
class KrMainStacksFunction final : public KrStateTextFunction<KrInterfaceEvalMainStacks> {};
class KrOpenStacksFunction final : public KrStateTextFunction<KrInterfaceEvalOpenStacks> {};
class KrStacksFunction final : public KrStateTextFunction<KrInterfaceEvalStacks> {};
class KrFocusedObjectFunction final : public KrStateTextFunction<KrInterfaceEvalFocusedObject> {};
class KrMovingControlsFunction final : public KrStateTextFunction<KrInterfaceEvalMovingControls> {};
class KrWaitDepthFunction final : public KrEngineNoParameterFunction<uint32_t, KrInterfaceEvalWaitDepth> {};

// The clipboard and drag and drop.
class KrClipboardFunction final : public KrStateNameFunction<KrPasteboardEvalClipboard> {};
class KrDragSourceFunction final : public KrStateTextFunction<KrPasteboardEvalDragSource> {};
class KrDragDestinationFunction final : public KrStateTextFunction<KrPasteboardEvalDragDestination> {};
class KrDropChunkFunction final : public KrStateTextFunction<KrPasteboardEvalDropChunk> {};

// screenRect, and screenRects for every display.
class KrScreenRectFunction final : public KrFunctionNode<0> {
 public:
  explicit KrScreenRectFunction(bool plural) : m_plural(plural) {}
  bool isPlural() const { return m_plural; }
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override {
    return parseNoParameterFunction(reader, the_read);
  }
  void eval(KrExecContext &context, KrExecValue &r_value) override;

 private:
  bool m_plural;
};

// flushEvents: the kind of events, as a name; the answer is empty.
class KrFlushEventsFunction final : public KrFunctionNode<1> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};

// globalLoc and localLoc: one point converted between the default stack's
// coordinates and the screen's, with the parse and evaluation error of each.
template <uint16_t kParseError, uint16_t kExecError,
          bool (*kEval)(KrExecContext &, KrExecPoint, KrExecPoint &)>
class KrStatePointFunction : public KrFunctionNode<1> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override {
    return KrNodeParseOneArgumentOnLine(*this, reader, the_read, m_arguments[0], kParseError);
  }
  void eval(KrExecContext &context, KrExecValue &r_value) override {
    KrExecPoint point;
    KrExecPoint converted;
    if (context.evalExprAsPoint(m_arguments[0], kExecError, point) && kEval(context, point, converted))
      KrExecValueSetPoint(r_value, converted);
  }
};
class KrGlobalLocFunction final
    : public KrStatePointFunction<kKrParseErrorGlobalLoc, kKrExecErrorGlobalLocPoint, KrInterfaceEvalGlobalLoc> {};
class KrLocalLocFunction final
    : public KrStatePointFunction<kKrParseErrorLocalLoc, kKrExecErrorLocalLocPoint, KrInterfaceEvalLocalLoc> {};

// mouse: "the mouse" alone, or "mouse()" and "mouse(button)".
class KrMouseFunction final : public KrFunctionNode<1> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};

// topStack, topWindow and currentWindow: the top stack, or the n-th open
// stack.
class KrCurrentWindowFunction final : public KrFunctionNode<1> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};

// controlAtLoc, and controlAtScreenLoc of a screen point.
class KrControlAtLocFunction final : public KrFunctionNode<1> {
 public:
  explicit KrControlAtLocFunction(bool screen) : m_screen(screen) {}
  bool isScreen() const { return m_screen; }
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;

 private:
  bool m_screen;
};

// exists and existence: whether the object reference, handed on
// unresolved, names an object.
class KrExistsFunction final : public KrFunctionNode<1> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};

// The selection functions of an optional object: without one they ask
// about the field with the text focus; an object that does not resolve is
// 525.
using KrSelectionOfEval = bool (*)(KrExecContext &, KrObject *, __KrString *&);
using KrSelectionEval = bool (*)(KrExecContext &, __KrString *&);
class KrStateSelectionFunction : public KrFunctionNode<1> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;

 protected:
  void evalSelection(KrExecContext &context, KrSelectionEval plain, KrSelectionOfEval of_object,
                     KrExecValue &r_value);
};
template <KrSelectionEval kPlain, KrSelectionOfEval kOfObject>
class KrStateSelectionFunctionOf : public KrStateSelectionFunction {
 public:
  void eval(KrExecContext &context, KrExecValue &r_value) override {
    evalSelection(context, kPlain, kOfObject, r_value);
  }
};
class KrSelectedChunkFunction final
    : public KrStateSelectionFunctionOf<KrInterfaceEvalSelectedChunk, KrInterfaceEvalSelectedChunkOf> {};
// selectedLine and selectedLines.
class KrSelectedLineFunction final
    : public KrStateSelectionFunctionOf<KrInterfaceEvalSelectedLine, KrInterfaceEvalSelectedLineOf> {};
class KrSelectedLocFunction final
    : public KrStateSelectionFunctionOf<KrInterfaceEvalSelectedLoc, KrInterfaceEvalSelectedLocOf> {};
// hilitedText, selectedText and selection.
class KrHilitedTextFunction final
    : public KrStateSelectionFunctionOf<KrInterfaceEvalSelectedText, KrInterfaceEvalSelectedTextOf> {};

// intersect: two objects and an optional threshold, "(" object "," object
// ["," threshold] ")".
class KrIntersectFunction final : public KrFunctionNode<3> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};

// within: "(" object "," point ")", the point one factor.
class KrWithinFunction final : public KrFunctionNode<2> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};
