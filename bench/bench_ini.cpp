// Start-up reads of the settings file: the three programs read about seventy keys of zeltoreminder.ini one call
// at a time, each call reading the file afresh. Goal: the seventy reads well under 20 ms in all.
#include "platform/IniFile.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

// One key and its value, both as string literals, so the table below can be constexpr and nothing
// has to be freed.
struct Entry
{
    const char* key;
    const char* value;
};

// Section Settings as the settings dialog and the main window leave it (70 keys).
constexpr Entry kSettings[] = {
    {"EmailClient", "Outlook"},
    {"OutlookPrompt", "TRUE"},
    {"DefaultColour", "16777215"},
    {"EditColour", "65535"},
    {"UserName", "Jo Bloggs"},
    {"EmailName", "Jo"},
    {"JanPicFile", "/home/jo/Zeltoplan/CalendarPictures/snow.jpg"},
    {"FebPicFile", "/home/jo/Zeltoplan/CalendarPictures/harbour.jpg"},
    {"MarPicFile", "/home/jo/Zeltoplan/CalendarPictures/daffodils.jpg"},
    {"AprPicFile", "/home/jo/Zeltoplan/CalendarPictures/blossom.jpg"},
    {"MayPicFile", "/home/jo/Zeltoplan/CalendarPictures/meadow.jpg"},
    {"JunPicFile", "/home/jo/Zeltoplan/CalendarPictures/beach.jpg"},
    {"JulPicFile", "/home/jo/Zeltoplan/CalendarPictures/hills.jpg"},
    {"AugPicFile", "/home/jo/Zeltoplan/CalendarPictures/lake.jpg"},
    {"SepPicFile", "/home/jo/Zeltoplan/CalendarPictures/vineyard.jpg"},
    {"OctPicFile", "/home/jo/Zeltoplan/CalendarPictures/forest.jpg"},
    {"NovPicFile", "/home/jo/Zeltoplan/CalendarPictures/fog.jpg"},
    {"DecPicFile", "/home/jo/Zeltoplan/DefaultL.jpg"},
    {"CalPicFile", "/home/jo/Zeltoplan/CalendarPictures/calculator.jpg"},
    {"AutoEmail", "FALSE"},
    {"AppointsGridColour", "12648447"},
    {"BillsGridColour", "12640511"},
    {"EventsGridColour", "16777152"},
    {"ShoppingGridColour", "14737632"},
    {"ToDoGridColour", "12632256"},
    {"ContactsGridColour", "16761024"},
    {"BooksGridColour", "12648384"},
    {"MoviesGridColour", "16744703"},
    {"MusicGridColour", "8454143"},
    {"InventoryGridColour", "14745599"},
    {"ProfileGridColour", "16777215"},
    {"JournalGridColour", "15790320"},
    {"MessagesGridColour", "12632319"},
    {"PasswordsGridColour", "8421631"},
    {"BackUpGridColour", "16776960"},
    {"HealthGridColour", "8454016"},
    {"GridFontName", "Arial"},
    {"GridFontSize", "9"},
    {"RecipeFontName", "Times New Roman"},
    {"RecipeFontSize", "10"},
    {"WeekStartDay", "1"},
    {"DisplayPeriod", "This Week"},
    {"FontBold", "TRUE"},
    {"Screen", "2"},
    {"Network", "FALSE"},
    {"DisplayAds", "FALSE"},
    {"PlaySound", "TRUE"},
    {"CalendarStart", "TRUE"},
    {"AppointmentWarning", "TRUE"},
    {"AWarningBefore", "15"},
    {"AWarningAfter", "5"},
    {"Zeltoquiet", "TRUE"},
    {"Tips", "TRUE"},
    {"NumberFormat", "#,##0.00"},
    {"SetupPicture", "/home/jo/Zeltoplan/koala.jpg"},
    {"ScreenFontColour", "0"},
    {"ShowSplashScreen", "1"},
    {"ShowAssetPic", "1"},
    {"ShowBookPic", "1"},
    {"ShowVehiclePic", "0"},
    {"Wallpaper", "TRUE"},
    {"WallpaperPeriod", "Weekly"},
    {"WallpaperDate", "03/02/2025"},
    {"DateDisplay", "dd/mm/yyyy"},
    {"Category", "AB"},
    {"SoundFile", "/home/jo/Zeltoplan/WISH.wav"},
    {"DataPath", "/home/jo/Zeltoplan/ZELTO.MDB"},
    {"ContactsDBPath", "/home/jo/Zeltoplan/CONTACTS.MDB"},
    {"GardenDBPath", "/home/jo/Zeltoplan/GARDEN.MDB"},
    {"RecipeDBPath", "/home/jo/Zeltoplan/RECIPE.MDB"},
};

// Section Features: one switch per record book or function (25 keys).
constexpr const char* kFeatures[] = {
    "Passwords", "Backup",  "Notes",        "HowTo",  "ToDo",     "Contacts", "Books",    "Movies",   "Music",
    "Inventory", "Profile", "Health",       "Garden", "Calendar", "Journal",  "Messages", "Shopping", "Recipes",
    "Golf",      "Email",   "Appointments", "Bills",  "Events",   "Vehicle",  "Accounts",
};

// Builds the whole file in memory as raw bytes. With legacy set, it adds a line whose bytes FC, DF
// and F6 are not valid UTF-8, so the reader meets text it cannot take as UTF-8. That literal is
// split after \xDF because a hex escape takes in every hex digit that follows, and the next
// letter, e, is one.
QByteArray settingsFile(bool legacy)
{
    QByteArray out = "[Settings]\r\n";
    // The key is wrapped in a QByteArray first, so that each + joins bytes; adding a character to
    // a bare const char* would only move the pointer.
    for (const Entry& e : kSettings)
        out += QByteArray(e.key) + '=' + e.value + "\r\n";
    // An older copy of the file, written in the Windows code page.
    if (legacy)
        out += "Signature=Gr\xFC\xDF"
               "e aus K\xF6ln\r\n";
    // This header has to follow the optional Signature line, which thereby stays in section
    // Settings.
    out += "[Features]\r\n";
    for (const char* key : kFeatures)
        out += QByteArray(key) + "=1\r\n";
    return out;
}

// The arguments of one readString call, held as ready QStrings so that converting them is not part
// of the measured time.
struct Read
{
    QString section;
    QString key;
    QString defaultValue;
};

// Every switch, 40 keys spread over section Settings and 5 keys the file lacks (their defaults are read).
std::vector<Read> startupReads()
{
    // The list comes to 25 switches, 40 settings and 5 absent keys, 70 reads in all.
    std::vector<Read> reads;
    for (const char* key : kFeatures)
        reads.push_back({QStringLiteral("Features"), QString::fromLatin1(key), QStringLiteral("1")});
    constexpr std::size_t kSettingsRead = 40;
    for (std::size_t i = 0; i < kSettingsRead; ++i) {
        // Scales i over the table instead of taking its first 40 rows. With 70 rows the step is
        // 1.75: i = 0, 1, 2, 3 give rows 0, 1, 3, 5 and i = 39 gives row 68, so no row is read
        // twice and none lies past the end.
        const Entry& e = kSettings[i * std::size(kSettings) / kSettingsRead];
        reads.push_back({QStringLiteral("Settings"), QString::fromLatin1(e.key), QString()});
    }
    // None of these names may be added to kSettings, or the read would find a value and no longer
    // measure the default.
    for (const char* key : {"LastEmailDate", "ContactsUpperCase", "SportGridColour", "MovieDBPath", "EmailServer"})
        reads.push_back({QStringLiteral("Settings"), QString::fromLatin1(key), QStringLiteral("False")});
    return reads;
}

// Argument 0 measures the plain file, 1 the one with the Windows-1252 line. Writing the file and
// building the list of reads happen before the loop and are not timed.
void BM_StartupReads(benchmark::State& state)
{
    const bool legacy = state.range(0) != 0;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zeltoreminder.ini"));
    {
        // The inner block closes the file at its end, which flushes Qt's write buffer, so the
        // reads below find the complete text on disk.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(settingsFile(legacy)) < 0) {
            state.SkipWithError("cannot write the settings file");
            // Leaving here skips the loop; dir removes its folder on the way out.
            return;
        }
    }
    const platform::IniFile ini(path);
    const std::vector<Read> reads = startupReads();
    for (auto _ : state) {
        // One iteration goes through the full list, so the reported time is for all the reads
        // together, not for one. DoNotOptimize keeps the otherwise unused results from being
        // dropped.
        for (const Read& r : reads)
            benchmark::DoNotOptimize(ini.readString(r.section, r.key, r.defaultValue));
    }
    state.counters["reads"] = static_cast<double>(reads.size());
    // 70 + 25 = 95 keys; the Signature line of the legacy file is not counted.
    state.counters["keys"] = static_cast<double>(std::size(kSettings) + std::size(kFeatures));
    state.SetLabel(legacy ? "Windows-1252 file" : "UTF-8 file");
}

} // namespace

// One iteration is the whole start-up: its time is the total of the seventy reads.
BENCHMARK(BM_StartupReads)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Expands to the main function of this program, so no other source linked with it may define one.
BENCHMARK_MAIN();
