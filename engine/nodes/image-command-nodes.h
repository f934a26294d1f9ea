// The commands that change an image's pixels: crop, flip and rotate. Each
// names an image by an object chunk, or, with none, works on the image
// being edited with the paint tools.
#pragma once

#include "engine/script/chunk.h"
#include "engine/script/expression.h"
#include "engine/script/statement-nodes.h"

// crop [image chunk] [to] rectangle
class KrCropCommand final : public KrStatement {
 public:
  ~KrCropCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

 private:
  KrChunk *m_image = nullptr;
  KrExpression *m_rectangle = nullptr;
};

// flip [image chunk] horizontal|vertical (or left, right, up, down)
class KrFlipCommand final : public KrStatement {
 public:
  ~KrFlipCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  bool isHorizontal() const { return m_direction == 1; }

 private:
  KrChunk *m_image = nullptr;
  // 1 horizontal, 2 vertical.
  uint16_t m_direction = 0;
};

// rotate [image chunk] [by] degrees
class KrRotateCommand final : public KrStatement {
 public:
  ~KrRotateCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

 private:
  KrChunk *m_image = nullptr;
  KrExpression *m_angle = nullptr;
};
