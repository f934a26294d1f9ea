// The classes of objects, each with its type code, type name and visitor
// operation: stacks, cards, clips, controls, styled text and the root
// dispatcher. Each class's own state and behaviour join it as they are built.
#pragma once

#include "engine/objects/audio-clip.h"
#include "engine/objects/button.h"
#include "engine/objects/card.h"
#include "engine/objects/colour-palette.h"
#include "engine/objects/control.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/eps.h"
#include "engine/objects/field.h"
#include "engine/objects/graphic.h"
#include "engine/objects/group.h"
#include "engine/objects/image.h"
#include "engine/objects/magnifier.h"
#include "engine/objects/object.h"
#include "engine/objects/player.h"
#include "engine/objects/scrollbar.h"
#include "engine/objects/stack.h"
#include "engine/objects/video-clip.h"
#include "engine/objects/widget.h"

// The classes that are no more than their type so far, as rows of (class,
// base, type code, type name, visitor operation).
#define KR_PLAIN_OBJECT_CLASSES(X)                                                  \
  X(KrStyledText, KrObject, kKrObjectTypeNone, "control", onStyledText)

#define KR_DECLARE_PLAIN_OBJECT_CLASS(name, base, type, type_name, operation)                  \
  class name : public base {                                                                   \
   public:                                                                                     \
    uint32_t getType() const override { return type; }                                         \
    const char *getTypeName() const override { return type_name; }                             \
    bool visitSelf(uint32_t part, KrObjectVisitor *visitor) override { return visitor->operation(this); } \
  };
KR_PLAIN_OBJECT_CLASSES(KR_DECLARE_PLAIN_OBJECT_CLASS)
#undef KR_DECLARE_PLAIN_OBJECT_CLASS
