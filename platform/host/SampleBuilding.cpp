/*
 * Builds a deterministic sample model of office bays on survey coordinates, along with the lists
 * of object pairs that overlap (collisions) and that only touch (contacts). Builder hands out ids
 * from a single counter shared by type styles, places and objects, and appends everything to the
 * SampleBuilding it writes into. sample_building adds the type styles first, then the building and
 * its storeys, then walks storeys, rows and bays. For each part it records the collision and
 * contact pairs its geometry produces. box_mesh and pipe_mesh turn boxes and segments into
 * triangles.
 */
#include "platform/host/SampleBuilding.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/host/Scene.h"

namespace ostrel {

namespace {

using viewer::Bounds;
using viewer::ObjectId;
using viewer::Vector3d;

// Survey coordinates of the site: the model lies far from the origin.
constexpr double kSiteX = 452300.0;
constexpr double kSiteY = 5412800.0;
constexpr double kSiteZ = 120.0;

// Bay geometry in metres: a 6 by 8 bay with 0.2 slabs and walls, so a storey's clear height under
// the slab above is 3.0 - 0.2 = 2.8.
constexpr double kBayLength = 6.0;   // along x
constexpr double kBayDepth = 8.0;    // along y
constexpr double kStoreyHeight = 3.0;
constexpr double kSlab = 0.2;
constexpr double kWall = 0.2;
// A row occupies y0 to y0 + 8, so with a 12 m gap rows start at y = 0, 20, 40 and never touch.
constexpr double kRowGap = 12.0;     // between rows of bays along y
constexpr std::size_t kBaysPerRow = 10;

// The normal comes from face_normal of the same three points in the same order, so the caller's
// vertex order decides which way each face points.
viewer::Face face(const Vector3d& a, const Vector3d& b, const Vector3d& c) { return {a, b, c, face_normal(a, b, c)}; }

// IFC-style GUID text of 22 characters, derived from the id.
std::u16string guid_of(ObjectId id) {
  // Each GUID character takes 6 bits, an index into these 64 digits.
  static const char16_t kDigits[] = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";
  std::u16string guid(22, u'0');
  // The id is mixed into a 64-bit state, then stirred again before each character, so the same id
  // always gives the same GUID.
  std::uint64_t state = id * 0x9E3779B97F4A7C15ULL + 0x632BE59BD9B4E019ULL;
  for (int i = 21; i >= 0; --i) {
    state ^= state >> 29;
    state *= 0xBF58476D1CE4E5B9ULL;
    guid[i] = kDigits[(state >> 37) & 63];
  }
  // The first character is overwritten from bits 5 and 6 of the id, keeping it among the first
  // four digits.
  guid[0] = kDigits[(id >> 5) & 3];
  return guid;
}

// Appends type styles, places and objects to out_.model. Every id comes from next_, starting at
// 1001, so ids never repeat between types and objects. Objects added through add get the building
// set by set_building.
class Builder {
 public:
  explicit Builder(SampleBuilding& out) : out_(out) {}

  // Gives the object a fresh id and GUID, the current building and the given storey and type
  // style. It returns the id of the element just pushed, which the caller uses to record
  // collisions and contacts.
  ObjectId add(const std::string& entity, const std::u16string& name, std::vector<std::vector<viewer::Face>> pieces,
               ObjectId storey, ObjectId type, std::vector<std::u16string> materials,
               std::vector<ModelProperty> properties, std::int32_t kind = 0) {
    ModelObject object;
    object.id = next_++;
    object.guid = guid_of(object.id);
    object.entity = entity;
    // The id is appended to the name, so bays' objects stay distinguishable. In the small sample,
    // the first slab is named "Floor slab 1:1015", after 11 types and 3 places.
    object.name = name + u":" + std::u16string(to16(std::to_string(object.id)));
    object.kind = kind;
    object.materials = std::move(materials);
    object.properties = std::move(properties);
    object.type_style = type;
    object.pieces = std::move(pieces);
    object.building = building_;
    object.storey = storey;
    out_.model.objects.push_back(std::move(object));
    return out_.model.objects.back().id;
  }

  // Buildings and storeys carry no geometry, storey or type style, only an elevation property. The
  // building itself is added with building 0.
  ObjectId add_place(const std::string& entity, const std::u16string& name, ObjectId building, double elevation) {
    ModelObject object;
    object.id = next_++;
    object.guid = guid_of(object.id);
    object.entity = entity;
    object.name = name;
    object.building = building;
    object.properties = {ModelProperty{u"Pset_Level", u"Elevation", viewer::PropertyReal, u"", elevation}};
    out_.model.objects.push_back(std::move(object));
    return out_.model.objects.back().id;
  }

  // Type styles draw their ids from the same counter as objects, so an object's type_style id is
  // never also an object id.
  ObjectId add_type(const std::string& entity, const std::u16string& name, std::vector<ModelProperty> properties) {
    ModelTypeStyle style;
    style.id = next_++;
    style.entity = entity;
    style.name = name;
    style.properties = std::move(properties);
    out_.model.types.push_back(std::move(style));
    return out_.model.types.back().id;
  }

  void set_building(ObjectId building) { building_ = building; }
  std::size_t count() const { return out_.model.objects.size(); }

  // Widens each byte to one char16_t; the texts passed here are decimal digits from
  // std::to_string.
  static std::u16string to16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

 private:
  SampleBuilding& out_;
  ObjectId next_ = 1001;
  ObjectId building_ = 0;
};

ModelProperty text(const char16_t* set, const char16_t* name, std::u16string value) {
  return {set, name, viewer::PropertyText, std::move(value), 0.0};
}
ModelProperty real(const char16_t* set, const char16_t* name, double value) {
  return {set, name, viewer::PropertyReal, u"", value};
}
ModelProperty integer(const char16_t* set, const char16_t* name, int value) {
  return {set, name, viewer::PropertyInteger, u"", static_cast<double>(value)};
}
ModelProperty truth(const char16_t* set, const char16_t* name, bool value) {
  return {set, name, viewer::PropertyBool, u"", value ? 1.0 : 0.0};
}

// Takes coordinates relative to the site and adds the survey offsets, so callers work in small
// local numbers. The pipe endpoints further down add kSiteX/Y/Z by hand instead.
Bounds box_at(double x0, double y0, double z0, double x1, double y1, double z1) {
  return {kSiteX + x0, kSiteY + y0, kSiteZ + z0, kSiteX + x1, kSiteY + y1, kSiteZ + z1};
}

// Rounds to millimetres, so computed quantities such as 3.0 - 0.2 are stored as 2.8 and not as a
// near value.
double round3(double value) { return std::round(value * 1000) / 1000; }

// Filled by aggregate initialisation in member order, so the add_type calls run top to bottom and
// get ids 1001 to 1011.
struct Types {
  ObjectId exterior_wall, interior_wall, slab, column, beam, door, window, duct, pipe, cabinet, terminal;
};

}  // namespace

std::vector<viewer::Face> box_mesh(const Bounds& b) {
  const Vector3d p[8] = {{b.min_x, b.min_y, b.min_z}, {b.max_x, b.min_y, b.min_z}, {b.max_x, b.max_y, b.min_z},
                         {b.min_x, b.max_y, b.min_z}, {b.min_x, b.min_y, b.max_z}, {b.max_x, b.min_y, b.max_z},
                         {b.max_x, b.max_y, b.max_z}, {b.min_x, b.max_y, b.max_z}};
  // Each row is one box side as four corner indices (bottom, top, south, north, east, west). Each
  // side is split along its q0–q2 diagonal into two triangles with the same winding.
  const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};
  std::vector<viewer::Face> faces;
  faces.reserve(12);
  for (const auto& q : quads) {
    faces.push_back(face(p[q[0]], p[q[1]], p[q[2]]));
    faces.push_back(face(p[q[0]], p[q[2]], p[q[3]]));
  }
  return faces;
}

std::vector<viewer::Face> pipe_mesh(const Vector3d& from, const Vector3d& to, double radius, unsigned sides) {
  sides = std::max(3u, sides);
  // The axis and two unit vectors across it, right-handed.
  Vector3d axis{to.x - from.x, to.y - from.y, to.z - from.z};
  const double length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
  axis = {axis.x / length, axis.y / length, axis.z / length};
  // Any vector not parallel to the axis works for the cross product. z is used unless the axis is
  // nearly vertical, where it would give a near-zero u.
  const Vector3d helper = std::abs(axis.z) < 0.9 ? Vector3d{0, 0, 1} : Vector3d{1, 0, 0};
  // u = axis × helper is normalised because helper is not perpendicular to the axis in general.
  Vector3d u{axis.y * helper.z - axis.z * helper.y, axis.z * helper.x - axis.x * helper.z,
             axis.x * helper.y - axis.y * helper.x};
  const double ul = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
  u = {u.x / ul, u.y / ul, u.z / ul};
  // v = axis × u needs no normalising, since axis and u are already unit length and orthogonal.
  const Vector3d v{axis.y * u.z - axis.z * u.y, axis.z * u.x - axis.x * u.z, axis.x * u.y - axis.y * u.x};
  std::vector<Vector3d> start(sides), end(sides);
  for (unsigned i = 0; i < sides; ++i) {
    // Ring point i lies at angle 2πi/sides around the axis at the given radius, at both ends.
    const double angle = 2 * M_PI * i / sides;
    const double c = std::cos(angle) * radius, s = std::sin(angle) * radius;
    start[i] = {from.x + u.x * c + v.x * s, from.y + u.y * c + v.y * s, from.z + u.z * c + v.z * s};
    end[i] = {to.x + u.x * c + v.x * s, to.y + u.y * c + v.y * s, to.z + u.z * c + v.z * s};
  }
  std::vector<viewer::Face> faces;
  // There are 2 triangles per side and sides − 2 triangles per end cap, so 4·sides − 4 in all. For
  // 8 sides that is 16 + 12 = 28.
  faces.reserve(4 * sides - 4);
  for (unsigned i = 0; i < sides; ++i) {
    const unsigned j = (i + 1) % sides;
    // Side quad i joins ring points i and i+1 at both ends; j wraps the last quad back to point 0.
    faces.push_back(face(start[i], start[j], end[j]));
    faces.push_back(face(start[i], end[j], end[i]));
  }
  // Each end cap is a fan from ring point 0. The two caps list their points in opposite orders so
  // their normals point away from each other along the axis.
  for (unsigned i = 1; i + 1 < sides; ++i) {
    faces.push_back(face(start[0], start[i + 1], start[i]));  // facing back along the axis
    faces.push_back(face(end[0], end[i], end[i + 1]));        // facing forward
  }
  return faces;
}

SampleBuilding sample_building(const SampleOptions& options) {
  SampleBuilding out;
  out.model.files = {u"sample-office.ifc"};
  Builder build(out);
  // Fewer than 3 sides is raised to 3, matching pipe_mesh's own clamp.
  const unsigned sides = std::max(3u, options.pipe_sides);

  const Types types{
      build.add_type("IFCWALLTYPE", u"Exterior wall 200",
                     {text(u"Pset_WallCommon", u"FireRating", u"REI 60"), truth(u"Pset_WallCommon", u"IsExternal", true)}),
      build.add_type("IFCWALLTYPE", u"Interior wall 200",
                     {text(u"Pset_WallCommon", u"FireRating", u"EI 30"), truth(u"Pset_WallCommon", u"IsExternal", false)}),
      build.add_type("IFCSLABTYPE", u"Floor slab 200", {text(u"Pset_SlabCommon", u"FireRating", u"REI 90")}),
      build.add_type("IFCCOLUMNTYPE", u"Concrete column 300x300", {text(u"Pset_ColumnCommon", u"Reference", u"C30")}),
      build.add_type("IFCBEAMTYPE", u"Steel beam HEA 200", {text(u"Pset_BeamCommon", u"Reference", u"HEA200")}),
      build.add_type("IFCDOORTYPE", u"Single door 1000x2100", {integer(u"Pset_DoorCommon", u"FireExit", 0)}),
      build.add_type("IFCWINDOWTYPE", u"Window 2000x1200", {real(u"Pset_WindowCommon", u"ThermalTransmittance", 1.1)}),
      build.add_type("IFCDUCTSEGMENTTYPE", u"Rectangular duct 400x400", {text(u"Pset_DuctSegmentTypeCommon", u"Shape", u"RECTANGULAR")}),
      build.add_type("IFCPIPESEGMENTTYPE", u"Copper pipe DN100", {real(u"Pset_PipeSegmentTypeCommon", u"NominalDiameter", 0.1)}),
      build.add_type("IFCFURNITURETYPE", u"Cabinet 800x800x900", {text(u"Pset_FurnitureTypeCommon", u"Style", u"Office")}),
      build.add_type("IFCFLOWTERMINALTYPE", u"Air terminal 400", {text(u"Pset_FlowTerminalTypeCommon", u"Reference", u"AT-400")}),
  };

  // The small sample: 2 storeys of 2 bays; larger ones: rows of up to 10 bays on 3 storeys.
  const std::size_t objects_per_bay = 19;
  // objects == 0 selects the fixed small sample. Otherwise the bay count is objects divided by
  // objects_per_bay, rounded up and at least 1, spread over 3 storeys.
  const bool small = options.objects == 0;
  const std::size_t storeys = small ? 2 : 3;
  const std::size_t bays = small ? 4 : std::max<std::size_t>(1, (options.objects + objects_per_bay - 1) / objects_per_bay);
  // Worked example: objects = 1000 gives (1000 + 18) / 19 = 53 bays, ceil(53 / 3) = 18 bays per
  // storey, 10 per row and 2 rows. The second row holds 18 − 10 = 8 bays. Every storey gets the
  // same count, so the total can exceed the bays computed.
  const std::size_t bays_per_storey = small ? 2 : (bays + storeys - 1) / storeys;
  const std::size_t bays_per_row = small ? 2 : std::min(kBaysPerRow, bays_per_storey);
  const std::size_t rows = (bays_per_storey + bays_per_row - 1) / bays_per_row;

  // The building must exist before set_building, so that every object added later refers to it.
  const ObjectId building = build.add_place("IFCBUILDING", u"Office building", 0, 0.0);
  build.set_building(building);
  std::vector<ObjectId> storey_ids;
  for (std::size_t s = 0; s < storeys; ++s)
    storey_ids.push_back(build.add_place("IFCBUILDINGSTOREY", u"Level " + Builder::to16(std::to_string(s)), building,
                                         s * kStoreyHeight));

  // Counts bays across all storeys and rows. It numbers the names " 1", " 2", … and picks the bays
  // that get a duplicated column.
  std::size_t bay_number = 0;
  for (std::size_t s = 0; s < storeys; ++s) {
    const ObjectId storey = storey_ids[s];
    const double z0 = s * kStoreyHeight;
    // The slab of the storey above spans top to z0 + 3, so walls, beams and columns that reach top
    // end flush under it.
    const double top = z0 + kStoreyHeight - kSlab;  // underside of the slab above
    for (std::size_t r = 0; r < rows; ++r) {
      const double y0 = r * (kBayDepth + kRowGap);
      // Only the last row can be shorter. With 18 bays per storey and 10 per row, row 1 gets
      // min(10, 18 − 10) = 8.
      const std::size_t in_row = std::min(bays_per_row, bays_per_storey - r * bays_per_row);
      ObjectId previous_west_wall = 0, previous_slab = 0;
      std::vector<ObjectId> pending_pipes;  // pipes that run into the next wall
      ObjectId pending_duct = 0;
      for (std::size_t b = 0; b < in_row; ++b, ++bay_number) {
        const double x0 = b * kBayLength;
        const double x1 = x0 + kBayLength;
        const std::u16string bay = u" " + Builder::to16(std::to_string(bay_number + 1));
        // The first bay of each row has the solid exterior wall at its west end. Every later west
        // wall is interior, with a 1 m door gap from y0 + 3.5 to y0 + 4.5, 2.1 m high.
        const bool exterior_west = b == 0;

        // Slab under the bay; neighbouring slabs share a face.
        const ObjectId slab = build.add("IFCSLAB", u"Floor slab" + bay, {box_mesh(box_at(x0, y0, z0 - kSlab, x1, y0 + kBayDepth, z0))},
                                        storey, types.slab, {u"Concrete C30/37", u"Screed"},
                                        {real(u"Qto_SlabBaseQuantities", u"Width", kSlab),
                                         real(u"Qto_SlabBaseQuantities", u"GrossArea", kBayLength * kBayDepth),
                                         truth(u"Pset_SlabCommon", u"LoadBearing", true)});
        // Consecutive slabs in a row meet at x = x0 without overlapping, so they are a contact.
        // The first bay of a row has no predecessor.
        if (previous_slab != 0) out.contacts.emplace_back(previous_slab, slab);
        previous_slab = slab;

        // West wall with a door (interior) or without (exterior), standing on the slab.
        const double dy0 = y0 + 3.5, dy1 = y0 + 4.5, door_top = z0 + 2.1;
        std::vector<std::vector<viewer::Face>> west;
        if (exterior_west) {
          west = {box_mesh(box_at(x0, y0 + kWall, z0, x0 + kWall, y0 + kBayDepth - kWall, top))};
        } else {
          // Three pieces leave the door gap empty: south of it, north of it and the lintel above
          // it.
          west = {box_mesh(box_at(x0, y0 + kWall, z0, x0 + kWall, dy0, top)),
                  box_mesh(box_at(x0, dy1, z0, x0 + kWall, y0 + kBayDepth - kWall, top)),
                  box_mesh(box_at(x0, dy0, door_top, x0 + kWall, dy1, top))};
        }
        const ObjectId west_wall =
            build.add("IFCWALL", (exterior_west ? u"Exterior wall" : u"Interior wall") + bay, std::move(west), storey,
                      exterior_west ? types.exterior_wall : types.interior_wall, {u"Brick", u"Gypsum plaster"},
                      {truth(u"Pset_WallCommon", u"IsExternal", exterior_west),
                       truth(u"Pset_WallCommon", u"LoadBearing", true),
                       real(u"Qto_WallBaseQuantities", u"Length", round3(kBayDepth - 2 * kWall)),
                       real(u"Qto_WallBaseQuantities", u"Height", round3(top - z0))});
        // The wall stands on the slab's top face at z0, so they only touch.
        out.contacts.emplace_back(west_wall, slab);
        // The previous bay's heating pipe runs from its x0 + 4.5 to x0 + 7.5, which is this bay's
        // x0 + 1.5. It therefore passes through this wall, for example through x 6.0–6.2 for the
        // second bay.
        for (ObjectId pipe : pending_pipes) out.collisions.emplace_back(pipe, west_wall);
        if (pending_duct != 0) out.contacts.emplace_back(pending_duct, west_wall);
        // Cleared once recorded, so the pending pipes and duct only ever pair with the next wall.
        // Whatever remains after the last bay goes to the east end wall.
        pending_pipes.clear();
        pending_duct = 0;
        if (!exterior_west) {
          build.add("IFCOPENINGELEMENT", u"Door opening" + bay, {box_mesh(box_at(x0, dy0, z0, x0 + kWall, dy1, door_top))},
                    storey, 0, {}, {}, 1);
          build.add("IFCDOOR", u"Door" + bay, {box_mesh(box_at(x0 + 0.05, dy0, z0, x0 + 0.15, dy1, door_top))}, storey,
                    types.door, {u"Oak"},
                    {real(u"Qto_DoorBaseQuantities", u"Width", 1.0), real(u"Qto_DoorBaseQuantities", u"Height", 2.1)});
        }
        (void)previous_west_wall;
        previous_west_wall = west_wall;

        // South wall with a window, north wall plain.
        const double wx0 = x0 + 2.0, wx1 = x0 + 4.0, sill = z0 + 0.9, head = z0 + 2.1;
        // Four pieces around the 2 m by 1.2 m window gap: the wall either side, below the sill and
        // above the head.
        const ObjectId south_wall = build.add(
            "IFCWALL", u"Exterior wall south" + bay,
            {box_mesh(box_at(x0, y0, z0, wx0, y0 + kWall, top)), box_mesh(box_at(wx1, y0, z0, x1, y0 + kWall, top)),
             box_mesh(box_at(wx0, y0, z0, wx1, y0 + kWall, sill)), box_mesh(box_at(wx0, y0, head, wx1, y0 + kWall, top))},
            storey, types.exterior_wall, {u"Brick", u"Mineral wool", u"Render"},
            {truth(u"Pset_WallCommon", u"IsExternal", true), truth(u"Pset_WallCommon", u"LoadBearing", true),
             real(u"Qto_WallBaseQuantities", u"Length", kBayLength)});
        build.add("IFCOPENINGELEMENT", u"Window opening" + bay, {box_mesh(box_at(wx0, y0, sill, wx1, y0 + kWall, head))}, storey,
                  0, {}, {}, 1);
        build.add("IFCWINDOW", u"Window" + bay, {box_mesh(box_at(wx0, y0 + 0.05, sill, wx1, y0 + 0.15, head))}, storey,
                  types.window, {u"Glass", u"Aluminium"},
                  {real(u"Qto_WindowBaseQuantities", u"Width", 2.0), real(u"Qto_WindowBaseQuantities", u"Height", 1.2)});
        const ObjectId north_wall =
            build.add("IFCWALL", u"Exterior wall north" + bay,
                      {box_mesh(box_at(x0, y0 + kBayDepth - kWall, z0, x1, y0 + kBayDepth, top))}, storey,
                      types.exterior_wall, {u"Brick", u"Mineral wool", u"Render"},
                      {truth(u"Pset_WallCommon", u"IsExternal", true), real(u"Qto_WallBaseQuantities", u"Length", kBayLength)});
        out.contacts.emplace_back(south_wall, slab);
        out.contacts.emplace_back(north_wall, slab);

        // The space fills the room from the inside faces of the west, south and north walls up to
        // x1, where the next wall begins. Its net area is round3(5.8 × 7.6) = 44.08.
        build.add("IFCSPACE", u"Office" + bay, {box_mesh(box_at(x0 + kWall, y0 + kWall, z0, x1, y0 + kBayDepth - kWall, top))},
                  storey, 0, {}, {text(u"Pset_SpaceCommon", u"Reference", u"Office"), real(u"Qto_SpaceBaseQuantities", u"NetFloorArea", round3((kBayLength - kWall) * (kBayDepth - 2 * kWall)))},
                  12);

        // Column, and in every fourth bay its duplicate.
        const Bounds column_box = box_at(x0 + 2.85, y0 + 5.85, z0, x0 + 3.15, y0 + 6.15, top);
        const std::vector<ModelProperty> column_properties{truth(u"Pset_ColumnCommon", u"LoadBearing", true),
                                                           real(u"Qto_ColumnBaseQuantities", u"Length", round3(top - z0))};
        const ObjectId column = build.add("IFCCOLUMN", u"Column" + bay, {box_mesh(column_box)}, storey, types.column,
                                          {u"Concrete C30/37"}, column_properties);
        out.contacts.emplace_back(column, slab);
        // Bays numbered 1, 5, 9, … by name (bay_number 0, 4, 8) get a second column with an
        // identical box, a collision of two equal solids.
        if (bay_number % 4 == 0) {
          const ObjectId twin = build.add("IFCCOLUMN", u"Column" + bay, {box_mesh(column_box)}, storey, types.column,
                                          {u"Concrete C30/37"}, column_properties);
          out.collisions.emplace_back(column, twin);
        }

        // Beam across the bay under the slab above, ends flush on the south and north walls.
        const ObjectId beam = build.add("IFCBEAM", u"Beam" + bay,
                                        {box_mesh(box_at(x0 + 4.4, y0 + kWall, z0 + 2.4, x0 + 4.6, y0 + kBayDepth - kWall, top))},
                                        storey, types.beam, {u"Steel S235"},
                                        {real(u"Qto_BeamBaseQuantities", u"Length", kBayDepth - 2 * kWall),
                                         truth(u"Pset_BeamCommon", u"LoadBearing", true)});
        // The beam spans from the inside face of the south wall to that of the north wall. Only
        // the north end is recorded as a contact.
        out.contacts.emplace_back(beam, north_wall);

        // Duct along the bay, flush between this west wall and the next one; the beam runs through it.
        const ObjectId duct = build.add("IFCDUCTSEGMENT", u"Supply air duct" + bay,
                                        {box_mesh(box_at(x0 + kWall, y0 + 3.0, z0 + 2.2, x1, y0 + 3.4, z0 + 2.6))}, storey,
                                        types.duct, {u"Galvanised steel"},
                                        {text(u"Pset_DuctSegmentTypeCommon", u"Shape", u"RECTANGULAR"),
                                         real(u"Qto_DuctSegmentBaseQuantities", u"Length", kBayLength - kWall)});
        // The beam reaches down to z0 + 2.4 and the duct up to z0 + 2.6, and the beam's x 4.4–4.6
        // lies within the duct's run, so they overlap.
        out.collisions.emplace_back(beam, duct);
        // The duct starts at x0 + 0.2, the east face of this west wall, and ends at x1, the west
        // face of the next wall; both ends are contacts.
        out.contacts.emplace_back(duct, west_wall);
        pending_duct = duct;

        // A pipe that runs through the next wall, and one that ends flush on the north wall.
        const Vector3d pipe_from{kSiteX + x0 + 4.5, kSiteY + y0 + 1.5, kSiteZ + z0 + 1.0};
        const Vector3d pipe_to{kSiteX + x0 + 7.5, kSiteY + y0 + 1.5, kSiteZ + z0 + 1.0};
        const std::vector<ModelProperty> pipe_properties{real(u"Pset_PipeSegmentTypeCommon", u"NominalDiameter", 0.1),
                                                         text(u"Pset_PipeSegmentTypeCommon", u"System", u"Heating")};
        const ObjectId through = build.add("IFCPIPESEGMENT", u"Heating pipe" + bay,
                                           {pipe_mesh(pipe_from, pipe_to, 0.05, sides)}, storey, types.pipe, {u"Copper"},
                                           pipe_properties);
        // Held until the next west wall or the east end wall is added, because that wall's id does
        // not exist yet.
        pending_pipes.push_back(through);
        const ObjectId flush = build.add(
            "IFCPIPESEGMENT", u"Water pipe" + bay,
            {pipe_mesh({kSiteX + x0 + 0.6, kSiteY + y0 + 2.0, kSiteZ + z0 + 0.5},
                       {kSiteX + x0 + 0.6, kSiteY + y0 + kBayDepth - kWall, kSiteZ + z0 + 0.5}, 0.05, sides)},
            storey, types.pipe, {u"Copper"}, pipe_properties);
        // The water pipe runs along y up to y0 + 8 − 0.2, the inside face of the north wall, so it
        // only touches it.
        out.contacts.emplace_back(flush, north_wall);

        // A cabinet standing on the slab, an air terminal inside it.
        const ObjectId cabinet = build.add("IFCFURNISHINGELEMENT", u"Cabinet" + bay,
                                           {box_mesh(box_at(x0 + 1.0, y0 + 6.5, z0, x0 + 1.8, y0 + 7.3, z0 + 0.9))}, storey,
                                           types.cabinet, {u"Oak", u"Steel S235"}, {text(u"Pset_FurnitureTypeCommon", u"Style", u"Office")});
        const ObjectId terminal = build.add("IFCFLOWTERMINAL", u"Air terminal" + bay,
                                            {box_mesh(box_at(x0 + 1.2, y0 + 6.7, z0 + 0.2, x0 + 1.6, y0 + 7.1, z0 + 0.6))},
                                            storey, types.terminal, {u"Aluminium"}, {text(u"Pset_FlowTerminalTypeCommon", u"Reference", u"AT-400")});
        out.contacts.emplace_back(cabinet, slab);
        // The terminal's box, 0.4 on each side, lies wholly inside the cabinet's 0.8 by 0.8 by 0.9
        // box, so the pair is a collision.
        out.collisions.emplace_back(cabinet, terminal);
      }
      // The east end wall of the row: the pipes of the last bay run through it.
      const double x_end = in_row * kBayLength;
      // It stands at x_end = in_row × 6 over the full depth of the row, closing it off. The last
      // bay's heating pipe ends 1.5 m beyond it and its duct ends flush on it.
      const ObjectId east_wall =
          build.add("IFCWALL", u"Exterior wall east", {box_mesh(box_at(x_end, y0, z0, x_end + kWall, y0 + kBayDepth, top))}, storey,
                    types.exterior_wall, {u"Brick", u"Mineral wool", u"Render"},
                    {truth(u"Pset_WallCommon", u"IsExternal", true), real(u"Qto_WallBaseQuantities", u"Length", kBayDepth)});
      for (ObjectId pipe : pending_pipes) out.collisions.emplace_back(pipe, east_wall);
      if (pending_duct != 0) out.contacts.emplace_back(pending_duct, east_wall);
    }
  }
  // The roof over the top storey.
  const double roof = storeys * kStoreyHeight;
  // One roof per row, recomputing each row's bay count as the storey loop does. Each roof is
  // attached to the top storey.
  for (std::size_t r = 0; r < rows; ++r) {
    const double y0 = r * (kBayDepth + kRowGap);
    const std::size_t in_row = std::min(bays_per_row, bays_per_storey - r * bays_per_row);
    // The roof runs from z = roof − 0.2, the top storey's top, up to roof, and reaches 0.2 past
    // x_end to cover the east wall.
    build.add("IFCROOF", u"Roof", {box_mesh(box_at(0, y0, roof - kSlab, in_row * kBayLength + kWall, y0 + kBayDepth, roof))},
              storey_ids.back(), 0, {u"Concrete C30/37", u"Bitumen membrane"}, {truth(u"Pset_RoofCommon", u"IsExternal", true)});
  }
  return out;
}

}  // namespace ostrel
