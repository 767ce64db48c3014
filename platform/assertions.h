// The project's assertion macro: checks a programmer's precondition in debug and test
// builds (COLLISIONS_ASSERTIONS), and costs nothing elsewhere. A failed check reports the
// condition and its place and aborts.
#pragma once

#if defined(COLLISIONS_ASSERTIONS)
#include <cstdio>
#include <cstdlib>
#define COLL_ASSERT(condition)                                                                   \
  do {                                                                                           \
    if (!(condition)) {                                                                          \
      std::fprintf(stderr, "%s:%d: assertion failed: %s\n", __FILE__, __LINE__, #condition);     \
      std::abort();                                                                              \
    }                                                                                            \
  } while (false)
#else
#define COLL_ASSERT(condition) static_cast<void>(0)
#endif
