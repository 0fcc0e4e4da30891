#pragma once

#include <QString>

namespace startup {

// Makes every picture folder of the program folder that is missing (AssetPictures, VehiclePictures, ...);
// existing folders are left alone. False when one could not be made.
[[nodiscard]] bool CreatePictureFolders(const QString& programFolder);

} // namespace startup
