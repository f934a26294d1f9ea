// The stream statements: open, close, read, write and seek on files,
// drivers, processes, sockets, the standard streams and print jobs. Each
// names its stream with a kind word and the stream's name as an
// expression; the run evaluates the clauses in a fixed order and hands the
// work to the files, processes, network or printing domain. "open" before
// an object is go; "close" before an object closes its stack.
#pragma once

#include <cstdint>

#include "engine/script/chunk.h"
#include "engine/script/expression.h"

class KrGoCommand;

// The kinds that the kind words (table 18) name; the object form of close,
// which no word names, is 4.
enum KrStreamKind : uint16_t {
  kKrStreamFolder = 1,
  kKrStreamDriver = 2,
  kKrStreamFile = 3,
  kKrStreamObject = 4,
  kKrStreamPrinting = 5,
  kKrStreamProcess = 6,
  kKrStreamSocket = 7,
  kKrStreamStderr = 8,
  kKrStreamStdin = 9,
  kKrStreamStdout = 10,
};

class KrOpenCommand final : public KrStatement {
 public:
  ~KrOpenCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

  uint16_t getKind() const { return m_kind; }
  uint16_t getMode() const { return m_mode; }
  bool isText() const { return m_text; }
  bool isSecure() const { return m_secure; }
  bool isDatagram() const { return m_datagram; }
  bool isElevated() const { return m_elevated; }
  bool verifies() const { return m_verification; }
  bool withDialog() const { return m_with_dialog; }
  bool asSheet() const { return m_as_sheet; }
  bool isGo() const { return m_fallback != nullptr; }
  bool hasHost() const { return m_host != nullptr; }
  bool hasMessage() const { return m_message != nullptr; }
  bool hasEncoding() const { return m_encoding != nullptr; }

 private:
  KrParseStatus parsePrinting(KrScriptPoint &reader);
  KrParseStatus parseFor(KrScriptPoint &reader);
  KrParseStatus parseWith(KrScriptPoint &reader);
  void execPrinting(KrExecContext &context);
  void execSocket(KrExecContext &context, __KrName *name);
  bool evalEncoding(KrExecContext &context, uint32_t &r_encoding);

  uint16_t m_kind = 0;
  uint16_t m_mode = 5;
  KrExpression *m_name = nullptr;
  KrExpression *m_message = nullptr;
  KrExpression *m_encoding = nullptr;
  KrExpression *m_options = nullptr;
  KrExpression *m_host = nullptr;
  KrExpression *m_from = nullptr;
  // The word after "open printing to": the document format.
  __KrString *m_destination = nullptr;
  KrGoCommand *m_fallback = nullptr;
  bool m_with_dialog = false;
  bool m_datagram = false;
  bool m_as_sheet = false;
  bool m_secure = false;
  bool m_verification = true;
  bool m_text = true;
  bool m_elevated = false;
};

class KrCloseCommand final : public KrStatement {
 public:
  ~KrCloseCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  uint16_t getKind() const { return m_kind; }

 private:
  uint16_t m_kind = kKrStreamObject;
  KrExpression *m_name = nullptr;
  // The object form's reference; none for the default stack.
  KrChunk *m_object = nullptr;
};

class KrReadCommand final : public KrStatement {
 public:
  // The forms, as the repeat-form words (table 21) number them.
  enum Form : uint16_t {
    kFor = 2,
    kUntil = 5,
    kWith = 7,
  };

  ~KrReadCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  uint16_t getKind() const { return m_kind; }
  uint16_t getForm() const { return m_form; }
  uint16_t getUnit() const { return m_unit; }
  uint16_t getTimeUnit() const { return m_time_unit; }
  bool hasCount() const { return m_count != nullptr; }

 private:
  void execFor(KrExecContext &context, __KrName *name, int placement, int64_t offset, double timeout);
  void execUntil(KrExecContext &context, __KrName *name, int placement, int64_t offset, double timeout);

  uint16_t m_kind = 0;
  uint16_t m_form = 0;
  uint16_t m_unit = 2;
  uint16_t m_time_unit = 0;
  KrExpression *m_name = nullptr;
  // The count of a "for" read, the sentinel of an "until" read.
  KrExpression *m_count = nullptr;
  // A file's or driver's "at" position, or a socket's callback message.
  KrExpression *m_at = nullptr;
  KrExpression *m_timeout = nullptr;
};

class KrWriteCommand final : public KrStatement {
 public:
  ~KrWriteCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  uint16_t getKind() const { return m_kind; }
  uint16_t getUnit() const { return m_unit; }

 private:
  uint16_t m_kind = 0;
  uint16_t m_unit = 2;
  KrExpression *m_data = nullptr;
  KrExpression *m_name = nullptr;
  // A file's or driver's "at" position, or a socket's callback message.
  KrExpression *m_at = nullptr;
};

class KrSeekCommand final : public KrStatement {
 public:
  ~KrSeekCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  // 11 to, 10 rel or relative, 5 from.
  uint16_t getDirection() const { return m_direction; }

 private:
  uint16_t m_direction = 0;
  KrExpression *m_position = nullptr;
  KrExpression *m_name = nullptr;
};
