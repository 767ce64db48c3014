// The view's window, camera and view commands: get_view_rect, get_direction_camera,
// set_direction_camera and item_command. The commands that move the camera set
// standard directions; the ones about offsets and storeys have nothing to undo here.
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/host/Host.h"
#include "platform/host/host_functions.h"
#include "platform/host/host_serve.h"
#include "platform/win/utf.h"

namespace ostrel {

namespace {

viewer::Camera looking(viewer::Vector3d direction) {
  viewer::Camera camera{};
  camera.direction = direction;
  camera.up = {0, 0, 1};
  camera.zoom = 1.0;
  return camera;
}

}  // namespace

viewer::Camera Host::default_camera() {
  // From the south-west, a little from above: the renderer's view of a whole model.
  const double length = std::sqrt(1.0 + 1.4 * 1.4 + 0.9 * 0.9);
  return looking({1.0 / length, 1.4 / length, -0.9 / length});
}

bool Host::view_command(const std::u16string& item, const std::u16string& command) {
  if (command != u"click") return false;
  if (item == u"btn_clear_all_offsets" || item == u"btn_storey_reset") return true;
  if (item == u"btn_perspective") projection_ = Projection::perspective;
  else if (item == u"btn_oblique") projection_ = Projection::oblique;
  else if (item == u"btn_view_default") camera_ = default_camera();
  else if (item == u"btn_view_front") camera_ = looking({0, 1, 0});
  else if (item == u"btn_view_back") camera_ = looking({0, -1, 0});
  else if (item == u"btn_reset") zoom_target_.reset();
  else return false;
  return true;
}

}  // namespace ostrel

using ostrel::guarded;
using ostrel::Host;
using ostrel::serve;

extern "C" void WINAPI get_view_rect(void* host, RECT* rect) {
  guarded([&] {
    Host* h = serve(host, "get_view_rect");
    if (h != nullptr && rect != nullptr) *rect = h->view_rect();
  });
}

extern "C" void WINAPI get_direction_camera(void* host, viewer::Camera* camera) {
  guarded([&] {
    Host* h = serve(host, "get_direction_camera");
    if (h != nullptr && camera != nullptr) *camera = h->camera();
  });
}

extern "C" void WINAPI set_direction_camera(void* host, const viewer::Camera* camera) {
  guarded([&] {
    // The log shows the direction, to three decimals.
    std::string detail;
    if (camera != nullptr) {
      char text[96];
      std::snprintf(text, sizeof text, "%.3f %.3f %.3f", camera->direction.x, camera->direction.y, camera->direction.z);
      detail = text;
    }
    Host* h = serve(host, "set_direction_camera", detail);
    if (h != nullptr && camera != nullptr) h->set_camera(*camera);
  });
}

extern "C" bool WINAPI item_command(void* host, const char16_t* item, const char16_t* command) {
  return guarded([&]() -> bool {
    const std::u16string item_text = item != nullptr ? item : u"";
    const std::u16string command_text = command != nullptr ? command : u"";
    Host* h = serve(host, "item_command", win::to_utf8(item_text) + " " + win::to_utf8(command_text));
    return h != nullptr && h->view_command(item_text, command_text);
  });
}
