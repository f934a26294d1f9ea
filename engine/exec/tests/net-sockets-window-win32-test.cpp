// Socket events through the socket window: the socket library posts each
// socket's events to the hidden window, the screen's window procedure hands
// them to the socket layer, and a wait that only pumps Windows messages (it
// never polls the sockets) sees connections accepted, bytes read and
// written and ends of streams. Real TCP on localhost, under wine.
#include "engine/exec/tests/net-sockets-fixture.h"

#define NOMINMAX
#include <windows.h>

#include "engine/win32/screen-win32.h"
#include "engine/win32/sockets-win32.h"

namespace {

// Waits the way the Windows screen does: the notifications of other
// threads (a name resolved), then the message pump, and never a poll of the
// sockets.
class PumpingScreen : public KrSocketTestScreen {
 public:
  bool wait(double seconds, bool dispatch, bool return_on_any_event) override {
    const double deadline = Now() + seconds;
    do {
      if (KrNotifyDispatch(dispatch) && return_on_any_event) break;
      bool abort = false, consumed = false;
      // In slices: this program's notifications need not wake the pump.
      const double slice = std::min(0.02, std::max(0.0, deadline - Now()));
      if (KrWin32ScreenPump(slice, false, return_on_any_event, abort, consumed) &&
          return_on_any_event)
        break;
    } while (Now() < deadline);
    return false;
  }
  static double Now() { return GetTickCount64() / 1000.0; }
};

class SocketWindowTest : public KrSocketTest {
 protected:
  void SetUp() override {
    // The class the screen registers, with the screen's window procedure.
    WNDCLASSW window_class = {};
    window_class.lpfnWndProc = KrWin32ScreenWindowProc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = reinterpret_cast<LPCWSTR>(u"KrWinClass");
    RegisterClassW(&window_class);
    KrSecurityAddEventEntropy = KrSecurityNoEventEntropy;
    KrNetworkInstallWin32();
    KrSocketsInstallWin32();
    KrSocketTest::SetUp();
    KrTheScreen = &pumping;
  }
  void TearDown() override {
    KrSocketTest::TearDown();
    KrTheSocketPlatform = &kKrPortableSocketPlatform;
    KrTheNetworkPlatform = &kKrPortableNetworkPlatform;
  }

  // The queued messages of the name, after pumping until there are count
  // of them or five seconds pass.
  std::vector<KrSocketTestScreen::Queued> waitFor(const char *message, size_t count = 1) {
    const double deadline = PumpingScreen::Now() + 5.0;
    for (;;) {
      std::vector<KrSocketTestScreen::Queued> found;
      for (const auto &entry : pumping.queued)
        if (entry.message == message) found.push_back(entry);
      if (found.size() >= count || PumpingScreen::Now() > deadline) return found;
      pumping.wait(0.05, false, true);
    }
  }

  PumpingScreen pumping;
};

TEST_F(SocketWindowTest, TheHiddenWindowStartsWithTheSocketLibrary) {
  KrExecContext context = contextFor(button);
  KrNetworkExecOpenSocket(context, Text(endpoint(tcp_port)).get(), nullptr, nullptr, nullptr);
  ASSERT_EQ(Result(), "");
  EXPECT_TRUE(KrSocketsStarted);
  ASSERT_NE(KrSocketWindow, nullptr);
  HWND window = static_cast<HWND>(KrSocketWindow);
  char text[32] = {};
  GetWindowTextA(window, text, sizeof text);
  EXPECT_STREQ(text, "Krsocket");
  GetClassNameA(window, text, sizeof text);
  EXPECT_STREQ(text, "KrWinClass");
  EXPECT_FALSE(IsWindowVisible(window));
  RECT frame;
  ASSERT_TRUE(GetWindowRect(window, &frame));
  EXPECT_EQ(frame.right - frame.left, 8);
  EXPECT_EQ(frame.bottom - frame.top, 8);
  // Starting again keeps the one window.
  EXPECT_TRUE(KrSocketsStart());
  EXPECT_EQ(KrSocketWindow, window);
}

TEST_F(SocketWindowTest, AcceptReadWriteAndCloseArriveThroughTheWindow) {
  KrExecContext context = contextFor(button);
  KrNetworkExecAcceptConnections(context, 0, Message("incoming").get());
  const std::string port = It(context);
  ASSERT_NE(port, "");
  const std::string client = endpoint(std::stoi(port), "client");
  KrNetworkExecOpenSocket(context, Text(client).get(), nullptr, Message("connected").get(), nullptr);
  ASSERT_EQ(Result(), "");
  ASSERT_EQ(waitFor("connected").size(), 1u);
  const auto incoming = waitFor("incoming");
  ASSERT_EQ(incoming.size(), 1u);
  ASSERT_EQ(incoming[0].parameters.size(), 2u) << incoming[0].parameters[0];
  EXPECT_EQ(incoming[0].parameters[1], port);
  const std::string server = incoming[0].parameters[0];

  KrNetworkExecReadFromSocketUntil(context, Text(server).get(), Text("\n").get(), Message("serverGot").get());
  KrNetworkExecWriteToSocket(context, Text(client).get(), Text("ping\n").get(), Message("sent").get());
  ASSERT_EQ(waitFor("sent").size(), 1u);
  const auto got = waitFor("serverGot");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].parameters, (std::vector<std::string>{server, "ping\n"}));

  // The answer, then the server's end goes: the client reads the answer and
  // hears of the close.
  KrNetworkExecReadFromSocketFor(context, Text(client).get(), 5, kKrChunkByte, Message("clientGot").get());
  KrNetworkExecWriteToSocket(context, Text(server).get(), Text("pong!").get(), nullptr);
  const auto answer = waitFor("clientGot");
  ASSERT_EQ(answer.size(), 1u);
  EXPECT_EQ(answer[0].parameters, (std::vector<std::string>{client, "pong!"}));
  KrNetworkExecCloseSocket(context, Text(server).get());
  const auto closed = waitFor("socketClosed");
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0].parameters[0], client);
}

TEST_F(SocketWindowTest, BlockingReadsWaitOnThePumpAgainstAPeer) {
  KrExecContext context = contextFor(button);
  const std::string name = endpoint(tcp_port);
  KrNetworkExecOpenSocket(context, Text(name).get(), nullptr, nullptr, nullptr);
  ASSERT_EQ(Result(), "");
  KrNetworkExecWriteToSocket(context, Text(name).get(), Text("echo\nline one\n").get(), nullptr);
  ASSERT_EQ(Result(), "");
  KrNetworkExecReadFromSocketFor(context, Text(name).get(), 1, kKrChunkLine, nullptr);
  EXPECT_EQ(It(context), "line one\n");
  EXPECT_EQ(Result(), "");
}

// A connection refused is an error the window brings.
TEST_F(SocketWindowTest, ARefusedConnectionIsReported) {
  KrExecContext context = contextFor(button);
  KrNetworkExecAcceptConnections(context, 0, Message("incoming").get());
  const std::string port = It(context);
  KrNetworkExecCloseSocket(context, Text(port).get());
  const std::string refused = "127.0.0.1:" + port;
  KrNetworkExecOpenSocket(context, Text(refused).get(), nullptr, Message("connected").get(), nullptr);
  const auto errors = waitFor("socketError");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].parameters[0], refused);
  EXPECT_EQ(errors[0].parameters[1].rfind("Error ", 0), 0u) << errors[0].parameters[1];
  EXPECT_TRUE(waitFor("connected", 0).empty());
}

}  // namespace
