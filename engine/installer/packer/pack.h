// The packer: a project folder and a payload folder made into an installer,
// either a copy of a program image carrying them in its ".project" and
// ".payload" sections, or, for the Winelib build whose image carries no
// sections of its own, a copy of the program beside the side files the
// installer reads instead ("%@.dat" and "%@.payload" of its path).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/installer/packer/capsule-writer.h"

// Installs what the packer reaches of the engine, before anything else runs.
void KrPackInstall();

// The project folder: "main.kr", the main stack (or, without it, the
// folder's only ".kr" file), every other ".kr" file as an auxiliary stack in
// the order of their names, and "startup.txt", the optional start-up
// script. A stack is a binary stack file or a script-only stack; nothing
// else may be in the folder. The sections come out in capsule order,
// without the prologue, digest and end that the layout adds.
bool KrPackReadProject(const std::string &folder, std::vector<KrCapsuleSectionBody> &r_sections,
                       std::string &r_message);

// What a packing reports without failing, one line each, for people.
using KrPackWarnings = std::vector<std::string>;

// Every file under the payload folder, named by its path from the folder
// with "/" between folders, into a ZIP archive written to `file` (named
// `label` in messages). Folders themselves are not members. A name the
// installer would refuse to write (see KrPayloadMemberNameIsSafe), one that
// is not UTF-8, and two names that differ only in case (or a file's and a
// folder's) fail the whole archive, the message naming every such file, one
// a line. A name so long that its path under an install folder may pass
// Windows's path limit is added to the warnings.
bool KrPackWritePayload(const std::string &folder, std::FILE *file, const std::string &label, uint64_t &r_size,
                        KrPackWarnings &x_warnings, std::string &r_message);

enum class KrPackTarget { kImage, kWinelib };

struct KrPackRequest {
  std::string project_folder;
  std::string payload_folder;
  std::string output;
  KrPackTarget target;
  // The program image to copy (kImage), or the Winelib program (kWinelib).
  std::string program;
};

// The names the request writes: OUTPUT itself for an image; for a Winelib
// program OUTPUT (less a trailing ".exe.so" or ".exe") with ".exe.so",
// ".exe.dat" and ".exe.payload".
std::vector<std::string> KrPackOutputNames(const KrPackRequest &request);

// Writes the installer. Everything goes to temporary files beside the
// outputs first and is renamed into place only once all of it is whole, so
// a failure leaves no output behind. An output inside the payload folder is
// refused, since the payload would take in the outputs themselves. False
// with the reason for people (a line for each thing wrong); what deserves
// a word without failing goes to the warnings.
bool KrPack(const KrPackRequest &request, KrPackWarnings &x_warnings, std::string &r_message);
