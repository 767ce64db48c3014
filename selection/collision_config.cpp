#include "selection/collision_config.h"

#include "platform/assertions.h"

#include <charconv>
#include <cmath>
#include <string>
#include <utility>

#include "base/str_func.h"
#include "platform/vcl/SysUtils.h"

namespace collision {

namespace {

// "%.6lf": six decimals, a point, no exponent; written without the C library's locale.
UnicodeString six_decimals(double value) {
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  return UnicodeString(std::string(buffer, result.ptr).c_str());
}

// The attribute read as "%lf" reads it: the number at the start of the text (after
// blanks), 0 when there is none. A tolerance or a volume is a finite number from 0 up:
// anything else ("nan", "-inf", "1e999", "-0.5") raises the conversion error, naming the
// element and the attribute, rather than becoming a test that finds nothing or all.
double measure(const _di_IXMLNode& node, const char16_t* attribute) {
  const UnicodeString text = library::checkedValue(node, attribute);
  double value = 0.0;
  const std::errc read = scan_number(to_utf8(text), value);
  if (read == std::errc::invalid_argument) return 0.0;
  if (read != std::errc() || !std::isfinite(value) || value < 0)
    throw EConvertError(u"<" + quoted_piece(node->NodeName().view()) + u"> " + UnicodeString(attribute) + u"=\"" +
                        quoted_piece(text.view()) + u"\": expected a finite number from 0 up");
  return value;
}

}  // namespace

void Config::read(const _di_IXMLNode& node) {
  if (node->HasAttribute(u"Guid")) guid = StringToGUID(library::checkedValue(node, u"Guid"));
  if (node->HasAttribute(u"Epsilon")) Epsilon = measure(node, u"Epsilon");
  if (node->HasAttribute(u"MinVolume")) MinVolume = measure(node, u"MinVolume");
  const IXMLNodeList children = node->ChildNodes();
  if (_di_IXMLNode child = children.FindNode(u"Name")) name = library::checkedText(child, library::kMaxTextLength);
  if (_di_IXMLNode child = children.FindNode(u"FirstGroup")) FirstGroup.read(child);
  if (_di_IXMLNode child = children.FindNode(u"SecondGroup")) SecondGroup.read(child);
}

void Config::write(const _di_IXMLNode& node) const {
  node->SetAttribute(u"Guid", GUIDToString(guid));
  node->SetAttribute(u"Epsilon", six_decimals(Epsilon));
  node->SetAttribute(u"MinVolume", six_decimals(MinVolume));
  node->AddChild(u"Name")->SetText(name);
  FirstGroup.write(node->AddChild(u"FirstGroup"));
  SecondGroup.write(node->AddChild(u"SecondGroup"));
}

library::Beyond Config::beyondReaders() const {
  if (const library::Beyond beyond = library::beyondText(name, library::Beyond::Text::testName)) return beyond;
  if (const library::Beyond beyond = FirstGroup.beyondReaders()) return beyond;
  return SecondGroup.beyondReaders();
}

void Config::reset() {
  name = UnicodeString();
  guid = CreateGUID();
  date = Now();
  FirstGroup.reset();
  SecondGroup.reset();
  results.clear();
  Epsilon = 0.01;
  MinVolume = 0.0;
}

void Config::copySettings(const Config& source) {
  name = source.name;
  guid = source.guid;
  FirstGroup.copyFrom(source.FirstGroup, true);
  SecondGroup.copyFrom(source.SecondGroup, true);
  Epsilon = source.Epsilon;
  MinVolume = source.MinVolume;
}

void Config::copyFrom(const Config& source) {
  if (&source == this) return;
  copySettings(source);
  results.clear();
}

std::unique_ptr<library::Object> Config::duplicate() const {
  auto copy = std::make_unique<Config>();
  copy->copyFrom(*this);
  return copy;
}

void Config::adopt(library::Object& other) {
  auto& source = dynamic_cast<Config&>(other);
  // Moved, as everything below, so that nothing is allocated: a name may be long.
  name = std::move(source.name);
  guid = source.guid;
  // The selectors are taken over rather than copied: their lists may be long.
  FirstGroup.adopt(source.FirstGroup);
  SecondGroup.adopt(source.SecondGroup);
  Epsilon = source.Epsilon;
  MinVolume = source.MinVolume;
}

void Config::takeFrom(Config& source) {
  if (&source == this) return;
  adopt(source);
  results.clear();
}

void Config::saveToStream(TStream* stream) const {
  COLL_ASSERT(stream != nullptr);
  _di_IXMLDocument document = createDocumentToSave();
  write(document->DocumentElement());
  document->SaveToStream(stream);
}

void Config::loadFromStream(TStream* stream) {
  COLL_ASSERT(stream != nullptr);
  _di_IXMLDocument document = newDocumentToLoad();
  document->LoadFromStream(stream, TXMLEncodingType::xetUnknown);
  readAll(std::move(document));
}

}  // namespace collision
