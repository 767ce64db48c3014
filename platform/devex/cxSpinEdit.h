// DevExpress's spin edit: a single-line edit of a number between a minimum and a maximum,
// whole or with decimals, with its up and down buttons at the right. Typing changes the
// value at once (each change fires OnChange); leaving the edit writes the value back in
// its own form, kept within the limits, before OnExit.
#pragma once

#include "platform/vcl/StdCtrls.h"

enum class TcxSpinEditValueType { vtInt, vtFloat };

class TcxSpinEdit : public TCustomEdit {
 public:
  explicit TcxSpinEdit(TComponent* owner);

  // The number of the text, within the limits (whole in vtInt); the last number that
  // the text held while it holds none.
  double Value() const { return value_; }
  // Writes the value, within the limits, as the text (fires OnChange when it changes).
  void SetValue(double value);
  // The limits; with MaxValue not above MinValue there are none.
  double MinValue = 0.0;
  double MaxValue = 0.0;
  TcxSpinEditValueType ValueType = TcxSpinEditValueType::vtInt;

  // The text of a value: whole, or up to 15 significant digits without trailing zeros,
  // with the user's decimal separator.
  UnicodeString formatValue(double value) const;

 protected:
  void Change() override;
  void DoExit() override;
  void PaintMessage(HDC dc) override;

 private:
  double limited(double value) const;
  double value_ = 0.0;
};
