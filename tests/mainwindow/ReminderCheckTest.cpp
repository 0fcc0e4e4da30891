/*
 * Checks appointment reminders from the data file to the desktop notice. readTodayAppointments
 * fetches the day's rows, and CheckAppointments turns them, with the time, the settings and the
 * previous panel, into the panel to show. missedReminders finds rows whose whole reminder time
 * passed between two checks, and missedReminderPanel builds the panel for one of them.
 * reminderNotice then words a panel as a title and a body. Apart from the fixture at the end, the
 * tests pass in rows and times directly and need neither file nor clock.
 */
#include "mainwindow/ReminderCheck.h"

#include "MainDbFixture.h"

#include <gtest/gtest.h>

using mainwindow::ReminderPanel;
using mainwindow::TodayAppointment;
using mainwindowtest::at;

namespace {

const QLocale kUs(QLocale::English, QLocale::UnitedStates);
// An appointment at 10:03 therefore counts as three minutes away, although only two and a half
// remain.
const QDateTime kNow = at(2003, 12, 17, 10, 0, 30); // seconds do not count

// The defaults make a row that can remind, unmet and on kNow's day, so a test changes only what it
// is about.
TodayAppointment appointment(double id, const QString& time, const QString& text = "Dentist", bool met = false,
                             QDate day = QDate(2003, 12, 17))
{
    return {id, at(day.year(), day.month(), day.day()), time, text, met};
}

mainwindow::ReminderSettings settings(int before, int after, bool wanted = true)
{
    // The casts are needed because braces do not allow an int variable to be narrowed to 16 bits.
    return {static_cast<std::int16_t>(before), static_cast<std::int16_t>(after), wanted, "mm/dd/yyyy"};
}

enum class Shown { None, Close, Begun };

// Any visible panel that is not red counts as close. That its colour is then green is checked
// separately, in LastRowFillsAndAnyBegunRowTurnsRed.
Shown shown(const ReminderPanel& p)
{
    if (!p.visible)
        return Shown::None;
    return p.background == mainwindow::kReminderRed ? Shown::Begun : Shown::Close;
}

TEST(ReminderWindow, MinutesBeforeAndAfter)
{
    struct Case
    {
        int before;
        int after;
        const char* time;
        Shown expected;
    };
    // With 3 before, 10:03 is shown and 10:04 is not. The minutes after include the starting
    // minute: with 1, 10:00 is shown and 09:59 is not, and with 5, four minutes past is shown and
    // five is not. A zero on either side also hides an appointment that starts right now.
    const Case cases[] = {
        {3, 1, "10:03 AM", Shown::Close}, {3, 1, "10:04 AM", Shown::None}, {3, 1, "10:01 AM", Shown::Close},
        {3, 1, "10:00 AM", Shown::Begun}, {3, 1, "09:59 AM", Shown::None}, {3, 0, "10:00 AM", Shown::None},
        {3, 5, "09:56 AM", Shown::Begun}, {3, 5, "09:55 AM", Shown::None}, {0, 5, "10:00 AM", Shown::None},
        {0, 5, "10:02 AM", Shown::None},  {10, 1, "10:10", Shown::Close}, // a 24-hour time reads too
    };
    for (const Case& c : cases) {
        const ReminderPanel p =
            mainwindow::CheckAppointments({appointment(7, c.time)}, kNow, settings(c.before, c.after), {}, kUs);
        EXPECT_EQ(shown(p), c.expected) << c.before << "/" << c.after << " " << c.time;
        // Id 0 and alignment 7 are what a panel without a reminder carries when nothing was shown
        // before.
        EXPECT_EQ(p.appointmentId, c.expected == Shown::None ? 0 : 7) << c.time;
        EXPECT_EQ(p.infoAlignment, c.expected == Shown::None ? 7 : 1) << c.time;
    }
}

TEST(ReminderWindow, RowsThatNeverRemind)
{
    // The rows at 10:02 are two minutes away and would remind by their time alone. What rules them
    // out is the met mark, the other day or the missing date; the other two have no time to count
    // from.
    const QList<TodayAppointment> rows = {
        appointment(1, "All Day"),
        appointment(2, "10:02 AM", "Kept", true),
        appointment(3, "10:02 AM", "Tomorrow's", false, QDate(2003, 12, 18)),
        appointment(4, "  "),
        {5, QDateTime(), "10:02 AM", "No date", false},
    };
    EXPECT_EQ(shown(mainwindow::CheckAppointments(rows, kNow, settings(3, 1), {}, kUs)), Shown::None);
    // The row would be due, but reminders as a whole are switched off.
    EXPECT_EQ(shown(mainwindow::CheckAppointments({appointment(6, "10:02 AM")}, kNow, settings(3, 1, false), {}, kUs)),
              Shown::None);
}

TEST(ReminderWindow, LastRowFillsAndAnyBegunRowTurnsRed)
{
    // In the list's order; the earlier one has begun, the later one is close.
    const QList<TodayAppointment> rows = {appointment(1, "10:00 AM", "Begun"), appointment(2, "10:02 AM", "Close")};
    const ReminderPanel p = mainwindow::CheckAppointments(rows, kNow, settings(3, 1), {}, kUs);
    // The colour and the text can come from different rows: red is set by the first and stays,
    // while id, caption and tool tip are those of the last.
    EXPECT_EQ(shown(p), Shown::Begun);
    EXPECT_EQ(p.foreground, QColor(Qt::white));
    EXPECT_EQ(p.appointmentId, 2);
    EXPECT_EQ(p.caption, " Appointment Reminder 10:02 AM ");
    EXPECT_EQ(p.toolTip, " Appointment scheduled for 12/17/2003 10:02 AM ");

    // The second row alone gives green with black text, which proves that the red above came from
    // the first.
    const ReminderPanel close = mainwindow::CheckAppointments({rows[1]}, kNow, settings(3, 1), {}, kUs);
    EXPECT_EQ(close.background, mainwindow::kReminderGreen);
    EXPECT_EQ(close.foreground, QColor(Qt::black));
}

TEST(ReminderWindow, RemindersMissedWhileTheClockWaited)
{
    // The clock waited from 10:00 to 10:20; warnings 3 minutes before and 1 after.
    const QDateTime since = at(2003, 12, 17, 10, 0, 10);
    const QDateTime now = at(2003, 12, 17, 10, 20, 5);
    // A row is missed when its whole reminder time fell inside the wait. For 10:05 that is 10:02
    // to 10:05, and for 10:19 it ends one minute before now. The one at 10:02 was already showing
    // from 09:59, and those at 10:20 and 10:22 are still within their time at 10:20, so the
    // ordinary check shows them.
    const QList<TodayAppointment> rows{
        appointment(1, "10:05 AM", "Missed"),      appointment(2, "10:02 AM", "Shown before the wait"),
        appointment(3, "10:22 AM", "Shown now"),   appointment(4, "10:20 AM", "Begun now"),
        appointment(5, "10:19 AM", "Just missed"), appointment(6, "10:10 AM", "Kept", true),
        appointment(7, "All Day", "No time"),      appointment(8, "10:10 AM", "Yesterday", false, QDate(2003, 12, 16)),
    };
    QList<double> ids;
    for (const TodayAppointment& row : mainwindow::missedReminders(rows, since, now, settings(3, 1), kUs))
        ids << row.id;
    EXPECT_EQ(ids, (QList<double>{1, 5}));
    EXPECT_TRUE(mainwindow::missedReminders(rows, since, now, settings(3, 1, false), kUs).isEmpty());
    EXPECT_TRUE(mainwindow::missedReminders(rows, since, now, settings(0, 5), kUs).isEmpty());
    // Without an earlier check there is no wait to measure, so the day's past appointments are not
    // all reported as missed.
    EXPECT_TRUE(mainwindow::missedReminders(rows, QDateTime(), now, settings(3, 1), kUs).isEmpty());
    // Ticks six seconds apart miss nothing.
    EXPECT_TRUE(mainwindow::missedReminders(rows, now.addSecs(-6), now, settings(3, 1), kUs).isEmpty());

    const ReminderPanel missed = mainwindow::missedReminderPanel(rows[0], now, settings(3, 1), kUs);
    EXPECT_EQ(shown(missed), Shown::Begun);
    EXPECT_EQ(missed.appointmentId, 1);
    // From 10:20 back to 10:05. The minutes remaining turn negative once an appointment has begun.
    EXPECT_TRUE(missed.tag.contains(" -15 minute/s remaining")) << missed.tag.toStdString();
}

TEST(ReminderWindow, ReminderText)
{
    const ReminderPanel p =
        mainwindow::CheckAppointments({appointment(9, "09:58 AM", "Call the bank")}, kNow, settings(3, 5), {}, kUs);
    // Compared as one text, because the line breaks, the tabs, the row of 85 dashes and the
    // differing AM and am all belong to it.
    EXPECT_EQ(p.tag, " Appointment scheduled for \r\n\t12/17/2003 09:58 AM\r\n It is Now \t12/17/2003 10:00 am\r\n"
                     " -2 minute/s remaining\r\n" +
                         QString(85, u'-') + "\r\n Call the bank");
}

// The desktop notice reads as a message: the appointment as its title, its time once in the locale's short form
// and the minutes left in words; the message window's text stays the panel's tag.
TEST(ReminderWindow, NoticeTellsTheAppointmentAndItsMinutes)
{
    struct Case
    {
        const char* time;
        const char* text;
        int after;
        const char* title;
        const char* body;
    };
    // Between them the cases cover the singular minute, a time with seconds, a line break that
    // becomes a space in the title, an empty text that is replaced by a general title, and a
    // 24-hour time told in the locale's 12-hour form.
    const Case cases[] = {
        {"10:01 AM", "Yoga \u5C71\u7530", 1, "Yoga \u5C71\u7530", "Today at 10:01 AM, in 1 minute"},
        {"10:03:00 AM", "Dentist", 1, "Dentist", "Today at 10:03 AM, in 3 minutes"},
        {"10:00 AM", "Call the bank\r\nabout the loan", 1, "Call the bank about the loan", "Today at 10:00 AM, now"},
        {"09:58 AM", "", 5, "Appointment", "Today at 9:58 AM, began 2 minutes ago"},
        {"23:58", "Night shift", 1, "Night shift", "Today at 11:58 PM, in 3 minutes"},
    };
    for (const Case& c : cases) {
        // The late appointment needs a clock of its own: at 23:55 it is three minutes away, while
        // the other cases lie around ten o'clock.
        const QDateTime now = QString::fromLatin1(c.time) == "23:58" ? at(2003, 12, 17, 23, 55, 0) : kNow;
        const ReminderPanel p =
            mainwindow::CheckAppointments({appointment(9, QString::fromLatin1(c.time), QString::fromUtf8(c.text))}, now,
                                          settings(3, c.after), {}, kUs);
        // Without a visible panel the notice below would have no reminder to tell of.
        ASSERT_TRUE(p.visible) << c.time;
        const mainwindow::ReminderNotice notice = mainwindow::reminderNotice(p, kUs);
        EXPECT_EQ(notice.title, QString::fromUtf8(c.title)) << c.time;
        EXPECT_EQ(notice.body, QString::fromUtf8(c.body)) << c.time;
    }
    // A reminder that fell due while no check ran says how long ago it began.
    const ReminderPanel missed =
        mainwindow::missedReminderPanel(appointment(1, "09:45 AM", "Bus"), kNow, settings(3, 1), kUs);
    // With 1 minute after, the ordinary check would no longer show 09:45 at 10:00. The panel for
    // missed reminders is built regardless of that limit.
    EXPECT_EQ(mainwindow::reminderNotice(missed, kUs).body, "Today at 9:45 AM, began 15 minutes ago");
}

TEST(ReminderWindow, BothWarningsOffOnlyHides)
{
    // A panel left from an earlier check, with values that are easy to recognise if they survive.
    ReminderPanel before;
    before.visible = true;
    before.tag = "kept";
    before.appointmentId = 12;
    before.infoAlignment = 1;
    // The row is one minute away, but with both warnings at 0 the rows do not count: the earlier
    // panel comes back with only its visibility changed.
    const ReminderPanel p =
        mainwindow::CheckAppointments({appointment(7, "10:01 AM")}, kNow, settings(0, 0), before, kUs);
    EXPECT_FALSE(p.visible);
    EXPECT_EQ(p.tag, "kept");
    EXPECT_EQ(p.appointmentId, 12);

    // Any other setting starts each check from scratch.
    const ReminderPanel reset = mainwindow::CheckAppointments({}, kNow, settings(0, 5), before, kUs);
    EXPECT_FALSE(reset.visible);
    EXPECT_TRUE(reset.tag.isEmpty());
    EXPECT_EQ(reset.appointmentId, 0);
    EXPECT_EQ(reset.infoAlignment, 7);
}

class TodayAppointmentsTest : public mainwindowtest::MainDbFixture
{
};

TEST_F(TodayAppointmentsTest, OnlyTodaysRowsInTheListOrder)
{
    insert("APPOINTMENTS", {{"DATE", at(2003, 12, 17)}, {"APPTIME", "09:00 AM"}, {"APPOINTMENT", "A"}});
    // The time of day stored in DATE does not take the row out of its day. B is added after A with
    // the same APPTIME and still comes first, so the list does not follow the order of insertion.
    insert("APPOINTMENTS", {{"DATE", at(2003, 12, 17, 15, 0)}, {"APPTIME", "09:00 AM"}, {"APPOINTMENT", "B"}});
    insert("APPOINTMENTS", {{"DATE", at(2003, 12, 16)}, {"APPTIME", "09:00 AM"}, {"APPOINTMENT", "Yesterday"}});
    insert("APPOINTMENTS", {{"DATE", at(2003, 12, 18)}, {"APPTIME", "09:00 AM"}, {"APPOINTMENT", "Tomorrow"}});
    const auto rows = mainwindow::readTodayAppointments(dataPath(), QDate(2003, 12, 17));
    ASSERT_TRUE(rows.ok());
    // Stops here on a wrong count, since at() must not be called beyond the end.
    ASSERT_EQ(rows->size(), 2);
    EXPECT_EQ(rows->at(0).appointment, "B");
    EXPECT_EQ(rows->at(1).appointment, "A");
    EXPECT_EQ(rows->at(1).appTime, "09:00 AM");
    EXPECT_EQ(rows->at(1).id, 1);

    // A missing file is a failure, which differs from a day without appointments.
    EXPECT_FALSE(mainwindow::readTodayAppointments(homeFile("moved.mdb"), QDate(2003, 12, 17)).ok());
}

} // namespace
