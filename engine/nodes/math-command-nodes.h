// The arithmetic command nodes: add, subtract, multiply and divide.
#pragma once

#include <cstdint>

#include "engine/script/expression.h"

class KrAddCommand final : public KrStatement {};
class KrDivideCommand final : public KrStatement {};
class KrMultiplyCommand final : public KrStatement {};
class KrSubtractCommand final : public KrStatement {};
