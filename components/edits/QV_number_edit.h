// The line edit for one real number: it shows the number formatted by a pattern,
// strips the field down to its raw digits while it is edited, takes only the characters
// of its range (the decimal separator at most once), reads the value back as the user
// leaves, keeps it within an optional range (a value over a bound by a tiny fraction
// becomes the bound; a real overshoot is refused with a message and keeps the focus),
// and reports whether the value or its number of decimal places changed.
#pragma once

#include "base/TextId.h"
#include "components/edits/QV_line_edit.h"

// May change the text made for a value.
using TFormatingEvent = std::function<void(TObject* sender, double value, UnicodeString& text)>;
// May replace the range check: clearing do_check makes `result` the answer.
using TPerformCheckEvent = std::function<void(TObject* sender, bool& do_check, bool& result)>;

class QV_number_edit : public QV_line_edit {
 public:
  explicit QV_number_edit(TComponent* owner);

  // The pattern of the shown text ("0.########" unless changed).
  const UnicodeString& Format() const { return format_; }
  void set_format(const UnicodeString& format);
  bool is_format_stored() const;
  // The number: read from the text, written as formatted text.
  double Value() { return get_value(); }
  void setValue(double value) { set_value(value); }
  // The range; both 0 means none.
  double Min() const { return min_; }
  double Max() const { return max_; }
  void setMin(double value) { min_ = value; }
  void setMax(double value) { max_ = value; }
  // Set at the exit when the value differs from the one at the entry.
  bool ModifiedValue() const { return modified_value_; }
  void set_alignment(TAlignment alignment) { SetAlignment(alignment); }
  TFormatingEvent OnFormat;
  TPerformCheckEvent OnPerformCheck;

  // Reads the field's text; the field then shows its cleaned text.
  double get_value();
  // Formats and shows a value.
  void set_value(double value);
  void set_text(const UnicodeString& text) { set_value(update_value(text)); }
  // Stores the range with its first comma, or else its first point, as the separator.
  void set_char_range(const UnicodeString& range) override;
  // Whether the value may leave the field: the owner's check, else the range, where a
  // value over a bound by less than the factor 1.0000000000001 becomes the bound and
  // a real overshoot is told in a message box.
  bool check_value();
  // Cuts a whole number at its decimal mark and drops what the range does not hold;
  // the field shows the result, its modified flag unchanged.
  void remove_empty_places(UnicodeString& text);
  // The value of the text, which becomes the current value with its decimal places.
  double update_value(const UnicodeString& text);
  // A comma or a point types the separator, which the text may hold once.
  void check_char_range(char16_t& key) override;

 protected:
  void DoEnter() override;
  void DoExit() override;
  bool returns_contents_on_refused_exit() const override { return true; }

 private:
  // Shows the text without touching the modified flag.
  void show_text(const UnicodeString& text);
  // The range message of the text with the bound in its one number place.
  UnicodeString range_message(TextId id, double bound) const;

  UnicodeString format_ = u"0.########";
  double min_ = 0;
  double max_ = 0;
  bool modified_value_ = false;
  double value_at_entry_ = 0;
  double value_ = 0;
  int places_at_entry_ = 3;
  int places_ = 3;
};
