// The columns of the plan chart's grid part: each column's caption, width (measured from
// its caption and sample text, or fixed), visibility and left offset, the collection
// that keeps the offsets and the total width, and the column layout that the user's
// choices leave in the registry.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/vcl/Classes.h"

namespace QV {

class TColumns;
class TPlan;

// The kind of in-place editor of a column's cells.
enum TEditorType { etNone = 0, etText = 1, etMultiLine = 2, etNumber = 3, etDateTime = 4, etBool = 5 };

class TColumn : public TPersistent {
 public:
  const UnicodeString& Caption() const { return caption_; }
  const UnicodeString& Mask() const { return mask_; }
  int Width() const { return width_; }
  bool Visible() const { return visible_; }
  bool DrawTree() const { return draw_tree_; }
  // The position in the collection.
  int Index() const;
  // Given once, from 0 upwards in the order in which the columns were added.
  int ID() const { return id_; }
  // Moves the column to that position of the collection (clipped to it).
  void SetIndex(int index);

  // The caption: shown by the column dialog.
  virtual UnicodeString GetDisplayName() const { return caption_; }

  // A caption or mask that differs is stored and the width measured again.
  void setCaption(const UnicodeString& caption);
  void setMask(const UnicodeString& mask);
  // A width that differs is stored; a visible column changes the total width by the
  // difference, and the collection renews the left offsets.
  void setWidth(int width);
  // A visibility that differs is stored; the total width grows or shrinks by Width.
  void setVisible(bool visible);
  void setDrawTree(bool value);
  // Measures the width: fixedWidth when it is not 0, else the wider of the mask and the
  // caption (its widest line) plus 4; a new width is set as by setWidth.
  virtual void UpdateWidth();

  // The next visible column after this one; null when none.
  TColumn* Next() const;
  // The previous visible column, not before index 0 when `all`, else not before the
  // collection's first selectable column; null when none.
  TColumn* Prev(bool all) const;
  TColumns* getColumns() const { return columns_; }

  // Copies caption, mask, widths, visibility, tree drawing, editor and linked column.
  void Assign(TPersistent* source) override;

  // The left pixel in the grid part, kept by the collection for visible columns.
  int left = 0;
  // 0: the width is measured from caption and mask; otherwise the width to use.
  int fixedWidth = 0;
  // The visibility that the column dialog's restore-defaults button gives.
  bool defaultVisible = true;
  // etNone makes the column read-only.
  TEditorType editorType = etNone;
  // The column shown and hidden together with this one in the column dialog; -1 none.
  int linkedId = -1;

 private:
  friend class TColumns;
  TColumn(TColumns* columns, int id) : columns_(columns), id_(id) {}
  // Tells the collection of a change.
  void changed();

  TColumns* columns_;
  int id_;
  UnicodeString caption_;
  UnicodeString mask_;
  int width_ = 0;
  bool visible_ = true;
  bool draw_tree_ = false;
};

class TColumns : public TPersistent {
 public:
  // The plan that owns the collection; widths are measured on its canvas. Without a
  // plan they are measured in the plan's default font.
  explicit TColumns(TPlan* plan);
  ~TColumns() override;

  int Count() const { return static_cast<int>(items_.size()); }
  // The column at that position; null outside the collection.
  TColumn* getItem(int index) const;
  TColumn* operator[](int index) const { return getItem(index); }
  // Copies the column into the one at that position.
  void setItem(int index, TColumn* column);
  // The column with that id, or null.
  TColumn* getId(int id) const;

  // A new column with the defaults.
  TColumn* Add();
  // A column measured from caption and mask; Visible and defaultVisible = visible.
  TColumn* Add(const UnicodeString& caption, const UnicodeString& mask, bool visible);
  // A column of a fixed width.
  TColumn* Add(const UnicodeString& caption, int width, bool visible);
  // A column measured from its caption.
  TColumn* Add(const UnicodeString& caption, bool visible);
  // Removes the column at that position; a position outside the collection is ignored.
  void Delete(int index);
  void Clear();
  // Takes the column at `from` out and inserts it at `to`; positions outside the
  // collection are ignored.
  void Move(int from, int to);

  // The first or last visible column, counting from index 0 when `all`, else from
  // firstSelectable; null when none.
  TColumn* First(bool all) const;
  TColumn* Last(bool all) const;

  using Compare = std::function<int(const TColumn* a, const TColumn* b)>;
  // Sorts the columns (a stable sort) and renews the offsets.
  void Sort(const Compare& compare);
  // Sorts by id: the order in which the columns were added.
  void Default();
  static int compareId(const TColumn* a, const TColumn* b) { return a->ID() - b->ID(); }

  // Changes of items and order wait for the end of the outermost bulk update, which
  // renews the offsets once.
  void BeginUpdate() { ++update_count_; }
  void EndUpdate();
  // The change handler: renews the left offsets of the visible columns and the total
  // width. Hidden columns keep their old offsets.
  virtual void Update(TColumn* item);

  // The total width of the visible columns.
  int width() const { return width_; }
  int Height() const { return height_; }
  void setHeight(int height);
  TPlan* getPlan() const { return plan_; }

  // Copies every column of another collection, keeping their ids, and the header height.
  void Assign(TPersistent* source) override;

  // Shows the column dialog; when the user confirms it, its order and visibility are
  // taken and the plan repaints.
  void ShowDialog();
  // Stores the layout (each column's position, width and visibility, by id) as the
  // raw-bytes value `name` under the current user's key "Software\Tarnvell\Common".
  // Nothing is stored, and nothing reported, when the key cannot be written or when an
  // id of 0 ... Count - 1 has no column.
  void Save(const UnicodeString& name);
  // Applies the layout stored under `name`; false, changing nothing, when there is none,
  // when it was stored for another number of columns or when it cannot be read.
  bool Load(const UnicodeString& name);

  // The width of the text's widest line, measured where the columns are measured.
  int TextWidth(const UnicodeString& text) const;

  // The smallest width a column can be dragged to.
  int minWidth = 15;
  // The first column that keyboard navigation and the default current column reach.
  int firstSelectable = 1;

  // The key under which the layouts are stored.
  static const char16_t* const kLayoutKey;
  // Bytes per column of a stored layout: position, width, visibility.
  static constexpr int kLayoutRecord = 12;

 private:
  friend class TColumn;
  void changed(TColumn* item);
  // The running total of the visible columns' widths, as setWidth and setVisible keep it.
  void add_width(int delta) { width_ += delta; }
  TColumn* insert(std::unique_ptr<TColumn> column);

  TPlan* plan_;
  std::vector<std::unique_ptr<TColumn>> items_;
  int next_id_ = 0;
  int update_count_ = 0;
  int width_ = 0;
  int height_ = 50;
};

}  // namespace QV
