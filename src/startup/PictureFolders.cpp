/*
 * Creates a fixed set of picture folders under the given program folder and tells whether all of
 * them are there afterwards.
 */
#include "startup/PictureFolders.h"

#include <QDir>

namespace startup {

bool CreatePictureFolders(const QString& programFolder)
{
    static constexpr const char* kFolders[] = {
        "AssetPictures",  "VehiclePictures", "ContactPictures",  "BookPictures",   "GardenPictures",
        "MoviePictures",  "MusicPictures",   "EventPictures",    "RecipePictures", "ProfilePictures",
        "SportsPictures", "HealthPictures",  "CalendarPictures",
    };
    const QDir home(programFolder);
    bool allMade = true;
    // mkpath stands before && so that one failure does not stop the remaining folders from being
    // made.
    for (const char* folder : kFolders)
        allMade = home.mkpath(QString::fromLatin1(folder)) && allMade;
    return allMade;
}

} // namespace startup
