/*
 * Builds the specification a rebuild works from, by joining a file's schema, engine indexes and
 * program additions with a small table of per-file traits. The form without a password takes the
 * one in AppGlobals and hands over to the other form, so there is a single place where a spec is
 * put together. The password setting is read separately, from an ini file.
 */
#include "data/DatabaseRegister.h"

#include "data/Globals.h"
#include "platform/IniFile.h"

#include <array>

namespace data {

namespace {

// What a file's rebuild differs in beyond its tables, indexed by DatabaseFile.
struct FileTraits
{
    BackupDateStyle backupDateStyle;
    bool constructionErrorBox;
    bool passwordProtected;
};

// The enum value is the index, so the rows must keep the order of DatabaseFile. A row left out at
// the end still compiles: it becomes GeneralDateTime, false, false, and a password file there
// would lose its protection flag.
constexpr std::array<FileTraits, DatabaseFileCount> kTraits = {{
    {BackupDateStyle::GeneralDateTime, true, false},  // Main (ZELTO.MDB)
    {BackupDateStyle::GeneralDateTime, false, false}, // Contacts
    {BackupDateStyle::GeneralDateTime, false, false}, // Garden
    {BackupDateStyle::ShortDate, false, false},       // Movies
    {BackupDateStyle::ShortDate, false, false},       // Music
    {BackupDateStyle::ShortDate, false, false},       // Books
    {BackupDateStyle::GeneralDateTime, false, false}, // Notes
    {BackupDateStyle::GeneralDateTime, false, false}, // HowTo
    {BackupDateStyle::GeneralDateTime, false, false}, // Recipe
    {BackupDateStyle::GeneralDateTime, false, false}, // Sports
    {BackupDateStyle::GeneralDateTime, false, false}, // Accounts
    {BackupDateStyle::GeneralDateTime, false, true},  // Passwords (DATAP.MDB)
    {BackupDateStyle::GeneralDateTime, false, true},  // Journal (DATAJ.MDB)
}};

QString toQString(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

} // namespace

QString connectText(const QString& password)
{
    return QStringLiteral(";pwd=") + password;
}

DatabaseFileSpec databaseFileSpec(DatabaseFile file)
{
    return databaseFileSpec(file, appGlobals().DatabasePassword);
}

QString databasePasswordSetting(const QString& iniPath)
{
    const QString fallback = QString::fromLatin1(kDefaultDatabasePassword);
    if (iniPath.isEmpty())
        return fallback;
    const QString value =
        platform::IniFile(iniPath).readString(u"Settings", QString::fromLatin1(kDatabasePasswordKey), {});
    return value.isEmpty() ? fallback : value;
}

DatabaseFileSpec databaseFileSpec(DatabaseFile file, const QString& password)
{
    const FileSchema& schema = fileSchema(file);
    const FileTraits& traits = kTraits.at(static_cast<std::size_t>(file));
    DatabaseFileSpec spec;
    spec.fileName = toQString(schema.defaultFileName);
    spec.pathKey = toQString(schema.pathKey);
    spec.tables = schema.tables;
    spec.engineIndexes = engineIndexes(file);
    spec.additions = programAdditions(file);
    // For the other files connect stays empty, which is what isProtected() tests.
    if (traits.passwordProtected)
        spec.connect = connectText(password);
    spec.backupDateStyle = traits.backupDateStyle;
    spec.constructionErrorBox = traits.constructionErrorBox;
    return spec;
}

} // namespace data
