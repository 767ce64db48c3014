// A read-only viewer of 8-bit text lines on the string grid: one grid row per line, the
// line drawn across the whole client width, the columns only the steps of horizontal
// scrolling. Lines come at once (fill) or on demand while rows are painted (prepare);
// the box-drawing characters of the DOS code page can be drawn as joined lines and blocks.
#pragma once

#include <functional>

#include "platform/vcl/AnsiString.h"
#include "platform/vcl/Grids.h"

// Fills text with the line of the row; false when there is no such line.
using TGetTextLine = std::function<bool(TObject* sender, int row, AnsiString& text, void* data)>;
// Sees every line after its split into text and frame characters, and may change both.
using TChangeText = std::function<void(TObject* sender, int row, AnsiString& text, AnsiString& graphics)>;

// The kind of one half-line stroke of a frame character, 0 to 17: single strokes
// (0-2 horizontal, 3-5 vertical) and double ones (6-11 horizontal, 12-17 vertical),
// each with its own shift of the end point at the cell's centre.
using COOPERANT_type = int;

// The part of a character cell that a block character fills.
enum DRAW_RECT_type : int { DRAW_LEFT_HALF = 0, DRAW_RIGHT_HALF = 1, DRAW_TOP_HALF = 2, DRAW_BOTTOM_HALF = 3, DRAW_WHOLE = 4 };

class QV_browse : public TStringGrid {
 public:
  explicit QV_browse(TComponent* owner);
  ~QV_browse() override;

  // Starts a text of `rows` lines fetched through GetTextLine while they are painted;
  // fixed_width (characters, 0 for none) fixes the column layout from row 0. Without a
  // handler the one line "Brak funkcji danych !" shows.
  void prepare(void* data, int fixed_width, int rows);
  // Reads the lines at once: `rows` of them, or with rows <= 0 until GetTextLine
  // answers false.
  void fill(void* data, int rows);
  // One empty row of two columns.
  void clear();
  // Splits the line into text and frame characters, stores it in the row (adding rows
  // as needed) and widens the columns for it. A negative row is ignored.
  void add_line(AnsiString text, int row);

  TFont* get_font() { return Font(); }
  // Takes the font and measures the letters, the rows and the columns anew.
  void set_font(TFont* font);
  // Brings the colours of the focus state to the control, its canvas and the block brush.
  void Update();

  TColor ColorNormFrgr() const { return colors_[0]; }
  TColor ColorNormBkgr() const { return colors_[1]; }
  TColor ColorActvFrgr() const { return colors_[2]; }
  TColor ColorActvBkgr() const { return colors_[3]; }
  void SetColorNormFrgr(TColor value) { set_color(0, value); }
  void SetColorNormBkgr(TColor value) { set_color(1, value); }
  void SetColorActvFrgr(TColor value) { set_color(2, value); }
  void SetColorActvBkgr(TColor value) { set_color(3, value); }
  // Stores colour 0..3 (normal foreground, normal background, active foreground, active
  // background) and applies the colours.
  void set_color(int index, TColor value);

  bool DrawFrames() const { return draw_frames_; }
  void SetDrawFrames(bool value);
  bool FullGrahics() const { return full_graphics_; }
  void SetFullGrahics(bool value);

  // Cell size = the text height of "Wy" + 4, and the default row height the same.
  void set_default_dimentions();
  void reset_rows_height();
  // Letter width and height of "W", and the pen for frame lines from them.
  void set_letters_dimentions();
  // The horizontal offset of the text when the view starts at column col.
  int left_move(int col) const { return col * cell_size_; }

  void* data() const { return data_; }
  int fixed_width() const { return fixed_width_; }
  int cell_size() const { return cell_size_; }
  int widest_row() const { return widest_row_; }
  int letter_width() const { return letter_width_; }
  int letter_height() const { return letter_height_; }
  TBrush* block_brush() { return block_brush_; }
  // The object of column 0 in a row whose line has not been fetched yet.
  static TObject* not_fetched_marker();

  TGetTextLine GetTextLine;
  TChangeText ChangeText;

  void DoEnter() override;
  void DoExit() override;
  // Puts the class on the "QV" page of the designer's palette; there is no designer here.
  static void Register();

 protected:
  // Fetches the line of the row through GetTextLine (empty when it answers false).
  virtual void read_line_data(int row);
  // Fills the row's rectangle with the canvas's brush.
  virtual void prepare_draw(const AnsiString& text, const TRect& rect, int col, int row);
  // Draws the row's text across the row's rectangle, shifted by the scrolled columns.
  virtual void draw_text(const UnicodeString& text, const TRect& rect, int col, int row);
  void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void CreateWnd() override;

  // Widens the columns for a line (Algorithms of the column layout).
  void reset_cols_width(const AnsiString& text, int row);
  // Whether this call of DrawCell paints its row: only the first painted cell of a row.
  bool check_draw(int col, int row);
  TRect prepare_row_rect(const TRect& rect) const;
  void draw_graphics(const UnicodeString& graphics, int length, const TRect& rect, int col);
  void draw_line(const TRect& cell, int from, int to, COOPERANT_type type);
  void draw_line_right(const TRect& cell, COOPERANT_type type) { draw_line(cell, 0x24, 0x22, type); }
  void draw_line_bottom(const TRect& cell, COOPERANT_type type) { draw_line(cell, 0x42, 0x22, type); }
  void draw_line_left(const TRect& cell, COOPERANT_type type) { draw_line(cell, 0x21, 0x22, type); }
  void draw_line_top(const TRect& cell, COOPERANT_type type) { draw_line(cell, 0x12, 0x22, type); }
  void draw_rect(const TRect& cell, int part);
  // The point of a character cell named by its code: x in bits 0-2 (1 left, 2 centre,
  // 4 right), y in bits 4-6 (0x10 top, 0x20 middle, 0x40 bottom).
  static TPoint set_point_data(const TRect& cell, int code);

 private:
  void apply_colors(bool focused);
  // The columns from LeftCol on that fit in the client width, a partly visible one too.
  int columns_in_view() const;
  bool is_frame_char(unsigned char c) const;

  void* data_ = nullptr;
  int fixed_width_ = 0;
  int cell_size_ = 0;
  int widest_row_ = 0;
  int letter_width_ = 0;
  int letter_height_ = 0;
  bool draw_frames_ = true;
  bool full_graphics_ = true;
  TBrush* block_brush_ = nullptr;
  TColor colors_[4] = {clWindowText, clWindow, clWindowText, clWindow};
};
