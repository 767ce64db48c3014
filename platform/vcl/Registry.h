// The VCL's registry class over the stand-in's registry: the current user's keys and
// their values kept in one file of the user's configuration folder. Key names are
// data: a key is found by its name alone and never becomes a file path.
#pragma once

#include <cstdint>
#include <string>

#include "platform/vcl/Classes.h"
#include "platform/vcl/SysUtils.h"

// Root keys; the stand-in keeps the current user's tree only.
using HKEY = std::uintptr_t;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

class ERegistryException : public Exception {
 public:
  using Exception::Exception;
};

class TRegistry : public TObject {
 public:
  // A registry object on HKEY_CURRENT_USER with no key open.
  TRegistry();
  ~TRegistry() override;

  HKEY RootKey() const { return root_; }
  // Closes the open key and changes the root.
  void SetRootKey(HKEY root);
  // The open key's name (components joined by '\'); empty when none is open.
  const UnicodeString& CurrentPath() const { return current_; }

  // Opens the key: a name starting with '\' counts from the root, any other from the
  // open key (or the root). With `can_create` a missing key is created, with the keys
  // above it. Answers false when the key is missing and not created, when the name is
  // malformed (an empty inner component, a component over 255 characters), when the
  // root is not the current user's or when the store cannot be written.
  bool OpenKey(const UnicodeString& key, bool can_create);
  // Whether the key exists, named as for OpenKey.
  bool KeyExists(const UnicodeString& key);
  void CloseKey();

  // Whether the open key holds a value of that name; false without an open key.
  bool ValueExists(const UnicodeString& name);
  // The value's size in bytes; -1 when there is no such value or no open key.
  int GetDataSize(const UnicodeString& name);
  // Copies the raw-bytes value into the buffer and answers the number of bytes copied.
  // Throws ERegistryException when the value is missing, holds another type or does
  // not fit into `size` bytes.
  int ReadBinaryData(const UnicodeString& name, void* buffer, int size);
  // Stores `size` bytes as the raw-bytes value of the open key. Throws
  // ERegistryException without an open key or when the store cannot be written;
  // the stored file then stays as it was.
  void WriteBinaryData(const UnicodeString& name, const void* buffer, int size);
  // Removes the value; false when there was none.
  bool DeleteValue(const UnicodeString& name);

  // The file that holds the store: $OSTREL_REGISTRY_FILE when set, else
  // "ostrel/registry.dat" in the user's configuration folder.
  static std::string store_path();

 private:
  // The full name that OpenKey would reach; false when malformed.
  bool resolve(const UnicodeString& key, UnicodeString& full) const;
  HKEY root_ = HKEY_CURRENT_USER;
  UnicodeString current_;
  bool open_ = false;
};
