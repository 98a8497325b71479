// A script's bitmap (BitmapData): premultiplied pixels shared by the script object and the
// display objects that show it (attachBitmap), so drawing into it shows at once.
#pragma once
#include <memory>

#include "engine/render/pixel_buffer.h"
#include "engine/stage/display_object.h"

namespace parlo::stage {

struct BitmapSurface {
  render::PixelBuffer image;
  bool transparent = true;  // an opaque one keeps every alpha at 255
  bool disposed = false;    // dispose() frees the pixels; the object answers -1 from then on
};

// attachBitmap's display object: the surface at one twentieth of a unit per pixel, its top left
// corner at the origin.
class BitmapObject : public DisplayObject {
 public:
  BitmapObject(std::shared_ptr<const swf::Movie> movie, std::shared_ptr<BitmapSurface> s, bool smooth)
      : DisplayObject(ObjectKind::Bitmap, std::move(movie), 0), surface(std::move(s)), smoothing(smooth) {}
  std::shared_ptr<BitmapSurface> surface;
  bool smoothing;
};

}  // namespace parlo::stage
