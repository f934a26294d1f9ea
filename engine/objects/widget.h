// The widget control: a control whose behaviour comes from the widget
// module of its kind. This build loads no widget modules, so binding makes
// no module instance: the widget keeps its kind and the state it was given
// and gives them back unchanged when its description is asked for.
#pragma once

#include <new>

#include "engine/objects/control.h"

class KrExecContext;

class KrWidget : public KrControl {
 public:
  KrWidget() = default;
  // The kind and the kept state are shared with the source.
  KrWidget(const KrWidget &other);
  ~KrWidget() override;

  uint32_t getType() const override { return kKrObjectTypeWidget; }
  const char *getTypeName() const override { return "widget"; }
  bool visitSelf(uint32_t part, KrObjectVisitor *visitor) override { return visitor->onWidget(this); }
  uint32_t getMinimumFileVersion() override { return kKrFileVersionWidgets; }
  KrControl *clone(bool attach, uint32_t placement, bool invisible) override {
    return new (std::nothrow) KrWidget(*this);
  }

  // Makes the module instance of the kind, loaded with the state (null for
  // none). Without a module for the kind the failure is dropped: the
  // widget stays one of that kind without behaviour and keeps the state.
  void bind(__KrName *kind, __KrValue *state);
  // The kind, retained; the empty name before any binding.
  bool getKind(__KrName *&r_kind);
  // The state as an array: a copy of the kept one when it is an array,
  // else the empty array. False, with the status at error, when memory
  // runs out.
  bool getState(KrExecContext &context, __KrArray *&r_state);

 private:
  __KrName *m_kind = nullptr;
  __KrValue *m_stored_state = nullptr;
};
