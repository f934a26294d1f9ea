// Installs the buttons' answers to what open menus ask of their items (the
// label, the name flag, the accelerator, the submenu of a cascade item).
#pragma once

void KrObjectsInstallButtonMenus();
