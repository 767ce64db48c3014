// How the stand-in host ends when memory runs out: the line "ostrel: out of memory" on
// standard error and exit status 1, wherever it runs out. main ends so for
// std::bad_alloc; the exact arithmetic under the intersection solids (GMP), whose
// allocation functions may not return when they cannot allocate, ends so through the
// functions that the host installs.
#pragma once

namespace ostrel {

// The line that tells a user that memory ran out.
inline constexpr char kOutOfMemoryLine[] = "ostrel: out of memory\n";

// Writes the line to standard error and ends the process with status 1 at once, from any
// thread: nothing is allocated, no destructor runs and no stream is flushed.
[[noreturn]] void end_out_of_memory() noexcept;

// Installs the host's allocation functions of GMP: the C library's, ending the process
// as end_out_of_memory does when one cannot allocate. A library may install its own as
// it is loaded (libgnutls, under the print service, does: they abort without a word), so
// the host installs these once every library is loaded, before anything computes.
// Answers whether GMP then has them.
bool install_exact_arithmetic_memory();

}  // namespace ostrel
