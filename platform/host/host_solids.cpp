// The host functions of intersection solids and of drawing into the 3D view during a
// draw pass. create_intersection_solid and invalidate are also called from the
// plug-in's worker thread; everything they touch is thread-safe. Like every host
// function, each lets nothing out to the plug-in (ostrel::guarded).
#include <cstdio>
#include <string>

#include "platform/host/Host.h"
#include "platform/host/SolidStore.h"
#include "platform/host/host_functions.h"
#include "platform/host/host_serve.h"

using ostrel::guarded;
using ostrel::Host;
using ostrel::serve;

namespace {

// Formats a handle with %p for the log only. The text form of %p depends on the implementation.
std::string handle_text(const void* solid) {
  char text[32];
  std::snprintf(text, sizeof text, "%p", solid);
  return text;
}

}  // namespace

extern "C" viewer::SolidHandle WINAPI create_intersection_solid(void* host, viewer::ObjectId id1, viewer::ObjectId id2) {
  return guarded([&]() -> viewer::SolidHandle {
    // Host::from is used instead of serve so the log entry can be written after creation, with the
    // resulting handle.
    Host* h = Host::from(host);
    if (h == nullptr) return nullptr;
    void* solid = h->create_solid(id1, id2);
    // The solid is the caller's even when memory keeps the call from the log.
    guarded([&] {
      // The entry reads, for example, "12 34 -> " followed by the handle, or "-> null" when no
      // solid was made.
      h->record("create_intersection_solid", std::to_string(id1) + " " + std::to_string(id2) + " -> " +
                                                 (solid != nullptr ? handle_text(solid) : std::string{"null"}));
    });
    return solid;
  });
}

extern "C" void WINAPI delete_solid(void* host, viewer::SolidHandle solid) {
  guarded([&] {
    Host* h = Host::from(host);
    if (h == nullptr) return;
    // remove answers false for an unknown or already deleted handle. A second delete of the same
    // handle only adds a note to the log.
    const bool deleted = h->solids().remove(solid);
    h->record("delete_solid", handle_text(solid) + (deleted ? "" : ": no such solid (unknown or deleted already)"));
  });
}

extern "C" double WINAPI get_solid_volume(void* host, viewer::SolidHandle solid) {
  return guarded([&] {
    Host* h = serve(host, "get_solid_volume", handle_text(solid));
    double volume = 0.0;
    // visit runs the lambda only when the handle names a stored solid, so an unknown handle
    // answers 0.0.
    if (h != nullptr) h->solids().visit(solid, [&](const ostrel::Solid& s) { volume = s.volume; });
    return volume;
  });
}

extern "C" double WINAPI get_solid_area(void* host, viewer::SolidHandle solid) {
  return guarded([&] {
    Host* h = serve(host, "get_solid_area", handle_text(solid));
    double area = 0.0;
    // Same rule as get_solid_volume: an unknown handle answers an area of 0.0.
    if (h != nullptr) h->solids().visit(solid, [&](const ostrel::Solid& s) { area = s.area; });
    return area;
  });
}

extern "C" void WINAPI get_solid_center_point(void* host, viewer::SolidHandle solid, viewer::Vector3d* center) {
  guarded([&] {
    Host* h = serve(host, "get_solid_center_point", handle_text(solid));
    // An unknown handle or a null center leaves center unwritten.
    if (h != nullptr && center != nullptr)
      h->solids().visit(solid, [&](const ostrel::Solid& s) { *center = s.center; });
  });
}

extern "C" void WINAPI get_project_and_coordinate_center(void* host, viewer::Vector3d* project_center,
                                                         viewer::Vector3d* coordinate_center) {
  guarded([&] {
    Host* h = serve(host, "get_project_and_coordinate_center");
    if (h == nullptr) return;
    // Only project_center comes from the host; the coordinate center is always written as the zero
    // vector.
    if (project_center != nullptr) *project_center = h->project_center();
    if (coordinate_center != nullptr) *coordinate_center = viewer::Vector3d{0, 0, 0};
  });
}

// The plug-in reaches this function in its own namespace (it is bound apart from the
// main table); a test executable, which is the host, answers that name too.
namespace viewer {
// Forwards to the global C function, so both names give the same answer.
void WINAPI get_project_and_coordinate_center(void* host, Vector3d* project_center, Vector3d* coordinate_center) {
  ::get_project_and_coordinate_center(host, project_center, coordinate_center);
}
}  // namespace viewer

extern "C" void WINAPI zoom_to_solids(void* host, const unsigned long long* solids, unsigned count) {
  guarded([&] {
    Host* h = serve(host, "zoom_to_solids", std::to_string(count));
    if (h == nullptr || solids == nullptr) return;
    viewer::Bounds all{};
    bool any = false;
    for (unsigned i = 0; i < count; ++i) {
      // Each value is cast back to a pointer for lookup, and handles with no stored solid are
      // skipped.
      h->solids().visit(reinterpret_cast<void*>(static_cast<std::uintptr_t>(solids[i])), [&](const ostrel::Solid& s) {
        // The first solid found seeds the box. Without this, the zeroed box would pull the extent
        // to the origin: a single box spanning x from 5 to 7 would give min_x 0 instead of 5.
        if (!any) all = s.box;
        all = {std::min(all.min_x, s.box.min_x), std::min(all.min_y, s.box.min_y), std::min(all.min_z, s.box.min_z),
               std::max(all.max_x, s.box.max_x), std::max(all.max_y, s.box.max_y), std::max(all.max_z, s.box.max_z)};
        any = true;
      });
    }
    // With no stored solid among the handles, no zoom happens.
    if (any) h->zoom_to_box(all);
  });
}

extern "C" void WINAPI set_draw_object_id(void* host, unsigned id) {
  guarded([&] {
    Host* h = Host::from(host);
    if (h == nullptr) return;
    // Outside a draw pass the id is refused; only the refusal is logged.
    if (!h->drawing()) {
      h->record("set_draw_object_id", std::to_string(id) + ": refused outside a draw pass");
      return;
    }
    h->record("set_draw_object_id", std::to_string(id));
    h->set_draw_object_id(id);
  });
}

extern "C" unsigned WINAPI get_draw_object_id(void* host) {
  return guarded([&] {
    Host* h = serve(host, "get_draw_object_id");
    // Answers clicked_draw_object, which is a separate host call from the set_draw_object_id
    // above.
    return h != nullptr ? h->clicked_draw_object() : 0;
  });
}

extern "C" void WINAPI draw_solid(void* host, viewer::SolidHandle solid, unsigned color) {
  guarded([&] {
    Host* h = Host::from(host);
    if (h == nullptr) return;
    char detail[64];
    // The detail is built before the draw-pass check, so refusals and unknown handles are logged
    // with the handle and colour.
    std::snprintf(detail, sizeof detail, "%s %08X", handle_text(solid).c_str(), color);
    if (!h->drawing()) {
      h->record("draw_solid", std::string(detail) + ": refused outside a draw pass");
      return;
    }
    std::vector<viewer::Face> faces;
    // The faces are copied out of the visit, so add_drawn runs only after visit has returned. An
    // unknown handle is logged and nothing is drawn.
    if (!h->solids().visit(solid, [&](const ostrel::Solid& s) { faces = s.faces; })) {
      h->record("draw_solid", std::string(detail) + ": no such solid");
      return;
    }
    h->record("draw_solid", detail);
    // Each face of the solid is added with the same colour.
    for (const viewer::Face& face : faces) h->add_drawn(face, color);
  });
}
