// The component start-up walk, open to tests of its stopping rule.
#pragma once

#include "foundation/base.h"

using KrFoundationInitializer = bool (*)();
using KrFoundationFinalizer = void (*)();

[[nodiscard]] bool KrFoundationRunInitializers(KrSpan<const KrFoundationInitializer> initializers);

[[nodiscard]] bool KrStringInitialize();
void KrStringFinalize();
[[nodiscard]] bool KrNameInitialize();
void KrNameFinalize();
[[nodiscard]] bool KrNumberInitialize();
void KrNumberFinalize();
[[nodiscard]] bool KrArrayInitialize();
void KrArrayFinalize();
[[nodiscard]] bool KrDataInitialize();
void KrDataFinalize();
