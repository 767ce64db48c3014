#include "selection/library_object.h"

#include <algorithm>

#include "framework/OQFStream.h"
#include "platform/assertions.h"
#include "platform/win/file_replace.h"
#include "platform/win/utf.h"
#include "selection/predicate.h"

namespace library {

namespace {

// A stream that appends what is written to a text, so that a document is saved into the
// text without a copy between.
class TextWriter final : public TStream {
 public:
  explicit TextWriter(std::string& text) : text_(text) {}
  int Read(void*, int) override { return 0; }
  int Write(const void* buffer, int count) override {
    if (count <= 0) return 0;
    text_.append(static_cast<const char*>(buffer), static_cast<std::size_t>(count));
    return count;
  }
  std::int64_t Seek(std::int64_t, TSeekOrigin) override { return static_cast<std::int64_t>(text_.size()); }
  // Room for the text to come, made once (a document tells its size before it is
  // written): the size stays what was written.
  void SetSize(std::int64_t size) override {
    if (size > 0) text_.reserve(static_cast<std::size_t>(size));
  }

 private:
  std::string& text_;
};

// The code units quoted on each side of a character that XML cannot hold: enough to tell
// the text, few enough for a box.
constexpr std::size_t kQuotedAround = 16;

// A short piece of the text around the unit at: up to kQuotedAround units on each side,
// no surrogate pair parted, "..." where the text goes on, and every character that XML
// cannot hold as U+FFFD (as the writer would have stored it, and as it is drawn).
std::u16string quote_around(std::u16string_view text, std::size_t at) {
  std::size_t start = at > kQuotedAround ? at - kQuotedAround : 0;
  if (!win::starts_character(text, start)) ++start;
  std::size_t end = std::min(text.size(), at + 1 + kQuotedAround);
  if (!win::starts_character(text, end)) --end;
  std::u16string quote = start > 0 ? u"..." : u"";
  quote += win::from_utf8(win::to_xml_utf8(text.substr(start, end - start)));
  if (end < text.size()) quote += u"...";
  return quote;
}

}  // namespace

Beyond beyondText(const UnicodeString& text, Beyond::Text in) {
  if (text.Length() > kMaxTextLength)
    return {Beyond::Cap::text, static_cast<std::uintmax_t>(text.Length()), static_cast<std::uintmax_t>(kMaxTextLength)};
  // The writer would store such a character as U+FFFD, and the text would not read back
  // as it was written.
  const std::u16string_view units = text.view();
  const std::size_t at = win::first_non_xml_character(units);
  if (at == units.size()) return {};
  std::uintmax_t position = 1;
  for (std::size_t k = 0; k < at; ++k)
    if (win::starts_character(units, k)) ++position;
  Beyond beyond;
  beyond.cap = Beyond::Cap::character;
  beyond.character = {units[at], in, position, quote_around(units, at)};
  return beyond;
}

namespace {

// Throws EDOMParseError for a text of length characters that passes the most.
void check_length(std::size_t length, int most) {
  if (length > static_cast<std::size_t>(most))
    throw EDOMParseError(u"A text is longer than the " + UnicodeString(most) + u" characters the readers take");
}

}  // namespace

UnicodeString checkedText(const _di_IXMLNode& node, int most) {
  check_length(node->TextLength(static_cast<std::size_t>(most)), most);
  return node->Text();
}

UnicodeString checkedAttribute(const _di_IXMLNode& node, const UnicodeString& name, int most) {
  check_length(node->AttributeLength(name, static_cast<std::size_t>(most)), most);
  return node->GetAttribute(name);
}

UnicodeString checkedValue(const _di_IXMLNode& node, const UnicodeString& name) {
  return checkedAttribute(node, name, kMaxValueLength);
}

Object::Object() : guid(CreateGUID()), date(Now()) {}

void Object::readAll(_di_IXMLDocument document) {
  std::unique_ptr<Object> copy = duplicate();
  {
    const _di_IXMLNode root = document->DocumentElement();
    if (root == nullptr) throw EDOMParseError(u"The document has no root element");
    copy->read(root);
  }
  // The document read goes before the item's stored document is made.
  document.reset();
  _di_IXMLDocument stored;
  if (const Beyond beyond = copy->beyondStored(stored))
    throw EDOMParseError(u"The item would not be saved back: it passes a cap of the readers");
  adopt(*copy);
}

_di_IXMLDocument Object::newDocumentToLoad() {
  _di_IXMLDocument document = NewXMLDocument();
  document->SetMaxNodes(predicate::kMaxDocumentNodes);
  document->SetMaxBytes(kMaxOQFStreamSize);
  document->SetMaxDepth(predicate::kMaxDocumentDepth);
  return document;
}

bool Object::loadFromFile(const UnicodeString& path, Root root) {
  _di_IXMLDocument document = newDocumentToLoad();
  try {
    return readFile(std::move(document), path, root);
  } catch (...) {
    return false;
  }
}

bool Object::readFile(_di_IXMLDocument document, const UnicodeString& path, Root root) {
  document->LoadFromFile(path, kMaxItemFileSize);
  TDateTime age;
  if (!FileAge(path, age)) return false;
  if (root == Root::ownClass) {
    // A node holds its document: this one goes before reading, so that readAll can let
    // the document go.
    const _di_IXMLNode element = document->DocumentElement();
    if (element == nullptr || element->NodeName() != getClassName()) return false;
  }
  readAll(std::move(document));
  date = age;
  return true;
}

_di_IXMLDocument Object::createDocumentToSave() const {
  _di_IXMLDocument document = NewXMLDocument();
  document->SetActive(true);
  document->SetEncoding(u"UTF-8");
  document->AddChild(getClassName());
  return document;
}

Beyond Object::beyondStored(_di_IXMLDocument& document) const {
  document = nullptr;
  if (const Beyond beyond = beyondReaders()) return beyond;
  document = createDocumentToSave();
  write(document->DocumentElement());
  const TXMLDocument::Measure saved = document->MeasureSaved();
  if (saved.bytes > kMaxOQFStreamSize) return {Beyond::Cap::bytes, saved.bytes, kMaxOQFStreamSize};
  if (saved.nodes > predicate::kMaxDocumentNodes) return {Beyond::Cap::nodes, saved.nodes, predicate::kMaxDocumentNodes};
  return {};
}

Beyond Object::storedText(std::string& text) const {
  std::string().swap(text);
  _di_IXMLDocument document;
  if (const Beyond beyond = beyondStored(document)) return beyond;
  TextWriter writer(text);
  document->SaveToStream(&writer);
  return {};
}

bool Object::saveTextToFile(const UnicodeString& path, const std::string& text) {
  return win::replace_file(win::to_utf8(path.view()), text, nullptr);
}

bool Object::saveToFile(const UnicodeString& path, Beyond* beyond) const {
  try {
    std::string text;
    const Beyond passed = storedText(text);
    if (beyond != nullptr) *beyond = passed;
    return !passed && saveTextToFile(path, text);
  } catch (...) {
    return false;
  }
}

bool Object::loadFromStream(TStream* stream) {
  COLL_ASSERT(stream != nullptr);
  _di_IXMLDocument document = newDocumentToLoad();
  try {
    document->LoadFromStream(stream, TXMLEncodingType::xetUnknown);
    readAll(std::move(document));
    return true;
  } catch (...) {
    return false;
  }
}

bool Object::saveToStream(TStream* stream) const {
  COLL_ASSERT(stream != nullptr);
  _di_IXMLDocument document = createDocumentToSave();
  try {
    write(document->DocumentElement());
    document->SaveToStream(stream);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace library
