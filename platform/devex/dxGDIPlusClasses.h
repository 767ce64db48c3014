// DevExpress's PNG image as the plug-in uses it: assigned from a bitmap and saved as a
// PNG stream. It keeps its pixels and writes them as the VCL's PNG image does.
#pragma once

#include "platform/vcl/Graphics.h"

class TdxPNGImage : public TPngImage {
 public:
  using TPngImage::TPngImage;
};
