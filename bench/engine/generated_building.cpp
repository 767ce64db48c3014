// The generated building.
#include "bench/engine/generated_building.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

#include "tests/engine/support/meshes.h"

namespace bench {
namespace {

using viewer::Face;
using viewer::Vector3d;
// The closed boxes and tubes of the engine's test geometry.
using engine_test::box;
using engine_test::face;
using engine_test::tube;

// Bay size, storey height and slab thickness in metres.
constexpr double kBay = 6.0;
constexpr double kStorey = 3.0;
constexpr double kSlab = 0.25;
// Wall thickness in metres; the second wall starts kWall along y, so a bay's two walls meet at a
// face instead of overlapping.
constexpr double kWall = 0.2;

// A sphere of rings × segments quads (poles as fans).
std::vector<Face> sphere(const Vector3d& c, double r, int rings, int segments) {
  auto at = [&](int i, int j) {
    // theta runs from 0 at the top pole (z = c.z + r) to pi at the bottom; j = segments gives the
    // same points as j = 0, which closes each ring.
    const double theta = M_PI * i / rings, phi = 2 * M_PI * j / segments;
    return Vector3d{c.x + r * std::sin(theta) * std::cos(phi), c.y + r * std::sin(theta) * std::sin(phi),
                    c.z + r * std::cos(theta)};
  };
  std::vector<Face> faces;
  for (int i = 0; i < rings; ++i) {
    for (int j = 0; j < segments; ++j) {
      const Vector3d a = at(i, j), b = at(i + 1, j), d = at(i + 1, j + 1), e = at(i, j + 1);
      // In the first ring a and e are both the top pole, and in the last ring b and d both the
      // bottom pole, so those halves would be flat and are left out: 10 rings of 16 segments give
      // 320 − 32 = 288 triangles.
      if (i != 0) faces.push_back(face(a, b, e));
      if (i != rings - 1) faces.push_back(face(b, d, e));
    }
  }
  return faces;
}

// Each object gets its faces as one piece; kind 1 marks an opening and 12 a space, the two the
// benchmarks leave out.
ostrel::ModelObject make(viewer::ObjectId id, const char* entity, std::vector<Face> faces, int kind = 0) {
  ostrel::ModelObject o;
  o.id = id;
  o.entity = entity;
  o.kind = kind;
  o.pieces.push_back(std::move(faces));
  return o;
}

}  // namespace

std::vector<ostrel::ModelObject> generateBuilding(const BuildingOptions& options) {
  constexpr double kPerBay = 7.2;  // seven objects, and two in every tenth bay
  // Example: 20,000 objects give ceil(20000 / 7.2) = 2778 bays, 8 storeys and a side of
  // ceil(sqrt(2778 / 8)) = 19, so 361 bays a storey with the last storey part full; 7 objects a
  // bay plus 2 in each of the 278 bays numbered by ten make 20,002, never fewer than asked.
  const int bays = static_cast<int>(std::ceil(options.objects / kPerBay));
  const int storeys = std::max(1, std::min(8, bays));
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(bays) / storeys)));
  std::vector<ostrel::ModelObject> objects;
  viewer::ObjectId id = 100001;
  int bay = 0;
  const Vector3d& o = options.origin;
  // The bay < bays tests stop partway through a storey once enough bays are made.
  for (int s = 0; s < storeys && bay < bays; ++s) {
    for (int i = 0; i < side && bay < bays; ++i) {
      for (int j = 0; j < side && bay < bays; ++j, ++bay) {
        const double x = o.x + kBay * i, y = o.y + kBay * j, z = o.z + kStorey * s;
        const double top = z + kStorey - kSlab;  // the next slab's underside
        // The slab lies just below floor level z, and walls and column rise to top, the underside
        // of the slab above, so they touch slabs without overlapping them.
        objects.push_back(make(id++, "IFCSLAB", box({x, y, z - kSlab}, {x + kBay, y + kBay, z})));
        objects.push_back(make(id++, "IFCWALL", box({x, y, z}, {x + kBay, y + kWall, top})));
        objects.push_back(make(id++, "IFCWALL", box({x, y + kWall, z}, {x + kWall, y + kBay, top})));
        objects.push_back(make(id++, "IFCCOLUMN", tube({x + 3, y + 3, z}, {x + 3, y + 3, top}, 0.2, 32)));
        // A pipe along x through the wall at x; every fifth bay a pipe along y crosses it.
        const double py = y + 1.5 + 0.1 * (bay % 7), pz = z + 2.2;
        objects.push_back(
            make(id++, "IFCPIPESEGMENT", tube({x - 0.1, py, pz}, {x + kBay - 0.1, py, pz}, 0.06, 32)));
        // In every fifth bay this pipe's axis is only 0.05 m above the other's, so the two cross;
        // otherwise it is 0.25 m above and they stay clear.
        const double qz = bay % 5 == 0 ? pz + 0.05 : z + 2.45;
        objects.push_back(make(id++, "IFCPIPESEGMENT",
                               tube({x + 4.5, y + 0.3, qz}, {x + 4.5, y + kBay - 0.1, qz}, 0.06, 32)));
        // A fitting around the pipe, or every third bay a small one inside it.
        const double fr = bay % 3 == 0 ? 0.03 : 0.1;
        objects.push_back(make(id++, "IFCFLOWFITTING", sphere({x + 3, py, pz}, fr, 10, 16)));
        // Every tenth bay has a space and an opening, which the calculation leaves out.
        if (bay % 10 == 0) {
          objects.push_back(make(id++, "IFCSPACE", box({x + kWall, y + kWall, z}, {x + kBay, y + kBay, top}), 12));
          // The opening reaches 0.01 m past both faces of the wall along x, so it goes right
          // through it.
          objects.push_back(
              make(id++, "IFCOPENINGELEMENT", box({x + 1, y - 0.01, z}, {x + 2, y + kWall + 0.01, z + 2.1}), 1));
        }
      }
    }
  }
  return objects;
}

namespace {

// A text property keeps the number 0; a number property below keeps the text empty.
ostrel::ModelProperty text(const char16_t* set, const char16_t* name, std::u16string value) {
  return {set, name, viewer::PropertyText, std::move(value), 0.0};
}

ostrel::ModelProperty number(const char16_t* set, const char16_t* name, viewer::PropertyValueType type, double value) {
  return {set, name, type, {}, value};
}

std::u16string wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// The IFC GUID alphabet: 22 characters of 64 values.
std::u16string guid_of(viewer::ObjectId id) {
  static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";
  std::u16string guid(22, u'0');
  std::uint64_t value = id * 0x9E3779B97F4A7C15ULL;
  // Each step writes the low six bits of value as one character, last to first, then divides by 64
  // and adds id, so the GUID depends only on id and one id always gives the same one.
  for (int i = 21; i >= 0; --i, value = value / 64 + id) guid[static_cast<std::size_t>(i)] = static_cast<char16_t>(digits[value % 64]);
  return guid;
}

}  // namespace

ostrel::Model generateModelWithProperties(const BuildingOptions& options) {
  ostrel::Model model;
  model.files = {u"generated.ifc"};
  model.objects = generateBuilding(options);
  std::map<std::string, viewer::ObjectId> styles;
  for (ostrel::ModelObject& o : model.objects) {
    const std::u16string entity = wide(o.entity);
    // substr(3) drops the first three characters: IFCWALL gives Pset_WALLCommon.
    const std::u16string common = u"Pset_" + entity.substr(3) + u"Common";
    const std::u16string mark = wide(std::to_string(o.id % 997));
    o.name = entity + u":" + wide(std::to_string(o.id));
    o.guid = guid_of(o.id);
    o.description = u"Generated " + entity;
    o.materials = {o.entity == "IFCPIPESEGMENT" || o.entity == "IFCFLOWFITTING" ? u"Steel" : u"Concrete", u"Paint"};
    o.properties = {
        text(common.c_str(), u"Reference", entity + u"-" + mark),
        number(common.c_str(), u"IsExternal", viewer::PropertyBool, o.id % 2),
        number(common.c_str(), u"LoadBearing", viewer::PropertyBool, o.id % 3 == 0),
        text(common.c_str(), u"FireRating", u"EI 60"),
        text(u"Identity Data", u"Mark", mark),
        text(u"Identity Data", u"Comments", u""),
        text(u"Identity Data", u"Phase Created", u"New Construction"),
        number(u"Dimensions", u"Length", viewer::PropertyReal, 0.5 + o.id % 50 * 0.1),
        number(u"Dimensions", u"Area", viewer::PropertyReal, 1.25 + o.id % 40 * 0.25),
        number(u"Dimensions", u"Volume", viewer::PropertyReal, 0.01 * (o.id % 300)),
        number(u"Dimensions", u"Count", viewer::PropertyInteger, 1),
        text(u"Constraints", u"Base Level", u"Level " + wide(std::to_string(o.id % 8))),
        number(u"Constraints", u"Base Offset", viewer::PropertyReal, 0.0),
        text(u"Constraints", u"Workset", u"Shared Levels and Grids"),
    };
    // The first object of an entity inserts 0, and the map's size then already counts that entity,
    // so styles are numbered from 900001 in the order entities first appear: IFCSLAB 900001,
    // IFCWALL 900002.
    viewer::ObjectId& style = styles[o.entity];
    if (style == 0) style = 900000 + styles.size();
    o.type_style = style;
  }
  // The map is walked in entity name order, so types are added alphabetically, not by id.
  for (const auto& [entity, id] : styles) {
    ostrel::ModelTypeStyle style;
    style.id = id;
    style.entity = entity + "TYPE";
    style.name = wide(entity) + u" type";
    style.properties = {text(u"Identity Data", u"Type Mark", wide(entity)), text(u"Identity Data", u"Manufacturer", u"Generic"),
                        number(u"Dimensions", u"Width", viewer::PropertyReal, 0.2),
                        number(u"Dimensions", u"Thickness", viewer::PropertyReal, 0.02),
                        text(u"Pset_ManufacturerTypeInformation", u"ModelReference", u"G-1")};
    model.types.push_back(std::move(style));
  }
  return model;
}

std::size_t triangleCount(const std::vector<ostrel::ModelObject>& objects) {
  std::size_t n = 0;
  for (const auto& o : objects)
    for (const auto& p : o.pieces) n += p.size();
  return n;
}

bool writeScene(const std::vector<ostrel::ModelObject>& objects, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  // to_chars without a format writes the shortest text that reads back as the same double, well
  // under 32 characters.
  auto number = [&](double v) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, v).ptr;
    std::fwrite(text, 1, static_cast<std::size_t>(end - text), file);
  };
  std::fputs("{\"format\": \"collisions-scene\", \"version\": 1, \"files\": [\"generated.ifc\"], \"objects\": [\n", file);
  for (std::size_t k = 0; k < objects.size(); ++k) {
    const auto& o = objects[k];
    std::fprintf(file, "{\"id\": %llu, \"entity\": \"%s\", \"kind\": %d, \"pieces\": [", o.id, o.entity.c_str(),
                 o.kind);
    for (std::size_t p = 0; p < o.pieces.size(); ++p) {
      // Corners are shared only within one piece and only when all three coordinates are exactly
      // equal: two triangles with a common edge write 4 positions and 6 indices.
      std::map<std::tuple<double, double, double>, int> index;
      std::vector<Vector3d> positions;
      std::vector<int> indices;
      for (const Face& f : o.pieces[p]) {
        for (const Vector3d* v : {&f.p1, &f.p2, &f.p3}) {
          const auto key = std::make_tuple(v->x, v->y, v->z);
          auto found = index.find(key);
          if (found == index.end()) {
            found = index.emplace(key, static_cast<int>(positions.size())).first;
            positions.push_back(*v);
          }
          indices.push_back(found->second);
        }
      }
      std::fputs(p ? ", {\"positions\": [" : "{\"positions\": [", file);
      for (std::size_t v = 0; v < positions.size(); ++v) {
        if (v) std::fputc(',', file);
        number(positions[v].x);
        std::fputc(',', file);
        number(positions[v].y);
        std::fputc(',', file);
        number(positions[v].z);
      }
      std::fputs("], \"indices\": [", file);
      for (std::size_t i = 0; i < indices.size(); ++i) std::fprintf(file, i ? ",%d" : "%d", indices[i]);
      std::fputs("]}", file);
    }
    // Every object but the last ends with a comma, so the list stays valid JSON.
    std::fputs(k + 1 < objects.size() ? "]},\n" : "]}\n", file);
  }
  std::fputs("]}\n", file);
  // The result of fclose is returned, so a failure to flush the file gives false.
  return std::fclose(file) == 0;
}

}  // namespace bench
