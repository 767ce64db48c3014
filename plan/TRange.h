// The two scrolled ranges of the plan chart: the days of the time part (TDays) and the
// rows (TRows, in plan/TRows.h). Each keeps its first and last visible index and drives
// one scroll bar of the plan.
#pragma once

namespace QV {

class TPlan;

// What a range tells its scroll bar: the scrolled range, the page and the position.
struct TScrollBarState {
  int min = 0;
  int max = 0;
  int page = 0;
  int position = 0;
};

// The codes of a scroll message, numbered as the window system numbers them.
enum TScrollCode {
  scLineUp = 0,
  scLineDown = 1,
  scPageUp = 2,
  scPageDown = 3,
  scThumbPosition = 4,
  scThumbTrack = 5,
  scTop = 6,
  scBottom = 7,
  scEndScroll = 8,
};

class TRange {
 public:
  TRange(TPlan* plan, int step_) : step(step_), plan_(plan) {}
  virtual ~TRange() = default;
  TRange(const TRange&) = delete;
  TRange& operator=(const TRange&) = delete;

  // Renews `last` from `first` and the plan's client size, scrolls back when the range
  // ends inside the view, sets the scroll bar and repaints.
  virtual void Update() = 0;
  // The first index that can be scrolled to, and the end of the range.
  virtual int getBegin() const = 0;
  virtual int getEnd() const = 0;
  virtual void setBegin(int begin) = 0;
  virtual void setEnd(int end) = 0;
  virtual void setFirst(int first) = 0;

  // Applies a scroll message to the scroll bar's position: a line (`step`), a page
  // (the visible count), the thumb's `pos`, the top or the bottom; then scrolls there,
  // kept within the range. Other codes leave the position.
  void Scroll(int pos, int code);
  // Scrolls so that `value` is the first visible index, kept within the range; the plan's
  // cell hint is hidden.
  void ScrollTo(int value);

  const TScrollBarState& ScrollBar() const { return bar_; }
  TPlan* getPlan() const { return plan_; }

  // First and last visible index.
  int first = 0;
  int last = 0;
  // The amount of one line scroll.
  int step;

 protected:
  void setScrollBar(int min, int max, int page, int position) { bar_ = {min, max, page, position}; }
  TPlan* plan_;

 private:
  TScrollBarState bar_;
};

// The view types of the time axis: one unit of the axis is a day, a week or 28 days.
enum TViewType { vtDays = 1, vtWeeks = 2, vtMonths = 3 };

// The days per unit of a view type.
constexpr int DaysPerUnit(TViewType type) { return type == vtWeeks ? 7 : type == vtMonths ? 28 : 1; }

// The day range of the time part: days `begin` to `end` can be scrolled to; one unit of
// `width` pixels stands for `step` days.
class TDays : public TRange {
 public:
  explicit TDays(TPlan* plan) : TRange(plan, 1) {}

  void Update() override;
  int getBegin() const override { return begin; }
  int getEnd() const override { return end; }
  // Moves `first` along with the beginning.
  void setBegin(int value) override;
  void setEnd(int value) override;
  void setFirst(int value) override;
  // The margin follows the width, limited to 20 ... 75; a width below 1 is ignored.
  void setWidth(int value);
  // Stores the type with its days per unit when it changes, or always with `force`.
  void setViewType(TViewType type, bool force = false);

  // Pixels of one unit of the axis.
  int width = 19;
  // Pixels left free at the left of the time part and allowed beyond its edges.
  int margin = 20;
  int begin = 0;
  int end = 0;
  TViewType viewType = vtDays;
};

}  // namespace QV
