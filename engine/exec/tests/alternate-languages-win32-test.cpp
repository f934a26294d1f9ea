// The script's side of the system's scripting engines: do ... as a
// language with the answer in the result, the alternateLanguages function,
// and httpProxyForUrl running a proxy auto-configuration script in the
// Windows screen's JavaScript, which resolves names through the engine.
#define NOMINMAX
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "engine/exec/engine-commands.h"
#include "engine/exec/net-hosts.h"
#include "engine/exec/net-urls.h"
#include "engine/exec/system-operations.h"
#include "engine/exec/tests/files-processes-fixture.h"
#include "engine/runtime/notify.h"
#include "engine/win32/screen-win32.h"
#include "engine/win32/system-interface-win32.h"

namespace {

// The Windows screen, unopened, waiting as the plain display does: without
// its hidden window its own wait is not woken by the name look-ups.
class UnopenedScreen : public KrWin32Screen {
 public:
  bool wait(double seconds, bool dispatch, bool return_on_any_event) override {
    return KrScreen::wait(seconds, dispatch, return_on_any_event);
  }
};

class AlternateLanguagesWin32Test : public KrProcessesTest {
 protected:
  void SetUp() override {
    static KrSystemInterface *const s_system = KrSystemInterfaceCreate();
    KrProcessesTest::SetUp(s_system, &screen_);
    ASSERT_TRUE(KrTheSystem->initialize());
    ASSERT_TRUE(KrNotifyInitialize());
    KrNetworkInstallWin32();
  }
  void TearDown() override {
    KrNetworkReleaseProxyScript();
    KrTheNetworkPlatform = &kKrPortableNetworkPlatform;
    KrNotifyFinalize();
    KrTheSystem->finalize();
    KrProcessesTest::TearDown();
  }
  // The result the do command leaves, after its error status is checked.
  std::string doAs(const std::string &script, const char *language) {
    context.setStatus(kKrExecStatusNormal);
    KrEngineExecDoAsAlternateLanguage(context, string(script), string(language));
    EXPECT_EQ(context.getStatus(), kKrExecStatusNormal) << script;
    return result();
  }
  std::string proxyFor(const char *url, const char *host, const char *script) {
    KrAutoValue<__KrString> proxy;
    EXPECT_TRUE(script != nullptr
                    ? KrNetworkEvalHttpProxyForUrlWithScript(context, string(url), string(host), string(script),
                                                             proxy.out())
                    : KrNetworkEvalHttpProxyForUrl(context, string(url), string(host), proxy.out()));
    return proxy.get() != nullptr ? KrTestText(proxy.get()) : "<none>";
  }

  UnopenedScreen screen_;
};

TEST_F(AlternateLanguagesWin32Test, DoAsALanguageLeavesItsAnswerInTheResult) {
  EXPECT_EQ(doAs("result = 1 + 2", "vbscript"), "3");
  EXPECT_EQ(doAs("var result = [1, 2, 3].join('-');", "jscript"), "1-2-3");
  EXPECT_EQ(doAs("x = 1", "vbscript"), "");
  EXPECT_EQ(doAs("result = 1", "nolanguage"), "alternate language not found");
  // Each command has an environment of its own.
  EXPECT_EQ(doAs("kept = 5", "vbscript"), "");
  EXPECT_EQ(doAs("result = kept", "vbscript"), "");
  EXPECT_EQ(doAs("result = (", "vbscript").rfind("execution error\nline 1, column ", 0), 0u) << result();
}

TEST_F(AlternateLanguagesWin32Test, AlternateLanguagesListTheInstalledEngines) {
  KrAutoValue<__KrString> languages;
  ASSERT_TRUE(KrEngineEvalAlternateLanguages(context, languages.out()));
  std::string lines = "\n" + KrTestText(languages.get()) + "\n";
  EXPECT_NE(lines.find("\nJScript\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("\nVBScript\n"), std::string::npos) << lines;
}

// The script runs once and its function answers each later question, until
// an empty script discards it.
TEST_F(AlternateLanguagesWin32Test, ProxyScriptsRunInTheScreensJavaScript) {
  const char *script =
      "function __FindProxyForURL(url, host) {\n"
      "  var address = __dnsResolve(host);\n"
      "  if (address == '127.0.0.1') return 'PROXY ' + address + ':3128';\n"
      "  return 'DIRECT ' + address;\n"
      "}\n";
  EXPECT_EQ(proxyFor("http://localhost/", "localhost", script), "PROXY 127.0.0.1:3128");
  EXPECT_EQ(proxyFor("http://192.0.2.9/", "192.0.2.9", nullptr), "DIRECT 192.0.2.9");
  EXPECT_EQ(proxyFor("http://localhost/", "localhost", ""), "");
  EXPECT_EQ(proxyFor("http://localhost/", "localhost", nullptr), "");
  // A proxy script reaches none of the system's objects.
  EXPECT_EQ(proxyFor("http://localhost/", "localhost",
                     "function __FindProxyForURL(url, host) {\n"
                     "  new ActiveXObject('WScript.Shell');\n"
                     "  return 'DIRECT';\n"
                     "}\n"),
            "");
  // A script that does not compile leaves no script behind.
  EXPECT_EQ(proxyFor("http://localhost/", "localhost", "function __FindProxyForURL( {"), "");
}

}  // namespace
