#pragma once

#include "data/Globals.h"

#include <QString>
#include <QStringList>

// Names of app-home files written by earlier versions in full: the databases' pictures and sounds, the settings that
// name a file and the wallpaper list. One pass rewrites those of the home relative to it, so that a copy of the folder
// keeps to its own files; it runs once, after the main window shows, and is recorded in the settings file.
namespace common {

struct HomeFilesPassOutcome
{
    int rewritten = 0;    // values changed: fields of rows, settings keys, list entries
    QStringList failures; // what could not be read or written, in words; the pass runs again at the next start
};

// The stored form of a value written in full: relative to `home` for a file of it, and for a gone file whose tail
// names a file here (the value came along with a copy of the home); else the value as it is. A file that exists
// elsewhere keeps its full name.
[[nodiscard]] QString rewrittenHomeFile(const QString& value, const QString& home);

// Rewrites every such value of the databases that `g` names, of the settings file and of Wallpaper.txt. The vault
// and the journal hold no file names and are not opened.
[[nodiscard]] HomeFilesPassOutcome RewriteHomeFiles(const data::AppGlobals& g, const QString& home);

// The pass as the start runs it: nothing when the settings file records it done; else the pass, recorded once it
// has run without a failure. Failures are logged.
void RewriteHomeFilesOnce(const data::AppGlobals& g, const QString& home);

} // namespace common
