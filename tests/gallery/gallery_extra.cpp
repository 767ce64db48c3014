// Gallery page of the controls that only the 32-bit library carries: the check-box
// group, label group, group boxes and sum panel.
#include "tests/gallery/gallery.h"

#include <utility>

#include "components/extra/QV_GroupBox.h"
#include "components/extra/QV_check_group.h"
#include "components/extra/QV_label_group.h"
#include "components/extra/QV_sum_panel.h"

namespace {

// Builds one form with a check-box group, a label group, two group boxes and a sum panel, then
// writes its picture as groups_sum_panel.
void groups_and_sum_panel() {
  TForm form(nullptr);
  form.SetClientSize(470, 190);
  form.SetCaption(u"Groups and sum panel");
  auto* checks = new QV_check_group(&form);
  checks->SetParent(&form);
  checks->SetBounds(10, 10, 220, 100);
  checks->SetCaption(u"Elementy");
  // Each caption adds one check box, five in all, before the columns and states below are set.
  for (const char16_t* caption : {u"Ściany", u"Stropy", u"Belki", u"Słupy", u"Drzwi"})
    checks->CheckBoxes()->Add()->SetCaption(caption);
  checks->setColumnCount(2);
  // One box is checked and another disabled, so the picture shows both states beside plain ones.
  checks->setChecked(1, true);
  checks->CheckBoxes()->Items(4)->SetEnabled(false);
  checks->SetAutoSize(true);
  auto* labels = new QV_label_group(&form);
  labels->SetParent(&form);
  labels->SetBounds(240, 10, 220, 100);
  labels->SetCaption(u"Obiekt");
  // The second title is far longer than the first, so the picture shows titles of unequal length
  // side by side.
  for (auto [title, text] : {std::pair{u"Nazwa", u"Ściana 1"}, std::pair{u"Bardzo długi tytuł właściwości", u"Beton"}}) {
    LabelItem* item = labels->Labels()->Add();
    item->SetTitle(title);
    item->SetText(text);
  }
  labels->SetAutoSize(true);
  auto* plain = new QV_GroupBox(&form);
  plain->SetParent(&form);
  plain->SetBounds(10, 120, 220, 60);
  plain->SetCaption(u"Grupa");
  // This box has no caption and its border turned off, and it is sized like the sum panel beside
  // it.
  auto* borderless = new QV_GroupBox(&form);
  borderless->SetParent(&form);
  borderless->SetBounds(240, 150, 100, 30);
  borderless->setShowBorder(false);
  auto* sum = new QV_sum_panel(&form);
  sum->SetParent(&form);
  sum->SetBounds(350, 150, 100, 30);
  sum->SetMinWidth(60);
  sum->set_caption(u"Suma: 12,5 m³");
  form.Show();
  gallery::save(&form, "groups_sum_panel", true);
}

}  // namespace

GALLERY_PAGE(groups_and_sum_panel)
