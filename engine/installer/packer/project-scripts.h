// The packer's compile step: every script a project folder holds is
// compiled before anything is packed, the way the installer would compile
// it, so that a script error is the author's to mend now rather than an
// installer that does nothing at all.
#pragma once

#include <memory>
#include <string>

#include "engine/installer/packer/capsule-writer.h"

// Compiles the script of each stack of the folder (every object of a binary
// stack, the script of a script-only stack) and the start-up script. False
// when any does not compile, the message then holding one line for each
// parse error, "FILE:LINE:COLUMN: text", LINE counted in the file for the
// texts and in the object's script for binary stacks, and the files in the
// order of their names. A stack that does not read is refused the same way.
bool KrPackCompileScripts(const std::string &folder, std::string &r_message);

// The compiler of one file at a time, with the engine state that reading
// stacks and compiling need made for its life and put back after it.
class KrPackScriptCompiler {
 public:
  KrPackScriptCompiler();
  ~KrPackScriptCompiler();
  KrPackScriptCompiler(const KrPackScriptCompiler &) = delete;
  KrPackScriptCompiler &operator=(const KrPackScriptCompiler &) = delete;

  // False when the engine state could not be made.
  bool ready() const;
  // A stack file, or the start-up script's text: its errors become lines of
  // the report, each after a line feed and named by the path.
  void compileStack(const std::string &path, KrPackBytes &bytes, std::string &x_report);
  void compileStartupScript(const std::string &path, const KrPackBytes &bytes, std::string &x_report);

 private:
  struct State;
  std::unique_ptr<State> m_state;
};
