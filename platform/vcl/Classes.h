// The VCL's component model as the plug-in uses it: objects, persistent objects,
// components with an owner that frees them and free notifications, events as
// callables, string lists and memory streams.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/SysUtils.h"
#include "platform/vcl/UnicodeString.h"

class TObject {
 public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* sender)>;

class TPersistent : public TObject {
 public:
  // Copies the source's state; the base class copies nothing.
  virtual void Assign(TPersistent* source);
};

enum class TOperation { opInsert, opRemove };

// Component states the plug-in's code tests.
enum TComponentStateFlag : unsigned { csLoading = 1, csDesigning = 2, csDestroying = 4 };

class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;

  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const { return components_[static_cast<std::size_t>(index)]; }
  // The owned component of that name, or null.
  TComponent* FindComponent(const UnicodeString& name) const;
  const UnicodeString& Name() const { return name_; }
  void SetName(const UnicodeString& name) { name_ = name; }
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }
  unsigned ComponentState() const { return state_; }
  void SetDesigning(bool designing);
  void SetLoading(bool loading);

  // The component is told (Notification with opRemove) when `other` is freed.
  void FreeNotification(TComponent* other);
  void RemoveFreeNotification(TComponent* other);
  // Inserts and removes an owned component.
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);
  // After the component was read from a form file.
  virtual void Loaded();

 protected:
  virtual void Notification(TComponent* component, TOperation operation);

 private:
  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
  std::vector<TComponent*> free_notifies_;
  UnicodeString name_;
  int tag_ = 0;
  unsigned state_ = 0;
};

class TStrings : public TPersistent {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  const UnicodeString& operator[](int index) const { return items_[static_cast<std::size_t>(index)]; }
  UnicodeString& operator[](int index) { return items_[static_cast<std::size_t>(index)]; }
  const UnicodeString& Strings(int index) const { return (*this)[index]; }
  void SetStrings(int index, const UnicodeString& text) { (*this)[index] = text; }
  int Add(const UnicodeString& text);
  void Clear() { items_.clear(); }
  void Delete(int index);
  int IndexOf(const UnicodeString& text) const;
  void Assign(TPersistent* source) override;

 private:
  std::vector<UnicodeString> items_;
};

class TStringList : public TStrings {};

class TStream : public TObject {
 public:
  virtual std::int64_t Write(const void* buffer, std::int64_t count) = 0;
  virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
  virtual std::int64_t Size() const = 0;
  std::int64_t Position = 0;
};

class TMemoryStream : public TStream {
 public:
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Size() const override { return static_cast<std::int64_t>(bytes_.size()); }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};
