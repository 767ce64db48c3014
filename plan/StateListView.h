// The list of the column dialog: a report list of one text column under a header, each
// entry with a state image (its check image) in a narrow first column, whole-row
// selection, and hit tests that tell a press on the state image from one on the text.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/ImgList.h"

namespace QV::detail {

class TStateListView;

class TListEntry {
 public:
  const UnicodeString& Caption() const { return caption_; }
  void SetCaption(const UnicodeString& caption);
  // The state image's index; -1 for none.
  int StateIndex() const { return state_index_; }
  void SetStateIndex(int index);
  void* Data() const { return data_; }
  void SetData(void* data) { data_ = data; }
  // The position in the list.
  int Index() const;

 private:
  friend class TStateListView;
  explicit TListEntry(TStateListView* list) : list_(list) {}
  TStateListView* list_;
  UnicodeString caption_;
  int state_index_ = -1;
  void* data_ = nullptr;
};

using TSelectItemEvent = std::function<void(TObject* sender, TListEntry* item, bool selected)>;

class TStateListView : public TCustomControl {
 public:
  explicit TStateListView(TComponent* owner);
  ~TStateListView() override;

  int Count() const { return static_cast<int>(entries_.size()); }
  // The entry at that position; null outside the list.
  TListEntry* Item(int index) const;
  TListEntry* Add() { return Insert(Count()); }
  // A new entry at that position (clipped to the list).
  TListEntry* Insert(int index);
  // Removes the entry; a selected entry takes the selection with it.
  void Delete(int index);
  void Clear();
  // Sorts the entries (a stable sort).
  void Sort(const std::function<bool(const TListEntry* a, const TListEntry* b)>& less);

  TListEntry* Selected() const { return selected_; }
  // Selects the entry (null: none); OnSelectItem tells of the deselection and the
  // selection.
  void SetSelected(TListEntry* entry);

  TCustomImageList* StateImages() const { return state_images_; }
  void SetStateImages(TCustomImageList* list);
  const UnicodeString& ColumnCaption() const { return column_caption_; }
  void SetColumnCaption(const UnicodeString& caption);

  // Repaints wait for the end of the outermost bulk update.
  void BeginUpdate() { ++update_count_; }
  void EndUpdate();

  // The entry at a client point, or null.
  TListEntry* GetItemAt(int x, int y) const;
  // Whether the client point lies on the state image of the entry under it.
  bool OnStateImage(int x, int y) const;
  TRect ItemRect(int index) const;
  TRect StateImageRect(int index) const;

  // 25: the state column's fixed width, as the dialog's design gives it.
  static constexpr int kStateColumnWidth = 25;
  static int header_height() { return 24; }
  static int row_height() { return 21; }

  TSelectItemEvent OnSelectItem;

  void Invalidate() override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TListEntry;
  void draw_state_image(TCanvas* canvas, const TRect& rect, int index);
  std::vector<std::unique_ptr<TListEntry>> entries_;
  TListEntry* selected_ = nullptr;
  TCustomImageList* state_images_ = nullptr;
  UnicodeString column_caption_;
  int update_count_ = 0;
  bool dirty_ = false;
};

}  // namespace QV::detail
