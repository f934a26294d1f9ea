// The cases of the socket tests, run by each platform's test program in
// its own fixture NetSocketsTest (native: the C library's sockets; wine:
// WinSock) against the python3 peer on localhost: blocking and
// message-driven reads and writes over TCP, the completion rules of reads,
// the end of a stream, datagrams, listening and accepting, the open-socket
// table's texts, time-outs and the sockets of a deleted object.
#pragma once

// Drives the socket commands against the peer and against listeners the tests open themselves. A
// command given no message finishes before it returns and leaves its outcome in the result and in
// "it"; one given a message returns at once, and its outcome is queued on sockets_screen while
// waitFor or the screen's wait runs. Open sockets are records in KrSockets, found by their whole
// name, and many tests end by checking that the table is empty again. Steps within a test depend
// on their order, since each read goes on where the last one stopped.
TEST_F(NetSocketsTest, BlockingWritesAndReadsEchoThroughThePeer) {
  KrExecContext context = contextFor(button);
  const std::string name = endpoint(tcp_port);
  KrNetworkExecOpenSocket(context, Text(name).get(), nullptr, nullptr, nullptr);
  ASSERT_EQ(Result(), "");
  // The first line tells the peer what to do and does not come back; the echo starts at "one,".
  KrNetworkExecWriteToSocket(context, Text(name).get(), Text("echo\none,two\nthree four\n").get(), nullptr);
  ASSERT_EQ(Result(), "");
  // A row with an until text reads up to and including that text; the others read by count and
  // unit.
  struct Case {
    uint32_t count;
    uint32_t unit;
    const char *until;
    const char *it;
  } const cases[] = {
      {3, kKrChunkItem, nullptr, "one,"},
      {3, kKrChunkLine, nullptr, "two\n"},
      {2, kKrChunkByte, nullptr, "th"},
      {0, 0, "e ", "ree "},
      // A read for 0 bytes waits for the first arrival and takes all there is.
      {0, kKrChunkByte, nullptr, "four\n"},
      {0, 0, "", ""},
  };
  // The rows eat one stream, "one,two\nthree four\n", so their order matters. Asking for 3 items
  // or 3 lines gives a single one, "one," and then "two\n", while 2 bytes gives just "th". Reading
  // until "e " then takes "ree " and leaves "four\n". An empty until text is met at once and takes
  // nothing.
  for (const Case &c : cases) {
    if (c.until != nullptr)
      KrNetworkExecReadFromSocketUntil(context, Text(name).get(), Text(c.until).get(), nullptr);
    else
      KrNetworkExecReadFromSocketFor(context, Text(name).get(), c.count, c.unit, nullptr);
    EXPECT_EQ(It(context), c.it) << c.it;
    EXPECT_EQ(Result(), "") << c.it;
  }
  KrAutoValue<__KrString> local, remote, open;
  KrNetworkEvalHostAddress(context, Text(name).get(), local.out());
  KrNetworkEvalPeerAddress(context, Text(name).get(), remote.out());
  KrNetworkEvalOpenSockets(context, open.out());
  // Both ends are the loopback address because the peer runs on the same machine.
  EXPECT_EQ(KrTestText(local.get()), "127.0.0.1");
  EXPECT_EQ(KrTestText(remote.get()), "127.0.0.1");
  EXPECT_EQ(KrTestText(open.get()), name);
}

TEST_F(NetSocketsTest, TheTableAnswersForNamesItHasAndHasNot) {
  KrExecContext context = contextFor(button);
  const std::string name = endpoint(tcp_port, "first");
  KrNetworkExecOpenSocket(context, Text(name).get(), nullptr, nullptr, nullptr);
  ASSERT_EQ(Result(), "");
  // The name is matched caselessly.
  KrNetworkExecOpenSocket(context, Text("127.0.0.1:" + std::to_string(tcp_port) + "|FIRST").get(), nullptr, nullptr,
                          nullptr);
  EXPECT_EQ(Result(), "socket is already open");
  // The refused second open must not have added a record.
  ASSERT_EQ(KrSockets.size(), 1u);

  // Same host but a name that no record carries, so each command fails at the table look-up.
  const std::string missing = "127.0.0.1:1|nothing";
  KrNetworkExecWriteToSocket(context, Text(missing).get(), Text("x").get(), nullptr);
  EXPECT_EQ(Result(), "socket is not open");
  KrNetworkExecReadFromSocketFor(context, Text(missing).get(), 1, kKrChunkByte, nullptr);
  EXPECT_EQ(Result(), "socket is not open");
  KrNetworkExecCloseSocket(context, Text(missing).get());
  EXPECT_EQ(Result(), "socket is not open");
  KrAutoValue<__KrString> address;
  KrNetworkEvalPeerAddress(context, Text(missing).get(), address.out());
  // The address functions put their complaint in the answer itself, in other words than the
  // commands put in the result.
  EXPECT_EQ(KrTestText(address.get()), "not an open socket");

  KrNetworkExecCloseSocket(context, Text(name).get());
  EXPECT_EQ(Result(), "");
  KrAutoValue<__KrString> open;
  KrNetworkEvalOpenSockets(context, open.out());
  EXPECT_EQ(KrTestText(open.get()), "");
  EXPECT_TRUE(KrSockets.empty());
  // Closing a socket by command queues no "socketClosed" for it.
  EXPECT_TRUE(sockets_screen.queued.empty());
}

TEST_F(NetSocketsTest, FailuresToOpenSayWhy) {
  KrExecContext context = contextFor(button);
  struct Case {
    const char *name;
    const char *result;
  } const cases[] = {
      {"127.0.0.1:nonsense", "not a valid port"},
      {"no-such-host.invalid:80", "can't resolve hostname"},
  };
  // Both failures are reported in the result before the command returns, and neither leaves a
  // record behind.
  for (const Case &c : cases) {
    KrNetworkExecOpenSocket(context, Text(c.name).get(), nullptr, nullptr, nullptr);
    EXPECT_EQ(Result(), c.result) << c.name;
    EXPECT_TRUE(KrSockets.empty()) << c.name;
  }
  // A refused connection comes back as the socket's error.
  KrNetworkExecAcceptConnections(context, 0, Message("incoming").get());
  // Port 0 lets the system choose a free port, and its number comes back in "it".
  const std::string port = It(context);
  // With the listener closed nobody answers on that port, which gives an address that refuses
  // connections.
  KrNetworkExecCloseSocket(context, Text(port).get());
  const std::string refused = "127.0.0.1:" + port;
  KrNetworkExecOpenSocket(context, Text(refused).get(), nullptr, Message("connected").get(), nullptr);
  const int error = waitFor("socketError");
  // waitFor gives the index of the message in the queue, or -1 if it did not come, so this must
  // hold before the index is used.
  ASSERT_GE(error, 0);
  EXPECT_EQ(sockets_screen.queued[error].parameters, (std::vector<std::string>{refused, "select error"}));
  // Allows no further waiting: the failed open must not have announced a connection as well.
  EXPECT_EQ(waitFor("connected", 0.0), -1);
}

TEST_F(NetSocketsTest, MessagesAnswerOpensReadsAndWritesLater) {
  KrExecContext context = contextFor(button);
  const std::string name = endpoint(tcp_port);
  KrNetworkExecOpenSocket(context, Text(name).get(), nullptr, Message("connected").get(), nullptr);
  ASSERT_EQ(Result(), "");
  // Written once the connection is there, after the open message.
  KrNetworkExecWriteToSocket(context, Text(name).get(), Text("echo\nhello\n").get(), Message("written").get());
  // Asked for while the connection may still be under way; the read is kept until its line
  // arrives.
  KrNetworkExecReadFromSocketUntil(context, Text(name).get(), Text("\n").get(), Message("gotLine").get());
  EXPECT_EQ(Result(), "");
  ASSERT_GE(waitFor("gotLine"), 0);
  std::vector<std::string> order;
  // Every message goes to the object whose context gave the command and carries the socket's name
  // as its first parameter.
  for (const auto &entry : sockets_screen.queued) {
    order.push_back(entry.message);
    EXPECT_EQ(entry.target, button);
    EXPECT_EQ(entry.parameters[0], name);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"connected", "written", "gotLine"}));
  // The text that ends an until read is part of what is delivered.
  EXPECT_EQ(sockets_screen.queued[2].parameters[1], "hello\n");
}

TEST_F(NetSocketsTest, TheEndOfAStreamDeliversWhatIsLeftThenClosed) {
  KrExecContext context = contextFor(button);
  // Both sockets go to the same port, so the identifier after the bar is what keeps their names
  // apart.
  const std::string blocking = endpoint(tcp_port, "blocking");
  KrNetworkExecOpenSocket(context, Text(blocking).get(), nullptr, nullptr, nullptr);
  // The doubled backslash sends a backslash and an "r" as two characters, so the command line
  // itself holds no return.
  KrNetworkExecWriteToSocket(context, Text(blocking).get(), Text("say last words\\r\n").get(), nullptr);
  KrNetworkExecReadFromSocketFor(context, Text(blocking).get(), 1, kKrChunkLine, nullptr);
  // The stream ended before a line feed: what came goes, without its return.
  EXPECT_EQ(It(context), "last words");
  // "eof" does not mean that nothing was read: the text before the end is in "it" at the same
  // time.
  EXPECT_EQ(Result(), "eof");
  // All delivered and closed, it has left the table.
  KrNetworkExecReadFromSocketFor(context, Text(blocking).get(), 1, kKrChunkLine, nullptr);
  EXPECT_EQ(Result(), "socket is not open");

  // With messages: the bytes first, "socketClosed" after them, once.
  const std::string later = endpoint(tcp_port, "later");
  KrNetworkExecOpenSocket(context, Text(later).get(), nullptr, nullptr, nullptr);
  KrNetworkExecWriteToSocket(context, Text(later).get(), Text("say abc\n").get(), nullptr);
  // The answer "abc" holds no such byte, so this read can end only with the stream, and it still
  // delivers what came.
  KrNetworkExecReadFromSocketUntil(context, Text(later).get(), Text("\x04").get(), Message("gotAll").get());
  ASSERT_GE(waitFor("socketClosed"), 0);
  // Runs on a little after "socketClosed", so that a second one would show up in the list below.
  sockets_screen.wait(0.2, false, false);
  std::vector<std::string> order;
  for (const auto &entry : sockets_screen.queued) order.push_back(entry.message);
  EXPECT_EQ(order, (std::vector<std::string>{"gotAll", "socketClosed"}));
  EXPECT_EQ(sockets_screen.queued[0].parameters[1], "abc");
  // Closed and delivered: the next look at the table lets it go.
  KrAutoValue<__KrString> open;
  KrNetworkEvalOpenSockets(context, open.out());
  EXPECT_EQ(KrTestText(open.get()), "");
}

TEST_F(NetSocketsTest, TimeOutsEndBlockingReadsAndRepeatForWaitingOnes) {
  KrExecContext context = contextFor(button);
  // Keeps the test short: each blocking read that gets no data costs this many seconds.
  KrSocketTimeout = 0.3;
  const std::string name = endpoint(tcp_port);
  KrNetworkExecOpenSocket(context, Text(name).get(), nullptr, nullptr, nullptr);
  // The peer sends nothing back for this, so the reads below can only time out.
  KrNetworkExecWriteToSocket(context, Text(name).get(), Text("hold\n").get(), nullptr);
  KrNetworkExecReadFromSocketFor(context, Text(name).get(), 5, kKrChunkByte, nullptr);
  EXPECT_EQ(Result(), "timeout");
  EXPECT_EQ(It(context), "");
  // A read with a message does not end at the time-out. It stays waiting, and the owner is told
  // "socketTimeout" each time the interval passes.
  KrNetworkExecReadFromSocketFor(context, Text(name).get(), 5, kKrChunkByte, Message("neverCalled").get());
  ASSERT_GE(waitFor("socketTimeout"), 0);
  // Emptied so that the next wait has to find a new time-out and not the one already seen.
  sockets_screen.queued.clear();
  ASSERT_GE(waitFor("socketTimeout"), 0);
  EXPECT_EQ(sockets_screen.queued[0].parameters, std::vector<std::string>{name});
}

TEST_F(NetSocketsTest, AListenerNamesEachConnectionApart) {
  KrExecContext context = contextFor(button);
  KrNetworkExecAcceptConnections(context, 0, Message("incoming").get());
  const std::string port = It(context);
  // Also guards the std::stoi below, which throws on an empty text.
  ASSERT_NE(port, "");
  // Without different identifiers the second open would be refused as already open.
  const std::string first = endpoint(std::stoi(port), "1"), second = endpoint(std::stoi(port), "2");
  KrNetworkExecOpenSocket(context, Text(first).get(), nullptr, nullptr, nullptr);
  KrNetworkExecOpenSocket(context, Text(second).get(), nullptr, nullptr, nullptr);
  std::vector<std::string> accepted;
  for (int pass = 0; pass < 100 && accepted.size() < 2; ++pass) {
    sockets_screen.wait(0.05, false, true);
    // The queue keeps its old entries, so the list is built afresh on each pass; adding to it
    // would count the first connection twice.
    accepted.clear();
    for (const auto &entry : sockets_screen.queued)
      if (entry.message == "incoming") accepted.push_back(entry.parameters[0]);
  }
  ASSERT_EQ(accepted.size(), 2u);
  EXPECT_NE(accepted[0], accepted[1]);
  EXPECT_EQ(accepted[0].rfind("127.0.0.1:", 0), 0u);
  // The second parameter is the listener's own name, its port, which tells the handler where the
  // connection came in.
  EXPECT_EQ(sockets_screen.queued[0].parameters[1], port);
  // The accepted end talks to the client end.
  KrNetworkExecWriteToSocket(context, Text(accepted[0]).get(), Text("from server\n").get(), nullptr);
  // If the accepted end belongs to the second client, nothing arrives here, the read runs into its
  // time-out and "it" is empty.
  KrNetworkExecReadFromSocketFor(context, Text(first).get(), 1, kKrChunkLine, nullptr);
  const std::string got = It(context);
  // Which connection the system accepted first is its own choice.
  if (got.empty()) {
    KrNetworkExecReadFromSocketFor(context, Text(second).get(), 1, kKrChunkLine, nullptr);
    EXPECT_EQ(It(context), "from server\n");
  } else {
    EXPECT_EQ(got, "from server\n");
  }
}

TEST_F(NetSocketsTest, DatagramsGoAndComeBackThroughTheirMessage) {
  KrExecContext context = contextFor(button);
  const std::string name = endpoint(udp_port);
  KrNetworkExecOpenDatagramSocket(context, Text(name).get(), nullptr, nullptr, nullptr);
  ASSERT_EQ(Result(), "");
  KrNetworkExecReadFromSocketFor(context, Text(name).get(), 1, kKrChunkByte, nullptr);
  // Reading datagrams needs a message. Without one the command raises a script error and does not
  // merely set the result.
  EXPECT_TRUE(context.hasError());
  // Clears that error so that the context can be used for the commands that follow.
  context.setStatus(kKrExecStatusNormal);
  KrNetworkExecReadFromSocketFor(context, Text(name).get(), 1, kKrChunkByte, Message("datagram").get());
  KrNetworkExecWriteToSocket(context, Text(name).get(), Text("ping").get(), Message("sent").get());
  ASSERT_GE(waitFor("datagram"), 0);
  const auto &arrived = sockets_screen.queued[waitFor("datagram")];
  // The parameters are the sender, the data and the socket that received it. Here the sender is
  // the endpoint the socket was opened for, so the same name stands twice; at the listener below,
  // the first is the sender's name and the third the listener's port.
  EXPECT_EQ(arrived.parameters, (std::vector<std::string>{name, "ping", name}));
  EXPECT_GE(waitFor("sent"), 0);

  // A listener answers each sender through a peer record of its name.
  sockets_screen.queued.clear();
  KrNetworkExecAcceptDatagramConnections(context, 0, Message("heard").get());
  const std::string port = It(context);
  std::string from;
  {
    // The message given on opening is the one that delivers arriving datagrams, so no separate
    // read is needed for "reply".
    KrNetworkExecOpenDatagramSocket(context, Text(endpoint(std::stoi(port))).get(), nullptr, Message("reply").get(),
                                    nullptr);
    // Opened with a message, it connects once its name has resolved.
    while (KrSockets.back()->state == kKrSocketStateResolving) sockets_screen.wait(0.05, false, true);
    KrNetworkExecWriteToSocket(context, Text(endpoint(std::stoi(port))).get(), Text("hi").get(), nullptr);
    EXPECT_EQ(Result(), "");
    const int heard = waitFor("heard");
    ASSERT_GE(heard, 0);
    // Copied out of the queue, because this name is the only handle for writing back to the
    // sender.
    from = sockets_screen.queued[heard].parameters[0];
    EXPECT_EQ(sockets_screen.queued[heard].parameters[1], "hi");
    EXPECT_EQ(sockets_screen.queued[heard].parameters[2], port);
  }
  // The sender's name can be written to without an open command: receiving its datagram made the
  // record.
  KrNetworkExecWriteToSocket(context, Text(from).get(), Text("back").get(), nullptr);
  EXPECT_EQ(Result(), "");
  const int reply = waitFor("reply");
  ASSERT_GE(reply, 0);
  EXPECT_EQ(sockets_screen.queued[reply].parameters[1], "back");
  // The peer records write through the listener's OS socket: they go with it.
  KrNetworkExecCloseSocket(context, Text(port).get());
  KrNetworkExecWriteToSocket(context, Text(from).get(), Text("gone").get(), nullptr);
  EXPECT_EQ(Result(), "socket is not open");
}

TEST_F(NetSocketsTest, ADeletedObjectsSocketsCloseWithoutMessages) {
  KrButton *doomed = add<KrButton>("Doomed", group);
  KrExecContext context = contextFor(doomed);
  // Opened with a message, so that the object can be deleted while the "connected" message is
  // still to come.
  KrNetworkExecOpenSocket(context, Text(endpoint(tcp_port)).get(), nullptr, Message("connected").get(), nullptr);
  ASSERT_EQ(KrSockets.size(), 1u);
  doomed->removeReferences();
  // Gives the connection time to complete; a message for the deleted object would be queued by
  // then.
  sockets_screen.wait(0.3, false, false);
  EXPECT_TRUE(sockets_screen.queued.empty());
  KrAutoValue<__KrString> open;
  // Looking at the open sockets also drops closed records, so this comes before the table is
  // checked.
  KrNetworkEvalOpenSockets(context, open.out());
  EXPECT_EQ(KrTestText(open.get()), "");
  EXPECT_TRUE(KrSockets.empty());
}

TEST_F(NetSocketsTest, AScriptCloseSendsWhatIsPendingFirst) {
  KrExecContext context = contextFor(button);
  const std::string name = endpoint(tcp_port);
  KrNetworkExecOpenSocket(context, Text(name).get(), nullptr, Message("connected").get(), nullptr);
  // The writes wait for the connection; the close waits for the writes.
  KrNetworkExecWriteToSocket(context, Text(name).get(), Text("echo\n").get(), Message("written").get());
  // Returns while the write is still pending; the record must last until the data is out.
  KrNetworkExecCloseSocket(context, Text(name).get());
  ASSERT_GE(waitFor("written"), 0);
  // Time for a stray "socketClosed" to appear: a close asked for by the script is not announced,
  // so only two messages are expected.
  sockets_screen.wait(0.2, false, false);
  std::vector<std::string> order;
  for (const auto &entry : sockets_screen.queued) order.push_back(entry.message);
  EXPECT_EQ(order, (std::vector<std::string>{"connected", "written"}));
  KrAutoValue<__KrString> open;
  KrNetworkEvalOpenSockets(context, open.out());
  EXPECT_EQ(KrTestText(open.get()), "");
  EXPECT_TRUE(KrSockets.empty());
}
