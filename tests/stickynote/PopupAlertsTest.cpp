#include "stickynote/PopupAlerts.h"

#include "data/DateFormats.h"
#include "dbsupport/DbFiles.h"
#include "mainwindow/PopupFeed.h"
#include "platform/InstanceBeacon.h"
#include "stickynote/NoteContext.h"
#include "stickynote/frmSticky.h"
#include "support/CoarseFileClock.h"
#include "support/PlantedFiles.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace stickynote;

const QDate kToday(2024, 3, 14);

QString shortDate()
{
    return data::dateFormatsFor(QLocale()).shortDate;
}

// The feed as the organiser writes it.
QByteArray feed(const QList<mainwindow::FeedRow>& rows)
{
    return mainwindow::popupFeedBytes(rows, shortDate());
}

mainwindow::FeedRow row(qint64 id, QDate day, const char* time, const QString& text, bool met = false)
{
    return {QDateTime(day, QTime(0, 0)), QString::fromLatin1(time), text, met, id};
}

QDateTime at(int hour, int minute, int second = 0)
{
    return QDateTime(kToday, QTime(hour, minute, second));
}

TEST(PopupFeedReadTest, ReadsWhatTheOrganiserWrites)
{
    const QList<mainwindow::TodayAppointment> rows =
        readPopupFeed(feed({row(17, kToday, "08:00 AM", QStringLiteral("Doctor, \"Dr. MÜLLER\"\r\nbring Škoda papers")),
                            row(18, kToday.addDays(1), "All Day", QStringLiteral("Trip"), true),
                            {QVariant(), QVariant(), QVariant(), false, 19}}),
                      shortDate());
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].id, 17);
    EXPECT_EQ(rows[0].date, QDateTime(kToday, QTime(0, 0)));
    EXPECT_EQ(rows[0].appTime, "08:00 AM");
    EXPECT_EQ(rows[0].appointment, QStringLiteral("Doctor, \"Dr. MÜLLER\" bring Škoda papers"));
    EXPECT_FALSE(rows[0].met);
    EXPECT_EQ(rows[1].date.date(), kToday.addDays(1));
    EXPECT_TRUE(rows[1].met);
    EXPECT_FALSE(rows[2].date.isValid());
    EXPECT_TRUE(rows[2].appTime.isEmpty());

    // Lines that are not the feed's are passed over, the good ones around them kept.
    const QByteArray mixed = "garbage\r\n\"1\",\"2\"\r\n\"x\",\"08:00 AM\",\"A\",\"False\",\"no id\",\"1\"\r\n"
                             "\"unclosed,\"08:00 AM\"\r\n" +
                             feed({row(20, kToday, "09:15 PM", QStringLiteral("Late"))});
    const auto kept = readPopupFeed(mixed, shortDate());
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].id, 20);
    EXPECT_TRUE(readPopupFeed({}, shortDate()).isEmpty());
}

TEST(PopupFeedReadTest, DueAlertFollowsTheReminderMinutes)
{
    const auto rows = readPopupFeed(feed({row(1, kToday, "10:05 AM", QStringLiteral("Dentist")),
                                          row(2, kToday, "11:00 AM", QStringLiteral("Kept"), true),
                                          row(3, kToday.addDays(1), "10:05 AM", QStringLiteral("Tomorrow")),
                                          row(4, kToday, "All Day", QStringLiteral("Holiday")),
                                          row(5, kToday, "02:00 PM", QStringLiteral("Plumber"))}),
                                    shortDate());
    const mainwindow::ReminderSettings settings{3, 1, true, shortDate()};
    struct Case
    {
        QDateTime now;
        double id;
    };
    const Case cases[] = {
        {at(10, 1, 59), 0},                                                         // four minutes ahead: not yet
        {at(10, 2), 1},     {at(10, 4, 30), 1}, {at(10, 5, 40), 1}, {at(10, 6), 0}, // a minute after: over
        {at(10, 58), 0},                                                            // met
        {at(13, 57), 5}, // "02:00 PM" is afternoon, not two in the night
        {at(1, 57), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dueAlert(rows, c.now, settings).appointmentId, c.id) << c.now.toString().toStdString();

    const PopupAlert alert = dueAlert(rows, at(10, 3), settings);
    EXPECT_EQ(alert.notice.title, "Dentist");
    EXPECT_EQ(alert.notice.body, "Today at 10:05 AM, in 2 minutes");

    mainwindow::ReminderSettings off = settings;
    off.appointmentWarning = false;
    EXPECT_EQ(dueAlert(rows, at(10, 3), off).appointmentId, 0);
}

class PopupAlertsTest : public testsupport::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        writeSettings("True");
        writeHomeFile("POPAPPS.TXT", feed({row(1, kToday, "10:05 AM", QStringLiteral("Dentist")),
                                           row(2, kToday, "10:30 AM", QStringLiteral("Bank"))}));
    }

    void writeSettings(const char* alerts)
    {
        writeHomeFile("zeltoreminder.ini", QByteArray("[Settings]\r\nZeltoquiet=") + alerts +
                                               "\r\nAppointmentWarning=True\r\nAWarningBefore=3\r\n"
                                               "AWarningAfter=1\r\n");
    }

    std::unique_ptr<PopupAlerts> alerts()
    {
        PopupAlerts::Hooks hooks;
        hooks.now = [this] { return clock; };
        hooks.organiserRunning = [this] { return organiserRunning; };
        hooks.notify = [this](const QString& title, const QString& body) {
            told << title + u'|' + body.section(u',', -1).trimmed();
        };
        return std::make_unique<PopupAlerts>(NoteContext::forFolder(home()), hooks);
    }

    QDateTime clock = at(9, 0);
    bool organiserRunning = false;
    QStringList told;
};

TEST_F(PopupAlertsTest, TellsEachDueAppointmentOnceAfterTheOrganiserHasClosed)
{
    const auto watch = alerts();
    EXPECT_TRUE(watch->timer().isActive());
    for (const QDateTime& now : {at(9, 0), at(10, 2), at(10, 2, 6), at(10, 4), at(10, 27), at(10, 29)}) {
        clock = now;
        watch->check();
    }
    EXPECT_EQ(told, (QStringList{"Dentist|in 3 minutes", "Bank|in 3 minutes"}));

    // The organiser writes the feed again (another period, an edited appointment): the next look reads it.
    writeHomeFile("POPAPPS.TXT", feed({row(3, kToday, "11:00 AM", QStringLiteral("Plumber"))}));
    clock = at(10, 58);
    watch->check();
    EXPECT_EQ(told.size(), 3);
    EXPECT_EQ(told.value(2), "Plumber|in 2 minutes");
}

// On a clock of whole seconds the organiser's next write of the feed, within the same second and of the same length,
// keeps its time and size: a feed read within a step of its clock is read again at the next look.
TEST_F(PopupAlertsTest, AFeedWrittenAgainWithinItsClocksStepIsReadAgain)
{
    const auto watch = alerts();
    const QString path = homeFile("POPAPPS.TXT");
    const std::time_t second = std::time(nullptr) - 1;
    writeHomeFile("POPAPPS.TXT", feed({row(3, kToday, "11:00 AM", QStringLiteral("Plumber"))}));
    ASSERT_TRUE(testsupport::setWholeSecondModified(path, second));
    clock = at(10, 57);
    watch->check();
    const QFileInfo read(path);
    writeHomeFile("POPAPPS.TXT", feed({row(4, kToday, "11:00 AM", QStringLiteral("Glazier"))}));
    ASSERT_TRUE(testsupport::setWholeSecondModified(path, second));
    const QFileInfo written(path);
    ASSERT_EQ(written.size(), read.size());
    ASSERT_EQ(written.lastModified(), read.lastModified());
    clock = at(10, 58);
    watch->check();
    EXPECT_EQ(told, (QStringList{"Plumber|in 3 minutes", "Glazier|in 2 minutes"}));
}

TEST_F(PopupAlertsTest, StaysQuietWhileTheOrganiserRunsOrTheSettingIsOff)
{
    const auto watch = alerts();
    // The organiser tells the dentist itself; once it has closed, the bank is still told.
    organiserRunning = true;
    clock = at(10, 3);
    watch->check();
    organiserRunning = false;
    clock = at(10, 4);
    watch->check();
    EXPECT_TRUE(told.isEmpty());
    clock = at(10, 28);
    watch->check();
    EXPECT_EQ(told, QStringList{"Bank|in 2 minutes"});

    // The switch is read at each look: turned off in the organiser, the note says nothing.
    told.clear();
    for (const char* off : {"False", "", "maybe"}) {
        writeSettings(off);
        const auto quiet = alerts();
        clock = at(10, 3);
        quiet->check();
    }
    EXPECT_TRUE(told.isEmpty());

    // No feed, no alert, no failure.
    writeSettings("True");
    QFile::remove(homeFile("POPAPPS.TXT"));
    watch->check();
    EXPECT_TRUE(told.isEmpty());
}

TEST_F(PopupAlertsTest, AFeedThatIsNoPlainFileNeitherHoldsTheNoteNorReminds)
{
    const auto watch = alerts();
    const QByteArray due = feed({row(1, kToday, "10:05 AM", QStringLiteral("Dentist"))});
    clock = at(10, 3);
    // Each look returns at once: a pipe does not wait for a writer, a device is not read without end.
    for (const testsupport::Planted kind : testsupport::allPlanted()) {
        testsupport::plant(homeFile("POPAPPS.TXT"), kind, due);
        watch->check();
        EXPECT_TRUE(told.isEmpty()) << testsupport::plantedName(kind);
    }
    testsupport::removePlanted(homeFile("POPAPPS.TXT"));
    writeHomeFile("POPAPPS.TXT", due + QByteArray(4 * 1024 * 1024, '\n'));
    watch->check();
    EXPECT_TRUE(told.isEmpty()) << "a feed past its cap";

    writeHomeFile("POPAPPS.TXT", due);
    watch->check();
    EXPECT_EQ(told, QStringList{"Dentist|in 2 minutes"});
}

TEST_F(PopupAlertsTest, TellsTheAppointmentInTheDiarysOwnWords)
{
    const QString diary = homeFile("ZELTO.MDB");
    ASSERT_TRUE(testdb::makeDatabase(diary, data::DatabaseFile::Main));
    const QStringList texts{QStringLiteral("Schůzka s panem Novákem"), QStringLiteral("山田 太郎"),
                            QStringLiteral("Даль, Владимир"), QStringLiteral("Servis 🚗 Škoda")};
    QList<mainwindow::FeedRow> rows;
    QTime time(10, 5);
    for (const QString& text : texts) {
        const qint64 id = testdb::insert(
            diary, "APPOINTMENTS",
            {{"DATE", QDateTime(kToday, QTime(0, 0))}, {"APPTIME", time.toString("hh:mm AP")}, {"APPOINTMENT", text}});
        ASSERT_GT(id, 0);
        rows << row(id, kToday, qPrintable(time.toString("hh:mm AP")), text);
        time = time.addSecs(30 * 60);
    }
    // Gone from the diary since the feed was written: the feed's words are all there is.
    rows << row(999, kToday, "12:05 PM", QStringLiteral("Café"));
    writeHomeFile("POPAPPS.TXT", feed(rows));
    ASSERT_TRUE(feed(rows).contains("Sch?zka")); // the feed's code page has no room for them

    const auto watch = alerts();
    for (const QDateTime& now : {at(10, 3), at(10, 33), at(11, 3), at(11, 33), at(12, 3)}) {
        clock = now;
        watch->check();
    }
    QStringList expected;
    for (const QString& text : texts + QStringList{QStringLiteral("Café")})
        expected << text + "|in 2 minutes";
    EXPECT_EQ(told, expected);
}

// The note and the organisers of the app homes on one data folder send each appointment's notice once between them;
// a row without a text (one being made in the diary editor) sends none; an appointment moved is told again.
TEST_F(PopupAlertsTest, EachAppointmentIsToldOnceOnTheDataFolderAndARowNotYetSavedNever)
{
    const QString diary = NoteContext::forFolder(home()).mainDatabase();
    mainwindow::ReminderNoticeRecord organiser;
    ASSERT_TRUE(organiser.claim(diary, 2, at(10, 30))); // another home's organiser told the bank
    writeHomeFile("POPAPPS.TXT",
                  feed({row(1, kToday, "10:05 AM", QStringLiteral("Dentist")),
                        row(2, kToday, "10:30 AM", QStringLiteral("Bank")), row(3, kToday, "11:00 AM", QString())}));
    const auto watch = alerts();
    for (const QDateTime& now : {at(10, 2), at(10, 28), at(10, 58)}) {
        clock = now;
        watch->check();
    }
    EXPECT_EQ(told, QStringList{"Dentist|in 3 minutes"});
    EXPECT_FALSE(organiser.claim(diary, 1, at(10, 5))) << "the organiser started later stays quiet";

    // A second note (another home's) on the same folder, and the dentist moved to later.
    const auto second = alerts();
    clock = at(10, 3);
    second->check();
    writeHomeFile("POPAPPS.TXT", feed({row(1, kToday, "11:30 AM", QStringLiteral("Dentist"))}));
    for (const auto& note : {watch.get(), second.get()}) {
        clock = at(11, 28);
        note->check();
    }
    EXPECT_EQ(told, (QStringList{"Dentist|in 3 minutes", "Dentist|in 2 minutes"}));
}

// Someone who can write the data folder puts something else under the record's name: no look waits on it, nothing
// is written through it, and no notice is lost to it.
TEST_F(PopupAlertsTest, ANoticeRecordThatIsNoPlainFileIsNeitherFollowedNorWaitedFor)
{
    const QString diary = NoteContext::forFolder(home()).mainDatabase();
    const QString record = mainwindow::noticeRecordPath(diary);
    for (const testsupport::Planted kind : testsupport::allPlanted()) {
        SCOPED_TRACE(testsupport::plantedName(kind));
        testsupport::plant(record, kind, "theirs\n");
        const QFileInfo planted(record);
        const QString target = planted.symLinkTarget();
        mainwindow::ReminderNoticeRecord first;
        mainwindow::ReminderNoticeRecord second;
        EXPECT_TRUE(first.claim(diary, 1, at(10, 5)));
        EXPECT_TRUE(second.claim(diary, 1, at(10, 5))) << "told by each program rather than by none";
        EXPECT_FALSE(first.claim(diary, 1, at(10, 5))) << "but once by each";
        if (kind == testsupport::Planted::LinkToFile) {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), "theirs\n");
        }
        testsupport::removePlanted(record);
    }
}

TEST_F(PopupAlertsTest, ARunningOrganiserIsFoundByItsBeaconWithoutBeingRaised)
{
    PopupAlerts::Hooks hooks;
    hooks.now = [this] { return clock; };
    hooks.notify = [this](const QString& title, const QString&) { told << title; };
    PopupAlerts watch(NoteContext::forFolder(home()), hooks);
    clock = at(10, 3);
    {
        const platform::InstanceBeacon organiser(platform::beaconPath("zeltoplan", home()));
        ASSERT_TRUE(organiser.isListening());
        int raised = 0;
        QObject::connect(&organiser, &platform::InstanceBeacon::raiseRequested, [&raised] { ++raised; });
        watch.check();
        QCoreApplication::processEvents();
        EXPECT_EQ(raised, 0);
        EXPECT_TRUE(told.isEmpty());
    }
    // Closed: the next appointment is the note's to tell.
    clock = at(10, 28);
    watch.check();
    EXPECT_EQ(told, QStringList{"Bank"});
}

TEST_F(PopupAlertsTest, TheNoteKeepsTheWatchRunning)
{
    frmSticky note(NoteContext::forFolder(home()));
    EXPECT_TRUE(note.popupAlerts().timer().isActive());
    EXPECT_GT(note.popupAlerts().timer().interval(), 0);
    EXPECT_LE(note.popupAlerts().timer().interval(), 60000);
}

} // namespace
