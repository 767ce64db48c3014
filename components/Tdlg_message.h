// The component library's own message box: the platform's button sets and icons, the
// standard buttons renamed, extra buttons with results of their own, default, cancel
// and elevation marks by prefix, and a "do not show again" check box whose state goes
// back to the caller. One label per text line, the width between fixed limits.
#pragma once

#include <vector>

#include "components/QV_Panel.h"
#include "components/TSizeForm.h"

class MessageBoxAccessible;

class Tdlg_message : public TSizeForm {
 public:
  Tdlg_message();
  // Releases the accessibility object, which answers no more once the dialog is gone.
  ~Tdlg_message() override;

  // Shows the dialog modally and answers the clicked button's result; the close box,
  // Alt+F4 and Escape give the cancel button's result.
  int Execute(const UnicodeString& caption, const UnicodeString& text, unsigned style, const UnicodeString& extra_buttons,
              const UnicodeString& button_captions, TColor colour);

  int PrepareButtons(int button_set, const UnicodeString& extra_buttons, const UnicodeString& button_captions);
  TButton* CreateButton(int index, int count, const UnicodeString& caption, int result);
  TButton* CreateTemplateButton(int index, int count, int standard_count, const std::vector<UnicodeString>& extras,
                                const std::vector<UnicodeString>& captions, int button_set);
  int PrepareMessage(const UnicodeString& text, int buttons_width);
  static std::vector<UnicodeString> SplitStringList(const UnicodeString& text, char16_t separator);
  static void UpdateControlsParentColor(TWinControl* control, TColor colour);
  void ButtonClick(TObject* sender);
  void FormShow(TObject* sender);
  void FormActivate(TObject* sender);
  void SetDialogIcon(unsigned icon_bits);
  static int GetIconId(unsigned icon_bits);
  void ResetFont();
  void MoveButtons(int dx);
  static std::vector<UnicodeString> PrepareButtonNames(const UnicodeString& text, int n);

  int result() const { return result_; }
  const std::vector<TButton*>& buttons() const { return buttons_; }
  const std::vector<TLabel*>& labels() const { return labels_; }
  TButton* cancel_button() const { return cancel_; }
  TButton* default_button() const { return default_; }
  const UnicodeString& message_text() const { return message_; }
  int buttons_width() const { return buttons_width_; }
  int message_width() const { return message_width_; }
  // The accessibility object, made at the first request for it; null before.
  MessageBoxAccessible* accessible() const { return accessible_; }

  QV_Panel* pnl_btns;
  QV_check_box* check_dont_show;
  QV_Panel* pnl_line;
  QV_Panel* pnl_main;
  QV_Panel* pnl_icon;
  TImage* image;
  QV_Panel* pnl_message;
  QV_Panel* pnl_space;

 private:
  int result_ = 0;
  std::vector<TButton*> buttons_;
  std::vector<int> results_;
  TButton* cancel_ = nullptr;
  TButton* default_ = nullptr;
  TButton* last_standard_ = nullptr;
  std::vector<TLabel*> labels_;
  int buttons_width_ = 0;
  int message_width_ = 0;
  UnicodeString message_;
  MessageBoxAccessible* accessible_ = nullptr;

 protected:
  // Answers the accessibility request for the client area with the dialog's object.
  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam) override;
};

// Shows the library's message box. `extra_buttons` and `button_captions` are entries
// separated by "|" (empty for none); with `dont_show` the check box is shown and its
// final state stored there. Answers the clicked button's result.
int MessageBoxQV(const UnicodeString& text, const UnicodeString& caption, unsigned style,
                 const UnicodeString& extra_buttons = UnicodeString(), const UnicodeString& button_captions = UnicodeString(),
                 bool* dont_show = nullptr);
