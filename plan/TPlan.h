// The house plan (Gantt-style) chart: the visible nodes of a tree as rows, a grid part of
// columns at the left and a time part of bars (works) and arrows (links) per row at the
// right. It keeps no business data: each rebuild asks the owner, through events, for
// the rows' works and for the links, and cell contents are asked whenever needed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/QV_Colors.h"
#include "plan/DateTexts.h"
#include "plan/TCell.h"
#include "plan/THint.h"
#include "plan/TColumns.h"
#include "plan/TLinks.h"
#include "plan/TRows.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/DateTime.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"

class QV_date_picker;
class QV_line_edit;
class QV_number_edit;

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

// What a drag of the mouse is doing; one at a time.
enum TDragState {
  dsIdle = 0,
  // From a handle of the current work towards a handle of another work.
  dsLink = 1,
  dsMoveWork = 2,
  dsResizeColumn = 3,
  dsMoveColumn = 4,
  // The mouse hovers the lower half of the time header.
  dsDayHint = 5,
  // The days follow the mouse.
  dsPan = 6,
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
  // The popup menus by the place they open at.
  enum TPopupEnum { pkWork = 0, pkLink = 1, pkPlan = 2, pkDays = 3, pkGrid = 4 };
  // The range that the auto-scroll timer moves.
  enum class TScrollAxis { days, rows };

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
  // Opens the popup of that kind at the client point (nothing while read-only), after
  // repainting the square of half-width two units around it when invalidateAround.
  void Popup(TPopupEnum kind, int x, int y, bool invalidateAround);
  TCustomImageList* Images() const { return images_; }
  void setImages(TCustomImageList* list);
  // The column dialog's check images: hidden, visible, hidden and fixed, visible and fixed.
  TCustomImageList* CheckImages() const { return check_images_; }
  void setCheckImages(TCustomImageList* list);
  // Indexes into Images: 0 link, 1 pin, 2 checked, 3 unchecked, 4 deadline; -1 none.
  enum TImageKind { ikLink = 0, ikPin = 1, ikChecked = 2, ikUnChecked = 3, ikDeadline = 4 };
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
  // The links are about to be deleted: the current link and the painted link buttons go.
  void linksCleared();

  // Makes the cell current after OnSelectCell agreed (false when it did not), and
  // scrolls its row into view. Either may be null.
  bool SelectCell(TRow* row, TColumn* column);
  // Makes the work current (null: none) after OnSelectWork agreed (false when it did
  // not), scrolls its days into view and selects its links.
  bool SelectWork(TWork* work);
  // The row at that index becomes current, in the current column; an index outside the
  // rows is ignored.
  void SelectRow(int index);
  // Moves the current row up or down by n rows (kept within the rows), deselecting the
  // current work; nothing without a current row or at the first (last) row.
  // SelectPrevRow answers whether it acted.
  bool SelectPrevRow(int n);
  void SelectNextRow(int n);
  // The collection tells of a column it removes (null: all of them).
  void columnRemoved(const TColumn* column);
  int SelectedDay() const { return selected_day_; }
  // The selected day is pinned (drawn with the pin image) while the plan popup is open.
  bool DayPinned() const { return day_pinned_; }
  TDragState DragState() const { return drag_state_; }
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
  // the margin on both sides. The day is taken in 64 bits, so that a day next to one at
  // either end of the 32-bit range still has its place.
  int DayToPixel(std::int64_t day, bool clamp = true) const;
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
  bool DayHintActive() const { return drag_state_ == dsDayHint; }
  void DrawHint();

  // ---- Measuring and repainting ----
  // The width of the text's widest line in the control's font.
  int TextWidth(const UnicodeString& text);
  // The width of the text's widest line in the font (the default font when null):
  // text measured with word breaks in a rectangle wide enough never to break a line.
  static int MeasureText(TFont* font, const UnicodeString& text);
  // ---- Painting ----
  // Builds the whole picture in the off-screen bitmap (the rectangle is not used):
  // the column headers, the rows' cells, the time part's background, works, selected
  // day, links and the current work's handles. Nothing while rebuilding.
  void Draw(const TRect& rect = TRect());
  void DrawHeader();
  // The column's header: the column button in the first one, raised borders, the header
  // gradient and the caption wrapped at word breaks.
  void DrawColumn(TColumn* column, bool first);
  // A text of the headers, centred on one line in the canvas's current font.
  void DrawHeaderText(const UnicodeString& text, const TRect& rect);
  // The cells of the row, the current row selected and the current cell focused.
  void DrawRow(TRow* row);
  // One cell as the owner describes it in OnCellSetData.
  void DrawCell(TCell& cell);
  void DrawWorks(TRow* row);
  // A bar (day by day in the day view), a milestone's diamond or a summary work's
  // bracket, with the deadline marks.
  void DrawWork(TWork* work);
  // The bar's colour on that day: the current work's, a highlighted work's or its own,
  // lightened on days off.
  TColor getProperWorkColor(const TWork* work, int day);
  // The black drag handles of a work: at both ends, or one at a milestone.
  void DrawHandles(TWork* work);
  // The pin image over the selected day in the current row while the day is pinned.
  void DrawSelectedDay();
  // Every link, the selected ones last, remembering the buttons of the selected ones.
  void DrawLinks();
  void DrawLink(TLink* link);
  // The arrow of a link along one of three routes (type 0, 1 or 2) from P to Q; stopX is
  // where the stop point's day lies.
  void DrawArrow(int type, TLink* link, TPoint P, TPoint Q, int stopX, int offset);
  // Marks the days off along a link's horizontal stretch ending at (x, y).
  void DrawWorkingDaysLine(int x, int y, TLink* link);
  // The overlay of the drag under way, drawn over the copied bitmap.
  void DrawDynamicState(HDC dc);
  // The column button in the first header: it opens the column dialog.
  TRect ColumnButtonRect() const;
  bool ColumnButtonPressed() const { return column_button_pressed_; }
  // The two colours of the header gradient, renewed when the colours change.
  TColor HeaderGradientHi() const { return header_hi_; }
  TColor HeaderGradientLo() const { return header_lo_; }

  // ---- Editors and the cell hint ----
  // Edits the cell in place by the column's editor type: a text, number or date editor
  // opens over the current cell with the cell's text, focused; a check-box cell is
  // toggled at once through OnEditorExit (for a press, Enter or Space: key 0, VK_RETURN
  // or VK_SPACE). Nothing for a read-only plan or column, a multi-line column or a
  // disabled cell.
  void ShowEditor(TRow* row, TColumn* column, wchar_t key);
  // The editor control that is open, or null.
  TWinControl* CurrentEditor() const { return editor_; }
  // The editor controls, made on first use and kept while the plan lives; null before.
  QV_line_edit* TextEditor() const { return text_editor_; }
  QV_number_edit* NumberEditor() const { return number_editor_; }
  QV_date_picker* DateEditor() const { return date_editor_; }
  // Closes the open editor, accepting its value (reported through OnEditorExit unless
  // it is the value the cell had) or dropping it. An OnEditorExit that answers false
  // keeps it open with the user's value. A close asked for while one is under way (the
  // calendar closing as the editor loses the focus) does nothing.
  void HideEditor(bool accept);
  // The editors' keys: Tab and Enter accept, Escape cancels, each consumed; the Enter
  // character is swallowed.
  void editorKeyDown(TObject* sender, WORD& key, TShiftState shift);
  void editorKeyPress(TObject* sender, char16_t& key);
  // Closing the date editor's calendar accepts the date.
  void dateCloseUp(TObject* sender);
  // Shows the cell's full text in the hint window over the cell when it does not fit.
  void ActivateHint(TColumn* column, TRow* row);
  // Hides the hint window and forgets its cell.
  void ReleaseHint();
  THint* HintWindow() const { return hint_.get(); }

  // ---- The auto-scroll timer of drags ----
  // Scrolls the axis by a line in the direction on every tick; a running timer only
  // takes the interval (at least 10 ms), a new one starts at 100 ms.
  void createTimer(int interval, bool forward, TScrollAxis axis);
  void deleteTimer();
  TTimer* AutoScrollTimer() const { return timer_.get(); }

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

  // ---- The window ----
  // The client area lies inside a one-pixel frame that the plan paints itself.
  int ClientWidth() const override;
  int ClientHeight() const override;
  TPoint ClientOrigin() const override;
  // Sizes the window so that the client area gets the size.
  void SetClientSize(int width, int height) override;
  // The keys move the current row and column and open the editor of the current cell.
  void KeyDown(WORD& key, TShiftState shift) override;
  // Escape ends a drag.
  void KeyPress(char16_t& key) override;

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  // Grows the off-screen bitmap to the client size and updates both ranges.
  void Resize() override;
  // Scroll messages move the days (horizontal) or the rows (vertical); the wheel, the
  // loss of the focus and the mouse leaving, and the dialog manager's question for the
  // keys the plan wants.
  LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  // Paints the frame, then the client area: the bitmap, rebuilt unless a drag reuses
  // it, and over it the drag's overlay.
  void PaintMessage(HDC dc) override;
  void Paint() override;
  // The plan paints every pixel itself.
  void EraseBackground(HDC) override {}
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  // The frame at the window's outer edges: top and left in BorderLo, bottom and right in
  // BorderHi.
  void paint_frame(HDC dc);
  // The colours that follow Colors: the header gradient pair.
  void colors_changed();
  // The bottom of the time part's background: the last row's bottom line when it is in
  // view, else the client's bottom.
  int gantt_bottom() const;
  // The top of the row at that index, also of the place after the last row.
  int row_top(int index) const;
  // Selects the canvas's current font into its context for the text drawer.
  void select_font();
  // The link arrow's start and end, as painted.
  void draw_link_route(TLink* link);

  // The mouse wheel: the days with Ctrl, else the rows or the current row.
  void mouse_wheel(int delta);
  // The link drag's target from a mouse point.
  void update_link_target(int x, int y);
  void on_timer();
  // Deselects the current work and moves the current row.
  void move_current_row(int index);
  // The column under the press point in the header: its left or right border.
  bool start_column_resize(TColumn* column, int x);
  void end_drag(TMouseButton button, int x, int y);
  // The editor control of the type, made on first use; null for a type without one.
  TWinControl* editor_control(TEditorType type);
  // The value that the open editor holds, as a value of the type.
  TEditorValue editor_control_value(TEditorType type) const;
  // Makes the row current and remembers its node and the node's payload.
  void set_current_row(TRow* row);
  void release(TComponent* component);
  void hold(TComponent* component);

  // The frame around the client area.
  static constexpr int kFrameWidth = 1;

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
  int hint_day_ = 0;
  UnicodeString hint_text_;
  TColor hint_color_ = clWhite;

  TColor header_hi_ = clWhite;
  TColor header_lo_ = clWhite;
  bool column_button_pressed_ = false;
  std::unique_ptr<THint> hint_;
  // The cell whose hint shows.
  TRow* hint_row_ = nullptr;
  TColumn* hint_column_ = nullptr;
  bool hint_shown_ = false;
  // The open editor, and the type and value of its cell when it opened.
  TWinControl* editor_ = nullptr;
  TEditorValue editor_value_;
  // The editor controls, owned by the plan as components.
  QV_line_edit* text_editor_ = nullptr;
  QV_number_edit* number_editor_ = nullptr;
  QV_date_picker* date_editor_ = nullptr;
  bool hiding_editor_ = false;
  // Counts the rebuilds: an event of the owner that rebuilt ends the handling that
  // fired it, as the rows it held are gone.
  unsigned rebuilds_ = 0;

  // The drag under way and what it needs.
  TDragState drag_state_ = dsIdle;
  struct Drag {
    TPoint press;
    TPoint last_mouse;
    bool header_pressed = false;
    // Link: from a handle of the source work to the target day and row.
    TLinkType source_handle = ltStart;
    int source_row = 0;
    int source_day = 0;
    int target_row = 0;
    int target_day = 0;
    bool snapped = false;
    // Moving a work: the press x from the work's unclamped and clamped beginning, and
    // the shift in days.
    int grab_offset = 0;
    int label_offset = 0;
    int shift = 0;
    // Resizing a column: the column, its right border's x and the border's distance
    // from the mouse.
    TColumn* column = nullptr;
    int border_x = 0;
    int border_offset = 0;
    // Moving a column: the column, the column it goes to and the line's x.
    TColumn* moved = nullptr;
    TColumn* target = nullptr;
    int insert_x = 0;
    // Panning: the first visible day and the x at the press.
    int pan_first = 0;
    int pan_x = 0;
  } drag_;
  std::unique_ptr<TTimer> timer_;
  bool timer_forward_ = true;
  TScrollAxis timer_axis_ = TScrollAxis::days;
};

}  // namespace QV

namespace Tplan {
// Puts QV::TPlan on the "QV" page of the component palette.
void Register();
}  // namespace Tplan
