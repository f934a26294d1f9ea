// Installs the buttons' side of the popup command: a button's own menu,
// found or built from its text, shown at the pointer.
#pragma once

void KrInterfaceInstallButtonPopups();
