#include "platform/host/Scene.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <utility>
#include <tuple>
#include <unordered_set>

#include "platform/host/input_files.h"
#include "platform/win/utf.h"

namespace ostrel {

namespace {

using Json = nlohmann::json;

// The place in the document that a value comes from, for messages: "objects[3].id".
class Place {
 public:
  Place(const std::string& name, std::string path = {}) : name_(name), path_(std::move(path)) {}
  Place operator[](const char* key) const { return Place(name_, path_.empty() ? key : path_ + "." + key); }
  Place operator[](std::size_t index) const { return Place(name_, path_ + "[" + std::to_string(index) + "]"); }
  [[noreturn]] void fail(const std::string& what) const {
    throw SceneError(name_ + ": " + (path_.empty() ? std::string{"the document"} : path_) + ": " + what);
  }

 private:
  const std::string& name_;
  std::string path_;
};

// Takes a document apart without allocating, so that memory that runs out cannot stop
// it: the library's own destructor first moves every value of a list or object onto a
// list that it allocates, and ends the process when that allocation fails (a destructor
// may not throw). The values are walked depth first from the last of each container;
// the way back up is kept in the slots the walk went down through, so that no nesting
// needs room of its own.
void dismantle(Json& document) noexcept {
  // The last value of a list or object; null for an empty one or any other value.
  const auto last = [](Json& value) -> Json* {
    if (value.is_array()) return value.empty() ? nullptr : &value.back();
    if (value.is_object()) {
      auto& members = value.get_ref<Json::object_t&>();
      return members.empty() ? nullptr : &std::prev(members.end())->second;
    }
    return nullptr;
  };
  const auto drop_last = [](Json& value) {
    if (value.is_array()) {
      value.get_ref<Json::array_t&>().pop_back();
    } else {
      auto& members = value.get_ref<Json::object_t&>();
      members.erase(std::prev(members.end()));
    }
  };
  // Every value moved below goes to a null one, whose old value costs nothing to end.
  Json current = std::move(document);
  Json up;  // the container above `current`, which holds the way further up in its last slot
  for (;;) {
    if (Json* slot = last(current)) {
      if (last(*slot) == nullptr) {
        drop_last(current);  // a value without values of its own ends without allocating
        continue;
      }
      Json below = std::move(*slot);
      *slot = std::move(up);
      up = std::move(current);
      current = std::move(below);
      continue;
    }
    if (up.is_null()) return;
    current = std::move(up);  // `current` was emptied: it ends without allocating
    Json* way_up = last(current);
    up = std::move(*way_up);
    drop_last(current);
  }
}

// A document that is taken apart without allocating when it ends (dismantle).
struct Document {
  Document() = default;
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;
  ~Document() { dismantle(value); }
  Json value;
};

// The document parser of the library, which also keeps where the parse failed: the
// library's own message for a number beyond the range of a double names no place.
class DocumentParser : public nlohmann::detail::json_sax_dom_parser<Json> {
 public:
  explicit DocumentParser(Json& document) : json_sax_dom_parser(document, true) {}
  template <class Exception>
  bool parse_error(std::size_t position, const std::string& token, const Exception& error) {
    failed_at = position;
    failed_token = token;
    return json_sax_dom_parser::parse_error(position, token, error);
  }
  std::size_t failed_at = 0;
  std::string failed_token;
};

// "line 3, column 14": the place of a byte of the text, both counted from 1.
std::string line_and_column(const std::string& text, std::size_t byte) {
  byte = std::min(byte, text.size());
  std::size_t line = 1, line_start = 0;
  for (std::size_t i = 0; i < byte; ++i)
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  return "line " + std::to_string(line) + ", column " + std::to_string(byte - line_start + 1);
}

// Parses the text into the document; what a failed parse made of it is left there for
// its owner to take apart.
void parse_document(const std::string& text, const std::string& name, Json& document) {
  DocumentParser parser(document);
  try {
    Json::sax_parse(text, &parser);
  } catch (const Json::parse_error& error) {
    // The library counts the byte it stopped at from 1.
    const std::size_t byte = error.byte > 0 ? error.byte - 1 : 0;
    throw SceneError(name + ": " + line_and_column(text, byte) + ": not valid JSON at byte " +
                     std::to_string(error.byte) + ": " + error.what());
  } catch (const Json::out_of_range&) {
    const std::size_t end = parser.failed_at;
    const std::size_t start = end >= parser.failed_token.size() ? end - parser.failed_token.size() : 0;
    throw SceneError(name + ": " + line_and_column(text, start) + ": the number " + parser.failed_token +
                     " is beyond the range of a double");
  } catch (const Json::exception& error) {
    throw SceneError(name + ": not valid JSON: " + error.what());
  }
}

// No building model has a coordinate farther than this from its origin: map grids reach
// 10^7 m (a northing in metres), the Earth's circumference is 4 * 10^7 m. Farther
// values are damage, and are refused before any geometry code sees them.
constexpr double kMaxCoordinate = 1e9;
// Whole numbers of "int" properties: the host keeps every number as a double, which holds
// whole numbers exactly up to 2^53.
constexpr double kMaxWholeNumber = 9007199254740992.0;

const Json* member(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found == object.end() || found->is_null() ? nullptr : &*found;
}

std::u16string text(const Json& object, const char* key, const Place& place) {
  const Json* value = member(object, key);
  if (value == nullptr) return {};
  if (!value->is_string()) place[key].fail("expected a text");
  return win::from_utf8(value->get_ref<const std::string&>());
}

std::string narrow(const Json& object, const char* key, const Place& place) {
  const Json* value = member(object, key);
  if (value == nullptr) return {};
  if (!value->is_string()) place[key].fail("expected a text");
  return value->get<std::string>();
}

// A whole number from lowest to highest; anything else fails at the place, saying what
// was expected (by default the range).
std::int64_t whole_number(const Json& value, std::int64_t lowest, std::int64_t highest, const Place& place,
                          const std::string& expected = {}) {
  const bool in_range =
      value.is_number_unsigned()  ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::max<std::int64_t>(highest, 0)) &&
                                       static_cast<std::int64_t>(value.get<std::uint64_t>()) >= lowest
      : value.is_number_integer() ? value.get<std::int64_t>() >= lowest && value.get<std::int64_t>() <= highest
                                  : false;
  if (!in_range)
    place.fail("expected " + (expected.empty() ? "a whole number from " + std::to_string(lowest) + " to " +
                                                     std::to_string(highest)
                                               : expected));
  return value.get<std::int64_t>();
}

viewer::ObjectId id_of(const Json& value, const Place& place) {
  if (!value.is_number_unsigned() && !(value.is_number_integer() && value.get<std::int64_t>() >= 0))
    place.fail("expected a whole number from 1 up");
  const auto id = value.get<std::uint64_t>();
  if (id == 0) place.fail("an id is never 0");
  if (id >= 0xFFFFFFFF00000000ULL) place.fail("ids from 0xFFFFFFFF00000000 up belong to the host");
  return id;
}

viewer::ObjectId optional_id(const Json& object, const char* key, const Place& place) {
  const Json* value = member(object, key);
  return value == nullptr ? 0 : id_of(*value, place[key]);
}

std::vector<ModelProperty> properties_of(const Json& object, const Place& place) {
  std::vector<ModelProperty> properties;
  const Json* list = member(object, "properties");
  if (list == nullptr) return properties;
  const Place here = place["properties"];
  if (!list->is_array()) here.fail("expected a list");
  properties.reserve(list->size());
  for (std::size_t i = 0; i < list->size(); ++i) {
    const Json& item = (*list)[i];
    const Place at = here[i];
    if (!item.is_object()) at.fail("expected an object");
    ModelProperty property;
    property.set = text(item, "set", at);
    property.name = text(item, "name", at);
    const std::string type = narrow(item, "type", at);
    const Json* value = member(item, "value");
    if (type == "text" || type.empty()) {
      property.type = viewer::PropertyText;
      if (value != nullptr && !value->is_string()) at["value"].fail("expected a text");
      if (value != nullptr) property.text = win::from_utf8(value->get_ref<const std::string&>());
    } else if (type == "real") {
      property.type = viewer::PropertyReal;
      if (value != nullptr && !value->is_number()) at["value"].fail("expected a number");
      if (value != nullptr) property.number = value->get<double>();
    } else if (type == "int") {
      property.type = viewer::PropertyInteger;
      if (value != nullptr) {
        const double number = value->is_number() ? value->get<double>() : 0.5;
        if (number != std::trunc(number) || std::fabs(number) > kMaxWholeNumber)
          at["value"].fail("expected a whole number from -2^53 to 2^53");
        property.number = number;
      }
    } else if (type == "bool") {
      property.type = viewer::PropertyBool;
      if (value != nullptr && !value->is_boolean()) at["value"].fail("expected true or false");
      if (value != nullptr) property.number = value->get<bool>() ? 1.0 : 0.0;
    } else {
      at["type"].fail("expected \"text\", \"real\", \"int\" or \"bool\"");
    }
    properties.push_back(std::move(property));
  }
  return properties;
}

std::vector<viewer::Face> piece_of(const Json& piece, const Place& place) {
  if (!piece.is_object()) place.fail("expected an object");
  const Json* positions = member(piece, "positions");
  const Json* indices = member(piece, "indices");
  if (positions == nullptr || !positions->is_array()) place["positions"].fail("expected a list of numbers");
  if (indices == nullptr || !indices->is_array()) place["indices"].fail("expected a list of vertex numbers");
  if (positions->size() % 3 != 0) place["positions"].fail("expected x, y, z per vertex");
  if (indices->size() % 3 != 0) place["indices"].fail("expected three vertex numbers per triangle");
  std::vector<viewer::Vector3d> vertices(positions->size() / 3);
  for (std::size_t i = 0; i < positions->size(); ++i) {
    const Json& value = (*positions)[i];
    if (!value.is_number()) place["positions"][i].fail("expected a number");
    const double number = value.get<double>();
    if (!(std::fabs(number) <= kMaxCoordinate))
      place["positions"][i].fail("expected a coordinate from -1e9 to 1e9 m (a building model reaches no farther)");
    double* coordinates = &vertices[i / 3].x;
    coordinates[i % 3] = number;
  }
  std::vector<viewer::Face> faces;
  faces.reserve(indices->size() / 3);
  std::size_t corner[3];
  for (std::size_t i = 0; i < indices->size(); ++i) {
    const Json& value = (*indices)[i];
    if (!value.is_number_integer() || value.get<std::int64_t>() < 0 ||
        static_cast<std::uint64_t>(value.get<std::int64_t>()) >= vertices.size())
      place["indices"][i].fail("expected a vertex number below " + std::to_string(vertices.size()));
    corner[i % 3] = value.get<std::size_t>();
    if (i % 3 == 2) {
      const auto& a = vertices[corner[0]];
      const auto& b = vertices[corner[1]];
      const auto& c = vertices[corner[2]];
      faces.push_back(viewer::Face{a, b, c, face_normal(a, b, c)});
    }
  }
  return faces;
}

ModelObject object_of(const Json& item, const Place& at, std::size_t file_count) {
  if (!item.is_object()) at.fail("expected an object");
  const Json* id = member(item, "id");
  if (id == nullptr) at["id"].fail("missing");
  ModelObject object;
  object.id = id_of(*id, at["id"]);
  object.guid = text(item, "guid", at);
  object.entity = narrow(item, "entity", at);
  object.name = text(item, "name", at);
  object.description = text(item, "description", at);
  if (const Json* kind = member(item, "kind")) {
    object.kind = static_cast<std::int32_t>(whole_number(*kind, std::numeric_limits<std::int32_t>::min(),
                                                         std::numeric_limits<std::int32_t>::max(), at["kind"]));
  }
  if (const Json* materials = member(item, "materials")) {
    if (!materials->is_array()) at["materials"].fail("expected a list of texts");
    for (std::size_t m = 0; m < materials->size(); ++m) {
      if (!(*materials)[m].is_string()) at["materials"][m].fail("expected a text");
      object.materials.push_back(win::from_utf8((*materials)[m].get_ref<const std::string&>()));
    }
  }
  object.properties = properties_of(item, at);
  object.type_style = optional_id(item, "type", at);
  object.building = optional_id(item, "building", at);
  object.storey = optional_id(item, "storey", at);
  if (const Json* file = member(item, "file")) {
    object.file = static_cast<std::uint32_t>(
        whole_number(*file, 0, static_cast<std::int64_t>(file_count) - 1, at["file"], "the number of an entry of files"));
  }
  if (const Json* pieces = member(item, "pieces")) {
    if (!pieces->is_array()) at["pieces"].fail("expected a list");
    for (std::size_t p = 0; p < pieces->size(); ++p) object.pieces.push_back(piece_of((*pieces)[p], at["pieces"][p]));
  }
  return object;
}

std::u16string default_file(const std::string& name) {
  std::string file = name;
  const auto slash = file.find_last_of("/\\");
  if (slash != std::string::npos) file.erase(0, slash + 1);
  const auto dot = file.rfind('.');
  if (dot != std::string::npos && dot != 0) file.erase(dot);
  return win::from_utf8(file + ".ifc");
}

}  // namespace

viewer::Vector3d face_normal(const viewer::Vector3d& a, const viewer::Vector3d& b, const viewer::Vector3d& c) {
  const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
  const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
  const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
  const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
  if (!(length > 0)) return {0, 0, 0};
  return {nx / length, ny / length, nz / length};
}

Model read_scene_text(const std::string& text_of_scene, const std::string& name) {
  Document parsed;
  parse_document(text_of_scene, name, parsed.value);
  const Json& document = parsed.value;
  const Place root(name);
  if (!document.is_object()) root.fail("expected a JSON object");
  if (const Json* format = member(document, "format"))
    if (!format->is_string() || format->get_ref<const std::string&>() != "collisions-scene")
      root["format"].fail("expected \"collisions-scene\"");

  Model model;
  if (const Json* files = member(document, "files")) {
    if (!files->is_array()) root["files"].fail("expected a list of texts");
    for (std::size_t i = 0; i < files->size(); ++i) {
      if (!(*files)[i].is_string()) root["files"][i].fail("expected a text");
      model.files.push_back(win::from_utf8((*files)[i].get_ref<const std::string&>()));
    }
  }
  if (model.files.empty()) model.files.push_back(default_file(name));

  const Json* objects = member(document, "objects");
  if (objects == nullptr) root["objects"].fail("missing");
  if (!objects->is_array()) root["objects"].fail("expected a list");
  model.objects.reserve(objects->size());
  std::unordered_set<viewer::ObjectId> ids;
  for (std::size_t i = 0; i < objects->size(); ++i) {
    model.objects.push_back(object_of((*objects)[i], root["objects"][i], model.files.size()));
    if (!ids.insert(model.objects.back().id).second) root["objects"][i]["id"].fail("the id is used twice");
  }

  if (const Json* types = member(document, "types")) {
    if (!types->is_array()) root["types"].fail("expected a list");
    for (std::size_t i = 0; i < types->size(); ++i) {
      const Json& item = (*types)[i];
      const Place at = root["types"][i];
      if (!item.is_object()) at.fail("expected an object");
      const Json* id = member(item, "id");
      if (id == nullptr) at["id"].fail("missing");
      ModelTypeStyle style;
      style.id = id_of(*id, at["id"]);
      style.name = text(item, "name", at);
      style.entity = narrow(item, "entity", at);
      style.properties = properties_of(item, at);
      model.types.push_back(std::move(style));
    }
  }
  return model;
}

Model read_scene_file(const std::string& path, std::uint64_t max_bytes) {
  // A file larger than a scene may hold is refused on its size before it is read, and the
  // text is read into room of its size at once; a file that reports less than it yields
  // (one of /proc) is read up to the cap and refused.
  std::string text, why;
  if (!win::read_regular_file(path, text, max_bytes, &why)) {
    if (errno != EFBIG) throw SceneError(path + ": " + why);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    const std::string told = !error && size > max_bytes ? std::to_string(size) + " bytes, more" : "more";
    throw SceneError(path + ": " + told + " than the " + std::to_string(max_bytes) + " bytes a scene may hold");
  }
  return read_scene_text(text, path);
}

namespace {

// Writes a scene document value by value, as the library writes a whole document in one
// line (members in the order of their names): no document is built, so that writing
// takes no second copy of the model, and nothing that memory running out leaves behind
// allocates as it ends.
class SceneWriter {
 public:
  // Opens an object or a list; `name` is the member it is the value of, if any.
  void open(const char* bracket, const char* name = nullptr) {
    start(name);
    text_ += bracket;
    first_ = true;
  }
  void close(const char* bracket) {
    text_ += bracket;
    first_ = false;
  }
  // A plain value (a text, a number, true or false), as a member or an item of a list.
  template <class Value>
  void value(const char* name, Value&& value) {
    start(name);
    serializer_.dump(Json(std::forward<Value>(value)), false, false, 0);
  }
  template <class Value>
  void item(Value&& value) {
    this->value(nullptr, std::forward<Value>(value));
  }
  std::string take() { return std::move(text_); }

 private:
  void start(const char* name) {
    if (!first_) text_ += ',';
    first_ = false;
    if (name == nullptr) return;
    text_ += '"';
    text_ += name;  // the scene's own member names need no escapes
    text_ += "\":";
  }

  std::string text_;
  bool first_ = true;
  nlohmann::detail::serializer<Json> serializer_{nlohmann::detail::output_adapter<char, std::string>(text_), ' '};
};

void write_properties(SceneWriter& out, const std::vector<ModelProperty>& properties) {
  out.open("[", "properties");
  for (const ModelProperty& property : properties) {
    out.open("{");
    out.value("name", win::to_utf8(property.name));
    out.value("set", win::to_utf8(property.set));
    switch (property.type) {
      case viewer::PropertyReal:
        out.value("type", "real");
        out.value("value", property.number);
        break;
      case viewer::PropertyInteger:
        out.value("type", "int");
        // A whole number is written as one; anything else as it is, which reading refuses.
        if (std::fabs(property.number) <= kMaxWholeNumber && property.number == std::trunc(property.number))
          out.value("value", static_cast<std::int64_t>(property.number));
        else
          out.value("value", property.number);
        break;
      case viewer::PropertyBool:
        out.value("type", "bool");
        out.value("value", property.number != 0);
        break;
      default:
        out.value("type", "text");
        out.value("value", win::to_utf8(property.text));
        break;
    }
    out.close("}");
  }
  out.close("]");
}

void write_piece(SceneWriter& out, const std::vector<viewer::Face>& piece) {
  // Vertices shared by triangles are written once.
  std::vector<double> positions;
  std::vector<std::uint32_t> indices;
  std::map<std::tuple<double, double, double>, std::uint32_t> numbers;
  indices.reserve(piece.size() * 3);
  for (const viewer::Face& face : piece)
    for (const viewer::Vector3d& p : {face.p1, face.p2, face.p3}) {
      const auto [at, added] = numbers.try_emplace({p.x, p.y, p.z}, static_cast<std::uint32_t>(numbers.size()));
      if (added) positions.insert(positions.end(), {p.x, p.y, p.z});
      indices.push_back(at->second);
    }
  out.open("{");
  out.open("[", "indices");
  for (const std::uint32_t index : indices) out.item(index);
  out.close("]");
  out.open("[", "positions");
  for (const double position : positions) out.item(position);
  out.close("]");
  out.close("}");
}

void write_object(SceneWriter& out, const ModelObject& object) {
  out.open("{");
  if (object.building != 0) out.value("building", object.building);
  out.value("description", win::to_utf8(object.description));
  out.value("entity", object.entity);
  if (object.file != 0) out.value("file", object.file);
  out.value("guid", win::to_utf8(object.guid));
  out.value("id", object.id);
  out.value("kind", object.kind);
  out.open("[", "materials");
  for (const std::u16string& material : object.materials) out.item(win::to_utf8(material));
  out.close("]");
  out.value("name", win::to_utf8(object.name));
  out.open("[", "pieces");
  for (const auto& piece : object.pieces) write_piece(out, piece);
  out.close("]");
  write_properties(out, object.properties);
  if (object.storey != 0) out.value("storey", object.storey);
  if (object.type_style != 0) out.value("type", object.type_style);
  out.close("}");
}

}  // namespace

std::string write_scene_text(const Model& model) {
  SceneWriter out;
  out.open("{");
  out.open("[", "files");
  for (const std::u16string& file : model.files) out.item(win::to_utf8(file));
  out.close("]");
  out.value("format", "collisions-scene");
  out.open("[", "objects");
  for (const ModelObject& object : model.objects) write_object(out, object);
  out.close("]");
  out.open("[", "types");
  for (const ModelTypeStyle& style : model.types) {
    out.open("{");
    out.value("entity", style.entity);
    out.value("id", style.id);
    out.value("name", win::to_utf8(style.name));
    write_properties(out, style.properties);
    out.close("}");
  }
  out.close("]");
  out.value("version", 1);
  out.close("}");
  return out.take();
}

}  // namespace ostrel
