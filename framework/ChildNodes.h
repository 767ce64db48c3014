// Typed access to the child elements of one node of a platform XML document: integers,
// unsigned integers, texts, truth values and 64-bit object ids, each kept as the text of
// a child element named after the value. Getters never raise: a missing child or a value
// that does not convert leaves the output as it was, so callers preset their default.
#pragma once

#include "platform/vcl/UnicodeString.h"
#include "platform/vcl/XMLDoc.h"

namespace xml {

class ChildNodes {
 public:
  // Holds the node (a counted reference; null gives a wrapper that does nothing).
  explicit ChildNodes(_di_IXMLNode node) : node_(std::move(node)) {}
  // Releases the held node and holds the new one.
  void setNode(_di_IXMLNode node) { node_ = std::move(node); }
  const _di_IXMLNode& node() const { return node_; }

  // The first child element of that name, or null; null without a node or for a null name.
  _di_IXMLNode findChild(const char* name) const;

  // When a child of that name exists and its text converts, the output takes the value.
  void tryGetInt(const char* name, int& value) const;
  void tryGetUInt(const char* name, unsigned int& value) const;
  // "true" and "false" in any case, or an integer (non-zero is true).
  void tryGetBool(const char* name, bool& value) const;
  void tryGetText(const char* name, UnicodeString& value) const;
  // Decimal digits only, up to the largest unsigned 64-bit value.
  void tryGetId(const char* name, unsigned long long& value) const;

  // The first child of that name (created when there is none) gets the value as its text.
  void setInt(const char* name, int value);
  void setUInt(const char* name, unsigned int value);
  void setText(const char* name, const UnicodeString& value);
  // "true" or "false".
  void setBool(const char* name, bool value);
  void setId(const char* name, unsigned long long value);
  // Appends a new child of that name after the other children, with the id in decimal
  // digits, whether or not a child of that name exists already.
  void addId(const char* name, unsigned long long id);

 private:
  // The child's value as text; false when there is no such child or it holds no text.
  bool child_value(const char* name, std::u16string& text) const;
  void set_child_text(const char* name, const UnicodeString& text);

  _di_IXMLNode node_;
};

}  // namespace xml
