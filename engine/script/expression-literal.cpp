// Literal nodes: a name or a string written in the script.
#include "engine/script/expression-nodes.h"

KrLiteral::~KrLiteral() {
  KrValueRelease(m_value);
}

void KrLiteral::eval(KrExecContext &, KrExecValue &r_value) {
  r_value.valueref = KrValueRetain(m_value);
  r_value.type = kKrExecValueTypeAny;
}

__KrString *KrLiteral::getKnownText() const {
  switch (KrValueGetTypeCode(m_value)) {
    case kKrValueTypeCodeName: return KrNameGetString(static_cast<__KrName *>(m_value));
    case kKrValueTypeCodeString: return static_cast<__KrString *>(m_value);
    default: return nullptr;
  }
}
