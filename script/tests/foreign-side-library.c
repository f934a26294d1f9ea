/* A side library for the foreign-call tests: plain C functions of the kinds
   a binding string names, built as a shared object beside the test. */
#include <stdarg.h>
#include <stdint.h>

int side_calls = 0;

double side_scale(double value, float factor) {
  side_calls += 1;
  return value * factor;
}

void side_fill(double *out) {
  side_calls += 1;
  *out = 2.5;
}

void side_bump(int8_t *value) {
  side_calls += 1;
  *value += 1;
}

/* The sum of count variadic ints: small integers arrive promoted to int. */
int32_t side_sum(int32_t count, ...) {
  side_calls += 1;
  va_list args;
  va_start(args, count);
  int32_t sum = 0;
  for (int32_t i = 0; i < count; ++i) sum += va_arg(args, int32_t);
  va_end(args);
  return sum;
}

/* Calls back through a function pointer; none answers -1. */
int32_t side_apply(int32_t (*function)(int32_t), int32_t value) {
  side_calls += 1;
  return function != 0 ? function(value) : -1;
}

int side_count(void) { return side_calls; }
