/*
 * Loads a PNG resource of the main module into a bitmap, and draws one image-list entry with alpha
 * blending switched off for that call only.
 */
#include "framework/image_utils.h"

#include "platform/assertions.h"

void assign_bitmap_from_resource(TBitmap* bitmap, const UnicodeString& name, const char16_t* type) {
  COLL_ASSERT(bitmap != nullptr);
  // A null module handle stands for the process's main module.
  TResourceStream stream(nullptr, name, type);
  TPngImage image;
  image.LoadFromStream(&stream);
  bitmap->Assign(&image);
}

void fast_draw_image(TcxImageList* list, TCanvas* canvas, int x, int y, int index, bool enabled) {
  COLL_ASSERT(list != nullptr && canvas != nullptr);
  struct BlendingRestorer {
    TcxImageList* list;
    bool blending;
    ~BlendingRestorer() { list->SetAlphaBlending(blending); }
  } restore{list, list->AlphaBlending()};
  list->SetAlphaBlending(false);
  list->Draw(canvas, x, y, index, enabled);
}
