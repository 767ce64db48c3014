// Screenshots of the host's 3D view: the host renders into a buffer of ours, which
// becomes a VCL bitmap or a DevExpress PNG image; and a series of standard views taken
// by driving the host's view commands and camera.
#pragma once

#include <memory>
#include <vector>

#include "platform/devex/dxGDIPlusClasses.h"
#include "platform/vcl/Graphics.h"

namespace vcl {

// The host's 3D view rendered at width x height, as a 24-bit bitmap owned by the caller.
// Null, without asking the host, when a size is 0 or larger than a bitmap can be (a side
// over 32767 pixels); null when the host renders nothing. Throws std::bad_alloc when
// memory runs out, in the drawing library's making of the bitmap too.
TBitmap* GetScreenShot(void* host, unsigned long long width, unsigned long long height);

}  // namespace vcl

namespace vcl_qv {

// The series of GetView; values above 4 take no pictures.
enum View : int {
  // One picture of the view as it is.
  vwCurrent = 0,
  // The default perspective view of the whole model.
  vwDefault = 1,
  // Two diagonal views from above, from opposite corners; the camera is put back.
  vwDiagonals = 2,
  // The four sides; the camera is put back.
  vwSides = 3,
  // The oblique front and back views; the default perspective view is left.
  vwFrontBack = 4,
};

// GetScreenShot as a PNG image owned by the caller; null when there is no bitmap. Throws
// std::bad_alloc as GetScreenShot does.
TdxPNGImage* GetScreenShotAsPng(void* host, unsigned long long width, unsigned long long height);

// The pictures of a series of views at the size of the host's view window, in the order
// taken; a view the host renders nothing of adds no picture. Memory running out in a
// picture ends the series with std::bad_alloc, the host's view left as it then was.
std::vector<std::unique_ptr<TdxPNGImage>> GetView(void* host, View view);

}  // namespace vcl_qv
