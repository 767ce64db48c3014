/*
 * Builds the options page in code. The constructor lays out one top panel with two right-aligned
 * labels, each beside a drop-down list, then fills the lists. The tolerance list is filled from
 * kTolerances in order, so getEpsilonFromCombo turns the chosen index back into metres by indexing
 * the same array.
 */
#include "app/TformOptions.h"

#include <array>

#include "app/Plugin.h"
#include "components/QV_Panel.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/StdCtrls.h"

namespace gui {

namespace {

// The tolerances the page offers, in centimetres as the combo shows them and in metres.
struct Tolerance {
  const char16_t* text;
  double metres;
};
// The combo's index is the array index: index 2 shows 10 cm and gives 0.1 m.
constexpr std::array<Tolerance, 4> kTolerances{{{u"0", 0.0}, {u"1", 0.01}, {u"10", 0.1}, {u"50", 0.5}}};

// A label of the page: its text key in the panel at the given place.
TLabel* makeLabel(QV_Panel* panel, const char16_t* key, int left, int top, int width, TAlignment alignment) {
  auto* label = new TLabel(panel);
  label->SetParent(panel);
  label->SetAutoSize(false);
  label->SetAlignment(alignment);
  label->SetBounds(left, top, width, 13);
  label->SetCaption(key);
  return label;
}

TComboBox* makeCombo(QV_Panel* panel, const char16_t* name, int top) {
  auto* combo = new TComboBox(panel);
  combo->SetName(name);
  combo->SetParent(panel);
  combo->SetStyle(TComboBoxStyle::csDropDownList);
  // Every combo starts at x 104: a label's left of 8 plus its width of 88 plus the 8-pixel gap.
  combo->SetBounds(104, top, 89, 21);
  return combo;
}

}  // namespace

TformOptions::TformOptions(Plugin* plugin) : vcl_qv::Window(plugin), pluginObject(plugin) {
  SetName(u"formOptions");
  buildControls();
  prepareCombos();
}

void TformOptions::buildControls() {
  SetCaption(u"formOptions");
  SetClientSize(635, 259);
  Font()->SetName(u"Tahoma");
  // A negative font height is the character height in pixels, without the internal leading.
  Font()->SetHeight(-11);  // 8 pt

  Panel1 = new QV_Panel(this);
  Panel1->SetParent(this);
  Panel1->SetAlign(TAlign::alTop);
  Panel1->SetHeight(105);
  Panel1->SetBevelOuter(TBevelCut::bvNone);
  Panel1->SetCaption(u"");

  // Each label ends 8 pixels before its combo, level with the combo's text.
  Label2 = makeLabel(Panel1, u"text.Collisions", 8, 21, 88, TAlignment::taRightJustify);
  comboType = makeCombo(Panel1, u"comboType", 17);
  Label1 = makeLabel(Panel1, u"text.Epsilon", 8, 48, 88, TAlignment::taRightJustify);
  comboEpsilon = makeCombo(Panel1, u"comboEpsilon", 44);
  Label3 = makeLabel(Panel1, u"text.cm", 199, 48, 40, TAlignment::taLeftJustify);
}

void TformOptions::prepareCombos() {
  TStrings* types = comboType->Items();
  types->BeginUpdate();
  types->Clear();
  // Index 0 is All, index 1 is Near.
  types->Add(getText("text.All"));
  types->Add(getText("text.Near"));
  types->EndUpdate();
  comboType->SetItemIndex(0);

  TStrings* tolerances = comboEpsilon->Items();
  tolerances->BeginUpdate();
  tolerances->Clear();
  for (const Tolerance& tolerance : kTolerances) tolerances->Add(tolerance.text);
  tolerances->EndUpdate();
  comboEpsilon->SetItemIndex(0);
}

double TformOptions::getEpsilonFromCombo() const {
  const int index = comboEpsilon->ItemIndex();
  // No selection (-1) or an index beyond the list gives 0.0, the same as the first entry.
  if (index < 0 || index >= static_cast<int>(kTolerances.size())) return 0.0;
  return kTolerances[static_cast<std::size_t>(index)].metres;
}

}  // namespace gui
