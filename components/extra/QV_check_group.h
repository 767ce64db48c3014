// A group box with a collection of check boxes, laid out column by column in a given
// number of columns, that reports clicks on them with the item concerned. The owner
// edits the items; the group makes and places their check boxes.
#pragma once

#include <functional>
#include <memory>

#include "components/extra/QV_GroupBox.h"

class QV_check_group;
class CheckBoxCollection;

// One check box of the group: its caption and states, passed on to its check box.
class CheckBoxItem : public TCollectionItem {
 public:
  CheckBoxItem() = default;
  // Frees the item's check box.
  ~CheckBoxItem() override;

  const UnicodeString& Caption() const { return caption_; }
  void SetCaption(const UnicodeString& value);
  bool Checked() const { return checked_; }
  void SetChecked(bool value);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool Visible() const { return visible_; }
  // Shows or hides the item; the group is laid out again.
  void SetVisible(bool value);
  // The item's check box, null until the group is first laid out.
  TCheckBox* CheckBox() const { return check_box_; }
  // The collection the item is in, null outside a check-box collection.
  CheckBoxCollection* collection() const;

  UnicodeString DisplayName() const override { return caption_; }
  // Copies caption and states from another check-box item.
  void Assign(TPersistent* source) override;

 private:
  friend class CheckBoxCollection;
  // The check box was clicked: the item takes its state and the group reports it.
  void check_box_click();

  UnicodeString caption_;
  bool checked_ = false;
  bool enabled_ = true;
  bool visible_ = true;
  TCheckBox* check_box_ = nullptr;
};

// The items of a check-box group; any change lays the group out again.
class CheckBoxCollection : public TCollection {
 public:
  // The items of the group; a null group makes a free-standing list that places nothing.
  explicit CheckBoxCollection(QV_check_group* group);

  CheckBoxItem* Add() { return static_cast<CheckBoxItem*>(TCollection::Add()); }
  // The item at index, or null outside 0..Count-1.
  CheckBoxItem* Items(int index) const { return static_cast<CheckBoxItem*>(TCollection::Items(index)); }

  // The height that the group needs for its visible items.
  int height() const { return height_; }
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  int visible_count() const { return visible_count_; }
  QV_check_group* group() const { return group_; }

  // Stores the number of columns (at least 1) and lays the group out; nothing for the
  // current number.
  void set_columns(int value);
  // Makes the missing check boxes, passes every item's caption and states to its check
  // box and places the visible ones column by column; then the group takes its height.
  void layout();

 protected:
  void Update(TCollectionItem* item) override;

 private:
  int height_ = 0;
  int rows_ = 1;
  int columns_ = 1;
  int visible_count_ = 0;
  QV_check_group* group_;
};

using CheckBoxClickEvent = std::function<void(TObject* sender, CheckBoxItem* checkBox)>;

class QV_check_group : public QV_GroupBox {
 public:
  explicit QV_check_group(TComponent* owner);
  // Frees the items with their check boxes.
  ~QV_check_group() override;

  CheckBoxCollection* CheckBoxes() const { return check_boxes_.get(); }
  // Takes a copy of the given collection's items.
  void SetCheckBoxes(CheckBoxCollection* value) { check_boxes_->Assign(value); }
  int getColumnCount() const { return check_boxes_->columns(); }
  // At least 1; a smaller count counts as 1.
  void setColumnCount(int value) { check_boxes_->set_columns(value); }
  // The checked state of the item at index; out-of-range indexes are ignored (false).
  void setChecked(int index, bool value);
  bool getChecked(int index) const;
  // The height of one check box: the font's text height + 7; 0 before the first font
  // change.
  int item_height() const { return item_height_; }

  // The height that AutoSize gives the group: the collection's height.
  bool CanAutoSize(int& newWidth, int& newHeight);
  void AdjustSize() override;

  // Fired after the user clicked an item's check box, with the group as sender.
  CheckBoxClickEvent OnCheckBoxClick;

 protected:
  void FontChanged() override;
  void Resize() override;

 private:
  // The item height follows the font; a change lays the group out.
  void fontChangedHandler();

  std::unique_ptr<CheckBoxCollection> check_boxes_;
  int item_height_ = 0;
};

namespace Qv_check_group {
// Puts QV_check_group on the "QV" page of the component palette.
void Register();
}  // namespace Qv_check_group
