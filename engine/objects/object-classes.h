// The classes of objects, each with its type code, type name and visitor
// operation: stacks, cards, clips, controls, styled text and the root
// dispatcher.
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
#include "engine/objects/styled-text-holder.h"
#include "engine/objects/video-clip.h"
#include "engine/objects/widget.h"
