// The domain tests behind the forms of "is" that the script core cannot
// make itself: keys, bytes and chunks, within, the type tests, "is
// strictly" and the keys of the clipboard and drag data.
#pragma once

// Installs them into the operator's hooks; start-up calls it with the
// other node factories.
void KrTextOperatorsInstall();
