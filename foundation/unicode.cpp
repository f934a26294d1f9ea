// ICU's start-up. ICU's common data is the icudt data package that the program
// links in (Debian's libicudata); handing it over before u_init keeps ICU from
// looking for a data file on disk.
#include "foundation/unicode.h"

#include <unicode/uclean.h>
#include <unicode/udata.h>

// The package's entry point; ICU asks for it to be declared exactly so.
extern "C" const char U_IMPORT U_ICUDATA_ENTRY_POINT[];

bool KrUnicodeInitialize() {
  UErrorCode status = U_ZERO_ERROR;
  udata_setCommonData(U_ICUDATA_ENTRY_POINT, &status);
  if (U_FAILURE(status)) return false;
  u_init(&status);
  return U_SUCCESS(status);
}

// ICU keeps its data until the process ends, so a later start-up finds it.
void KrUnicodeFinalize() {}
