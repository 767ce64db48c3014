#include "framework/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <new>

#include "base/QV_windows_config.h"
#include "platform/devex/devex.h"
#include "platform/host/Host.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TestDriver.h"
#include "platform/win/module.h"

namespace {

void anchor() {}

class WindowBasesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("OSTREL_LOCAL_APPDATA", "/tmp/local-appdata", 1);
    setenv("OSTREL_COMMON_APPDATA", "/tmp/common-appdata", 1);
    vcl_test::reset();
    const std::string path = "/tmp/window_bases_texts.txt";
    std::ofstream(path) << "text.OK=Dobrze\n&Zamknij=Close\nhint.x=Hint X\nDoliczaj kolumnę=Add columns\n";
    host.load_texts(u"/tmp/window_bases_texts.txt");
    plugin.on_plugin_load(host.handle(), true, main_window);
    host.clear_calls();
  }
  void TearDown() override {
    vcl_qv::Window::localizer = nullptr;
    vcl_qv::Window::updateDesign = nullptr;
    vcl_qv::Dialog::windowsConfig = nullptr;
    vcl_test::reset();
  }
  int text_requests(const std::string& key) {
    int n = 0;
    for (const auto& call : host.calls())
      if (call.name == "get_text" && call.detail == key) ++n;
    return n;
  }

  ostrel::Host host;
  HWND main_window = reinterpret_cast<HWND>(0x1234);
  vcl::PluginBase plugin{win::module_of(reinterpret_cast<const void*>(&anchor)), u"tester"};
};

class PlainWindow : public vcl::Window {
 public:
  explicit PlainWindow(vcl::PluginBase* p) : vcl::Window(p) {
    button = new TButton(this);
    button->SetParent(this);
    button->SetCaption(u"text.OK");
    panel = new TPanel(this);
    panel->SetParent(this);
    label = new TLabel(this);
    label->SetParent(panel);
    label->SetCaption(u"\u041F\u0440\u0438\u0432\u0435\u0442");  // Cyrillic: not a key
    label->SetHint(u"hint.x");
    accel = new TButton(this);
    accel->SetParent(panel);
    accel->SetCaption(u"&Zamknij");
    item = new TMenuItem(this);
    item->Caption = u"text.OK";
    derived = new DerivedItem(this);
    derived->Caption = u"text.OK";
    action = new TAction(this);
    action->SetCaption(u"text.OK");
  }
  class DerivedItem : public TMenuItem {
   public:
    using TMenuItem::TMenuItem;
  };
  TButton* button;
  TPanel* panel;
  TLabel* label;
  TButton* accel;
  TMenuItem* item;
  DerivedItem* derived;
  TAction* action;
};

TEST_F(WindowBasesTest, WindowTakesThePluginsHostAndTranslatesKeys) {
  PlainWindow w(&plugin);
  EXPECT_EQ(w.host(), host.handle());
  EXPECT_EQ(w.host_main_window(), main_window);
  w.localize();
  EXPECT_EQ(w.button->Caption(), UnicodeString(u"Dobrze"));
  EXPECT_EQ(w.label->Caption(), UnicodeString(u"\u041F\u0440\u0438\u0432\u0435\u0442"));
  EXPECT_EQ(w.label->Hint(), UnicodeString(u"Hint X"));
  EXPECT_EQ(w.accel->Caption(), UnicodeString(u"Close"));  // the ampersand is part of the key
  EXPECT_EQ(w.item->Caption, UnicodeString(u"Dobrze"));
  EXPECT_EQ(w.derived->Caption, UnicodeString(u"text.OK"));  // a subclass is not translated
  EXPECT_EQ(w.action->Caption(), UnicodeString(u"Dobrze"));
  // Empty captions and hints are not asked for.
  EXPECT_EQ(text_requests(""), 0);
}

// Menus built in code own their items (and items their sub-items); those items are the
// form's as much as an item the form owns, on the form or on one of its panels.
TEST_F(WindowBasesTest, TheItemsOfMenusAreTranslatedOnceEach) {
  PlainWindow w(&plugin);
  auto* drop_down = new TPopupMenu(&w);
  auto* on_form = new TMenuItem(drop_down);
  on_form->Caption = u"text.OK";
  on_form->Hint = u"hint.x";
  drop_down->Items()->Add(on_form);
  auto* owned_by_form = new TMenuItem(&w);  // the form's item in a menu: reached once, as the form's
  owned_by_form->Caption = u"&Zamknij";
  drop_down->Items()->Add(owned_by_form);
  auto* on_panel = new TPopupMenu(w.panel);
  auto* parent = new TMenuItem(on_panel);
  parent->Caption = u"text.OK";
  on_panel->Items()->Add(parent);
  auto* sub = new TMenuItem(parent);
  sub->Caption = u"hint.x";
  parent->Add(sub);
  auto* derived = new PlainWindow::DerivedItem(on_panel);
  derived->Caption = u"text.OK";
  on_panel->Items()->Add(derived);
  host.clear_calls();
  w.localize();
  EXPECT_EQ(on_form->Caption, UnicodeString(u"Dobrze"));
  EXPECT_EQ(on_form->Hint, UnicodeString(u"Hint X"));
  EXPECT_EQ(owned_by_form->Caption, UnicodeString(u"Close"));
  EXPECT_EQ(parent->Caption, UnicodeString(u"Dobrze"));
  EXPECT_EQ(sub->Caption, UnicodeString(u"Hint X"));
  EXPECT_EQ(derived->Caption, UnicodeString(u"text.OK"));  // a subclass is not translated
  // Each item asked for once: the two menus' items, and the form's own item and action.
  EXPECT_EQ(text_requests("text.OK"), 5);  // the button, the form's item and action, two menu items
  EXPECT_EQ(text_requests("&Zamknij"), 2);  // the panel's button and the form's item in the menu
  EXPECT_EQ(text_requests("hint.x"), 3);  // the label's hint, the item's and the sub-item's caption
  // The menus' empty root items are not asked for.
  EXPECT_EQ(text_requests(""), 0);
}

TEST_F(WindowBasesTest, PolishLettersAreKeys) {
  // Asked from the host with the key in the code page's bytes.
  vcl_qv::key_rule(host.handle(), u"Doliczaj kolumnę");
  EXPECT_EQ(text_requests("Doliczaj kolumn\xEA"), 1);
  EXPECT_EQ(vcl_qv::key_rule(host.handle(), u"\u4E2D"), UnicodeString(u"\u4E2D"));
}

TEST_F(WindowBasesTest, DialogCaptionAlwaysAsked) {
  vcl::Dialog d(&plugin, static_cast<TForm*>(nullptr));
  d.localize();
  EXPECT_EQ(text_requests(""), 1);
  EXPECT_EQ(d.ParentWindow(), main_window);
  TForm owner(nullptr);
  vcl::Dialog owned(&plugin, &owner);
  EXPECT_EQ(owned.ParentWindow(), owner.Handle());
  TCreateParams params;
  params.Style = WS_CHILD | WS_CAPTION;
  owned.CreateParams(params);
  EXPECT_EQ(params.Style & WS_CHILD, 0u);
}

class QvWindow : public vcl_qv::Window {
 public:
  explicit QvWindow(vcl::PluginBase* p) : vcl_qv::Window(p) {
    tabs = new TcxTabControl(this);
    tabs->SetParent(this);
    tabs->Tabs()->Add(u"text.OK");
    tabs->Tabs()->Add(u"");
    combo = new TComboBox(this);
    combo->SetParent(this);
    combo->Items()->Add(u"text.OK");
    bar = new TdxBarButton(this);
    bar->Caption = u"text.OK";
    manager = new TdxBarManager(this);
    manager->AddBar(u"text.OK");
    large = new TdxBarLargeButton(this);
    large->Hint = u"hint.x";
  }
  TcxTabControl* tabs;
  TComboBox* combo;
  TdxBarButton* bar;
  TdxBarManager* manager;
  TdxBarLargeButton* large;
};

TEST_F(WindowBasesTest, LocalizerHandlesDevExpressAndComboItems) {
  vcl_qv::Localizer localizer(host.handle());
  vcl_qv::Window::localizer = &localizer;
  QvWindow* w = CreateForm<QvWindow>(&plugin);
  w->localize();
  EXPECT_EQ((*w->tabs->Tabs())[0], UnicodeString(u"Dobrze"));
  EXPECT_EQ(text_requests(""), 1);  // the empty tab text is asked as the key ""
  EXPECT_EQ((*w->combo->Items())[0], UnicodeString(u"Dobrze"));
  EXPECT_EQ(w->bar->Caption, UnicodeString(u"Dobrze"));
  EXPECT_EQ(w->manager->Bars(0)->Caption, UnicodeString(u"Dobrze"));
  EXPECT_EQ(w->large->Hint, UnicodeString(u"Hint X"));
  delete w;
}

class QvDialog : public vcl_qv::Dialog {
 public:
  explicit QvDialog(vcl::PluginBase* p) : vcl_qv::Dialog(p, static_cast<TForm*>(nullptr)) {
    SetName(u"dlgTest");
    SetBounds(10, 10, 300, 200);
  }
};

TEST_F(WindowBasesTest, LookAppliedAfterConstructionOnlyWithDesign) {
  QvDialog* plain = CreateForm<QvDialog>(&plugin);
  const TColor before = plain->Color();
  plain->updateLook();  // no design object: nothing happens
  EXPECT_EQ(plain->Color(), before);
  delete plain;
  // The look colours the form with the host's interface colour 0.
  host.set_gui_color(0, 0x112233);
  vcl_qv::UpdateDesign design(host.handle());
  vcl_qv::Window::updateDesign = &design;
  QvDialog* d = CreateForm<QvDialog>(&plugin);
  EXPECT_EQ(d->Color(), 0x112233);
  host.set_gui_color(0, 0x445566);
  d->onGuiColorsChange(false);
  EXPECT_EQ(d->Color(), 0x445566);
  delete d;
}

TEST_F(WindowBasesTest, GeometrySavedAndRestored) {
  QvDialog* early = CreateForm<QvDialog>(&plugin);
  QV_windows_config config;
  vcl_qv::Dialog::windowsConfig = &config;
  early->SetBounds(40, 50, 320, 210);
  delete early;  // the pointer is set now: it saves
  ASSERT_NE(config.find_item("dlgTest"), nullptr);
  EXPECT_EQ(config.find_item("dlgTest")->Width, 320);

  QvDialog* again = CreateForm<QvDialog>(&plugin);
  EXPECT_EQ(again->BoundsRect(), TRect(40, 50, 360, 260));
  EXPECT_EQ(static_cast<TCustomForm*>(again)->Position(), TPosition::poDesigned);
  delete again;

  // A place off the desktop comes back so that 100 pixels stay visible.
  config.find_item("dlgTest")->Left = -5000;
  config.find_item("dlgTest")->Top = 5000;
  QvDialog* off = CreateForm<QvDialog>(&plugin);
  EXPECT_EQ(off->Left(), -320 + 100);
  EXPECT_EQ(off->Top(), 1080 - 100);
  vcl_qv::Dialog::windowsConfig = nullptr;
  delete off;
}

// A dialog that fails as it is made, in its constructor or in its after-construction step
// (where its place is applied): it goes, and the place stored for it stays as it was, or
// none is stored. Before, the half-made dialog stored its design's place as it went, or,
// failing after construction, was never freed.
TEST_F(WindowBasesTest, ADialogWhoseMakingFailsStoresNoPlace) {
  enum class Fails { InConstructor, AfterConstruction };
  class FailingDialog : public QvDialog {
   public:
    FailingDialog(vcl::PluginBase* p, Fails fails, int& gone) : QvDialog(p), fails_(fails), gone_(gone) {
      if (fails_ == Fails::InConstructor) throw std::bad_alloc();
    }
    ~FailingDialog() override { ++gone_; }
    void loadGeometry() override {
      QvDialog::loadGeometry();
      if (fails_ == Fails::AfterConstruction) throw std::bad_alloc();
    }

   private:
    Fails fails_;
    int& gone_;
  };
  const struct Row {
    const char* name;
    Fails fails;
    bool stored;  // whether a place is stored for the dialog before
    int goneWith;  // the derived dialog's destructors that run: none when its constructor failed
  } rows[] = {
      {"in the constructor, a place stored", Fails::InConstructor, true, 0},
      {"in the constructor, no place stored", Fails::InConstructor, false, 0},
      {"after construction, a place stored", Fails::AfterConstruction, true, 1},
      {"after construction, no place stored", Fails::AfterConstruction, false, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QV_windows_config config;
    if (row.stored) {
      QV_window_config* item = config.Add();
      item->Id = u"dlgTest";
      item->Left = 70;
      item->Top = 40;
      item->Width = 500;
      item->Height = 300;
    }
    vcl_qv::Dialog::windowsConfig = &config;
    int gone = 0;
    EXPECT_THROW(CreateForm<FailingDialog>(&plugin, row.fails, gone), std::bad_alloc);
    vcl_qv::Dialog::windowsConfig = nullptr;
    EXPECT_EQ(gone, row.goneWith);
    const QV_window_config* item = config.find_item("dlgTest");
    if (row.stored) {
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(TRect(item->Left, item->Top, item->Left + item->Width, item->Top + item->Height), TRect(70, 40, 570, 340));
    } else {
      EXPECT_EQ(item, nullptr);
    }
  }
}

TEST_F(WindowBasesTest, SetActiveControlNeedsAVisibleEnabledChain) {
  PlainWindow w(&plugin);
  auto* edit = new TButton(&w);
  edit->SetParent(w.panel);
  w.panel->SetVisible(false);
  w.setActiveControl(edit);
  EXPECT_EQ(w.getActiveControl(), nullptr);
  w.panel->SetVisible(true);
  w.panel->SetEnabled(false);
  w.setActiveControl(edit);
  EXPECT_EQ(w.getActiveControl(), nullptr);
  w.panel->SetEnabled(true);
  w.setActiveControl(edit);
  EXPECT_EQ(w.getActiveControl(), edit);
}

// A page of a tab: no border, the sheet's child filling it, shown with its window.
TEST_F(WindowBasesTest, AnEmbeddedWindowFillsItsSheet) {
  TForm owner(nullptr);
  owner.SetClientSize(400, 300);
  auto* sheet = new TPanel(&owner);
  sheet->SetParent(&owner);
  sheet->SetBounds(10, 20, 200, 100);
  sheet->SetBevelOuter(TBevelCut::bvNone);
  PlainWindow page(&plugin);
  page.embedIn(sheet);
  owner.Show();
  EXPECT_EQ(page.BorderStyle(), TFormBorderStyle::bsNone);
  EXPECT_EQ(page.Parent(), sheet);
  EXPECT_TRUE(page.Visible());
  EXPECT_EQ(page.BoundsRect(), TRect(0, 0, sheet->ClientWidth(), sheet->ClientHeight()));
  EXPECT_EQ(page.ClientWidth(), sheet->ClientWidth());
  sheet->SetWidth(300);
  EXPECT_EQ(page.Width(), sheet->ClientWidth());
  // Its controls paint in the sheet.
  page.button->SetBounds(5, 5, 40, 20);
  page.SetColor(clRed);
  EXPECT_EQ(vcl_test::pixel(&owner, 10 + 60, 20 + 60), ColorToRGB(clRed));
}

TEST_F(WindowBasesTest, GuiColorsFromHostColourOne) {
  PlainWindow w(&plugin);
  w.SetColor(clRed);
  host.set_gui_color(1, 0x00123456);
  w.onGuiColorsChange(false);
  EXPECT_EQ(w.Color(), 0x00123456);
  bool asked = false;
  for (const auto& call : host.calls()) asked = asked || call.name == "get_gui_color";
  EXPECT_TRUE(asked);
}

TEST_F(WindowBasesTest, RegistryOwnsWindows) {
  auto* w = new PlainWindow(&plugin);
  plugin.registerWindow(w);
  plugin.registerWindow(nullptr);
  EXPECT_EQ(plugin.windows().size(), 1u);
  plugin.on_plugin_unload();
  EXPECT_TRUE(plugin.windows().empty());
}

}  // namespace
