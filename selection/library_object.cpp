#include "selection/library_object.h"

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

}  // namespace

Beyond beyondText(const UnicodeString& text) {
  if (text.Length() <= kMaxTextLength) return {};
  return {Beyond::Cap::text, static_cast<std::uintmax_t>(text.Length()), static_cast<std::uintmax_t>(kMaxTextLength)};
}

UnicodeString checkedText(UnicodeString text) {
  if (beyondText(text)) throw EDOMParseError(u"A text is longer than the readers take");
  return text;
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
