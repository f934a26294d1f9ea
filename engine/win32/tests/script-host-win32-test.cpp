// The scripting host over the system's own JScript and VBScript engines:
// results, errors and unknown languages as the do command sees them, the
// installed languages, what the scripts may reach, texts in both directions
// with non-ASCII characters, functions defined by one text and called later,
// engine functions called back by the scripts, and the host object's
// dispatch rules.
#define NOMINMAX
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/runtime/system.h"
#include "engine/runtime/tests/upper-layers-stand-in.h"
#include "engine/win32/script-host-win32.h"
#include "engine/win32/system-interface-win32.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

std::string TextOf(__KrString *string) {
  char *bytes = nullptr;
  EXPECT_TRUE(KrStringConvertToUTF8String(string, bytes));
  std::string text = bytes != nullptr ? bytes : "";
  KrMemoryDeallocate(bytes);
  return text;
}

__KrString *StringOf(const std::string &text) {
  __KrString *string = nullptr;
  EXPECT_TRUE(KrStringCreateWithBytes(text.data(), static_cast<uint32_t>(text.size()), kKrStringEncodingUTF8, false,
                                      string));
  return string;
}

// Takes a text the environment answered; "<null>" for none.
std::string Take(char *text) {
  std::string answer = text != nullptr ? text : "<null>";
  KrMemoryDeallocate(text);
  return answer;
}

char *NewText(const std::string &text) {
  void *block = nullptr;
  EXPECT_TRUE(KrMemoryAllocateCopy(text.c_str(), text.size() + 1, block));
  return static_cast<char *>(block);
}

// What the engine functions below were called with, in order.
std::vector<std::vector<std::string>> s_calls;

char *Record(const char *const *arguments, uint32_t count) {
  s_calls.emplace_back(arguments, arguments + count);
  std::string joined;
  for (uint32_t i = 0; i < count; ++i) joined += (i == 0 ? "" : "|") + std::string(arguments[i]);
  return NewText("<" + joined + ">");
}

char *Silent(const char *const *, uint32_t) { return nullptr; }

class ScriptHostTest : public KrFoundationTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    KrTestInstallUpperLayerStandIns();
    KrSystemResultHook = [](__KrString *text) { s_result = text != nullptr ? TextOf(text) : ""; };
    s_result = "<unset>";
    s_calls.clear();
  }
  void TearDown() override {
    KrSystemResultHook = nullptr;
    OleUninitialize();
    KrFoundationTest::TearDown();
  }
  // The do command's part: the text run in the language, the result left.
  std::string doAs(const std::string &script, const std::string &language) {
    __KrString *text = StringOf(script), *name = StringOf(language);
    m_system.doAlternateLanguage(text, name);
    KrValueRelease(text);
    KrValueRelease(name);
    return s_result;
  }

  static std::string s_result;
  KrWin32SystemInterface m_system;
};
std::string ScriptHostTest::s_result;

TEST_F(ScriptHostTest, DoAsALanguageGivesTheGlobalResult) {
  struct Case {
    const char *language;
    const char *script;
    const char *result;
  };
  const Case kCases[] = {
      {"vbscript", "result = 1 + 2", "3"},
      {"VBScript", "result = 42", "42"},
      {"JScript", "var result = 6 * 7;", "42"},
      {"javascript", "var result = 'a' + 'b';", "ab"},
      // Booleans read as words, whatever the language calls them.
      {"jscript", "var result = 1 < 2;", "True"},
      {"vbscript", "result = 1 > 2", "False"},
      // A script that sets no result has an empty one.
      {"vbscript", "x = 1", ""},
      {"jscript", "var x = 1;", ""},
      {"jscript", "var result = null;", ""},
      // Text beyond ASCII and beyond the basic plane, both ways.
      {"vbscript", "result = \"Grüße, Ω \" & Len(\"\xF0\x9F\x98\x80\")", "Grüße, \xCE\xA9 2"},
      {"jscript", "var s = 'Ω€\xF0\x9F\x98\x80'; var result = s.length + ':' + s.charCodeAt(0) + s;",
       "4:937Ω€\xF0\x9F\x98\x80"},
  };
  for (const Case &each : kCases) EXPECT_EQ(doAs(each.script, each.language), each.result) << each.script;
}

// A failed script says so and where, rather than looking like one that set
// no result.
TEST_F(ScriptHostTest, ScriptErrorsAreReportedWithTheirLine) {
  struct Case {
    const char *language;
    const char *script;
    const char *where;
  };
  const Case kCases[] = {
      {"vbscript", "x = 1\nresult = (1 +", "line 2, column "},
      {"jscript", "var x = 1;\n\nvar result = (1 +;", "line 3, column "},
      {"jscript", "var result = 1;\nthrow new Error('broken ünïcode');", "line 2, column "},
      {"vbscript", "result = 1\nresult = 1 / 0", "line 2, column "},
  };
  for (const Case &each : kCases) {
    std::string result = doAs(each.script, each.language);
    EXPECT_EQ(result.rfind("execution error\n", 0), 0u) << each.script << ": " << result;
    EXPECT_NE(result.find(each.where), std::string::npos) << each.script << ": " << result;
  }
  EXPECT_NE(doAs("throw new Error('broken ünïcode');", "jscript").find("broken ünïcode"), std::string::npos)
      << s_result;
}

TEST_F(ScriptHostTest, UnknownLanguagesAreNotFound) {
  for (const char *language : {"klingonscript", "", "{f414c260-6ac0-11cf-b6d1-00aa00bbbb58}", "Scripting.Dictionary"})
    EXPECT_EQ(doAs("result = 1", language), "alternate language not found") << language;
  EXPECT_EQ(KrWin32ScriptEnvironment::create("klingonscript", KrWin32ScriptEnvironment::kReachFull), nullptr);
}

TEST_F(ScriptHostTest, InstalledLanguagesComeFromTheRegistry) {
  __KrProperList *languages = nullptr;
  ASSERT_TRUE(m_system.getAlternateLanguages(languages));
  std::vector<std::string> names;
  for (uint32_t i = 0; i < KrProperListGetLength(languages); ++i)
    names.push_back(TextOf(reinterpret_cast<__KrString *>(KrProperListFetchElementAtIndex(languages, i))));
  KrValueRelease(languages);
  for (const char *wanted : {"JScript", "VBScript"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end()) << wanted;
    EXPECT_EQ(doAs("result = 1", wanted), "1");
  }
}

// The engine's own scripts reach the system's objects; texts from outside
// reach only their language.
TEST_F(ScriptHostTest, OnlyTheEnginesOwnScriptsMakeObjects) {
  struct Case {
    const char *language;
    const char *script;
  };
  const Case kCases[] = {
      {"jscript", "var d = new ActiveXObject('Scripting.Dictionary'); d.add('a', 1); var result = d.count;"},
      {"vbscript", "Set d = CreateObject(\"Scripting.Dictionary\")\nd.Add \"a\", 1\nresult = d.Count"},
      {"jscript", "var shell = new ActiveXObject('WScript.Shell'); var result = typeof shell == 'object' ? 1 : 0;"},
  };
  for (const Case &each : kCases) {
    EXPECT_EQ(doAs(each.script, each.language), "1") << each.script;
    KrScriptEnvironment *limited =
        KrWin32ScriptEnvironment::create(each.language, KrWin32ScriptEnvironment::kReachLanguageOnly);
    ASSERT_NE(limited, nullptr);
    EXPECT_EQ(Take(limited->run(each.script)), "<null>") << each.script;
    // The language itself is all there.
    EXPECT_EQ(Take(limited->run("result = 1 + 2")), "3");
    limited->release();
  }
}

// An environment keeps what its texts defined: a later call reaches a
// function of an earlier text, and the scripts call the engine's functions
// with their arguments in source order.
TEST_F(ScriptHostTest, FunctionsDefinedEarlierAreCalledAndCallBack) {
  for (const char *language : {"jscript", "vbscript"}) {
    SCOPED_TRACE(language);
    s_calls.clear();
    KrScriptEnvironment *environment = KrWin32ScriptEnvironment::create(language, KrWin32ScriptEnvironment::kReachFull);
    ASSERT_NE(environment, nullptr);
    ASSERT_TRUE(environment->define("record", Record));
    ASSERT_TRUE(environment->define("silent", Silent));
    const bool jscript = std::strcmp(language, "jscript") == 0;
    EXPECT_EQ(Take(environment->run(jscript ? "function twice(a, b) { return record(a, b, 'ü') + record(b); }"
                                            : "Function twice(a, b)\n twice = record(a, b, \"ü\") & record(b)\n"
                                              "End Function")),
              "");
    EXPECT_EQ(Take(environment->run(jscript ? "var kept = 'Ω';" : "kept = \"Ω\"")), "");
    const char *arguments[] = {"one €", "\xF0\x9F\x98\x80"};
    EXPECT_EQ(Take(environment->call("twice", arguments, 2)), "<one €|\xF0\x9F\x98\x80|ü><\xF0\x9F\x98\x80>");
    std::vector<std::vector<std::string>> expected = {{"one €", "\xF0\x9F\x98\x80", "ü"}, {"\xF0\x9F\x98\x80"}};
    EXPECT_EQ(s_calls, expected);
    // Global state survives between the texts of one environment.
    EXPECT_EQ(Take(environment->run(jscript ? "var result = kept + record(1, true);"
                                            : "result = kept & record(1, True)")),
              "Ω<1|True>");
    // An engine function without an answer gives the script an empty value.
    EXPECT_EQ(Take(environment->run(jscript ? "var result = typeof silent();" : "result = IsEmpty(silent())")),
              jscript ? "undefined" : "True");
    EXPECT_EQ(Take(environment->call("missing", arguments, 2)), "<null>");
    EXPECT_EQ(Take(environment->run(jscript ? "var result = Record(1);" : "result = silent(1) & unknownThing(2)")),
              "<null>");
    environment->release();
  }
}

// An engine function may run engine scripts that let go of the environment
// it was called from; the call in progress still ends normally.
KrScriptEnvironment *s_let_go = nullptr;

TEST_F(ScriptHostTest, AnEnvironmentLetGoDuringACallLastsUntilTheCallEnds) {
  for (const char *language : {"jscript", "vbscript"}) {
    SCOPED_TRACE(language);
    s_let_go = KrWin32ScriptEnvironment::create(language, KrWin32ScriptEnvironment::kReachFull);
    ASSERT_NE(s_let_go, nullptr);
    ASSERT_TRUE(s_let_go->define("letGo", [](const char *const *, uint32_t) -> char * {
      s_let_go->release();
      return NewText("gone");
    }));
    const bool jscript = std::strcmp(language, "jscript") == 0;
    ASSERT_EQ(Take(s_let_go->run(jscript ? "function f() { var a = letGo(); return a + '!'; }"
                                         : "Function f()\n a = letGo()\n f = a & \"!\"\nEnd Function")),
              "");
    s_let_go->retain();
    EXPECT_EQ(Take(s_let_go->call("f", nullptr, 0)), "gone!");
    EXPECT_EQ(Take(s_let_go->run(jscript ? "var result = letGo();" : "result = letGo()")), "gone");
  }
}

// The proxy auto-configuration's use: FindProxyForURL of a text run once,
// asking the engine to resolve a host.
TEST_F(ScriptHostTest, ProxyScriptsResolveThroughTheEngine) {
  KrScriptEnvironment *environment = KrWin32ScriptEnvironment::create("javascript", KrWin32ScriptEnvironment::kReachLanguageOnly);
  ASSERT_NE(environment, nullptr);
  ASSERT_TRUE(environment->define("__dnsResolve", [](const char *const *arguments, uint32_t count) -> char * {
    return count == 1 && std::strcmp(arguments[0], "intranet") == 0 ? NewText("10.0.0.7") : nullptr;
  }));
  EXPECT_EQ(Take(environment->run("function __FindProxyForURL(url, host) {\n"
                                  "  var address = __dnsResolve(host);\n"
                                  "  if (address == undefined) return 'DIRECT';\n"
                                  "  return 'PROXY ' + address + ':8080; DIRECT';\n"
                                  "}\n")),
            "");
  const char *intranet[] = {"http://intranet/", "intranet"}, *other[] = {"http://example.com/", "example.com"};
  EXPECT_EQ(Take(environment->call("__FindProxyForURL", intranet, 2)), "PROXY 10.0.0.7:8080; DIRECT");
  EXPECT_EQ(Take(environment->call("__FindProxyForURL", other, 2)), "DIRECT");
  environment->retain();
  environment->release();
  EXPECT_EQ(Take(environment->call("__FindProxyForURL", other, 2)), "DIRECT");
  environment->release();
}

// The host object as any engine sees it.
TEST_F(ScriptHostTest, HostObjectServesOnlyMethodCallsOfDefinedNames) {
  KrWin32ScriptHost *host = new KrWin32ScriptHost;
  ASSERT_TRUE(host->define("record", Record));
  ASSERT_TRUE(host->define("Other", Silent));
  std::u16string record = u"record", upper = u"RECORD", other = u"Other";
  LPOLESTR names[] = {reinterpret_cast<LPOLESTR>(upper.data()), reinterpret_cast<LPOLESTR>(other.data())};
  DISPID ids[2] = {};
  // Names match with their case; the known one is still answered.
  EXPECT_EQ(host->GetIDsOfNames(IID_NULL, names, 2, 0, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], DISPID_UNKNOWN);
  EXPECT_EQ(ids[1], 1);
  names[0] = reinterpret_cast<LPOLESTR>(record.data());
  EXPECT_EQ(host->GetIDsOfNames(IID_NULL, names, 1, 0, ids), S_OK);
  EXPECT_EQ(ids[0], 0);

  VARIANT arguments[2];
  V_VT(&arguments[0]) = VT_I4;
  V_I4(&arguments[0]) = 7;
  V_VT(&arguments[1]) = VT_BOOL;
  V_BOOL(&arguments[1]) = VARIANT_TRUE;
  DISPID named = 0;
  DISPPARAMS positional = {arguments, nullptr, 2, 0}, with_name = {arguments, &named, 2, 1};
  VARIANT result;
  VariantInit(&result);
  EXPECT_EQ(host->Invoke(0, IID_NULL, 0, DISPATCH_METHOD, &positional, &result, nullptr, nullptr), S_OK);
  ASSERT_EQ(V_VT(&result), VT_BSTR);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(V_BSTR(&result))), u"<True|7>");
  VariantClear(&result);
  EXPECT_EQ(host->Invoke(0, IID_NULL, 0, DISPATCH_METHOD, &with_name, &result, nullptr, nullptr), DISP_E_NONAMEDARGS);
  EXPECT_EQ(host->Invoke(0, IID_NULL, 0, DISPATCH_PROPERTYGET, &positional, &result, nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(host->Invoke(2, IID_NULL, 0, DISPATCH_METHOD, &positional, &result, nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND);
  // An argument with no text reports where it stood.
  V_VT(&arguments[1]) = VT_UNKNOWN;
  V_UNKNOWN(&arguments[1]) = nullptr;
  UINT wrong = 99;
  EXPECT_TRUE(FAILED(host->Invoke(0, IID_NULL, 0, DISPATCH_METHOD, &positional, &result, nullptr, &wrong)));
  EXPECT_EQ(wrong, 1u);
  EXPECT_EQ(s_calls.size(), 1u);

  UINT count = 9;
  EXPECT_EQ(host->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(host->GetTypeInfoCount(nullptr), E_INVALIDARG);
  IUnknown *unknown = nullptr;
  EXPECT_EQ(host->QueryInterface(IID_IUnknown, reinterpret_cast<void **>(&unknown)), S_OK);
  EXPECT_EQ(unknown->Release(), 1u);
  EXPECT_EQ(host->QueryInterface(IID_IActiveScriptSite, reinterpret_cast<void **>(&unknown)), E_NOINTERFACE);
  EXPECT_EQ(unknown, nullptr);
  host->Release();
}

TEST_F(ScriptHostTest, SiteHandsOutOnlyTheHostItem) {
  KrWin32ScriptHost *host = new KrWin32ScriptHost;
  KrWin32ScriptSite *site = new KrWin32ScriptSite(host);
  std::u16string item = kKrScriptHostItemName, lower = u"__qivandorel_host__";
  IUnknown *unknown = reinterpret_cast<IUnknown *>(1);
  ITypeInfo *type = reinterpret_cast<ITypeInfo *>(1);
  EXPECT_EQ(site->GetItemInfo(reinterpret_cast<LPCOLESTR>(item.c_str()), SCRIPTINFO_IUNKNOWN | SCRIPTINFO_ITYPEINFO,
                              &unknown, &type),
            S_OK);
  EXPECT_EQ(unknown, static_cast<IUnknown *>(host));
  EXPECT_EQ(type, nullptr);
  unknown->Release();
  EXPECT_EQ(site->GetItemInfo(reinterpret_cast<LPCOLESTR>(lower.c_str()), SCRIPTINFO_IUNKNOWN, &unknown, nullptr),
            TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(unknown, nullptr);
  EXPECT_EQ(site->GetItemInfo(reinterpret_cast<LPCOLESTR>(item.c_str()), SCRIPTINFO_ITYPEINFO, nullptr, &type),
            TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(site->GetItemInfo(reinterpret_cast<LPCOLESTR>(item.c_str()), SCRIPTINFO_IUNKNOWN, nullptr, nullptr),
            E_INVALIDARG);

  IActiveScriptSiteWindow *window = nullptr;
  ASSERT_EQ(site->QueryInterface(IID_IActiveScriptSiteWindow, reinterpret_cast<void **>(&window)), S_OK);
  HWND handle = reinterpret_cast<HWND>(1);
  EXPECT_EQ(window->GetWindow(&handle), S_OK);
  EXPECT_EQ(handle, nullptr);
  window->Release();
  LCID locale;
  BSTR version;
  EXPECT_EQ(site->GetLCID(&locale), E_NOTIMPL);
  EXPECT_EQ(site->GetLCID(nullptr), E_POINTER);
  EXPECT_EQ(site->GetDocVersionString(&version), E_NOTIMPL);
  EXPECT_EQ(site->Release(), 0u);
  EXPECT_EQ(host->Release(), 0u);
}

}  // namespace
