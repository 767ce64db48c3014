#include "platform/host/Renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

#include "platform/host/host_functions.h"
#include "platform/host/host_serve.h"
#include "platform/win/file_replace.h"
#include "platform/win/gdi.h"

namespace ostrel {

namespace {

struct Rgb {
  double r, g, b;
};

// A host colour: alpha (opacity) in the top byte above a VCL colour 0x00BBGGRR. An alpha
// of 0 is a plain VCL colour without alpha and counts as opaque.
Rgb host_rgb(std::uint32_t color) {
  return {(color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, ((color >> 16) & 0xFF) / 255.0};
}

double host_opacity(std::uint32_t color) {
  const std::uint32_t alpha = color >> 24;
  return alpha == 0 ? 1.0 : alpha / 255.0;
}

Rgb plain_rgb(std::uint32_t rgb) { return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0}; }

struct Vec {
  double x, y, z;
};

Vec operator-(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec cross(const Vec& a, const Vec& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec unit(const Vec& a) {
  const double length = std::sqrt(dot(a, a));
  return length > 0 ? Vec{a.x / length, a.y / length, a.z / length} : Vec{0, 0, 1};
}
Vec vec(const viewer::Vector3d& p) { return {p.x, p.y, p.z}; }

// An orthographic camera looking along the host camera's direction onto the framed box,
// with the camera's up vector (or, when that runs along the view, the y axis) upwards.
class Camera {
 public:
  Camera(const viewer::Bounds& box, const viewer::Camera& view, unsigned width, unsigned height)
      : width_(width), height_(height) {
    center_ = {(box.min_x + box.max_x) / 2, (box.min_y + box.max_y) / 2, (box.min_z + box.max_z) / 2};
    forward_ = unit(vec(view.direction));
    Vec sideways = cross(forward_, vec(view.up));
    // 1e-9: a direction along the up vector leaves no sideways axis.
    if (dot(sideways, sideways) < 1e-9) sideways = cross(forward_, {0, 1, 0});
    right_ = unit(sideways);
    up_ = cross(right_, forward_);
    double extent_x = 0, extent_y = 0;
    for (int corner = 0; corner < 8; ++corner) {
      const Vec p{corner & 1 ? box.max_x : box.min_x, corner & 2 ? box.max_y : box.min_y,
                  corner & 4 ? box.max_z : box.min_z};
      extent_x = std::max(extent_x, std::abs(dot(p - center_, right_)));
      extent_y = std::max(extent_y, std::abs(dot(p - center_, up_)));
    }
    const double fit_x = extent_x > 0 ? (width / 2.0) / extent_x : 1e9;
    const double fit_y = extent_y > 0 ? (height / 2.0) / extent_y : 1e9;
    scale_ = 0.9 * std::min(fit_x, fit_y);
    if (!std::isfinite(scale_) || scale_ <= 0 || scale_ > 1e8) scale_ = 1.0;
  }

  // Screen x from the left, y from the top, and the depth along the view.
  Vec project(const viewer::Vector3d& point) const {
    const Vec d = vec(point) - center_;
    return {width_ / 2.0 + dot(d, right_) * scale_, height_ / 2.0 - dot(d, up_) * scale_, dot(d, forward_)};
  }
  const Vec& forward() const { return forward_; }

 private:
  unsigned width_, height_;
  Vec center_{}, forward_{}, right_{}, up_{};
  double scale_ = 1.0;
};

class Raster {
 public:
  Raster(unsigned width, unsigned height)
      : width_(width), height_(height), depth_(std::size_t{width} * height, std::numeric_limits<double>::infinity()),
        color_(std::size_t{width} * height, plain_rgb(kBackgroundRgb)) {}

  // Fills a triangle; with opacity below 1 it blends over what lies behind and keeps
  // the depth buffer as it was.
  void triangle(const Vec& a, const Vec& b, const Vec& c, const Rgb& rgb, double opacity) {
    const double area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (area == 0 || !std::isfinite(area)) return;
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    const int x1 = std::min(static_cast<int>(width_) - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    const int y1 = std::min(static_cast<int>(height_) - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const double px = x + 0.5, py = y + 0.5;
        const double w0 = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
        const double w1 = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
        const double w2 = 1.0 - w0 - w1;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        const double z = w0 * a.z + w1 * b.z + w2 * c.z;
        const std::size_t at = std::size_t(y) * width_ + x;
        if (z >= depth_[at]) continue;
        Rgb& pixel = color_[at];
        if (opacity >= 1.0) {
          depth_[at] = z;
          pixel = rgb;
        } else {
          pixel = {pixel.r + (rgb.r - pixel.r) * opacity, pixel.g + (rgb.g - pixel.g) * opacity,
                   pixel.b + (rgb.b - pixel.b) * opacity};
        }
      }
    }
  }

  Picture picture() const {
    Picture picture{width_, height_, std::vector<std::uint8_t>(color_.size() * 3)};
    auto byte = [](double value) { return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255)); };
    for (std::size_t i = 0; i < color_.size(); ++i) {
      picture.rgb[i * 3] = byte(color_[i].r);
      picture.rgb[i * 3 + 1] = byte(color_[i].g);
      picture.rgb[i * 3 + 2] = byte(color_[i].b);
    }
    return picture;
  }

 private:
  unsigned width_, height_;
  std::vector<double> depth_;
  std::vector<Rgb> color_;
};

Rgb shade(const Rgb& rgb, const viewer::Vector3d& normal) {
  static const Vec light = unit({-0.35, -0.55, 0.76});
  const double lit = 0.45 + 0.55 * std::abs(dot(unit(vec(normal)), light));
  return {rgb.r * lit, rgb.g * lit, rgb.b * lit};
}

// The colour an object shows without an override colour, by its entity.
Rgb entity_rgb(const std::string& entity) {
  static const std::pair<const char*, std::uint32_t> kColors[] = {
      {"IFCWINDOW", 0x9CC8E6}, {"IFCDOOR", 0xA07850},        {"IFCPIPESEGMENT", 0xC87832},
      {"IFCDUCTSEGMENT", 0x8CA0B4}, {"IFCBEAM", 0x6E7888}, {"IFCCOLUMN", 0xB4B4AA},
      {"IFCSLAB", 0xA8A49C},   {"IFCROOF", 0x8C5A46},        {"IFCFURNISHINGELEMENT", 0xB48C64},
      {"IFCFLOWTERMINAL", 0x78B48C}, {"IFCSPACE", 0xA0C8F0}};
  for (const auto& [name, rgb] : kColors)
    if (entity == name) return plain_rgb(rgb);
  return plain_rgb(kDefaultObjectRgb);
}

}  // namespace

std::uint32_t Picture::at(unsigned x, unsigned y) const {
  const std::size_t i = (std::size_t(y) * width + x) * 3;
  return std::uint32_t(rgb[i]) << 16 | std::uint32_t(rgb[i + 1]) << 8 | rgb[i + 2];
}

Picture render_view(const Host& host, unsigned width, unsigned height) {
  Raster raster(width, height);
  viewer::Bounds frame{};
  const std::optional<viewer::Bounds> target = host.zoom_target();
  if (target) frame = *target;
  else if (!host.model_bounds(&frame)) return raster.picture();
  const Camera camera(frame, host.camera(), width, height);

  struct Pending {
    const viewer::Face* face;
    Rgb rgb;
    double opacity;
  };
  std::vector<Pending> translucent;
  auto draw = [&](const viewer::Face& face, const Rgb& rgb, double opacity) {
    if (opacity < 1.0) {
      translucent.push_back({&face, rgb, opacity});
      return;
    }
    raster.triangle(camera.project(face.p1), camera.project(face.p2), camera.project(face.p3), shade(rgb, face.normal), 1.0);
  };

  const Rgb selection = plain_rgb(0x3C78DC);
  for (const ModelObject& object : host.objects()) {
    const ObjectView view = host.view(object.id);
    // Openings are never drawn; spaces are drawn as glass.
    if (view.visibility == Visibility::hidden || object.kind == 1) continue;
    Rgb rgb = view.color ? host_rgb(*view.color) : entity_rgb(object.entity);
    double opacity = view.color ? host_opacity(*view.color) : object.kind == 12 ? 0.12 : 1.0;
    if (view.selected) rgb = {(rgb.r + selection.r) / 2, (rgb.g + selection.g) / 2, (rgb.b + selection.b) / 2};
    if (view.visibility == Visibility::transparent) opacity = std::min(opacity, 0.3);
    for (const auto& piece : object.pieces)
      for (const viewer::Face& face : piece) draw(face, rgb, opacity);
  }
  for (const DrawnTriangle& drawn : host.drawn()) draw(drawn.face, host_rgb(drawn.color), host_opacity(drawn.color));

  // Translucent faces last, from the farthest to the nearest.
  auto depth = [&](const Pending& pending) {
    return camera.project(pending.face->p1).z + camera.project(pending.face->p2).z + camera.project(pending.face->p3).z;
  };
  std::stable_sort(translucent.begin(), translucent.end(),
                   [&](const Pending& a, const Pending& b) { return depth(a) > depth(b); });
  for (const Pending& pending : translucent)
    raster.triangle(camera.project(pending.face->p1), camera.project(pending.face->p2), camera.project(pending.face->p3),
                    shade(pending.rgb, pending.face->normal), pending.opacity);
  return raster.picture();
}

void save_png(const Picture& picture, const std::string& path) {
  // A picture too large for an image (a side over 32767 pixels) gets a bitmap of no
  // pixels, and is refused.
  HBITMAP bitmap = CreateBitmap(static_cast<int>(picture.width), static_cast<int>(picture.height));
  // Deleted however the making of the PNG ends, memory running out included.
  const std::unique_ptr<GdiObject, BOOL (*)(HGDIOBJ)> owned(bitmap, DeleteObject);
  int stride = 0;
  std::uint8_t* data = bitmap_pixels(bitmap, &stride);
  std::string png;
  if (data != nullptr) {
    for (unsigned y = 0; y < picture.height; ++y) {
      const std::uint8_t* from = picture.rgb.data() + std::size_t(y) * picture.width * 3;
      std::uint8_t* to = data + std::size_t(y) * static_cast<std::size_t>(stride);
      for (unsigned x = 0; x < picture.width; ++x, from += 3, to += 4) {
        to[0] = from[2];
        to[1] = from[1];
        to[2] = from[0];
        to[3] = 0xFF;
      }
    }
    bitmap_pixels_changed(bitmap);
    png = dc_png_bytes(bitmap_dc(bitmap));
  }
  if (png.empty())
    throw std::runtime_error(path + ": the picture of " + std::to_string(picture.width) + " x " +
                             std::to_string(picture.height) + " pixels cannot be made");
  // Like every save, the picture is written beside the file and put in its place whole:
  // a failed write leaves an older picture as it was, and a pipe or a folder in its place
  // is refused, never opened.
  std::string why;
  if (!win::replace_file(path, png, &why)) throw std::runtime_error(path + ": " + why);
}

void save_view_png(const Host& host, unsigned width, unsigned height, const std::string& path) {
  save_png(render_view(host, width, height), path);
}

}  // namespace ostrel

extern "C" bool WINAPI render_screenshot(void* host, unsigned width, unsigned height, unsigned char* pixels) {
  return ostrel::guarded([&]() -> bool {
    ostrel::Host* h = ostrel::serve(host, "render_screenshot", std::to_string(width) + "x" + std::to_string(height));
    if (h == nullptr || pixels == nullptr || width == 0 || height == 0) return false;
    if (h->screenshot_renderer()) return h->screenshot_renderer()(width, height, pixels);
    if (width > 16384 || height > 16384) return false;
    // The view is painted anew, with what the plug-ins draw into it now: a plug-in that has
    // just changed what it shows (another collision's solid) is in the picture so.
    if (!h->drawing()) h->draw_pass();
    const ostrel::Picture picture = ostrel::render_view(*h, width, height);
    // The caller's rows run from the bottom up.
    const std::size_t row = std::size_t(width) * 3;
    for (unsigned y = 0; y < height; ++y)
      std::copy_n(picture.rgb.data() + std::size_t(height - 1 - y) * row, row, pixels + std::size_t(y) * row);
    return true;
  });
}
