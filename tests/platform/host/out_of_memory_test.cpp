// How the host ends when memory runs out: the line "ostrel: out of memory" and status 1,
// from the exact arithmetic's allocations too, whatever a loaded library installed for
// them before the host.
#include "platform/host/out_of_memory.h"

#include <gmp.h>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>

namespace {

// Memory runs out in a child process of a death test only where the sanitizers' own
// allocators do not answer it first (a limit of the address space defeats them).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kOwnAllocator = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kOwnAllocator = false;
#else
constexpr bool kOwnAllocator = true;
#endif
#else
constexpr bool kOwnAllocator = true;
#endif

// Lets the process map no more than a gibibyte beyond what it may map now: a block of
// several gibibytes cannot be had.
void limit_address_space() {
  rlimit limit{};
  getrlimit(RLIMIT_AS, &limit);
  limit.rlim_cur = std::uint64_t{1} << 30;
  setrlimit(RLIMIT_AS, &limit);
}

// An integer of 2^35 bits (4 GiB), which GMP allocates through its functions.
void grow_an_integer() {
  mpz_t number;
  mpz_init(number);
  mpz_realloc2(number, mp_bitcnt_t{1} << 35);
  mpz_clear(number);
}

TEST(OutOfMemory, TheHostEndsWithItsLineAndStatusOne) {
  EXPECT_EXIT(ostrel::end_out_of_memory(), ::testing::ExitedWithCode(1), "^ostrel: out of memory\n$");
}

// GMP's own functions abort ("GNU MP: Cannot allocate memory"), and those a library
// installs as it is loaded may abort without a word; the host's end as the host does.
TEST(OutOfMemory, TheExactArithmeticEndsAsTheHostDoesWhenItCannotAllocate) {
  if (!kOwnAllocator) GTEST_SKIP() << "the sanitizers' allocators answer a failed allocation themselves";
  EXPECT_EXIT(
      {
        if (!ostrel::install_exact_arithmetic_memory()) std::_Exit(3);
        limit_address_space();
        grow_an_integer();
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(1), "^ostrel: out of memory\n$");
  // Within the memory there is, the functions allocate, grow and free.
  ASSERT_TRUE(ostrel::install_exact_arithmetic_memory());
  mpz_t number;
  mpz_init_set_ui(number, 1);
  mpz_mul_2exp(number, number, 100000);
  EXPECT_EQ(mpz_sizeinbase(number, 2), 100001u);
  mpz_clear(number);
}

}  // namespace
