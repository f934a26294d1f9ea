// The installer's project loader. The program carries no project stacks yet
// (there are no stack files to read them into), so there is nothing to open:
// the engine runs its main loop with nothing open and quits.
#include "engine/installer/project.h"

int32_t KrProjectLoad(KrDispatch *) { return 0; }
