// URLs as command targets over a small tree of objects with scripts: the
// file schemes on real files in a fresh folder, the messages other URLs
// become (and whether locked messages hold them back), the proxy
// properties, and proxy auto-configuration through a stand-in JavaScript
// environment.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/exec/net-urls.h"
#include "engine/objects/tests/scripted-tree.h"
#include "engine/runtime/script-environment.h"
#include "engine/runtime/secure-mode.h"
#include "engine/runtime/system.h"
#include "engine/runtime/tests/posix-files.h"
#include "engine/script/exec-errors.h"
#include "engine/script/runtime-services.h"
#include "engine/script/var-ref.h"
#include "foundation/data.h"
#include "foundation/memory.h"

namespace {

// Files as they are, and deletes that reach the disk.
class UrlSystem : public KrPosixSystem {
 public:
  // unlink answers 0 on success, so a path that no longer exists gives false; the second row of
  // the delete test counts on that.
  bool deleteFile(__KrString *path) override { return unlink(KrStringGetCString(path)) == 0; }
  // The clock stands still, so no outcome here can depend on how fast the test runs.
  double getCurrentTime() override { return 1000.0; }
};

// "setresult value" and "seturlresult value" store into the result
// variables, "fail" fails as a handler's error does; the rest are the
// tree's own.
bool ClaimUrlProvided(__KrName *name) {
  const std::string text = KrTestText(KrNameGetString(name));
  // The names here must match those HandleUrlProvided treats itself; any other is claimed only if
  // the tree's own provider claims it.
  return text == "setresult" || text == "seturlresult" || text == "fail" || ClaimProvided(name);
}

// The return value says whether the command was taken, r_status how it went: "fail" returns true
// with an error status.
bool HandleUrlProvided(KrExecContext &context, __KrName *name, KrParameter *arguments, KrExecStatus &r_status) {
  const std::string text = KrTestText(KrNameGetString(name));
  if (text == "fail") {
    r_status = kKrExecStatusError;
    return true;
  }
  if (text != "setresult" && text != "seturlresult") return HandleProvided(context, name, arguments, r_status);
  KrAutoValue<> value;
  EXPECT_TRUE(arguments != nullptr && arguments->eval(context, value.out()));
  EXPECT_TRUE((text == "setresult" ? Krresult : Krurlresult)->setValue(value.get()));
  r_status = kKrExecStatusNormal;
  return true;
}

// The handlers' own scope, but for the test's context, whose it is one
// variable of its own.
class ItScope final : public KrExecHandlerScope {
 public:
  // The wrapped scope is borrowed, not owned, and must outlive this one because every look-up but
  // the test's own it goes through to it.
  explicit ItScope(KrExecHandlerScope *handlers) : m_handlers(handlers) {
    EXPECT_TRUE(KrVariableCreate(variable));
    it = new (std::nothrow) KrVarRef(variable);
  }
  ~ItScope() {
    // The reference was made on the variable, so it goes first.
    delete it;
    KrVariableDestroy(variable);
  }
  KrVarRef *getIt(KrScriptHandler *handler) override {
    // Handlers that run because of a sent message have other handler pointers, so they keep their
    // own it and cannot overwrite the one the test reads.
    return handler == kTestHandler ? it : m_handlers->getIt(handler);
  }
  bool findVariable(KrScriptHandler *handler, __KrName *name, KrVarRef *&r_node) override {
    return m_handlers->findVariable(handler, name, r_node);
  }
  bool findScriptVariable(KrScriptHandlerList *list, __KrName *name, KrVarRef *&r_node) override {
    return m_handlers->findScriptVariable(list, name, r_node);
  }

  // What the test's context runs as its handler.
  static inline char s_marker;
  // Only the address counts. It is compared in getIt and must never be used as a real handler,
  // since a single char lies behind it.
  static inline KrScriptHandler *const kTestHandler = reinterpret_cast<KrScriptHandler *>(&s_marker);
  KrVariable *variable = nullptr;
  KrVarRef *it = nullptr;

 private:
  KrExecHandlerScope *m_handlers;
};

// Sends reach the real objects, as the engine's own services do.
class SendingServices : public KrFakeInterfaceServices {
 public:
  // The arguments become a parameter chain in their given order, and the handler's own status is
  // returned, so a script that fails is seen by the command that sent the message.
  KrExecStatus send(KrObject *object, __KrName *message, __KrValue *const *arguments, uint32_t count) override {
    KrParameterChain parameters;
    for (uint32_t index = 0; index < count; ++index) EXPECT_TRUE(parameters.append(arguments[index]));
    return object->message(message, parameters.get(), false, true, false);
  }
};

constexpr const char *kLibraryScript =
    "on deleteURL pUrl\n  note pUrl\nend deleteURL\n"
    "on postURL pData, pUrl\n  note pData\n  note pUrl\nend postURL\n"
    "on loadURL pUrl, pMessage\n  where\n  note pMessage\nend loadURL\n"
    "on unloadURL pUrl\n  note pUrl\nend unloadURL\n"
    "on getURLStatus pUrl\n  return pUrl\nend getURLStatus\n"
    "on getCachedURLs\n  return \"cached\"\nend getCachedURLs\n"
    "on getURL pUrl\n  note pUrl\nend getURL\n"
    "on putURL pValue, pUrl\n  note pValue\n  note pUrl\nend putURL\n";

class NetUrlsTest : public KrScriptedTreeTest {
 protected:
  void SetUp() override {
    KrScriptedTreeTest::SetUp();
    // These replace what the base set-up installed, so they have to come after it.
    KrTheSystem = &system_;
    KrTheInterfaceServices = &services_;
    KrTheHandlerProviders = {ClaimUrlProvided, HandleUrlProvided};
    KrSystemResultHook = StoreResult;
    ASSERT_TRUE(KrVariableCreate(Krurlresult));
    setScript(button, kLibraryScript);
    KrScriptInstallRuntimeServices();
    // The scope in force is taken before it is replaced, both to restore it later and because
    // ItScope forwards to it.
    saved_scope_ = KrTheExecHandlerScope.get();
    scope_ = new ItScope(saved_scope_);
    KrTheExecHandlerScope = scope_;
    // The marker handler is what makes commands run with this context store into scope_->variable.
    context_ = new KrExecContext(button, nullptr, ItScope::kTestHandler);
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char folder[] = "/tmp/kr-urls-test-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    folder_ = folder;
  }
  void TearDown() override {
    delete context_;
    // The global must stop pointing at scope_ before scope_ is deleted.
    KrTheExecHandlerScope = saved_scope_;
    delete scope_;
    KrNetworkReleaseProxyScript();
    // Proxy, port and restrictions are globals that outlive a test. The FTP proxy cases in
    // particular depend on which port was kept before, so each test has to start from none.
    KrValueRelease(KrFtpProxy);
    KrFtpProxy = nullptr;
    KrFtpProxyPort = 0;
    KrSecurityRestrictions = 0;
    KrSystemResultHook = nullptr;
    KrVariableDestroy(Krurlresult);
    Krurlresult = nullptr;
    std::filesystem::remove_all(folder_);
    KrScriptedTreeTest::TearDown();
  }

  static void StoreResult(__KrString *text) { ASSERT_TRUE(Krresult->setValue(text != nullptr ? text : kKrEmptyString)); }
  // Data comes back as its raw bytes and a string as text. Any other type reads as "", which a
  // test cannot tell from an empty string.
  static std::string textOf(KrVariable *variable) {
    KrAutoValue<> value;
    EXPECT_TRUE(variable->copyValue(value.out()));
    if (KrValueGetTypeCode(value.get()) == kKrValueTypeCodeData) {
      __KrData *data = static_cast<__KrData *>(value.get());
      return std::string(reinterpret_cast<const char *>(KrDataGetBytePtr(data)), KrDataGetLength(data));
    }
    return KrValueGetTypeCode(value.get()) == kKrValueTypeCodeString ? KrTestText(static_cast<__KrString *>(value.get()))
                                                                      : "";
  }
  static std::string result() { return textOf(Krresult); }
  static void setVariable(KrVariable *variable, const char *text) {
    KrAutoValue<__KrString> string(KrTestString(text));
    ASSERT_TRUE(variable->setValue(string.get()));
  }
  std::string it() const { return textOf(scope_->variable); }
  // Takes the log for the next step.
  static std::string takeLog() {
    std::string text = log();
    s_log.clear();
    return text;
  }
  std::string path(const char *leaf) const { return folder_ + "/" + leaf; }
  // The temporary stream is closed at the end of the statement, so the bytes are in the file
  // before the next line runs. Binary mode keeps line ends as given.
  void write(const char *leaf, const std::string &bytes) const { std::ofstream(path(leaf), std::ios::binary) << bytes; }
  // A file that cannot be opened reads as "", so a check for empty content does not prove that the
  // file exists.
  std::string read(const char *leaf) const {
    std::ifstream in(path(leaf), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  // The caller owns the new string and has to wrap or release it. It is made from a C string, so
  // it ends at the first zero byte.
  static __KrString *text(const std::string &text) { return KrTestString(text.c_str()); }
  // The code of the one execution error recorded, 0 for none; emptied.
  uint32_t takeError() {
    const std::string errors = KrTestErrorListText(KrExecErrors);
    KrExecErrors->clear();
    // The error status would otherwise stay on the shared context and make the next command look
    // failed.
    context_->setStatus(kKrExecStatusNormal);
    // stoul reads the leading number and stops at the first character that is not a digit, so only
    // the first code in the list is answered.
    return errors.empty() ? 0 : uint32_t(std::stoul(errors));
  }

  // KrTheSystem and KrTheInterfaceServices point at these two members for the length of a test.
  UrlSystem system_;
  SendingServices services_;
  KrExecContext *context_ = nullptr;
  KrExecHandlerScope *saved_scope_ = nullptr;
  ItScope *scope_ = nullptr;
  std::string folder_;
};

// The rows depend on their order: the first deletes the file, so the second, with the same path
// under an upper-case scheme, finds nothing to delete. A null result means the row does not check
// it.
TEST_F(NetUrlsTest, DeletesFilesAndHandsOtherUrlsToTheScripts) {
  write("gone.txt", "x");
  struct Case {
    std::string url;
    const char *result;
    const char *log;
  } const cases[] = {
      {"file:" + path("gone.txt"), "", ""},
      {"BINFILE:" + path("gone.txt"), "can't delete that file", ""},
      {"file:", "invalid URL: file:", ""},
      {"no url", "invalid URL: no url", ""},
      {"resfile:" + path("gone.txt"), "not supported", ""},
      {"http://example.com/a", nullptr, "http://example.com/a"},
  };
  for (const Case &c : cases) {
    // A value no row expects is put in first, so a command that leaves the result alone cannot
    // pass for one that emptied it.
    setVariable(Krresult, "before");
    KrAutoValue<__KrString> url(text(c.url));
    KrNetworkExecDeleteUrl(*context_, url.get());
    if (c.result != nullptr) {
      EXPECT_EQ(result(), c.result) << c.url;
    }
    EXPECT_EQ(takeLog(), c.log) << c.url;
  }
  EXPECT_FALSE(std::filesystem::exists(path("gone.txt")));

  // The URL library hears deleteURL even while messages are locked.
  KrLockMessages = 1;
  KrAutoValue<__KrString> url(text("ftp://example.com/b"));
  KrNetworkExecDeleteUrl(*context_, url.get());
  // Whatever the command does to get its message through, the caller's lock count has to come out
  // as it went in.
  EXPECT_EQ(KrLockMessages, 1);
  EXPECT_EQ(takeLog(), "ftp://example.com/b");
  KrLockMessages = 0;

  write("kept.txt", "x");
  // With disk access restricted the command has to fail before it touches the file, so both the
  // error and the surviving file are checked.
  KrSecurityRestrictions = kKrSecurityDisk;
  KrAutoValue<__KrString> kept(text("file:" + path("kept.txt")));
  KrNetworkExecDeleteUrl(*context_, kept.get());
  EXPECT_EQ(takeError(), kKrExecErrorSecureDisk);
  EXPECT_TRUE(std::filesystem::exists(path("kept.txt")));
}

TEST_F(NetUrlsTest, PostPutsTheUrlResultIntoItWhetherOrNotAHandlerTookIt) {
  // The postURL handler only notes its parameters, so this value plays the reply that a real
  // library would have stored.
  setVariable(Krurlresult, "answer");
  KrAutoValue<__KrString> data(text("a=1")), url(text("http://example.com/form"));
  KrNetworkExecPostToUrl(*context_, data.get(), url.get());
  EXPECT_EQ(takeLog(), "a=1 http://example.com/form");
  EXPECT_EQ(it(), "answer");

  // Locked messages hold postURL back; it still takes the URL result.
  setVariable(Krurlresult, "earlier");
  KrLockMessages = 1;
  KrNetworkExecPostToUrl(*context_, data.get(), url.get());
  KrLockMessages = 0;
  EXPECT_EQ(takeLog(), "");
  EXPECT_EQ(it(), "earlier");

  KrAutoValue<__KrString> invalid(text("no where"));
  // An invalid URL is reported in the result alone; it still holds the value from the post before.
  KrNetworkExecPostToUrl(*context_, data.get(), invalid.get());
  EXPECT_EQ(result(), "invalid URL: no where");
  EXPECT_EQ(it(), "earlier");

  // An error in the handler fails the post and leaves it alone.
  setScript(button, "on postURL\n  fail\nend postURL\n");
  // This differs from what it holds, so a post that stored the URL result despite the error would
  // show.
  setVariable(Krurlresult, "after failure");
  KrNetworkExecPostToUrl(*context_, data.get(), url.get());
  EXPECT_TRUE(context_->hasError());
  context_->setStatus(kKrExecStatusNormal);
  EXPECT_EQ(it(), "earlier");
}

TEST_F(NetUrlsTest, LoadUnloadStatusAndCacheAskTheScripts) {
  // The default stack is set to something other than the button's own, so that both the switch
  // during the handler and the return to library afterwards can be seen.
  KrDefaultStack.setObject(library);
  KrAutoValue<__KrString> url(text("http://example.com/big"));
  KrAutoValue<__KrName> message(name("loaded"));
  KrNetworkExecLoadUrl(*context_, url.get(), message.get());
  // The default stack is the object's own while the handler runs.
  EXPECT_EQ(takeLog(), "Main loaded");
  EXPECT_EQ(KrDefaultStack.getObject(), library);
  KrNetworkExecLoadUrl(*context_, url.get(), nullptr);
  // A null message reaches the handler as an empty parameter: "Main", the joining space, then
  // nothing.
  EXPECT_EQ(takeLog(), "Main ");
  KrNetworkExecUnloadUrl(*context_, url.get());
  EXPECT_EQ(takeLog(), "http://example.com/big");

  // Each answer belongs to the caller and is released before the variable is used for the next
  // one.
  __KrString *answer = nullptr;
  ASSERT_TRUE(KrNetworkEvalUrlStatus(*context_, url.get(), answer));
  EXPECT_EQ(KrTestText(answer), "http://example.com/big");
  KrValueRelease(answer);
  ASSERT_TRUE(KrNetworkEvalCachedUrls(*context_, answer));
  EXPECT_EQ(KrTestText(answer), "cached");
  KrValueRelease(answer);

  // Locked, nothing is heard: the answer is what the result held.
  KrLockMessages = 1;
  setVariable(Krresult, "unchanged");
  ASSERT_TRUE(KrNetworkEvalUrlStatus(*context_, url.get(), answer));
  KrLockMessages = 0;
  EXPECT_EQ(KrTestText(answer), "unchanged");
  KrValueRelease(answer);
}

TEST_F(NetUrlsTest, PutsIntoBeforeAndAfterFileUrlsAndTheirChunks) {
  write("text.txt", "middle");
  write("bytes.bin", std::string("\x01\x02", 2));
  KrAutoValue<__KrString> text_url(text("file:" + path("text.txt")));
  KrAutoValue<__KrString> bytes_url(text("binfile:" + path("bytes.bin")));
  KrAutoValue<__KrString> front(text("front-")), back(text("-back"));
  // The fields after the URL say whether a chunk is meant, then give the current text and the
  // chunk's start and end; for a whole URL they stay unset. The two puts turn "middle" into
  // "middle-back" and then "front-middle-back".
  KrUrlContainer whole = {text_url.get(), false, nullptr, 0, 0};
  KrNetworkExecPutIntoUrl(*context_, back.get(), kKrChunkPutModeAfter, whole);
  KrNetworkExecPutIntoUrl(*context_, front.get(), kKrChunkPutModeBefore, whole);
  EXPECT_EQ(read("text.txt"), "front-middle-back");

  // Data joins as bytes.
  KrAutoValue<__KrData> tail;
  // The closing zero byte would be lost if the bytes were joined as C text. The expected string
  // gives its length of 4 for the same reason.
  const unsigned char tail_bytes[] = {0xFF, 0x00};
  ASSERT_TRUE(KrDataCreateWithBytes(tail_bytes, 2, tail.out()));
  KrUrlContainer binary = {bytes_url.get(), false, nullptr, 0, 0};
  KrNetworkExecPutIntoUrl(*context_, tail.get(), kKrChunkPutModeAfter, binary);
  EXPECT_EQ(read("bytes.bin"), std::string("\x01\x02\xFF\x00", 4));

  // Offsets count from 0 and the end is exclusive: 2 to 4 in "abcdef" is "cd", so putting "XY"
  // into it gives "abXYef". A reversed range, 4 to 2, acts as an empty one at 2 and only inserts.
  // An end of 99 is cut to the length, so the whole text is replaced.
  struct Case {
    KrChunkPutMode preposition;
    int32_t start;
    int32_t end;
    const char *expected;
  } const cases[] = {
      {kKrChunkPutModeInto, 2, 4, "abXYef"},   {kKrChunkPutModeBefore, 2, 4, "abXYcdef"},
      {kKrChunkPutModeAfter, 2, 4, "abcdXYef"}, {kKrChunkPutModeInto, 4, 2, "abXYcdef"},
      {kKrChunkPutModeInto, 0, 99, "XY"},
  };
  KrAutoValue<__KrString> current(text("abcdef")), value(text("XY"));
  for (const Case &c : cases) {
    setVariable(Krresult, "before");
    // The put is worked out on the text in the container, not on the file. That is why each row
    // starts again from "abcdef" although the row before has overwritten the file.
    KrUrlContainer chunk = {text_url.get(), true, current.get(), c.start, c.end};
    KrNetworkExecPutIntoUrl(*context_, value.get(), c.preposition, chunk);
    EXPECT_EQ(read("text.txt"), c.expected) << c.start << " " << c.end;
    EXPECT_EQ(result(), "");
  }

  __KrString *content = nullptr;
  // Both start at a value the call must not leave, so the checks show that it wrote them.
  int32_t start = 7, end = 7;
  KrUrlContainer chunk = {text_url.get(), true, current.get(), 0, 0};
  ASSERT_TRUE(KrNetworkEvalUrlChunkText(*context_, chunk, content, start, end));
  // The content is read from the file and not from the container's "abcdef"; "XY" is what the last
  // row of the loop left there.
  EXPECT_EQ(KrTestText(content), "XY");
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, -1);
  KrValueRelease(content);

  // Other URLs are fetched and stored by the scripts.
  KrAutoValue<__KrString> remote(text("http://example.com/doc"));
  // Here getURL only notes its URL, so this value stands for the fetched document. The put appends
  // to it and hands "served-back" to putURL, which gives the log its three parts.
  setVariable(Krurlresult, "served");
  KrUrlContainer served = {remote.get(), false, nullptr, 0, 0};
  KrNetworkExecPutIntoUrl(*context_, back.get(), kKrChunkPutModeAfter, served);
  EXPECT_EQ(takeLog(), "http://example.com/doc served-back http://example.com/doc");
}

// The rows build on each other, because an unusable port leaves the earlier one in force. No port
// or an empty one gives 80, then "other:2121" sets 2121, and 70000, "21x", "-5" and "b:c" each
// change only the host. An empty setting clears the proxy, and nothing is answered, not even a
// port.
TEST_F(NetUrlsTest, FtpProxyKeepsAPortOnlyWhenItIsAValidNumber) {
  struct Case {
    const char *set;
    const char *get;
  } const cases[] = {
      {"proxy.example.com:2121", "proxy.example.com:2121"},
      {"proxy.example.com", "proxy.example.com:80"},
      {"other:", "other:80"},
      {"other:2121", "other:2121"},
      {"other:70000", "other:2121"},
      {"other:21x", "other:2121"},
      {"other:-5", "other:2121"},
      {"a:b:c", "a:2121"},
      {"", ""},
  };
  for (const Case &c : cases) {
    KrAutoValue<__KrString> value(text(c.set));
    KrNetworkSetFtpProxy(*context_, value.get());
    __KrString *got = nullptr;
    KrNetworkGetFtpProxy(*context_, got);
    EXPECT_EQ(KrTestText(got), c.get) << c.set;
    KrValueRelease(got);
  }
}

TEST_F(NetUrlsTest, ReturnWithAUrlResultAndTheUrlResponse) {
  KrAutoValue<__KrString> value(text("value")), url_result(text("<html>"));
  // The two values go separate ways: the first is the ordinary result, the second is what the URL
  // response answers.
  KrNetworkExecReturnWithUrlResult(*context_, value.get(), url_result.get());
  EXPECT_EQ(result(), "value");
  __KrString *response = nullptr;
  KrNetworkGetUrlResponse(*context_, response);
  EXPECT_EQ(KrTestText(response), "<html>");
  KrValueRelease(response);
}

// A stand-in for the platform's JavaScript: a script is lines of
// "host=proxy"; running "fail" fails. __FindProxyForURL answers the line for
// its host, "resolve" through __dnsResolve of the host, or nothing.
class FakeJavaScript final : public KrScriptEnvironment {
 public:
  // Counts the environments alive, so the test can tell whether a replaced or discarded script was
  // really released.
  static int s_live;
  FakeJavaScript() { s_live += 1; }
  void retain() override { m_references += 1; }
  void release() override {
    if (--m_references == 0) delete this;
  }
  bool define(const char *name, KrScriptEnvironmentCallback callback) override {
    m_functions[name] = callback;
    return true;
  }
  char *run(const char *script) override {
    if (std::string(script) == "fail") return nullptr;
    std::istringstream lines(script);
    // Each line is split at its first "=", so "example.com=PROXY p:8080" maps the host to "PROXY
    // p:8080".
    for (std::string line; std::getline(lines, line);)
      m_answers[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
    return Copy("undefined");
  }
  char *call(const char *name, const char *const *arguments, uint32_t count) override {
    // The arguments are the URL and then the host; the host alone picks the answer.
    if (std::string(name) != "__FindProxyForURL" || count != 2) return nullptr;
    auto found = m_answers.find(arguments[1]);
    if (found == m_answers.end()) return nullptr;
    if (found->second != "resolve") return Copy(found->second.c_str());
    const char *host[] = {arguments[1]};
    // Calls the registered callback as a script would. The block it returns belongs to the caller
    // and is freed once its text is in the answer.
    char *address = m_functions.at("__dnsResolve")(host, 1);
    if (address == nullptr) return Copy("DIRECT");
    char *answer = Copy(("PROXY " + std::string(address)).c_str());
    KrMemoryDeallocate(address);
    return answer;
  }
  std::map<std::string, KrScriptEnvironmentCallback> m_functions;

 private:
  // The private destructor leaves release as the one way to end an instance, so the count in
  // s_live follows the references.
  ~FakeJavaScript() override { s_live -= 1; }
  static char *Copy(const char *text) {
    void *block = nullptr;
    // The extra byte takes the closing zero. The block comes from the engine's allocator, so it
    // can be freed with KrMemoryDeallocate.
    EXPECT_TRUE(KrMemoryAllocateCopy(text, std::strlen(text) + 1, block));
    return static_cast<char *>(block);
  }
  // The first reference belongs to whoever asked for the environment, so a single release without
  // a retain deletes it.
  int m_references = 1;
  std::map<std::string, std::string> m_answers;
};
int FakeJavaScript::s_live = 0;

class JavaScriptScreen : public QueueScreen {
 public:
  std::string language;
  // A bare pointer that holds no reference: it may be followed only while the proxy code still
  // keeps the environment.
  FakeJavaScript *made = nullptr;
  KrScriptEnvironment *createScriptEnvironment(const char *name) override {
    language = name;
    made = new FakeJavaScript;
    return made;
  }
};

TEST_F(NetUrlsTest, ProxyScriptsAnswerUntilReplacedOrDiscarded) {
  JavaScriptScreen javascript;
  KrTheScreen = &javascript;
  KrAutoValue<__KrString> url(text("http://example.com/")), host(text("example.com")), other(text("localhost"));
  // With a script the call runs it and asks; with nullptr it asks whatever script was kept from
  // before. The URL stays the same throughout.
  auto proxy = [&](__KrString *for_host, const char *script) {
    __KrString *answer = nullptr;
    KrAutoValue<__KrString> script_text(script != nullptr ? text(script) : nullptr);
    EXPECT_TRUE(script != nullptr
                    ? KrNetworkEvalHttpProxyForUrlWithScript(*context_, url.get(), for_host, script_text.get(), answer)
                    : KrNetworkEvalHttpProxyForUrl(*context_, url.get(), for_host, answer));
    std::string text = KrTestText(answer);
    KrValueRelease(answer);
    return text;
  };
  EXPECT_EQ(proxy(host.get(), nullptr), "");
  EXPECT_EQ(proxy(host.get(), "example.com=PROXY p:8080\nlocalhost=resolve"), "PROXY p:8080");
  EXPECT_EQ(javascript.language, "javascript");
  EXPECT_EQ(javascript.made->m_functions.count("__dnsResolve"), 1u);
  EXPECT_EQ(javascript.made->m_functions.count("__myIpAddress"), 1u);
  // The script's own look-ups resolve through the system.
  EXPECT_EQ(proxy(other.get(), nullptr), "PROXY 127.0.0.1");
  const char *none[] = {"x"};
  // The callbacks check their argument counts: __myIpAddress takes none and __dnsResolve needs
  // one, so both calls answer null.
  EXPECT_EQ(javascript.made->m_functions.at("__myIpAddress")(none, 1), nullptr);
  EXPECT_EQ(javascript.made->m_functions.at("__dnsResolve")(none, 0), nullptr);
  EXPECT_EQ(FakeJavaScript::s_live, 1);

  // A script that fails to run leaves no script behind.
  EXPECT_EQ(proxy(host.get(), "fail"), "");
  // The earlier script had an answer for this host, so the empty reply shows that the failed run
  // removed that one as well.
  EXPECT_EQ(proxy(host.get(), nullptr), "");
  EXPECT_EQ(FakeJavaScript::s_live, 0);
  // An empty script discards the one kept.
  EXPECT_EQ(proxy(host.get(), "example.com=DIRECT"), "DIRECT");
  EXPECT_EQ(proxy(host.get(), ""), "");
  EXPECT_EQ(proxy(host.get(), nullptr), "");
  EXPECT_EQ(FakeJavaScript::s_live, 0);
  // The local screen is about to go out of scope, so the global goes back to the fixture's own
  // before tear-down can use it.
  KrTheScreen = &screen;
}

}  // namespace
