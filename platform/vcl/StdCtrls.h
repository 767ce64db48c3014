// Standard controls the plug-in's forms use: labels, push buttons, check boxes, radio
// buttons and combo boxes, painted in the classic Windows look.
#pragma once

#include "platform/vcl/Controls.h"
#include "platform/vcl/EditField.h"

// The dialog key message: Enter and Escape go to the default and cancel buttons.
constexpr UINT CM_DIALOGKEY = 0xB056;

enum class TTextLayout { tlTop, tlCenter, tlBottom };

// A label: its caption on its parent's colour (ParentColor on) until it is given a colour
// of its own, or on whatever lies behind it when Transparent.
class TLabel : public TGraphicControl {
 public:
  explicit TLabel(TComponent* owner);
  bool WordWrap() const { return word_wrap_; }
  void SetWordWrap(bool value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);
  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout value);
  void AdjustSize() override;

 protected:
  void Paint() override;

 private:
  UINT text_format() const;
  bool word_wrap_ = false;
  bool transparent_ = false;
  TAlignment alignment_ = TAlignment::taLeftJustify;
  TTextLayout layout_ = TTextLayout::tlTop;
};

class TButtonControl : public TWinControl {
 public:
  explicit TButtonControl(TComponent* owner);

 protected:
  // Draws the control's look; the base draws nothing.
  virtual void PaintLook(HDC dc) { static_cast<void>(dc); }
  void PaintMessage(HDC dc) override { PaintLook(dc); }
  void EraseBackground(HDC) override {}
};

class TButton : public TButtonControl {
 public:
  explicit TButton(TComponent* owner);
  int ModalResult() const { return modal_result_; }
  void SetModalResult(int result) { modal_result_ = result; }
  bool Default() const { return default_; }
  void SetDefault(bool value);
  bool Cancel() const { return cancel_; }
  void SetCancel(bool value) { cancel_ = value; }
  bool ElevationRequired() const { return elevation_; }
  void SetElevationRequired(bool value);
  void Click() override;

 protected:
  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  void PaintLook(HDC dc) override;

 private:
  int modal_result_ = 0;
  bool default_ = false;
  bool cancel_ = false;
  bool elevation_ = false;
  bool pressed_ = false;
};

enum class TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

// A check box (and, below, a radio button): its mark and label on its parent's colour
// (ParentColor on) until it is given a colour of its own.
class TCheckBox : public TButtonControl {
 public:
  explicit TCheckBox(TComponent* owner);
  bool Checked() const { return state_ == TCheckBoxState::cbChecked; }
  void SetChecked(bool value);
  TCheckBoxState State() const { return state_; }
  void SetState(TCheckBoxState state);
  void Click() override;

 protected:
  void PaintLook(HDC dc) override;
  // Draws the box (a circle for radio buttons) at (x, y).
  virtual void PaintMark(HDC dc, int x, int y);

 private:
  TCheckBoxState state_ = TCheckBoxState::cbUnchecked;
};

class TRadioButton : public TCheckBox {
 public:
  explicit TRadioButton(TComponent* owner);
  // Checking a radio button clears its checked siblings.
  void SetChecked(bool value);
  void Click() override;

 protected:
  void PaintMark(HDC dc, int x, int y) override;
};

// The text-changed notice that a control sends itself after its text changed.
constexpr UINT CM_TEXTCHANGED = 0xB012;

// A single-line edit: the text with a caret and a selection (0-based positions), typing,
// the caret keys with Shift, Delete, the clipboard shortcuts, the mouse, and a change
// event. Every change of the text, typed or set, sends the text-changed notice, whose
// handling runs Change (OnChange). A text set by the program clears Modified and puts
// the caret at the start; a typed one sets Modified. MaxLength, ReadOnly and CharCase
// apply to typing only. The text lies in the formatting rectangle: the client area
// inside the border (two pixels with the 3-D look, one flat, none without a border) less
// the left and right margins (EM_SETMARGINS). Without a popup menu of its own the
// edit's context menu is the system's edit menu (Cut, Copy, Paste, Delete, Select All).
class TCustomEdit : public TWinControl {
 public:
  explicit TCustomEdit(TComponent* owner);

  int MaxLength() const { return limits_.MaxLength; }
  // The most characters that typing may give; 0 for no limit.
  void SetMaxLength(int value) { limits_.MaxLength = value < 0 ? 0 : value; }
  bool ReadOnly() const { return limits_.ReadOnly; }
  void SetReadOnly(bool value) { limits_.ReadOnly = value; }
  bool Modified() const { return modified_; }
  void SetModified(bool value) { modified_ = value; }
  bool AutoSelect() const { return auto_select_; }
  void SetAutoSelect(bool value) { auto_select_ = value; }
  TEditCharCase CharCase() const { return limits_.CharCase; }
  void SetCharCase(TEditCharCase value) { limits_.CharCase = value; }
  char16_t PasswordChar() const { return password_char_; }
  void SetPasswordChar(char16_t value);
  // A single border, or none.
  bool BorderSingle() const { return border_single_; }
  void SetBorderSingle(bool value);
  // The sunken 3-D border, or a flat one-pixel frame.
  bool Ctl3D() const { return ctl3d_; }
  void SetCtl3D(bool value);
  // The selection shows only while the edit has the focus.
  bool HideSelection() const { return hide_selection_; }
  void SetHideSelection(bool value);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);

  // The caret (the start of the selection) and the selection's length, clamped to the text.
  int SelStart() const { return selection_.Start; }
  void SetSelStart(int start);
  int SelLength() const { return selection_.Length; }
  void SetSelLength(int length);
  UnicodeString SelText() const;
  // Replaces the selection with the text (a change of the text) and puts the caret after it.
  void SetSelText(const UnicodeString& text);
  void SelectAll();
  void ClearSelection() { SetSelText(UnicodeString()); }
  void Clear() { SetText(UnicodeString()); }
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();

  // Where the text lies, in client coordinates.
  virtual TRect FormatRect() const;
  int LeftMargin() const { return left_margin_; }
  int RightMargin() const { return right_margin_; }

  TNotifyEvent OnChange;

 protected:
  // The change handling: fires OnChange.
  virtual void Change();
  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  // The system's own handling of the edit's messages: the context menu is the edit menu.
  virtual LRESULT DefWndProc(UINT message, WPARAM wparam, LPARAM lparam);
  void TextChanged() override;
  void DoEnter() override;
  void PaintMessage(HDC dc) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  // The width of the border on each side.
  int BorderWidth() const;
  // What a key that the control's own handling left does to the text: the caret keys,
  // Delete and the clipboard; a memo adds its line keys.
  virtual void EditKey(WORD key, TShiftState shift);
  // What a typed character that the control's own handling left does to the text.
  virtual void EditChar(char16_t key);
  // Draws the text inside the formatting rectangle.
  virtual void PaintText(HDC dc, const TRect& rect);
  // The caret place nearest to the client point.
  virtual int PositionAt(int x, int y);
  // Sets the text as typing does (Modified set) with the new selection.
  void SetTypedText(const UnicodeString& text, const TEditSelection& selection);
  TEditSelection& Selection() { return selection_; }
  const TEditLimits& Limits() const { return limits_; }
  void SetMultiLineLimits(bool multi_line) { limits_.MultiLine = multi_line; }
  // The text colour of the current state: grey while disabled.
  COLORREF TextColour();
  // Whether the selection and the caret show now.
  bool SelectionShows() const;
  int scroll_x_ = 0;

 private:
  // Shows the system's edit menu at the screen point.
  void EditMenu(int x, int y);
  TEditLimits limits_;
  TEditSelection selection_;
  bool modified_ = false;
  bool auto_select_ = true;
  bool border_single_ = true;
  bool ctl3d_ = true;
  bool hide_selection_ = true;
  TAlignment alignment_ = TAlignment::taLeftJustify;
  char16_t password_char_ = 0;
  int left_margin_ = 1;
  int right_margin_ = 1;
  bool typing_ = false;
};

class TEdit : public TCustomEdit {
 public:
  using TCustomEdit::TCustomEdit;
};

// A frame with a caption in its top line that groups the controls placed in it.
class TCustomGroupBox : public TCustomControl {
 public:
  explicit TCustomGroupBox(TComponent* owner);
  // The children's area: below the caption's line and inside the frame.
  void AdjustClientRect(TRect& rect) override;

 protected:
  // An etched frame from the middle of the caption's line down, the caption at the left
  // on the control's colour.
  void Paint() override;
};

class TGroupBox : public TCustomGroupBox {
 public:
  using TCustomGroupBox::TCustomGroupBox;
};

// The combo box lives in a file of its own.
#include "platform/vcl/ComboBox.h"
