// The graphics library's text engine: the program installs the platform's,
// start-up hands it to the library and starts both, and shutdown stops them.
// Without this step no text would measure or draw, nor any font be listed.
#include "engine/runtime/engine.h"
#include "graphics/paint.h"
#include "graphics/text.h"

KrServicePointer<const KrGTextPlatform> KrTheTextPlatform;
KR_WIRING_SLOT(KrTheTextPlatform);

bool KrTextPlatformInitialize() {
  KrGTextSetPlatform(&*KrTheTextPlatform);
  return KrGInitialize();
}

void KrTextPlatformFinalize() { KrGFinalize(); }
