// The rows of the plan chart and the works (bars) in them: one row per shown tree node,
// made by the plan's rebuild and kept until the next one, with the works that the
// owner adds to it, and the row range (first row, row height) of the view.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "base/Smp_Node.h"
#include "plan/TRange.h"
#include "platform/vcl/Graphics.h"

namespace QV {

class TPlan;
class TRow;
class TRows;
struct TLinkPoint;

// The drag handles of a work: its beginning and its end.
enum THandle { hBegin = 0, hEnd = 1 };

// Which works a hit test of the mouse considers: every work (threshold by width), only
// the plan's current work, or every work with the wide threshold of a link drag.
enum TMouseAction { maAny = 0, maCurrent = 1, maLinkDrag = 2 };

// What a handle hit test found.
enum THitResult { hrBegin = 0, hrEnd = 1, hrBody = 2, hrNone = 3 };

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

  // The bar's rectangle when moved by `shift` days; a milestone is one day wide.
  TRect Rect(int shift = 0) const;
  // The point of a drag handle, at the bar's beginning or end, in the row's middle.
  TPoint GetHandlePoint(THandle handle) const;
  // The work reaches into the visible days.
  bool getVisible() const;
  // Repaints the time part when the work and its row are in view.
  void Invalidate() const;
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

  // The first work, in order of adding, whose bar (with a tolerance) lies under the
  // mouse's x; null when none.
  TWork* GetWorkFromCursor(int px);
  // The work end nearest to px (only the plan's current work when `currentOnly`):
  // hrBegin or hrEnd with its distance and work, hrNone (with the largest distance and
  // no work) when no work qualified.
  int GetNearestWork(int px, int& dist, TWork*& work, bool currentOnly);
  // The drag handle or the body of a work under px: hrBegin, hrEnd, hrBody, or hrNone
  // with `work` null.
  int GetHandlesFromCursor(int px, TWork*& work, TMouseAction action);

  Smp_Node_Ex* node;
  TRows* rows;
  std::vector<TWork> works;
  int index;
};

class TRows : public TRange {
 public:
  explicit TRows(TPlan* plan) : TRange(plan, 1) {}

  int Count() const { return static_cast<int>(rows_.size()); }
  // The row at that index; null outside the rows.
  TRow* operator[](int index) const;
  // A new row for the node at the end.
  TRow* Add(Smp_Node_Ex* node);
  // The node's row index; -1 when the node has no row.
  int GetRow(const Smp_Node_Ex* node) const;
  // Deletes every row with its works.
  void Clear();

  // Renews the last visible row from the first, the row height and the plan's client
  // height, scrolling back when the rows end above the last place; then repaints.
  void Update() override;
  // The rows start at 0 and end at their count; neither can be set.
  int getBegin() const override { return 0; }
  int getEnd() const override { return Count(); }
  void setBegin(int) override {}
  void setEnd(int) override {}
  void setFirst(int value) override;
  void setHeight(int value);
  void setMargin(int value);

  // Row height in pixels, and the margin of which half is left above and below each
  // bar.
  int height = 24;
  int margin = 4;

 private:
  std::vector<std::unique_ptr<TRow>> rows_;
  std::unordered_map<const Smp_Node_Ex*, int> index_;
};

}  // namespace QV
