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

TResourceStream::TResourceStream(HINSTANCE module, const UnicodeString& name, const char16_t* type) {
  HRSRC resource = FindResourceW(module, name.c_str(), type);
  if (resource == nullptr) throw EResNotFound(u"Resource " + name + u" not found");
  const void* bytes = LockResource(LoadResource(module, resource));
  Write(bytes, static_cast<int>(SizeofResource(module, resource)));
  Seek(0, TSeekOrigin::soBeginning);
}
