// The host's answers about the model: object lists with the count convention, object
// records with project objects, materials, type styles and properties, and the view
// state that selection, visibility and colour calls change.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/host/Host.h"
#include "platform/host/host_functions.h"

namespace {

using ostrel::Host;
using ostrel::ModelObject;
using ostrel::ModelProperty;
using viewer::ObjectId;

// A flat triangle at height z; the wall's pieces use z 0, 1 and 2, so its highest point is 2.0,
// which the zoom and bounds tests expect.
viewer::Face triangle(double z) { return viewer::Face{{0, 0, z}, {1, 0, z}, {0, 1, z}, {0, 0, 1}}; }

// Three objects in one file: a wall with texts, materials, properties, a type style and geometry,
// an opening that reuses one of the wall's property names, and a space that has only a kind and an
// entity.
ostrel::Model small_model() {
  ostrel::Model model;
  model.files = {u"/models/house.ifc"};
  ModelObject wall;
  wall.id = 11;
  wall.name = u"Wall ściana";
  wall.description = u"outer";
  wall.entity = "IFCWALL";
  wall.guid = u"0wall";
  wall.materials = {u"Brick", u"Plaster"};
  // Two sets, Pset_WallCommon and Dimensions, so the properties come back as five records: two set
  // headers and three properties.
  wall.properties = {
      ModelProperty{u"Pset_WallCommon", u"IsExternal", viewer::PropertyBool, u"", 1.0},
      ModelProperty{u"Pset_WallCommon", u"Reference", viewer::PropertyText, u"W1", 0.0},
      ModelProperty{u"Dimensions", u"Width", viewer::PropertyReal, u"", 0.3},
  };
  wall.type_style = 500;
  // Two pieces: the first holds one triangle at z 0 and the second holds two, at z 1 and 2. The
  // geometry test reads the counts 1 and then 2 from them.
  wall.pieces = {{triangle(0)}, {triangle(1), triangle(2)}};
  // Building 2 and storey 3 come back as place1 and place2 in the second kind of object record.
  wall.building = 2;
  wall.storey = 3;
  ModelObject opening;
  opening.id = 12;
  opening.kind = 1;
  opening.entity = "IFCOPENINGELEMENT";
  // Same set and property names as the wall, so the pointer test can compare the opening's records
  // with the wall's.
  opening.properties = {ModelProperty{u"Pset_WallCommon", u"Reference", viewer::PropertyText, u"O1", 0.0}};
  ModelObject space;
  space.id = 13;
  space.kind = 12;
  space.entity = "IFCSPACE";
  model.objects = {wall, opening, space};
  ostrel::ModelTypeStyle style;
  style.id = 500;
  style.name = u"Basic wall";
  style.entity = "IFCWALLTYPE";
  style.properties = {ModelProperty{u"Pset_Type", u"Fire", viewer::PropertyInteger, u"", 60.0}};
  model.types = {style};
  return model;
}

class HostObjects : public ::testing::Test {
 protected:
  // Each test gets a new host and model, so selection, visibility and colour changes do not carry
  // from one test to the next.
  void SetUp() override { host.load_model(small_model()); }
  void* handle() { return host.handle(); }
  Host host;
};

TEST_F(HostObjects, ListsFollowTheCountConvention) {
  // With a null buffer the call returns the whole count, here 3.
  EXPECT_EQ(get_all_objects(handle(), nullptr, 0), 3);
  std::vector<ObjectId> ids(3);
  EXPECT_EQ(get_all_objects(handle(), ids.data(), 3), 3);
  EXPECT_EQ(ids, (std::vector<ObjectId>{11, 12, 13}));
  // A short buffer gets at most its capacity, and nothing past it is touched.
  std::vector<ObjectId> shorter(3, 99);
  EXPECT_EQ(get_all_objects(handle(), shorter.data(), 2), 2);
  EXPECT_EQ(shorter, (std::vector<ObjectId>{11, 12, 99}));
  // After a load all three objects are active and none are selected.
  EXPECT_EQ(get_active(handle(), nullptr, 0), 3);
  EXPECT_EQ(get_selected(handle(), nullptr, 0), 0);
}

TEST_F(HostObjects, ObjectRecordsCarryKindsTextsAndTheProject) {
  // The ids are out of model order and 777 is unknown, so the records must follow the order of the
  // asked ids.
  const ObjectId ids[] = {12, 11, 13, 777};
  viewer::ObjectInfo infos[4];
  get_object_info(handle(), ids, infos, 4);
  EXPECT_EQ(infos[0].kind, 1);
  EXPECT_EQ(infos[2].kind, 12);
  EXPECT_EQ(std::u16string(infos[1].name), u"Wall ściana");
  EXPECT_EQ(std::u16string(infos[1].description), u"outer");
  EXPECT_STREQ(infos[1].entity, "IFCWALL");
  EXPECT_EQ(infos[1].valid, 1);
  EXPECT_EQ(infos[3].entity, nullptr);  // an unknown id gets an empty record

  viewer::ObjectInfo2 infos2[4];
  get_object_info2(handle(), ids, infos2, 4);
  // The wall comes from the first file, so its project is project_id(0).
  EXPECT_EQ(infos2[1].project, Host::project_id(0));
  EXPECT_EQ(infos2[1].place1, 2u);
  EXPECT_EQ(infos2[1].place2, 3u);
  EXPECT_EQ(std::u16string(infos2[1].guid), u"0wall");

  // The project object names the file in its FileName property, "<prefix>|<path>".
  const ObjectId project = infos2[1].project;
  viewer::ObjectInfo project_info{};
  get_object_info(handle(), &project, &project_info, 1);
  // The project object is named after the file's stem: "/models/house.ifc" gives "house".
  EXPECT_EQ(std::u16string(project_info.name), u"house");
  // First call for the count, then call again with a buffer of that size.
  const unsigned count = get_object_properties(handle(), project, 0, nullptr, 0);
  std::vector<viewer::PropertySetData> records(count);
  ASSERT_EQ(get_object_properties(handle(), project, 0, records.data(), count), count);
  bool found = false;
  for (const auto& record : records)
    if (record.kind == 0 && std::u16string(record.name) == u"FileName") {
      EXPECT_EQ(std::u16string(record.text), u"IFC|/models/house.ifc");
      found = true;
    }
  EXPECT_TRUE(found);
}

TEST_F(HostObjects, EqualTextsCrossAsTheSamePointer) {
  // Property names of different objects are one host text, as the object store's maps expect.
  std::vector<viewer::PropertySetData> wall(5), opening(5);
  // The wall gives five records and the opening two, a header and "Reference". The checks below
  // compare the name pointers, not the texts.
  ASSERT_EQ(get_object_properties(handle(), 11, 0, wall.data(), 5), 5u);
  ASSERT_EQ(get_object_properties(handle(), 12, 0, opening.data(), 5), 2u);
  EXPECT_EQ(wall[0].name, opening[0].name);  // "Pset_WallCommon"
  EXPECT_EQ(wall[2].name, opening[1].name);  // "Reference"
}

TEST_F(HostObjects, PropertiesComeAsSetHeadersThenProperties) {
  const unsigned count = get_object_properties(handle(), 11, 0, nullptr, 0);
  ASSERT_EQ(count, 5u);  // two headers, three properties
  std::vector<viewer::PropertySetData> records(count);
  ASSERT_EQ(get_object_properties(handle(), 11, 0, records.data(), count), count);
  struct Row {
    int kind;
    std::u16string name;
    int type;
    double number;
  };
  const Row rows[] = {{1, u"Pset_WallCommon", 0, 0},
                      {0, u"IsExternal", viewer::PropertyBool, 1.0},
                      {0, u"Reference", viewer::PropertyText, 0},
                      {1, u"Dimensions", 0, 0},
                      {0, u"Width", viewer::PropertyReal, 0.3}};
  for (std::size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(records[i].kind, rows[i].kind);
    EXPECT_EQ(std::u16string(records[i].name), rows[i].name);
    if (rows[i].kind == 0) {
      EXPECT_EQ(records[i].value_type, rows[i].type);
      // A text property's number is 0; its value is in the text field instead.
      EXPECT_EQ(records[i].number, rows[i].number);
    }
  }
  EXPECT_EQ(std::u16string(records[2].text), u"W1");
  // A buffer as large as the answer says it may have been too small; the caller asks again.
  std::vector<viewer::PropertySetData> short_buffer(3);
  EXPECT_EQ(get_object_properties(handle(), 11, 0, short_buffer.data(), 3), 3u);
  // An unknown id answers 0 records.
  EXPECT_EQ(get_object_properties(handle(), 999, 0, nullptr, 0), 0u);
}

TEST_F(HostObjects, TypeStylesAnswerTheirIdFirstAndTheirProperties) {
  viewer::TypeStyle style;
  // The 0xAB fill shows whether the call writes the id: 500 must replace the filler.
  std::memset(&style, 0xAB, sizeof style);
  ASSERT_TRUE(get_object_type_style2(handle(), 11, &style));
  EXPECT_EQ(style.id, 500u);
  // The opening has no type style, so the call answers false.
  EXPECT_FALSE(get_object_type_style2(handle(), 12, &style));
  std::vector<viewer::PropertySetData> records(2);
  // A type style's properties use the same layout as an object's: one header, then the "Fire"
  // property.
  ASSERT_EQ(get_type_style_properties(handle(), 500, 0, records.data(), 2), 2u);
  EXPECT_EQ(records[0].kind, 1);
  EXPECT_EQ(std::u16string(records[1].name), u"Fire");
  EXPECT_EQ(records[1].value_type, viewer::PropertyInteger);
  EXPECT_EQ(records[1].number, 60.0);
}

TEST_F(HostObjects, MaterialsFollowTheCountConvention) {
  ASSERT_EQ(get_object_materials(handle(), 11, nullptr, 0), 2u);
  viewer::Material materials[2];
  ASSERT_EQ(get_object_materials(handle(), 11, materials, 2), 2u);
  EXPECT_EQ(std::u16string(materials[0].name), u"Brick");
  EXPECT_EQ(std::u16string(materials[1].name), u"Plaster");
  EXPECT_EQ(get_object_materials(handle(), 12, nullptr, 0), 0u);
}

TEST_F(HostObjects, GroupIdsClearTheSelection) {
  const ObjectId some[] = {11, 13};
  // The selection starts empty, so adding 11 and 13 gives exactly those two.
  select_many(handle(), some, 2, 2);
  EXPECT_EQ(host.selection(), (std::vector<ObjectId>{11, 13}));
  const ObjectId more[] = {12};
  select_many(handle(), more, 1, 2);  // mode 2 adds
  EXPECT_EQ(get_selected(handle(), nullptr, 0), 3);
  // The all-objects group id with false clears every selection, not just the object with that id.
  select(handle(), get_all_objects_id(handle()), false);
  EXPECT_EQ(get_selected(handle(), nullptr, 0), 0);

  select_many(handle(), some, 2, 2);
  select(handle(), get_selected_id(handle()), false);
  EXPECT_TRUE(host.selection().empty());
  // details_of keeps each call's arguments in call order, one string for each select call.
  EXPECT_EQ(host.details_of("select"), (std::vector<std::string>{"all false", "selected false"}));
}

TEST_F(HostObjects, VisibilityAndColoursFollowTheCalls) {
  // Mode 0 on the all-objects id hides 11, 12 and 13. Mode 2 then makes 12 transparent, which
  // still counts as visible: get_visible answers 1.
  set_object_visible(handle(), Host::kAllObjectsId, 0, false);
  set_object_visible(handle(), 12, 2, false);
  EXPECT_EQ(host.view(11).visibility, ostrel::Visibility::hidden);
  EXPECT_EQ(host.view(12).visibility, ostrel::Visibility::transparent);
  EXPECT_FALSE(is_visible(handle(), 11));
  EXPECT_EQ(get_visible(handle(), nullptr, 0), 1);

  // The colour is logged in upper-case hex with the other arguments, as "11 800000FF 0 1 0".
  assign_color(handle(), 11, 0x800000FF, 0, 1, 0);
  EXPECT_EQ(host.view(11).color, 0x800000FFu);
  // Taking the colour away leaves no colour, not a default value.
  deactivate_color(handle(), 11, 1, 0);
  EXPECT_FALSE(host.view(11).color.has_value());
  EXPECT_EQ(host.details_of("assign_color"), (std::vector<std::string>{"11 800000FF 0 1 0"}));
}

TEST_F(HostObjects, ZoomFramesTheObjectsBox) {
  zoom_to(handle(), 11);
  ASSERT_TRUE(host.zoom_target().has_value());
  EXPECT_EQ(host.zoom_target()->max_z, 2.0);
  invalidate(handle());
  // One invalidate call makes one redraw request.
  EXPECT_EQ(host.redraw_requests(), 1);
}

TEST_F(HostObjects, GeometryIsReadPieceByPiece) {
  // first_geometry moves to the object's first piece; get_geometry with a null buffer gives that
  // piece's face count.
  ASSERT_TRUE(first_geometry(handle(), 11));
  EXPECT_EQ(get_geometry(handle(), nullptr, 0), 1);
  ASSERT_TRUE(next_geometry(handle()));
  std::vector<viewer::Face> faces(2);
  EXPECT_EQ(get_geometry(handle(), faces.data(), 2), 2);
  EXPECT_EQ(faces[1].p1.z, 2.0);
  // After the second and last piece there is no next piece.
  EXPECT_FALSE(next_geometry(handle()));
  viewer::Bounds box{};
  get_total_geometry_bounds(handle(), &box);
  EXPECT_EQ(box.max_z, 2.0);
  // The opening has no pieces, so it has no first piece either.
  EXPECT_FALSE(first_geometry(handle(), 12));
}

TEST_F(HostObjects, AddedFilesKeepTheOpenModelAndGetTheirProject) {
  // The temporary vector lives until the end of the call, which is all the pointer needs.
  select_many(handle(), std::vector<ObjectId>{11}.data(), 1, 2);
  ostrel::Model added;
  added.files = {u"annex.ifc"};
  ModelObject pipe;
  pipe.id = 40;
  added.objects = {pipe};
  // Adding keeps the open objects and their view state; the new file becomes the second loaded
  // file.
  host.add_model(added);
  EXPECT_EQ(get_loaded_ifc_files_count(handle()), 2);
  EXPECT_EQ(std::u16string(get_loaded_ifc_filename(handle(), 1)), u"annex.ifc");
  EXPECT_EQ(get_all_objects(handle(), nullptr, 0), 4);
  EXPECT_TRUE(host.view(11).selected);
  viewer::ObjectInfo2 info{};
  const ObjectId id = 40;
  get_object_info2(handle(), &id, &info, 1);
  // The added object's project is that of the second file, project_id(1).
  EXPECT_EQ(info.project, Host::project_id(1));
  // An id that the open model has is refused, and the model stays as it was.
  EXPECT_THROW(host.add_model(added), std::invalid_argument);
  EXPECT_EQ(get_all_objects(handle(), nullptr, 0), 4);
}

TEST_F(HostObjects, FileWasAddedOnlyWhileAnAddedFileIsReported) {
  EXPECT_FALSE(file_was_added(handle()));
  // With no on_model_load callback registered, the report answers false, and file_was_added stays
  // false after it.
  EXPECT_FALSE(host.report_model_load(true));  // no callback registered
  EXPECT_FALSE(file_was_added(handle()));
}

}  // namespace
