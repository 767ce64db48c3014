// DevExpress's colour dialog: an alpha colour and the user's custom colours, shown
// modally over a window; and the texts of its caption, three of its buttons and its two
// colour groups, which start empty until the plug-in sets them from the host's texts.
// No window is shown: Execute runs the next step of the colour-dialog script that a
// test queued; without a step the dialog is cancelled, so that no test can hang.
#pragma once

#include <functional>
#include <vector>

#include "platform/devex/dxCoreGraphics.h"
#include "platform/vcl/Classes.h"
#include "platform/win/windows.h"

enum class TdxColorDialogText : int {
  Cancel,
  DefineCustomColor,
  AddToCustomColors,
  BasicColors,
  CustomColors,
  Caption,
};

void dxSetColorDialogText(TdxColorDialogText which, const UnicodeString& text);
const UnicodeString& dxColorDialogText(TdxColorDialogText which);

// Where the dialog opens.
enum class TdxColorDialogPosition { Default, ScreenCenter };

class TdxColorDialog : public TComponent {
 public:
  using TComponent::TComponent;

  // Shows the dialog modally, owned by `parent`; true when the user closed it with OK,
  // and then Color and CustomColors hold the choice. A cancelled dialog leaves both as
  // they were.
  bool Execute(HWND parent);

  TdxAlphaColor Color = dxacNone;
  // The custom colours in the dialog's own text form, one per entry.
  std::vector<UnicodeString> CustomColors;
  TdxColorDialogPosition Position = TdxColorDialogPosition::Default;
  // The colour picker is open when the dialog shows.
  bool ColorPickerDefaultVisible = false;
};

namespace devex_script {

// A step of the colour dialog: acts as the user would (changes Color and CustomColors)
// and answers whether the dialog was closed with OK.
using ColorDialogStep = std::function<bool(TdxColorDialog& dialog)>;
void queue_color_dialog(ColorDialogStep step);

// One dialog as it was shown: what it opened with, its owner and how it closed.
struct ColorDialogRecord {
  TdxColorDialog* dialog;
  HWND parent;
  TdxAlphaColor color;
  std::vector<UnicodeString> custom_colors;
  bool chosen;
};
std::vector<ColorDialogRecord>& color_dialog_log();
// Forgets the queued steps and the log.
void reset_color_dialogs();

}  // namespace devex_script
