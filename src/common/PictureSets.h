#pragma once

#include "data/SchemaTables.h"
#include "platform/dao/Error.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

// Picture sets: rows of a book's picture table, each holding up to six or ten pictures of one record, with a
// caption and a sort number per slot.
namespace common {

struct PictureSetTable
{
    const char* sectionCode;
    data::DatabaseFile file;
    const char* table;
    const char* keyField; // holds the owning record's ID
    int slots;            // 6 or 10
};

// The picture table of a book: "P" contacts, "L" profiles, "O" health, "Q" golf, "MV" vehicles, "Z" garden
// (letter case matters); none for any other book.
[[nodiscard]] std::optional<PictureSetTable> pictureSetTable(const QString& sectionCode);

// Slot n (1-based) of a picture-set row.
[[nodiscard]] QString pictureFileField(int slot); // PICFILEn
// The fields of the record books that name a file: each book's picture (FILENAME) and sound (SOUNDFILENAME) and
// the slots of the picture sets (PICFILE1 ...).
[[nodiscard]] bool isHomeFileField(QStringView field);
[[nodiscard]] QString pictureCaptionField(int slot); // PICFILEnCAPTION
[[nodiscard]] QString pictureSortField(int slot);    // PICnSORTNUM

// One slot lifted out of a row.
struct PictureEntry
{
    QString file; // as stored; empty for an empty slot
    QString caption;
    int sortKey = 0; // the rounded sort number; kEmptySlotKey for an empty slot
};

// Empty slots sort as this number, so pictures numbered 5000 or more come after them.
inline constexpr int kEmptySlotKey = 5000;
// The most slots one record may hold (833 rows of six, 500 of ten).
inline constexpr int kMaxPictureEntries = 5000;

// The entries in ascending order of sort key; equal keys keep their order.
[[nodiscard]] QList<PictureEntry> sortPictureEntries(QList<PictureEntry> entries);

// Re-sorts the picture sets of record `recordId` of the book in front by their sort numbers: all the record's
// pictures in one sequence ordered by sort number (ties by row, then slot), packed into its rows in that order
// and renumbered 1, 2, 3... across the rows; empty slots collect at the end. A row is rewritten in place, so its
// other fields (owner's name, password, the health book's meal plan) stay; a row left with no picture goes,
// unless it holds a value of another field that no remaining row holds. All in one transaction: on any failure
// (a book without picture sets, a sort number outside -32768..32767, more than kMaxPictureEntries slots, a
// database error) the record's rows stay as they were.
[[nodiscard]] dao::Status ResortPictureSet(const QString& sectionCode, std::int32_t recordId);
// The same for the program's SectionCode.
[[nodiscard]] dao::Status ResortPictureSet(std::int32_t recordId);

} // namespace common
