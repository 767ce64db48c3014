// The host's 3D view, rendered in software: a z-buffer over an orthographic camera that
// looks along the host camera's direction and frames the last zoom target (or the whole
// model), flat shading by each face's normal, override colours, hidden and transparent
// objects as the view state says, the selection tinted, and the triangles drawn in the last draw pass. Objects without an
// override colour show a colour of their entity; openings are not drawn and spaces are
// drawn as glass.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/Host.h"

namespace ostrel {

struct Picture {
  unsigned width = 0;
  unsigned height = 0;
  std::vector<std::uint8_t> rgb;  // width * height * 3 bytes, rows from the top
  // The colour at (x, y), x from the left, y from the top, as 0xRRGGBB.
  std::uint32_t at(unsigned x, unsigned y) const;
};

// The colour of objects without an override colour and of an entity without a colour of its own.
inline constexpr std::uint32_t kDefaultObjectRgb = 0xC8C4BC;
inline constexpr std::uint32_t kBackgroundRgb = 0xEEF0F3;

// The view as the last draw pass left it. (The host's render_screenshot, which the
// plug-ins call, first paints the view anew with a draw pass.)
Picture render_view(const Host& host, unsigned width, unsigned height);

// Saves the view as a PNG file, written beside the file and renamed into its place
// (win::replace_file: a failed write leaves the old file, what is not a regular file is
// refused); throws std::runtime_error naming the file when it cannot be made or written.
void save_view_png(const Host& host, unsigned width, unsigned height, const std::string& path);
void save_png(const Picture& picture, const std::string& path);

}  // namespace ostrel
