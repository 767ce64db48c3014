#include "app/ProgressForm.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/Plugin.h"
#include "components/QV_Panel.h"
#include "components/QV_progress_bar.h"
#include "platform/host/Host.h"
#include "platform/vcl/TestDriver.h"
#include "tests/app/app_data.h"
#include "tests/framework/test_files.h"

namespace {

// A message that a test posts to the application to stand for the user's click on the
// open dialog's cancel button: it reaches the dialog only when messages are processed.
constexpr UINT kClickCancel = 0x8000 + 1;

class ProgressFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vcl_test::reset();
    plugin = &plugin_;
    plugin_.on_plugin_load(host_.handle(), true, nullptr);
    // Over the plug-in's own texts.
    test::write_file(folder_.file("lang.test"),
                     "text.Cancel=Anuluj\n"
                     "text.Break=Przerwij\n"
                     "text.CalculationInProgress=Trwa obliczanie\n"
                     "text.RemainingTimeMin=Pozosta\xc5\x82o %d min\n"
                     "text.RemainingTimeSec=Pozosta\xc5\x82o %d s\n");
    ASSERT_TRUE(host_.load_texts(folder_.wfile("lang.test")));
    Application->OnMessage = [this](MSG& message, bool& handled) {
      if (message.message != kClickCancel) return;
      handled = true;
      ++clicks_;
      if (CommonBar::currentBar != nullptr) vcl_test::click(CommonBar::currentBar->form()->buttonCancel);
      if (form_) vcl_test::click(form_->buttonCancel);
      vcl_test::leave();  // the dialog may be freed before the next click
    };
    // The dialog is made at a clock far from 0, where its first update is due at once.
    win::advance_clock(kStart);
  }
  void TearDown() override {
    drop();
    Application->OnMessage = nullptr;
    plugin_.on_plugin_unload();
    plugin = nullptr;
    vcl_test::reset();
  }

  TformProgress* make(ProgressType type = ProgressType::Bar, const char16_t* title = u"text.CalculationInProgress") {
    drop();
    form_.reset(CreateForm<TformProgress>(UnicodeString(title), UnicodeString(u"Meshguard"), type));
    return form_.get();
  }
  // Frees the dialog; the pointer leaves its controls first, as the test driver needs.
  void drop() {
    vcl_test::leave();
    form_.reset();
  }
  static void post_click() { PostMessageW(Application->Handle(), kClickCancel, 0, 0); }
  // Moves the clock to `elapsed` milliseconds after the dialog's construction.
  void clock_at(DWORD elapsed) { win::advance_clock(form_->startTick + elapsed - GetTickCount()); }

  static constexpr DWORD kStart = 100000;
  test::AppData appData_;
  test::TempFolder folder_;
  ostrel::Host host_;
  Plugin plugin_{nullptr};
  std::unique_ptr<TformProgress> form_;
  int clicks_ = 0;
};

TEST_F(ProgressFormTest, ConstructionTranslatesKeysAndLaysTheBarOut) {
  TformProgress* form = make();
  EXPECT_EQ(form->Name(), u"formProgress");
  EXPECT_EQ(form->Caption(), u"Meshguard");
  EXPECT_EQ(form->label->Caption(), u"Trwa obliczanie");
  EXPECT_EQ(form->buttonCancel->Caption(), u"Anuluj");
  EXPECT_TRUE(form->buttonCancel->Cancel());
  EXPECT_EQ(form->buttonCancel->ModalResult(), mrCancel);
  EXPECT_EQ(form->ClientWidth(), 547);
  EXPECT_EQ(form->ClientHeight(), 115);
  EXPECT_EQ(form->BorderIcons(), 0u);
  EXPECT_EQ(form->panelBottom->Height(), 39);
  EXPECT_EQ(form->panelBottom->Tag(), 2);
  EXPECT_TRUE(form->labelRemainingTime->Caption().IsEmpty());
  EXPECT_TRUE(form->progress->Visible());
  EXPECT_FALSE(form->animation->Visible());
  EXPECT_EQ(form->imagesAnimation->Count(), 15);
  EXPECT_EQ(form->startTick, kStart);
  EXPECT_EQ(form->lastTick, 0u);
  EXPECT_EQ(form->lastRemainingUpdate, 0);
  EXPECT_EQ(form->lastPosition, -1);
  EXPECT_FALSE(form->cancelled);
}

TEST_F(ProgressFormTest, TheAnimationStyleHidesTheBarAndHalvesTheWidth) {
  const int full = make()->Width();
  drop();
  // Each dialog stores its size under its form name in the settings; the next one would
  // open with it.
  plugin_.settings->windowsGeometry().clear_items();
  TformProgress* form = make(ProgressType::Animation);
  EXPECT_FALSE(form->progress->Visible());
  EXPECT_TRUE(form->animation->Visible());
  EXPECT_EQ(form->Width(), full / 2);
}

TEST_F(ProgressFormTest, ATitleThatIsNoKeyStaysAsItIs) {
  TformProgress* form = make(ProgressType::Bar, u"Eksport \u2192 plan");
  EXPECT_EQ(form->label->Caption(), u"Eksport \u2192 plan");
}

TEST_F(ProgressFormTest, UpdatesComeAtMostEvery200Milliseconds) {
  TformProgress* form = make();
  // The first call is due: no update has happened at tick 0.
  EXPECT_FALSE(form->setProgress(10));
  EXPECT_EQ(form->progress->Position(), 10);
  EXPECT_EQ(form->lastTick, kStart);

  struct Step {
    const char* name;
    DWORD after;  // milliseconds after the last update
    int percent;
    int shown;
  };
  const Step steps[] = {
      {"200 ms later: not due", 200, 20, 10},
      {"201 ms after the last update: due", 1, 20, 20},
      {"at once again: not due", 0, 30, 20},
      {"a long pause: due", 5000, 30, 30},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    win::advance_clock(step.after);
    EXPECT_FALSE(form->setProgress(step.percent));
    EXPECT_EQ(form->progress->Position(), step.shown);
  }
}

TEST_F(ProgressFormTest, ACancelClickIsSeenByTheNextDueCall) {
  TformProgress* form = make();
  form->Show();
  EXPECT_FALSE(form->setProgress(5));
  post_click();
  // Not due: the click waits in the queue and the dialog answers the old state.
  win::advance_clock(100);
  EXPECT_FALSE(form->setProgress(6));
  EXPECT_EQ(clicks_, 0);
  win::advance_clock(101);
  EXPECT_TRUE(form->setProgress(7));
  EXPECT_EQ(clicks_, 1);
  // Cancelled stays cancelled, due or not.
  EXPECT_TRUE(form->setProgress(8));
  win::advance_clock(500);
  EXPECT_TRUE(form->setProgress(9));
}

TEST_F(ProgressFormTest, RemainingTimeInSecondsAndWholeMinutes) {
  struct Case {
    const char* name;
    DWORD elapsed;
    int percent;
    std::u16string label;
  };
  const Case cases[] = {
      {"half done after a second", 1000, 50, u"Pozosta\u0142o 1 s"},
      {"60 s stay seconds", 6000, 9, u"Pozosta\u0142o 60 s"},            // 60.67 s
      {"61 s are a minute", 6100, 9, u"Pozosta\u0142o 1 min"},           // 61.68 s
      {"119 s are still one minute", 11800, 9, u"Pozosta\u0142o 1 min"}, // 119.31 s
      {"120 s are two", 12000, 9, u"Pozosta\u0142o 2 min"},              // 121.33 s
      {"many minutes", 12000, 5, u"Pozosta\u0142o 3 min"},              // 228 s
      {"below a second is empty", 1000, 99, u""},                        // 0.01 s
      {"done is empty", 1000, 100, u""},
      {"nothing done shows nothing", 5000, 0, u"(none)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TformProgress* form = make();
    form->labelRemainingTime->SetCaption(u"(none)");
    clock_at(c.elapsed);
    form->setProgress(c.percent);
    EXPECT_EQ(form->labelRemainingTime->Caption(), c.label);
    EXPECT_EQ(form->lastRemainingUpdate, static_cast<int>(c.elapsed));
  }
}

TEST_F(ProgressFormTest, TheRemainingTimeChangesAtMostOnceASecond) {
  TformProgress* form = make();
  clock_at(1000);
  form->setProgress(50);
  EXPECT_EQ(form->labelRemainingTime->Caption(), u"Pozosta\u0142o 1 s");
  clock_at(1999);
  form->setProgress(10);  // due for the bar, not for the label
  EXPECT_EQ(form->progress->Position(), 10);
  EXPECT_EQ(form->labelRemainingTime->Caption(), u"Pozosta\u0142o 1 s");
  clock_at(2000);  // not due: only 1 ms after the last update
  form->setProgress(10);
  clock_at(2300);
  form->setProgress(10);
  EXPECT_EQ(form->labelRemainingTime->Caption(), u"Pozosta\u0142o 20 s");  // 2.3 s × 90 / 10
}

TEST_F(ProgressFormTest, NothingDoneStillStartsTheSecond) {
  TformProgress* form = make();
  clock_at(1000);
  form->setProgress(0);
  EXPECT_EQ(form->lastRemainingUpdate, 1000);
  clock_at(1500);
  form->setProgress(50);  // within the second of the last (empty) update
  EXPECT_TRUE(form->labelRemainingTime->Caption().IsEmpty());
}

TEST_F(ProgressFormTest, UpdatePumpsAtMostEvery200MillisecondsOrWhenFull) {
  TformProgress* form = make(ProgressType::Animation);
  form->Show();
  form->lastTick = GetTickCount();
  post_click();
  win::advance_clock(200);
  EXPECT_FALSE(form->update());
  EXPECT_EQ(clicks_, 0);
  win::advance_clock(1);
  EXPECT_TRUE(form->update());
  EXPECT_EQ(clicks_, 1);

  // A full bar pumps at once.
  TformProgress* full = make();
  full->Show();
  full->setProgress(100);
  post_click();
  EXPECT_TRUE(full->update());
  EXPECT_EQ(clicks_, 2);
}

TEST_F(ProgressFormTest, TheProgressMessageDrivesTheDialog) {
  TformProgress* form = make();
  form->Show();
  // The low 32 bits of the first parameter are the percent: a bit above them (in the
  // 64-bit build; a 32-bit WPARAM has none, and the cast leaves 0) changes nothing.
  const WPARAM above = static_cast<WPARAM>(std::uint64_t{1} << 32);
  EXPECT_EQ(SendMessageW(form->Handle(), TformProgress::WM_PROGRESS, above | 40, 0), 0);
  EXPECT_EQ(form->progress->Position(), 40);
  vcl_test::click(form->buttonCancel);
  EXPECT_EQ(SendMessageW(form->Handle(), TformProgress::WM_PROGRESS, 50, 0), 1);

  TformProgress* animated = make(ProgressType::Animation);
  animated->Show();
  const int frame = QV_progress_bar::image_frame();
  EXPECT_EQ(SendMessageW(animated->Handle(), TformProgress::WM_PROGRESS, 0, 0), 0);
  EXPECT_NE(QV_progress_bar::image_frame(), frame);  // the animation moved on
}

TEST_F(ProgressFormTest, TheCancelButtonTakesTheHostTextOfAKey) {
  TformProgress* form = make();
  form->setCancelButtonText(u"text.Break");
  EXPECT_EQ(form->buttonCancel->Caption(), u"Przerwij");
}

// ---- CommonBar -------------------------------------------------------------------------------

class CommonBarTest : public ProgressFormTest {
 protected:
  void SetUp() override {
    ProgressFormTest::SetUp();
    main_ = std::make_unique<TForm>(nullptr);
    other_ = std::make_unique<TForm>(nullptr);
    off_ = std::make_unique<TForm>(nullptr);
    off_->Show();
    off_->SetEnabled(false);  // disabled before the bar opens
    other_->Show();
    main_->Show();
    ASSERT_EQ(Screen->ActiveForm(), main_.get());
  }
  void TearDown() override {
    main_.reset();
    other_.reset();
    off_.reset();
    ProgressFormTest::TearDown();
  }
  std::unique_ptr<TForm> main_, other_, off_;
};

TEST_F(CommonBarTest, OpeningDisablesTheOtherWindowsAndPublishesTheBar) {
  {
    CommonBar bar(u"text.CalculationInProgress");
    EXPECT_EQ(CommonBar::currentBar, &bar);
    TformProgress* form = bar.form();
    EXPECT_TRUE(form->Visible());
    EXPECT_TRUE(form->Enabled());
    EXPECT_EQ(Screen->ActiveForm(), form);
    EXPECT_TRUE(form->Caption().IsEmpty());  // the default caption
    EXPECT_EQ(form->label->Caption(), u"Trwa obliczanie");
    EXPECT_EQ(form->progressType, ProgressType::Bar);
    EXPECT_FALSE(main_->Enabled());
    EXPECT_FALSE(other_->Enabled());
  }
  EXPECT_EQ(CommonBar::currentBar, nullptr);
  EXPECT_TRUE(main_->Enabled());
  EXPECT_TRUE(other_->Enabled());
  EXPECT_FALSE(off_->Enabled());  // not the bar's to enable
  EXPECT_EQ(Screen->ActiveForm(), main_.get());
  EXPECT_EQ(Screen->forms.size(), 3u);  // the dialog is gone
}

TEST_F(CommonBarTest, OpeningProcessesPendingMessagesOnce) {
  post_click();
  CommonBar bar(u"text.CalculationInProgress");
  EXPECT_EQ(clicks_, 1);
  EXPECT_TRUE(bar.form()->cancelled);
}

TEST_F(CommonBarTest, AnExceptionLeavesNoWindowDisabledAndNoBar) {
  other_->Activate();  // the window active at opening gets the activation back
  try {
    CommonBar bar(u"text.CalculationInProgress");
    throw std::runtime_error("failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(CommonBar::currentBar, nullptr);
  EXPECT_TRUE(main_->Enabled());
  EXPECT_TRUE(other_->Enabled());
  EXPECT_EQ(Screen->ActiveForm(), other_.get());
  EXPECT_EQ(Screen->forms.size(), 3u);
}

// The window that gets the activation back lets an error out of its handler as the bar
// goes: nothing leaves the bar's destructor, and neither the bar nor a disabled window
// stays. Before, the error left the destructor and the process ended (std::terminate).
TEST_F(CommonBarTest, AWindowThatFailsAsItIsActiveAgainLeavesNoBar) {
  {
    CommonBar bar(u"text.CalculationInProgress");
    main_->OnActivate = [](TObject*) { throw std::runtime_error("the window failed"); };
  }
  main_->OnActivate = nullptr;
  EXPECT_EQ(CommonBar::currentBar, nullptr);
  EXPECT_TRUE(main_->Enabled());
  EXPECT_TRUE(other_->Enabled());
  EXPECT_EQ(Screen->forms.size(), 3u);
}

TEST(FormatInteger, SubstitutesTheOneNumber) {
  struct Case {
    const char* name;
    std::u16string format;
    bool ok;
    std::u16string text;
  };
  const Case cases[] = {
      {"plain", u"Found: %d", true, u"Found: 1234"},
      {"unsigned 64-bit, Windows", u"%I64u found", true, u"1234 found"},
      {"unsigned 64-bit, C", u"%llu", true, u"1234"},
      {"long", u"%ld", true, u"1234"},
      {"zero padded", u"%06d", true, u"001234"},
      {"left aligned", u"[%-6u]", true, u"[1234  ]"},
      {"percent sign", u"%d%% done", true, u"1234% done"},
      {"no directive", u"Found", false, u""},
      {"two directives", u"%d of %d", false, u""},
      {"a text directive", u"%s", false, u""},
      {"a trailing percent", u"%d %", false, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::u16string out;
    EXPECT_EQ(detail::formatInteger(c.format, 1234, out), c.ok);
    if (c.ok) {
      EXPECT_EQ(out, c.text);
    }
  }
}

TEST(FormatInteger, AHostTextThatDoesNotFitFallsBack) {
  EXPECT_EQ(detail::formatHostNumber(u"%s kolizji", u"Found: %d", 7), u"Found: 7");
  EXPECT_EQ(detail::formatHostNumber(nullptr, u"Found: %d", 7), u"Found: 7");
  EXPECT_EQ(detail::formatHostNumber(u"Znaleziono: %u", u"Found: %d", 7), u"Znaleziono: 7");
}

}  // namespace
