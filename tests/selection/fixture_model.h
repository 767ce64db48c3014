// A small model for the selection tests: walls, a slab and a door with materials,
// properties and type styles, an opening and a space, served by the stand-in host.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/host/Host.h"
#include "selection/objects_info.h"

namespace selection_test {

using ostrel::ModelProperty;

inline ostrel::Model fixture_model() {
  ostrel::Model model;
  model.files = {u"/models/house.ifc"};
  ostrel::ModelObject wall;
  wall.id = 101;
  wall.name = u"Outer wall 2";
  wall.description = u"external";
  wall.entity = "IFCWALLSTANDARDCASE";
  wall.guid = u"2O2Fr$t4X7Zf8NOew3FNld";
  wall.materials = {u"Concrete", u"Steel"};
  wall.properties = {
      ModelProperty{u"Pset_WallCommon", u"IsExternal", viewer::PropertyBool, u"", 1.0},
      ModelProperty{u"Pset_WallCommon", u"Reference", viewer::PropertyText, u"W-01", 0.0},
      ModelProperty{u"Pset_WallCommon", u"Width", viewer::PropertyReal, u"", 12.5},
      ModelProperty{u"Dimensions", u"Count", viewer::PropertyInteger, u"", 5.0},
  };
  wall.type_style = 900;
  ostrel::ModelObject wall2;
  wall2.id = 102;
  wall2.name = u"Wall 2";
  wall2.entity = "IFCWALL";
  wall2.materials = {u"Brick"};
  wall2.properties = {
      ModelProperty{u"Pset_WallCommon", u"IsExternal", viewer::PropertyBool, u"", 0.0},
      ModelProperty{u"Pset_WallCommon", u"Reference", viewer::PropertyText, u"5.0", 0.0},
  };
  wall2.type_style = 901;
  ostrel::ModelObject slab;
  slab.id = 103;
  slab.name = u"Strop żelbetowy";
  slab.entity = "IFCSLAB";
  slab.materials = {u"Concrete"};
  slab.properties = {
      ModelProperty{u"Pset_SlabCommon", u"LoadBearing", viewer::PropertyBool, u"", 1.0},
      ModelProperty{u"Pset_SlabCommon", u"Reference", viewer::PropertyText, u"2+3", 0.0},
  };
  ostrel::ModelObject door;
  door.id = 104;
  door.name = u"Door D1";
  door.entity = "IFCDOOR";
  ostrel::ModelObject opening;
  opening.id = 105;
  opening.kind = 1;
  opening.name = u"Opening";
  opening.entity = "IFCOPENINGELEMENT";
  ostrel::ModelObject space;
  space.id = 106;
  space.kind = 12;
  space.name = u"Room 1.01";
  space.description = u"Kitchen";
  space.entity = "IFCSPACE";
  model.objects = {wall, wall2, slab, door, opening, space};
  ostrel::ModelTypeStyle basic;
  basic.id = 900;
  basic.name = u"Basic Wall 300";
  basic.entity = "IFCWALLTYPE";
  basic.properties = {
      ModelProperty{u"Pset_FireRating", u"Rating", viewer::PropertyInteger, u"", 60.0},
      ModelProperty{u"Identity Data", u"Type Mark", viewer::PropertyText, u"WT1", 0.0},
  };
  ostrel::ModelTypeStyle thin;
  thin.id = 901;
  thin.name = u"Thin wall";
  thin.entity = "IFCWALLTYPE";
  thin.properties = {ModelProperty{u"Pset_FireRating", u"Rating", viewer::PropertyInteger, u"", 30.0}};
  model.types = {basic, thin};
  return model;
}

// A host serving the fixture model, and the object store filled from it as the
// application fills it at a model load.
class FixtureHost {
 public:
  FixtureHost() {
    host.load_model(fixture_model());
    objectsInfo.reset();
    objectsInfo.setHost(host.handle());
    objectsInfo.readObjectIds();
    objectsInfo.internalGetObjectsInfo();
  }
  ~FixtureHost() { objectsInfo.reset(); }

  ostrel::Host host;
};

// A fresh folder under the system's temporary folder, removed with the object.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& name)
      : path_(std::filesystem::temp_directory_path() /
              ("selection_" + name + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter()++))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }
  UnicodeString text() const { return from_utf8(path_.string()); }
  UnicodeString file(const std::string& name) const { return from_utf8((path_ / name).string()); }

 private:
  static int& counter() {
    static int value = 0;
    return value;
  }
  std::filesystem::path path_;
};

// The bytes of a file; empty when it cannot be read.
inline std::string read_bytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A file of the golden texts beside these tests.
inline std::string golden_path(const char* name) { return std::string(COLLISIONS_TEST_SOURCE_DIR) + "/golden/" + name; }

}  // namespace selection_test
