// The Interface domain's rows of the global property table.
#include "engine/nodes/global-properties.h"

const KrPropertyTable kKrGlobalPropertiesInterface = {nullptr, 0, nullptr};
