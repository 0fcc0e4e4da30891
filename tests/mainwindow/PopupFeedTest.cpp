/*
 * Checks the feed file that hands appointments to the pop-up program. CreateAppointsFile runs a
 * query on the data file, writes one quoted line per row and, if there are rows and the program
 * can be run, starts it. The query is taken from the shared globals, so each test sets it with
 * SetAllQueries or SetThisWeek before it calls write(). A recorder collects the launches, which
 * lets the tests count them.
 */
#include "mainwindow/PopupFeed.h"

#include "MainDbFixture.h"
#include "mainwindow/basQueries.h"
#include "support/LaunchRecorder.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

using mainwindowtest::at;

namespace {

class PopupFeedTest : public mainwindowtest::MainDbFixture
{
protected:
    // Reads the query from the globals at each call, so a period set just before takes effect. The
    // app home is passed for both folders, which puts the feed and the program side by side.
    dao::Result<mainwindow::FeedOutcome> write()
    {
        return mainwindow::CreateAppointsFile(dataPath(), data::appGlobals().AppointmentsQuery, home(), home(),
                                              "dd/mm/yyyy");
    }
    // Gives the file its owner's right to execute, so that it counts as a program that can be
    // started. Tests that skip this call have no pop-up program in the home.
    void makePopupProgram()
    {
        const QString path = writeHomeFile(mainwindow::kPopupProgram, "#!/bin/sh\n");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // GoogleTest builds a new fixture for every test, so each one starts with no launches
    // recorded.
    testsupport::LaunchRecorder launches;
};

TEST_F(PopupFeedTest, OneQuotedLinePerAppointment)
{
    insert("APPOINTMENTS", {{"DATE", at(2003, 12, 25)}, {"APPTIME", "08:00 AM"}, {"APPOINTMENT", "Doctor"}});
    // The inner quotes are doubled and the line break becomes one space, since an appointment must
    // stay on a single line of the feed.
    insert("APPOINTMENTS",
           {{"DATE", at(2003, 12, 26)}, {"APPTIME", "All Day"}, {"APPOINTMENT", "Say \"hi\"\r\nto Jo"}, {"MET", true}});
    // The feed is written in the Windows single-byte code page: é becomes E9, the euro sign
    // becomes 80, and the Chinese character, which has no place there, becomes a question mark.
    insert("APPOINTMENTS", {{"DATE", at(2003, 12, 27)}, {"APPOINTMENT", QString::fromUtf8("Café € 中")}});
    // Still gets its line, with empty fields. It is inserted last but comes first in the feed,
    // because the rows are in the query's order and not in that of their ids.
    insert("APPOINTMENTS", {{"APPTIME", "09:00 AM"}}); // no date, no text
    mainwindow::SetAllQueries(data::appGlobals());
    const auto outcome = write();
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(outcome->rows, 4);
    EXPECT_EQ(readHomeFile(mainwindow::kPopupFeedFile),
              QByteArray("\"\",\"09:00 AM\",\"\",\"False\",\"4\",\"1\"\r\n"
                         "\"25/12/2003\",\"08:00 AM\",\"Doctor\",\"False\",\"1\",\"1\"\r\n"
                         "\"26/12/2003\",\"All Day\",\"Say \"\"hi\"\" to Jo\",\"True\",\"2\",\"1\"\r\n"
                         "\"27/12/2003\",\"\",\"Caf\xE9 \x80 ?\",\"False\",\"3\",\"1\"\r\n"));
    EXPECT_TRUE(launches.started().empty()); // the pop-up program is not there
    // The word struct is needed here, because stat names both a type and a function.
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(homeFile(mainwindow::kPopupFeedFile)).constData(), &info), 0);
    // st_mode also holds the kind of file, so the mask keeps the permission bits alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the family's appointments are the owner's alone";
}

TEST_F(PopupFeedTest, EmptyPeriodEmptiesTheFileAndStartsNothing)
{
    makePopupProgram();
    // Must be gone afterwards, or the feed would go on offering appointments outside the chosen
    // period.
    writeHomeFile(mainwindow::kPopupFeedFile, "old content");
    mainwindow::SetThisWeek(data::appGlobals(), QDate(2003, 12, 17));
    const auto outcome = write();
    ASSERT_TRUE(outcome.ok());
    EXPECT_FALSE(outcome->started);
    EXPECT_TRUE(QFile::exists(homeFile(mainwindow::kPopupFeedFile)));
    EXPECT_TRUE(readHomeFile(mainwindow::kPopupFeedFile).isEmpty());
    EXPECT_TRUE(launches.started().empty());
}

TEST_F(PopupFeedTest, StartsThePopupEachTimeThereAreRows)
{
    makePopupProgram();
    insert("APPOINTMENTS", {{"DATE", at(2003, 12, 17)}, {"APPTIME", "08:00 AM"}, {"APPOINTMENT", "Doctor"}});
    mainwindow::SetThisWeek(data::appGlobals(), QDate(2003, 12, 17));
    ASSERT_TRUE(write()->started);
    // The rows are the same as in the first call, yet the program starts again: an unchanged feed
    // does not hold back a launch.
    ASSERT_TRUE(write()->started);
    // Stops the test on a wrong count, as front() on an empty list is undefined.
    ASSERT_EQ(launches.started().size(), 2u);
    EXPECT_EQ(launches.started().front().program, homeFile(mainwindow::kPopupProgram));
    EXPECT_TRUE(launches.started().front().arguments.isEmpty());
}

TEST_F(PopupFeedTest, EachWriteHoldsTheFileAsItIsNow)
{
    mainwindow::SetAllQueries(data::appGlobals());
    insert("APPOINTMENTS", {{"DATE", at(2003, 12, 25)}, {"APPTIME", "08:00 AM"}, {"APPOINTMENT", "Doctor"}});
    ASSERT_EQ(write()->rows, 1);
    insert("APPOINTMENTS", {{"DATE", at(2003, 12, 26)}, {"APPTIME", "09:00 AM"}, {"APPOINTMENT", "Dentist"}});
    ASSERT_EQ(write()->rows, 2);
    EXPECT_TRUE(readHomeFile(mainwindow::kPopupFeedFile).contains("Dentist"));
    // A file put in place of the one read before is read afresh.
    const QString moved = homeFile("moved.mdb");
    // The path has to be free first, because QFile::copy does not overwrite an existing file.
    ASSERT_TRUE(QFile::rename(dataPath(), moved));
    ASSERT_TRUE(QFile::copy(moved, dataPath()));
    insert("APPOINTMENTS", {{"DATE", at(2003, 12, 27)}, {"APPTIME", "10:00 AM"}, {"APPOINTMENT", "Plumber"}});
    // Two rows came along with the copy and one was added to it.
    EXPECT_EQ(write()->rows, 3);
}

TEST_F(PopupFeedTest, FailuresAreReported)
{
    // Sets a query that works, so that the failures below come from the paths alone.
    mainwindow::SetAllQueries(data::appGlobals());
    EXPECT_FALSE(mainwindow::CreateAppointsFile(homeFile("moved.mdb"), data::appGlobals().AppointmentsQuery, home(),
                                                home(), "dd/mm/yyyy")
                     .ok());
    // A missing target folder is reported as a failure.
    EXPECT_FALSE(mainwindow::CreateAppointsFile(dataPath(), data::appGlobals().AppointmentsQuery,
                                                homeFile("no/such/folder"), home(), "dd/mm/yyyy")
                     .ok());
}

} // namespace
