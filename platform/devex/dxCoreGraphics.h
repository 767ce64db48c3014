// DevExpress's alpha colours: 32-bit values laid out alpha, red, green, blue from the
// most to the least significant byte, turned into a VCL colour and an opacity before
// they reach anything that draws.
#pragma once

#include <cstdint>

#include "platform/vcl/Graphics.h"

using TdxAlphaColor = std::uint32_t;

// 0 stands for no colour.
constexpr TdxAlphaColor dxacNone = 0;
// The value that stands for the default colour.
constexpr TdxAlphaColor dxacDefault = 0x00010203;

// clNone for dxacNone, clDefault for dxacDefault, otherwise the VCL colour (0x00BBGGRR)
// of the red, green and blue bytes.
TColor dxAlphaColorToColor(TdxAlphaColor color);
// The opacity: the top byte.
inline std::uint8_t dxGetAlpha(TdxAlphaColor color) { return static_cast<std::uint8_t>(color >> 24); }
