// The host fills rows bottom first with red, green, blue; a 24-bit bitmap keeps rows top
// first with blue, green, red. One pass over the rows turns the one into the other.
#include "framework/Screenshots.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <new>

#include "framework/viewer_functions.h"
#include "platform/win/gdi.h"

namespace vcl {

TBitmap* GetScreenShot(void* host, unsigned long long width, unsigned long long height) {
  constexpr auto kLongestSide = static_cast<unsigned long long>(kMaxImageSide);
  if (width == 0 || height == 0 || width > kLongestSide || height > kLongestSide) return nullptr;
  const std::size_t row_bytes = static_cast<std::size_t>(width) * 3;
  std::vector<std::uint8_t> buffer(row_bytes * static_cast<std::size_t>(height), 0);
  if (!render_screenshot(host, static_cast<unsigned>(width), static_cast<unsigned>(height), buffer.data()))
    return nullptr;

  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(static_cast<int>(width), static_cast<int>(height));
  const int rows = static_cast<int>(height);
  // The size is one that a bitmap can have: only memory running out leaves it without.
  if (bitmap->Height() != rows) throw std::bad_alloc();
  for (int i = 0; i < rows; ++i) {
    const std::uint8_t* from = buffer.data() + static_cast<std::size_t>(i) * row_bytes;
    auto* to = static_cast<std::uint8_t*>(bitmap->ScanLine(rows - 1 - i));
    for (std::size_t x = 0; x < row_bytes; x += 3) {
      to[x] = from[x + 2];
      to[x + 1] = from[x + 1];
      to[x + 2] = from[x];
    }
  }
  return bitmap.release();
}

}  // namespace vcl

namespace vcl_qv {

TdxPNGImage* GetScreenShotAsPng(void* host, unsigned long long width, unsigned long long height) {
  std::unique_ptr<TBitmap> bitmap(vcl::GetScreenShot(host, width, height));
  if (!bitmap) return nullptr;
  auto image = std::make_unique<TdxPNGImage>();
  image->Assign(bitmap.get());
  if (image->Height() != bitmap->Height()) throw std::bad_alloc();  // as in GetScreenShot
  return image.release();
}

namespace {

// One run of GetView: the size of its pictures and the pictures so far.
class Series {
 public:
  explicit Series(void* host) : host_(host) {
    RECT rect{0, 0, 0, 0};
    get_view_rect(host_, &rect);
    // A degenerate window gives size 0, and so no pictures.
    width_ = rect.right > rect.left ? static_cast<unsigned long long>(rect.right - rect.left) : 0;
    height_ = rect.bottom > rect.top ? static_cast<unsigned long long>(rect.bottom - rect.top) : 0;
  }

  void commands(std::initializer_list<const char16_t*> items) {
    for (const char16_t* item : items) item_command(host_, item, u"click");
  }

  void shot() {
    if (TdxPNGImage* image = GetScreenShotAsPng(host_, width_, height_)) pictures_.emplace_back(image);
  }

  // One picture along each direction, over the whole model; the camera is put back.
  void directions(std::initializer_list<viewer::Vector3d> views) {
    commands({u"btn_clear_all_offsets", u"btn_storey_reset", u"btn_perspective"});
    viewer::Camera saved{};
    get_direction_camera(host_, &saved);
    for (const viewer::Vector3d& direction : views) {
      viewer::Camera camera{};
      camera.direction = direction;
      // A direction straight up or down takes the y axis as its up.
      camera.up = std::abs(direction.z) < 1.0 ? viewer::Vector3d{0, 0, 1} : viewer::Vector3d{0, 1, 0};
      camera.zoom = 1.0;
      set_direction_camera(host_, &camera);
      zoom_to(host_, get_all_objects_id(host_));
      invalidate(host_);
      shot();
    }
    set_direction_camera(host_, &saved);
    invalidate(host_);
  }

  std::vector<std::unique_ptr<TdxPNGImage>> take() { return std::move(pictures_); }

 private:
  void* host_;
  unsigned long long width_ = 0;
  unsigned long long height_ = 0;
  std::vector<std::unique_ptr<TdxPNGImage>> pictures_;
};

}  // namespace

std::vector<std::unique_ptr<TdxPNGImage>> GetView(void* host, View view) {
  Series series(host);
  const double d = 1.0 / std::sqrt(3.0);
  switch (view) {
    case vwCurrent:
      series.shot();
      break;
    case vwDefault:
      series.commands({u"btn_clear_all_offsets", u"btn_storey_reset", u"btn_perspective", u"btn_view_default", u"btn_reset"});
      series.shot();
      break;
    case vwDiagonals:
      series.directions({{-d, -d, -d}, {d, d, -d}});
      break;
    case vwSides:
      series.directions({{-1, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}});
      break;
    case vwFrontBack:
      series.commands({u"btn_clear_all_offsets", u"btn_storey_reset", u"btn_oblique", u"btn_view_front", u"btn_reset"});
      series.shot();
      series.commands({u"btn_view_back", u"btn_reset"});
      series.shot();
      series.commands({u"btn_perspective", u"btn_view_default"});
      break;
    default:
      break;
  }
  return series.take();
}

}  // namespace vcl_qv
