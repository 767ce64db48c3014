// Rows and works of the plan chart, and the row range.
#include "plan/TRows.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "plan/TLinks.h"
#include "plan/TPlan.h"

namespace QV {

// ---- Works ----

namespace {

// Null for a work not yet added to a row; the TWork methods then answer empty values or do
// nothing.
TPlan* plan_of(const TRow* row) { return row != nullptr ? row->rows->getPlan() : nullptr; }

}  // namespace

TRect TWork::Rect(int shift) const {
  TPlan* plan = plan_of(row);
  if (plan == nullptr) return TRect();
  const TRows& rows = plan->Rows();
  const int top = plan->RowToPixel(row->index);
  // A milestone covers its one day. In 64 bits: a shifted day may pass the 32-bit range.
  const std::int64_t start = static_cast<std::int64_t>(begin) + shift;
  // Example: begin 5, end 8, shift 2 gives days 7 to 10; a milestone at day 5 with no shift gives
  // 5 to 6.
  const std::int64_t stop = static_cast<std::int64_t>(end) + shift + (begin == end ? 1 : 0);
  // The left edge sits one pixel before the start day; height 24 and margin 4 leave pixels 5 to 19
  // below the top.
  return TRect(plan->DayToPixel(start) - 1, top + rows.margin / 2 + 3, plan->DayToPixel(stop),
               top + rows.height - rows.margin / 2 - 3);
}

TPoint TWork::GetHandlePoint(THandle handle) const {
  TPlan* plan = plan_of(row);
  if (plan == nullptr) return TPoint();
  return TPoint(plan->DayToPixel(handle == hBegin ? begin : end) - 1, row->getTop() + plan->Rows().height / 2);
}

bool TWork::getVisible() const {
  const TPlan* plan = plan_of(row);
  // The comparisons are inclusive, so a work whose end equals the first visible day counts as
  // visible.
  return plan != nullptr && begin <= plan->Days().last && end >= plan->Days().first;
}

void TWork::Invalidate() const {
  TPlan* plan = plan_of(row);
  if (plan != nullptr && row->getVisible() && getVisible()) plan->InvalidateGantt();
}

// ---- Rows ----

TWork* TRow::AddWork(int begin, int end, TColor color) { return AddWork(TWork(begin, end, color)); }

TWork* TRow::AddWork(const TWork& work) {
  works.push_back(work);
  // Only the stored copy gets the back-pointer; push_back may move earlier works, which ends
  // earlier answered pointers.
  works.back().row = this;
  return &works.back();
}

TWork* TRow::GetWork(const TLinkPoint& point) {
  for (TWork& w : works)
    if (w.begin == point.day || w.end == point.day) return &w;
  return nullptr;
}

bool TRow::HasNormalWork() const {
  return std::any_of(works.begin(), works.end(), [](const TWork& w) { return w.kind == 0; });
}

bool TRow::getVisible() const { return rows->first <= index && index <= rows->last; }

int TRow::getTop() const {
  const TPlan* plan = rows->getPlan();
  const int header = plan != nullptr ? plan->Columns()->Height() : 0;
  // Example: first 3, height 24, header 20: row 5 starts at 2 * 24 + 20 = 68; rows above the first
  // get negative tops.
  return (index - rows->first) * rows->height + header;
}

void TRow::Invalidate() {
  TPlan* plan = rows->getPlan();
  if (plan == nullptr) return;
  const int top = getTop();
  // Starts one pixel above the top and spans the whole client width; InvalidateGantt starts at the
  // columns' width instead.
  plan->InvalidateRect(0, top - 1, plan->ClientWidth(), top + rows->height);
}

void TRow::InvalidateGantt() {
  TPlan* plan = rows->getPlan();
  if (plan == nullptr) return;
  const int top = getTop();
  plan->InvalidateRect(plan->Columns()->width(), top, plan->ClientWidth(), top + rows->height);
}

TWork* TRow::GetWorkFromCursor(int px) {
  TPlan* plan = plan_of(this);
  if (plan == nullptr) return nullptr;
  for (TWork& w : works) {
    // A milestone is hit around its diamond; the current work has a wide tolerance so
    // that its handles stay easy to grab.
    const int tolerance = (w.begin == w.end ? rows->height / 2 : 0) + (&w == plan->CurrentWork() ? 20 : 2);
    if (plan->DayToPixel(w.begin) - tolerance < px && px < plan->DayToPixel(w.end) + tolerance) return &w;
  }
  return nullptr;
}

int TRow::GetNearestWork(int px, int& dist, TWork*& work, bool currentOnly) {
  dist = INT_MAX;
  work = nullptr;
  int result = hrNone;
  TPlan* plan = plan_of(this);
  if (plan == nullptr) return result;
  for (TWork& w : works) {
    if (currentOnly && &w != plan->CurrentWork()) continue;
    // The beginning before the end; a later candidate must be strictly nearer.
    for (const THandle handle : {hBegin, hEnd}) {
      const int d = std::abs(plan->DayToPixel(handle == hBegin ? w.begin : w.end) - px);
      // On a tie the earlier handle stays, so a milestone answers hrBegin.
      if (d < dist) {
        dist = d;
        work = &w;
        result = handle;
      }
    }
  }
  return result;
}

int TRow::GetHandlesFromCursor(int px, TWork*& work, TMouseAction action) {
  int dist = 0;
  const int nearest = GetNearestWork(px, dist, work, action == maCurrent);
  if (nearest == hrNone) return hrNone;
  // GetNearestWork answered a handle, so it found a plan and plan is non-null here.
  TPlan* plan = plan_of(this);
  const int xb = plan->DayToPixel(work->begin);
  const int xe = plan->DayToPixel(work->end);
  // Example: a 45-pixel bar gets 15, a milestone or a bar over 60 pixels gets 20, and a link drag
  // always 60.
  int threshold = (xe - xb) / 3;
  if (action == maLinkDrag)
    threshold = 60;
  else if (work->begin == work->end || xe - xb > 60)
    threshold = 20;
  // A summary work has no handles, only its body.
  if (work->kind != 1 && dist < threshold) return nearest;
  // Only the nearest work's body is tested; a milestone has no body since xb equals xe.
  if (xb < px && px < xe) return hrBody;
  work = nullptr;
  return hrNone;
}

TRow* TRows::operator[](int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return rows_[static_cast<std::size_t>(index)].get();
}

TRow* TRows::Add(Smp_Node_Ex* node) {
  // The index is the count before adding, so each row's index equals its position.
  rows_.push_back(std::make_unique<TRow>(this, node, Count()));
  index_[node] = rows_.back()->index;
  return rows_.back().get();
}

int TRows::GetRow(const Smp_Node_Ex* node) const {
  const auto found = index_.find(node);
  return found == index_.end() ? -1 : found->second;
}

void TRows::Clear() {
  // Frees every row with its works, ending all TRow and TWork pointers handed out.
  rows_.clear();
  index_.clear();
}

void TRows::Update() {
  if (plan_ == nullptr) return;
  const int header = plan_->Columns()->Height();
  // Example: client height 500, header 20, height 24, first 0: last = 480 / 24 = 20.
  last = first + (plan_->ClientHeight() - header) / height;
  if (Count() < last) {
    // Example: 10 rows, first 5, last 25: first becomes max(0, 5 + 10 - 25) = 0, last 10.
    first = std::max(0, first + Count() - last);
    last = Count();
  }
  setScrollBar(0, Count(), last - first + 1, first);
  plan_->InvalidateGrid();
  plan_->InvalidateGantt();
}

void TRows::setFirst(int value) {
  if (first == value) return;
  first = value;
  Update();
}

void TRows::setHeight(int value) {
  // Rows are found by dividing by the height: a row has at least one pixel.
  if (height == value || value < 1) return;
  height = value;
  Update();
}

void TRows::setMargin(int value) {
  if (margin == value) return;
  margin = value;
  Update();
}

}  // namespace QV
