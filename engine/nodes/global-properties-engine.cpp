// The Engine domain's rows of the global property table.
#include "engine/nodes/global-properties.h"

const KrPropertyTable kKrGlobalPropertiesEngine = {nullptr, 0, nullptr};
