// The house plan (Gantt-style) chart: the visible nodes of a tree as rows, a grid part of
// columns at the left and a time part of bars (works) and arrows (links) per row at the
// right. It keeps no business data: each rebuild asks the owner, through events, for
// the rows' works and for the links, and cell contents are asked whenever needed.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "base/QV_Colors.h"
#include "plan/DateTexts.h"
#include "plan/TCell.h"
#include "plan/TColumns.h"
#include "plan/TLinks.h"
#include "plan/TRows.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/DateTime.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"

namespace QV {

// A date-time value counts as set above 10000 days (past the year 1927).
inline bool IsDateSet(double date) { return date > 10000.0; }

// Parts of the plan that are drawn.
enum TOption : unsigned { opDrawWorks = 0, opDrawLinks = 1 };
using TOptions = unsigned;
constexpr TOptions planOption(TOption option) { return 1u << option; }

// A marked date: a coloured vertical line with a dot in the time part.
struct TDateLabel {
  TColor color;
  TDateTime date;
};

class TPlan;

using TNodeVisibleEvent = std::function<void(TObject* sender, Smp_Node_Ex* node, bool& visible)>;
using TGetWorksEvent = std::function<void(TObject* sender, TRow* row)>;
using TGetLinksEvent = std::function<void(TObject* sender, TLinks& links)>;
using TCellSetDataEvent = std::function<void(TObject* sender, TCell& cell)>;
using TDrawBackgroundEvent = std::function<void(TObject* sender, TCanvas* canvas, const TRect& rect, const TCell& cell)>;
using TSelectCellEvent = std::function<bool(TObject* sender, TRow* row, TColumn* column)>;
using TSelectWorkEvent = std::function<bool(TObject* sender, TWork* work)>;
using TMoveWorkEvent = std::function<void(TObject* sender, TWork* work, int days)>;
using TSetLinkEvent =
    std::function<void(TObject* sender, TWork* from, TLinkType fromEnd, TWork* to, TLinkType toEnd)>;
using TEditorExitEvent = std::function<bool(TObject* sender, TRow* row, TColumn* column, const TEditorValue& value)>;
using TTreeSignEvent = std::function<void(TObject* sender, Smp_Node_Ex* node)>;
using TWorkingDayEvent = std::function<bool(TObject* sender, int day)>;

class TPlan : public TCustomControl {
 public:
  explicit TPlan(TComponent* owner);
  // Stores the column layout under the layout name when there is one.
  ~TPlan() override;

  // ---- Published properties ----
  QV_Colors* Colors() { return &colors_; }
  // Copies the colours.
  void setColors(QV_Colors* colors);
  TColumns* Columns() const { return columns_.get(); }
  // Copies the columns.
  void setColumns(TColumns* columns);
  TOptions Options() const { return options_; }
  void setOptions(TOptions options);
  // The popup menus by kind: 0 work, 1 link, 2 plan, 3 days, 4 grid; null outside.
  TPopupMenu* Popup(int index) const;
  void setPopup(int index, TPopupMenu* menu);
  TCustomImageList* Images() const { return images_; }
  void setImages(TCustomImageList* list);
  // The column dialog's check images: hidden, visible, hidden and fixed, visible and fixed.
  TCustomImageList* CheckImages() const { return check_images_; }
  void setCheckImages(TCustomImageList* list);
  // Indexes into Images: 0 link, 1 pin, 2 checked, 3 unchecked, 4 deadline; -1 none.
  int ImageIndex(int index) const;
  void setImageIndex(int index, int value);

  // ---- Events ----
  TNodeVisibleEvent OnGetNodeVisible;
  TGetWorksEvent OnGetWorks;
  TGetLinksEvent OnGetLinks;
  TCellSetDataEvent OnCellSetData;
  TDrawBackgroundEvent OnDrawBackground;
  TSelectCellEvent OnSelectCell;
  TSelectWorkEvent OnSelectWork;
  TMoveWorkEvent OnMoveWork;
  TSetLinkEvent OnSetLink;
  TEditorExitEvent OnEditorExit;
  TTreeSignEvent OnTreeSign;
  TWorkingDayEvent OnWorkingDay;

  // ---- The data ----
  Smp_Node_Ex* Root() const { return root_; }
  // Sets the root and rebuilds the rows, works and links from the owner's events,
  // keeping the current row (by node, else by node payload) and the current work (by
  // its data).
  void setRoot(Smp_Node_Ex* root);
  // Rebuilds from the current root.
  void ForceRedraw() { setRoot(root_); }
  TRows& Rows() { return rows_; }
  TLinks& Links() { return links_; }
  // The node of row i; null outside the rows.
  Smp_Node_Ex* getNode(int index) const;

  // Keeps the layout name and applies the column layout stored under it; answers
  // whether a layout was applied.
  bool Init(const UnicodeString& name);
  const UnicodeString& LayoutName() const { return layout_name_; }

  // ---- Dates ----
  const TDateTime& StartDate() const { return start_date_; }
  // Stores max(0, date).
  void setStartDate(const TDateTime& date);
  bool WithoutDate() const { return without_date_; }
  void setWithoutDate(bool value);
  const UnicodeString& DateFormat() const { return date_format_; }
  void setDateFormat(const UnicodeString& format);
  // Replaces the date labels: `from` (when not 0) and the end of day `to` (when not 0).
  void SetDateLabels(const TDateTime& from, const TDateTime& to);
  const std::vector<TDateLabel>& DateLabels() const { return date_labels_; }
  // OnWorkingDay when assigned; else Monday to Friday (day mod 7 below 5).
  bool IsWorkingDay(int day);

  // ---- Selection ----
  TRow* CurrentRow() const { return current_row_; }
  TColumn* CurrentColumn() const { return current_column_; }
  TWork* CurrentWork() const { return current_work_; }
  TLink* CurrentLink() const { return current_link_; }
  // Makes the row and the work current, without events and without repainting; the
  // selection commands go through it.
  void setCurrent(TRow* row, TWork* work);
  void forgetCurrentLink() { current_link_ = nullptr; }
  // The collection tells of a column it removes (null: all of them).
  void columnRemoved(const TColumn* column);
  int SelectedDay() const { return selected_day_; }
  bool ReadOnly() const { return read_only_; }
  void setReadOnly(bool value) { read_only_ = value; }
  bool Rebuilding() const { return rebuilding_; }
  bool RedrawMarked() const { return redraw_; }

  // The mouse wheel scrolls the rows instead of moving the current row.
  static bool useWinScrolling;

  // ---- The time axis and geometry ----
  // The day range of the time part (its first and last visible day, unit width,
  // margin and view type).
  TDays& Days() { return days_; }
  const TDays& Days() const { return days_; }
  // The x of the day's left edge; clamped (by default) to the time part widened by
  // the margin on both sides.
  int DayToPixel(int day, bool clamp = true) const;
  // The day under the x.
  int PixelToDay(int px) const;
  // The row's top pixel, clamped to 10 pixels beyond the rows' area.
  int RowToPixel(int row) const;
  // The row index under the y, also outside the rows.
  int PixelToRow(int py) const;
  // The row under the y; null above the first visible row or below the last row.
  TRow* GetRow(int py) const;
  // The first visible column whose left and right edges enclose the x; null right of
  // the grid part.
  TColumn* GetCol(int px) const;
  // The cell of the column (by collection index) in a visible row; false when the row
  // is out of view.
  bool CellRect(int column, int row, TRect& rect) const;
  // Calls back with the visible rows, from the first, until a row's top passes the
  // client area.
  void IterateVisibleRows(const std::function<void(TRow*)>& callback);
  // Fits the whole day range into the time part: days as wide as fit (at most 50
  // pixels), else weeks, else months.
  void Zoom();
  // The image buttons of the selected links, as painted last.
  TLinkButtons& LinkButtons() { return link_buttons_; }
  // The off-screen bitmap: at least the client size, never shrinking.
  TBitmap* Buffer() { return &buffer_; }

  // ---- The time header ----
  // The texts of the header's scales for the unit width: a weekday, a week, a month, a
  // quarter, and the number of a day.
  UnicodeString DayName(int day) const;
  UnicodeString WeekName(int day) const;
  UnicodeString MonthName(int day) const;
  UnicodeString QuarterName(int day) const;
  UnicodeString DayNumber(int day) const;
  // The billing period marked in the header while switched on: days 5 to 15 unless
  // set otherwise.
  bool BillingPeriod() const { return billing_on_; }
  void setBillingPeriod(bool on);
  void setBillingDays(int from, int to, TColor color);
  // Colours of the time part, from Colors: the lines, the darker lines (week and
  // month ends), non-working days and the lines of the current row.
  TColor LineColor() const;
  TColor DarkLineColor() const;
  TColor NonWorkingColor() const;
  TColor CurrentRowColor() const;
  // Draws the time part's background on the off-screen bitmap: the margin strip, the
  // scale of the view type with its header, the current row's lines, the date labels
  // and the billing period.
  void DrawGanttBackground();
  // The scales: weeks over days (day view), months over weeks (week view), quarters
  // over months (month view), into the time part's rectangle.
  void DrawWeekHeader(const TRect& rect);
  // The white header of two lines (upper and lower scale) with their bottom lines.
  void DrawTwoLineHeaderFrame(const TRect& rect);
  void DrawMonthHeader(const TRect& rect);
  void DrawQuarterHeader(const TRect& rect);
  // A marked day: a vertical line with a dot in the header; nothing out of view.
  void DrawDateLine(int day, TColor color);
  // A bar from one day to another in the header's middle, with a dot at each end.
  void DrawBillingPeriod(int from, int to, TColor color);
  // The day hint: a callout over the week of the hint day, pointing down at the day,
  // with its text in bold. The mouse handling shows and hides it; the day view draws it.
  void ShowDayHint(int day, const UnicodeString& text);
  void HideDayHint();
  bool DayHintActive() const { return day_hint_active_; }
  void DrawHint();

  // ---- Measuring and repainting ----
  // The width of the text's widest line in the control's font.
  int TextWidth(const UnicodeString& text);
  // The width of the text's widest line in the font (the default font when null):
  // text measured with word breaks in a rectangle wide enough never to break a line.
  static int MeasureText(TFont* font, const UnicodeString& text);
  // Repaints the grid part, the time part, a row, or a rectangle; the first two mark
  // the redraw flag.
  void InvalidateGrid();
  void InvalidateGantt();
  void InvalidateRow(int index);
  void InvalidateRect(int left, int top, int right, int bottom);
  // The box around both points, grown by 5 pixels.
  void InvalidateRect(const TPoint& a, const TPoint& b);
  // The square of half-width r around the point.
  void InvalidateRect(const TPoint& point, int r);

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  // Grows the off-screen bitmap to the client size and updates both ranges.
  void Resize() override;
  // Scroll messages move the days (horizontal) or the rows (vertical).
  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  // The bottom of the time part's background: the last row's bottom line when it is in
  // view, else the client's bottom.
  int gantt_bottom() const;
  void draw_header_text(const TRect& rect, const UnicodeString& text);
  // Makes the row current and remembers its node and the node's payload.
  void set_current_row(TRow* row);
  void release(TComponent* component);
  void hold(TComponent* component);

  QV_Colors colors_;
  std::unique_ptr<TColumns> columns_;
  TRows rows_;
  TDays days_;
  TLinks links_;
  TLinkButtons link_buttons_;
  TBitmap buffer_;
  TOptions options_ = planOption(opDrawWorks) | planOption(opDrawLinks);
  TPopupMenu* popups_[5] = {};
  TCustomImageList* images_ = nullptr;
  TCustomImageList* check_images_ = nullptr;
  int image_indexes_[5] = {-1, -1, -1, -1, -1};
  UnicodeString layout_name_;

  Smp_Node_Ex* root_ = nullptr;
  TDateTime start_date_;
  bool without_date_ = false;
  UnicodeString date_format_ = u"DD MMM YYYY";
  std::vector<TDateLabel> date_labels_;

  TRow* current_row_ = nullptr;
  const Smp_Node_Ex* current_node_ = nullptr;
  void* current_payload_ = nullptr;
  TColumn* current_column_ = nullptr;
  TWork* current_work_ = nullptr;
  TLink* current_link_ = nullptr;
  int selected_day_ = -1;
  bool day_pinned_ = false;
  bool read_only_ = false;
  bool rebuilding_ = false;
  bool redraw_ = false;
  bool billing_on_ = false;
  int billing_from_ = 5;
  int billing_to_ = 15;
  TColor billing_color_ = 0x4FD091;
  bool day_hint_active_ = false;
  int hint_day_ = 0;
  UnicodeString hint_text_;
};

}  // namespace QV
