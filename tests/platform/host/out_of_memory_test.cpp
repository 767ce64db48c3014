// How the host ends when memory runs out: the line "ostrel: out of memory" and status 1,
// from the exact arithmetic's allocations too, whatever a loaded library installed for
// them before the host.
#include "platform/host/out_of_memory.h"

#include <gmp.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/address_space.h"

namespace {

// An integer of 2^26 bits (8 MiB), which GMP allocates through its functions.
void grow_an_integer() {
  mpz_t number;
  mpz_init(number);
  mpz_realloc2(number, mp_bitcnt_t{1} << 26);
  mpz_clear(number);
}

TEST(OutOfMemory, TheHostEndsWithItsLineAndStatusOne) {
  EXPECT_EXIT(ostrel::end_out_of_memory(), ::testing::ExitedWithCode(1), "^ostrel: out of memory\n$");
}

// GMP's own functions abort ("GNU MP: Cannot allocate memory"), and those a library
// installs as it is loaded may abort without a word; the host's end as the host does.
TEST(OutOfMemory, TheExactArithmeticEndsAsTheHostDoesWhenItCannotAllocate) {
  if (!test::kAddressSpaceCanRunOut) GTEST_SKIP() << "memory cannot run out for real in this build";
  EXPECT_EXIT(
      {
        if (!ostrel::install_exact_arithmetic_memory()) std::_Exit(3);
        test::TakenAddressSpace taken;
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
