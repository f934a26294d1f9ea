// The network and digest nodes: every parse form and parse error of accept,
// load, unload, post and the functions; the digests against python3's
// hashlib; the extension forms of load and unload, which find no module
// reader and say so in the result.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/nodes/network-nodes.h"
#include "engine/nodes/tests/nodes-script-fixture.h"
#include "engine/nodes/tests/parsed-statement.h"
#include "engine/runtime/secure-mode.h"

namespace {

class NetworkNodesTest : public KrNodesScriptTest, public KrParsedStatement {
 protected:
  // The line compiled inside a branch that never runs: "ok", or the parse
  // codes.
  std::string parses(const std::string &line) { return codes("if false then\n" + line + "\nend if\nreturn \"ok\""); }
};

TEST_F(NetworkNodesTest, EachFormParsesAndEachMissingPartHasItsNumber) {
  struct Case {
    const char *line;
    const char *outcome;
  } const kCases[] = {
      {"accept connections on port 80 with message \"m\"", "ok"},
      {"accept datagrams connections on port 80 with callback \"m\"", "ok"},
      {"accept secure connections on port 80 with message \"m\" with verification", "ok"},
      {"accept secure connections on port 80 with message \"m\" without verification", "ok"},
      {"accept secure datagram connections on port 80 with message \"m\"", "parse: 4"},
      // Any socket word stands where "connections" does.
      {"accept port on port 80 with message \"m\"", "ok"},
      {"accept sockets on port 80 with message \"m\"", "parse: 4"},
      {"accept connections port 80 with message \"m\"", "parse: 4"},
      {"accept connections on 80 with message \"m\"", "parse: 4"},
      {"accept connections on port 80 message \"m\"", "parse: 4"},
      {"accept connections on port 80 with \"m\"", "parse: 4"},
      {"accept connections on port 80 with message", "parse: 114 4"},
      {"accept connections on port 80 with message \"m\" with certificate", "parse: 259"},
      {"accept connections on port 80 with message \"m\" without \"x\"", "parse: 4"},
      {"load url \"http://h/\"", "ok"},
      {"load \"http://h/\" with message \"m\"", "ok"},
      {"load \"http://h/\" with \"m\"", "ok"},
      {"load", "parse: 114 216"},
      {"load \"http://h/\" with", "parse: 114 217"},
      {"load extension from file \"f\"", "ok"},
      {"load extension from data \"d\" with resource path \"r\"", "ok"},
      {"load extension \"f\"", "parse: 561"},
      {"load extension from \"f\"", "parse: 560"},
      {"load extension from file", "parse: 114 556"},
      {"load extension from data \"d\" with \"r\"", "parse: 557"},
      {"load extension from file \"f\" with resource \"r\"", "parse: 558"},
      {"load extension from file \"f\" with resource path", "parse: 114 559"},
      {"unload url \"http://h/\"", "ok"},
      {"unload extension \"x\"", "ok"},
      {"unload", "parse: 114 433"},
      {"unload extension", "parse: 114 433"},
      {"post \"d\" to url \"http://h/\"", "ok"},
      {"post \"d\" relative \"http://h/\"", "ok"},
      {"post", "parse: 114 282"},
      {"post \"d\"", "parse: 283"},
      {"post \"d\" into \"http://h/\"", "parse: 283"},
      {"post \"d\" to", "parse: 114 284"},
      {"get the cachedurls", "ok"},
      {"get dnsservers()", "ok"},
      {"get the hostname & opensockets()", "ok"},
      {"get cachedurl(1)", "parse: 141"},
      {"get hostname(", "parse: 114 122 141"},
      {"get the hostaddress of \"s\"", "ok"},
      {"get hostaddress", "parse: 123"},
      {"get hostaddress()", "parse: 180"},
      {"get peeraddress()", "parse: 271"},
      {"get hostaddresstoname()", "parse: 181"},
      {"get urlstatus()", "parse: 439"},
      {"get sha1digest(\"a\", \"b\")", "parse: 498"},
      // The word ending its line is refused before any list is read; an
      // empty list reads well but holds no argument.
      {"get md5digest", "parse: 123"},
      {"get md5digest()", "parse: 241"},
      {"get hostnametoaddress(\"h\")", "ok"},
      {"get hostnametoaddress(\"h\", \"m\")", "ok"},
      {"get hostnametoaddress()", "parse: 183"},
      {"get httpproxyforurl(\"u\", \"h\")", "ok"},
      {"get httpproxyforurl(\"u\", \"h\", \"s\")", "ok"},
      {"get httpproxyforurl(\"u\")", "parse: 9"},
      {"get messagedigest(\"md5\", \"a\")", "ok"},
      {"get messagedigest(\"md5\")", "parse: 578"},
      {"get messagedigest(\"md5\", \"a\", \"b\")", "parse: 578"},
      {"get messagedigest(\"md5\",)", "parse: 114 122 578"},
  };
  for (const Case &c : kCases) {
    const std::string got = parses(c.line);
    EXPECT_EQ(got.substr(0, std::string(c.outcome).size()), c.outcome) << c.line << "\n  gave " << got;
  }
}

TEST_F(NetworkNodesTest, AcceptKeepsItsKindAndWhetherPeersAreVerified) {
  struct Case {
    const char *line;
    bool datagram, secure, verifies;
  } const kCases[] = {
      {"accept connections on port 1 with message \"m\"", false, false, false},
      {"accept datagram connections on port 1 with message \"m\"", true, false, false},
      {"accept secure connections on port 1 with message \"m\"", false, true, false},
      {"accept secure connections on port 1 with message \"m\" with verification", false, true, true},
      {"accept secure connections on port 1 with message \"m\" with verification without verification", false,
       true, false},
  };
  for (const Case &c : kCases) {
    const KrAcceptCommand *node = parsed<KrAcceptCommand>(c.line);
    ASSERT_NE(node, nullptr) << c.line;
    EXPECT_EQ(node->isDatagram(), c.datagram) << c.line;
    EXPECT_EQ(node->isSecure(), c.secure) << c.line;
    EXPECT_EQ(node->verifies(), c.verifies) << c.line;
  }
}

// The digests, base64-encoded, that python3's hashlib gives for the text:
// md5, sha1 and sha256.
std::vector<std::string> Hashlib(const char *text) {
  const std::string command = std::string("python3 -c 'import base64,hashlib\nfor a in (\"md5\",\"sha1\",\"sha256\"): "
                                          "print(base64.b64encode(hashlib.new(a, b\"") +
                              text + "\").digest()).decode())'";
  FILE *pipe = popen(command.c_str(), "r");
  EXPECT_NE(pipe, nullptr);
  std::vector<std::string> digests;
  char line[256];
  while (std::fscanf(pipe, "%255s", line) == 1) digests.push_back(line);
  EXPECT_EQ(pclose(pipe), 0) << command;
  digests.resize(3);
  return digests;
}

TEST_F(NetworkNodesTest, DigestsMatchHashlib) {
  const char *const kTexts[] = {"", "abc", "The quick brown fox jumps over the lazy dog"};
  for (const char *text : kTexts) {
    const std::string quoted = std::string("\"") + text + "\"";
    const std::vector<std::string> expected = Hashlib(text);
    EXPECT_EQ(run("return base64encode(md5digest(" + quoted + "))"), expected[0]) << text;
    EXPECT_EQ(run("return base64encode(the sha1digest of " + quoted + ")"), expected[1]) << text;
    // The algorithm's name is taken in any case.
    EXPECT_EQ(run("return base64encode(messagedigest(\"SHA-256\", " + quoted + "))"), expected[2]) << text;
  }
  expectCodes("return messagedigest(\"no-such-digest\", \"abc\")", "error: ");
}

TEST_F(NetworkNodesTest, ExtensionsFindNoModuleToLoadOrUnload) {
  struct Case {
    const char *lines;
    const char *result;
  } const kCases[] = {
      {"load extension from data \"not a module\"", "failed to load module"},
      {"load extension from data \"x\" with resource path \"/tmp\"", "failed to load module"},
      {"unload extension \"com.example.nothing\"", "module not loaded"},
  };
  for (const Case &c : kCases) EXPECT_EQ(run(std::string(c.lines) + "\nreturn the result"), c.result) << c.lines;
  // Nothing loaded is listed.
  EXPECT_EQ(run("load extension from data \"x\"\nreturn \"[\" & the loadedextensions & \"]\""), "[]");
  expectCodes("set the loadedextensions to \"x\"", "error: ");

  const uint32_t saved = KrSecurityRestrictions;
  KrSecurityRestrictions |= kKrSecurityExtension;
  EXPECT_EQ(run("load extension from data \"x\"\nreturn the result"), "no permission to load module");
  KrSecurityRestrictions = saved;
}

}  // namespace
