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
  const TPoint a(plan->DayToPixel(start.day), plan->RowToPixel(start.row));
  const TPoint b(plan->DayToPixel(stop.day), plan->RowToPixel(stop.row) + plan->Rows().height);
  plan->InvalidateRect(a, b);
}

TRect TLink::GetButtonRect(bool atStart) const {
  if (plan == nullptr) return TRect();
  const TLinkPoint& point = atStart ? start : stop;
  const TCustomImageList* images = plan->Images();
  const int image_width = images != nullptr ? images->Width() : 0;
  const int image_height = images != nullptr ? images->Height() : 0;
  const int x = plan->DayToPixel(point.day);
  const int y = plan->RowToPixel(point.row);
  int dx = 0;
  int dy = 0;
  // The button stands beside its end, away from the arrow: lower when the arrow comes
  // back from the right, or leaves straight to the right.
  const int low = image_height / 2 + 8;
  if (point.type == ltStop) {
    dx = 4;
    dy = stop.day < start.day ? low : 4;
  } else {
    dx = -(image_width + 6);
    dy = start.day >= stop.day && lag == stop.day - start.day ? 4 : low;
  }
  return TRect(x + dx, y + dy, x + dx + image_width, y + dy + image_height);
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
  // The plan forgets the links first: a press before the next paint finds no button.
  plan_->linksCleared();
  links_.clear();
}

void TLinks::SelectLinks(const TWork* work) {
  for (const auto& link : links_)
    link->setSelected(work != nullptr && (link->start.work == work || link->stop.work == work));
  plan_->forgetCurrentLink();
}

TLink* TLinkButtons::GetLinkFromCursor(int x, int y) const {
  for (const Button& b : buttons_)
    if (b.rect.left <= x && x < b.rect.right && b.rect.top <= y && y < b.rect.bottom) return b.link;
  return nullptr;
}

}  // namespace QV
