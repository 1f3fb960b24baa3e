#pragma once

#include "engine/render/UiDrawList.h"

namespace engine {

// A rectangle of a drawn picture (rows bottom to top, origin at the lower left corner) as a new
// opaque picture of exactly width x height: the alpha of the copy is 255 everywhere, and the parts
// of the rectangle outside the picture (a window smaller than the rectangle) are black.
Image2D CopyScreenRect(const Image2D& screen, int left, int bottom, int width, int height);

}  // namespace engine
