// The socket tests' world: the scripted object tree, a system on the real
// clock whose wait polls the sockets, a screen that records the messages
// queued for objects, and the python3 peer of net-sockets-peer.py on
// localhost (started per test, killed after it).
#pragma once

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/exec/net-sockets.h"
#include "engine/exec/tests/it-scope.h"
#include "engine/objects/tests/scripted-tree.h"
#include "engine/runtime/net-sockets-hooks.h"
#include "engine/runtime/notify.h"
#include "engine/runtime/tests/posix-files.h"
#include "engine/runtime/system.h"
#include "engine/script/runtime-services.h"
#include "engine/script/variable.h"

// Gives socket commands a live peer to talk to and lets a test read what came of them as plain
// text. Global hooks are pointed at members of the fixture, so a command's outcome lands in
// Krresult, bytes it reads land in the scope's variable, and queued messages land in the screen's
// list. waitFor alternates between scanning that list and a short wait that lets the sockets run.
// Tear-down clears the sockets while the screen, the scope and the peer still exist.
class KrSocketTestSystem : public KrPosixSystem {
 public:
  double getCurrentTime() override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
};

// Every message queued for an object, its parameters as text (data as its
// bytes).
class KrSocketTestScreen : public KrScreen {
 public:
  struct Queued {
    KrObject *target;
    std::string message;
    std::vector<std::string> parameters;
  };
  std::vector<Queued> queued;

  bool addMessage(KrObject *target, __KrName *message, __KrValue *first, __KrValue *second, bool) override {
    Queued entry = {target, KrTestText(KrNameGetString(message)), {}};
    // A null parameter is left out rather than kept as empty, so the size of parameters tells how
    // many were given.
    for (__KrValue *value : {first, second})
      if (value != nullptr) entry.parameters.push_back(Text(value));
    queued.push_back(entry);
    return true;
  }
  // The delay is ignored and the message recorded at once, so a test need not sit it out.
  bool delayMessage(KrObject *target, __KrName *message, double, KrParameter *parameters,
                    bool = false) override {
    Queued entry = {target, KrTestText(KrNameGetString(message)), {}};
    for (KrParameter *parameter = parameters; parameter != nullptr; parameter = parameter->getNext())
      entry.parameters.push_back(Text(KrTheObjectServices->getParameterValue(parameter)));
    // This call takes over the chain, so it is freed here, once the loop has turned its values
    // into text.
    KrTheObjectServices->freeParameters(parameters);
    queued.push_back(entry);
    return true;
  }
  static std::string Text(__KrValue *value) {
    // The explicit length keeps zero bytes inside data. Whatever is not data is cast to a string,
    // so only those two types may come here.
    if (KrValueGetTypeCode(value) == kKrValueTypeCodeData) {
      __KrData *data = static_cast<__KrData *>(value);
      return std::string(reinterpret_cast<const char *>(KrDataGetBytePtr(data)), KrDataGetLength(data));
    }
    return KrTestText(static_cast<__KrString *>(value));
  }
};

class KrSocketTest : public KrScriptedTreeTest {
 protected:
  void SetUp() override {
    KrScriptedTreeTest::SetUp();
    ASSERT_TRUE(KrNotifyInitialize());
    KrScriptInstallRuntimeServices();
    KrSocketsInstall();
    KrTheScreen = &sockets_screen;
    KrTheSystem = &system;
    // A null text is stored as the empty string, so a test can compare Result() with "" either
    // way.
    KrSystemResultHook = [](__KrString *text) {
      EXPECT_TRUE(Krresult->setValue(text != nullptr ? text : kKrEmptyString));
    };
    KrSocketTimeout = 10.0;
    saved_scope = KrTheExecHandlerScope.get();
    KrTheExecHandlerScope = &scope;
    startPeer();
  }
  void TearDown() override {
    KrOpenSocketsClear();
    // pclose waits for the child to end, so a peer still serving must be killed first. The pid
    // stays 0 if none was read, and kill with 0 would signal the whole process group.
    if (peer_pid > 0) kill(peer_pid, SIGKILL);
    if (peer != nullptr) pclose(peer);
    KrTheExecHandlerScope = saved_scope;
    KrSystemResultHook = nullptr;
    KrNotifyFinalize();
    KrScriptedTreeTest::TearDown();
  }

  void startPeer() {
    peer = popen("exec python3 " KR_SOCKET_PEER, "r");
    ASSERT_NE(peer, nullptr);
    ASSERT_EQ(std::fscanf(peer, "%u %u %d", &tcp_port, &udp_port, &peer_pid), 3);
  }

  std::string endpoint(unsigned port, const char *identifier = nullptr) const {
    std::string text = "127.0.0.1:" + std::to_string(port);
    if (identifier != nullptr) text += std::string("|") + identifier;
    return text;
  }

  static std::string Result() {
    KrAutoValue<> value;
    KrAutoValue<__KrString> text;
    if (!Krresult->copyValue(value.out()) || KrValueGetTypeCode(value.get()) != kKrValueTypeCodeString) return "";
    return KrTestText(static_cast<__KrString *>(value.get()));
  }
  std::string It(KrExecContext &) {
    KrAutoValue<> value;
    if (!scope.variable->copyValue(value.out())) return "<none>";
    return KrSocketTestScreen::Text(value.get());
  }
  // A context whose it is the test's own variable.
  KrExecContext contextFor(KrObject *object) {
    return KrExecContext(object, nullptr, reinterpret_cast<KrScriptHandler *>(&scope));
  }

  // Runs the wait until a message of the name has been queued (or the
  // seconds pass); answers its index, or -1.
  int waitFor(const char *message, double seconds = 5.0) {
    const double deadline = system.getCurrentTime() + seconds;
    for (;;) {
      // The scan starts at the oldest entry and removes nothing, so a second wait for the same
      // name answers the first one again. It comes before the deadline check, so even 0 seconds
      // looks once.
      for (size_t index = 0; index < sockets_screen.queued.size(); ++index)
        if (sockets_screen.queued[index].message == message) return static_cast<int>(index);
      if (system.getCurrentTime() > deadline) return -1;
      sockets_screen.wait(0.05, false, true);
    }
  }

  static KrAutoValue<__KrString> Text(const std::string &text) {
    return KrAutoValue<__KrString>(KrTestString(text.c_str()));
  }
  static KrAutoValue<__KrName> Message(const char *text) {
    __KrName *name = nullptr;
    EXPECT_TRUE(KrNameCreateWithNativeChars(text, static_cast<uint32_t>(std::strlen(text)), name));
    return KrAutoValue<__KrName>(name);
  }

  KrItScope scope;
  KrExecHandlerScope *saved_scope = nullptr;
  KrSocketTestSystem system;
  KrSocketTestScreen sockets_screen;
  FILE *peer = nullptr;
  unsigned tcp_port = 0;
  unsigned udp_port = 0;
  int peer_pid = 0;
};
