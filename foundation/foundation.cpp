// Start-up and shutdown of the whole foundation: each component's initialiser
// in dependency order, stopping at the first failure, and the finalisers in
// their own order with the value component last.
#include "foundation/foundation.h"

#include "foundation/bridge.h"
#include "foundation/foreign.h"
#include "foundation/foundation-private.h"
#include "foundation/list.h"
#include "foundation/locale.h"
#include "foundation/proper-list.h"
#include "foundation/record.h"
#include "foundation/set.h"
#include "foundation/stream.h"
#include "foundation/unicode.h"

namespace {

const KrFoundationInitializer kInitializers[] = {
    KrUnicodeInitialize,
    KrValueInitialize,
    KrStringInitialize,
    KrNameInitialize,
    KrErrorInitialize,
    KrTypeInfoInitialize,
    KrForeignInitialize,
    KrNumberInitialize,
    KrArrayInitialize,
    KrListInitialize,
    KrSetInitialize,
    KrDataInitialize,
    KrRecordInitialize,
    KrLocaleInitialize,
    KrProperListInitialize,
    KrStreamInitialize,
    KrJavaInitialize,
    KrObjcInitialize,
};

const KrFoundationFinalizer kFinalizers[] = {
    KrStreamFinalize,
    KrProperListFinalize,
    KrLocaleFinalize,
    KrRecordFinalize,
    KrDataFinalize,
    KrSetFinalize,
    KrListFinalize,
    KrArrayFinalize,
    KrNumberFinalize,
    KrForeignFinalize,
    KrTypeInfoFinalize,
    KrErrorFinalize,
    KrNameFinalize,
    KrStringFinalize,
    KrUnicodeFinalize,
    KrJavaFinalize,
    KrObjcFinalize,
    KrValueFinalize,
};

}  // namespace

bool KrFoundationRunInitializers(KrSpan<const KrFoundationInitializer> initializers) {
  for (KrFoundationInitializer initialize : initializers) {
    if (!initialize()) return false;
  }
  return true;
}

bool KrInitialize() { return KrFoundationRunInitializers(KrSpan<const KrFoundationInitializer>(kInitializers)); }

void KrFinalize() {
  for (KrFoundationFinalizer finalize : kFinalizers) finalize();
}
