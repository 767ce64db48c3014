// Memory that runs out where a test wants it to: the next allocation of at least a given
// size through operator new (or a later one of that size) fails with std::bad_alloc, as it
// does when the address space is exhausted; the allocations after it succeed again. And
// the bytes that the blocks of operator new hold, to measure what an object takes. A test
// executable has these when it links tests/failing_allocation.cpp, which replaces the
// global operator new and delete by ones over malloc and free.
#pragma once

#include <cstddef>

namespace test {

// Makes the next allocation of at least `size` bytes, on any thread, throw std::bad_alloc
// while the object lives, or the one after `skipped` such allocations have succeeded; its
// destructor disarms the failure.
class FailingAllocation {
 public:
  // What the allocations of at least the size do after the one that failed: succeed again
  // (memory freed in time), or fail too while the object lives (memory exhausted).
  enum class Later { Succeed, Fail };

  explicit FailingAllocation(std::size_t size, int skipped = 0, Later later = Later::Succeed);
  ~FailingAllocation();
  FailingAllocation(const FailingAllocation&) = delete;
  FailingAllocation& operator=(const FailingAllocation&) = delete;

  // Whether an allocation failed (with Later::Succeed, at most one does).
  bool failed() const;
};

// The bytes that the blocks made by operator new and not yet deleted hold, on every
// thread, each by its usable size (malloc_usable_size: what the C library gave, its
// rounding included; under the sanitizers, the size asked for).
std::size_t heapInUse();

}  // namespace test
