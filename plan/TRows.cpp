// Rows and works of the plan chart, and the row range.
#include "plan/TRows.h"

#include <algorithm>

#include "plan/TLinks.h"
#include "plan/TPlan.h"

namespace QV {

TWork* TRow::AddWork(int begin, int end, TColor color) { return AddWork(TWork(begin, end, color)); }

TWork* TRow::AddWork(const TWork& work) {
  works.push_back(work);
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
  return (index - rows->first) * rows->height + header;
}

void TRow::Invalidate() {
  TPlan* plan = rows->getPlan();
  if (plan == nullptr) return;
  const int top = getTop();
  plan->InvalidateRect(0, top - 1, plan->ClientWidth(), top + rows->height);
}

void TRow::InvalidateGantt() {
  TPlan* plan = rows->getPlan();
  if (plan == nullptr) return;
  const int top = getTop();
  plan->InvalidateRect(plan->Columns()->width(), top, plan->ClientWidth(), top + rows->height);
}

TRow* TRows::operator[](int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return rows_[static_cast<std::size_t>(index)].get();
}

TRow* TRows::Add(Smp_Node_Ex* node) {
  rows_.push_back(std::make_unique<TRow>(this, node, Count()));
  index_[node] = rows_.back()->index;
  return rows_.back().get();
}

int TRows::GetRow(const Smp_Node_Ex* node) const {
  const auto found = index_.find(node);
  return found == index_.end() ? -1 : found->second;
}

void TRows::Clear() {
  rows_.clear();
  index_.clear();
}

void TRows::Update() {
  if (plan_ == nullptr) return;
  const int header = plan_->Columns()->Height();
  last = first + (plan_->ClientHeight() - header) / height;
  if (Count() < last) {
    first = std::max(0, first + Count() - last);
    last = Count();
  }
  plan_->InvalidateGrid();
  plan_->InvalidateGantt();
}

}  // namespace QV
