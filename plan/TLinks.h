// The dependency arrows of the plan chart: each link joins a point (start or end of a
// work, by day) in one node's row to a point in another's; the owner adds them during a
// rebuild and the plan resolves their rows and works.
#pragma once

#include <memory>
#include <vector>

#include "plan/TRows.h"

namespace QV {

class TPlan;

// The end of a work that a link attaches to.
enum TLinkType { ltStart = 0, ltStop = 1 };

struct TLinkPoint {
  TLinkType type = ltStart;
  // The day at which the link attaches.
  int day = 0;
  // The row index of the node; -1 when the node has no row.
  int row = -1;
  Smp_Node_Ex* node = nullptr;
  // The work at that day in that row, or null.
  TWork* work = nullptr;
};

// The colour of a link without one of its own.
constexpr TColor kLinkColor = 0x808080;

class TLink {
 public:
  // A link from one node to another, both points of type ltStart at day 0 without row
  // or work, no lag, grey, no flags; the owner sets the rest before adding it.
  TLink(Smp_Node_Ex* from, Smp_Node_Ex* to);

  // A change of the selection repaints the link.
  void setSelected(bool selected);
  // The drawing colour: red in error, the plan's focus colour darkened while selected,
  // the warning colour when highlighted, else its own.
  TColor getColor() const;
  // Repaints the box around the link's two points.
  void Invalidate();
  // The rectangle of the selected link's image button at its start or its stop end,
  // beside the end's point; the size is that of the plan's images.
  TRect GetButtonRect(bool atStart) const;

  TLinkPoint start;
  TLinkPoint stop;
  // Days from the start point's day to the arrow's head.
  int lag = 0;
  TColor color = kLinkColor;
  // Set by the plan while the link touches the current work.
  bool selected = false;
  // Drawn red and thick.
  bool error = false;
  TPlan* plan = nullptr;
  // Both ends in one row: drawn as a band over the row.
  bool band = false;
  bool highlighted = false;
  bool showNonWorkingDays = false;
};

class TLinks {
 public:
  explicit TLinks(TPlan* plan) : plan_(plan) {}

  // Appends the link and owns it; resolves each point's row from its node and, in a
  // found row, the point's work; sets the link's plan. Answers the link.
  TLink* Add(TLink* link);
  int Count() const { return static_cast<int>(links_.size()); }
  // The link at that index, in order of adding; null outside.
  TLink* operator[](int index) const;
  // Deletes every link; the plan forgets its current link and the painted link buttons.
  void Clear();
  // Selects exactly the links whose start or stop work is `work` (none for null),
  // repainting the ones that change; forgets the plan's current link.
  void SelectLinks(const TWork* work);

 private:
  TPlan* plan_;
  std::vector<std::unique_ptr<TLink>> links_;
};

// The image buttons of the selected links as they were last drawn.
class TLinkButtons {
 public:
  void Clear() { buttons_.clear(); }
  void Add(const TRect& rect, TLink* link) { buttons_.push_back({rect, link}); }
  int Count() const { return static_cast<int>(buttons_.size()); }
  // The link of the first button that holds the point (left and top edges inside,
  // right and bottom outside); null when none.
  TLink* GetLinkFromCursor(int x, int y) const;

 private:
  struct Button {
    TRect rect;
    TLink* link;
  };
  std::vector<Button> buttons_;
};

}  // namespace QV
