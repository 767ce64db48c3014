/*
 * Tests vcl_qv::UpdateDesign, which turns the host's theme number and colour table into DevExpress
 * ribbon skins and skin names. It walks a form's controls and recolours them according to their
 * class and tag, and its constructor installs the static drawing hooks of QV_custom_button. The
 * fixture fills the host's colour table with a distinct value for each index, so each expected
 * colour names the index it came from. It also switches on the skin drawing log, so the painting
 * tests can compare the exact skin calls each hook makes. The last tests follow the plug-in base
 * through load, a colour change and unload, and the library's count of objects freed after it was
 * finalised.
 */
#include "framework/UpdateDesign.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

#include "components/QV_CaptionPanel.h"
#include "components/QV_Panel.h"
#include "components/QV_custom_button.h"
#include "components/QV_splitter.h"
#include "components/grids/QV_tree_grid.h"
#include "framework/Window.h"
#include "framework/vcl_qv_PluginBase.h"
#include "platform/devex/devex.h"
#include "platform/devex/dxCore.h"
#include "platform/devex/dxSkins.h"
#include "platform/host/Host.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/TestDriver.h"

namespace {

using DrawCall = TdxCustomRibbonSkin::DrawCall;

}  // namespace

// Read back in failure messages.
void PrintTo(const TdxCustomRibbonSkin::DrawCall& call, std::ostream* out) {
  *out << call.part << "(" << call.rect.left << ", " << call.rect.top << ", " << call.rect.right << ", "
       << call.rect.bottom << "; state " << call.state << ", accent " << call.accent << ")";
}

namespace {

// The dynamic type of a skin, taken by reference: an operand of typeid that calls a
// function would be evaluated there, which some compilers warn of.
const std::type_info& skin_type(const TdxCustomRibbonSkin& skin) { return typeid(skin); }

// Interface colour n of the test host: distinct for every index.
constexpr TColor colour(int n) { return 0x0A0000 + 0x0101 * n; }

// A host with a colour table of its own and the theme a test picks.
class UpdateDesignTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test starts from the driver's reset state and returns it there afterwards.
    vcl_test::reset();
    // With logging on, each skin records the parts it is asked to draw in draw_log().
    devex::log_skin_drawing(true);
    // Indices 0 to 18 each get colour(n); for example colour(4) is 0x0A0404, so a wrong index in
    // any mapping shows up as a different value.
    for (int n = 0; n <= 18; ++n) host.set_gui_color(n, static_cast<std::uint32_t>(colour(n)));
  }
  void TearDown() override {
    devex::log_skin_drawing(false);
    vcl_test::reset();
  }

  // The host whose handle every UpdateDesign in these tests is built from; tests change its theme
  // before building the object.
  ostrel::Host host;
};

class FormWithTag : public TForm {
 public:
  // No owner; the tag is what updateForm uses to pick the form's colour.
  explicit FormWithTag(int tag) : TForm(nullptr, 0) { SetTag(tag); }
};

// These subclasses add nothing; they exist because the walk applies some updates only to the exact
// class, and a subclass must be passed over.
class PanelSubclass : public QV_Panel {
 public:
  using QV_Panel::QV_Panel;
};

class ButtonSubclass : public QV_custom_button {
 public:
  using QV_custom_button::QV_custom_button;
};

class TreeGridSubclass : public QV_tree_grid {
 public:
  using QV_tree_grid::QV_tree_grid;
};

class ManagerSubclass : public TdxBarManager {
 public:
  using TdxBarManager::TdxBarManager;
};

// A form of the plug-in placed inside another form.
class EmbeddedWindow : public vcl_qv::Window {
 public:
  // A plug-in Window with no owner, set inside another form to check that embedded forms are
  // coloured by their own tag.
  EmbeddedWindow() : vcl_qv::Window(nullptr) {}
};

template <class Control>
Control* add(TWinControl* parent, int tag = 0) {
  // The parent is also the owner, so the control is destroyed with its form.
  auto* control = new Control(parent);
  // Owning is not enough for the walk: a control must also be in the parent's child list to be
  // reached by updateForm.
  control->SetParent(parent);
  control->SetTag(tag);
  return control;
}

TEST_F(UpdateDesignTest, ThemeTable) {
  struct Row {
    const char* name;
    int theme;
    const std::type_info& skin;
    const char16_t* skin_name;
    const char16_t* manager_skin_name;
    TBevelType splitter_bevel;  // from bvtRaised
    TColor border_hi;
  };
  const Row rows[] = {
      {"dark", 2, typeid(TdxBlackRibbon2010Skin), u"Office2013DarkGray", u"Office2010Black", TBevelType::bvtStripes,
       colour(4)},
      {"blue", 1, typeid(TdxBlueRibbonSkin), u"Office2007Blue", u"Office2007Blue", TBevelType::bvtStripes, colour(4)},
      {"light", 0, typeid(TdxWhiteRibbon2013Skin), u"Office2013White", u"Office2013LightGray", TBevelType::bvtDots,
       colour(0)},
      // Light skins, but the splitters keep their bevel and panels take the colour 4.
      {"unknown", 7, typeid(TdxWhiteRibbon2013Skin), u"Office2013White", u"Office2013LightGray",
       TBevelType::bvtRaised, colour(4)},
      {"negative", -1, typeid(TdxWhiteRibbon2013Skin), u"Office2013White", u"Office2013LightGray",
       TBevelType::bvtRaised, colour(4)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The theme is read when the object is built (and again on skinChanged), so it is set before
    // each construction.
    host.set_gui_theme(row.theme);
    vcl_qv::UpdateDesign design(host.handle());
    EXPECT_EQ(skin_type(*design.ribbonSkin()), row.skin);
    // getCurrentRibbonSkin builds a new skin on each call, separate from the one the object holds;
    // the test deletes it through unique_ptr.
    std::unique_ptr<TdxCustomRibbonSkin> fresh(design.getCurrentRibbonSkin());
    EXPECT_EQ(skin_type(*fresh), row.skin);
    EXPECT_NE(fresh.get(), design.ribbonSkin());
    EXPECT_EQ(design.getCurrentSkinName().str(), row.skin_name);
    EXPECT_EQ(design.getCurrentSkinNameForManager().str(), row.manager_skin_name);

    FormWithTag form(0);
    auto* splitter = add<QV_splitter>(&form);
    splitter->setBevelType(TBevelType::bvtRaised);
    auto* panel = add<QV_Panel>(&form);
    // The splitter starts raised, so the row's bevel shows what the theme turns a raised bevel
    // into.
    design.updateForm(&form);
    EXPECT_EQ(splitter->BevelType(), row.splitter_bevel);
    EXPECT_TRUE(splitter->Beveled());
    // The splitter's colours use the same indices in every theme: 1 for the body, 0 and 5 for the
    // borders.
    EXPECT_EQ(splitter->Color(), colour(1));
    EXPECT_EQ(splitter->ColorBorderHi(), colour(0));
    EXPECT_EQ(splitter->ColorBorderLo(), colour(5));
    // Known themes give the panel border colour(4), except light, which uses colour(0); unknown
    // and negative themes keep colour(4).
    EXPECT_EQ(panel->ColorBorderHi(), row.border_hi);
    EXPECT_EQ(panel->ColorBorderLo(), colour(5));
  }
}

TEST_F(UpdateDesignTest, WithoutTheHostEverythingReadsLightAndBlack) {
  // No host: the skin falls back to the light one and every colour reads as 0, whatever the tags.
  vcl_qv::UpdateDesign design(nullptr);
  EXPECT_EQ(skin_type(*design.ribbonSkin()), typeid(TdxWhiteRibbon2013Skin));
  FormWithTag form(2);
  auto* panel = add<QV_Panel>(&form, 1);
  design.updateForm(&form);
  EXPECT_EQ(form.Color(), 0);
  EXPECT_EQ(panel->Color(), 0);
  EXPECT_EQ(panel->ColorBorderHi(), 0);
}

TEST_F(UpdateDesignTest, FormAndPanelColoursByTag) {
  struct Row {
    const char* name;
    int tag;
    TColor expected;
  };
  // Tags 0 to 3 pick colour(tag) for both form and panel; any other tag, such as 4 or -3, falls
  // back to colour(0).
  const Row rows[] = {
      {"zero", 0, colour(0)}, {"one", 1, colour(1)},   {"two", 2, colour(2)},
      {"three", 3, colour(3)}, {"four", 4, colour(0)}, {"minus three", -3, colour(0)},
  };
  // One object serves every row; each row builds a new form, so earlier rows leave nothing behind.
  vcl_qv::UpdateDesign design(host.handle());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FormWithTag form(row.tag);
    auto* panel = add<QV_Panel>(&form, row.tag);
    design.updateForm(&form);
    EXPECT_EQ(form.Color(), row.expected);
    EXPECT_EQ(panel->Color(), row.expected);
  }
}

TEST_F(UpdateDesignTest, PanelTagsMinusOneAndMinusTwo) {
  vcl_qv::UpdateDesign design(host.handle());
  FormWithTag form(2);
  // -1: the parent's colour.
  auto* follows = add<QV_Panel>(&form, -1);
  // -2: keeps its own colour, but gets its borders and its children are updated.
  auto* keeps = add<QV_Panel>(&form, -2);
  // Set before the walk; tag -2 must leave this colour in place.
  keeps->SetColor(0x123456);
  // Reached only through the -2 panel, so its colour(3) shows that the walk went into that panel's
  // children.
  auto* inner = add<QV_Panel>(keeps, 3);
  design.updateForm(&form);

  // Tag -1 sets ParentColor, so the panel shows the form's colour(2) instead of a colour of its
  // own.
  EXPECT_TRUE(follows->ParentColor());
  EXPECT_EQ(follows->Color(), colour(2));
  EXPECT_EQ(follows->ColorBorderLo(), colour(5));
  EXPECT_EQ(keeps->Color(), 0x123456);
  EXPECT_FALSE(keeps->ParentColor());
  EXPECT_EQ(keeps->ColorBorderHi(), colour(0));
  EXPECT_EQ(keeps->ColorBorderLo(), colour(5));
  EXPECT_EQ(inner->Color(), colour(3));
}

TEST_F(UpdateDesignTest, OnlyTheExactPanelClassIsColouredButSubclassesAreWalkedInto) {
  vcl_qv::UpdateDesign design(host.handle());
  FormWithTag form(0);
  auto* caption_panel = add<QV_CaptionPanel>(&form, 1);
  caption_panel->SetColor(0x111111);
  auto* in_caption_panel = add<QV_Panel>(caption_panel, 1);
  auto* subclass = add<PanelSubclass>(&form, 1);
  subclass->SetColor(0x222222);
  // Recorded before the walk, to show that the walk leaves the subclass's borders as they were.
  const TColor subclass_border = subclass->ColorBorderHi();
  auto* in_subclass = add<QV_Panel>(subclass, 2);
  design.updateForm(&form);

  EXPECT_EQ(caption_panel->Color(), 0x111111);
  EXPECT_EQ(subclass->Color(), 0x222222);
  EXPECT_EQ(subclass->ColorBorderHi(), subclass_border);
  // Both panels inside are exact QV_Panel objects and take colour(tag), even though their parents
  // were skipped.
  EXPECT_EQ(in_caption_panel->Color(), colour(1));
  EXPECT_EQ(in_subclass->Color(), colour(2));
}

TEST_F(UpdateDesignTest, PageControlPagesAreWalkedIntoButNotColoured) {
  host.set_gui_theme(1);
  vcl_qv::UpdateDesign design(host.handle());
  FormWithTag form(0);
  auto* pages = add<TcxPageControl>(&form);
  // The sheets are owned by the form and joined to the page control through SetPageControl, which
  // makes them its pages.
  auto* first = new TcxTabSheet(&form);
  first->SetPageControl(pages);
  auto* second = new TcxTabSheet(&form);
  second->SetPageControl(pages);
  second->SetColor(0x333333);
  auto* in_second = add<QV_Panel>(second, 3);
  // A page control inside a panel on the first page; its sheet and the panel in it are reached
  // only through both page controls.
  auto* nested = add<TcxPageControl>(add<QV_Panel>(first, 1));
  auto* deep = new TcxTabSheet(&form);
  deep->SetPageControl(nested);
  auto* in_deep = add<QV_Panel>(deep, 2);
  ASSERT_EQ(pages->PageCount(), 2);
  design.updateForm(&form);

  // The native style is switched off so the named skin is the one drawn.
  EXPECT_FALSE(pages->LookAndFeel()->NativeStyle);
  EXPECT_EQ(pages->LookAndFeel()->SkinName.str(), u"Office2007Blue");
  // Pages are walked into but keep their own colour.
  EXPECT_EQ(second->Color(), 0x333333);
  EXPECT_EQ(in_second->Color(), colour(3));
  EXPECT_EQ(nested->LookAndFeel()->SkinName.str(), u"Office2007Blue");
  EXPECT_EQ(in_deep->Color(), colour(2));
}

TEST_F(UpdateDesignTest, TreeGridsTakeTheInterfaceColours) {
  vcl_qv::UpdateDesign design(host.handle());
  FormWithTag form(0);
  auto* pages = add<TcxPageControl>(&form);
  auto* page = new TcxTabSheet(&form);
  page->SetPageControl(pages);
  auto* grid = add<QV_tree_grid>(page);
  // The grid gets its own copy of the default text elements, so the check at the end can compare
  // against the untouched defaults.
  TEXT_ELEM elements[kDefaultTextElemCount];
  std::copy(DefaultTextElems, DefaultTextElems + kDefaultTextElemCount, elements);
  grid->setTextElemTable(elements);
  // A grid of another class, inside a panel: walked into, not coloured.
  auto* subclass = add<TreeGridSubclass>(add<QV_Panel>(&form));
  auto* in_subclass = add<QV_Panel>(subclass, 2);
  // Error and focused-border colours are recorded before the walk, to show that the walk leaves
  // them as they were.
  const TColor error = grid->Colors()->ErrorColor();
  const TColor focused_border = grid->Colors()->FocusedBorder();
  const TColor subclass_border = subclass->Colors()->BorderHi();
  design.updateForm(&form);

  const QV_Colors& c = *grid->Colors();
  const std::vector<TColor> got = {c.BorderHi(),         c.BorderLo(),         c.HeaderBorderHi(),  c.HeaderBorderLo(),
                                   c.GradientHi(),       c.GradientLo(),       c.SelGradientHi(),   c.SelGradientLo(),
                                   c.SelGradientMid(),   c.FocusGradientHi(),  c.FocusGradientLo(), c.FocusGradientMid(),
                                   c.LineColor(),        c.Background()};
  const std::vector<TColor> want = {colour(4),  colour(5),  colour(8),  colour(9),  colour(11),
                                    colour(12), colour(16), colour(18), colour(17), colour(13),
                                    colour(15), colour(14), colour(7),  colour(6)};
  EXPECT_EQ(got, want);
  EXPECT_EQ(c.ErrorColor(), error);
  EXPECT_EQ(c.FocusedBorder(), focused_border);
  // Text element 8 gets the background colour(1), element 9 white, and element 1 only its text
  // colour(10), with its background unchanged.
  EXPECT_EQ(elements[8].BackColor, colour(1));
  EXPECT_EQ(elements[9].BackColor, clWhite);
  EXPECT_EQ(elements[1].TextColor, colour(10));
  EXPECT_EQ(elements[1].BackColor, DefaultTextElems[1].BackColor);
  EXPECT_EQ(subclass->Colors()->BorderHi(), subclass_border);
  EXPECT_EQ(in_subclass->Color(), colour(2));
}

TEST_F(UpdateDesignTest, TabControlRibbonManagerButtonAndEmbeddedForm) {
  host.set_gui_theme(2);
  vcl_qv::UpdateDesign design(host.handle());
  FormWithTag form(0);
  auto* tabs = add<TcxTabControl>(&form);
  auto* in_tabs = add<QV_Panel>(tabs, 1);
  auto* ribbon = add<TdxRibbon>(&form);
  // The managers are owned by the form but are not controls with a parent; the walk finds them
  // through ownership, and only the exact TdxBarManager class.
  auto* manager = new TdxBarManager(&form);
  auto* other_manager = new ManagerSubclass(&form);
  // A manager owned by a panel is the panel's to update, and it is.
  auto* panel = add<QV_Panel>(&form, 0);
  auto* panel_manager = new TdxBarManager(panel);
  auto* button = add<QV_custom_button>(&form);
  auto* button_subclass = add<ButtonSubclass>(&form);
  // An embedded plug-in form, coloured by its own tag 3 rather than by the tag of the outer form.
  auto* embedded = CreateForm<EmbeddedWindow>();
  embedded->SetTag(3);
  embedded->SetParent(&form);
  auto* in_embedded = add<QV_Panel>(embedded, 2);
  design.updateForm(&form);

  EXPECT_FALSE(tabs->LookAndFeel()->NativeStyle);
  EXPECT_EQ(tabs->LookAndFeel()->SkinName.str(), u"Office2013DarkGray");
  EXPECT_EQ(in_tabs->Color(), colour(1));
  ASSERT_NE(ribbon->ColorScheme(), nullptr);
  EXPECT_EQ(skin_type(*ribbon->ColorScheme()), typeid(TdxBlackRibbon2010Skin));
  // The ribbon gets its own skin object, not the one the design holds.
  EXPECT_NE(ribbon->ColorScheme(), design.ribbonSkin());
  EXPECT_EQ(manager->LookAndFeel()->SkinName.str(), u"Office2010Black");
  EXPECT_EQ(other_manager->LookAndFeel()->SkinName.str(), u"");
  EXPECT_EQ(panel_manager->LookAndFeel()->SkinName.str(), u"Office2010Black");
  // Only the exact button class gets the drop-down width 15; the subclass keeps 10.
  EXPECT_EQ(button->DropDownWidth(), 15);
  EXPECT_EQ(button_subclass->DropDownWidth(), 10);
  EXPECT_EQ(embedded->Color(), colour(3));
  EXPECT_EQ(in_embedded->Color(), colour(2));
}

TEST_F(UpdateDesignTest, TheFourSingleUpdatesDoWhatTheWalkDoes) {
  vcl_qv::UpdateDesign design(host.handle());
  FormWithTag form(0);
  auto* pages = add<TcxPageControl>(&form);
  auto* page = new TcxTabSheet(&form);
  page->SetPageControl(pages);
  auto* in_page = add<QV_Panel>(page, 1);
  // The single update does what the walk does for this control: it applies the skin and colours
  // the panel on its page.
  design.updatePageControl(pages);
  EXPECT_EQ(pages->LookAndFeel()->SkinName.str(), u"Office2013White");
  EXPECT_EQ(in_page->Color(), colour(1));

  auto* tabs = add<TcxTabControl>(&form);
  auto* in_tabs = add<QV_Panel>(tabs, 2);
  design.updateTabControl(tabs);
  EXPECT_EQ(tabs->LookAndFeel()->SkinName.str(), u"Office2013White");
  EXPECT_EQ(in_tabs->Color(), colour(2));

  auto* ribbon = add<TdxRibbon>(&form);
  const int skins = devex::live_ribbon_skins();
  design.updateRibbon(ribbon);
  // Two updates leave one more live skin, not two, because the second call's skin replaces the
  // first and the first is freed.
  design.updateRibbon(ribbon);  // the ribbon frees the skin it had
  EXPECT_EQ(devex::live_ribbon_skins(), skins + 1);

  auto* button = add<ButtonSubclass>(&form);
  design.updateCustomButton(button);
  // Unlike the walk, the single update applies to a subclass too.
  EXPECT_EQ(button->DropDownWidth(), 15);
}

TEST_F(UpdateDesignTest, SkinChangedReplacesTheHeldSkin) {
  const int skins = devex::live_ribbon_skins();
  {
    vcl_qv::UpdateDesign design(host.handle());
    TdxCustomRibbonSkin* first = design.ribbonSkin();
    // The design holds the only reference to its skin.
    EXPECT_EQ(first->ReferenceCount(), 1);
    EXPECT_EQ(devex::live_ribbon_skins(), skins + 1);

    // The same theme: still a new object of the same class, the old one freed.
    design.skinChanged();
    EXPECT_NE(design.ribbonSkin(), first);
    EXPECT_EQ(skin_type(*design.ribbonSkin()), typeid(TdxWhiteRibbon2013Skin));
    EXPECT_EQ(design.ribbonSkin()->ReferenceCount(), 1);
    // The live count does not change after replacing, so the old skin was freed.
    EXPECT_EQ(devex::live_ribbon_skins(), skins + 1);

    host.set_gui_theme(2);
    design.skinChanged();
    EXPECT_EQ(skin_type(*design.ribbonSkin()), typeid(TdxBlackRibbon2010Skin));
    EXPECT_EQ(devex::live_ribbon_skins(), skins + 1);
  }
  // Destroying the design frees its skin, so the count returns to where the test started.
  EXPECT_EQ(devex::live_ribbon_skins(), skins);
}

TEST_F(UpdateDesignTest, TheLastObjectPaintsTheButtonsAndItsDeletionClearsTheHooks) {
  // Constructing an UpdateDesign installs the static draw hooks of QV_custom_button.
  auto first = std::make_unique<vcl_qv::UpdateDesign>(host.handle());
  FormWithTag form(0);
  form.SetBounds(0, 0, 100, 40);
  auto* button = add<QV_custom_button>(&form);
  button->SetBounds(0, 0, 40, 20);
  button->SetGroupIndex(1);
  // A down button in a group is drawn by the normal hook with the down background, which shows up
  // as one logged skin call.
  button->SetDown(true);
  // The returned device context is released at once; only the drawing log is checked.
  DeleteDC(vcl_test::render(&form));  // paints through the hooks
  EXPECT_EQ(first->ribbonSkin()->draw_log().size(), 1u);

  auto second = std::make_unique<vcl_qv::UpdateDesign>(host.handle());
  first.reset();  // the hooks are the second's: they stay
  ASSERT_TRUE(QV_custom_button::m_draw_normal);
  DeleteDC(vcl_test::render(&form));
  EXPECT_EQ(second->ribbonSkin()->draw_log().size(), 1u);

  second.reset();
  // With the last object gone all three hooks are empty, so a button is painted without them.
  EXPECT_FALSE(QV_custom_button::m_draw_normal);
  EXPECT_FALSE(QV_custom_button::m_draw_hover);
  EXPECT_FALSE(QV_custom_button::m_draw_down);
  DeleteDC(vcl_test::render(&form));  // no background now, and nothing to call
}

// The button painting: which skin parts each hook draws, in which states.
class ButtonPaintingTest : public UpdateDesignTest {
 protected:
  void SetUp() override {
    UpdateDesignTest::SetUp();
    // A new design for each test installs the hooks the cases call directly.
    design = std::make_unique<vcl_qv::UpdateDesign>(host.handle());
    form = std::make_unique<FormWithTag>(0);
    form->SetBounds(0, 0, 200, 100);
    // Owned by the form; buttons given this menu act as drop-down buttons.
    menu = new TPopupMenu(form.get());
    // The hooks draw onto this bitmap's canvas; only the log of skin calls is checked, not its
    // pixels.
    canvas_bitmap.SetSize(60, 60);
  }
  void TearDown() override {
    // The form and its buttons go before the design that installed the hooks.
    form.reset();
    design.reset();
    UpdateDesignTest::TearDown();
  }

  // The defaults are an enabled horizontal button, not down, with no menu and no separator, that
  // would stay down if disabled.
  struct Setup {
    bool vertical = false;
    bool menu = false;
    bool whole = false;
    bool down = false;
    bool enabled = true;
    bool down_when_disabled = true;
    bool separator = false;
    bool in_zone = false;
  };

  // A 40 x 20 button (20 x 40 when vertical) with the look's drop-down width.
  QV_custom_button* make(const Setup& setup) {
    auto* button = add<QV_custom_button>(form.get());
    // A speed button stays down only in a group of its own.
    button->SetGroupIndex(++groups);
    // Lets a button in its own group be up, so down = false stays false.
    button->SetAllowAllUp(true);
    if (setup.separator) button->setSeparator(true);
    button->SetVertical(setup.vertical);
    button->SetBounds(10, 10, setup.vertical ? 20 : 40, setup.vertical ? 40 : 20);
    // Given the look's drop-down width before the menu and states are set.
    design->updateCustomButton(button);
    if (setup.menu) button->SetPopupMenu(menu);
    button->SetWholeBtnDropDown(setup.whole);
    button->SetDown(setup.down);
    button->SetEnabled(setup.enabled);
    button->SetDownWhenDisabled(setup.down_when_disabled);
    // Into the zone (2 pixels from the far edge) or onto the main part.
    const int along = setup.in_zone ? 38 : 5;
    // Moves the pointer over the button; 38 on a 40-pixel length is past the zone start 26, and 5
    // is in the main part.
    vcl_test::move(button, setup.vertical ? 10 : along, setup.vertical ? along : 10);
    return button;
  }

  std::vector<DrawCall> draw(const QV_custom_button::DrawHook& hook, QV_custom_button* button) {
    // Cleared first, so the result holds only the calls this one hook makes.
    design->ribbonSkin()->clear_draw_log();
    hook(button, canvas_bitmap.Canvas());
    return design->ribbonSkin()->draw_log();
  }

  struct HookCase {
    const char* name;
    Setup setup;
    std::vector<DrawCall> expected;
  };

  void check(const QV_custom_button::DrawHook& hook, const std::vector<HookCase>& cases) {
    for (const HookCase& c : cases) {
      SCOPED_TRACE(c.name);
      QV_custom_button* button = make(c.setup);
      // Only a split button tracks the zone.
      ASSERT_EQ(button->in_drop_down_zone(), c.setup.in_zone && c.setup.menu && !c.setup.whole);
      EXPECT_EQ(draw(hook, button), c.expected);
    }
  }

  std::unique_ptr<vcl_qv::UpdateDesign> design;
  std::unique_ptr<FormWithTag> form;
  TPopupMenu* menu = nullptr;
  TBitmap canvas_bitmap;
  int groups = 0;
};

// Rectangles of the 40 x 20 and 20 x 40 buttons with the drop-down width 15: the zone
// starts at 40 + 1 - 15 = 26; the arrow lies at ((80 - 15 - 5) / 2, (20 - 3) / 2) across
// a horizontal button and at ((20 - 4) / 2, (80 - 15 - 4) / 2) along a vertical one.
const TRect kWide(0, 0, 40, 20), kWideMain(0, 0, 26, 20), kWideDrop(26, 0, 40, 20), kWideArrow(30, 8, 35, 12);
const TRect kTall(0, 0, 20, 40), kTallMain(0, 0, 20, 26), kTallDrop(0, 26, 20, 40), kTallArrow(8, 30, 13, 34);

// Skin parts are logged with accent 1, arrows with -1, and the separator with both state and
// accent -1.
DrawCall part(const char* name, const TRect& rect, int state) { return {name, rect, state, 1}; }
DrawCall arrow(const TRect& rect, int state) { return {"DrawArrowDown", rect, state, -1}; }
DrawCall separator(const TRect& rect) { return {"DrawItemSeparator", rect, -1, -1}; }

// The normal hook draws only what must show at rest: the arrow, the down background and the
// separator.
TEST_F(ButtonPaintingTest, NormalHook) {
  const std::vector<HookCase> cases = {
      {"plain: nothing", {}, {}},
      {"popup menu: the arrow alone", {.menu = true}, {arrow(kWideArrow, 3)}},
      {"popup menu, pointer in zone", {.menu = true, .in_zone = true}, {arrow(kWideArrow, 4)}},
      {"whole-button menu, vertical", {.vertical = true, .menu = true, .whole = true}, {arrow(kTallArrow, 3)}},
      {"down", {.down = true}, {part("DrawLargeButton", kWide, 7)}},
      {"down with menu", {.menu = true, .down = true}, {part("DrawLargeButton", kWide, 7), arrow(kWideArrow, 3)}},
      {"down, disabled, down when disabled", {.down = true, .enabled = false}, {part("DrawLargeButton", kWide, 7)}},
      {"down, disabled", {.down = true, .enabled = false, .down_when_disabled = false}, {}},
      {"separator", {.separator = true}, {separator(TRect(2, 0, 38, 20))}},
      {"vertical separator", {.vertical = true, .separator = true}, {separator(TRect(0, 2, 20, 38))}},
      // A separator never shows the arrow nor the down background.
      {"separator with menu, down", {.menu = true, .down = true, .separator = true}, {separator(TRect(2, 0, 38, 20))}},
  };
  check(QV_custom_button::m_draw_normal, cases);
}

// Hover draws the whole button in state 2, or 6 when down; a split button also draws its two
// parts, and the part under the pointer takes 2 while the other takes 3.
TEST_F(ButtonPaintingTest, HoverHook) {
  const std::vector<HookCase> cases = {
      {"plain", {}, {part("DrawSmallButton", kWide, 2)}},
      {"plain, down", {.down = true}, {part("DrawSmallButton", kWide, 6)}},
      {"whole-button menu", {.menu = true, .whole = true}, {part("DrawSmallButton", kWide, 2), arrow(kWideArrow, 3)}},
      {"whole-button menu, down",
       {.menu = true, .whole = true, .down = true},
       {part("DrawSmallButton", kWide, 6), arrow(kWideArrow, 3)}},
      {"split, horizontal",
       {.menu = true},
       {part("DrawSmallButton", kWide, 2), part("DrawSmallButtonDropButtonMainPart", kWideMain, 2),
        part("DrawSmallButtonDropButtonArrowPart", kWideDrop, 3), arrow(kWideArrow, 3)}},
      {"split, horizontal, in zone",
       {.menu = true, .in_zone = true},
       {part("DrawSmallButton", kWide, 2), part("DrawSmallButtonDropButtonMainPart", kWideMain, 3),
        part("DrawSmallButtonDropButtonArrowPart", kWideDrop, 2), arrow(kWideArrow, 4)}},
      {"split, horizontal, down, in zone",
       {.menu = true, .down = true, .in_zone = true},
       {part("DrawSmallButton", kWide, 6), part("DrawSmallButtonDropButtonMainPart", kWideMain, 6),
        part("DrawSmallButtonDropButtonArrowPart", kWideDrop, 2), arrow(kWideArrow, 4)}},
      {"split, vertical",
       {.vertical = true, .menu = true},
       {part("DrawLargeButtonDropButtonMainPart", kTallMain, 2),
        part("DrawLargeButtonDropButtonArrowPart", kTallDrop, 3), arrow(kTallArrow, 3)}},
      {"split, vertical, in zone",
       {.vertical = true, .menu = true, .in_zone = true},
       {part("DrawLargeButtonDropButtonMainPart", kTallMain, 3),
        part("DrawLargeButtonDropButtonArrowPart", kTallDrop, 2), arrow(kTallArrow, 4)}},
      {"split, vertical, down",
       {.vertical = true, .menu = true, .down = true},
       {part("DrawLargeButtonDropButtonMainPart", kTallMain, 6),
        part("DrawLargeButtonDropButtonArrowPart", kTallDrop, 3), arrow(kTallArrow, 3)}},
  };
  check(QV_custom_button::m_draw_hover, cases);
}

// The down hook draws the pressed part in state 4; a split button's other part takes 3.
TEST_F(ButtonPaintingTest, DownHook) {
  const std::vector<HookCase> cases = {
      {"plain", {}, {part("DrawSmallButton", kWide, 4)}},
      {"whole-button menu", {.menu = true, .whole = true}, {part("DrawSmallButton", kWide, 4), arrow(kWideArrow, 3)}},
      {"split, horizontal",
       {.menu = true},
       {part("DrawSmallButtonDropButtonMainPart", kWideMain, 4),
        part("DrawSmallButtonDropButtonArrowPart", kWideDrop, 3), arrow(kWideArrow, 3)}},
      {"split, horizontal, in zone",
       {.menu = true, .in_zone = true},
       {part("DrawSmallButtonDropButtonMainPart", kWideMain, 3),
        part("DrawSmallButtonDropButtonArrowPart", kWideDrop, 4), arrow(kWideArrow, 4)}},
      {"split, vertical",
       {.vertical = true, .menu = true},
       {part("DrawLargeButtonDropButtonMainPart", kTallMain, 4),
        part("DrawLargeButtonDropButtonArrowPart", kTallDrop, 3), arrow(kTallArrow, 3)}},
      {"split, vertical, in zone",
       {.vertical = true, .menu = true, .in_zone = true},
       {part("DrawLargeButtonDropButtonMainPart", kTallMain, 3),
        part("DrawLargeButtonDropButtonArrowPart", kTallDrop, 4), arrow(kTallArrow, 4)}},
  };
  check(QV_custom_button::m_draw_down, cases);
}

TEST_F(ButtonPaintingTest, ArrowOfOddSizes) {
  // The divisions truncate: a 41 x 21 button with the drop-down width 10.
  QV_custom_button* button = make({.menu = true});
  // With width 41, height 21 and drop-down width 10, x = (82 - 10 - 5) / 2 = 33 and y = (21 - 3) /
  // 2 = 9, giving (33, 9, 38, 13).
  button->SetBounds(0, 0, 41, 21);
  button->SetDropDownWidth(10);
  EXPECT_EQ(draw(QV_custom_button::m_draw_normal, button), std::vector<DrawCall>{arrow(TRect(33, 9, 38, 13), 3)});
  button->SetVertical(true);
  // Vertically, x = (21 - 4) / 2 = 8 and y = (82 - 10 - 4) / 2 = 34, giving (8, 34, 13, 38).
  button->SetBounds(0, 0, 21, 41);
  EXPECT_EQ(draw(QV_custom_button::m_draw_normal, button), std::vector<DrawCall>{arrow(TRect(8, 34, 13, 38), 3)});
}

TEST_F(ButtonPaintingTest, ThePaintedButtonShowsTheSkinsPixels) {
  // A split button at (10, 10), whose arrow lies at (40, 18) on the form.
  make({.menu = true});
  QV_custom_button* down = make({.down = true});
  down->SetLeft(100);
  QV_custom_button* separated = make({.menu = true, .separator = true});
  separated->SetTop(50);
  // Moves the pointer off every button so that only the normal hook paints.
  vcl_test::leave();  // all three in their normal state
  TdxCustomRibbonSkin* skin = design->ribbonSkin();
  // The arrow's top row is 5 pixels wide, its last drawn row 1 pixel; nothing else.
  const int ax = 10 + kWideArrow.left, ay = 10 + kWideArrow.top;
  EXPECT_EQ(vcl_test::pixel(form.get(), ax, ay), static_cast<COLORREF>(skin->glyph_colour(3)));
  EXPECT_EQ(vcl_test::pixel(form.get(), ax + 4, ay), static_cast<COLORREF>(skin->glyph_colour(3)));
  EXPECT_EQ(vcl_test::pixel(form.get(), ax + 2, ay + 2), static_cast<COLORREF>(skin->glyph_colour(3)));
  EXPECT_NE(vcl_test::pixel(form.get(), ax, ay + 2), static_cast<COLORREF>(skin->glyph_colour(3)));
  // The down button's background: the large button in the checked state.
  EXPECT_EQ(vcl_test::pixel(form.get(), 102, 12), static_cast<COLORREF>(skin->part_colour(7)));
  // The separator: its line in the middle, and no arrow in its zone.
  EXPECT_EQ(vcl_test::pixel(form.get(), 10 + 20, 55), static_cast<COLORREF>(skin->separator_colour()));
  EXPECT_NE(vcl_test::pixel(form.get(), ax, 50 + kWideArrow.top), static_cast<COLORREF>(skin->glyph_colour(3)));
}

// The plug-in base creates the look on load, renews its skin when the host's colours
// change, and frees it on unload before DevExpress goes.
TEST_F(UpdateDesignTest, PluginLoadColourChangeAndUnload) {
  const int skins = devex::live_ribbon_skins();
  const int freed_outside = devex::objects_freed_outside_library();
  vcl_qv::PluginBase plugin(nullptr, u"collisions");
  host.set_gui_theme(1);
  host.clear_calls();
  // Loading creates the static Window::updateDesign from the host handle, which also installs the
  // button hooks.
  plugin.on_plugin_load(host.handle(), true, nullptr);
  ASSERT_NE(vcl_qv::Window::updateDesign, nullptr);
  EXPECT_EQ(vcl_qv::Window::updateDesign->host(), host.handle());
  EXPECT_EQ(skin_type(*vcl_qv::Window::updateDesign->ribbonSkin()), typeid(TdxBlueRibbonSkin));
  EXPECT_TRUE(QV_custom_button::m_draw_normal);
  // The look is made after everything else that asks the host.
  ASSERT_FALSE(host.call_names().empty());
  EXPECT_EQ(host.call_names().back(), "get_gui_theme");
  EXPECT_EQ(devex::live_ribbon_skins(), skins + 1);

  host.set_gui_theme(2);
  host.clear_calls();
  TdxCustomRibbonSkin* before = vcl_qv::Window::updateDesign->ribbonSkin();
  plugin.on_gui_colors_change();
  // A colour change asks the host for its theme between two touch-mode queries and then replaces
  // the skin.
  EXPECT_EQ(host.call_names(), (std::vector<std::string>{"is_touch_mode", "get_gui_theme", "is_touch_mode"}));
  EXPECT_NE(vcl_qv::Window::updateDesign->ribbonSkin(), before);
  EXPECT_EQ(skin_type(*vcl_qv::Window::updateDesign->ribbonSkin()), typeid(TdxBlackRibbon2010Skin));
  EXPECT_EQ(devex::live_ribbon_skins(), skins + 1);

  plugin.on_plugin_unload();
  // Unloading clears both statics and the hooks and frees the skin.
  EXPECT_EQ(vcl_qv::Window::updateDesign, nullptr);
  EXPECT_EQ(vcl_qv::Window::localizer, nullptr);
  EXPECT_FALSE(QV_custom_button::m_draw_normal);
  EXPECT_EQ(devex::live_ribbon_skins(), skins);
  // The skin went while DevExpress was still initialised.
  EXPECT_EQ(devex::objects_freed_outside_library(), freed_outside);
}

TEST(DevexLibrary, AnObjectFreedAfterFinalisingIsCounted) {
  const int freed_outside = devex::objects_freed_outside_library();
  // Counted only when an object is deleted after dxFinalize; the plug-in test relies on this
  // counter.
  dxInitialize();
  auto* skin = new TdxBlueRibbonSkin;
  dxFinalize();
  delete skin;
  EXPECT_EQ(devex::objects_freed_outside_library(), freed_outside + 1);
}

}  // namespace
