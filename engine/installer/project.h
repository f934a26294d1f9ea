// The installer's hand-off: once the engine has made its objects it asks the
// installer to find, check and open the project it carries.
#pragma once

#include <cstdint>

class KrDispatch;

// Answers 0 when the project opened (or there is none to open); otherwise
// puts the reason into the result variable and answers non-zero.
int32_t KrProjectLoad(KrDispatch *dispatcher);
