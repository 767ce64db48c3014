// Components own their owned components and free them first; a component freed tells
// every component that asked for its free notification.
#include "platform/vcl/Classes.h"

#include <algorithm>
#include <cstring>

void TPersistent::Assign(TPersistent*) {}

TComponent::TComponent(TComponent* owner) {
  if (owner != nullptr) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  state_ |= csDestroying;
  // Tell the ones that asked: a copy, since their handlers may unregister.
  const auto notifies = free_notifies_;
  for (TComponent* other : notifies) {
    other->RemoveFreeNotification(this);
    other->Notification(this, TOperation::opRemove);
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

void TComponent::FreeNotification(TComponent* other) {
  if (other == nullptr || other == this) return;
  if (std::find(other->free_notifies_.begin(), other->free_notifies_.end(), this) == other->free_notifies_.end())
    other->free_notifies_.push_back(this);
  if (std::find(free_notifies_.begin(), free_notifies_.end(), other) == free_notifies_.end())
    free_notifies_.push_back(other);
}

void TComponent::RemoveFreeNotification(TComponent* other) {
  if (other == nullptr) return;
  std::erase(other->free_notifies_, this);
  std::erase(free_notifies_, other);
}

void TComponent::InsertComponent(TComponent* component) {
  if (component == nullptr) return;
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
// owns, so that siblings on one form hear of each other's end.
void TComponent::Notification(TComponent* component, TOperation operation) {
  if (operation != TOperation::opRemove || component == nullptr) return;
  const auto owned = components_;
  for (TComponent* c : owned)
    if (c != component) c->Notification(component, operation);
}

int TStrings::Add(const UnicodeString& text) {
  items_.push_back(text);
  return Count() - 1;
}

void TStrings::Delete(int index) {
  if (index >= 0 && index < Count()) items_.erase(items_.begin() + index);
}

int TStrings::IndexOf(const UnicodeString& text) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[static_cast<std::size_t>(i)] == text) return i;
  return -1;
}

void TStrings::Assign(TPersistent* source) {
  if (auto* other = dynamic_cast<TStrings*>(source)) items_ = other->items_;
}

std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count) {
  if (buffer == nullptr || count <= 0) return 0;
  const auto pos = static_cast<std::size_t>(Position);
  if (bytes_.size() < pos + static_cast<std::size_t>(count)) bytes_.resize(pos + static_cast<std::size_t>(count));
  std::memcpy(bytes_.data() + pos, buffer, static_cast<std::size_t>(count));
  Position += count;
  return count;
}

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count) {
  if (buffer == nullptr || count <= 0 || Position >= Size()) return 0;
  const std::int64_t n = std::min(count, Size() - Position);
  std::memcpy(buffer, bytes_.data() + Position, static_cast<std::size_t>(n));
  Position += n;
  return n;
}
