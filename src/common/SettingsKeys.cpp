/*
 * Ties the names of the settings to their forms and defaults, and reads and writes them by those.
 * A typed reader finds the key's row through settingKey, fetches the text or its default and turns
 * it into a value, mostly giving none where the text does not fit. The feature switches have a
 * list and a section of their own. Writing goes through SettingsWriter, which only queues:
 * dropUnchanged, where it is used, must come before commit, which writes section by section and
 * empties the queue.
 */
#include "common/SettingsKeys.h"

#include "common/SettingsFile.h"
#include "data/Globals.h"
#include "platform/VbRuntime.h"

#include <QLocale>
#include <QtGlobal>
#include <algorithm>

namespace common {

namespace {

// The grid colour keys default to the start-up window's background colour, which is only known at run time.
constexpr char kDefaultBackColourDefault[] = "<DefaultBackColour>";

using F = KeyForm;

// Written in this order by the settings dialog.
constexpr SettingKey kDialogKeys[] = {
    {"EmailClient", F::Text, "", nullptr},
    {"OutlookPrompt", F::Truth, "True", nullptr},
    {"DefaultColour", F::Colour, "16777215", "16777215"},
    {"EditColour", F::Colour, "65535", "65535"},
    {"UserName", F::Text, "", ""},
    {"EmailName", F::Text, nullptr, "User"},
    {"JanPicFile", F::Path, "", nullptr},
    {"FebPicFile", F::Path, "", nullptr},
    {"MarPicFile", F::Path, "", nullptr},
    {"AprPicFile", F::Path, "", nullptr},
    {"MayPicFile", F::Path, "", nullptr},
    {"JunPicFile", F::Path, "", nullptr},
    {"JulPicFile", F::Path, "", nullptr},
    {"AugPicFile", F::Path, "", nullptr},
    {"SepPicFile", F::Path, "", nullptr},
    {"OctPicFile", F::Path, "", nullptr},
    {"NovPicFile", F::Path, "", nullptr},
    {"DecPicFile", F::Path, "", nullptr},
    {"CalPicFile", F::Path, "", nullptr},
    {"AutoEmail", F::Truth, nullptr, "False"},
    {"AppointsGridColour", F::Colour, kDefaultBackColourDefault, nullptr},
    {"BillsGridColour", F::Colour, kDefaultBackColourDefault, nullptr},
    {"EventsGridColour", F::Colour, kDefaultBackColourDefault, nullptr},
    {"ShoppingGridColour", F::Colour, kDefaultBackColourDefault, nullptr},
    {"ToDoGridColour", F::Colour, kDefaultBackColourDefault, nullptr},
    {"ContactsGridColour", F::Colour, kDefaultBackColourDefault, nullptr},
    {"BooksGridColour", F::Colour, kDefaultBackColourDefault, nullptr},
    {"MoviesGridColour", F::Colour, kDefaultBackColourDefault, nullptr},
    {"MusicGridColour", F::Colour, kDefaultBackColourDefault, nullptr},
    {"InventoryGridColour", F::Colour, kDefaultBackColourDefault, nullptr},
    {"ProfileGridColour", F::Colour, kDefaultBackColourDefault, nullptr},
    {"JournalGridColour", F::Colour, kDefaultBackColourDefault, nullptr},
    {"MessagesGridColour", F::Colour, kDefaultBackColourDefault, nullptr},
    {"PasswordsGridColour", F::Colour, kDefaultBackColourDefault, nullptr},
    {"BackUpGridColour", F::Colour, kDefaultBackColourDefault, nullptr},
    {"HealthGridColour", F::Colour, kDefaultBackColourDefault, nullptr},
    {"GridFontName", F::Text, "Arial", "Arial"},
    {"GridFontSize", F::Number, "9", "9"},
    {"RecipeFontName", F::Text, "Arial", nullptr},
    {"RecipeFontSize", F::Number, "9", nullptr},
    // The day's place in the list Sunday to Saturday, Sunday 0; the running value counts Sunday as 1. The
    // dialog's default is Monday, the main window's Sunday.
    {"WeekStartDay", F::Number, "1", "0"},
    {"DisplayPeriod", F::Text, "", ""},
    {"FontBold", F::Truth, "True", "True"},
    {"Screen", F::ScreenState, "1", "1"},
    {"Network", F::Truth, "False", "True"},
    {"DisplayAds", F::Truth, "True", nullptr},
    {"PlaySound", F::Truth, "True", "True"},
    {"CalendarStart", F::Truth, "True", "False"},
    {"AppointmentWarning", F::Truth, "True", "true"},
    {"AWarningBefore", F::Number, "0", "3"},
    {"AWarningAfter", F::Number, "0", "1"},
    {"Zeltoquiet", F::Truth, nullptr, "True"},
    {"Tips", F::Truth, "True", "True"},
    {"NumberFormat", F::Text, nullptr, ""},
    {"SetupPicture", F::Path, "", nullptr},
    {"ScreenFontColour", F::Number, "0", nullptr},
    {"ShowSplashScreen", F::Switch, "1", "True"},
    {"ShowAssetPic", F::Switch, "1", nullptr},
    {"ShowBookPic", F::Switch, "1", nullptr},
    {"ShowVehiclePic", F::Switch, "1", nullptr},
    {"Wallpaper", F::Truth, "False", nullptr},
    {"WallpaperPeriod", F::Text, "", nullptr},
    {"DateDisplay", F::Text, nullptr, ""},
    {"Category", F::Text, "", ""},
    {"SoundFile", F::Path, nullptr, ""},
    {"DataPath", F::Path, "", ""},
    {"ContactsDBPath", F::Path, "", ""},
};
// Makes a change in the number of rows a deliberate one, since the positions below depend on the
// order of the table.
static_assert(std::size(kDialogKeys) == 67);
// Positions in kDialogKeys, counted from 0. A row added or removed further up must move them.
constexpr std::size_t kFirstGridColour = 20;
constexpr std::size_t kFirstMonthPicture = 6;
// Checking the first and the last name of a group stops the build when a row slips in before it or
// inside it. Two middle rows that change places go unnoticed, though callers then get them in the
// new order.
static_assert(kDialogKeys[kFirstGridColour].name == "AppointsGridColour" &&
              kDialogKeys[kFirstGridColour + kGridColourCount - 1].name == "HealthGridColour");
static_assert(kDialogKeys[kFirstMonthPicture].name == "JanPicFile" &&
              kDialogKeys[kFirstMonthPicture + kMonthPictureSlots - 1].name == "CalPicFile");

// Keys the dialog never writes: the other eleven database paths, which only the start-up reads, and the main
// window's own.
constexpr SettingKey kStartOnlyKeys[] = {
    {"BirthdayFormat", F::Text, nullptr, "Lastname, Firstname/s"},
    {"Selectors", F::Truth, nullptr, "True"},
    // The main window's place and size when it was last closed: "left,top,width,height" in pixels.
    {"MainWindowGeometry", F::Text, nullptr, ""},
    {"GardenDBPath", F::Path, nullptr, ""},
    {"MovieDBPath", F::Path, nullptr, ""},
    {"MusicDBPath", F::Path, nullptr, ""},
    {"BooksDBPath", F::Path, nullptr, ""},
    {"NotesDBPath", F::Path, nullptr, ""},
    {"HowToDBPath", F::Path, nullptr, ""},
    {"RecipeDBPath", F::Path, nullptr, ""},
    {"SportsDBPath", F::Path, nullptr, ""},
    {"AccountsDBPath", F::Path, nullptr, ""},
    {"DataPDBPath", F::Path, nullptr, ""},
    {"DataJDBPath", F::Path, nullptr, ""},
    // The wallpaper rotation's own: its gate, the day and picture of the last change, the command that sets a
    // wallpaper on a desktop the program does not know, and why the desktop refused the last picture.
    {"WallpaperFolder", F::Text, nullptr, ""},
    {"WallpaperDate", F::Text, nullptr, "01/01/1900"},
    {"WallpaperCurrent", F::Path, nullptr, ""},
    {"WallpaperCommand", F::Text, nullptr, ""},
    {"WallpaperRefused", F::Text, nullptr, ""},
    // The folder store of contacts and tasks (the settings dialog's Address Book Folder writes it too, after the
    // keys above), and the day its contacts were last imported.
    {"PimStorePath", F::Path, nullptr, ""},
    {"LastOutlookImportDate", F::Text, nullptr, "01/01/1900"},
    // Set once the vehicle bills posted before they went to the expense account have moved there.
    {"VehicleBillsMoved", F::Truth, nullptr, "False"},
    // Set once the names of files in the app home have been rewritten relative to it.
    {"HomeFilesRelative", F::Truth, nullptr, "False"},
    // The record books' files whose detail rows the start found linked, by a stamp of each file's content then.
    {"DetailRowsChecked", F::Text, nullptr, ""},
    // The files the start found lacking none of their default and sample rows, by a stamp of each file's content.
    {"SeedRowsChecked", F::Text, nullptr, ""},
    // The contacts folders of the address book a start found without cards left waiting, by their times then.
    {"CardFoldersLooked", F::Text, nullptr, ""},
};

// The first two have their rows in the dialog's table, the other eleven in the start-only one;
// settingKey searches both, so the readers need not know which.
constexpr std::string_view kPathKeys[] = {
    "DataPath",    "ContactsDBPath", "GardenDBPath", "MovieDBPath",    "MusicDBPath", "BooksDBPath", "NotesDBPath",
    "HowToDBPath", "RecipeDBPath",   "SportsDBPath", "AccountsDBPath", "DataPDBPath", "DataJDBPath",
};
static_assert(std::size(kPathKeys) == 13);

// The position of a name is the feature's index for featureIndex, readFeatureFlags and
// writeFeature alike, so a new order would change which feature an index means. Too many names do
// not compile; too few would leave empty ones at the end.
constexpr std::array<std::string_view, kFeatureCount> kFeatures = {
    "Passwords", "Backup",  "Notes",        "HowTo",  "ToDo",     "Contacts", "Books",    "Movies",   "Music",
    "Inventory", "Profile", "Health",       "Garden", "Calendar", "Journal",  "Messages", "Shopping", "Recipes",
    "Golf",      "Email",   "Appointments", "Bills",  "Events",   "Vehicle",  "Accounts",
};

// The length is passed along because a string_view need not end with a zero.
QString toQString(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// Null, for a side without a default, becomes an empty text; it is tested first because a
// string_view must not be made from it. The placeholder is recognised by its content and replaced
// with the global's value at the time of the call, so a grid colour read before that global is set
// gets whatever it holds then.
QString defaultText(const char* text)
{
    if (text == nullptr)
        return {};
    if (std::string_view(text) == kDefaultBackColourDefault)
        return data::appGlobals().DefaultBackColour;
    return QString::fromLatin1(text);
}

} // namespace

std::span<const SettingKey> dialogKeys()
{
    return kDialogKeys;
}

// Positions 20 to 35 of the dialog's table. The span only points into that table, which lasts as
// long as the program.
std::span<const SettingKey, kGridColourCount> gridColourKeys()
{
    return std::span<const SettingKey>(kDialogKeys).subspan<kFirstGridColour, kGridColourCount>();
}

// Positions 6 to 18: the twelve months in order, so January is 0 here, then CalPicFile as 12.
std::span<const SettingKey, kMonthPictureSlots> monthPictureKeys()
{
    return std::span<const SettingKey>(kDialogKeys).subspan<kFirstMonthPicture, kMonthPictureSlots>();
}

std::span<const std::string_view> databasePathKeys()
{
    return kPathKeys;
}

// The name must match in case as well. The dialog's table is searched first, so its row would win
// if a name stood in both.
const SettingKey& settingKey(std::string_view name)
{
    const auto matches = [name](const SettingKey& key) { return key.name == name; };
    if (const auto* it = std::find_if(std::begin(kDialogKeys), std::end(kDialogKeys), matches);
        it != std::end(kDialogKeys))
        return *it;
    if (const auto* it = std::find_if(std::begin(kStartOnlyKeys), std::end(kStartOnlyKeys), matches);
        it != std::end(kStartOnlyKeys))
        return *it;
    // An unknown name is a mistake in the program, not in the user's file, so it ends the run;
    // qFatal does not return, hence no value after it.
    qFatal("Settings key %.*s is not in the key table", int(name.size()), name.data());
}

const std::array<std::string_view, kFeatureCount>& featureKeys()
{
    return kFeatures;
}

// Case does not matter: "garden" gives 12. A caller must test for -1 before using the result as an
// index.
int featureIndex(QStringView name)
{
    for (int i = 0; i < kFeatureCount; ++i) {
        if (name.compare(toQString(kFeatures[std::size_t(i)]), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Takes the two words in any case, or any number, where all but zero is true: "-1" gives true, "0"
// false. An empty text or another word such as "yes" gives no value, which leaves the choice to
// the caller.
std::optional<bool> truthValue(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.compare(u"true", Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(u"false", Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    // The C locale keeps the decimal point a point whatever language the desktop uses.
    const double number = QLocale::c().toDouble(t, &ok);
    if (!ok)
        return std::nullopt;
    return number != 0.0;
}

// The result is 16 bits wide, so 40000 can never come out of it; there is no value when vb::CInt
// gives none.
std::optional<std::int16_t> wholeNumber(QStringView text)
{
    return vb::CInt(vb::Val(text));
}

// The capitals differ from the "True" of the defaults, which does no harm because truthValue
// ignores case.
QString truthText(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

QString switchText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// Written in the C locale, the form that plainNumber reads back under any desktop language.
QString numberText(double value)
{
    return vb::numberText(value, QLocale::c());
}

// Stricter than truthValue: only the number 1 is on, so "2" and "-1" are off here but true there,
// and the word "True" gives no value at all.
std::optional<bool> featureSwitchValue(QStringView text)
{
    bool ok = false;
    const double number = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok)
        return std::nullopt;
    return number == 1.0;
}

// Uses the start's default alone: WeekStartDay gives "0" when missing, and EmailClient, which has
// none for the start, an empty text.
QString readStartSetting(const QString& iniPath, std::string_view name)
{
    return common::ReadIniSetting(iniPath, QString::fromLatin1(kSettingsSection), toQString(name),
                                  defaultText(settingKey(name).startDefault));
}

QString readSetting(const QString& iniPath, std::string_view name)
{
    const SettingKey& key = settingKey(name);
    // The test is for a null pointer, not for an empty text, so an empty start default still wins
    // over the dialog's. WeekStartDay falls back to the start's "0", while RecipeFontSize, without
    // a start default, takes the dialog's "9".
    return common::ReadIniSetting(iniPath, QString::fromLatin1(kSettingsSection), toQString(name),
                                  defaultText(key.startDefault ? key.startDefault : key.dialogDefault));
}

namespace {

// Used only inside an assertion, which release builds leave out; the attribute keeps them free of
// a warning.
[[maybe_unused]] bool isTruthForm(KeyForm form)
{
    return form == KeyForm::Truth || form == KeyForm::Switch || form == KeyForm::ScreenState;
}

// Checks in debug builds that a key is read by the reader meant for its form. A truth reader may
// also read Switch and ScreenState keys, but not the other way round: readCheckStateSetting
// accepts Switch keys alone.
QString readFor(const QString& iniPath, std::string_view name, KeyForm expected)
{
    [[maybe_unused]] const KeyForm form = settingKey(name).form;
    Q_ASSERT(form == expected || (expected == KeyForm::Truth && isTruthForm(form)));
    return readSetting(iniPath, name);
}

// The whole text has to be a number once the blanks around it are gone, so "9pt" gives no value.
std::optional<double> plainNumber(QStringView text)
{
    bool ok = false;
    const double number = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

} // namespace

std::optional<bool> readTruthSetting(const QString& iniPath, std::string_view name)
{
    const QString text = readFor(iniPath, name, KeyForm::Truth);
    // A ScreenState key is true only at 2, the value writeTruth stores for true; its default "1"
    // reads as false, where truthValue would call it true. A text without a usable number counts
    // as 0 and so gives false, not an empty result.
    if (settingKey(name).form == KeyForm::ScreenState)
        return wholeNumber(text).value_or(0) == 2;
    return truthValue(text);
}

std::optional<std::int16_t> readWholeSetting(const QString& iniPath, std::string_view name)
{
    return wholeNumber(readFor(iniPath, name, KeyForm::Number));
}

std::optional<std::int16_t> readCountSetting(const QString& iniPath, std::string_view name)
{
    const QString text = readFor(iniPath, name, KeyForm::Number).trimmed();
    // The empty test must come first, as front() needs a character. isDigit also accepts the
    // digits of other scripts, whose codes lie above '9', so the last test leaves just 0 to 9. A
    // sign is refused too: "-3" gives no value.
    if (text.isEmpty() || !text.front().isDigit() || text.front().unicode() > '9')
        return std::nullopt;
    // A text that begins with a digit but has no 16-bit value counts as 0.
    return wholeNumber(text).value_or(0);
}

std::optional<double> readSizeSetting(const QString& iniPath, std::string_view name)
{
    const std::optional<double> size = plainNumber(readFor(iniPath, name, KeyForm::Number));
    // Zero and negative sizes give no value, so a caller can put its own in their place; fractions
    // such as 9.5 are kept.
    return size && *size > 0 ? size : std::nullopt;
}

std::optional<std::int32_t> readColourNumberSetting(const QString& iniPath, std::string_view name)
{
    const std::optional<std::int32_t> number = ParseColourNumber(readFor(iniPath, name, KeyForm::Colour));
    // Parsing alone lets through numbers that name no colour: "33554432" is a proper 32-bit number
    // but lies above 16777215 and is dropped here.
    return number && isValidColourNumber(*number) ? number : std::nullopt;
}

std::optional<int> readCheckStateSetting(const QString& iniPath, std::string_view name)
{
    const QString text = readFor(iniPath, name, KeyForm::Switch);
    const std::optional<double> number = plainNumber(text);
    if (!number) {
        // The start reads these keys as truth values, and its default is the word.
        if (const std::optional<bool> on = truthValue(text))
            return *on ? 1 : 0;
        return std::nullopt;
    }
    // vb::CInt goes first so that a number too large for 16 bits is refused before the range test.
    // What remains must be 0, 1 or 2: "3" and "-1" give no value, though truthValue would take
    // both as true.
    const std::optional<std::int16_t> state = vb::CInt(*number);
    return state && *state >= 0 && *state <= 2 ? std::optional<int>(*state) : std::nullopt;
}

// Takes a desktop colour in its signed and its unsigned form, hence the 64 bits: -2147483643 plus
// 0x100000000 is 0x80000005, just as if it had been passed that way. The indexes end at 0x18, or
// 24, the highest that desktopColour names, and whatever lies between 0xFFFFFF and 0x80000000 is
// refused.
bool isValidColourNumber(std::int64_t number)
{
    constexpr std::int64_t kDesktopColourBase = 0x80000000LL;
    const std::int64_t unsignedBits = number < 0 ? number + 0x100000000LL : number;
    return (number >= 0 && number <= 0xFFFFFF) ||
           (unsignedBits >= kDesktopColourBase && unsignedBits <= kDesktopColourBase + 0x18);
}

// A missing key counts as "1", so a feature is on until it is switched off. Where the text is no
// number the flag keeps the value it came with, so the caller must fill the array beforehand.
void readFeatureFlags(const QString& iniPath, std::array<bool, kFeatureCount>& flags)
{
    for (int i = 0; i < kFeatureCount; ++i) {
        const QString text = common::ReadIniSetting(iniPath, QString::fromLatin1(kFeaturesSection),
                                                    toQString(kFeatures[std::size_t(i)]), QStringLiteral("1"));
        if (const std::optional<bool> on = featureSwitchValue(text))
            flags[std::size_t(i)] = *on;
    }
}

// Only queues the text, and neither looks up the name nor checks the form; the typed writers below
// do that before they call it.
void SettingsWriter::write(std::string_view name, const QString& value)
{
    queue(QString::fromLatin1(kSettingsSection), toQString(name), value);
}

// The key's form chooses the text, so that the matching reader gets the same value back: true is
// stored as "TRUE" for Network, "1" for ShowBookPic and "2" for Screen.
void SettingsWriter::writeTruth(std::string_view name, bool value)
{
    switch (settingKey(name).form) {
    case KeyForm::Switch:
        write(name, switchText(value));
        return;
    case KeyForm::ScreenState:
        write(name, value ? QStringLiteral("2") : QStringLiteral("0"));
        return;
    default:
        Q_ASSERT(settingKey(name).form == KeyForm::Truth);
        write(name, truthText(value));
    }
}

void SettingsWriter::writeNumber(std::string_view name, double value)
{
    Q_ASSERT(settingKey(name).form == KeyForm::Number);
    write(name, numberText(value));
}

void SettingsWriter::writeColour(std::string_view name, std::int32_t colourNumber)
{
    Q_ASSERT(settingKey(name).form == KeyForm::Colour);
    // Decimal with its sign, so a desktop colour is stored as a negative number, which
    // ParseColourNumber reads back unchanged.
    write(name, QString::number(colourNumber));
}

void SettingsWriter::writeFeature(int index, bool on)
{
    // at() throws on an index outside the list, and the -1 of featureIndex becomes a huge one
    // through the cast.
    queue(QString::fromLatin1(kFeaturesSection), toQString(kFeatures.at(std::size_t(index))), switchText(on));
}

// Gathers the keys by section, so that commit needs one write for each. Sections and keys stay in
// the order they were queued, and a key queued twice is kept twice.
void SettingsWriter::queue(const QString& section, const QString& key, const QString& value)
{
    for (auto& [name, keys] : m_pending) {
        if (name.compare(section, Qt::CaseInsensitive) == 0) {
            keys.append({key, value});
            return;
        }
    }
    m_pending.append({section, {{key, value}}});
}

// Leaves only what differs from the queue of `before`, which itself stays as it is. If both hold
// FontBold as "TRUE" the key goes; if `before` holds "FALSE", or lacks the key, it stays.
void SettingsWriter::dropUnchanged(const SettingsWriter& before)
{
    const auto queuedBefore = [&before](const QString& section, const std::pair<QString, QString>& keyValue) {
        for (const auto& [name, keys] : before.m_pending) {
            if (name.compare(section, Qt::CaseInsensitive) != 0)
                continue;
            for (const auto& [key, value] : keys) {
                // Names are compared without case, but the value must be the same to the letter:
                // "True" against "TRUE" counts as a change.
                if (key.compare(keyValue.first, Qt::CaseInsensitive) == 0 && value == keyValue.second)
                    return true;
            }
        }
        return false;
    };
    // Named, not bound: clang 14 does not let a lambda capture a structured binding.
    for (auto& sectionKeys : m_pending) {
        const QString& section = sectionKeys.first;
        sectionKeys.second.removeIf(
            [&](const std::pair<QString, QString>& keyValue) { return queuedBefore(section, keyValue); });
    }
    // Drops the sections that have lost all their keys, so that commit does not start a write with
    // nothing in it.
    m_pending.removeIf([](const auto& sectionKeys) { return sectionKeys.second.isEmpty(); });
}

// A section that fails does not stop those after it: its keys join m_failed, and m_lastError keeps
// the message of the last failure. True means that no section failed, which also holds for an
// empty queue.
bool SettingsWriter::commit()
{
    bool written = true;
    for (const auto& [section, keys] : std::as_const(m_pending)) {
        const platform::IniWriteResult result = platform::IniFile(m_iniPath).writeStrings(section, keys);
        if (result.ok())
            continue;
        written = false;
        m_lastError = result.message;
        for (const auto& [key, value] : keys)
            m_failed << key;
        qWarning("Settings of [%s] not written to %s: %s", qUtf8Printable(section), qUtf8Printable(m_iniPath),
                 qUtf8Printable(result.message));
    }
    // Cleared after a failure too, so a second commit does not try again; the caller has to queue
    // the values anew.
    m_pending.clear();
    return written;
}

} // namespace common
