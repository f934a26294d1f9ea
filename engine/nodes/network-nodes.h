// The network and digest nodes: accept, load, unload and post, and the
// functions of hosts, sockets, URLs and digests. Each evaluates its
// arguments in order, stops at the first that fails with that argument's
// number, and calls one operation of the network or security domain (or of
// extension loading, for the extension forms of load and unload).
#pragma once

#include "engine/nodes/function-nodes.h"
#include "engine/script/expression.h"

// accept [secure | datagram] connections on port <port> with message <name>
// [with verification] [without verification]: "it" gets the listener's
// name.
class KrAcceptCommand final : public KrStatement {
 public:
  bool verifies() const { return m_verify; }
  ~KrAcceptCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  bool isDatagram() const { return m_datagram; }
  bool isSecure() const { return m_secure; }

 private:
  KrExpression *m_port = nullptr;
  KrExpression *m_message = nullptr;
  bool m_datagram = false;
  bool m_secure = false;
  bool m_verify = false;
};

// load [url] <url> [with [message] <message>], and load extension from
// (file | data) <source> [with resource path <folder>].
class KrLoadCommand final : public KrStatement {
 public:
  static constexpr uint8_t kExtension = 1 << 0;
  static constexpr uint8_t kResourcePath = 1 << 1;
  static constexpr uint8_t kFromData = 1 << 2;

  ~KrLoadCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  uint8_t getFlags() const { return m_flags; }

 private:
  KrParseStatus parseExtension(KrScriptPoint &reader);

  uint8_t m_flags = 0;
  // The URL, or the extension's file path or data.
  KrExpression *m_source = nullptr;
  // The message, or the resource folder.
  KrExpression *m_message = nullptr;
};

// unload extension <name>, and unload [url] <url>.
class KrUnloadCommand final : public KrStatement {
 public:
  ~KrUnloadCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  bool isExtension() const { return m_extension; }

 private:
  KrExpression *m_target = nullptr;
  bool m_extension = false;
};

// post <data> to [url] <url>: the reply goes into "it".
class KrPostCommand final : public KrStatement {
 public:
  ~KrPostCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

 private:
  KrExpression *m_data = nullptr;
  KrExpression *m_url = nullptr;
};

// The functions without parameters.
class KrCachedUrlFunction final : public KrFunctionNode<0> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};
class KrDnsServersFunction final : public KrFunctionNode<0> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};
class KrHostNameFunction final : public KrFunctionNode<0> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};
class KrOpenSocketsFunction final : public KrFunctionNode<0> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};

// The functions of one argument, refused when the word ends its line.
class KrHostAddressFunction final : public KrFunctionNode<1> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};
class KrPeerAddressFunction final : public KrFunctionNode<1> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};
class KrHostAddressToNameFunction final : public KrFunctionNode<1> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};
class KrUrlStatusFunction final : public KrFunctionNode<1> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};
class KrMd5DigestFunction final : public KrFunctionNode<1> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};
class KrSha1DigestFunction final : public KrFunctionNode<1> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};

// hostNameToAddress(host [, message]): with a message the addresses come
// later, as that message.
class KrHostNameToAddressFunction final : public KrFunctionNode<2> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};

// messageDigest(algorithm, data): exactly two bracketed arguments.
class KrMessageDigestFunction final : public KrFunctionNode<2> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};

// httpProxyForUrl(url, host [, script]).
class KrHttpProxyForUrlFunction final : public KrFunctionNode<3> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};
