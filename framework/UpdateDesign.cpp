// The common look: the theme table, the colour rules by Tag, the walk over a form's
// controls, and the custom buttons' background painting with the held ribbon skin.
#include "framework/UpdateDesign.h"

#include <optional>
#include <typeinfo>

#include "components/QV_Panel.h"
#include "components/QV_custom_button.h"
#include "components/QV_splitter.h"
#include "components/grids/QV_tree_grid.h"
#include "framework/Window.h"
#include "framework/viewer_functions.h"
#include "platform/assertions.h"
#include "platform/devex/devex.h"
#include "platform/devex/dxSkins.h"

namespace vcl_qv {

namespace {

// What one theme of the host looks like.
struct ThemeLook {
  TdxCustomRibbonSkin* (*new_ribbon_skin)();
  const char16_t* skin_name;          // controls' look and feel
  const char16_t* manager_skin_name;  // bar managers
  std::optional<TBevelType> splitter_bevel;  // none: the splitters keep theirs
  int panel_border_hi;                       // the interface colour of the panels' light border
};

template <class Skin>
TdxCustomRibbonSkin* new_skin() {
  return new Skin;
}

// The host's theme: 2 dark, 1 blue, 0 light; any other value is light too, but leaves
// the splitters alone and gives the panels the border colour of the coloured themes.
const ThemeLook& theme_look(int theme) {
  static const ThemeLook dark{new_skin<TdxBlackRibbon2010Skin>, u"Office2013DarkGray", u"Office2010Black",
                              TBevelType::bvtStripes, 4};
  static const ThemeLook blue{new_skin<TdxBlueRibbonSkin>, u"Office2007Blue", u"Office2007Blue",
                              TBevelType::bvtStripes, 4};
  static const ThemeLook light{new_skin<TdxWhiteRibbon2013Skin>, u"Office2013White", u"Office2013LightGray",
                               TBevelType::bvtDots, 0};
  static const ThemeLook other{new_skin<TdxWhiteRibbon2013Skin>, u"Office2013White", u"Office2013LightGray",
                               std::nullopt, 4};
  switch (theme) {
    case 2: return dark;
    case 1: return blue;
    case 0: return light;
    default: return other;
  }
}

// The interface colour that a Tag selects: 1, 2 or 3 that colour, anything else 0.
int tag_colour_index(int tag) { return tag >= 1 && tag <= 3 ? tag : 0; }

// The accent value of every button part.
constexpr int kAccent = 1;
// The drop-down zone's width that the look gives every custom button.
constexpr int kDropDownWidth = 15;

// A child control that the walk treats by its exact class (a subclass does not match).
struct ExactClassRule {
  const std::type_info& type;
  void (*apply)(UpdateDesign& design, TControl* control);
};

template <class Control, void (UpdateDesign::*update)(Control*)>
ExactClassRule rule() {
  return {typeid(Control), [](UpdateDesign& design, TControl* control) {
            (design.*update)(static_cast<Control*>(control));
          }};
}

// The page control, tab control, ribbon and button rules do what their own update
// operations do.
const std::vector<ExactClassRule>& exact_class_rules() {
  static const std::vector<ExactClassRule> rules{
      rule<QV_Panel, &UpdateDesign::updatePanel>(),
      rule<QV_splitter, &UpdateDesign::updateSplitter>(),
      rule<QV_tree_grid, &UpdateDesign::updateGrid>(),
      rule<TcxPageControl, &UpdateDesign::updatePageControl>(),
      rule<TcxTabControl, &UpdateDesign::updateTabControl>(),
      rule<TdxRibbon, &UpdateDesign::updateRibbon>(),
      rule<QV_custom_button, &UpdateDesign::updateCustomButton>(),
  };
  return rules;
}

void update_child(UpdateDesign& design, TControl* child) {
  for (const ExactClassRule& rule : exact_class_rules()) {
    if (typeid(*child) == rule.type) {
      rule.apply(design, child);
      return;
    }
  }
  // A form embedded in another takes its own colour rule.
  if (auto* form = dynamic_cast<Window*>(child)) {
    design.updateForm(form);
  } else if (auto* windowed = dynamic_cast<TWinControl*>(child)) {
    design.updateChildControls(windowed);
  }
}

bool has_menu(const QV_custom_button* button) { return button->PopupMenu() != nullptr; }
// The menu opens from a zone at the far edge; the rest of the button clicks.
bool is_split(const QV_custom_button* button) { return has_menu(button) && !button->WholeBtnDropDown(); }

// The button's rectangle cut where its drop-down zone starts: the main part before, the
// arrow part after.
struct SplitParts {
  TRect main;
  TRect arrow;
};

SplitParts split_parts(QV_custom_button* button) {
  const TRect r = button->ClientRect();
  SplitParts parts{r, r};
  if (button->Vertical()) {
    parts.main.bottom = parts.arrow.top = r.bottom + 1 - button->DropDownWidth();
  } else {
    parts.main.right = parts.arrow.left = r.right + 1 - button->DropDownWidth();
  }
  return parts;
}

// The object that the custom buttons' background hooks call.
UpdateDesign* hooks_owner = nullptr;

}  // namespace

UpdateDesign::UpdateDesign(void* host) : host_(host) {
  QV_custom_button::m_draw_normal = [this](QV_custom_button* b, TCanvas* c) { customButtonOnDrawNormal(b, c); };
  QV_custom_button::m_draw_hover = [this](QV_custom_button* b, TCanvas* c) { customButtonOnDrawHover(b, c); };
  QV_custom_button::m_draw_down = [this](QV_custom_button* b, TCanvas* c) { customButtonOnDrawDown(b, c); };
  hooks_owner = this;
  ribbon_skin_ = getCurrentRibbonSkin();
  ribbon_skin_->AddReference();
}

UpdateDesign::~UpdateDesign() {
  if (hooks_owner == this) {
    QV_custom_button::m_draw_normal = nullptr;
    QV_custom_button::m_draw_hover = nullptr;
    QV_custom_button::m_draw_down = nullptr;
    hooks_owner = nullptr;
  }
  ribbon_skin_->RemoveReference();
  delete ribbon_skin_;
}

void UpdateDesign::skinChanged() {
  if (ribbon_skin_ != nullptr) ribbon_skin_->RemoveReference();
  TdxCustomRibbonSkin* skin = getCurrentRibbonSkin();
  if (skin != ribbon_skin_ && ribbon_skin_ != nullptr) delete ribbon_skin_;
  ribbon_skin_ = skin;
  ribbon_skin_->AddReference();
}

TdxCustomRibbonSkin* UpdateDesign::getCurrentRibbonSkin() { return theme_look(theme()).new_ribbon_skin(); }

UnicodeString UpdateDesign::getCurrentSkinName() { return UnicodeString(theme_look(theme()).skin_name); }

UnicodeString UpdateDesign::getCurrentSkinNameForManager() {
  return UnicodeString(theme_look(theme()).manager_skin_name);
}

void UpdateDesign::updateForm(TForm* form) {
  COLL_ASSERT(form != nullptr);
  form->SetColor(gui_colour(tag_colour_index(form->Tag())));
  updateChildControls(form);
}

void UpdateDesign::updatePanel(QV_Panel* panel) {
  COLL_ASSERT(panel != nullptr);
  switch (panel->Tag()) {
    case -1: panel->SetParentColor(true); break;
    case -2: break;
    default: panel->SetColor(gui_colour(tag_colour_index(panel->Tag()))); break;
  }
  panel->set_colors(1, gui_colour(theme_look(theme()).panel_border_hi));
  panel->set_colors(0, gui_colour(5));
  updateChildControls(panel);
}

void UpdateDesign::updateSplitter(QV_splitter* splitter) {
  COLL_ASSERT(splitter != nullptr);
  splitter->SetBeveled(true);
  if (const std::optional<TBevelType> bevel = theme_look(theme()).splitter_bevel) splitter->setBevelType(*bevel);
  splitter->SetColor(gui_colour(1));
  splitter->setColorBorderHi(gui_colour(0));
  splitter->setColorBorderLo(gui_colour(5));
}

void UpdateDesign::updateGrid(QV_tree_grid* grid) {
  COLL_ASSERT(grid != nullptr);
  // The grid's colours (QV_Colors indexes) from the interface colours; the error colour
  // and the focused border stay.
  static const struct {
    int index;
    int gui;
  } kGridColours[] = {
      {QV_Colors::iBorderHi, 4},          {QV_Colors::iBorderLo, 5},          {QV_Colors::iHeaderBorderHi, 8},
      {QV_Colors::iHeaderBorderLo, 9},    {QV_Colors::iGradientHi, 11},       {QV_Colors::iGradientLo, 12},
      {QV_Colors::iSelGradientHi, 16},    {QV_Colors::iSelGradientLo, 18},    {QV_Colors::iSelGradientMid, 17},
      {QV_Colors::iFocusGradientHi, 13},  {QV_Colors::iFocusGradientLo, 15},  {QV_Colors::iFocusGradientMid, 14},
      {QV_Colors::iLineColor, 7},         {QV_Colors::iBackground, 6},
  };
  for (const auto& c : kGridColours) grid->Colors()->set_colors(c.index, gui_colour(c.gui));
  if (TEXT_ELEM* elements = grid->TextElemTable()) {
    elements[8].BackColor = gui_colour(1);  // unavailable field
    elements[9].BackColor = clWhite;        // basic field
    elements[1].TextColor = gui_colour(10);  // table header
  }
  grid->UpdateFrame();
}

void UpdateDesign::updateLookAndFeel(TcxLookAndFeel* look_and_feel) {
  COLL_ASSERT(look_and_feel != nullptr);
  look_and_feel->NativeStyle = false;
  look_and_feel->SkinName = getCurrentSkinName();
}

void UpdateDesign::updateManager(TdxBarManager* manager) {
  COLL_ASSERT(manager != nullptr);
  manager->LookAndFeel()->SkinName = getCurrentSkinNameForManager();
}

void UpdateDesign::updateChildControls(TWinControl* parent) {
  COLL_ASSERT(parent != nullptr);
  for (int i = 0; i < parent->ControlCount(); ++i) update_child(*this, parent->Controls(i));
  for (int i = 0; i < parent->ComponentCount(); ++i) {
    TComponent* component = parent->Components(i);
    if (typeid(*component) == typeid(TdxBarManager)) updateManager(static_cast<TdxBarManager*>(component));
  }
}

void UpdateDesign::updatePageControl(TcxPageControl* control) {
  COLL_ASSERT(control != nullptr);
  updateLookAndFeel(control->LookAndFeel());
  // The pages keep their colour; only what they hold is updated.
  for (int i = 0; i < control->PageCount(); ++i) updateChildControls(control->Pages(i));
}

void UpdateDesign::updateTabControl(TcxTabControl* control) {
  COLL_ASSERT(control != nullptr);
  updateLookAndFeel(control->LookAndFeel());
  updateChildControls(control);
}

void UpdateDesign::updateRibbon(TdxRibbon* ribbon) {
  COLL_ASSERT(ribbon != nullptr);
  ribbon->SetColorScheme(getCurrentRibbonSkin());
}

void UpdateDesign::updateCustomButton(QV_custom_button* button) {
  COLL_ASSERT(button != nullptr);
  button->SetDropDownWidth(kDropDownWidth);
}

void UpdateDesign::customButtonOnDrawNormal(QV_custom_button* button, TCanvas* canvas) {
  COLL_ASSERT(button != nullptr && canvas != nullptr);
  TRect r = button->ClientRect();
  if (button->Separator()) {
    // 2 pixels off both ends along the button.
    if (button->Vertical()) {
      r.top += 2;
      r.bottom -= 2;
    } else {
      r.left += 2;
      r.right -= 2;
    }
    ribbon_skin_->DrawItemSeparator(canvas->Handle(), r, button->Vertical());
    return;
  }
  if (button->Down() && (button->Enabled() || button->DownWhenDisabled()))
    ribbon_skin_->DrawLargeButton(canvas->Handle(), r, DXBAR_CHECKED, kAccent);
  if (has_menu(button)) customButtonDrawArrow(button, canvas);
}

void UpdateDesign::customButtonOnDrawHover(QV_custom_button* button, TCanvas* canvas) {
  COLL_ASSERT(button != nullptr && canvas != nullptr);
  HDC dc = canvas->Handle();
  const TRect r = button->ClientRect();
  const int whole = button->Down() ? DXBAR_HOTCHECK : DXBAR_HOT;
  if (!is_split(button)) {
    ribbon_skin_->DrawSmallButton(dc, r, whole, kAccent);
    if (has_menu(button)) customButtonDrawArrow(button, canvas);
    return;
  }
  const bool in_zone = button->in_drop_down_zone();
  const int main_state = button->Down() ? DXBAR_HOTCHECK : in_zone ? DXBAR_ACTIVE : DXBAR_HOT;
  const int arrow_state = in_zone ? DXBAR_HOT : DXBAR_ACTIVE;
  const SplitParts parts = split_parts(button);
  if (button->Vertical()) {
    ribbon_skin_->DrawLargeButtonDropButtonMainPart(dc, parts.main, main_state, kAccent);
    ribbon_skin_->DrawLargeButtonDropButtonArrowPart(dc, parts.arrow, arrow_state, kAccent);
  } else {
    ribbon_skin_->DrawSmallButton(dc, r, whole, kAccent);
    ribbon_skin_->DrawSmallButtonDropButtonMainPart(dc, parts.main, main_state, kAccent);
    ribbon_skin_->DrawSmallButtonDropButtonArrowPart(dc, parts.arrow, arrow_state, kAccent);
  }
  customButtonDrawArrow(button, canvas);
}

void UpdateDesign::customButtonOnDrawDown(QV_custom_button* button, TCanvas* canvas) {
  COLL_ASSERT(button != nullptr && canvas != nullptr);
  HDC dc = canvas->Handle();
  if (!is_split(button)) {
    ribbon_skin_->DrawSmallButton(dc, button->ClientRect(), DXBAR_PRESSED, kAccent);
    if (has_menu(button)) customButtonDrawArrow(button, canvas);
    return;
  }
  const bool in_zone = button->in_drop_down_zone();
  const int main_state = in_zone ? DXBAR_ACTIVE : DXBAR_PRESSED;
  const int arrow_state = in_zone ? DXBAR_PRESSED : DXBAR_ACTIVE;
  const SplitParts parts = split_parts(button);
  if (button->Vertical()) {
    ribbon_skin_->DrawLargeButtonDropButtonMainPart(dc, parts.main, main_state, kAccent);
    ribbon_skin_->DrawLargeButtonDropButtonArrowPart(dc, parts.arrow, arrow_state, kAccent);
  } else {
    ribbon_skin_->DrawSmallButtonDropButtonMainPart(dc, parts.main, main_state, kAccent);
    ribbon_skin_->DrawSmallButtonDropButtonArrowPart(dc, parts.arrow, arrow_state, kAccent);
  }
  customButtonDrawArrow(button, canvas);
}

void UpdateDesign::customButtonDrawArrow(QV_custom_button* button, TCanvas* canvas) {
  COLL_ASSERT(button != nullptr && canvas != nullptr);
  // 5 x 4 pixels: centred across the button, and in the drop-down zone along it.
  constexpr int kArrowWidth = 5, kArrowHeight = 4;
  const TRect r = button->ClientRect();
  const int ddw = button->DropDownWidth();
  TRect arrow;
  if (button->Vertical()) {
    arrow.top = (2 * r.bottom - ddw - 4) / 2;
    arrow.left = (r.left + r.right - 4) / 2;
  } else {
    arrow.left = (2 * r.right - ddw - 5) / 2;
    arrow.top = (r.top + r.bottom - 3) / 2;
  }
  arrow.right = arrow.left + kArrowWidth;
  arrow.bottom = arrow.top + kArrowHeight;
  ribbon_skin_->DrawArrowDown(canvas->Handle(), arrow, button->in_drop_down_zone() ? DXBAR_PRESSED : DXBAR_ACTIVE);
}

TColor UpdateDesign::gui_colour(int index) const { return static_cast<TColor>(::get_gui_color(host_, index)); }

int UpdateDesign::theme() const { return ::get_gui_theme(host_); }

}  // namespace vcl_qv
