// Scrolling of the plan chart's ranges, and the day range of its time part.
#include "plan/TRange.h"

#include <algorithm>

#include "plan/TPlan.h"

namespace QV {

void TRange::Scroll(int pos, int code) {
  int value = bar_.position;
  const int page = last - first + 1;
  switch (code) {
    case scLineUp: value -= step; break;
    case scLineDown: value += step; break;
    case scPageUp: value -= page; break;
    case scPageDown: value += page; break;
    case scThumbPosition:
    case scThumbTrack: value = pos; break;
    case scTop: value = getBegin(); break;
    case scBottom: value = getEnd(); break;
    default: break;
  }
  ScrollTo(value);
}

void TRange::ScrollTo(int value) {
  // A range shorter than the view has no room: the beginning wins.
  setFirst(std::max(getBegin(), std::min(value, getEnd() - (last - first))));
  if (plan_ != nullptr) plan_->ReleaseHint();
}

void TDays::Update() {
  if (first < begin) first = begin;
  if (plan_ == nullptr) return;
  const int room = plan_->ClientWidth() - plan_->Columns()->width() - margin;
  last = first + room * step / width;
  if (end < last) {
    first = std::max(begin, first + end - last);
    last = first + room * step / width;
  }
  setScrollBar(begin, end, last - first + 1, first);
  plan_->InvalidateGantt();
}

void TDays::setBegin(int value) {
  if (begin == value) return;
  first += value - begin;
  begin = value;
  Update();
}

void TDays::setEnd(int value) {
  if (end == value) return;
  end = value;
  Update();
}

void TDays::setFirst(int value) {
  if (first == value) return;
  first = value;
  Update();
}

void TDays::setWidth(int value) {
  // Positions divide by the width: a unit has at least one pixel.
  if (width == value || value < 1) return;
  width = value;
  margin = std::clamp(value, 20, 75);
  Update();
}

void TDays::setViewType(TViewType type, bool force) {
  if (viewType == type && !force) return;
  viewType = type;
  step = DaysPerUnit(type);
  Update();
}

}  // namespace QV
