/*
 * Holds the dialog's six texts and a queue of scripted steps in function-local statics. Execute
 * takes the oldest step, lets it act on the dialog, puts Color and CustomColors back when the step
 * answers cancel, and logs the dialog. With no step queued, it returns false and changes nothing.
 */
#include "platform/devex/dxColorDialog.h"

#include <array>
#include <deque>

namespace {

std::array<UnicodeString, 6>& texts() {
  static std::array<UnicodeString, 6> all;
  return all;
}

std::deque<devex_script::ColorDialogStep>& steps() {
  static std::deque<devex_script::ColorDialogStep> queued;
  return queued;
}

}  // namespace

void dxSetColorDialogText(TdxColorDialogText which, const UnicodeString& text) {
  texts()[static_cast<std::size_t>(which)] = text;
}

const UnicodeString& dxColorDialogText(TdxColorDialogText which) { return texts()[static_cast<std::size_t>(which)]; }

bool TdxColorDialog::Execute(HWND parent) {
  // The record captures Color and CustomColors before the step runs, and that copy is what a
  // cancel restores.
  devex_script::ColorDialogRecord record{this, parent, Color, CustomColors, false};
  if (!steps().empty()) {
    devex_script::ColorDialogStep step = std::move(steps().front());
    steps().pop_front();
    record.chosen = step(*this);
    // A cancelled dialog gives nothing back, whatever the user changed in it.
    if (!record.chosen) {
      Color = record.color;
      CustomColors = record.custom_colors;
    }
  }
  devex_script::color_dialog_log().push_back(record);
  return record.chosen;
}

namespace devex_script {

void queue_color_dialog(ColorDialogStep step) { steps().push_back(std::move(step)); }

std::vector<ColorDialogRecord>& color_dialog_log() {
  static std::vector<ColorDialogRecord> log;
  return log;
}

void reset_color_dialogs() {
  steps().clear();
  color_dialog_log().clear();
}

}  // namespace devex_script
