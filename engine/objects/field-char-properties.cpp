// The rows of the character properties of a field's chunks.
#include "engine/objects/field-properties.h"

const KrPropertyTable kKrFieldCharPropertyTable = {&kKrFieldLinePropertyTable, 0, nullptr};
