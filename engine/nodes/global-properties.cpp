// The global property table's chain, and the rows of the domains that have
// no part of their own.
#include "engine/nodes/global-properties.h"

const KrPropertyTable kKrGlobalPropertiesOther = {nullptr, 0, nullptr};

namespace {

KrPropertyTable g_interface_part;
KrPropertyTable g_engine_part;

}  // namespace

void KrGlobalPropertiesInstall() {
  // The parts are constant; the chain links copies of their headers.
  g_engine_part = kKrGlobalPropertiesEngine;
  g_engine_part.parent = &kKrGlobalPropertiesOther;
  g_interface_part = kKrGlobalPropertiesInterface;
  g_interface_part.parent = &g_engine_part;
  KrTheGlobalPropertyTable = &g_interface_part;
}
