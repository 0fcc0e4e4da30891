#pragma once

#include "common/PictureSets.h"
#include "platform/dao/Error.h"

#include <QList>
#include <QString>
#include <cstdint>

// Reading the pictures of one record's picture sets for showing them (slide show, gallery).
namespace common {

struct PictureSlot
{
    QString file; // the full path (a name of the app home read there); empty for an empty slot
    QString caption;
    double sortNumber = 0;
};

// How the record's rows come.
enum class PictureRowOrder {
    BySortNumbers, // the numeric value of the first slot's sort number, then the second's, ...
    Stored,        // the table's own order
};

// Every slot of every picture-set row of record `recordId` (its owner's ID), row after row, each row's slots
// 1 to 6 (or 10) in order, empty slots included. The database file is the table's file in the program's paths.
[[nodiscard]] dao::Result<QList<PictureSlot>> readPictureSlots(const PictureSetTable& table, std::int32_t recordId,
                                                               PictureRowOrder order);
[[nodiscard]] dao::Result<QList<PictureSlot>> readPictureSlots(const PictureSetTable& table,
                                                               const QString& databasePath, std::int32_t recordId,
                                                               PictureRowOrder order);

} // namespace common
