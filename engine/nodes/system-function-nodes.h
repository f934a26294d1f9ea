// The function nodes of the system: processes and the shell, files, folders
// and drives, the registry and resources, fonts and text measures, memory,
// the screen's kind, menus, random bytes and ciphers. Most are one call of
// a files, engine, text or security operation; the classes here say which,
// with the parse error of the node and the execution error of its argument.
#pragma once

#include <span>

#include "engine/exec/engine-functions.h"
#include "engine/exec/files-folders.h"
#include "engine/exec/files-processes.h"
#include "engine/exec/fonts.h"
#include "engine/exec/registry.h"
#include "engine/exec/security-commands.h"
#include "engine/exec/system-operations.h"
#include "engine/nodes/engine-function-nodes.h"
#include "engine/nodes/node-parse.h"
#include "engine/script/exec-errors.h"
#include "engine/script/parse-errors.h"

// The functions without parameters.
class KrAlternatelanguagesFunction final
    : public KrEngineNoParameterFunction<__KrString *, KrEngineEvalAlternateLanguages> {};
class KrCiphernamesFunction final : public KrEngineNoParameterFunction<__KrString *, KrSecurityEvalCipherNames> {};
class KrDiskspaceFunction final : public KrEngineNoParameterFunction<double, KrFilesEvalDiskSpace> {};
class KrHeapspaceFunction final : public KrEngineNoParameterFunction<int32_t, KrEngineEvalHeapSpace> {};
class KrMenubuttonFunction final : public KrEngineNoParameterFunction<__KrString *, KrInterfaceEvalMenuButton> {};
class KrMenusFunction final : public KrEngineNoParameterFunction<__KrString *, KrInterfaceEvalMenus> {};
class KrOpenfilesFunction final : public KrEngineNoParameterFunction<__KrString *, KrFilesEvalOpenFiles> {};
class KrOpenprocessesFunction final : public KrEngineNoParameterFunction<__KrString *, KrFilesEvalOpenProcesses> {};
class KrOpenprocessidsFunction final : public KrEngineNoParameterFunction<__KrString *, KrFilesEvalOpenProcessIds> {};
class KrScreentypeFunction final : public KrEngineNoParameterFunction<__KrName *, KrInterfaceEvalScreenType> {};
class KrScreenvendorFunction final : public KrEngineNoParameterFunction<__KrName *, KrInterfaceEvalScreenVendor> {};
class KrStackspaceFunction final : public KrEngineNoParameterFunction<int32_t, KrEngineEvalStackSpace> {};
class KrTempnameFunction final : public KrEngineNoParameterFunction<__KrString *, KrFilesEvalTempName> {};

// processId: the process's id as a signed integer.
class KrProcessidFunction final : public KrFunctionNode<0> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override {
    return parseNoParameterFunction(reader, the_read);
  }
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};

// One text on the function word's line, handed to one operation whose
// answer is the value.
template <uint16_t kParseError, uint16_t kEvalError, typename Result,
          bool (*kEval)(KrExecContext &, __KrString *, Result &)>
class KrSystemTextFunction : public KrFunctionNode<1> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override {
    return KrNodeParseOneArgumentOnLine(*this, reader, the_read, m_arguments[0], kParseError);
  }
  void eval(KrExecContext &context, KrExecValue &r_value) override {
    KrAutoValue<__KrString> text;
    if (!context.evalExprAsString(m_arguments[0], kEvalError, text.out())) return;
    Result result{};
    if (kEval(context, *text, result)) KrEngineFunctionSetValue(r_value, result);
  }
};

class KrAliasreferenceFunction final
    : public KrSystemTextFunction<kKrParseErrorAliasReference, kKrExecErrorAliasReferencePath, __KrString *,
                                  KrFilesEvalAliasReference> {};
class KrDeleteregistryFunction final : public KrSystemTextFunction<kKrParseErrorRegistry, kKrExecErrorRegistryArgument,
                                                                   bool, KrFilesEvalDeleteRegistry> {};
class KrFontlanguageFunction final
    : public KrSystemTextFunction<kKrParseErrorFontLanguage, kKrExecErrorFontLanguageFont, __KrName *,
                                  KrTextEvalFontLanguage> {};
class KrFontsizesFunction final : public KrSystemTextFunction<kKrParseErrorFontSizes, kKrExecErrorFontSizesFont,
                                                              __KrString *, KrTextEvalFontSizes> {};
class KrIsnumberFunction final
    : public KrSystemTextFunction<kKrParseErrorIsNumber, kKrExecErrorIsNumberText, bool, KrEngineEvalIsNumber> {};
class KrListregistryFunction final : public KrSystemTextFunction<kKrParseErrorRegistry, kKrExecErrorRegistryArgument,
                                                                 __KrString *, KrFilesEvalListRegistry> {};
class KrLongfilepathFunction final
    : public KrSystemTextFunction<kKrParseErrorLongFilePath, kKrExecErrorLongFilePathPath, __KrString *,
                                  KrFilesEvalLongFilePath> {};
class KrShellFunction final
    : public KrSystemTextFunction<kKrParseErrorShell, kKrExecErrorShellCommand, __KrString *, KrFilesEvalShell> {};
class KrShortfilepathFunction final
    : public KrSystemTextFunction<kKrParseErrorShortFilePath, kKrExecErrorShortFilePathPath, __KrString *,
                                  KrFilesEvalShortFilePath> {};
class KrSpecialfolderpathFunction final
    : public KrSystemTextFunction<kKrParseErrorSpecialFolderPath, kKrExecErrorSpecialFolderPathName, __KrString *,
                                  KrFilesEvalSpecialFolderPath> {};

// randomBytes: a count of bytes on the line; the value is data.
class KrRandombytesFunction final : public KrFunctionNode<1> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override {
    return KrNodeParseOneArgumentOnLine(*this, reader, the_read, m_arguments[0], kKrParseErrorRandomBytes);
  }
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};

// hasMemory: a count of bytes on the line.
class KrHasmemoryFunction final : public KrFunctionNode<1> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override {
    return KrNodeParseOneArgumentOnLine(*this, reader, the_read, m_arguments[0], kKrParseErrorHasMemory);
  }
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};

// driverNames and drives (volumes): an argument may follow and is never
// evaluated.
template <uint16_t kParseError, bool (*kEval)(KrExecContext &, __KrString *&)>
class KrSystemIgnoredArgumentFunction : public KrFunctionNode<1> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override {
    if (parseOptionalArgument(reader, m_arguments[0], the_read) != kKrParseStatusNormal)
      return KrParseFail(reader, kParseError);
    return kKrParseStatusNormal;
  }
  void eval(KrExecContext &context, KrExecValue &r_value) override {
    __KrString *list = nullptr;
    if (kEval(context, list)) KrEngineFunctionSetValue(r_value, list);
  }
};

class KrDrivernamesFunction final
    : public KrSystemIgnoredArgumentFunction<kKrParseErrorDriverNames, KrFilesEvalDriverNames> {};
class KrDrivesFunction final : public KrSystemIgnoredArgumentFunction<kKrParseErrorDrives, KrFilesEvalDrives> {};

// files, and folders (directories): the folder (the default one when
// absent) and the listing form.
class KrFilesFunction final : public KrFunctionNode<2> {
 public:
  explicit KrFilesFunction(bool files) : m_files(files) {}
  bool listsFiles() const { return m_files; }
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;

 private:
  bool m_files;
};

// fontNames: the font type, empty when absent.
class KrFontnamesFunction final : public KrFunctionNode<1> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};

// fontStyles: the font's name and size.
class KrFontstylesFunction final : public KrFunctionNode<2> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};

// queryRegistry: the path, and a container that is given the value's type.
class KrQueryregistryFunction final : public KrFunctionNode<2> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};

// setRegistry: the path, the value and the type when given.
class KrSetregistryFunction final : public KrFunctionNode<3> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};

// The resource functions: every argument a text with one error (the data
// of setResource taken as it is).
class KrCopyresourceFunction final : public KrFunctionNode<5> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};

// Each filled slot as a text, with the one error, into the holder of its
// index; an empty slot leaves its holder empty (null).
bool KrSystemEvalTexts(KrExecContext &context, std::span<KrExpression *const> slots, uint16_t error,
                       KrAutoValue<__KrString> *r_texts);

// deleteResource and getResource: the file, the type and the name or id.
template <bool (*kEval)(KrExecContext &, __KrString *, __KrString *, __KrString *, __KrValue *&)>
class KrSystemResourceFunction : public KrFunctionNode<3> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool) override {
    if (parseThreeArguments(reader, m_arguments) != kKrParseStatusNormal)
      return KrParseFail(reader, kKrParseErrorResource);
    return kKrParseStatusNormal;
  }
  void eval(KrExecContext &context, KrExecValue &r_value) override {
    KrAutoValue<__KrString> texts[3];
    if (!KrSystemEvalTexts(context, m_arguments, kKrExecErrorResourceArgument, texts)) return;
    __KrValue *answer = nullptr;
    if (kEval(context, *texts[0], *texts[1], *texts[2], answer)) KrEngineFunctionSetValue(r_value, answer);
  }
};

class KrDeleteresourceFunction final : public KrSystemResourceFunction<KrFilesEvalDeleteResource> {};
class KrGetresourceFunction final : public KrSystemResourceFunction<KrFilesEvalGetResource> {};
class KrGetresourcesFunction final : public KrFunctionNode<2> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};
class KrSetresourceFunction final : public KrFunctionNode<6> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};

// textHeightSum: the formatted height of one object.
class KrTextheightsumFunction final : public KrFunctionNode<1> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};

// selectedButton: "of" [background | card] family <family> [of <object>];
// the family's expression is slot 0, the object's chunk slot 1.
class KrSelectedbuttonFunction final : public KrFunctionNode<2> {
 public:
  bool isOfObject() const { return m_arguments[1] != nullptr; }
  bool isBackground() const { return m_background; }
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;

 private:
  bool m_background = false;
};

// measureText and measureUnicodeText: "(" text "," object [, mode] ")"; the
// text is slot 0, the object's chunk slot 1, the mode slot 2.
class KrMeasureTextFunction final : public KrFunctionNode<3> {
 public:
  explicit KrMeasureTextFunction(bool unicode) : m_unicode(unicode) {}
  bool isUnicode() const { return m_unicode; }
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;

 private:
  bool m_unicode;
};
