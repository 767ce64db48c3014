// The host binding inside a host that exports every host function: all 293 names bind
// once, each wrapper reaches the host's function, and zoom_to_in_view never does.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/host/Host.h"
#include "tests/framework/ViewerProbe.h"

namespace {

TEST(ViewerBinding, EveryNameBindsToTheExecutable) {
  ostrel::Host host;
  ViewerProbe probe;
  probe.bind();
  ASSERT_EQ(probe.function_count(), 293);
  for (int i = 0; i < probe.function_count(); ++i) EXPECT_TRUE(probe.is_bound(probe.function_name(i))) << probe.function_name(i);
}

TEST(ViewerBinding, WrappersReachTheHostExceptZoomToInView) {
  ostrel::Host host;
  ViewerProbe probe;
  probe.bind();
  for (int i = 0; i < probe.function_count(); ++i) {
    const std::string name = probe.function_name(i);
    SCOPED_TRACE(name);
    host.clear_calls();
    double answer = 0;
    probe.call(name.c_str(), host.handle(), &answer);
    const auto calls = host.call_names();
    if (name == "zoom_to_in_view") {
      EXPECT_TRUE(calls.empty());
    } else {
      EXPECT_NE(std::find(calls.begin(), calls.end(), name), calls.end());
    }
  }
}

TEST(ViewerBinding, SecondBindingBindsNothingNew) {
  ostrel::Host host;
  ViewerProbe probe;
  probe.bind();
  ASSERT_TRUE(probe.is_bound("get_selected_id"));
  EXPECT_TRUE(probe.rebind_keeps_unbound("get_selected_id"));
  ASSERT_TRUE(probe.is_bound("get_properties3"));
  EXPECT_TRUE(probe.rebind_keeps_unbound("get_properties3"));
}

TEST(ViewerBinding, UnitFactorComesFromTheHostWhenBound) {
  // The recording host answers 1.0 as well; what matters is that the call reached it.
  ostrel::Host host;
  ViewerProbe probe;
  probe.bind();
  double answer = 0;
  EXPECT_TRUE(probe.call("get_unit_factor", host.handle(), &answer));
  EXPECT_EQ(answer, 1.0);
  EXPECT_EQ(host.call_names(), std::vector<std::string>{"get_unit_factor"});
}

}  // namespace
