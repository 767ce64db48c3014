// The framework's image helpers: a bitmap from a PNG resource of the program, and an
// image list's image drawn the fast way.
#pragma once

#include "platform/devex/cxGraphics.h"
#include "platform/vcl/Graphics.h"

// Reads the resource of the name and type from the process's main module as a PNG
// image and assigns it to the bitmap (its size and transparency with it). Throws
// EResNotFound when the module has no such resource, EInvalidGraphic when it is no PNG
// image; the bitmap is then unchanged. Precondition: bitmap is not null.
void assign_bitmap_from_resource(TBitmap* bitmap, const UnicodeString& name, const char16_t* type);

// Draws image `index` of the list at (x, y), greyed when not enabled, with the list's
// alpha blending off for the call (a one-bit mask instead); the list's setting is put
// back afterwards. Preconditions: list and canvas are not null.
void fast_draw_image(TcxImageList* list, TCanvas* canvas, int x, int y, int index, bool enabled);
