// The host's texts, ribbon button, interface colours and clicks on drawn objects.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/host/Host.h"
#include "platform/host/host_functions.h"
#include "tests/failing_allocation.h"

namespace {

using ostrel::Host;

// The plug-in calls some host functions where nothing may leave (a model load that memory
// stopped asks which file was loaded): a call that memory running out keeps from the
// host's log is left out of it, and the function answers all the same.
TEST(HostLog, AServedCallLetsNothingOutWhenMemoryRunsOutAsItIsLogged) {
  Host host;
  const std::size_t before = host.call_count();
  bool failed = false;
  {
    test::FailingAllocation failing(1);
    EXPECT_NO_THROW(get_loaded_ifc_path(host.handle()));
    failed = failing.failed();
  }
  EXPECT_TRUE(failed);
  EXPECT_EQ(host.call_count(), before);
  get_loaded_ifc_path(host.handle());
  EXPECT_EQ(host.call_count(), before + 1);
}

TEST(HostTexts, LanguageFilesWithCommentsAndEscapes) {
  const std::string path = ::testing::TempDir() + "lang.test";
  std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF# comment\n"
                                           "text.Collision = Kolizja\n"
                                           "text.Lines=one\\ntwo\\tthree \\\\ four \\x\n"
                                           "not a line\n"
                                           "text.Empty=\n";
  Host host;
  ASSERT_TRUE(load_texts(host.handle(), std::u16string(path.begin(), path.end()).c_str()));
  EXPECT_EQ(std::u16string(get_text(host.handle(), "text.Collision")), u"Kolizja");
  EXPECT_EQ(std::u16string(get_text(host.handle(), "text.Lines")), u"one\ntwo\tthree \\ four \\x");
  EXPECT_EQ(std::u16string(get_text(host.handle(), "text.Empty")), u"");
  EXPECT_FALSE(load_texts(host.handle(), u"/nonexistent/lang.en"));
  std::remove(path.c_str());
}

// A known text is answered while memory runs out, the plug-in's out-of-memory text among
// them, whose key is longer than a short text: at most the call is left out of the log.
TEST(HostTexts, AKnownTextIsAnsweredWhileMemoryRunsOut) {
  const std::string path = ::testing::TempDir() + "lang.memory";
  std::ofstream(path, std::ios::binary) << "error.out_of_memory = There is not enough memory.\n";
  Host host;
  ASSERT_TRUE(load_texts(host.handle(), std::u16string(path.begin(), path.end()).c_str()));
  std::remove(path.c_str());
  for (const auto get : {get_text, get_text_global}) {
    for (int skipped = 0;; ++skipped) {
      SCOPED_TRACE(skipped);
      const char16_t* text = nullptr;
      bool failed = false;
      {
        test::FailingAllocation failing(1, skipped);
        text = get(host.handle(), "error.out_of_memory");
        failed = failing.failed();
      }
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(std::u16string(text), u"There is not enough memory.");
      if (!failed) break;
    }
  }
}

TEST(HostTexts, UnknownKeysAnswerAsConfigured) {
  Host host;
  EXPECT_EQ(std::u16string(get_text(host.handle(), "text.Unknown")), u"text.Unknown");
  // The same key gives the same text each time.
  EXPECT_EQ(get_text(host.handle(), "text.Unknown"), get_text(host.handle(), "text.Unknown"));
  host.set_unknown_text(Host::UnknownText::empty);
  EXPECT_EQ(std::u16string(get_text(host.handle(), "text.Unknown")), u"");
  host.set_unknown_text(Host::UnknownText::null);
  EXPECT_EQ(get_text(host.handle(), "text.Unknown"), nullptr);
  EXPECT_EQ(std::u16string(get_language(host.handle())), u"en");
  host.set_language(u"pl");
  EXPECT_EQ(std::u16string(get_language(host.handle())), u"pl");
}

int g_clicks = 0;
unsigned g_clicked = 0;
void WINAPI on_click() {
  ++g_clicks;
  g_clicked = clicked_button(Host::current()->handle());
}
void WINAPI on_object_click() { g_clicked = get_draw_object_id(Host::current()->handle()); }

TEST(HostRibbon, TheButtonKeepsItsTextAndImagesAndReportsClicks) {
  Host host;
  const unsigned id = create_button(host.handle(), 0, on_click);
  set_button_text(host.handle(), id, u"Kolizje", 0);
  set_button_image(host.handle(), id, u"/data/icon32.png");
  set_button_small_image(host.handle(), id, u"/data/icon16.png");
  ASSERT_NE(host.button(id), nullptr);
  EXPECT_EQ(host.button(id)->text, u"Kolizje");
  EXPECT_EQ(host.button(id)->small_image, u"/data/icon16.png");
  EXPECT_TRUE(host.click_button(id));
  EXPECT_EQ(g_clicks, 1);
  EXPECT_EQ(g_clicked, id);
  EXPECT_EQ(clicked_button(host.handle()), 0u);  // only while the click is reported
  EXPECT_FALSE(host.click_button(id + 1));
}

TEST(HostRibbon, ClicksOnDrawnObjectsNameTheirId) {
  Host host;
  host.register_callback("on_draw_object_click", on_object_click);
  EXPECT_TRUE(host.click_draw_object(666));
  EXPECT_EQ(g_clicked, 666u);
  EXPECT_EQ(get_draw_object_id(host.handle()), 0u);
}

TEST(HostLook, InterfaceColoursThemeAndTouchModeAreConfigurable) {
  Host host;
  for (int index = 0; index <= 18; ++index) {
    SCOPED_TRACE(index);
    EXPECT_NE(get_gui_color(host.handle(), index), 0xFFFFFFFFu);
  }
  host.set_gui_color(3, 0x123456);
  EXPECT_EQ(get_gui_color(host.handle(), 3), 0x123456u);
  EXPECT_EQ(get_gui_color(host.handle(), 19), 0u);
  host.set_gui_theme(2);
  EXPECT_EQ(get_gui_theme(host.handle()), 2);
  EXPECT_FALSE(is_touch_mode(host.handle()));
  host.set_touch_mode(true);
  EXPECT_TRUE(is_touch_mode(host.handle()));
}

}  // namespace
