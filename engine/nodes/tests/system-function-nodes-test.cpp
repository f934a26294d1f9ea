// The system functions as scripts call them, over a stand-in system whose
// files and folders are a table: each function's call forms and the parse
// errors of the forms it refuses, the errors of arguments that do not
// evaluate, and the answers that need no platform.
#include <map>
#include <string>

#include "engine/nodes/tests/nodes-script-fixture.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/system.h"
#include "engine/runtime/tests/system-fake.h"

namespace {

// C:\cwd holds the folder "sub" and the file "a.txt".
class TableSystem final : public KrFakeNativeSystem {
 public:
  std::map<std::string, bool> entries = {{"C:\\cwd", true}, {"C:\\cwd\\sub", true}, {"C:\\cwd\\a.txt", false}};

  bool fileExists(__KrString *path) override { return is(path, false); }
  bool folderExists(__KrString *path) override { return is(path, true); }
  bool listDrives(__KrString *&r_drives) override { return KrStringCreateWithCString("C:\nD:", r_drives); }
  uint32_t getProcessId() override { return 4242; }

 private:
  bool is(__KrString *path, bool folder) {
    auto found = entries.find(KrTestText(path));
    return found != entries.end() && found->second == folder;
  }
};

class SystemFunctionsTest : public KrNodesSystemTest<TableSystem> {
 protected:
  // The numbers of the parse errors of "return <expression>", or "ok".
  std::string parseCodes(const std::string &expression) {
    KrParseErrors->clear();
    return compile(("function f\n  return " + expression + "\nend f").c_str()) ? "ok" : codesOf(parseErrors());
  }
};

// Every form that parses, and the numbers each refused form records before
// the expression's own 110 (the reader's line, then the node's).
TEST_F(SystemFunctionsTest, CallFormsAndTheirParseErrors) {
  struct Case {
    const char *expression;
    const char *codes;
  };
  const Case kCases[] = {
      {"the processid", "ok"},
      {"processid()", "ok"},
      {"processid(1)", "141 110"},
      {"processid", "124 141 110"},
      {"the tempname", "ok"},
      {"the ciphernames", "ok"},
      {"diskspace(1)", "141 110"},
      // One argument on the function word's line.
      {"shell", "123 110"},
      {"shell()", "377 110"},
      {"shell(\"a\", \"b\")", "377 110"},
      {"the shell of \"dir\"", "ok"},
      {"shell(\"dir\")", "ok"},
      {"the randombytes", "123 110"},
      {"randombytes()", "497 110"},
      {"hasmemory()", "177 110"},
      {"aliasreference()", "9 110"},
      {"longfilepath()", "226 110"},
      {"shortfilepath()", "378 110"},
      {"specialfolderpath()", "386 110"},
      {"fontsizes()", "138 110"},
      {"fontlanguage()", "583 110"},
      {"listregistry()", "376 110"},
      {"deleteregistry()", "376 110"},
      {"isnumber()", "207 110"},
      {"the isnumber of", "114 122 207 110"},
      // Optional and up-to-two forms.
      {"the drives", "ok"},
      {"drives(1, 2)", "92 110"},
      {"the volumes of 3", "ok"},
      {"drivernames(1, 2)", "91 110"},
      {"the fontnames", "ok"},
      {"fontnames(\"printer\")", "ok"},
      {"fontnames(1, 2)", "137 110"},
      {"the files", "ok"},
      {"files(\"c\", \"detailed\")", "ok"},
      {"files(\"f\", \"m\", \"x\")", "575 110"},
      {"folders(1, 2, 3)", "576 110"},
      {"directories(1, 2, 3)", "576 110"},
      // Bracketed counts.
      {"fontstyles(\"a\")", "139 110"},
      {"fontstyles(\"a\", 12)", "ok"},
      {"queryregistry()", "303 110"},
      {"queryregistry(\"p\", t)", "ok"},
      {"queryregistry(1, 2, 3)", "303 110"},
      {"setregistry(\"p\")", "376 110"},
      {"setregistry(\"p\", 1, \"dword\")", "ok"},
      {"copyresource(1, 2, 3)", "350 110"},
      {"copyresource(1, 2, 3, 4, 5)", "ok"},
      {"deleteresource(1, 2)", "350 110"},
      {"getresource(1, 2, 3, 4)", "350 110"},
      {"getresources()", "350 110"},
      {"getresources(\"f\", \"ICON\")", "ok"},
      {"setresource(1, 2, 3, 4, 5)", "350 110"},
      {"setresource(1, 2, 3, 4, 5, 6)", "ok"},
      {"mcisendstring()", "240 110"},
      // Object forms.
      {"the textheightsum of field 1", "ok"},
      {"textheightsum()", "114 36 142 110"},
      {"the selectedbutton of family 1", "ok"},
      {"the selectedbutton of background family 2 of card 3", "ok"},
      {"the selectedbutton of card family 2", "ok"},
      {"the selectedbutton family 1", "123 110"},
      {"the selectedbutton of 1", "367 110"},
      {"the selectedbutton of family", "114 122 110"},
      {"the selectedbutton of family 1 of", "41 368 110"},
      {"measuretext(\"t\", button 1)", "ok"},
      {"measureunicodetext(\"t\", button 1, \"size\")", "ok"},
      {"measuretext \"t\"", "124 110"},
      {"measuretext(there, button 1)", "417 532 110"},
      {"measuretext(\"t\", of)", "114 36 125 110"},
      {"measuretext(\"t\", )", "114 36 125 110"},
      {"there is a of", "41 418"},
      {"there is a )", "114 36 418"},
      {"measuretext(\"t\" button 1)", "531 110"},
      {"measuretext(\"t\", button 1 \"x\")", "125 110"},
      {"measuretext(\"t\", button 1, )", "114 533 110"},
      {"measuretext(\"t\", button 1, \"size\", 2)", "125 110"},
      // there is.
      {"there is a file \"a\"", "ok"},
      {"there is not a folder \"a\"", "ok"},
      {"there is no process \"a\"", "ok"},
      {"there is an url \"a\"", "ok"},
      {"there is a card 2", "ok"},
      {"there is no stack \"x\"", "ok"},
      {"there are a file \"a\"", "417"},
      {"there is", "418"},
      {"there is a", "418"},
      {"there is not", "418"},
      {"there is a file", "114 416"},
      // In parentheses it is an operand like any other.
      {"(there is a file \"a\")", "ok"},
      {"(there is a button \"B\")", "ok"},
      {"((there is no stack \"x\") and (there is a card 2))", "ok"},
      {"(there is a file \"a\") = true", "ok"},
      {"(there is a file)", "114 416"},
      {"()", "114"},
  };
  for (const Case &test : kCases) {
    const std::string got = parseCodes(test.expression);
    EXPECT_EQ(got.substr(0, std::string(test.codes).size()), test.codes) << test.expression << " gave " << got;
  }
}

// Answers that the table system or no platform at all gives.
TEST_F(SystemFunctionsTest, AnswersOfTheStandInSystem) {
  struct Case {
    const char *lines;
    const char *value;
  };
  const Case kCases[] = {
      {"  return the processid", "4242"},
      {"  return the processid + 1", "4243"},
      {"  return the drives", "C:\nD:"},
      // The argument of drives and volumes is never evaluated.
      {"  return drives(1 / 0) & \"|\" & the volumes of (1 / 0)", "C:\nD:|C:\nD:"},
      {"  return isnumber(\" 12.5 \") && isnumber(\"12x\") && the isnumber of \"1e3\"", "true false true"},
      {"  return hasmemory(1024)", "true"},
      {"  return there is a file \"a.txt\"", "true"},
      {"  return there is a file \"sub\"", "false"},
      {"  return there is not a file \"a.txt\"", "false"},
      {"  return there is no file \"b.txt\"", "true"},
      {"  return there is a folder \"sub\" && there is a directory \"a.txt\"", "true false"},
      {"  return there is no folder \"sub\"", "false"},
      // "url" asks about a folder.
      {"  return there is a url \"sub\" && there is an url \"a.txt\"", "true false"},
      // One factor: the rest of the expression is the operator's neighbour.
      {"  return there is a file \"a.txt\" and there is a folder \"sub\"", "true"},
      {"  return there is a file \"a\" & \".txt\"", "false.txt"},
      {"  return not there is a file \"a.txt\"", "false"},
      {"  return there is no process \"nothing\"", "true"},
      {"  return (there is a file \"a.txt\")", "true"},
      {"  return (there is no folder \"sub\") && (not (there is a file \"b.txt\"))", "false true"},
      {"  if (there is a file \"a.txt\") then return \"found\"\n  return \"missing\"", "found"},
  };
  for (const Case &test : kCases) EXPECT_EQ(run(test.lines), test.value) << test.lines;
}

// An argument that does not evaluate stops the function with its own
// number; the operation is never asked.
TEST_F(SystemFunctionsTest, ArgumentsThatDoNotEvaluate) {
  struct Case {
    const char *lines;
    const char *codes;
  };
  const Case kCases[] = {
      {"  return randombytes(\"many\")", "error: 717"},
      {"  return hasmemory(\"lots\")", "error: 244"},
      {"  return fontstyles(\"Arial\", \"big\")", "error: 217"},
      {"  return queryregistry(\"HKEY_CURRENT_USER\\x\", 5)", "error: 677"},
      {"  return files(\"C:/cwd\", \"sideways\")", "error: 905"},
      {"  return folders(\"C:/cwd\", \"sideways\")", "error: 906"},
      {"  return the selectedbutton of family 1 of 5", "error: 69 527"},
      {"  return the textheightsum of 5", "error: 69 590"},
      {"  return measuretext(\"t\", 5)", "error: 69 797"},
  };
  for (const Case &test : kCases) expectCodes(test.lines, test.codes);
}

}  // namespace
