#pragma once

#include "platform/dao/Database.h"

#include <QDateTime>
#include <QSize>
#include <QString>

namespace mainwindow {

// What a record's card beside a list was drawn from: drawing it again from the same is drawing the same card.
struct ShownCard
{
    QString code;
    qint64 id = 0;
    QString path;
    dao::ChangeStamp stamp; // of the list's connection to the file, which moves with any write to it
    bool maximised = false;
    QSize panelSize;
    QString dateFormat;
    bool operator==(const ShownCard&) const = default;
};

// A picture file as it was when a card showed it; an empty path is no picture. A file written within a step of its
// clock may be written again with the same times, so it is the same as no other.
struct ShownPicture
{
    QString path;
    QDateTime modified;
    qint64 size = -1;
    bool settled = true;
    bool operator==(const ShownPicture& other) const
    {
        return settled && other.settled && path == other.path && modified == other.modified && size == other.size;
    }
    [[nodiscard]] static ShownPicture of(const QString& path);
};

} // namespace mainwindow
