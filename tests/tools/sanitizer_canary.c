/* Faults that the sanitizer run must catch, called from R with .C: a heap
 * over-run (AddressSanitizer) and a signed overflow (UndefinedBehavior-
 * Sanitizer).  `make asan` checks that each one ends R with a report
 * before it trusts a clean run of the suite. */
#include <stdlib.h>

void canary_heap(int* n) {
  volatile char* p = malloc((size_t)*n);
  p[*n] = 1;
  free((void*)p);
}

void canary_overflow(int* n) {
  volatile int x = *n;
  *n = x + 2147483647;
}
