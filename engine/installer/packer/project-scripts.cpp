// The packer's compile step. Each stack is read by the engine's own readers
// and each script compiled by its compiler with the syntax nodes installed,
// so that what compiles here compiles in the installer. A script-only
// stack's script starts on the line after its header, and the start-up
// script runs as the body of a handler of its own, so their error lines are
// moved back to the lines of the file.
#include "engine/installer/packer/project-scripts.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <sstream>
#include <vector>

#include "engine/installer/installer-commands.h"
#include "engine/installer/mode.h"
#include "engine/installer/payload-commands.h"
#include "engine/installer/packer/pack-files.h"
#include "engine/nodes/nodes.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/font-table.h"
#include "engine/objects/stack-file.h"
#include "engine/objects/stack.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/stream.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-context.h"
#include "engine/script/handler-list.h"
#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/string.h"

namespace {

constexpr char kStackExtension[] = ".kr";
constexpr char kStartupScript[] = "startup.txt";
// The installer runs the start-up script as statements (executeStatements),
// its first line the second of the handler.
constexpr char kStatementsFormat[] = "on message\n%@\nend message\n";

std::string Utf8(__KrString *text) {
  char *bytes = nullptr;
  if (text == nullptr || !KrStringConvertToUTF8String(text, bytes)) {
    KrErrorReset();
    return std::string();
  }
  std::string utf8(bytes);
  KrMemoryDeleteArray(bytes);
  return utf8;
}

// One file's compilation: each script that does not compile adds a line
// for every entry of the parse error list ("number,line,column" and an
// optional hint) to the report.
class FileCompiler {
 public:
  FileCompiler(std::string file, std::string &x_report) : m_file(std::move(file)), m_report(x_report) {}

  // The script compiled for the object (none for a text); the lines of its
  // errors moved by the offset, and named after the object when there is
  // one.
  void compile(KrObject *object, __KrString *script, int32_t line_offset) {
    if (KrStringIsEmpty(script)) return;
    KrScriptHandlerList *list = new (std::nothrow) KrScriptHandlerList;
    const bool compiled = list != nullptr && list->parseString(object, script);
    if (list != nullptr) list->destroy();
    if (compiled) return;
    KrAutoValue<__KrString> errors;
    if (!KrParseErrors->copyAsString(errors.out())) KrErrorReset();
    KrParseErrors->clear();
    std::string where;
    if (object != nullptr) {
      KrAutoValue<__KrString> name;
      if (!object->formatName(kKrNameFormLongName, 0, name.out())) KrErrorReset();
      where = "in " + Utf8(name.get()) + ": ";
    }
    std::istringstream lines(Utf8(errors.get()));
    std::string entry;
    bool any = false;
    while (std::getline(lines, entry)) {
      unsigned code = 0, line = 0, column = 0;
      int hint = 0;
      if (std::sscanf(entry.c_str(), "%u,%u,%u%n", &code, &line, &column, &hint) < 3) continue;
      std::string text = where + "parse error " + std::to_string(code);
      if (entry[hint] == ',') text += " at \"" + entry.substr(hint + 1) + "\"";
      add(line == 0 ? 1 : int32_t(line) + line_offset, int32_t(column), text);
      any = true;
    }
    if (!any) add(1, 1, where + "the script does not compile");
  }

  void fail(const std::string &text) { add(1, 1, text); }

 private:
  void add(int32_t line, int32_t column, const std::string &text) {
    m_report += "\n" + m_file + ":" + std::to_string(std::max(line, 1)) + ":" + std::to_string(std::max(column, 1)) +
                ": " + text;
  }

  std::string m_file;
  std::string &m_report;
};

// Every script of the stack and its substacks, in the order of their records.
class StackScripts final : public KrObjectVisitor {
 public:
  explicit StackScripts(FileCompiler &compiler) : m_compiler(compiler) {}
  bool onObject(KrObject *object) override {
    m_compiler.compile(object, object->getScript(), 0);
    return true;
  }

 private:
  FileCompiler &m_compiler;
};

void CompileStackFamily(KrStack *stack, StackScripts &scripts) {
  stack->visit(kKrVisitChildren, 0, &scripts);
  if (KrStack *substack = stack->getSubstacks()) {
    do {
      CompileStackFamily(substack, scripts);
      substack = static_cast<KrStack *>(substack->nextNode());
    } while (substack != stack->getSubstacks());
  }
}

// A stack file read by the root, as the installer reads it; anything else
// is script text with its header line.
void CompileStack(KrDispatch &root, KrPackBytes &bytes, FileCompiler &compiler) {
  // A stream over the bytes, never closed, since closing deletes it.
  KrMemoryStream stream(bytes.data(), bytes.size());
  KrStack *stack = nullptr;
  const char *message = nullptr;
  const KrIOStatus status = root.readStackFile(kKrEmptyString, &stream, nullptr, stack, message);
  KrStackFileFontTableClear();
  if (status != kKrIOStatusSuccess) {
    compiler.fail(std::string("the stack file does not read: ") + (message != nullptr ? message : "corrupted"));
    return;
  }
  if (stack != nullptr) {
    StackScripts scripts(compiler);
    CompileStackFamily(stack, scripts);
    root.destroyStack(stack, true);
    return;
  }
  uint32_t mark_length = 0;
  const uint32_t length = uint32_t(bytes.size());
  const KrStringEncoding encoding = KrScriptOnlyEncodingForMark(KrFileEncodingDetect(bytes.data(), length, mark_length));
  stack = KrScriptOnlyStackParse(bytes.data() + mark_length, length - mark_length, encoding);
  if (stack == nullptr) {
    compiler.fail("the first line is no script-only stack header");
    return;
  }
  compiler.compile(nullptr, stack->getScript(), 1);
  delete stack;
}

// The start-up script as the loader takes it: native text up to its first
// zero byte.
void CompileStartupScript(const KrPackBytes &bytes, FileCompiler &compiler) {
  const auto end = std::find(bytes.begin(), bytes.end(), 0);
  KrAutoValue<__KrString> text, statements;
  if (!KrStringCreateWithNativeChars(reinterpret_cast<const char *>(bytes.data()), uint32_t(end - bytes.begin()),
                                     text.out()) ||
      !KrStringFormat(statements.out(), kStatementsFormat, text.get())) {
    KrErrorReset();
    compiler.fail("the start-up script cannot be read");
    return;
  }
  compiler.compile(nullptr, statements.get(), -1);
}

}  // namespace

// The names, the error lists, the syntax nodes with the installer's own
// commands, the installer build's answers and a root for the stacks read;
// what was there before comes back afterwards.
struct KrPackScriptCompiler::State {
  bool own_names = KrNameStartUp == nullptr;
  bool own_lists = false;
  KrStatementFactory saved_factory = KrTheStatementFactory;
  KrModeHooks saved_mode = KrTheModeHooks;
  const KrInternalCommandRow *saved_commands = KrTheFlavourInternalCommands;
  uint8_t saved_swap = KrSwapByteOrder;
  KrDispatch *saved_root = KrTheDispatcher;
  std::unique_ptr<KrDispatch> root;
};

KrPackScriptCompiler::KrPackScriptCompiler() : m_state(new (std::nothrow) State) {
  if (m_state == nullptr) return;
  KrNamesInitialize();
  m_state->own_lists = KrParseErrors == nullptr && KrErrorListsCreate();
  KrNodesInstall();
  // "_internal payload open" and the other installer commands compile as
  // they do in the installer; nothing runs, so no section is ever looked for.
  KrInstallerCommandsInstall(KrInstallerNoImageSection);
  KrModeInstall();
  // Stack files are big-endian.
  KrSwapByteOrder = 1;
  m_state->root.reset(new (std::nothrow) KrDispatch);
  KrTheDispatcher = m_state->root.get();
}

KrPackScriptCompiler::~KrPackScriptCompiler() {
  if (m_state == nullptr) return;
  KrTheDispatcher = m_state->saved_root;
  m_state->root.reset();
  KrSwapByteOrder = m_state->saved_swap;
  KrTheFlavourInternalCommands = m_state->saved_commands;
  KrTheModeHooks = m_state->saved_mode;
  KrTheStatementFactory = m_state->saved_factory;
  if (m_state->own_lists) KrErrorListsDelete();
  if (m_state->own_names) KrNamesFinalize();
}

bool KrPackScriptCompiler::ready() const {
  return m_state != nullptr && m_state->root != nullptr && KrParseErrors != nullptr;
}

void KrPackScriptCompiler::compileStack(const std::string &path, KrPackBytes &bytes, std::string &x_report) {
  FileCompiler compiler(path, x_report);
  CompileStack(*m_state->root, bytes, compiler);
}

void KrPackScriptCompiler::compileStartupScript(const std::string &path, const KrPackBytes &bytes,
                                                std::string &x_report) {
  FileCompiler compiler(path, x_report);
  CompileStartupScript(bytes, compiler);
}

bool KrPackCompileScripts(const std::string &folder, std::string &r_message) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (name == kStartupScript || (name.size() > 3 && name.compare(name.size() - 3, 3, kStackExtension) == 0))
      names.push_back(name);
  }
  if (error) {
    r_message = "cannot read the project folder " + folder + ": " + error.message();
    return false;
  }
  std::sort(names.begin(), names.end());

  KrPackScriptCompiler compiler;
  if (!compiler.ready()) {
    r_message = "the script compiler could not be started";
    return false;
  }
  std::string report;
  for (const std::string &name : names) {
    const std::string path = folder + "/" + name;
    KrPackBytes bytes;
    if (!KrPackReadFile(path, bytes, r_message)) return false;
    if (name == kStartupScript)
      compiler.compileStartupScript(path, bytes, report);
    else
      compiler.compileStack(path, bytes, report);
  }
  if (report.empty()) return true;
  // A line for each error, as the packer's reasons go.
  r_message = report.substr(1);
  return false;
}
