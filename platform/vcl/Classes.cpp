// Components own their owned components and free them first; a component freed tells
// every component that asked for its free notification.
#include "platform/vcl/Classes.h"

#include <algorithm>
#include <cstring>

#include "platform/win/resources.h"

void TPersistent::Assign(TPersistent*) {}

TComponent::TComponent(TComponent* owner) {
  if (owner != nullptr) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  state_ |= csDestroying;
  // Tell the ones that asked, one at a time from the front, each taken off the list
  // before its handler runs (which may unregister others): no copy of the list is made,
  // so that going allocates nothing and lets nothing out.
  while (!free_notifies_.empty()) {
    TComponent* other = free_notifies_.front();
    other->RemoveFreeNotification(this);
    try {
      other->Notification(this, TOperation::opRemove);
    } catch (...) {
      // What the other does once it has forgotten this one (a button sized anew without
      // its images) failed: memory ran out, and this one goes all the same.
    }
  }
  while (!components_.empty()) {
    TComponent* child = components_.back();
    components_.pop_back();
    child->owner_ = nullptr;
    delete child;
  }
  if (owner_ != nullptr) owner_->RemoveComponent(this);
}

TComponent* TComponent::FindComponent(const UnicodeString& name) const {
  for (TComponent* c : components_)
    if (c->name_ == name) return c;
  return nullptr;
}

void TComponent::SetDesigning(bool designing) {
  state_ = designing ? (state_ | csDesigning) : (state_ & ~static_cast<unsigned>(csDesigning));
}

void TComponent::SetLoading(bool loading) {
  state_ = loading ? (state_ | csLoading) : (state_ & ~static_cast<unsigned>(csLoading));
}

namespace {

// Room in the list for one more, made before anything changes: pushing then allocates
// nothing and cannot fail.
void make_room_for_one(std::vector<TComponent*>& list) {
  if (list.size() == list.capacity()) list.reserve(list.empty() ? 4 : 2 * list.size());
}

}  // namespace

void TComponent::FreeNotification(TComponent* other) {
  if (other == nullptr || other == this) return;
  const bool theirs = std::find(other->free_notifies_.begin(), other->free_notifies_.end(), this) ==
                      other->free_notifies_.end();
  const bool ours = std::find(free_notifies_.begin(), free_notifies_.end(), other) == free_notifies_.end();
  // Each names the other in its list, or neither does: when memory runs out, no list keeps
  // a component that would not tell it that it goes.
  if (theirs) make_room_for_one(other->free_notifies_);
  if (ours) make_room_for_one(free_notifies_);
  if (theirs) other->free_notifies_.push_back(this);
  if (ours) free_notifies_.push_back(other);
}

void TComponent::RemoveFreeNotification(TComponent* other) {
  if (other == nullptr) return;
  std::erase(other->free_notifies_, this);
  std::erase(free_notifies_, other);
}

void TComponent::InsertComponent(TComponent* component) {
  if (component == nullptr) return;
  // The list has room before the component leaves its old owner.
  make_room_for_one(components_);
  if (component->owner_ != nullptr) component->owner_->RemoveComponent(component);
  component->owner_ = this;
  components_.push_back(component);
  Notification(component, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  auto it = std::find(components_.begin(), components_.end(), component);
  if (it == components_.end()) return;
  components_.erase(it);
  component->owner_ = nullptr;
  // An owner hears of the removal of what it owned.
  Notification(component, TOperation::opRemove);
}

void TComponent::Loaded() { SetLoading(false); }

// As in the VCL, the removal of a component is passed on to everything the component
// owns, so that siblings on one form hear of each other's end. It runs in destructors, so
// it makes nothing (no copy of the list): no notification frees a component, and the
// list's size is read at each step all the same.
void TComponent::Notification(TComponent* component, TOperation operation) {
  if (operation != TOperation::opRemove || component == nullptr) return;
  for (std::size_t i = 0; i < components_.size(); ++i)
    if (components_[i] != component) components_[i]->Notification(component, operation);
}

int TStrings::Add(const UnicodeString& text) { return AddObject(text, nullptr); }

int TStrings::AddObject(const UnicodeString& text, TObject* object) {
  items_.push_back(text);
  objects_.push_back(object);
  return Count() - 1;
}

TObject* TStrings::Objects(int index) const {
  return index >= 0 && index < Count() ? objects_[static_cast<std::size_t>(index)] : nullptr;
}

void TStrings::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  items_.erase(items_.begin() + index);
  objects_.erase(objects_.begin() + index);
}

int TStrings::IndexOf(const UnicodeString& text) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[static_cast<std::size_t>(i)] == text) return i;
  return -1;
}

void TStrings::Assign(TPersistent* source) {
  if (auto* other = dynamic_cast<TStrings*>(source)) {
    items_ = other->items_;
    objects_ = other->objects_;
  }
}

std::int64_t TStream::Size() {
  const std::int64_t position = Position();
  const std::int64_t size = Seek(0, TSeekOrigin::soEnd);
  Seek(position, TSeekOrigin::soBeginning);
  return size;
}

void TStream::ReadBuffer(void* buffer, int count) {
  if (count != 0 && Read(buffer, count) != count) throw Exception(u"Stream read error");
}

void TStream::WriteBuffer(const void* buffer, int count) {
  if (count != 0 && Write(buffer, count) != count) throw Exception(u"Stream write error");
}

int TMemoryStream::Read(void* buffer, int count) {
  if (count <= 0 || position_ >= static_cast<std::int64_t>(bytes_.size())) return 0;
  const std::int64_t available = static_cast<std::int64_t>(bytes_.size()) - position_;
  const int n = static_cast<int>(std::min<std::int64_t>(count, available));
  std::memcpy(buffer, bytes_.data() + position_, static_cast<std::size_t>(n));
  position_ += n;
  return n;
}

int TMemoryStream::Write(const void* buffer, int count) {
  if (count <= 0) return 0;
  const std::size_t end = static_cast<std::size_t>(position_) + static_cast<std::size_t>(count);
  if (end > bytes_.size()) bytes_.resize(end);
  std::memcpy(bytes_.data() + position_, buffer, static_cast<std::size_t>(count));
  position_ = static_cast<std::int64_t>(end);
  return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  std::int64_t base = 0;
  if (origin == TSeekOrigin::soCurrent) base = position_;
  if (origin == TSeekOrigin::soEnd) base = static_cast<std::int64_t>(bytes_.size());
  position_ = std::max<std::int64_t>(0, base + offset);
  return position_;
}

// ---- TCollection, TCollectionItem ----------------------------------------------------

TCollectionItem::~TCollectionItem() {
  if (collection_ != nullptr) collection_->remove_item(this);
}

void TCollectionItem::SetCollection(TCollection* collection) {
  if (collection_ == collection) return;
  if (collection_ != nullptr) collection_->remove_item(this);
  if (collection != nullptr) collection->insert_item(this, collection->Count());
}

int TCollectionItem::Index() const {
  if (collection_ == nullptr) return -1;
  const auto& items = collection_->items_;
  return static_cast<int>(std::find(items.begin(), items.end(), this) - items.begin());
}

void TCollectionItem::SetIndex(int index) {
  const int current = Index();
  if (current < 0 || index < 0 || index >= collection_->Count() || index == current) return;
  auto& items = collection_->items_;
  items.erase(items.begin() + current);
  items.insert(items.begin() + index, this);
  Changed(true);
}

void TCollectionItem::Changed(bool all_items) {
  if (collection_ == nullptr || collection_->update_count_ > 0) return;
  collection_->Update(all_items ? nullptr : this);
}

TCollection::TCollection(ItemMaker make_item) : make_item_(std::move(make_item)) {}

TCollection::~TCollection() {
  // The derived collection is gone: nobody is told of the items leaving.
  update_count_ = 1;
  Clear();
}

TCollectionItem* TCollection::Items(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<std::size_t>(index)];
}

TCollectionItem* TCollection::Add() { return Insert(Count()); }

TCollectionItem* TCollection::Insert(int index) {
  TCollectionItem* item = make_item_();
  insert_item(item, std::clamp(index, 0, Count()));
  return item;
}

void TCollection::Delete(int index) { delete Items(index); }

void TCollection::Clear() {
  if (items_.empty()) return;
  BeginUpdate();
  while (!items_.empty()) delete items_.back();
  EndUpdate();
}

TCollectionItem* TCollection::FindItemID(int id) const {
  for (TCollectionItem* item : items_)
    if (item->id_ == id) return item;
  return nullptr;
}

void TCollection::EndUpdate() {
  if (update_count_ == 0) return;
  --update_count_;
  Changed();
}

void TCollection::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TCollection*>(source);
  if (other == nullptr || other == this) return;
  BeginUpdate();
  Clear();
  for (TCollectionItem* item : other->items_) Add()->Assign(item);
  EndUpdate();
}

void TCollection::Update(TCollectionItem*) {}

void TCollection::Changed() {
  if (update_count_ == 0) Update(nullptr);
}

void TCollection::insert_item(TCollectionItem* item, int index) {
  items_.insert(items_.begin() + index, item);
  item->collection_ = this;
  item->id_ = next_id_++;
  Changed();
}

void TCollection::remove_item(TCollectionItem* item) {
  std::erase(items_, item);
  item->collection_ = nullptr;
  Changed();
}

TResourceStream::TResourceStream(HINSTANCE module, const UnicodeString& name, const char16_t* type) {
  HRSRC resource = FindResourceW(module, name.c_str(), type);
  if (resource == nullptr) throw EResNotFound(u"Resource " + name + u" not found");
  const void* bytes = LockResource(LoadResource(module, resource));
  Write(bytes, static_cast<int>(SizeofResource(module, resource)));
  Seek(0, TSeekOrigin::soBeginning);
}
