// The rows of the plan chart and the works (bars) in them: one row per shown tree node,
// made by the plan's rebuild and kept until the next one, with the works that the
// owner adds to it, and the row range (first row, row height) of the view.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "base/Smp_Node.h"
#include "platform/vcl/Graphics.h"

namespace QV {

class TPlan;
class TRow;
class TRows;
struct TLinkPoint;

// The colour value by which a summary work has no colour of its own.
constexpr TColor kNoWorkColor = 0x1FFFFFFF;

// One bar of a row: days `begin` up to `end` - 1; begin = end is a milestone.
struct TWork {
  TWork() = default;
  TWork(int begin_, int end_, TColor color_) : begin(begin_), end(end_), color(color_) {}

  int begin = 0;
  int end = 0;
  TColor color = 0;
  // 0 a normal work, 1 a summary work (a bracket without drag handles).
  int kind = 0;
  // The row that holds the work, set when it is added.
  TRow* row = nullptr;
  // The owner's object: the plan finds the current work again after a rebuild by it.
  void* data = nullptr;
  // A word for the owner; the plan never uses it.
  void* reserved = nullptr;
  // A day before which the work should not begin; 0 = none.
  int earliestStart = 0;
  // A day by which the work should end; 0 = none.
  int deadline = 0;
  // Drawn in the warning colours.
  bool highlighted = false;
};

class TRow {
 public:
  TRow(TRows* rows_, Smp_Node_Ex* node_, int index_) : node(node_), rows(rows_), index(index_) {}

  // Appends a work and answers it; the pointer stays valid until the next AddWork on
  // this row or the next rebuild.
  TWork* AddWork(int begin, int end, TColor color);
  TWork* AddWork(const TWork& work);
  // The first work whose begin or end is the point's day; null when none.
  TWork* GetWork(const TLinkPoint& point);
  // Some work of the row is a normal one (kind 0).
  bool HasNormalWork() const;
  // The row lies in the visible range of rows.
  bool getVisible() const;
  // The row's top pixel.
  int getTop() const;
  // Repaints the whole row, or its time part.
  void Invalidate();
  void InvalidateGantt();

  Smp_Node_Ex* node;
  TRows* rows;
  std::vector<TWork> works;
  int index;
};

class TRows {
 public:
  explicit TRows(TPlan* plan) : plan_(plan) {}

  int Count() const { return static_cast<int>(rows_.size()); }
  // The row at that index; null outside the rows.
  TRow* operator[](int index) const;
  // A new row for the node at the end.
  TRow* Add(Smp_Node_Ex* node);
  // The node's row index; -1 when the node has no row.
  int GetRow(const Smp_Node_Ex* node) const;
  // Deletes every row with its works.
  void Clear();
  TPlan* getPlan() const { return plan_; }

  // Renews the last visible row from the first, the row height and the plan's client
  // height, scrolling back when the rows end above the last place; then repaints.
  void Update();

  // The row range: first and last visible row, row height, and the margin of which
  // half is left above and below each bar.
  int first = 0;
  int last = 0;
  int height = 24;
  int margin = 4;

 private:
  TPlan* plan_;
  std::vector<std::unique_ptr<TRow>> rows_;
  std::unordered_map<const Smp_Node_Ex*, int> index_;
};

}  // namespace QV
