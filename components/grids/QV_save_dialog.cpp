// The export's save dialog and its check box.
#include "components/grids/QV_save_dialog.h"

#include "base/TextId.h"

namespace {

// The check box's text in the dialog's template.
constexpr const char16_t* kTemplateCaption = u"Otwórz w domyślnym programie";

}  // namespace

QV_save_dialog::QV_save_dialog(TComponent* owner) : TSaveDialog(owner), check_box_caption_(kTemplateCaption) {}

bool QV_save_dialog::Execute() {
  if (OpenAfter) {
    check_box_checked_ = true;
    check_box_caption_ = GetLocalizationText(TXT_OPEN_IN_DEFAULT_APP);
  }
  return TSaveDialog::Execute();
}

void QV_save_dialog::ClickCheckBox() {
  check_box_checked_ = !check_box_checked_;
  OpenAfter = check_box_checked_;
}
