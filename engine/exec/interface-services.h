// The interface services the runtime's interface state reaches the object
// model, the screen lock and the clipboard through (engine/runtime/interface.h).
#pragma once

// Installs the one implementation as KrTheInterfaceServices.
void KrInterfaceInstallServices();
