#pragma once

#include <QString>

namespace platform {

// What the app home resolution looks at, gathered so the rule can be tested without the real environment.
struct AppHomeInputs
{
    QString envHome;       // ZELTO_HOME, empty when unset
    QString executableDir; // folder of the running executable
    QString xdgDataHome;   // $XDG_DATA_HOME or ~/.local/share
};

// The "program folder" of the organiser: settings file, databases, exchange files.
// Order: ZELTO_HOME; the executables' folder when writable and already holding zeltoreminder.ini
// (a portable install); else <XDG data>/Zeltoplan.
QString resolveAppHome(const AppHomeInputs& inputs);

// Inputs read from this process's environment.
AppHomeInputs currentAppHomeInputs();

// resolveAppHome(currentAppHomeInputs()); never creates anything.
QString appHome();

// The settings file of the program folder, shared by the three programs.
QString settingsFileName();

// Joins a file name of the program folder to the app home.
QString appHomeFile(const QString& fileName);

// Folder of shipped files: beside the executables when installed, else the source tree's resources/.
QString shippedResourcesDir();

// Where the user's own documents go, so file choosers start there: the desktop's documents folder, else home.
[[nodiscard]] QString documentsFolder();

// Creates the app home, open to its owner only, when it is missing; an existing folder keeps its mode (a
// portable install the family shares on purpose). False when it cannot be created.
[[nodiscard]] bool createAppHome(const QString& home);

// Creates the app home (as createAppHome) and copies every shipped file that is missing there. Never overwrites
// a file of the user's. Returns false when the folder cannot be created.
[[nodiscard]] bool prepareAppHome(const QString& home, const QString& resourcesDir);

} // namespace platform
