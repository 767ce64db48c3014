// Standard controls the plug-in's forms use: labels, push buttons, check boxes, radio
// buttons and combo boxes, painted in the classic Windows look.
#pragma once

#include "platform/vcl/Controls.h"

// The dialog key message: Enter and Escape go to the default and cancel buttons.
constexpr UINT CM_DIALOGKEY = 0xB056;

enum class TTextLayout { tlTop, tlCenter, tlBottom };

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

enum class TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// A single-line edit: the text with a caret and a selection (0-based positions), typing
// and Backspace, Delete and the arrow keys, and a change event. Every change of the text,
// typed or set, sends the text-changed notice, whose handling runs Change (OnChange).
// A text set by the program clears Modified and puts the caret at the start; a typed
// one sets Modified. MaxLength, ReadOnly and CharCase apply to typing only.
class TCustomEdit : public TWinControl {
 public:
  explicit TCustomEdit(TComponent* owner);

  int MaxLength() const { return max_length_; }
  // The most characters that typing may give; 0 for no limit.
  void SetMaxLength(int value) { max_length_ = value < 0 ? 0 : value; }
  bool ReadOnly() const { return read_only_; }
  void SetReadOnly(bool value) { read_only_ = value; }
  bool Modified() const { return modified_; }
  void SetModified(bool value) { modified_ = value; }
  bool AutoSelect() const { return auto_select_; }
  void SetAutoSelect(bool value) { auto_select_ = value; }
  TEditCharCase CharCase() const { return char_case_; }
  void SetCharCase(TEditCharCase value) { char_case_ = value; }
  char16_t PasswordChar() const { return password_char_; }
  void SetPasswordChar(char16_t value);
  // A sunken single border, or none.
  bool BorderSingle() const { return border_single_; }
  void SetBorderSingle(bool value);

  // The caret (the start of the selection) and the selection's length, clamped to the text.
  int SelStart() const { return sel_start_; }
  void SetSelStart(int start);
  int SelLength() const { return sel_length_; }
  void SetSelLength(int length);
  UnicodeString SelText() const;
  // Replaces the selection with the text (a change of the text) and puts the caret after it.
  void SetSelText(const UnicodeString& text);
  void SelectAll();
  void ClearSelection() { SetSelText(UnicodeString()); }
  void Clear() { SetText(UnicodeString()); }

  TNotifyEvent OnChange;

 protected:
  // The change handling: fires OnChange.
  virtual void Change();
  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  void TextChanged() override;
  void DoEnter() override;
  void PaintMessage(HDC dc) override;

 private:
  // Sets the text as typing does (Modified set) and puts the caret at `caret`.
  void type_text(const UnicodeString& text, int caret);
  void typed_char(char16_t key);
  void typed_key(WORD key);
  int max_length_ = 0;
  bool read_only_ = false;
  bool modified_ = false;
  bool auto_select_ = true;
  bool border_single_ = true;
  TEditCharCase char_case_ = TEditCharCase::ecNormal;
  char16_t password_char_ = 0;
  int sel_start_ = 0;
  int sel_length_ = 0;
  bool typing_ = false;
};

class TEdit : public TCustomEdit {
 public:
  using TCustomEdit::TCustomEdit;
};

class TComboBox : public TWinControl {
 public:
  explicit TComboBox(TComponent* owner);
  TStrings* Items() { return &items_; }
  int ItemIndex() const { return item_index_; }
  void SetItemIndex(int index);
  TNotifyEvent OnChange;

 protected:
  void PaintMessage(HDC dc) override;

 private:
  TStringList items_;
  int item_index_ = -1;
};
