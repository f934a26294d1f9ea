// The DirectWrite text engine's hooks, for start-up to install with
// KrGTextSetPlatform before KrGInitialize.
#pragma once

#include "graphics/text.h"

const KrGTextPlatform *KrGTextDirectWritePlatform();
