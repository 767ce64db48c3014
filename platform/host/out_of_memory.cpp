/*
 * Routes the exact-arithmetic library's (GMP) allocations through wrappers around malloc, realloc
 * and free, each of which ends the process with the out-of-memory line instead of returning null.
 * The install step sets the three wrappers and reads the functions back to check that the host's
 * own are in place.
 */
#include "platform/host/out_of_memory.h"

#include <gmp.h>
#include <unistd.h>

#include <cstdlib>

namespace ostrel {

namespace {

void* allocate(std::size_t size) {
  void* block = std::malloc(size);
  if (block == nullptr) end_out_of_memory();
  return block;
}

// realloc has no use for the old size that GMP passes, so it is ignored.
void* reallocate(void* block, std::size_t, std::size_t size) {
  void* moved = std::realloc(block, size);
  if (moved == nullptr) end_out_of_memory();
  return moved;
}

void release(void* block, std::size_t) { std::free(block); }

}  // namespace

void end_out_of_memory() noexcept {
  // The line goes out in one write; what happens to it cannot change the end.
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, kOutOfMemoryLine, sizeof kOutOfMemoryLine - 1);
  ::_exit(1);
}

bool install_exact_arithmetic_memory() {
  mp_set_memory_functions(allocate, reallocate, release);
  void* (*allocation)(std::size_t) = nullptr;
  void* (*reallocation)(void*, std::size_t, std::size_t) = nullptr;
  void (*freeing)(void*, std::size_t) = nullptr;
  mp_get_memory_functions(&allocation, &reallocation, &freeing);
  return allocation == allocate && reallocation == reallocate && freeing == release;
}

}  // namespace ostrel
