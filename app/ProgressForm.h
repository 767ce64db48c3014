// The plug-in's progress dialog: a title line, a percentage bar or an animation, the
// estimated remaining time and a cancel button, kept responsive by a long operation that
// calls setProgress from time to time; and CommonBar, which opens one such dialog for the
// duration of an operation, disables the other windows and publishes the dialog.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "framework/Window.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/StdCtrls.h"

class QV_Panel;
class QV_progress_bar;

enum class ProgressType : int { Bar = 0, Animation = 1 };

class TformProgress : public vcl_qv::Dialog {
 public:
  // The window message that reports progress from outside: WM_USER (1024) + 666. Its
  // first parameter's low 32 bits are the percent; its result is the cancel state.
  static constexpr UINT WM_PROGRESS = 1024 + 666;

  // Builds the dialog on the plug-in object with no owner form. The title is shown as
  // the host's text when it is a text key; `caption` becomes the form's caption.
  TformProgress(const UnicodeString& title, const UnicodeString& caption, ProgressType type);

  // Shows `percent` (bar and remaining time) and lets pending messages through, unless
  // less than 201 ms have passed since the last update. Answers whether the user cancelled.
  bool setProgress(int percent);
  // The message pump alone, at most every 200 ms (or at once when the bar is full).
  // Answers whether the user cancelled.
  bool update();
  // Captions the cancel button with the host's text of the key.
  void setCancelButtonText(const UnicodeString& key);
  void buttonCancelOnClick(TObject* sender);

  // The tick count (milliseconds, wrapping) that the dialog and the progress callbacks
  // read: the system's GetTickCount unless a test puts a clock of its own in place.
  static DWORD (*clock)();

  QV_Panel* panelBottom;
  TLabel* labelRemainingTime;
  TButton* buttonCancel;
  QV_Panel* panelLine;
  QV_Panel* panelMain;
  TLabel* label;
  QV_progress_bar* animation;
  TProgressBar* progress;
  TImageList* imagesAnimation;

  DWORD startTick;
  DWORD lastTick = 0;
  int lastRemainingUpdate = 0;
  bool cancelled = false;
  int lastPosition = -1;
  ProgressType progressType;

 protected:
  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  void buildControls();
  void updateRemainingTime();
};

// Opens a progress dialog for the lifetime of the object: the other windows are disabled
// and the dialog is published in currentBar until the object is destroyed, which happens
// on every exit path of the operation.
class CommonBar {
 public:
  // Opens a bar dialog titled with the text key.
  explicit CommonBar(const UnicodeString& title);
  // Enables the disabled windows, activates the window that was active at opening,
  // hides the dialog, clears currentBar and frees the dialog.
  ~CommonBar();
  CommonBar(const CommonBar&) = delete;
  CommonBar& operator=(const CommonBar&) = delete;

  TformProgress* form() const { return form_.get(); }

  // The bar now open, or null.
  static CommonBar* currentBar;
  // The caption of every dialog: empty, and set by nothing.
  static UnicodeString defaultCaption;

 private:
  void close();

  std::unique_ptr<TformProgress> form_;
  TCustomForm* activeWindow_ = nullptr;
  TTaskWindowList disabledWindows_;
};

namespace detail {

// Substitutes `value` for the one integer directive of a host text (%d, %i or %u with
// optional flags "-" and "0", a width and the length prefixes h, l, ll, I64, j, z); "%%"
// stands for a percent sign. Answers false, leaving `out` unspecified, for a text with no
// such directive, with another directive or with more than one.
bool formatInteger(std::u16string_view format, unsigned long long value, std::u16string& out);

// The host text formatted with `value`; the built-in `fallback` format when the host's
// text does not fit.
UnicodeString formatHostNumber(const char16_t* text, const char16_t* fallback, unsigned long long value);

}  // namespace detail
