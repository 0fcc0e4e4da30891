#pragma once

#include <QSize>

namespace common {

// A picture's size (twips) held to `limit` on its longer side with its proportions kept; a picture whose longer
// side is under the limit keeps its size. A square counts as upright. Empty for an empty size.
[[nodiscard]] QSize limitedPictureSize(QSize picture, int limit);

} // namespace common
