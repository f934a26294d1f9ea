// Stand-ins for what the layers above the script core install into its
// tables, for tests that run the core (and the runtime) without them: no
// library of handlers, no node factory beyond the core's own, no object
// lookup for chunks (error 92), no object text to put into (97, 766), no
// adjective forms (456), no colours, dates or global properties the domains
// would know, the core's own tests of "is", no debugger's views of objects,
// the handlers' own it and variables and no debugger following the scripts.
// A test puts its own entries in afterwards.
#pragma once

#include "engine/runtime/tests/upper-layers-stand-in.h"
#include "engine/script/chunk-object-hooks.h"
#include "engine/script/chunk-resolve-hooks.h"
#include "engine/script/debug.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "engine/script/operator-is-hooks.h"
#include "engine/script/property-function-hooks.h"
#include "engine/script/property-table.h"
#include "engine/script/sort.h"
#include "engine/script/statement-nodes.h"

class KrNoDebugServices final : public KrDebugServices {
 public:
  __KrName *getHandlerName(KrScriptHandler *) override { return nullptr; }
  KrObject *getBehaviourObject(KrParentScriptUse *) override { return nullptr; }
  bool resolveObject(KrExecContext &, __KrString *, KrObject *&) override { return false; }
  void notifyBreakListeners() override {}
};

inline bool KrTestNoLookup(KrExecContext &context) {
  context.throwError(kKrExecErrorChunkNoLookup);
  return false;
}

inline void KrTestInstallScriptHookStandIns() {
  KrTestInstallUpperLayerStandIns();
  static KrNoDebugServices s_no_debugger;
  static const KrPropertyTable s_no_globals = {nullptr, 0, nullptr};
  KrTheHandlerProviders = kKrNoHandlerProviders;
  KrTheStatementFactory = kKrScriptCoreFactory;
  KrTheIsOperatorHooks = KrIsOperatorCoreHooks();
  // Without the object model a chunk names no object beyond its own script's
  // and what a text held in a variable names.
  KrTheChunkResolveHooks = {
      [](KrExecContext &context, const KrChunk &chunk, KrChunkObjectRef &) {
        const KrChunkSource source = chunk.getSourceKind();
        return source == kKrChunkSourceNone || source == kKrChunkSourceDestination || KrTestNoLookup(context);
      },
      [](KrExecContext &context, KrChunkObjectRef &) { return KrTestNoLookup(context); },
      [](KrExecContext &context, const KrChunk &chunk, KrChunkObjectRef &) {
        return chunk.hasNoObjectComponents() || KrTestNoLookup(context);
      },
  };
  KrTheChunkObjectHooks = {
      [](KrObject *) { return uint32_t(0); },
      [](KrObject *) -> const KrPropertyTable * { return nullptr; },
      [](KrExecContext &context, const KrChunkObjectRef &, uint32_t, __KrName *, bool, KrExecValue &) {
        return KrTestNoLookup(context);
      },
      [](KrExecContext &context, const KrChunkObjectRef &, uint32_t, __KrName *, bool, const KrExecValue &) {
        return KrTestNoLookup(context);
      },
      [](KrObject *) -> __KrName * { return nullptr; },
      [](KrExecContext &context, KrObject *, __KrName *, __KrName *, __KrName *, __KrValue *&) {
        return KrTestNoLookup(context);
      },
      [](KrExecContext &context, KrObject *, __KrName *, __KrName *, __KrName *, __KrValue *) {
        return KrTestNoLookup(context);
      },
      [](KrObject *, uint32_t) {},
      [](KrExecContext &context, const KrChunkObjectRef &, KrTextMark &) { return KrTestNoLookup(context); },
      [](KrExecContext &context, const KrChunkObjectRef &, KrTextMark &) { return KrTestNoLookup(context); },
      [](KrExecContext &context, const KrChunkObjectRef &, uint32_t, KrTextMark &) { return KrTestNoLookup(context); },
      [](KrExecContext &context, KrObject *, KrChunkType, uint32_t, uint32_t &) { return KrTestNoLookup(context); },
  };
  KrTheChunkObjectPut = [](KrExecContext &context, const KrChunkObjectRef &, KrChunkType, KrTextMark &,
                           KrChunkPutMode, __KrValue *, bool unicode) {
    context.throwError(unicode ? kKrExecErrorChunkPutData : kKrExecErrorChunkPutTarget);
    return false;
  };
  KrThePropertyFunctionHooks = {
      [](KrExecContext &context, uint32_t, uint32_t, __KrString *&) {
        context.throwError(kKrExecErrorPropertyCantGet);
      },
      [](KrExecContext &context, bool, bool, __KrString *&) { context.throwError(kKrExecErrorPropertyCantGet); },
      [](KrExecContext &context, uint32_t, bool, double &) { context.throwError(kKrExecErrorPropertyCantGet); },
      [](KrExecContext &context, bool, bool, KrExecRectangle &) { context.throwError(kKrExecErrorPropertyCantGet); },
      [](KrExecContext &context, bool, bool, __KrString *&) { context.throwError(kKrExecErrorPropertyCantGet); },
  };
  KrTheExecColorParser = [](__KrString *, KrColor &) { return false; };
  // Only numbers of seconds are dates.
  KrTheSortDateConverter = [](KrExecContext &context, __KrValue *value, double &r_seconds) {
    return context.convertToReal(value, r_seconds);
  };
  KrTheGlobalPropertyTable = &s_no_globals;
  KrTheDebugServices = &s_no_debugger;
  KrTheExecHandlerScope = KrScriptHandlersScope();
  KrTheExecDebugger = KrScriptNoExecDebugger();
  KrTheVariableDebugger = KrScriptNoVariableDebugger();
}
