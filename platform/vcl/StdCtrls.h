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
