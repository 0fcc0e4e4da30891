/*
 * Gives each test default globals whose settings path lies in the temporary home, then builds
 * databases there and reads or writes rows and settings. SetUp must run first, since the other
 * helpers take their paths from that home. Settings go through the program's own ini class, except
 * that iniKeys parses the raw text to show file order.
 */
#include "StartupFixture.h"

#include "data/DatabaseRegister.h"
#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "platform/IniFile.h"
#include "platform/dao/SecureFile.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace startuptest {

void StartupFixture::SetUp()
{
    TempHomeTest::SetUp();
    dao::securefile::useFastKeyDerivationForTests();
    // The reset replaces the whole struct, so IniPath has to be set after it.
    data::appGlobals() = data::AppGlobals{};
    data::appGlobals().IniPath = iniPath();
}

QString StartupFixture::makeDatabase(data::DatabaseFile file)
{
    const data::FileSchema& schema = data::fileSchema(file);
    // The length is passed explicitly, so the name needs no terminating null.
    const QString path =
        homeFile(QString::fromLatin1(schema.defaultFileName.data(), qsizetype(schema.defaultFileName.size())));
    testdb::makeDatabase(path, file, data::databaseFileSpec(file).connect);
    data::appGlobals().databasePath(file) = path;
    return path;
}

qint64 StartupFixture::insert(const QString& path, const QString& table, const Row& row, const QString& connect)
{
    return testdb::insert(path, table, row, connect);
}

QList<QVariantMap> StartupFixture::rows(const QString& path, const QString& sql, const QString& connect)
{
    return testdb::rows(path, sql, {}, connect);
}

QString StartupFixture::ini(const QString& key, const QString& section) const
{
    return platform::IniFile(iniPath()).readString(section, key, kMissing);
}

void StartupFixture::setIni(const QString& key, const QString& value, const QString& section) const
{
    EXPECT_TRUE(platform::IniFile(iniPath()).writeString(section, key, value).ok());
}

QStringList StartupFixture::iniKeys(const QString& section) const
{
    // A file that can't be opened gives an empty list, just as an absent section does.
    QFile file(iniPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList keys;
    bool inSection = false;
    // The file is opened without text mode, so the split takes both line endings.
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")))) {
        if (line.startsWith(u'[')) {
            // The whole line must match, ignoring case: "[settings]" matches Settings, "[Settings]
            // " with a trailing space does not.
            inSection = line.compare(u'[' + section + u']', Qt::CaseInsensitive) == 0;
            continue;
        }
        // Cuts at the first equals sign: "A = b=c" yields "A". Repeated keys stay repeated.
        if (inSection && line.contains(u'='))
            keys << line.section(u'=', 0, 0).trimmed();
    }
    return keys;
}

} // namespace startuptest
