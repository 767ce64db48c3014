// What every item of a library has: a name, a GUID that identifies it and a date, and
// the way into and out of an XML document in a file or a stream. Derived items say what
// their element holds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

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

// The longest text of a stored item, in UTF-16 code units: a test's or a selector's name,
// a rule's value. Names and values are typed by hand, a few dozen characters each; a
// text of tens of megabytes would be copied whole by every window, list and document that
// shows or saves it, so one past this is refused on reading and not saved, and the edits
// of names take no more.
inline constexpr int kMaxTextLength = 65536;

// The longest value of a stored item that holds a number, a GUID, a flag, a mode, a
// group's type, an operation or an id, in UTF-16 code units. The longest that the
// plug-in writes is a tolerance or a volume in six decimals ("%.6lf"): 316 characters for
// the largest finite number; a GUID takes 38, an id at most 20, the words at most 12.
// One past it is refused as it is read, before it is converted or copied.
inline constexpr int kMaxValueLength = 512;

// A cap of the plug-in's readers that an item would pass if it were stored as it is: it
// would not be read back, so it is not stored. count is what the item holds or takes
// (with the library's other items, for the library's caps), most the cap.
struct Beyond {
  enum class Cap {
    none,
    listIds,            // the ids of one list
    predicates,         // the predicates of one selector's groups, nested ones included
    nesting,            // the depth of groups inside one another
    text,               // the length of one text (kMaxTextLength)
    character,          // a character of one text that XML cannot hold (below)
    nodes,              // the nodes of the stored document
    bytes,              // the bytes of the stored document
    libraryMemory,      // the memory that the library's items take together
  };
  // Which text of an item holds a character past Cap::character.
  enum class Text {
    none,
    testName,      // the test's name
    selectorName,  // a selector's name
    ruleValue,     // a rule's value, a property rule's value part or a type-style rule's set
    propertyName,  // the name part of a property or type-style rule
  };
  // For Cap::character: the character (a control other than tab, line feed and carriage
  // return, U+FFFE, U+FFFF, or an unpaired surrogate; the writer would store each as
  // U+FFFD), the text that holds it, its position in that text (from 1, in characters)
  // and a short quote of the text around it, every such character in it as U+FFFD.
  struct Character {
    char32_t code = 0;
    Text in = Text::none;
    std::uintmax_t position = 0;
    std::u16string quote;
  };
  Cap cap = Cap::none;
  std::uintmax_t count = 0;
  std::uintmax_t most = 0;
  Character character = {};

  explicit operator bool() const { return cap != Cap::none; }
};

// The first cap of one text that it passes: kMaxTextLength, then a character that XML
// cannot hold, found in the text named by in; none when the text is within them.
Beyond beyondText(const UnicodeString& text, Beyond::Text in);
// The text of the text element (the empty text for any other element), when it holds at
// most most characters; otherwise throws EDOMParseError before the text is converted or
// copied, so the item is refused as one past a cap of the readers. kMaxTextLength for a
// name or a rule's value, kMaxValueLength for any other value.
UnicodeString checkedText(const _di_IXMLNode& node, int most);
// The same for the element's attribute (the empty text when it has none).
UnicodeString checkedAttribute(const _di_IXMLNode& node, const UnicodeString& name, int most);
// The attribute that holds a number, a GUID, a flag, a mode, a type or an operation:
// checkedAttribute within kMaxValueLength.
UnicodeString checkedValue(const _di_IXMLNode& node, const UnicodeString& name);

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
  // its date. False when the file cannot be read as the item, holds more than
  // kMaxItemFileSize bytes (whatever size it reports), or holds an item that would not
  // be saved back within the readers' caps (storedText); the item is then unchanged.
  bool loadFromFile(const UnicodeString& path, Root root = Root::any);
  // Writes the item as a new UTF-8 document; the file is replaced only once the whole
  // document is written. False when it cannot be written, or when it would pass a cap of
  // the readers (storedText), which is then given in beyond when that is not null; the
  // file is left as it was and the date is not changed.
  bool saveToFile(const UnicodeString& path, Beyond* beyond = nullptr) const;
  // Puts the text in place of the file's content (as saveToFile does); false when it
  // cannot be written, the file then as it was.
  static bool saveTextToFile(const UnicodeString& path, const std::string& text);
  // The item's document as it is stored (UTF-8) in text, when the plug-in's readers take
  // it back: its content within their caps (beyondReaders), the document within
  // kMaxDocumentNodes nodes and the 64 MiB of a project stream or an item file, measured
  // before the text is made. Otherwise the first cap it passes, and text is left empty.
  Beyond storedText(std::string& text) const;
  // The item's document as it is stored, made in document, and the first cap of the
  // readers that it passes (as storedText); document is null when the content passes
  // one, as nothing is made then.
  Beyond beyondStored(_di_IXMLDocument& document) const;
  // The first cap of the readers that the item's content passes (lists, texts and the
  // characters they hold, predicates, nesting); none when it is within them all.
  virtual Beyond beyondReaders() const = 0;
  // A new, active UTF-8 document whose root element is named by getClassName().
  _di_IXMLDocument createDocumentToSave() const;
  // The same through a stream (not null); loading leaves the date as it was, and refuses
  // what loadFromFile refuses.
  bool loadFromStream(TStream* stream);
  bool saveToStream(TStream* stream) const;

  UnicodeString name;
  TGUID guid;
  TDateTime date;

 protected:
  Object(const Object&) = default;
  Object& operator=(const Object&) = default;

  // A new document for reading an item: one past kMaxDocumentNodes nodes, nested past
  // kMaxDocumentDepth, or past the 64 MiB of a project stream in UTF-8, is refused.
  static _di_IXMLDocument newDocumentToLoad();
  // Reads the item from the file into the document (made by newDocumentToLoad) as
  // loadFromFile does, and lets out what fails: std::bad_alloc when memory runs out,
  // another exception when the file holds no item that is read; false when it holds one
  // whose root is not of the kind asked for, or the file's time cannot be told. The item
  // is unchanged unless it returns true. A library tells so an item that memory did not
  // suffice for from a damaged one.
  bool readFile(_di_IXMLDocument document, const UnicodeString& path, Root root);
  // Reads the document's root element into a copy of this item, lets the document go,
  // and, when the whole read went through and the copy would be saved back within the
  // readers' caps (beyondStored), takes the copy's content over. Otherwise it throws
  // EDOMParseError or what reading threw, and nothing changes: so whatever opens can be
  // saved again.
  void readAll(_di_IXMLDocument document);
  // A copy of this item with everything that read may change.
  virtual std::unique_ptr<Object> duplicate() const = 0;
  // Takes over what read may change (not the date) from other, an item of the same kind,
  // by moving it: nothing is allocated, so it cannot fail half-way, and other keeps what
  // is left. A library replaces an item's content with it.
  virtual void adopt(Object& other) = 0;
  template <class T>
  friend class Library;
};

}  // namespace library
