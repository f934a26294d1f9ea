// The component start-up walk, open to tests of its stopping rule.
#pragma once

#include "foundation/base.h"

using KrFoundationInitializer = bool (*)();
using KrFoundationFinalizer = void (*)();

bool KrFoundationRunInitializers(KrSpan<const KrFoundationInitializer> initializers);

bool KrStringInitialize();
void KrStringFinalize();
bool KrNameInitialize();
void KrNameFinalize();
bool KrNumberInitialize();
void KrNumberFinalize();
bool KrArrayInitialize();
void KrArrayFinalize();
bool KrDataInitialize();
void KrDataFinalize();
