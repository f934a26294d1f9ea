// What the text function nodes share: an argument evaluated into the kind a
// strings operation takes, recording the caller's number when it fails.
#pragma once

#include "engine/nodes/text-function-nodes.h"
#include "engine/script/exec-context.h"

bool KrTextEvalArgument(KrExecContext &context, KrExpression *argument, uint16_t code,
                        KrAutoValue<__KrString> &r_string);
bool KrTextEvalArgument(KrExecContext &context, KrExpression *argument, uint16_t code, KrAutoValue<__KrData> &r_data);
bool KrTextEvalArgument(KrExecContext &context, KrExpression *argument, uint16_t code,
                        KrAutoValue<__KrValue> &r_value);
bool KrTextEvalArgument(KrExecContext &context, KrExpression *argument, uint16_t code, uint32_t &r_number);
bool KrTextEvalArgument(KrExecContext &context, KrExpression *argument, uint16_t code, int32_t &r_number);

// The operation's reference as the node's value, once it is made and the
// context holds no error.
template <typename T>
void KrTextAnswer(KrExecContext &context, bool made, uint32_t type, KrAutoValue<T> &x_value, KrExecValue &r_value) {
  if (!made || context.hasError()) return;
  r_value.valueref = x_value.take();
  r_value.type = type;
}
