// The host binding in a process that exports no host function: nothing binds, not even
// names that a system library happens to define, and every wrapper answers its fallback.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/framework/ViewerProbe.h"

namespace {

TEST(ViewerUnbound, NothingBindsNotEvenLibcSelect) {
  ViewerProbe probe;
  probe.bind();
  // libc exports select too; it lies outside the executable and must stay unbound.
  EXPECT_FALSE(probe.is_bound("select"));
  for (int i = 0; i < probe.function_count(); ++i) EXPECT_FALSE(probe.is_bound(probe.function_name(i))) << probe.function_name(i);
}

TEST(ViewerUnbound, EveryWrapperAnswersItsFallback) {
  ViewerProbe probe;
  probe.bind();
  const std::set<std::string> answers_one = {"draw_image", "draw_absolute_image", "draw_image_file",
                                             "draw_absolute_image_file"};
  ASSERT_EQ(probe.function_count(), 293);
  int dummy_host = 0;
  for (int i = 0; i < probe.function_count(); ++i) {
    const std::string name = probe.function_name(i);
    SCOPED_TRACE(name);
    double answer = -1.0;
    const bool has_result = probe.call(name.c_str(), &dummy_host, &answer);
    if (!has_result) continue;
    if (name == "get_unit_factor") EXPECT_EQ(answer, 1.0);
    else if (answers_one.count(name) != 0) EXPECT_EQ(answer, 1.0);
    else EXPECT_EQ(answer, 0.0);
  }
}

}  // namespace
