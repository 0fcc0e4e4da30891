#pragma once

#include "platform/dao/Dao.h"

#include <QDate>
#include <QList>
#include <QString>

// What the details panel shows of a diary row (appointments, bills, events): the record read by its ID, as lines
// of a label and a value, and the tip an events row gives its grid.
namespace mainwindow {

struct CardLine
{
    QString label;
    QString value;
    // The value is printed through the line-breaking rule on the lines below the label.
    bool wrapped = false;
};

struct DetailsCard
{
    bool found = false;
    QString picture;       // the record's picture file, as stored; empty when none
    int valueColumn = 750; // twips
    QList<CardLine> lines;
};

// The book whose card a row shows: the section's own code, except in the combined due views, where the grid's
// name decides (A, B or E).
[[nodiscard]] QString detailsBookCode(const QString& sectionCode, const QString& gridName);

// Reads the record `id` of book A, B or E (one row, by a bound parameter) into its card. A record that is no
// longer there gives a card that is not found.
[[nodiscard]] dao::Result<DetailsCard> readDiaryCard(const QString& dataPath, const QString& code, qint64 id,
                                                     const QString& dateDisplay);

// The tip of an events row from its date and subject texts: star sign and age for a birthday, the age alone
// otherwise, nothing when the date text is no date.
[[nodiscard]] QString eventRowTip(const QString& dateText, const QString& subject, QDate today);

// The heading and hint of the no-record view of book A, B or E; empty for any other code.
struct NoRecordView
{
    QString heading;
    QString hint;
};
[[nodiscard]] NoRecordView diaryNoRecordView(const QString& code);

} // namespace mainwindow
