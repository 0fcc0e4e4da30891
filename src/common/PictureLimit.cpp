/*
 * Scales a size down so that its longer side meets a limit.
 */
#include "common/PictureLimit.h"

#include <cmath>

namespace common {

QSize limitedPictureSize(QSize picture, int limit)
{
    if (picture.width() <= 0 || picture.height() <= 0)
        return {};
    const double ratio = static_cast<double>(picture.height()) / picture.width();
    if (picture.height() < picture.width()) {
        if (picture.width() < limit)
            return picture;
        // A picture of 400 by 300 under a limit of 200 has ratio 0.75 and becomes 200 by 150.
        return {limit, static_cast<int>(std::nearbyint(limit * ratio))};
    }
    if (picture.height() < limit)
        return picture;
    return {static_cast<int>(std::nearbyint(limit / ratio)), limit};
}

} // namespace common
