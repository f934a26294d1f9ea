// The commands written after "_internal": tables of one or two exact words
// and a maker. The build flavour's table (the installer's commands) is
// searched first, then the engine's own.
#pragma once

class KrStatement;

struct KrInternalCommandRow {
  // The first word, and the second one or null; both compared exactly.
  const char *first;
  const char *second;
  // A new, unparsed statement of the command; null when memory runs out.
  KrStatement *(*create)();
};

// The build flavour's rows, ending with a row whose first word is null; the
// flavour installs them at start-up, and without them only the engine's own
// rows are searched.
extern const KrInternalCommandRow *KrTheFlavourInternalCommands;

// The engine's own rows, ended the same way.
extern const KrInternalCommandRow KrEngineInternalCommands[];
