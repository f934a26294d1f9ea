// The one rule the three number families share for wrap.
#pragma once

// Maps left into 1..|right| keeping its sign; NaN when right is 0.
double KrArithmeticWrap(double left, double right);
