// Intersection solids of the results, the map that owns them and the texts of one
// object.
#include "app/solid.h"

#include "app/IntersectionThread.h"
#include "framework/vcl_qv_PluginBase.h"
#include "framework/viewer_functions.h"
#include "platform/assertions.h"
#include "selection/objects_info.h"

namespace solid {

Solid::Solid(std::uint64_t first, std::uint64_t second) : id1(first), id2(second) {}

// Nothing is queued once a handle exists. Otherwise the solid goes to IntersectionThread::request
// with the priority, and the worker fills the handle later.
void Solid::generateAsync(Priority priority) {
  if (getHandle() != nullptr) return;
  IntersectionThread::request(this, priority);
}

void Solid::generate() { computeHandle(); }

bool Solid::computeHandle() {
  // This early check saves asking the host for a solid that is already known. Two threads can
  // still pass it together, and the exchange below settles which solid is kept.
  if (getHandle() != nullptr) return false;
  viewer::SolidHandle made = create_intersection_solid(vcl_qv::_pid, id1, id2);
  if (made == nullptr) return false;
  viewer::SolidHandle expected = nullptr;
  // The exchange succeeds only while the handle is still null, so the first stored solid wins and
  // the handle is written at most once.
  if (handle.compare_exchange_strong(expected, made)) return true;
  // Another thread stored its solid first: this one is not needed.
  delete_solid(vcl_qv::_pid, made);
  return false;
}

void Solid::draw(TColor colour, unsigned char alpha) {
  viewer::SolidHandle h = getHandle();
  if (h == nullptr) return;
  set_draw_object_id(vcl_qv::_pid, kDrawObjectId);
  // Alpha goes in the top byte and the colour's low 24 bits below it. For example, alpha 128 with
  // colour 0x0000FF gives 0x800000FF.
  const unsigned argb = (static_cast<unsigned>(alpha) << 24) | (static_cast<unsigned>(colour) & 0x00FFFFFFu);
  draw_solid(vcl_qv::_pid, h, argb);
}

double Solid::getVolume() {
  // Without a handle the result is 0 and volumeKnown stays false, so a call after the solid is
  // generated still asks the host.
  if (!volumeKnown) {
    viewer::SolidHandle h = getHandle();
    if (h == nullptr) return 0.0;
    volume = get_solid_volume(vcl_qv::_pid, h);
    volumeKnown = true;
  }
  return volume;
}

double Solid::getArea() {
  if (!areaKnown) {
    viewer::SolidHandle h = getHandle();
    if (h == nullptr) return 0.0;
    area = get_solid_area(vcl_qv::_pid, h);
    areaKnown = true;
  }
  return area;
}

viewer::Vector3d Solid::getCenter() {
  if (!centreKnown) {
    viewer::SolidHandle h = getHandle();
    // Before a handle exists this returns the stored centre, zeros until a first success, and
    // leaves centreKnown false.
    if (h == nullptr) return centre;
    viewer::Vector3d local{0, 0, 0};
    get_solid_center_point(vcl_qv::_pid, h, &local);
    viewer::Vector3d project{0, 0, 0};
    viewer::Vector3d coordinates{0, 0, 0};
    viewer::get_project_and_coordinate_center(vcl_qv::_pid, &project, &coordinates);
    // Only the project centre is added to the solid's local centre point.
    centre = {local.x + project.x, local.y + project.y, local.z + project.z};
    centreKnown = true;
  }
  return centre;
}

void Solid::deleteSolid() {
  viewer::SolidHandle h = getHandle();
  // The handle keeps its old value, so this must be the solid's last use before it is deleted.
  if (h != nullptr) delete_solid(vcl_qv::_pid, h);
}

SolidMap::~SolidMap() { clear(); }

Solid* SolidMap::add(std::uint64_t id1, std::uint64_t id2) {
  solids.push_back(new Solid(id1, id2));
  return solids.back();
}

void SolidMap::clear() {
  // A running worker could still write the handle of a solid deleted here.
  COLL_ASSERT(!IntersectionThread::isRunning());
  for (Solid* s : solids) {
    s->deleteSolid();
    delete s;
  }
  solids.clear();
  byId.clear();
}

void Object::update() {
  objects::ObjectInfo info;
  objectsInfo.getObjectFullInfo(id, info);
  guid = info.guid;
  entity = info.entity;
  name = info.name;
  fileName = info.sourceFile;
  // ids[2] is the project id that the report's project-name columns look up.
  ids = {info.locationId, info.parentLocationId, info.projectId};
}

UnicodeString Object::getName(std::uint64_t objectId) { return objectsInfo.nameOf(objectId); }

UnicodeString Object::getLink() const {
  // The loaded file as the plug-in object names it: the first IFC file, if any.
  if (get_loaded_ifc_files_count(vcl_qv::_pid) == 0) return UnicodeString();
  // Index 0: only the first loaded IFC file is named in the link.
  const char16_t* file = get_loaded_ifc_filename(vcl_qv::_pid, 0);
  if (file == nullptr) return UnicodeString();
  return UnicodeString(u"ostrel://") + UnicodeString(file) + u"?" + guid;
}

}  // namespace solid
