// What every item of a library has: a name, a GUID that identifies it and a date, and
// the way into and out of an XML document in a file or a stream. Derived items say what
// their element holds.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/vcl/Classes.h"
#include "platform/vcl/DateTime.h"
#include "platform/vcl/Guid.h"
#include "framework/OQFStream.h"
#include "platform/vcl/XMLDoc.h"

namespace library {

// The largest item file read (a library's item, a test file loaded in the main window):
// the cap of the project's test stream, so that a file in a library folder can make the
// plug-in allocate no more than a project can.
inline constexpr std::uintmax_t kMaxItemFileSize = kMaxOQFStreamSize;

class Object {
 public:
  Object();
  virtual ~Object() = default;

  // A new item of the same kind in its default state.
  virtual std::unique_ptr<Object> create() const = 0;
  // The name of the root element of the item's document.
  virtual UnicodeString getClassName() const = 0;
  // Reads the item from the element (whatever the element is named).
  virtual void read(const _di_IXMLNode& node) = 0;
  // Writes the item into the element.
  virtual void write(const _di_IXMLNode& node) const = 0;

  // Which documents loadFromFile reads: whatever the root element is named (the way of
  // the libraries), or only one whose root is named by getClassName() (a file the user
  // picked must hold an item of this kind).
  enum class Root { any, ownClass };
  // Reads the item from an XML file, read once, and takes the file's last-write time as
  // its date. False when the file cannot be read as the item, or holds more than
  // kMaxItemFileSize bytes (whatever size it reports); the item is then unchanged.
  bool loadFromFile(const UnicodeString& path, Root root = Root::any);
  // Writes the item as a new UTF-8 document; the file is replaced only once the whole
  // document is written. False when it cannot be written; the date is not changed.
  bool saveToFile(const UnicodeString& path) const;
  // A new, active UTF-8 document whose root element is named by getClassName().
  _di_IXMLDocument createDocumentToSave() const;
  // The same through a stream (not null); loading leaves the date as it was.
  bool loadFromStream(TStream* stream);
  bool saveToStream(TStream* stream) const;

  UnicodeString name;
  TGUID guid;
  TDateTime date;

 protected:
  Object(const Object&) = default;
  Object& operator=(const Object&) = default;

  // Reads the document element into a copy of this item and, when the whole read went
  // through, takes the copy's content over; a read that fails changes nothing.
  void readAll(const _di_IXMLNode& root);
  // A copy of this item with everything that read may change.
  virtual std::unique_ptr<Object> duplicate() const = 0;
  // Takes over what read may change (not the date) from other, an item of the same kind.
  virtual void adopt(Object& other) = 0;
};

}  // namespace library
