#include "startup/StartupPaths.h"

#include "StartupFixture.h"
#include "data/Globals.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

class StartupPaths : public startuptest::StartupFixture
{
};

TEST_F(StartupPaths, EachKindOfConfiguredPath)
{
    const QString elsewhere = writeHomeFile(QStringLiteral("other/MY ZELTO.MDB"), "x");
    const QString gone = homeFile(QStringLiteral("unmounted/CONTACTS.MDB"));
    const struct
    {
        const char* key;
        QString configured; // kMissing: no key at all
        QString expected;
        bool rewritten;
        bool reported;
    } cases[] = {
        {"DataPath", elsewhere, elsewhere, false, false},
        {"ContactsDBPath", gone, homeFile("CONTACTS.MDB"), true, true},
        {"GardenDBPath", QStringLiteral("   "), homeFile("GARDEN.MDB"), true, false},
        {"MovieDBPath", startuptest::kMissing, homeFile("MOVIES.MDB"), true, false},
        {"MusicDBPath", home(), homeFile("MUSIC.MDB"), true, true}, // a folder is no database file
        // Named by a first start that ended before it made the file: the same file, not a replacement.
        {"BooksDBPath", homeFile("BOOKS.MDB"), homeFile("BOOKS.MDB"), false, false},
    };
    for (const auto& c : cases) {
        if (c.configured != startuptest::kMissing)
            setIni(QString::fromLatin1(c.key), c.configured);
    }

    data::AppGlobals globals;
    const startup::DatabasePathsOutcome outcome = startup::ResolveDatabasePaths(iniPath(), home(), globals);

    EXPECT_TRUE(outcome.unwritten.isEmpty());
    for (const auto& c : cases) {
        const QString key = QString::fromLatin1(c.key);
        const bool reported = std::any_of(outcome.replaced.begin(), outcome.replaced.end(),
                                          [&](const startup::ReplacedPath& r) { return r.key == key; });
        EXPECT_EQ(reported, c.reported) << c.key;
        EXPECT_EQ(ini(key), c.rewritten ? c.expected : c.configured) << c.key;
    }
    EXPECT_EQ(globals.DataPath, elsewhere);
    EXPECT_EQ(globals.ContactsDBPath, homeFile("CONTACTS.MDB"));
    EXPECT_EQ(globals.DataJDBPath, homeFile("DATAJ.MDB"));
    EXPECT_EQ(iniKeys("Settings").size(), 13);

    const QString notice = startup::missingDatabaseNotice(outcome.replaced);
    EXPECT_TRUE(notice.contains(gone)) << notice.toStdString();
    EXPECT_TRUE(notice.contains(homeFile("CONTACTS.MDB")));
}

} // namespace
