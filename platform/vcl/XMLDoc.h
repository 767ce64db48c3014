// The platform's XML document over pugixml: a document with its root element, element
// nodes with attributes, texts and child lists, loaded from and saved to files, streams
// and texts. Files are written in UTF-8; they are read in UTF-8, UTF-16 or UTF-32 (told
// from a byte-order mark or the first characters), or in any encoding that the XML
// declaration names and the C library's converter knows; every text handed in or out is
// UTF-16. Only a well-formed document is read: expat, a strict parser, reads the text
// first, within a budget of memory, and counts the nodes that the document will hold;
// pugixml builds them only then. A node keeps its document alive.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "platform/vcl/Classes.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/UnicodeString.h"

// A document that cannot be read: not well-formed, no root element, or no such file.
class EDOMParseError : public Exception {
 public:
  using Exception::Exception;
};

// A node value that cannot be read as text (an element without text).
class EVariantTypeCastError : public Exception {
 public:
  using Exception::Exception;
};

enum class TNodeType { ntReserved, ntElement, ntAttribute, ntText, ntCData, ntComment, ntProcessingInstr, ntDocument };
enum class TXMLEncodingType { xetUnknown, xetUTF_8 };

class IXMLNode;
class TXMLDocument;
using _di_IXMLNode = std::shared_ptr<IXMLNode>;
using _di_IXMLDocument = std::shared_ptr<TXMLDocument>;

namespace vcl_xml_detail {
struct DocumentState;

// Reads an XML text in UTF-8, a piece at a time, as XML 1.0 (expat), and counts the nodes
// that the document builds of it: its elements, their attributes as written, its CDATA
// sections, its texts (a text of blanks only when it is its element's only child, as the
// document keeps it) and the declaration with its attributes. Refused: a text that is not
// well-formed, a document type with declarations or an outside identifier (a bare
// "<!DOCTYPE name>" is read), a reference to an entity that is not declared, elements
// nested deeper than the most given, more nodes than the most given (at the first node
// past them), and a text whose reading takes more memory than the most given.
struct StrictLimits {
  std::size_t nodes = std::numeric_limits<std::size_t>::max();
  // Elements open at once, the root among them.
  std::size_t depth = std::numeric_limits<std::size_t>::max();
  // The bytes that the parser may hold at once: its buffer, the values of one tag, the
  // names of the open elements and its own tables.
  std::size_t memory = std::numeric_limits<std::size_t>::max();
};

// The parser's memory: what it holds, and at most.
struct MemoryBudget {
  std::size_t most;
  std::size_t used = 0;
  bool exhausted = false;  // an allocation would have passed the most
  bool failed = false;     // an allocation within the most failed: memory ran out
};

class StrictReader {
 public:
  using Limits = StrictLimits;

  StrictReader() : StrictReader(Limits()) {}
  explicit StrictReader(Limits limits);
  // A reader of at most most_nodes nodes, without the other limits.
  explicit StrictReader(std::size_t most_nodes) : StrictReader(Limits{most_nodes}) {}
  ~StrictReader();
  StrictReader(const StrictReader&) = delete;
  StrictReader& operator=(const StrictReader&) = delete;

  // Reads the next piece (last: the text ends with it); false once the text is refused,
  // why() then says why, and every later piece is refused too.
  bool read(std::string_view piece, bool last);
  // The nodes counted so far.
  std::size_t nodes() const { return nodes_; }
  // Whether the count passed the most given.
  bool tooManyNodes() const { return tooMany_; }
  // Whether an allocation within the budget found no memory (memory ran out).
  bool outOfMemory() const { return budget_.failed; }
  const std::string& why() const { return why_; }
  // The encoding that the declaration names, as it is written; empty when it names none.
  const std::string& declaredEncoding() const { return encoding_; }

 private:
  struct Handlers;
  // Counts one more node; false (and the parser stopped) past the most.
  bool count();
  // Ends the text read since the last markup: markup follows it, the end tag of its
  // element when atEnd.
  bool endText(bool atEnd);
  void stop(std::string why);

  // Set before the parser, which allocates from it, and freed after it.
  MemoryBudget budget_;
  void* parser_;
  std::size_t most_;
  std::size_t mostDepth_;
  std::size_t nodes_ = 0;
  bool tooMany_ = false;
  bool refused_ = false;
  std::string why_;
  std::string encoding_;
  // For each open element, whether it has a node yet (at most mostDepth_ of them).
  std::vector<bool> hasChild_;
  // The text read since the last markup: whether there is one, and whether it holds more
  // than blanks as written (a character reference is no blank).
  bool inText_ = false;
  bool textIsBlank_ = true;
  bool inCData_ = false;
};
}  // namespace vcl_xml_detail

// The child nodes of one node, in document order, as they were when the list was made.
class IXMLNodeList {
 public:
  IXMLNodeList(std::shared_ptr<vcl_xml_detail::DocumentState> state, const pugi::xml_node& parent);

  int Count() const { return static_cast<int>(nodes_.size()); }
  // The child at the 0-based index (any node type); null when out of range.
  _di_IXMLNode Get(int index) const;
  // The first child element of that name; null when there is none.
  _di_IXMLNode FindNode(const UnicodeString& name) const;

 private:
  std::shared_ptr<vcl_xml_detail::DocumentState> state_;
  pugi::xml_node parent_;
  std::vector<pugi::xml_node> nodes_;  // the children when the list was made
};

class IXMLNode {
 public:
  IXMLNode(std::shared_ptr<vcl_xml_detail::DocumentState> state, const pugi::xml_node& node);

  TNodeType NodeType() const;
  UnicodeString NodeName() const;
  // Whether the node is an element whose children are texts only, at least one.
  bool IsTextElement() const;
  // The text of a text node, or of a text element; throws EVariantTypeCastError for an
  // element without text.
  UnicodeString NodeValue() const;
  // The text of a text element; the empty text for any other element.
  UnicodeString Text() const;
  // The length in UTF-16 code units of the text that Text() gives, counted no further
  // than most + 1: a longer text gives most + 1, and is neither converted nor copied.
  std::size_t TextLength(std::size_t most) const;
  // Replaces the element's children by one text (none for the empty text). Throws
  // std::bad_alloc when memory runs out, as AddChild and SetAttribute do; the node is
  // then as it was.
  void SetText(const UnicodeString& text);

  bool HasAttribute(const UnicodeString& name) const;
  // The attribute's value; the empty text when the element has no such attribute.
  UnicodeString GetAttribute(const UnicodeString& name) const;
  // The length in UTF-16 code units of the value that GetAttribute gives, counted no
  // further than most + 1 (as TextLength).
  std::size_t AttributeLength(const UnicodeString& name, std::size_t most) const;
  void SetAttribute(const UnicodeString& name, const UnicodeString& value);

  // Appends a child element; throws Exception for a name that is no XML name.
  _di_IXMLNode AddChild(const UnicodeString& name);
  IXMLNodeList ChildNodes() const;

 private:
  std::shared_ptr<vcl_xml_detail::DocumentState> state_;
  pugi::xml_node node_;
};

class TXMLDocument {
 public:
  // The owner is the platform's component owner; this stand-in keeps no owner, so the
  // document lives as long as its shared references.
  explicit TXMLDocument(void* owner = nullptr);
  ~TXMLDocument();
  TXMLDocument(const TXMLDocument&) = delete;
  TXMLDocument& operator=(const TXMLDocument&) = delete;

  bool Active() const { return active_; }
  void SetActive(bool active) { active_ = active; }
  // The encoding that the declaration names; only "UTF-8" is ever written.
  UnicodeString Encoding() const { return encoding_; }
  void SetEncoding(const UnicodeString& encoding) { encoding_ = encoding; }

  // The nodes that the document holds: its elements, texts and attributes.
  std::size_t NodeCount() const;
  // Adds the root element; throws Exception when the document already has one.
  _di_IXMLNode AddChild(const UnicodeString& name);
  // The root element; null for an empty document.
  _di_IXMLNode DocumentElement() const;

  // The most nodes (elements, texts, attributes) that a loaded document may build; the
  // default has no cap, so every reader of outside input sets one. The strict reader
  // counts them before anything is built, so a larger text is refused without building
  // anything: a parsed node takes 40 to 64 bytes, where its text may take four ("<a/>").
  std::size_t MaxNodes() const { return maxNodes_; }
  void SetMaxNodes(std::size_t most) { maxNodes_ = most; }
  // The most bytes that a loaded text may take in UTF-8, as it is parsed: a text in
  // another encoding is measured as it would be converted, and refused before it is. The
  // default has no cap.
  std::size_t MaxBytes() const { return maxBytes_; }
  void SetMaxBytes(std::size_t most) { maxBytes_ = most; }
  // The most elements that a loaded document may nest, the root among them; the default
  // has no cap. Whatever the caps, the strict reader holds at most twice the text's size
  // (rounded up to a power of two) and 16 MiB more while it reads: a text that needs more
  // (thousands of attributes in one tag, say) is refused.
  std::size_t MaxDepth() const { return maxDepth_; }
  void SetMaxDepth(std::size_t most) { maxDepth_ = most; }

  // Loading replaces the whole document and throws EDOMParseError when the text is not
  // a well-formed document, takes more than MaxBytes() in UTF-8, names an encoding that
  // is not known, would build more than MaxNodes() nodes or nest more than MaxDepth()
  // elements; the document is then empty. std::bad_alloc when memory runs out, the
  // document then empty too. A file is read up to max_size bytes,
  // whatever size it reports: a larger one cannot be read.
  void LoadFromFile(const UnicodeString& path, std::uint64_t max_size);
  void LoadFromStream(TStream* stream, TXMLEncodingType encoding = TXMLEncodingType::xetUnknown);
  void LoadFromXML(const UnicodeString& xml);
  // Saving writes the declaration and the indented elements in UTF-8, a carriage return
  // of a text as a character reference (a reader turns one written raw into a line feed). A file is written
  // under a temporary name beside it and renamed into place, so a failed save leaves the
  // old file as it was; throws Exception on failure.
  void SaveToFile(const UnicodeString& path) const;
  void SaveToStream(TStream* stream) const;
  UnicodeString SaveToXML() const;

  // What saving writes, measured without making it: its bytes, and the nodes that loading
  // it builds (the declaration's, and those the document holds; never fewer than loading
  // builds, and as many where every text is its element's only child).
  struct Measure {
    std::size_t bytes = 0;
    std::size_t nodes = 0;
  };
  Measure MeasureSaved() const;

 private:
  // Reads the text strictly, then parses it in place (the document keeps it); throws
  // EDOMParseError.
  void load_text(std::string text);
  // Empties the document and throws EDOMParseError with the reason.
  [[noreturn]] void refuse(const UnicodeString& why);
  // Empties the document and throws std::bad_alloc.
  [[noreturn]] void out_of_memory();
  // Writes the declaration and the indented elements, a piece at a time.
  void save(pugi::xml_writer& writer) const;
  // The bytes that save writes.
  std::size_t saved_size() const;
  std::string bytes() const;

  std::shared_ptr<vcl_xml_detail::DocumentState> state_;
  bool active_ = false;
  UnicodeString encoding_;
  std::size_t maxNodes_ = std::numeric_limits<std::size_t>::max();
  std::size_t maxBytes_ = std::numeric_limits<std::size_t>::max();
  std::size_t maxDepth_ = std::numeric_limits<std::size_t>::max();
};

// A new, empty document without an owner.
_di_IXMLDocument NewXMLDocument();
