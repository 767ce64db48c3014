// A group box with a collection of title and value pairs, one pair a line: the title in
// bold in a column as wide as the longest title (up to a limit), the value beside it
// across the rest of the width. The owner edits the items; the group makes and places
// their labels.
#pragma once

#include <memory>

#include "components/extra/QV_GroupBox.h"

class QV_label_group;
class LabelCollection;

// One line of the group: a title and its value, passed on to the line's two labels.
class LabelItem : public TCollectionItem {
 public:
  LabelItem() = default;
  // Frees the item's two labels.
  ~LabelItem() override;

  const UnicodeString& Title() const { return title_; }
  void SetTitle(const UnicodeString& value);
  const UnicodeString& Text() const { return text_; }
  void SetText(const UnicodeString& value);
  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  // The line's labels, null until the group is first laid out.
  TLabel* TitleLabel() const { return title_label_; }
  TLabel* ValueLabel() const { return value_label_; }
  // The collection the item is in, null outside a label collection.
  LabelCollection* collection() const;

  UnicodeString DisplayName() const override { return title_; }
  // Copies title, text and visibility from another label item.
  void Assign(TPersistent* source) override;

 private:
  friend class LabelCollection;
  UnicodeString title_;
  UnicodeString text_;
  bool visible_ = true;
  TLabel* title_label_ = nullptr;
  TLabel* value_label_ = nullptr;
};

// The lines of a label group; any change lays the group out again.
class LabelCollection : public TCollection {
 public:
  // The lines of the group; a null group makes a free-standing list that places nothing.
  explicit LabelCollection(QV_label_group* group);

  LabelItem* Add() { return static_cast<LabelItem*>(TCollection::Add()); }
  // The item at index, or null outside 0..Count-1.
  LabelItem* Items(int index) const { return static_cast<LabelItem*>(TCollection::Items(index)); }

  // The height that the group needs for its visible lines.
  int height() const { return height_; }
  int visible_count() const { return visible_count_; }
  // The width of the title column.
  int title_width() const { return title_width_; }
  QV_label_group* group() const { return group_; }

  // Makes the missing labels, gives them the group's font and the items' texts, sizes
  // the title column to the longest visible title and places the visible lines; then
  // the group takes its height.
  void layout();

 protected:
  void Update(TCollectionItem* item) override;

 private:
  int height_ = 0;
  int visible_count_ = 0;
  int title_width_ = 0;
  QV_label_group* group_;
};

class QV_label_group : public QV_GroupBox {
 public:
  explicit QV_label_group(TComponent* owner);
  // Frees the items with their labels.
  ~QV_label_group() override;

  LabelCollection* Labels() const { return labels_.get(); }
  // Takes a copy of the given collection's items.
  void SetLabels(LabelCollection* value) { labels_->Assign(value); }
  int MaxTitleWidth() const { return max_title_width_; }
  // The widest the title column gets; a change lays the group out.
  void setMaxTitleWidth(int value);
  // The height of one line: the font's text height + 4; 0 before the first font change.
  int item_height() const { return item_height_; }

  // The height that AutoSize gives the group: the collection's height.
  bool CanAutoSize(int& newWidth, int& newHeight);
  void AdjustSize() override;

 protected:
  void FontChanged() override;
  void Resize() override;

 private:
  // The line height follows the font; the group is laid out again.
  void fontChangedHandler();

  std::unique_ptr<LabelCollection> labels_;
  int item_height_ = 0;
  int max_title_width_ = 120;
};

namespace Qv_label_group {
// Puts QV_label_group on the "QV" page of the component palette.
void Register();
}  // namespace Qv_label_group
