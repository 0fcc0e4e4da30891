/*
 * Moves settings between the settings dialog and three stores: the ini file, the Setup and Users
 * tables, and the running values in AppGlobals. LoadSetupValues gathers them into a SetupValues;
 * SaveSetupValues takes that loaded copy along with the edited one and treats the difference as
 * what the user changed. Ini keys are compared by queueing both copies with the same code, Setup
 * fields through kSetupRowFields. Table work comes first, then the running values, then the ini
 * file, and a failure in a table does not keep the later steps from running.
 */
#include "startup/SetupSettings.h"

#include "common/DatabasePathSetting.h"
#include "common/SaveConflict.h"
#include "common/SettingsFile.h"
#include "common/SubjectsShopping.h"
#include "data/FieldMerge.h"
#include "platform/HomeFiles.h"
#include "platform/IniFile.h"
#include "platform/VbRuntime.h"
#include "platform/dao/Dao.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>

namespace startup {

namespace {

struct CategoryName
{
    const char* code;
    const char* shown;
};
// A non-empty value that is missing from this table passes through categoryShown and
// categoryStored unchanged.
constexpr CategoryName kCategoryNames[] = {
    {"AB", "Appointments and Bills"},
    {"AE", "Appointments and Events"},
    {"BE", "Bills and Events"},
};

// LoadSetupValues shows this count in place of 0, and saveSetupRow uses it to recognise that case
// again, so both must use the same constant.
constexpr char kDayBoxDefault[] = "14";

// An absent setting leaves the target alone, so the defaults of SetupValues, or a value set just
// before, remain in force.
template <typename T, typename V> void setIf(T& target, const std::optional<V>& value)
{
    if (value)
        target = *value;
}

QString defaultFilePath(const QString& programFolder, const char* fileName)
{
    return QDir(programFolder).filePath(QString::fromLatin1(fileName));
}

// Each query stands alone: one that cannot be opened leaves its part of the values as they were.
// Passing a day count through Val and back gives plain number text, and a count that reads as 0 is
// replaced later by LoadSetupValues.
void loadUsersAndSetupRow(dao::Database& db, SetupValues& v)
{
    if (auto users = db.openRecordset(QStringLiteral("SELECT [Name] FROM [Users];"), dao::RecordsetType::Snapshot)) {
        for (dao::Status moved = users->moveFirst(); moved && !users->eof(); moved = users->moveNext())
            v.users << users->get(QStringLiteral("Name")).toString();
    }
    if (auto setup = db.openRecordset(QStringLiteral("SELECT * FROM [Setup];"), dao::RecordsetType::Snapshot);
        setup && setup->recordCount() > 0 && setup->moveFirst()) {
        v.mailServer = setup->get(QStringLiteral("MailServer")).toString();
        v.deleteAfterDays = vb::numberText(vb::Val(setup->get(QStringLiteral("DeleteAfterDays")).toString()));
        v.backupDays = vb::numberText(vb::Val(setup->get(QStringLiteral("BackupAfterDays")).toString()));
    }
}

QString describe(const QString& what, const dao::Error& error)
{
    return QStringLiteral("%1: %2").arg(what, error.description);
}

// Adds the name only when the Users table has no row for it, so saving a known name changes
// nothing. Problems go into failures instead of stopping the save.
void saveNewUser(dao::Database& db, const QString& boxText, QStringList& failures)
{
    if (boxText.trimmed().isEmpty())
        return;
    // The name is bound as a parameter, so a quote in it cannot break the SQL text.
    auto found = db.openRecordset(QStringLiteral("SELECT * FROM [Users] WHERE [Name]=?"), dao::RecordsetType::Dynaset,
                                  {boxText});
    if (!found) {
        failures << describe(QStringLiteral("user list"), found.error());
        return;
    }
    if (found->recordCount() != 0)
        return;
    // Each step runs only if the one before succeeded; after a failure cancelUpdate drops the
    // half-made row.
    dao::Status s = found->addNew();
    if (s)
        s = found->setValue(QStringLiteral("Name"), boxText);
    if (s)
        s = found->update();
    if (!s) {
        found->cancelUpdate();
        failures << describe(QStringLiteral("user name"), s.error());
    }
}

// The Setup row's fields the window shows, by their labels on screen, as the window would store its boxes.
struct SetupRowField
{
    const char* field;
    const char* label;
    // The type of the variant matters: a double makes sameStored compare numerically, while two
    // strings are compared exactly.
    QVariant (*stored)(const SetupValues&);
};
const SetupRowField kSetupRowFields[] = {
    {"MailServer", "Mail Server", [](const SetupValues& v) { return QVariant(v.mailServer); }},
    {"DeleteAfterDays", "Delete selected records after",
     [](const SetupValues& v) { return QVariant(vb::Val(v.deleteAfterDays)); }},
    {"BackupAfterDays", "File Backup Reminder after",
     [](const SetupValues& v) { return QVariant(vb::Val(v.backupDays)); }},
};

// The running value of a Setup row field.
void applyRunning(const SetupRowField& f, const QVariant& value, data::AppGlobals& g)
{
    // The last branch takes whatever field is left, which is BackupAfterDays in the present table;
    // a further row in kSetupRowFields would need a branch of its own. A number that CInt cannot
    // convert leaves the running count unchanged.
    const QLatin1String field(f.field);
    if (field == QLatin1String("MailServer"))
        g.MailServer = value.toString();
    else if (field == QLatin1String("DeleteAfterDays"))
        g.DeleteAfterDays = vb::CInt(vb::Val(value.toString())).value_or(g.DeleteAfterDays);
    else
        g.BackupAfterDays = vb::CInt(vb::Val(value.toString())).value_or(g.BackupAfterDays);
}

bool sameStored(const QVariant& a, const QVariant& b)
{
    // One double is enough for a numeric comparison, so a stored text "14" equals the window's
    // 14.0. Two texts must match character for character.
    if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double)
        return vb::Val(a.toString()) == vb::Val(b.toString());
    return a.toString() == b.toString();
}

// Writes the fields of the Setup row that the user changed in the window, and only those: a field another program
// changed since the window read it is written over only when the user chooses so, seeing both values.
void saveSetupRow(dao::Database& db, const SetupValues& loaded, const SetupValues& v, data::AppGlobals& g,
                  QStringList& failures)
{
    // Comparing the loaded copy with the edited one finds the user's own changes without asking
    // the database, so a save with none of them does not open the table.
    QList<const SetupRowField*> changed;
    for (const SetupRowField& f : kSetupRowFields) {
        if (!sameStored(f.stored(loaded), f.stored(v)))
            changed << &f;
    }
    if (changed.isEmpty())
        return;
    auto setup = db.openRecordset(QStringLiteral("SELECT * FROM [Setup];"), dao::RecordsetType::Dynaset);
    if (!setup) {
        failures << describe(QStringLiteral("Setup"), setup.error());
        return;
    }
    // An empty Setup table has nothing to clash with, so the merge is skipped and a new row is
    // added in which just the changed fields are set.
    const bool hasRow = setup->recordCount() > 0 && setup->moveFirst().ok();
    if (hasRow) {
        // The row as the window read it is what both last agreed on: only a field both changed asks.
        QVariantMap read;
        QVariantMap typed;
        QVariantMap storedNow;
        for (const SetupRowField& f : kSetupRowFields) {
            const QString field = QString::fromLatin1(f.field);
            // A null field is treated as empty text, so it equals a blank mail server box and
            // counts as 0 for the days.
            QVariant now = setup->get(field);
            if (now.isNull())
                now = QVariant(QString());
            // Say the row holds 0, the window showed 14 and the user typed 20. Taking 14 as the
            // value read would look like a change by someone else, from 14 to 0, and raise a
            // needless question; replacing it with the stored 0 leaves only the user's change.
            QVariant shown = f.stored(loaded);
            // The window shows 14 for a day count stored as 0: that is what it read.
            if (shown.typeId() == QMetaType::Double && vb::Val(now.toString()) == 0 &&
                shown.toDouble() == vb::Val(QString::fromLatin1(kDayBoxDefault)))
                shown = now;
            read.insert(field, shown);
            typed.insert(field, f.stored(v));
            storedNow.insert(field, now);
        }
        const data::MergePlan plan = data::planMerge(
            read, typed, storedNow,
            {.same = [](const QString&, const QVariant& a, const QVariant& b) { return sameStored(a, b); }});
        QList<common::FieldConflict> conflicts;
        QList<common::FieldConflict> alsoTyped;
        for (const SetupRowField* f : changed) {
            const QString field = QString::fromLatin1(f->field);
            // Clashing fields make up the question. A changed field that the plan lists under
            // toTheirs goes into a second list, which accompanies the question but does not raise
            // it alone.
            if (plan.clashes.contains(field) || plan.toTheirs.contains(field))
                (plan.clashes.contains(field) ? conflicts : alsoTyped)
                    << common::FieldConflict{QString::fromLatin1(f->label), typed.value(field), storedNow.value(field)};
        }
        if (!conflicts.isEmpty()) {
            // KeepMine goes on to write all changed fields. TakeTheirs drops the clashing ones and
            // still writes the rest. Leave writes nothing of the row and reports that as a
            // failure.
            switch (common::askSaveConflict(conflicts, {db.name(), QStringLiteral("Setup"), 0, QStringLiteral("Setup")},
                                            alsoTyped)) {
            case common::ConflictChoice::KeepMine:
                break;
            case common::ConflictChoice::TakeTheirs:
                // A conflict carries the label, not the field name, so the labels in
                // kSetupRowFields must differ from one another. The stored value of a dropped
                // field becomes the running value, which keeps the program in step with the row.
                changed.removeIf([&](const SetupRowField* f) {
                    const auto theirs = std::ranges::find_if(
                        conflicts, [f](const common::FieldConflict& c) { return c.field == QLatin1String(f->label); });
                    if (theirs == conflicts.end())
                        return false;
                    applyRunning(*f, theirs->theirs, g);
                    return true;
                });
                break;
            case common::ConflictChoice::Leave:
                failures << QStringLiteral("Setup: another user changed it since this window read it; your changes "
                                           "to it were not saved");
                return;
            }
        }
        if (changed.isEmpty())
            return;
    }
    const dao::Status opened = hasRow ? setup->edit() : setup->addNew();
    if (!opened) {
        failures << describe(QStringLiteral("Setup"), opened.error());
        return;
    }
    // Each field on its own: a value the field refuses leaves that field, and its running value, as it was.
    QList<const SetupRowField*> taken;
    for (const SetupRowField* f : changed) {
        const QString field = QString::fromLatin1(f->field);
        if (const dao::Status s = setup->setValue(field, f->stored(v)); !s)
            failures << describe(field, s.error());
        else
            taken << f;
    }
    // The running values wait until update has succeeded, so the program does not work with values
    // the row did not receive.
    if (const dao::Status s = setup->update(); !s) {
        setup->cancelUpdate();
        failures << describe(QStringLiteral("Setup"), s.error());
        return;
    }
    for (const SetupRowField* f : taken)
        applyRunning(*f, f->stored(v), g);
}

} // namespace

QString categoryShown(const QString& stored)
{
    if (stored.isEmpty())
        return QStringLiteral("All");
    for (const CategoryName& c : kCategoryNames) {
        if (stored == QLatin1String(c.code))
            return QString::fromLatin1(c.shown);
    }
    return stored;
}

// "All" has no code in the table, so it is stored as the word itself, and categoryShown gives that
// word back unchanged.
QString categoryStored(const QString& shown)
{
    for (const CategoryName& c : kCategoryNames) {
        if (shown == QLatin1String(c.shown))
            return QString::fromLatin1(c.code);
    }
    return shown;
}

// Besides filling the window's values this writes to g: the two warning times, PlaySound, Tips
// and, when valid, WeekStartDay take the values found here. A call therefore refreshes them even
// if nothing is saved afterwards.
SetupValues LoadSetupValues(data::AppGlobals& g, const QString& programFolder)
{
    SetupValues v;
    const QString& ini = g.IniPath;
    const auto read = [&ini](std::string_view key) { return common::readSetting(ini, key); };
    const auto truth = [&ini](std::string_view key) { return common::readTruthSetting(ini, key); };

    v.numberFormat = g.NumberFormat;
    v.emailName = g.EmailName;

    if (auto db = dao::Engine::instance().openDatabase(g.DataPath))
        loadUsersAndSetupRow(*db, v);
    // This runs also when the database could not be opened, so a count that is blank or zero shows
    // as 14 either way.
    for (QString* days : {&v.deleteAfterDays, &v.backupDays}) {
        if (vb::Val(*days) == 0)
            *days = QString::fromLatin1(kDayBoxDefault);
    }

    v.userName = read("UserName");
    if (v.userName.isEmpty())
        v.userName = QStringLiteral("User");
    // Anything other than the short format counts as long, including a format of the user's own;
    // applyRunningValues later compares this flag to tell whether the choice was switched.
    v.longDateDisplay = g.DateDisplay != g.ShortDateFormat;

    v.emailClient = read("EmailClient");
    if (v.emailClient.isEmpty())
        v.emailClient = QStringLiteral("Outlook Express");
    v.outlookPromptVisible = v.emailClient == QLatin1String("Outlook");
    if (v.outlookPromptVisible)
        setIf(v.outlookPrompt, truth("OutlookPrompt"));

    if (const std::optional<std::int16_t> position = common::readWholeSetting(ini, "ScreenFontColour");
        position && *position >= 0 && *position <= 15)
        v.screenFontColour = *position;
    v.setupPicture = platform::homeFilePath(read("SetupPicture"), programFolder);

    setIf(v.defaultColour, common::readColourNumberSetting(ini, "DefaultColour"));
    setIf(v.editColour, common::readColourNumberSetting(ini, "EditColour"));
    // Each grid colour starts from the general background colour, or from white when that cannot
    // be parsed, and its own key then overrides it.
    const std::optional<std::int32_t> backColour = common::ParseColourNumber(g.DefaultBackColour);
    for (std::size_t i = 0; i < kGridColourCount; ++i) {
        v.gridColours[i] = backColour.value_or(0xFFFFFF);
        setIf(v.gridColours[i], common::readColourNumberSetting(ini, common::gridColourKeys()[i].name));
    }

    v.gridFontName = read("GridFontName");
    setIf(v.gridFontSize, common::readSizeSetting(ini, "GridFontSize"));
    v.recipeFontName = read("RecipeFontName");
    setIf(v.recipeFontSize, common::readSizeSetting(ini, "RecipeFontSize"));

    for (std::size_t i = 0; i < kMonthPictureSlots; ++i)
        v.calendarPictures[i] = platform::homeFilePath(read(common::monthPictureKeys()[i].name), programFolder);

    setIf(v.wallpaper, truth("Wallpaper"));
    v.wallpaperPeriod = read("WallpaperPeriod");
    setIf(v.showSplash, common::readCheckStateSetting(ini, "ShowSplashScreen"));
    setIf(v.showAssetPic, common::readCheckStateSetting(ini, "ShowAssetPic"));
    setIf(v.showBookPic, common::readCheckStateSetting(ini, "ShowBookPic"));
    setIf(v.showVehiclePic, common::readCheckStateSetting(ini, "ShowVehiclePic"));
    setIf(v.fontBold, truth("FontBold"));
    v.autoEmail = g.AutoEmail;

    setIf(v.network, truth("Network"));
    setIf(v.calendarStart, truth("CalendarStart"));
    setIf(v.appointmentWarning, truth("AppointmentWarning"));
    // The tuples hold pointers, so one loop fills both the window's value and the running one.
    // With 5 in the file the running value becomes 5 and the box text " 5".
    for (auto [key, box, running] : {std::tuple{"AWarningBefore", &v.warningBefore, &g.AWarningBefore},
                                     std::tuple{"AWarningAfter", &v.warningAfter, &g.AWarningAfter}}) {
        // A value that is no count shows the running value, never 0 (off).
        const std::int16_t minutes = common::readCountSetting(ini, key).value_or(*running);
        *running = minutes;
        // The form of the list's items, " 5", so the box picks its item.
        *box = QStringLiteral(" %1").arg(minutes);
    }
    v.zeltoquiet = g.Zeltoquiet;

    setIf(v.maximised, truth("Screen"));
    setIf(v.displayAds, truth("DisplayAds"));
    setIf(v.playSound, truth("PlaySound"));
    g.PlaySound = v.playSound;
    setIf(v.tips, truth("Tips"));
    g.Tips = v.tips;
    v.displayPeriod = read("DisplayPeriod");
    if (v.displayPeriod.isEmpty())
        v.displayPeriod = QStringLiteral("This Week");
    if (const std::optional<std::int16_t> day = common::readWholeSetting(ini, "WeekStartDay");
        day && *day >= 0 && *day <= 6) {
        // The setting counts days from 0 and the running value from 1, so a stored 0 gives 1 and 6
        // gives 7. A value outside 0 to 6 changes neither.
        v.weekDayIndex = *day;
        g.WeekStartDay = *day + 1;
    }
    v.category = categoryShown(read("Category"));

    v.features = g.FeatureFlags;
    v.soundFile = g.SoundFile;

    // Shown whole and as the key stands (a file of the program folder is kept relative to it): another folder's
    // file is shown as named, even where this folder holds a file of that name (one that stood in for it).
    const auto asNamed = [&programFolder](const QString& value) {
        return value.trimmed().isEmpty() || !QDir::isRelativePath(value)
                   ? value
                   : common::readDatabasePath(value, programFolder).path;
    };
    v.dataPath = asNamed(read("DataPath"));
    if (v.dataPath.isEmpty())
        v.dataPath = defaultFilePath(programFolder, "ZELTO.MDB");
    v.contactsPath = asNamed(read("ContactsDBPath"));
    if (v.contactsPath.isEmpty())
        v.contactsPath = defaultFilePath(programFolder, "CONTACTS.MDB");
    v.addressBookFolder = read("PimStorePath");
    return v;
}

QString savedDatabasePath(const QString& boxText, const QString& defaultPath)
{
    // A directory or a file that is gone fails isFile, so like a blank box it gives the default
    // path; the default itself is not checked.
    if (boxText.trimmed().isEmpty() || !QFileInfo(boxText).isFile())
        return defaultPath;
    return boxText;
}

bool databasePathChanged(const QString& saved, const QString& running)
{
    const QFileInfo a(saved);
    const QFileInfo b(running);
    // canonicalFilePath resolves links and ".." but gives an empty string for a missing file, so
    // it is used only when both exist. Otherwise the cleaned absolute paths are compared as text:
    // "data/../ZELTO.MDB" and "ZELTO.MDB" count as equal.
    if (a.exists() && b.exists())
        return a.canonicalFilePath() != b.canonicalFilePath();
    return QDir::cleanPath(a.absoluteFilePath()) != QDir::cleanPath(b.absoluteFilePath());
}

namespace {

// Every key the window saves, in the window's order, as the values give them. Nothing is written here: the same
// queue made of the values as read tells which keys the user changed.
void queueSettings(const SetupValues& v, const data::AppGlobals& g, const QString& programFolder,
                   const platform::IniFile& before, common::SettingsWriter& out)
{
    // A file name the window shows as it was read is stored as it stood: a gone file found here by its tail keeps
    // its own name.
    const auto fileName = [&before, &programFolder](std::string_view key, const QString& shown) {
        return platform::storedHomeFile(
            shown, before.readString(u"Settings", QString::fromLatin1(key.data(), qsizetype(key.size())), u""),
            programFolder);
    };
    out.write("EmailClient", v.emailClient);
    out.writeTruth("OutlookPrompt", v.outlookPrompt);
    out.writeColour("DefaultColour", v.defaultColour);
    out.writeColour("EditColour", v.editColour);
    out.write("UserName", v.userName.trimmed());
    out.write("EmailName", v.emailName.trimmed());
    // The default picture replaces a month's missing file in both queues, so a missing picture the
    // user did not touch looks the same in each and is not written.
    for (std::size_t i = 0; i < kMonthPictureSlots; ++i) {
        QString picture = v.calendarPictures[i];
        // The calculator's picture is kept as it is; an empty month means no picture.
        if (i < 12 && !picture.isEmpty() && !QFileInfo(picture).isFile())
            picture = defaultFilePath(programFolder, "DefaultL.jpg");
        out.write(common::monthPictureKeys()[i].name, fileName(common::monthPictureKeys()[i].name, picture));
    }
    out.writeTruth("AutoEmail", v.autoEmail);
    for (std::size_t i = 0; i < kGridColourCount; ++i)
        out.writeColour(common::gridColourKeys()[i].name, v.gridColours[i]);
    out.write("GridFontName", v.gridFontName);
    out.writeNumber("GridFontSize", v.gridFontSize);
    out.write("RecipeFontName", v.recipeFontName);
    out.writeNumber("RecipeFontSize", v.recipeFontSize);
    // With no day chosen the list's "-1" is stored, which every reader takes as Sunday.
    out.writeNumber("WeekStartDay", v.weekDayIndex);
    out.write("DisplayPeriod", v.displayPeriod);
    out.writeTruth("FontBold", v.fontBold);
    out.writeTruth("Screen", v.maximised);
    out.writeTruth("Network", v.network);
    out.writeTruth("DisplayAds", v.displayAds);
    out.writeTruth("PlaySound", v.playSound);
    out.writeTruth("CalendarStart", v.calendarStart);
    out.writeTruth("AppointmentWarning", v.appointmentWarning);
    out.write("AWarningBefore", v.warningBefore);
    out.write("AWarningAfter", v.warningAfter);
    out.writeTruth("Zeltoquiet", v.zeltoquiet);
    out.writeTruth("Tips", v.tips);
    out.write("NumberFormat", v.numberFormat);
    out.write("SetupPicture", fileName("SetupPicture", v.setupPicture));
    out.writeNumber("ScreenFontColour", v.screenFontColour);
    out.writeTruth("ShowSplashScreen", v.showSplash == 1);
    out.writeTruth("ShowAssetPic", v.showAssetPic == 1);
    out.writeTruth("ShowBookPic", v.showBookPic == 1);
    out.writeTruth("ShowVehiclePic", v.showVehiclePic == 1);
    for (int i = 0; i < common::kFeatureCount; ++i)
        out.writeFeature(i, v.features[std::size_t(i)]);
    out.writeTruth("Wallpaper", v.wallpaper);
    out.write("WallpaperPeriod", v.wallpaperPeriod);
    // A format of the user's own counts as long in both queues, so this key is dropped as
    // unchanged unless the choice was switched.
    out.write("DateDisplay", v.longDateDisplay ? g.LongDateFormat : g.ShortDateFormat);
    out.write("Category", categoryStored(v.category));
    out.write("SoundFile", fileName("SoundFile", v.soundFile));
    out.write("DataPath",
              common::storedDatabasePath(savedDatabasePath(v.dataPath, defaultFilePath(programFolder, "ZELTO.MDB")),
                                         programFolder));
    out.write("ContactsDBPath",
              common::storedDatabasePath(
                  savedDatabasePath(v.contactsPath, defaultFilePath(programFolder, "CONTACTS.MDB")), programFolder));
    out.write("PimStorePath", v.addressBookFolder.trimmed());
}

// The running values the window's settings stand for.
void applyRunningValues(const SetupValues& loaded, const SetupValues& v, data::AppGlobals& g)
{
    // These values take effect whether or not their keys later reach the file. The Setup row's
    // fields are absent here because saveSetupRow sets their running values itself.
    g.DefaultFieldColour = QString::number(v.defaultColour);
    g.EditFieldColour = QString::number(v.editColour);
    const QString userName = v.userName.trimmed();
    // The running name is stamped into new rows, so it is never empty; the next start reads "User" too.
    g.UserName = userName.isEmpty() ? QStringLiteral("User") : userName;
    g.EmailName = v.emailName.trimmed();
    g.AutoEmail = v.autoEmail;
    // With no day chosen, -1 gives 1; index 3 gives 4.
    g.WeekStartDay = v.weekDayIndex >= 0 ? v.weekDayIndex + 1 : 1;
    g.Network = v.network;
    g.PlaySound = v.playSound;
    g.AppointmentWarning = v.appointmentWarning;
    g.AWarningBefore = vb::CInt(vb::Val(v.warningBefore)).value_or(g.AWarningBefore);
    g.AWarningAfter = vb::CInt(vb::Val(v.warningAfter)).value_or(g.AWarningAfter);
    g.Zeltoquiet = v.zeltoquiet;
    g.Tips = v.tips;
    g.NumberFormat = v.numberFormat;
    // A format of the user's own stays in force until the user picks one of the list.
    if (v.longDateDisplay != loaded.longDateDisplay)
        g.DateDisplay = v.longDateDisplay ? g.LongDateFormat : g.ShortDateFormat;
    g.SoundFile = v.soundFile;
}

} // namespace

SaveSetupOutcome SaveSetupValues(const SetupValues& loaded, const SetupValues& v, data::AppGlobals& g,
                                 const QString& programFolder)
{
    SaveSetupOutcome outcome;
    // One snapshot of the file serves both queues, so a file name is matched against the same
    // stored text in each.
    const platform::IniFile before(g.IniPath);
    common::SettingsWriter read(g.IniPath);
    queueSettings(loaded, g, programFolder, before, read);
    common::SettingsWriter out(g.IniPath);
    queueSettings(v, g, programFolder, before, out);
    // Only what the user changed is written: a key the window merely showed keeps what the file holds, whatever
    // another program or a start wrote there meanwhile.
    out.dropUnchanged(read);
    // Both sides are trimmed, so added spaces alone do not count as a new user.
    const bool userChanged = v.userName.trimmed() != loaded.userName.trimmed();

    std::optional<dao::Database> db;
    const bool rowChanged = std::ranges::any_of(
        kSetupRowFields, [&](const SetupRowField& f) { return !sameStored(f.stored(loaded), f.stored(v)); });
    // Changed ini keys also open the database, because the subject list is rebuilt further down
    // only when db is set. If opening fails, that is recorded and the settings still go to the
    // file.
    if (userChanged || rowChanged || !out.isEmpty()) {
        if (auto opened = dao::Engine::instance().openDatabase(g.DataPath))
            db.emplace(std::move(*opened));
        else
            outcome.databaseFailures << describe(g.DataPath, opened.error());
    }
    if (db && userChanged)
        saveNewUser(*db, v.userName, outcome.databaseFailures);
    if (db)
        saveSetupRow(*db, loaded, v, g, outcome.databaseFailures);
    applyRunningValues(loaded, v, g);

    const auto boxPath = [&programFolder](const QString& shown, const QString& was, const char* name) {
        // An unchanged path is returned as shown even if its file is missing; a changed one falls
        // back to the default when it names no file.
        return shown == was ? shown : savedDatabasePath(shown, defaultFilePath(programFolder, name));
    };
    outcome.dataPath = boxPath(v.dataPath, loaded.dataPath, "ZELTO.MDB");
    outcome.contactsPath = boxPath(v.contactsPath, loaded.contactsPath, "CONTACTS.MDB");
    // Only a path the user changed can ask for a new start: one merely shown (a family's file not there at this
    // start, used through a stand-in) is no change.
    outcome.pathsChanged =
        (v.dataPath != loaded.dataPath && databasePathChanged(outcome.dataPath, g.DataPath)) ||
        (v.contactsPath != loaded.contactsPath && databasePathChanged(outcome.contactsPath, g.ContactsDBPath));

    // A failed rebuild is only logged and does not appear in the outcome; the ini file is still
    // written next.
    if (db && !out.isEmpty()) {
        if (const dao::Status s = common::RebuildSubjectList(g.DataPath); !s)
            qWarning("Subject list not rebuilt: %s", qUtf8Printable(s.error().description));
    }
    (void)out.commit();
    // This is read after commit, since the outcome takes its report from the writer and not from
    // commit's return value.
    outcome.failedKeys = out.failedKeys();
    outcome.writeError = out.lastError();
    return outcome;
}

} // namespace startup
