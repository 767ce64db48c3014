// The date picker of the common controls: the date written with the short date pattern
// in a field whose parts (day, month, year) the Left and Right keys choose and the Up
// and Down keys or typed digits change, and a month calendar that drops out below it
// (F4, Alt+Down or the button) in a pop-up window. In the calendar the arrow keys move
// by a day or a week and PageUp and PageDown by a month; Enter or a click on a day picks
// it, Escape leaves the date as it was. The calendar closes when the picker loses the
// focus or the mouse is pressed on another control; OnCloseUp follows every closing.
// The text is the written date; a text set by the program that reads as a date sets
// the date, any other leaves it.
#pragma once

#include <memory>

#include "platform/vcl/DateTime.h"
#include "platform/vcl/Forms.h"

class TDateTimePicker : public TWinControl {
 public:
  explicit TDateTimePicker(TComponent* owner);
  ~TDateTimePicker() override;

  TDateTime Date() const { return TDateTime(static_cast<double>(static_cast<long long>(date_.Val))); }
  // Sets the date part, keeping the time of day; no change event.
  void SetDate(const TDateTime& date);
  TDateTime DateTime() const { return date_; }
  void SetDateTime(const TDateTime& value);
  bool DroppedDown() const;
  void SetDroppedDown(bool dropped);
  // The part of the date the keys change: 0 to 2 in the order of the short date pattern.
  int SelectedField() const { return field_; }
  // The month the calendar shows (its first day).
  TDateTime CalendarMonth() const { return month_; }
  // The calendar's day under a screen point, 0 for none.
  TDateTime CalendarDayAt(TPoint screen) const;
  TRect CalendarRect() const;

  TNotifyEvent OnChange;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;

 protected:
  virtual void Change();
  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  void TextChanged() override;
  void PaintMessage(HDC dc) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

 public:
  // Leaving the picker closes its calendar.
  void DoExit() override;

 private:
  class Calendar;
  friend class Calendar;
  enum class Part { Year, Month, Day };
  // The part of the date at a field index, by the short date pattern.
  Part part(int field) const;
  // Sets the date as the user did: the text follows and OnChange fires when it changed.
  void change_date(const TDateTime& date);
  void step_field(int delta);
  void type_digit(char16_t digit);
  void picker_key(WORD key, TShiftState shift);
  void calendar_key(WORD key);
  void show_text();
  TRect button_rect() const;

  TDateTime date_;
  TDateTime month_;
  int field_ = 0;
  // Digits typed into the current field so far.
  int typed_ = 0;
  int typed_count_ = 0;
  bool syncing_ = false;
  std::unique_ptr<Calendar> calendar_;
};
