// A plug-in object that throws from every operation: each export answers its default,
// each callback returns normally, and the host goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "platform/host/Host.h"
#include "platform/host/PluginLibrary.h"
#include "platform/win/utf.h"

// The screen of this host, as ostrel's: every message box that the plug-in shows is
// printed on standard error.
extern "C" __attribute__((visibility("default"))) void ostrel_message_box_shown(const char16_t* text,
                                                                                 const char16_t* caption, unsigned) {
  std::fprintf(stderr, "message box \"%s\": %s\n", win::to_utf8(caption != nullptr ? caption : u"").c_str(),
               win::to_utf8(text != nullptr ? text : u"").c_str());
}

namespace {

TEST(PluginBoundary, ExportsAnswerTheirDefaultsWhenTheObjectThrows) {
  ostrel::Host host;
  ostrel::PluginLibrary library(COLLISIONS_THROWING_PLUGIN);

  viewer::ApiVersion version{-1, -1};
  const viewer::ApiVersion host_version{5, 48};
  library.get_api_verion(&host_version, &version);
  EXPECT_EQ(version.major, -1);

  viewer::PluginInfo info{};
  library.get_plugin_info(&info);
  EXPECT_EQ(info.name, nullptr);

  EXPECT_EQ(library.on_drag_enter("x", 1, 2), 0);
  EXPECT_EQ(library.on_drag_over(1, 2, 3), 0);
  EXPECT_EQ(library.on_drop("x", 1, 2, 3), 0);
  EXPECT_FALSE(library.on_model_load_v2(true));
  library.on_model_save_v2();
  library.on_gui_colors_change();
}

TEST(PluginBoundary, CallbacksStayRegisteredAndReturnWhenTheObjectThrows) {
  ostrel::Host host;
  ostrel::PluginLibrary library(COLLISIONS_THROWING_PLUGIN);
  library.on_plugin_load(host.handle(), true, nullptr);

  // The object's own load failed; the host still hears of model loads and saves.
  const auto registered = host.registered();
  EXPECT_NE(std::find(registered.begin(), registered.end(), "on_model_load"), registered.end());
  EXPECT_NE(std::find(registered.begin(), registered.end(), "on_save_oqf"), registered.end());
  EXPECT_TRUE(host.fire("on_model_load"));
  EXPECT_TRUE(host.fire("on_save_oqf"));
  EXPECT_TRUE(host.fire("on_draw"));
  viewer::PluginMessage message{0, 0, 0, 0};
  EXPECT_TRUE(host.fire_plugin_message(u"vitrail.dll", &message));
  library.on_plugin_unload();
}

// Memory that runs out where the object does not handle it: nothing the object holds can
// be vouched for, so the out-of-memory box is shown and the process ends with code 1.
TEST(PluginBoundaryDeathTest, MemoryRunningOutThatTheObjectLetsOutEndsTheProcessThroughTheOutOfMemoryBox) {
  EXPECT_EXIT(
      {
        ostrel::Host host;
        ostrel::PluginLibrary library(COLLISIONS_THROWING_PLUGIN);
        library.on_plugin_load(host.handle(), true, nullptr);
        host.fire("on_tab_change");
      },
      ::testing::ExitedWithCode(1), "message box \".*\": Brak dost.*pnej pami.*ci\\.");
}

}  // namespace
