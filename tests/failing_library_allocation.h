// Memory that runs out inside a C library that the process loaded (the workbook writer,
// the drawing library): while the object lives, that library's own calls of malloc,
// calloc and realloc go through a counter, and the one after a given number of them fails
// as the C library fails it (null, errno ENOMEM); the ones after it succeed again. The
// calls of every other library and of the test itself are left alone, so that a test
// sees what the library does with a failed allocation of its own; the count may be kept
// to the calls made in one function of the library, so that a test aims at one step of
// its work. A test executable has this when it links tests/failing_library_allocation.cpp.
#pragma once

namespace test {

class FailingLibraryAllocation {
 public:
  // Makes the allocation after `skipped` allocations of the library fail. library: a
  // part of the file name of a library that the process has loaded ("libxlsxwriter");
  // throws std::logic_error when none is loaded. function: when given, only the
  // allocations made in the library's function of that name count (the name that
  // dladdr gives the place of the call).
  FailingLibraryAllocation(const char* library, int skipped, const char* function = nullptr);
  ~FailingLibraryAllocation();
  FailingLibraryAllocation(const FailingLibraryAllocation&) = delete;
  FailingLibraryAllocation& operator=(const FailingLibraryAllocation&) = delete;

  // Whether the allocation failed (at most one does).
  bool failed() const;
  // The allocations that the library asked for while the object lived, the failed one
  // included.
  int allocations() const;
};

}  // namespace test
