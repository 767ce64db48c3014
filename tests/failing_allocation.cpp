// The global operator new and delete of a test executable, over malloc and free, with a
// failure that a test arms and a count of the bytes that their blocks hold
// (failing_allocation.h). Every plain form is replaced, so that the sanitizers, which
// replace them too, see each block freed as it was allocated.
#include "tests/failing_allocation.h"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <malloc.h>
#include <new>

namespace {

constexpr std::size_t kDisarmed = std::numeric_limits<std::size_t>::max();

std::atomic<std::size_t> failing_size{kDisarmed};
// How many allocations of that size still succeed before one fails.
std::atomic<int> allocations_skipped{0};
std::atomic<bool> allocation_failed{false};
// Whether the allocations after the failed one fail too.
std::atomic<bool> keeps_failing{false};
// The usable bytes of the blocks that operator new made and delete has not taken back.
std::atomic<std::size_t> bytes_in_use{0};

// True for the allocation that is to fail, which disarms the failure unless the later
// ones fail too.
bool allocation_fails(std::size_t size) {
  std::size_t armed = failing_size.load(std::memory_order_relaxed);
  if (size < armed) return false;
  if (allocations_skipped.fetch_sub(1) > 0) return false;
  if (keeps_failing) {
    // Kept from running below its limit over a long exhaustion.
    allocations_skipped = 0;
  } else if (!failing_size.compare_exchange_strong(armed, kDisarmed)) {
    return false;
  }
  allocation_failed = true;
  return true;
}

void* allocate_or_fail(std::size_t size) {
  if (allocation_fails(size)) throw std::bad_alloc();
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  bytes_in_use.fetch_add(malloc_usable_size(block), std::memory_order_relaxed);
  return block;
}

void release_block(void* block) noexcept {
  if (block == nullptr) return;
  bytes_in_use.fetch_sub(malloc_usable_size(block), std::memory_order_relaxed);
  std::free(block);
}

void* allocate_or_null(std::size_t size) noexcept {
  try {
    return allocate_or_fail(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

namespace test {

FailingAllocation::FailingAllocation(std::size_t size, int skipped, Later later) {
  allocation_failed = false;
  allocations_skipped = skipped;
  keeps_failing = later == Later::Fail;
  failing_size = size;
}

FailingAllocation::~FailingAllocation() { failing_size = kDisarmed; }

bool FailingAllocation::failed() const { return allocation_failed; }

std::size_t heapInUse() { return bytes_in_use.load(std::memory_order_relaxed); }

}  // namespace test

void* operator new(std::size_t size) { return allocate_or_fail(size); }
void* operator new[](std::size_t size) { return allocate_or_fail(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate_or_null(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate_or_null(size); }
void operator delete(void* block) noexcept { release_block(block); }
void operator delete[](void* block) noexcept { release_block(block); }
void operator delete(void* block, std::size_t) noexcept { release_block(block); }
void operator delete[](void* block, std::size_t) noexcept { release_block(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { release_block(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { release_block(block); }
