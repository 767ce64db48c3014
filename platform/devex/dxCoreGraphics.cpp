/*
 * Splits an alpha colour into its red, green and blue bytes and repacks them in VCL order,
 * dropping the alpha: 0xFF112233 becomes 0x00332211.
 */
#include "platform/devex/dxCoreGraphics.h"

TColor dxAlphaColorToColor(TdxAlphaColor color) {
  if (color == dxacNone) return clNone;
  if (color == dxacDefault) return clDefault;
  const std::uint32_t red = (color >> 16) & 0xFF;
  const std::uint32_t green = (color >> 8) & 0xFF;
  const std::uint32_t blue = color & 0xFF;
  return static_cast<TColor>(red | green << 8 | blue << 16);
}
