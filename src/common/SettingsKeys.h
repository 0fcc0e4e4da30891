#pragma once

#include "platform/IniFile.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// The keys of zeltoreminder.ini that the start-up, the settings dialog and the main window read, with their stored
// forms and defaults, so every reader takes a missing key the same way.
namespace common {

inline constexpr char kSettingsSection[] = "Settings";
inline constexpr char kFeaturesSection[] = "Features";

enum class KeyForm {
    Text,
    Truth,  // "TRUE"/"FALSE"; read as the words in any case or a number, any number but 0 true
    Switch, // "1"/"0"
    Colour, // decimal colour number, red in the low byte
    Number, // decimal, a font size may carry a fraction
    Path,
    ScreenState, // "2" maximised, else "0"
};

// One key of section Settings.
struct SettingKey
{
    std::string_view name;
    KeyForm form;
    // What the settings dialog showed for an absent key; null when the dialog does not read the key and shows
    // the running value instead. Used only for keys the program does not read at start.
    const char* dialogDefault;
    // What the start-up form and the main window take for an absent key; null when they do not read it there.
    // A few keys had another default in the dialog; an absent key is always read with this one, so the dialog
    // shows, and saves, the value the program runs with.
    const char* startDefault;
};

// The 67 keys the settings dialog writes, in the order it writes them.
[[nodiscard]] std::span<const SettingKey> dialogKeys();
// The sixteen grid colour keys and the thirteen picture keys (January to December, then the calculator), in
// the order the dialog writes them.
inline constexpr int kGridColourCount = 16;
inline constexpr int kMonthPictureSlots = 13;
[[nodiscard]] std::span<const SettingKey, kGridColourCount> gridColourKeys();
[[nodiscard]] std::span<const SettingKey, kMonthPictureSlots> monthPictureKeys();
// The thirteen database path keys, in the order the start-up reads them.
[[nodiscard]] std::span<const std::string_view> databasePathKeys();
// Any key of the two lists above, the main window's own (BirthdayFormat, Selectors, MainWindowGeometry) and those of
// the wallpaper rotation and the folder store of contacts and tasks.
// Stops the program for a name that is not in the table: that is a typing error in the code.
[[nodiscard]] const SettingKey& settingKey(std::string_view name);

// The 25 switches of section Features, in their index order (the order of the dialog's boxes).
inline constexpr int kFeatureCount = 25;
[[nodiscard]] const std::array<std::string_view, kFeatureCount>& featureKeys();
// Index of a switch by name (letter case ignored); -1 when there is none.
[[nodiscard]] int featureIndex(QStringView name);

// ---- Stored forms ----

// The words true and false in any letter case, or a number (blanks around it allowed), any number but 0
// counting as true. No value for any other text.
[[nodiscard]] std::optional<bool> truthValue(QStringView text);
// The whole number of a setting: the leading number of the text (0 when none), rounded half to even; no value
// outside 16 bits. Every reader of a whole-number key goes through this.
[[nodiscard]] std::optional<std::int16_t> wholeNumber(QStringView text);
[[nodiscard]] QString truthText(bool value);  // "TRUE" / "FALSE"
[[nodiscard]] QString switchText(bool value); // "1" / "0"
// A number as the settings file keeps it: the shortest plain form with "." as the decimal point ("9", "8.25"),
// whatever the user's locale.
[[nodiscard]] QString numberText(double value);

// Switch reading of section Features: true for a value equal to the number 1, false for any other number,
// no value for a text that is no number (the caller keeps its flag as it was).
[[nodiscard]] std::optional<bool> featureSwitchValue(QStringView text);

// ---- Reading and writing through the settings file ----

// The key's text; for an absent key its start default, else its dialog default, else empty.
[[nodiscard]] QString readSetting(const QString& iniPath, std::string_view name);
// The key's text with its start default only (empty when it has none).
[[nodiscard]] QString readStartSetting(const QString& iniPath, std::string_view name);

// Typed reading by the key's form, with the default above. No value when the text does not hold the form's
// value (the caller keeps what it had).
// Truth keys by truthValue; Switch keys likewise; ScreenState keys true for maximised ("2").
[[nodiscard]] std::optional<bool> readTruthSetting(const QString& iniPath, std::string_view name);
// Number keys as a whole number (wholeNumber).
[[nodiscard]] std::optional<std::int16_t> readWholeSetting(const QString& iniPath, std::string_view name);
// A count kept in digits (minutes, days): the whole number its text starts with (0 beyond 16 bits); none when
// the text does not start with a digit, so that the caller keeps its default and never takes a word for 0 (off).
[[nodiscard]] std::optional<std::int16_t> readCountSetting(const QString& iniPath, std::string_view name);
// Number keys with a fraction (font sizes): the number when the text is one and above 0.
[[nodiscard]] std::optional<double> readSizeSetting(const QString& iniPath, std::string_view name);
// Colour keys: the colour number, a plain colour or one of the desktop's.
[[nodiscard]] std::optional<std::int32_t> readColourNumberSetting(const QString& iniPath, std::string_view name);
// Switch keys as a check box's state: 0 clear, 1 ticked, 2 greyed, the words true and false as 1 and 0; no value
// for any other text.
[[nodiscard]] std::optional<int> readCheckStateSetting(const QString& iniPath, std::string_view name);

// True for a colour number a colour key can hold: a plain colour (0 to 16777215) or one of the desktop's colours.
[[nodiscard]] bool isValidColourNumber(std::int64_t number);

// Reads every switch of section Features into its flag (missing key: on), leaving a flag whose value is no
// number as it was.
void readFeatureFlags(const QString& iniPath, std::array<bool, kFeatureCount>& flags);

// Writes keys one by one and remembers those that failed, so a whole save can report once.
class SettingsWriter
{
public:
    explicit SettingsWriter(QString iniPath) : m_iniPath(std::move(iniPath)) {}

    // Queued, in order; commit() writes each section's keys in one locked rewrite of the file.
    void write(std::string_view name, const QString& value);
    // By the key's form: Truth "TRUE"/"FALSE", Switch "1"/"0", ScreenState "2"/"0".
    void writeTruth(std::string_view name, bool value);
    // Number keys: whole numbers and font sizes alike, in the file's number form ("9", "8.25").
    void writeNumber(std::string_view name, double value);
    void writeColour(std::string_view name, std::int32_t colourNumber);
    void writeFeature(int index, bool on);

    // Forgets every queued key whose value `before` queued alike: a window writes back only what its user changed,
    // never what it merely read, so another program's change to the file since stays.
    void dropUnchanged(const SettingsWriter& before);
    // Whether any key is queued.
    [[nodiscard]] bool isEmpty() const { return m_pending.isEmpty(); }
    // Writes what is queued; false when a section could not be written (its keys are then in failedKeys()).
    bool commit();
    [[nodiscard]] const QStringList& failedKeys() const { return m_failed; }
    [[nodiscard]] const QString& lastError() const { return m_lastError; }

private:
    void queue(const QString& section, const QString& key, const QString& value);

    QString m_iniPath;
    QList<std::pair<QString, platform::IniFile::KeyValues>> m_pending; // by section, in first-write order
    QStringList m_failed;
    QString m_lastError;
};

} // namespace common
