// The text function nodes: the functions of one text, data or number
// (numToChar to merge), the offset family, replaceText, and the text and
// Unicode codings of two arguments. Each evaluates its arguments in a fixed
// order, each with its own error number, calls one operation of the strings
// domain and answers its value only when the operation succeeded.
#pragma once

#include "engine/nodes/function-nodes.h"

// One argument evaluated into the kind the rule's operation takes, the
// operation run and its value answered; the rule's number is recorded when
// the argument does not evaluate.
struct KrTextFunctionRule {
  uint16_t parse_error;
  uint16_t eval_error;
  void (*eval)(KrExecContext &context, KrExpression *argument, uint16_t code, KrExecValue &r_value);
};

// name(x) or "the name of x"; a word that ends its line is 123 alone.
class KrTextFunction : public KrFunctionNode<1> {
 public:
  explicit KrTextFunction(const KrTextFunctionRule &rule) : m_rule(rule) {}
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;

 private:
  const KrTextFunctionRule &m_rule;
};

#define KR_TEXT_FUNCTION(Class) \
  class Class final : public KrTextFunction { \
   public:                                    \
    Class();                                  \
  }

KR_TEXT_FUNCTION(KrNumToByteFunction);
KR_TEXT_FUNCTION(KrNumToCharFunction);
KR_TEXT_FUNCTION(KrNumToNativeCharFunction);
KR_TEXT_FUNCTION(KrNumToCodepointFunction);
KR_TEXT_FUNCTION(KrByteToNumFunction);
KR_TEXT_FUNCTION(KrCharToNumFunction);
KR_TEXT_FUNCTION(KrNativeCharToNumFunction);
KR_TEXT_FUNCTION(KrCodepointToNumFunction);
KR_TEXT_FUNCTION(KrLengthFunction);
KR_TEXT_FUNCTION(KrLowerFunction);
KR_TEXT_FUNCTION(KrUpperFunction);
KR_TEXT_FUNCTION(KrBase64EncodeFunction);
KR_TEXT_FUNCTION(KrBase64DecodeFunction);
KR_TEXT_FUNCTION(KrCompressFunction);
KR_TEXT_FUNCTION(KrDecompressFunction);
KR_TEXT_FUNCTION(KrIsoToMacFunction);
KR_TEXT_FUNCTION(KrMacToIsoFunction);
KR_TEXT_FUNCTION(KrUrlEncodeFunction);
KR_TEXT_FUNCTION(KrUrlDecodeFunction);
KR_TEXT_FUNCTION(KrBidiDirectionFunction);
KR_TEXT_FUNCTION(KrMergeFunction);

#undef KR_TEXT_FUNCTION

// The offset family: name(needle, haystack [, skip]), the chunk type fixed
// by the word. The skip is evaluated first, then the needle and the
// haystack (data for byteOffset, text for the others).
class KrByteOffsetFunction final : public KrFunctionNode<3> {
 public:
  explicit KrByteOffsetFunction(KrChunkId chunk_type) : m_chunk_type(chunk_type) {}
  KrChunkId getChunkType() const { return m_chunk_type; }
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;

 private:
  KrChunkId m_chunk_type;
};

// replaceText(text, pattern, replacement).
class KrReplaceTextFunction final : public KrFunctionNode<3> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};

// textDecode(data [, encoding]) and textEncode(text [, encoding]), the
// encoding "native" when absent; also "the name of x".
class KrTextDecodeFunction final : public KrFunctionNode<2> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};

class KrTextEncodeFunction final : public KrFunctionNode<2> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};

// normalizeText(text, form) and codepointProperty(character, property).
class KrNormalizeTextFunction final : public KrFunctionNode<2> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};

class KrCodepointPropertyFunction final : public KrFunctionNode<2> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};

// uniDecode(data [, language]) and uniEncode(value [, language]): the
// language, evaluated first, chooses between UTF-16 text and the bytes of
// the language's charset; an empty language is none.
class KrUniDecodeFunction final : public KrFunctionNode<2> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};

class KrUniEncodeFunction final : public KrFunctionNode<2> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};
