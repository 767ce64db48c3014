// The labels, check boxes and radio buttons of the main window, its results view and the
// options page stand on the colour of the panel that holds them, whatever interface
// colours the host gives: no control keeps a face of its own on a coloured panel.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "app/Plugin.h"
#include "app/SelectorPanel.h"
#include "app/TformOptions.h"
#include "app/TformResults.h"
#include "platform/devex/devex.h"
#include "platform/host/Host.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TestDriver.h"
#include "tests/app/app_data.h"

namespace {

// The colour that most pixels of the rectangle have: a control's face, whatever text or
// mark it draws on it.
COLORREF face(HDC picture, const TRect& rect) {
  std::map<COLORREF, int> counts;
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x) ++counts[GetPixel(picture, x, y)];
  COLORREF most = 0;
  int count = -1;
  for (const auto& [colour, n] : counts)
    if (n > count) {
      most = colour;
      count = n;
    }
  return most;
}

// The control's rectangle in the client coordinates of the form.
TRect rectIn(TCustomForm* form, TControl* control) {
  const TPoint origin = control->ClientToScreen(TPoint(0, 0));
  const TPoint formOrigin = form->ClientToScreen(TPoint(0, 0));
  const int left = origin.x - formOrigin.x, top = origin.y - formOrigin.y;
  return TRect(left, top, left + control->Width(), top + control->Height());
}

class WindowColoursTest : public ::testing::Test {
 public:
  void SetUp() override {
    vcl_test::reset();
    plugin = &plugin_;
    plugin_.on_plugin_load(host_.handle(), true, nullptr);
  }
  void TearDown() override {
    plugin_.on_plugin_unload();
    plugin = nullptr;
    vcl_test::reset();
  }
  gui::TformMainWindow* openMainWindow() {
    plugin_.on_button_click(static_cast<int>(plugin_.mainButton));
    vcl_test::pump();
    return dynamic_cast<gui::TformMainWindow*>(plugin_.mainWindow);
  }

  test::AppData appData_;
  ostrel::Host host_;
  Plugin plugin_{nullptr};
};

TEST_F(WindowColoursTest, LabelsCheckBoxesAndRadioButtonsStandOnTheirPanelsColour) {
  // The host's own light colours, and a dark set as a user's theme gives it.
  const std::map<int, std::uint32_t> dark = {{0, 0x303030}, {1, 0x404040}, {2, 0x505050}, {3, 0x606060}};
  struct ColourSet {
    const char* name;
    std::map<int, std::uint32_t> colours;
  } sets[] = {{"the host's light colours", {}}, {"dark colours", dark}};

  gui::TformMainWindow* window = openMainWindow();
  ASSERT_NE(window, nullptr);
  gui::TformResults* results = window->results;
  gui::SelectorPanel& selector = window->firstPanel;
  // The options page is never shown in the main window: it is looked at as a form alone.
  std::unique_ptr<gui::TformOptions> options(CreateForm<gui::TformOptions>(&plugin_));
  options->localize();
  options->SetClientSize(300, 120);
  options->Show();

  struct Probe {
    const char* name;
    TCustomForm* form;
    TControl* control;
    TcxTabSheet* page;  // the main window's page shown for the picture, or null
  } probes[] = {
      {"main window: Title:", window, window->labelRule, window->tabResults},
      {"main window: Tolerance:", window, window->labelEpsilon, window->tabResults},
      {"main window: mm", window, window->labelCm, window->tabResults},
      {"results: Minimum volume:", window, results->labelMinVolume, window->tabResults},
      {"results: cm3", window, results->Label2, window->tabResults},
      {"results: Show only the checked collisions", window, results->checkShowOnlyActive, window->tabResults},
      {"selector panel: the All radio button", window, selector.radios[0], window->tabFirst},
      {"selector panel: the Object list radio button", window, selector.radios[4], window->tabFirst},
      {"selector panel: Selector:", window, selector.labelName, window->tabFirst},
      {"options: Collisions", options.get(), options->Label2, nullptr},
      {"options: Tolerance", options.get(), options->Label1, nullptr},
      {"options: cm", options.get(), options->Label3, nullptr},
  };
  for (const ColourSet& set : sets) {
    for (const auto& [index, colour] : set.colours) host_.set_gui_color(index, colour);
    plugin_.on_gui_colors_change();
    options->onGuiColorsChange(false);
    // One picture of each form and page, for the probes in it (the rows keep them together).
    HDC picture = nullptr;
    const Probe* pictured = nullptr;
    for (const Probe& probe : probes) {
      SCOPED_TRACE(std::string(probe.name) + " with " + set.name);
      if (pictured == nullptr || probe.form != pictured->form || probe.page != pictured->page) {
        if (probe.page != nullptr) window->pageControl->SetActivePage(probe.page);
        vcl_test::pump();
        if (picture != nullptr) DeleteDC(picture);
        picture = vcl_test::render(probe.form);
        pictured = &probe;
      }
      ASSERT_TRUE(probe.control->Showing());
      const COLORREF panel = ColorToRGB(probe.control->Parent()->Color());
      // The panel follows the host's colours.
      if (!set.colours.empty()) {
        EXPECT_NE(panel, static_cast<COLORREF>(RGB(240, 240, 240)));
      }
      EXPECT_EQ(face(picture, rectIn(probe.form, probe.control)), panel);
    }
    DeleteDC(picture);
  }
}

}  // namespace
