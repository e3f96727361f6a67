// Whether bytes from outside are a whole picture before they are kept as one. The header
// check (image_file.h) sees only the first bytes: an error page, a truncated file or a
// picture far larger than it is drawn passes it or fails only when shown. Here the file
// is decoded whole, within bounds of the use it is for, and the pixels are dropped.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/image_file.h"

namespace kavra::engine {

// The sides a picture may have for one use; the general bounds of image_file.h hold too.
struct PictureBounds {
  int max_side = kMaxImageSide;        // neither side larger
  int max_short_side = kMaxImageSide;  // the shorter side no larger
};

// Nothing when the bytes are a PNG or JPEG that decodes whole, without damage, within the
// bounds; otherwise why not, as a short text for the log.
std::optional<std::string> picture_fault(std::string_view bytes, const PictureBounds& bounds);

}  // namespace kavra::engine
