#pragma once

#include "platform/dao/Dao.h"
#include "print/reports/ReportEnv.h"

#include <QList>
#include <QString>
#include <cstdint>

// The health book's notes printout and the golf book's scores printout, through the report kit into the preview.
namespace books {

struct HealthNotesPrintout
{
    QString caption; // the window's caption; the title adds today as dd/MM/yyyy
    QString date;    // the date box's text
    QString notes;   // plain text, line breaks as CR LF
};
// Landscape, the date and the notes wrapped at 130 in a ruled table whose sides are drawn on every page. False
// when no printer is ready (nothing is printed then).
bool PrintHealthNotes(const HealthNotesPrintout& printout, const printing::ReportEnv& env);

struct GolfRound
{
    QString date; // as the printout shows it
    QString course;
    QString par;
    QString score;
    double variation = 0;
    QString partners;
    QString notes; // line breaks as CR LF
};
// The golfer's rounds (by the golfer's ID) in date order, each date in the short date format.
[[nodiscard]] dao::Result<QList<GolfRound>> readGolfRounds(const QString& sportsPath, std::int32_t golferId,
                                                           const QString& shortDateFormat);
// "GOLF SCORES - " + name: one block per round; at nine tenths of the page the frame's sides are drawn and a new
// page repeats the heading and the column headings.
bool PrintGolfScores(const QString& golferName, const QList<GolfRound>& rounds, const printing::ReportEnv& env);

} // namespace books
