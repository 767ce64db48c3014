// Every menu of every window of the plug-in speaks the user's language once the window
// has translated itself: no item of a drop-down, popup or grid menu keeps the text key it
// was built with.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "app/Plugin.h"
#include "app/ProgressForm.h"
#include "app/TformLibrary.h"
#include "app/TformOptions.h"
#include "app/TformResults.h"
#include "platform/devex/dxBar.h"
#include "platform/host/Host.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/TestDriver.h"
#include "platform/win/message_box.h"
#include "platform/win/utf.h"
#include "tests/app/app_data.h"

namespace {

// A text key: a family, a dot and a name, maybe further dotted parts ("text.SaveToFile",
// "button.Calculate.caption", "grid.choose_columns").
bool isTextKey(const UnicodeString& text) {
  static const std::regex key("[a-z]+(\\.[A-Za-z0-9_]+)+");
  return std::regex_match(win::to_utf8(text.str()), key);
}

// The texts (captions and hints) of every menu item that the component reaches: through
// its child controls and the components that it and they own, the items of popup menus
// (with their sub-items) and the bar items that DevExpress menus link.
class MenuTexts {
 public:
  explicit MenuTexts(TComponent* root) { visit(root); }
  const std::vector<std::u16string>& texts() const { return texts_; }

 private:
  void visit(TComponent* component) {
    if (component == nullptr || !seen_.insert(component).second) return;
    if (auto* menu = dynamic_cast<TPopupMenu*>(component)) item(menu->Items());
    if (auto* menu = dynamic_cast<TdxBarCustomPopupMenu*>(component))
      for (int i = 0; i < menu->ItemLinks()->Count(); ++i) barItem(menu->ItemLinks()->Items(i)->Item());
    if (auto* control = dynamic_cast<TWinControl*>(component))
      for (int i = 0; i < control->ControlCount(); ++i) visit(control->Controls(i));
    for (int i = 0; i < component->ComponentCount(); ++i) visit(component->Components(i));
  }
  void item(TMenuItem* item) {
    add(item->Caption);
    add(item->Hint);
    for (int i = 0; i < item->Count(); ++i) this->item(item->Items(i));
  }
  void barItem(TdxBarItem* item) {
    if (item == nullptr) return;
    add(item->Caption);
    add(item->Hint);
  }
  void add(const UnicodeString& text) {
    if (!text.IsEmpty()) texts_.push_back(text.str());
  }
  std::set<TComponent*> seen_;
  std::vector<std::u16string> texts_;
};

// Public: the table's rows open the windows through it.
class WindowMenusTest : public ::testing::Test {
 public:
  void TearDown() override {
    if (plugin_ != nullptr) plugin_->on_plugin_unload();
    plugin_.reset();
    plugin = nullptr;
    win::clear_message_boxes();
    vcl_script::reset();
    vcl_test::reset();
  }
  // The plug-in loaded by a host whose interface language is `language`.
  void load(const char16_t* language) {
    vcl_test::reset();
    host_.set_language(language);
    plugin_ = std::make_unique<Plugin>(nullptr);
    plugin = plugin_.get();
    plugin_->on_plugin_load(host_.handle(), true, nullptr);
  }
  // The main window as the ribbon button opens it (once for each load).
  gui::TformMainWindow* openMainWindow() {
    if (plugin_->mainWindow == nullptr) {
      plugin_->on_button_click(static_cast<int>(plugin_->mainButton));
      vcl_test::pump();
    }
    return dynamic_cast<gui::TformMainWindow*>(plugin_->mainWindow);
  }

  test::AppData appData_;
  ostrel::Host host_;
  std::unique_ptr<Plugin> plugin_;
};

TEST_F(WindowMenusTest, NoMenuItemOfAnyWindowShowsATextKey) {
  // The texts of one window's menus, read while the window is up.
  using Window = std::function<std::vector<std::u16string>(WindowMenusTest&)>;
  // A library dialog as the plug-in opens it, read while it is shown modally.
  const auto libraryDialog = [](std::function<void(Plugin&)> open) {
    return [open](WindowMenusTest& t) {
      std::vector<std::u16string> texts;
      vcl_script::queue_modal([&](TCustomForm& form) { texts = MenuTexts(&form).texts(); });
      open(*t.plugin_);
      return texts;
    };
  };
  struct Row {
    const char* name;
    Window window;
    // Menus the window must have at the least (their items' texts).
    std::vector<std::u16string> mustShow;
  } rows[] = {
      {"main window (with its selector panels, results and options pages)",
       [](WindowMenusTest& t) { return MenuTexts(t.openMainWindow()).texts(); },
       // Of the calculate, save and load drop-downs, the selector list's and the predicate
       // panel's popup menus.
       {u"Within the selection", u"Save to a file...", u"Load from a file...", u"Add the selected objects", u"Move up"}},
      {"results view",
       [](WindowMenusTest& t) { return MenuTexts(t.openMainWindow()->results).texts(); },
       {u"Export to a workbook with pictures"}},
      {"options page", [](WindowMenusTest& t) { return MenuTexts(t.openMainWindow()->options).texts(); }, {}},
      {"progress dialog",
       [](WindowMenusTest&) {
         std::unique_ptr<TformProgress> form(
             CreateForm<TformProgress>(UnicodeString(u"text.CalculationInProgress"), UnicodeString(u"Collisions"),
                                       ProgressType::Bar));
         return MenuTexts(form.get()).texts();
       },
       {}},
      {"library of tests", libraryDialog([](Plugin& p) { p.loadCollisionFromLibrary(); }), {}},
      {"library of selectors", libraryDialog([](Plugin& p) { p.loadSelectorFromLibrary(); }), {}},
  };
  // English, and the components' built-in language, for which the plug-in has no language
  // file and takes the English one.
  for (const char16_t* language : {u"en", u"pl"}) {
    load(language);
    for (Row& row : rows) {
      SCOPED_TRACE(std::string(row.name) + ", language " + win::to_utf8(language));
      const std::vector<std::u16string> texts = row.window(*this);
      for (const std::u16string& text : texts) EXPECT_FALSE(isTextKey(text)) << win::to_utf8(text);
      for (const std::u16string& text : row.mustShow)
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << win::to_utf8(text);
    }
    TearDown();
  }
}

}  // namespace
