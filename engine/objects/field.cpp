// Fields: what cards ask of them so far.
#include "engine/objects/field.h"

KrObjectHandleOf<KrField> KrFoundField;

void KrField::clearFound() {
  if (KrFoundField.getObject() == this) KrFoundField.clear();
}
