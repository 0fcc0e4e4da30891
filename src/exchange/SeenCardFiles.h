#pragma once

#include "platform/pim/FileStamp.h"

#include <QHash>
#include <QString>
#include <QVarLengthArray>
#include <memory>

namespace exchange::outlook {

// What the import's preview found in a card file it read whole, beside the file's stamp then: a later preview passes
// over a file whose stamp is the same and none of whose cards it lists, without opening it. Kept in the program
// alone, never written anywhere: an organiser left open for days imports its folder again and again.
struct SeenCard
{
    QString key;         // the card's id as the book compares it; empty for a card passed over as a copy
    qint64 modified = 0; // its time of change, UTC seconds since 1970
    bool named = false;
};

struct SeenFile
{
    platform::pim::FileStamp stamp;
    QVarLengthArray<SeenCard, 1> cards; // a card a file, most folders: in place, without a block of its own
};

// By the file's path.
using SeenFiles = QHash<QString, SeenFile>;

// The files the last preview saw (empty before the first); the next preview's replace them. Any thread.
[[nodiscard]] std::shared_ptr<const SeenFiles> seenCardFiles();
void keepSeenCardFiles(SeenFiles files);

} // namespace exchange::outlook
