#pragma once

#include "data/Globals.h"
#include "platform/dao/Error.h"

#include <QString>

// The main window's own settings of section Settings, read when it starts into the process-wide values.
namespace mainwindow {

// Keys read only for the start of the window, not kept.
struct StartupChoices
{
    QString category = QStringLiteral("All"); // the record book shown first
    bool maximised = false;                   // Screen "2"
};

// Reads WeekStartDay, NumberFormat, AWarningBefore, AWarningAfter, Zeltoquiet, BirthdayFormat, AutoEmail,
// EmailName, UserName, Tips, AppointmentWarning, Network and SoundFile with their defaults into `g`. A whole
// number (common::wholeNumber) that is none gives 0, a truth value that is none false. The stored WeekStartDay counts
// Sunday as 0; `g.WeekStartDay` counts Sunday as 1. An empty SoundFile is the program folder's WISH.wav; a sound file
// that does not exist leaves SoundFile empty.
StartupChoices LoadMainWindowSettings(data::AppGlobals& g, const QString& programFolder);

// DeleteAfterDays, BackupAfterDays and MailServer from the first row of ZELTO.MDB's Setup table: 0 and 14 when there is
// no row or the file cannot be read (the error is returned, the values are set all the same); a BackupAfterDays of 0
// is 14.
dao::Status LoadSetupDays(data::AppGlobals& g);

// The record-selector column and the bold grid font (keys Selectors and FontBold, both "True" by default).
struct GridLook
{
    bool recordSelectors = true;
    bool bold = true;
};
[[nodiscard]] GridLook readGridLook(const QString& iniPath);

} // namespace mainwindow
