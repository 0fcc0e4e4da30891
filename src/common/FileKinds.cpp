/*
 * Finds the folders that belong to a picker caption in two fixed tables. fileKind() first compares
 * the whole caption with kKinds, then tries the numbered captions of kSetKinds, and gives nullopt
 * when neither matches. Both comparisons heed case, so a caption must be spelled exactly as in the
 * tables.
 */
#include "common/FileKinds.h"

#include <array>

namespace common {

namespace {

struct Entry
{
    const char* caption;
    const char* copyFolder;
    const char* searchFolder;
};

// The record's own picture of each book, and the settings dialog's, calculator's and calendar's pictures.
constexpr std::array<Entry, 16> kKinds{{
    {"Setup Picture", "", ""},
    {"Calendar Picture", "", "CalendarPictures"},
    {"CalcPic", "", ""},
    {"Cal Pic", "CalendarPictures", ""},
    {"Event Picture", "EventPictures", "EventPictures"},
    {"Contact Picture", "ContactPictures", "ContactPictures"},
    {"Book Picture", "BookPictures", "BookPictures"},
    {"Movie Picture", "MoviePictures", "MoviePictures"},
    {"Music Picture", "MusicPictures", "MusicPictures"},
    {"Asset Picture", "AssetPictures", "AssetPictures"},
    {"Recipe Picture", "RecipePictures", "RecipePictures"},
    {"Profile Picture", "ProfilePictures", "ProfilePictures"},
    {"Health Picture", "HealthPictures", "HealthPictures"},
    {"Sport Picture", "SportsPictures", "SportsPictures"},
    {"Garden Picture", "GardenPictures", "GardenPictures"},
    {"Vehicle Picture", "VehiclePictures", "VehiclePictures"},
}};

// One picture of a picture set: the caption ends in the slot's number; Search starts in the program folder.
struct SetEntry
{
    const char* prefix;
    const char* copyFolder;
    int slots;
};

// Slots count from 0, so a row with 6 slots takes the endings 0 to 5. The blank at the end of each
// prefix must stay, since the digit follows it directly.
constexpr std::array<SetEntry, 6> kSetKinds{{
    {"Contact Other Picture ", "ContactPictures", 6},
    {"Profile Other Picture ", "ProfilePictures", 6},
    {"Health Picture ", "HealthPictures", 10},
    {"Sport Picture ", "SportsPictures", 10},
    {"Garden Other Picture ", "GardenPictures", 6},
    {"Vehicle Other Picture ", "VehiclePictures", 6},
}};

} // namespace

std::optional<FileKind> fileKind(const QString& caption)
{
    for (const Entry& e : kKinds) {
        if (caption == QLatin1String(e.caption))
            return FileKind{QLatin1String(e.copyFolder), QLatin1String(e.searchFolder)};
    }
    for (const SetEntry& e : kSetKinds) {
        const QLatin1String prefix(e.prefix);
        // Exactly one character may follow the prefix: "Health Picture " has 15, so "Health
        // Picture 9" with 16 goes on, and "Health Picture 10" does not.
        if (caption.size() != prefix.size() + 1 || !caption.startsWith(prefix))
            continue;
        const int slot = caption.back().digitValue();
        // digitValue() gives -1 for a character that is no digit but also accepts digits of other
        // scripts, which the test for a code below 128 keeps out.
        if (caption.back().unicode() < 128 && slot >= 0 && slot < e.slots)
            return FileKind{QLatin1String(e.copyFolder), QString()};
    }
    return std::nullopt;
}

} // namespace common
