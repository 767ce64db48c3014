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
  // Appends the text with an object of the caller's, which the list does not own.
  int AddObject(const UnicodeString& text, TObject* object);
  // The object of the entry; null for an entry added without one or out of range.
  TObject* Objects(int index) const;
  void Clear() {
    items_.clear();
    objects_.clear();
  }
  void Delete(int index);
  int IndexOf(const UnicodeString& text) const;
  void Assign(TPersistent* source) override;
  // Writes the texts as lines ended by CR LF in the system's 8-bit code page, without a
  // byte-order mark. The file is replaced whole or not at all; throws EFCreateError when
  // it cannot be written.
  void SaveToFile(const UnicodeString& path) const;
  // Changes between the two calls are one change for the list's users; the calls nest.
  void BeginUpdate() { ++update_count_; }
  void EndUpdate() {
    if (update_count_ > 0) --update_count_;
  }
  int UpdateCount() const { return update_count_; }

 private:
  std::vector<UnicodeString> items_;
  std::vector<TObject*> objects_;  // parallel to items_
  int update_count_ = 0;
};

class TStringList : public TStrings {};

// A file that cannot be created or written.
class EFCreateError : public Exception {
 public:
  using Exception::Exception;
};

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
  // Makes the stream this many bytes long, as a writer about to fill it does; a stream
  // that cannot change its size ignores it (the default).
  virtual void SetSize(std::int64_t) {}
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

class TCollection;

// One item of a collection. An item is made by its collection (Add, Insert), which
// owns it; freeing an item takes it out of its collection.
class TCollectionItem : public TPersistent {
 public:
  TCollectionItem() = default;
  ~TCollectionItem() override;
  TCollectionItem(const TCollectionItem&) = delete;
  TCollectionItem& operator=(const TCollectionItem&) = delete;

  TCollection* Collection() const { return collection_; }
  // Moves the item into another collection (null: out of any); both are told.
  void SetCollection(TCollection* collection);
  // The item's place in its collection, -1 outside any.
  int Index() const;
  // Moves the item to that place; the collection is told.
  void SetIndex(int index);
  // A number unique within the collection, kept while the item lives.
  int ID() const { return id_; }
  // The name the form designer lists the item by; the base has none.
  virtual UnicodeString DisplayName() const { return UnicodeString(); }

 protected:
  // Tells the collection that the item (or, with all_items, every item) changed,
  // unless the collection is inside BeginUpdate / EndUpdate.
  void Changed(bool all_items);

 private:
  friend class TCollection;
  TCollection* collection_ = nullptr;
  int id_ = 0;
};

// An owning, ordered list of items of one class that tells itself through Update when
// items are added, removed, moved or changed. The item class is given as a maker of
// new items.
class TCollection : public TPersistent {
 public:
  using ItemMaker = std::function<TCollectionItem*()>;

  explicit TCollection(ItemMaker make_item);
  // Frees the items without telling Update.
  ~TCollection() override;
  TCollection(const TCollection&) = delete;
  TCollection& operator=(const TCollection&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  // The item at index, or null outside 0..Count-1.
  TCollectionItem* Items(int index) const;
  // A new item of the collection's class at the end, or at index.
  TCollectionItem* Add();
  TCollectionItem* Insert(int index);
  // Frees the item at index; nothing outside 0..Count-1.
  void Delete(int index);
  void Clear();
  // The first item with that ID, or null.
  TCollectionItem* FindItemID(int id) const;

  // Holds Update back until the matching EndUpdate, which then tells it once.
  void BeginUpdate() { ++update_count_; }
  void EndUpdate();
  int UpdateCount() const { return update_count_; }

  // Takes a copy of the source collection's items (each item through its Assign);
  // any other source is ignored.
  void Assign(TPersistent* source) override;

 protected:
  // Called after a change; item is the one changed item, or null when the list or
  // several items changed. The base does nothing.
  virtual void Update(TCollectionItem* item);
  // Calls Update(null) unless updates are held back.
  void Changed();

 private:
  friend class TCollectionItem;
  void insert_item(TCollectionItem* item, int index);
  void remove_item(TCollectionItem* item);
  ItemMaker make_item_;
  std::vector<TCollectionItem*> items_;
  int update_count_ = 0;
  int next_id_ = 0;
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
