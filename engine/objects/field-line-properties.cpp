// The rows of the paragraph properties of a field's line chunks.
#include "engine/objects/field-properties.h"

const KrPropertyTable kKrFieldLinePropertyTable = {&kKrControlPropertyTable, 0, nullptr};
