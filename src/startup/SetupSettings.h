#pragma once

#include "common/SettingsKeys.h"
#include "data/Globals.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <string_view>

// What the settings dialog edits in the settings file, the running values and ZELTO.MDB, as the dialog
// shows it. Loading and saving here; the dialog only moves these values into and out of its controls.
namespace startup {

using common::kGridColourCount;
using common::kMonthPictureSlots;

// The category list's texts for a stored value: "AB", "AE" and "BE" show their long names, empty shows
// "All", anything else itself; and back.
[[nodiscard]] QString categoryShown(const QString& stored);
[[nodiscard]] QString categoryStored(const QString& shown);

// A check box's three states as stored in a switch key: 0 clear, 1 ticked, 2 greyed.
using CheckState = int;

struct SetupValues
{
    // Formats and e-mail
    QString emailClient;
    bool outlookPromptVisible = false;
    bool outlookPrompt = false;
    QString numberFormat;
    bool longDateDisplay = false; // the second item of the date list
    QString emailName;
    bool autoEmail = false;

    // Colours and fonts
    std::int32_t defaultColour = 16777215;
    std::int32_t editColour = 65535;
    std::array<std::int32_t, kGridColourCount> gridColours{};
    QString gridFontName = QStringLiteral("Arial");
    double gridFontSize = 9;
    QString recipeFontName = QStringLiteral("Arial");
    double recipeFontSize = 9;
    bool fontBold = false;
    QString setupPicture;
    int screenFontColour = -1; // list position, -1 none

    // User
    QStringList users;
    QString userName;

    // Start-up and display
    bool calendarStart = false;
    bool maximised = false;
    QString category; // as shown
    QString displayPeriod;
    int weekDayIndex = -1; // 0 Sunday to 6 Saturday, -1 none
    bool network = false;
    bool displayAds = false;
    bool playSound = false;
    bool tips = false;
    bool appointmentWarning = false;
    QString warningBefore; // the box's text
    QString warningAfter;
    bool zeltoquiet = false;

    CheckState showSplash = 0;
    CheckState showAssetPic = 0;
    CheckState showBookPic = 0;
    CheckState showVehiclePic = 0;
    std::array<bool, common::kFeatureCount> features{};

    bool wallpaper = false;
    QString wallpaperPeriod;

    // Files
    std::array<QString, kMonthPictureSlots> calendarPictures;
    QString soundFile;
    QString dataPath;
    QString contactsPath;
    QString addressBookFolder; // PimStorePath: the folder store of contacts and tasks; empty when none

    // The Setup row of ZELTO.MDB, as the boxes show it
    QString mailServer;
    QString deleteAfterDays;
    QString backupDays;
};

// Reads everything the dialog shows: the settings file (IniPath of the globals), the running values and
// ZELTO.MDB (DataPath). As the dialog always did, WeekStartDay, AWarningBefore, AWarningAfter, PlaySound and
// Tips read here also become the running values. A value that cannot be read leaves its field as it was.
[[nodiscard]] SetupValues LoadSetupValues(data::AppGlobals& globals, const QString& programFolder);

struct SaveSetupOutcome
{
    // The paths as written; the dialog's boxes show these afterwards.
    QString dataPath;
    QString contactsPath;
    // A database path now names another file: the program must be started again.
    bool pathsChanged = false;
    QStringList failedKeys;       // settings that could not be written
    QString writeError;           // why the last of them failed
    QStringList databaseFailures; // what could not be saved in ZELTO.MDB
};

// Writes back what the user changed from the values as read (`loaded`), in the dialog's order, and updates the
// running values: a key or field the window only showed is left as the file holds it now. A Setup row field that
// another program changed since it was read is written over only when the user chooses so. Month pictures 1 to 12
// that name a missing file become the program folder's DefaultL.jpg; an empty one stays empty (no picture).
// Nothing else is reported to the user here.
[[nodiscard]] SaveSetupOutcome SaveSetupValues(const SetupValues& loaded, const SetupValues& values,
                                               data::AppGlobals& globals, const QString& programFolder);

// The path a database box is saved as: its text, unless that is blank or names no file, then the program
// folder's file of the default name.
[[nodiscard]] QString savedDatabasePath(const QString& boxText, const QString& defaultPath);
// Whether a saved path names another file than the running one. Two spellings of one existing file are the
// same file; otherwise the texts are compared exactly, since file names tell letter case apart here.
[[nodiscard]] bool databasePathChanged(const QString& saved, const QString& running);

} // namespace startup
