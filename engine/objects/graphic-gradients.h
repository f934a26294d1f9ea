// The property rows of a graphic's gradients ("fillgradient" and
// "strokegradient", whole or by key), chained between the graphic's own
// table and the control table.
#pragma once

#include "engine/script/property-table.h"

extern const KrPropertyTable kKrGraphicGradientPropertyTable;
