/*
 * Tests the birthday greetings, which go from rows of the EVENTS table to mailto links and back to
 * the table as the date of the last mail. The fixture inserts events, runs the greetings for a
 * chosen day, and compares the recorded links and stored dates. That stored date is what stops a
 * second greeting on the same day, so most checks look at links and dates together. No mail
 * program is needed, because a recorder takes the links and can be told to fail.
 */
#include "common/BirthdayGreetings.h"

#include "DbFixture.h"
#include "support/LaunchRecorder.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace {

using commontest::day;

class BirthdayGreetingsTest : public commontest::DbFixture
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        m_data = makeDatabase(data::DatabaseFile::Main);
    }

    // The date is fixed at 12 March 2024, inside the period that greet() reads, so a test varies
    // only what decides about the greeting. Without a last mail date the column stays empty.
    qint64 event(const QString& subject, const QString& name, bool email, const QVariant& address,
                 const QVariant& last = {})
    {
        return insert(m_data, "EVENTS",
                      {{"DATE", day(2024, 3, 12)},
                       {"SUBJECT", subject},
                       {"EVENT", name},
                       {"EMAIL", email},
                       {"EmailAddress", address},
                       {"LastEmailDate", last}});
    }
    QString lastEmailDate(qint64 id)
    {
        return scalar(m_data, "SELECT [LastEmailDate] FROM [EVENTS] WHERE [ID]=?", {id}).toString();
    }

    // The period starts on 1 March 2024, which leaves out an event of 1 February. Ordering by ID
    // makes the links come in the order of insertion, which the list comparisons rely on.
    dao::Status greet(QDate today)
    {
        common::BirthdayRun run;
        run.dataPath = m_data;
        run.events = {"SELECT * FROM [EVENTS] WHERE [DATE] >= ? ORDER BY [ID]", {day(2024, 3, 1)}};
        run.shortDateFormat = "dd/mm/yyyy";
        run.today = today;
        run.locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
        return common::SendBirthdayGreetings(run);
    }

    // The name goes in unencoded, so this suits only names that need no percent encoding. %0D%0A
    // is the line break after the salutation.
    static QString link(const QString& address, const QString& name)
    {
        return "mailto:" + address + "?subject=BIRTHDAY&body=Dear%20" + name +
               "%0D%0AHOPE%20YOU%20HAVE%20A%20VERY%20HAPPY%20BIRTHDAY";
    }

    QString m_data;
    testsupport::LaunchRecorder mail;
};

TEST_F(BirthdayGreetingsTest, WhichEventsGetAGreetingOncePerDay)
{
    const qint64 fresh = event("Birthday", "Ann", true, "ann@example.org");
    const qint64 greetedToday = event("BIRTHDAY", "Ben", true, "ben@example.org", "12/03/2024");
    const qint64 greetedYesterday = event("birthday", "Cy", true, "cy@example.org", "11/03/2024");
    // Text that is no date cannot equal today, so this event is greeted and the text replaced by
    // the day's date.
    const qint64 notADate = event("Birthday", "Di", true, "di@example.org", "someday");
    const qint64 blankAddress = event("Birthday", "Ed", true, "   ");
    const qint64 noAddress = event("Birthday", "Flo", true, QVariant());
    const qint64 notMarked = event("Birthday", "Gus", false, "gus@example.org");
    const qint64 anniversary = event("Anniversary", "Hal", true, "hal@example.org");
    // Inserted directly because event() always uses a date inside the period.
    const qint64 outOfPeriod = insert(m_data, "EVENTS",
                                      {{"DATE", day(2024, 2, 1)},
                                       {"SUBJECT", "Birthday"},
                                       {"EVENT", "Ivy"},
                                       {"EMAIL", true},
                                       {"EmailAddress", "ivy@example.org"}});

    ASSERT_TRUE(greet(QDate(2024, 3, 12)).ok());
    EXPECT_EQ(mail.opened(), (QStringList{link("ann@example.org", "Ann"), link("cy@example.org", "Cy"),
                                          link("di@example.org", "Di")}));
    // Ben got no link in this run; his date was there already. The other three were written by it.
    for (const qint64 id : {fresh, greetedToday, greetedYesterday, notADate})
        EXPECT_EQ(lastEmailDate(id), "12/03/2024") << id;
    for (const qint64 id : {blankAddress, noAddress, notMarked, anniversary, outOfPeriod})
        EXPECT_EQ(lastEmailDate(id), "") << id;

    // A second start the same day prepares nothing; the next day every greeting comes again.
    ASSERT_TRUE(greet(QDate(2024, 3, 12)).ok());
    EXPECT_EQ(mail.opened().size(), 3);
    ASSERT_TRUE(greet(QDate(2024, 3, 13)).ok());
    // Three links from the first day plus four now, for Ann, Ben, Cy and Di: Ben's stored date no
    // longer equals today.
    EXPECT_EQ(mail.opened().size(), 7);
    EXPECT_EQ(lastEmailDate(greetedToday), "13/03/2024");
}

// The date is stored only once the link has been opened. Writing it earlier would mark the
// greeting as done and the next start would skip it.
TEST_F(BirthdayGreetingsTest, AGreetingTheMailProgramNeverGotIsNotCounted)
{
    const qint64 first = event("Birthday", "Ann", true, "ann@example.org");
    const qint64 second = event("Birthday", "Ben", true, "ben@example.org");
    mail.setSucceeds(false);
    const dao::Status failed = greet(QDate(2024, 3, 12));
    ASSERT_FALSE(failed.ok());
    EXPECT_TRUE(failed.error().description.contains("ann@example.org"));
    EXPECT_EQ(mail.opened().size(), 1); // the walk ends at the first failure
    EXPECT_EQ(lastEmailDate(first), "");
    EXPECT_EQ(lastEmailDate(second), "");

    // Neither event was dated by the failed run, so a retry on the same day still reaches both.
    mail.setSucceeds(true);
    ASSERT_TRUE(greet(QDate(2024, 3, 12)).ok());
    EXPECT_EQ(lastEmailDate(first), "12/03/2024");
    EXPECT_EQ(lastEmailDate(second), "12/03/2024");
}

// This overload takes its query and date format from the program's globals and reports a failure
// in a message, so the answer must be scripted before the call.
TEST_F(BirthdayGreetingsTest, TheProgramsRunShowsItsFailure)
{
    event("Birthday", "Ann", true, "ann@example.org");
    data::AppGlobals& g = data::appGlobals();
    g.EventsQuery = {"SELECT * FROM [EVENTS]", {}};
    g.ShortDateFormat = "dd/mm/yyyy";
    mail.setSucceeds(false);
    testsupport::ScriptedAnswers script;
    script.answer(dialogs::Answer::OK);
    common::SendBirthdayGreetings(QDate(2024, 3, 12));
    EXPECT_EQ(script.lastMessage(), "The mail program could not be opened for the birthday greeting to "
                                    "ann@example.org.");

    g.EventsQuery = {};
    common::SendBirthdayGreetings(QDate(2024, 3, 12)); // no period yet: nothing to read
    // The one recorded link is the failed attempt above; the empty query added none.
    EXPECT_EQ(mail.opened().size(), 1);
}

TEST_F(BirthdayGreetingsTest, MailLinksOfTypedAddresses)
{
    common::SendMailTo("no address here");
    common::SendMailTo("");
    EXPECT_TRUE(mail.opened().isEmpty());
    common::SendMailTo("ann@example.org");
    common::SendMailTo(" not really@valid ");
    // The question mark and equals sign are encoded, so the typed cc stays part of the address and
    // cannot become a header field of the mail. Text without an @ opens nothing, and spaces are
    // encoded rather than trimmed.
    common::SendMailTo("ann@example.org?cc=eve@example.org");
    EXPECT_EQ(mail.opened(), (QStringList{"mailto:ann@example.org", "mailto:%20not%20really@valid%20",
                                          "mailto:ann@example.org%3Fcc%3Deve@example.org"}));

    EXPECT_TRUE(common::ComposeBirthdayMail("Zoë", "Party", "", "zoe@example.org"));
    EXPECT_EQ(mail.opened().last(), "mailto:zoe@example.org?subject=Party"); // no body for another subject
    EXPECT_EQ(common::BirthdayBody("Ann"), "Dear Ann\r\nHOPE YOU HAVE A VERY HAPPY BIRTHDAY");
}

} // namespace
