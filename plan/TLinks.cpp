// Links of the plan chart: resolving their points and selecting them with the current
// work.
#include "plan/TLinks.h"

#include "plan/TPlan.h"

namespace QV {

TLink::TLink(Smp_Node_Ex* from, Smp_Node_Ex* to) {
  start.node = from;
  stop.node = to;
}

void TLink::setSelected(bool value) {
  if (selected == value) return;
  selected = value;
  Invalidate();
}

void TLink::Invalidate() {
  if (plan == nullptr || start.row < 0 || stop.row < 0) return;
  plan->InvalidateGantt();
}

TLink* TLinks::Add(TLink* link) {
  links_.emplace_back(link);
  const TRows& rows = plan_->Rows();
  for (TLinkPoint* point : {&link->start, &link->stop}) {
    point->row = rows.GetRow(point->node);
    if (point->row >= 0) point->work = rows[point->row]->GetWork(*point);
  }
  link->plan = plan_;
  return link;
}

TLink* TLinks::operator[](int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return links_[static_cast<std::size_t>(index)].get();
}

void TLinks::Clear() {
  links_.clear();
  plan_->forgetCurrentLink();
}

void TLinks::SelectLinks(const TWork* work) {
  for (const auto& link : links_)
    link->setSelected(work != nullptr && (link->start.work == work || link->stop.work == work));
  plan_->forgetCurrentLink();
}

}  // namespace QV
