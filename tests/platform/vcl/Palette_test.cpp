/*
 * Checks that registering classes on a palette page keeps their first order, drops repeats, and
 * that an unknown page lists nothing.
 */
#include "platform/vcl/Palette.h"

#include <gtest/gtest.h>

namespace {

TEST(Palette, PagesKeepTheirClassesOnceInOrder) {
  RegisterComponents(u"Test page", {"B", "A"});
  RegisterComponents(u"Test page", {"A", "C"});
  EXPECT_EQ(RegisteredComponents(u"Test page"), (std::vector<std::string>{"B", "A", "C"}));
  EXPECT_TRUE(RegisteredComponents(u"No such page").empty());
}

}  // namespace
