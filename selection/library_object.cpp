#include "selection/library_object.h"

#include "platform/assertions.h"

namespace library {

Object::Object() : guid(CreateGUID()), date(Now()) {}

void Object::readAll(const _di_IXMLNode& root) {
  if (root == nullptr) throw EDOMParseError(u"The document has no root element");
  std::unique_ptr<Object> copy = duplicate();
  copy->read(root);
  adopt(*copy);
}

bool Object::loadFromFile(const UnicodeString& path, Root root) {
  _di_IXMLDocument document = NewXMLDocument();
  try {
    document->LoadFromFile(path, kMaxItemFileSize);
    TDateTime age;
    if (!FileAge(path, age)) return false;
    const _di_IXMLNode element = document->DocumentElement();
    if (root == Root::ownClass && (element == nullptr || element->NodeName() != getClassName())) return false;
    readAll(element);
    date = age;
    return true;
  } catch (...) {
    return false;
  }
}

_di_IXMLDocument Object::createDocumentToSave() const {
  _di_IXMLDocument document = NewXMLDocument();
  document->SetActive(true);
  document->SetEncoding(u"UTF-8");
  document->AddChild(getClassName());
  return document;
}

bool Object::saveToFile(const UnicodeString& path) const {
  _di_IXMLDocument document = createDocumentToSave();
  try {
    write(document->DocumentElement());
    document->SaveToFile(path);
    return true;
  } catch (...) {
    return false;
  }
}

bool Object::loadFromStream(TStream* stream) {
  COLL_ASSERT(stream != nullptr);
  _di_IXMLDocument document = NewXMLDocument();
  try {
    document->LoadFromStream(stream, TXMLEncodingType::xetUnknown);
    readAll(document->DocumentElement());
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
