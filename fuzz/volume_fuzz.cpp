// The developer volume file (volume.dat): any bytes read as the volume's triangles, one a
// line, and asked both questions of a model of one object, a box, that a stand-in of the
// host serves: whether the volume contains it and whether it collides with it. A file
// within its cap always opens: the answer is yes (0) or no (1).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/volume_checks.h"
#include "framework/viewer_functions.h"
#include "fuzz/scratch_folder.h"

namespace {

constexpr viewer::ObjectId kBox = 1;

// The box from (0, 0, 0) to (2, 2, 2) as 12 triangles, one piece of geometry.
struct Box {
  Box() {
    const double s = 2.0;
    const viewer::Vector3d v[8] = {{0, 0, 0}, {s, 0, 0}, {s, s, 0}, {0, s, 0},
                                   {0, 0, s}, {s, 0, s}, {s, s, s}, {0, s, s}};
    const int sides[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    int n = 0;
    for (const auto& side : sides) {
      faces[n++] = {v[side[0]], v[side[1]], v[side[2]], {0, 0, 0}};
      faces[n++] = {v[side[0]], v[side[2]], v[side[3]], {0, 0, 0}};
    }
  }
  viewer::Face faces[12];
};

const Box& box() {
  static const Box b;
  return b;
}

// The host functions that the checks read the model by.
void serveTheBox() {
  viewer::p_get_all_objects = [](viewer::HostHandle, viewer::ObjectId* ids, unsigned capacity) -> int {
    if (ids != nullptr && capacity > 0) ids[0] = kBox;
    return 1;
  };
  viewer::p_first_geometry = [](viewer::HostHandle, viewer::ObjectId id) -> bool { return id == kBox; };
  viewer::p_next_geometry = [](viewer::HostHandle) -> bool { return false; };
  viewer::p_get_geometry = [](viewer::HostHandle, viewer::Face* faces, unsigned capacity) -> int {
    if (faces != nullptr) std::copy_n(box().faces, std::min(capacity, 12u), faces);
    return 12;
  };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string file = [] {
    serveTheBox();
    storey::detail::setVolumeFolder(fuzz::scratch_folder());
    return fuzz::scratch_folder() + "/volume.dat";
  }();
  if (size > storey::kMaxVolumeFileSize) return 0;
  fuzz::write_file(file, data, size);
  int host = 0;
  for (const int type : {1, 2}) {
    const int answer = storey::GetCheckVolume(&host, type);
    if (answer != 0 && answer != 1) std::abort();
  }
  return 0;
}
