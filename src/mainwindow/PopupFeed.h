#pragma once

#include "data/Globals.h"
#include "platform/dao/Error.h"

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>
#include <QVariant>

// POPAPPS.TXT, the feed of the outside pop-up program: one line per appointment of the shown period, six
// quoted fields "date","time","appointment","True|False","ID","1", Windows-1252, CR LF after each line. A quote
// inside a field is doubled and a line break becomes a blank, so one appointment cannot break the feed.
namespace mainwindow {

inline constexpr char kPopupFeedFile[] = "POPAPPS.TXT";
// The outside pop-up program, looked for in the folder of the installed executables (never the app home,
// where others may be able to plant a file).
inline constexpr char kPopupProgram[] = "zeltoalert";

struct FeedRow
{
    QVariant date;
    QVariant appTime;
    QVariant appointment;
    bool met = false;
    qint64 id = 0;
};

// The file's bytes; the date is written in `shortDateFormat`, an empty field as "".
[[nodiscard]] QByteArray popupFeedBytes(const QList<FeedRow>& rows, const QString& shortDateFormat,
                                        const QLocale& locale = QLocale());

struct FeedOutcome
{
    int rows = 0;         // appointments written
    bool started = false; // the pop-up program was started
};

// Rewrites the program folder's POPAPPS.TXT from the rows of `query` on ZELTO.MDB (an empty result leaves a file
// of 0 bytes) and, when it holds rows and the pop-up program exists in `programsFolder`, starts it. A file that
// cannot be written is an error (3000 with the reason); the old file is then left whole.
[[nodiscard]] dao::Result<FeedOutcome> CreateAppointsFile(const QString& dataPath, const data::SqlQuery& query,
                                                          const QString& programFolder, const QString& programsFolder,
                                                          const QString& shortDateFormat);

// Starts the pop-up program of `programsFolder` (empty: the running program's folder) when it is there; false
// when it is missing or did not start.
bool startPopupProgram(const QString& programsFolder);

} // namespace mainwindow
