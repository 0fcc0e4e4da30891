#pragma once

#include "data/Globals.h"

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
};

// Reads the path keys of section Settings in their order into the globals. A value is used as read (a relative
// one in the program folder); when it is blank, or no file exists at it, the program folder's file of the default
// name is used instead. A value naming another data folder's file, where this folder has its own file of that
// name, gives this folder's file (common::readDatabasePath). A configured path that is replaced is listed, since
// its old value is then lost. Every key whose file lies in the program folder is written back relative to it.
[[nodiscard]] DatabasePathsOutcome ResolveDatabasePaths(const QString& iniPath, const QString& programFolder,
                                                        data::AppGlobals& globals);

// What the user is told about replaced paths: each configured file that was not found, and the file used.
[[nodiscard]] QString missingDatabaseNotice(const QList<ReplacedPath>& replaced);
// What the user is told once when the settings named another data folder's files.
[[nodiscard]] QString otherHomeNotice(const QList<ReplacedPath>& taken, const QString& programFolder);

} // namespace startup
