#pragma once

#include "data/Globals.h"
#include "platform/Prompter.h"
#include "startup/StandInRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

// The thirteen database paths as the start-up finds them in the settings file.
namespace startup {

// A configured path whose file was not there, and the program folder's file used in its place.
struct ReplacedPath
{
    QString key;
    QString configured;
    QString used;
};

struct DatabasePathsOutcome
{
    QList<ReplacedPath> replaced;  // the user is to be told about these
    QList<ReplacedPath> otherHome; // and about these: another data folder's files, this folder's used instead
    QStringList unwritten;         // keys whose new value could not be written back
    // Every file named is found again after an earlier run on stand-ins: the program folder's files that stood in,
    // holding what was saved while the family's files were away.
    QStringList standInsBack;
};

// Reads the path keys of section Settings in their order into the globals. A value is used as read (a relative
// one in the program folder); when it is blank, or no file exists at it, the program folder's file of the default
// name is used instead. A value naming another data folder's file, where this folder has its own file of that
// name, gives this folder's file (common::readDatabasePath), unless that file only stood in for the configured
// one at an earlier start. A configured path whose file is missing is listed and replaced for this run only: its
// key keeps its value. Every other key whose file lies in the program folder is written back relative to it.
[[nodiscard]] DatabasePathsOutcome ResolveDatabasePaths(const QString& iniPath, const QString& programFolder,
                                                        data::AppGlobals& globals);

// What the user is asked about replaced paths: each configured file that was not found, the file used, and
// whether the files used are to be kept from now on (Yes and No).
[[nodiscard]] QString missingDatabaseNotice(const QList<ReplacedPath>& replaced);
// Writes the files used in place of the missing ones to their keys, as the user agreed to; the keys that could not
// be written.
QStringList keepReplacedPaths(const QString& iniPath, const QList<ReplacedPath>& replaced,
                              const QString& programFolder);
// What the user is told when the family's files are back after a run on stand-ins. With `records` written then,
// the user is asked to bring them into the family's files (Yes), keep them where they are (No) or decide at the
// next start (Cancel); without, whether to be told again at the next start (Yes) or not (No).
[[nodiscard]] QString standInsBackNotice(const QStringList& standIns, const QString& programFolder,
                                         const QStringList& records = {});
// The question when the family's files are back and the stand-ins hold `records` written then: a count and the first
// names in its text, every record in its list, each one deleted then with a box to delete it from the family's files
// too (unticked); its buttons as standInsBackNotice's.
[[nodiscard]] dialogs::ListRequest standInsBackQuestion(const QStringList& standIns, const QString& programFolder,
                                                        const QList<StandInRecord>& records);
// Forgets which files stood in, and their record counts: the user was told and needs no more reminding.
void forgetStandIns(const QString& programFolder);

// What the user is told once when the settings named another data folder's files.
[[nodiscard]] QString otherHomeNotice(const QList<ReplacedPath>& taken, const QString& programFolder);

} // namespace startup
