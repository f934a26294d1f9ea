// The names of the inks, by number, for the messages of the combiner tests
// and the labels of their benchmark.
#pragma once

#include "engine/render/ink-combiners.h"

inline constexpr const char *kKrTestInkNames[kKrInkCount] = {
    "clear", "srcAnd", "srcAndReverse", "srcCopy", "notSrcAnd", "noop", "srcXor", "srcOr", "notSrcAndReverse",
    "notSrcXor", "reverse", "srcOrReverse", "notSrcCopy", "notSrcOr", "notSrcOrReverse", "set", "srcBic",
    "notSrcBic", "blend", "addpin", "addOver", "subPin", "transparent", "addMax", "subOver", "adMin",
    "blendClear", "blendSrc", "blendDst", "blendSrcOver", "blendDstOver", "blendSrcIn", "blendDstIn",
    "blendSrcOut", "blendDstOut", "blendSrcAtop", "blendDstAtop", "blendXor", "blendPlus", "blendMultiply",
    "blendScreen", "blendOverlay", "blendDarken", "blendLighten", "blendDodge", "blendBurn", "blendHardLight",
    "blendSoftLight", "blendDifference", "blendExclusion"};
