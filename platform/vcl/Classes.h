// The VCL's component model as the plug-in uses it: objects, persistent objects,
// components with an owner that frees them and free notifications, events as
// callables, string lists, and byte streams with a position (the memory stream holds
// its bytes in a growing buffer).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/SysUtils.h"
#include "platform/vcl/UnicodeString.h"
#include "platform/win/windows.h"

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

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
 public:
  // Reads up to count bytes into buffer; answers how many were read.
  virtual int Read(void* buffer, int count) = 0;
  // Writes count bytes; answers how many were written.
  virtual int Write(const void* buffer, int count) = 0;
  // Moves the position; answers the new position.
  virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;

  std::int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(std::int64_t position) { Seek(position, TSeekOrigin::soBeginning); }
  std::int64_t Size();
  // Reads or writes exactly count bytes; throws EReadError or EWriteError otherwise.
  void ReadBuffer(void* buffer, int count);
  void WriteBuffer(const void* buffer, int count);
};

class TMemoryStream : public TStream {
 public:
  int Read(void* buffer, int count) override;
  int Write(const void* buffer, int count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;

  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  void Clear() {
    bytes_.clear();
    position_ = 0;
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::int64_t position_ = 0;
};

// A module's resource that is not there.
class EResNotFound : public Exception {
 public:
  using Exception::Exception;
};

// A stream over a copy of a module's resource (platform/win/resources.h), positioned at
// its start; throws EResNotFound naming the resource when the module has none of the
// name and type.
class TResourceStream : public TMemoryStream {
 public:
  TResourceStream(HINSTANCE module, const UnicodeString& name, const char16_t* type);
};
