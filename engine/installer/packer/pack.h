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

// The project folder: "main.kr", the main stack (or, without it, the
// folder's only ".kr" file), every other ".kr" file as an auxiliary stack in
// the order of their names, and "startup.txt", the optional start-up
// script. A stack is a binary stack file or a script-only stack; nothing
// else may be in the folder. The sections come out in capsule order,
// without the prologue, digest and end that the layout adds.
bool KrPackReadProject(const std::string &folder, std::vector<KrCapsuleSectionBody> &r_sections,
                       std::string &r_message);

// Every file under the payload folder, named by its path from the folder
// with "/" between folders, into a ZIP archive written to `file` (named
// `label` in messages). Folders themselves are not members. A name the
// installer would refuse to write (see KrPayloadMemberPathJoin) or one that
// is not UTF-8 fails the whole archive.
bool KrPackWritePayload(const std::string &folder, std::FILE *file, const std::string &label, uint64_t &r_size,
                        std::string &r_message);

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
// with the reason for people.
bool KrPack(const KrPackRequest &request, std::string &r_message);
