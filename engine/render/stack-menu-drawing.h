// The fills a stack serving as a menu draws its scroll strips with, served
// to the object model through its stack menu hooks.
#pragma once

// Installs the fill entries of KrTheStackMenuHooks, and its menu colours
// from the current theme.
void KrRenderInstallStackMenuFills();
