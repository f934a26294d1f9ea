// Bidirectional text by the Unicode Bidirectional Algorithm (the revision
// with isolates): the direction of a string's first strong character, and the
// embedding level of every UTF-16 unit of one paragraph. Reordering and the
// line rules are the caller's.
#pragma once

#include "foundation/string.h"

// Bidirectional classes, numbered as ICU's character directions.
enum KrBidiClass : uint8_t {
  kKrBidiClassL = 0,
  kKrBidiClassR = 1,
  kKrBidiClassEN = 2,
  kKrBidiClassES = 3,
  kKrBidiClassET = 4,
  kKrBidiClassAN = 5,
  kKrBidiClassCS = 6,
  kKrBidiClassB = 7,
  kKrBidiClassS = 8,
  kKrBidiClassWS = 9,
  kKrBidiClassON = 10,
  kKrBidiClassLRE = 11,
  kKrBidiClassLRO = 12,
  kKrBidiClassAL = 13,
  kKrBidiClassRLE = 14,
  kKrBidiClassRLO = 15,
  kKrBidiClassPDF = 16,
  kKrBidiClassNSM = 17,
  kKrBidiClassBN = 18,
  kKrBidiClassFSI = 19,
  kKrBidiClassLRI = 20,
  kKrBidiClassRLI = 21,
  kKrBidiClassPDI = 22,
};

enum KrBidiDirection : int32_t {
  kKrBidiDirectionAutomatic = -1,
  kKrBidiDirectionLeftToRight = 0,
  kKrBidiDirectionRightToLeft = 1,
};

// Right-to-left when the first strong character at or after start, outside
// isolates, is R or AL; left-to-right when it is L or there is none.
KrBidiDirection KrBidiFirstStrongDirection(__KrString *string, uint32_t start);

// The embedding level of every unit of the string as one paragraph, in an
// array of KrMemoryNewArray that the caller frees with KrMemoryDeleteArray
// (an empty string gets an empty array). Automatic takes the first strong
// direction of the whole text. Only memory can fail; nothing is handed out
// then.
[[nodiscard]] bool KrBidiResolveLevels(__KrString *string, KrBidiDirection base, uint8_t *&r_levels,
                                       uint32_t &r_length);
