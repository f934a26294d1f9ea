// visual [effect] name [direction] [speed] [to image] [with sound s]
// [with option [id] value and ...]: the node that queues one visual effect
// for the next card change. show, hide and unlock screen own one for their
// "with visual effect" clauses and run it as they go.
#pragma once

#include <cstdint>

#include "engine/exec/interface-visual-effects.h"
#include "engine/script/expression.h"

class KrVisualCommand final : public KrStatement {
 public:
  ~KrVisualCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  // Evaluates the clauses and queues the effect; the status is normal when
  // it was queued.
  KrExecStatus exec(KrExecContext &context) override;

  uint32_t getEffect() const { return m_clauses.effect; }
  uint32_t getDirection() const { return m_clauses.direction; }
  uint32_t getSpeed() const { return m_clauses.speed; }
  uint32_t getFinalImage() const { return m_clauses.image; }

 private:
  // One option clause: its name, whether "id" was written before the value,
  // and the value's expression.
  struct Option {
    Option *next;
    __KrString *name;
    bool id;
    KrExpression *value;
  };
  // What a parse reads, from the statement or from the text of an effect
  // held in a value; the parse owns the expressions and options it made.
  struct Clauses {
    KrExpression *name = nullptr;
    uint32_t effect = kKrVisualEffectWordNone;
    uint32_t direction = kKrVisualEffectWordNone;
    uint32_t speed = kKrVisualEffectWordNormal;
    uint32_t image = kKrVisualEffectWordCard;
    KrExpression *sound = nullptr;
    // Newest first.
    Option *options = nullptr;

    Clauses() = default;
    Clauses(const Clauses &) = delete;
    Clauses &operator=(const Clauses &) = delete;
    ~Clauses();
  };

  static KrParseStatus parseClauses(KrScriptPoint &reader, Clauses &x_clauses);
  static KrParseStatus parseWith(KrScriptPoint &reader, Clauses &x_clauses);
  static KrParseStatus parseOptions(KrScriptPoint &reader, Clauses &x_clauses);

  Clauses m_clauses;
};
