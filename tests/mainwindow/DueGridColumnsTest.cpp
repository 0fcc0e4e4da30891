/*
 * Checks what the due grids show and accept: row colours and weekdays, sorting by a heading, keys
 * in the event subject box, the tip of a clicked event, and the formatting and parsing of cells.
 * The row tests load a real table into a RecordsetModel, and a styler that reads the shared mark
 * context decides each row's look. They change that context and restyle to see the effect without
 * reading the records again. The other tests call the functions directly with fixed dates and a
 * fixed locale.
 */
#include "mainwindow/DueGridColumns.h"

#include "MainDbFixture.h"
#include "mainwindow/basQueries.h"

#include <Qt>
#include <gtest/gtest.h>

using mainwindow::DueGrid;
using mainwindowtest::at;
namespace AC = mainwindow::AppointmentsColumn;
namespace EC = mainwindow::EventsColumn;

namespace {

// A fixed locale keeps the weekday names and the dollar sign independent of the machine that runs
// the tests.
const QLocale kUs(QLocale::English, QLocale::UnitedStates);

class RowMarksTest : public mainwindowtest::MainDbFixture
{
protected:
    // Connects columns, records and styler in the way one grid needs. The styler refers to the
    // fixture's context and does not copy it, so a test can alter the context and call
    // model.restyle().
    void show(DueGrid grid, const data::SqlQuery& query)
    {
        model.setColumns(mainwindow::dueGridColumns(grid, {"mm/dd/yyyy", kUs}));
        ASSERT_TRUE(model.setSource({dataPath(), mainwindow::dueGridTable(grid), query}).ok());
        model.setRowStyler([this, grid](const common::RecordsetModel& m, int row, common::RowLook& look) {
            if (grid == DueGrid::Events)
                mainwindow::markEventRow(m, row, context, look);
            else
                mainwindow::markAppointmentRow(m, row, context, look);
        });
    }
    // The style of each column 1 to `last` of a row, joined by "|".
    QString styles(int row, int last)
    {
        // Column 0, the ID, is left out. A row without any style still yields the separators: four
        // bars for five columns.
        QStringList out;
        for (int c = 1; c <= last; ++c)
            out << model.rowLook(row).style(c);
        return out.join(u'|');
    }
    QString text(int row, int column) { return model.index(row, column).data().toString(); }

    common::RecordsetModel model;
    // Today is Wednesday 17 December 2003, no appointment is reminded, and there is neither a
    // period end nor a shown range until a test sets one.
    mainwindow::RowMarkContext context{QDate(2003, 12, 17), "mm/dd/yyyy", 0, {}, kUs, {}, {}};
};

TEST_F(RowMarksTest, TodaysAppointmentsAndTheReminded)
{
    insert("APPOINTMENTS", {{"DATE", at(2003, 12, 17)}, {"APPTIME", "08:00 AM"}, {"APPOINTMENT", "a"}});
    // The date carries a time of 14:00, which must not keep the row from counting as today's.
    insert("APPOINTMENTS", {{"DATE", at(2003, 12, 17, 14, 0)}, {"APPTIME", "02:00 PM"}, {"APPOINTMENT", "b"}});
    insert("APPOINTMENTS", {{"DATE", at(2003, 12, 16)}, {"APPTIME", "02:00 PM"}, {"APPOINTMENT", "c"}});
    // The second record inserted; its row shows the reminder in the third column and keeps TODAY
    // in the others.
    context.reminderAppointmentId = 2;
    show(DueGrid::Appointments, {"select * from [APPOINTMENTS] ORDER BY [ID]", {}});
    EXPECT_EQ(styles(0, 5), "TODAY|TODAY|TODAY|TODAY|TODAY");
    EXPECT_EQ(styles(1, 5), "TODAY|TODAY|WARNING|TODAY|TODAY");
    EXPECT_EQ(styles(2, 5), "||||");
    EXPECT_EQ(text(0, AC::Day), "Wed");
    EXPECT_EQ(text(2, AC::Day), "Tue");
    EXPECT_EQ(text(0, AC::Date), "12/17/2003");
    EXPECT_EQ(text(1, AC::Time), "02:00 pm");

    // The same appointment on another day is never marked as reminded.
    context.reminderAppointmentId = 3;
    model.restyle();
    EXPECT_EQ(styles(2, 5), "||||");
}

TEST_F(RowMarksTest, EventDaysCardsAndPictures)
{
    // The file must exist for the picture mark, but its content is plain text, so the mark does
    // not depend on a readable image.
    const QString picture = writeHomeFile("kim.jpg", "jpeg");
    insert(
        "EVENTS",
        {{"DATE", at(1990, 12, 17)}, {"SUBJECT", "birthday"}, {"EVENT", "Kim"}, {"Card", true}, {"FILENAME", picture}});
    insert("EVENTS", {{"DATE", at(1990, 2, 2)},
                      {"SUBJECT", "BIRTHDAY"},
                      {"EVENT", "Lee"},
                      {"Card", false},
                      {"FILENAME", homeFile("gone.jpg")}});
    insert("EVENTS", {{"DATE", at(1990, 2, 2)}, {"SUBJECT", "BIRTHDAY PARTY"}, {"EVENT", "Max"}, {"Card", true}});
    insert("EVENTS", {{"DATE", at(2000, 2, 29)}, {"SUBJECT", "ANNIVERSARY"}, {"EVENT", "Leap"}});
    show(DueGrid::Events, {"select * from [EVENTS] ORDER BY [ID]", {}});

    // Month and day match today although the year is 1990. The subject is matched without regard
    // to case, so the wanted card turns the Buy and Sent columns green, and the existing file
    // marks the picture column.
    EXPECT_EQ(styles(0, 8), "TODAY|TODAY|TODAY|TODAY|TODAY|GREEN|GREEN|PICTURE");
    EXPECT_EQ(text(0, EC::Day), "Wed"); // this month: this year's weekday
    // No card is wanted here and the named file does not exist, so neither mark appears.
    EXPECT_EQ(styles(1, 8), "|||||||");
    EXPECT_EQ(text(1, EC::Day), "Fri"); // no period end: the stored date's weekday
    EXPECT_EQ(styles(2, 8), "|||||||"); // only an exact BIRTHDAY wants a card
    EXPECT_EQ(text(2, EC::Day), "Fri");

    context.periodEnd = "12/31/2004";
    model.restyle();
    EXPECT_EQ(text(1, EC::Day), "Mon"); // 2 February 2004
    // "BIRTHDAY PARTY" is not an exact match, so it keeps the weekday of its stored date in 1990
    // while the plain BIRTHDAY moves to 2004.
    EXPECT_EQ(text(2, EC::Day), "Fri");
    context.periodEnd = "12/31/2003";
    model.restyle();
    EXPECT_EQ(text(3, EC::Day), "Sat"); // 29 February falls on Saturday 1 March 2003
}

// A week across a year end shows each yearly event on the weekday of the day it falls on in that week, also right
// after a start, when PeriodEnd holds today while the lists keep the week.
TEST_F(RowMarksTest, AYearlyEventInAWeekAcrossTheYearEndTakesItsOwnYear)
{
    insert("EVENTS", {{"DATE", at(2000, 12, 30)}, {"SUBJECT", "BIRTHDAY"}, {"EVENT", "Ida"}});
    insert("EVENTS", {{"DATE", at(2028, 1, 1)}, {"SUBJECT", "HOLIDAY"}, {"EVENT", "New Year"}});
    // The shown week runs from Monday 27 December 2027 to Sunday 2 January 2028, so the two events
    // fall into different years.
    context.shownStart = QDate(2027, 12, 27);
    context.shownEnd = QDate(2028, 1, 2);
    for (const QDate today : {QDate(2027, 12, 28), QDate(2028, 1, 1)}) {
        SCOPED_TRACE(today.toString(Qt::ISODate).toStdString());
        context.today = today;
        // Taking the year from this value alone would give wrong days: with today on 1 January
        // 2028, 30 December would become a Saturday in 2028 instead of the Thursday in 2027.
        context.periodEnd = today.toString(QStringLiteral("MM/dd/yyyy"));
        show(DueGrid::Events, {"select * from [EVENTS] ORDER BY [ID]", {}});
        EXPECT_EQ(text(0, EC::Day), "Thu"); // 30 December 2027
        EXPECT_EQ(text(1, EC::Day), "Sat"); // 1 January 2028
    }
    data::AppGlobals g;
    g.ShortDateFormat = QStringLiteral("mm/dd/yyyy");
    // With 2 the week begins on Monday, so Tuesday 28 December 2027 gives the range from the 27th
    // to 2 January.
    g.WeekStartDay = 2;
    mainwindow::ApplyPeriod(g, mainwindow::PeriodChoice::ThisWeek, QDate(2027, 12, 28), kUs);
    // Has to follow ApplyPeriod, as the point is that setting today leaves the queried range
    // alone.
    mainwindow::SetToday(g, QDate(2027, 12, 28), kUs);
    EXPECT_EQ(g.QueriedStart, QDate(2027, 12, 27)) << "the lists keep the week";
    EXPECT_EQ(g.QueriedEnd, QDate(2028, 1, 2));
}

TEST(HeadingSort, EachClickSortsTheOtherWay)
{
    // The flag holds the direction of the next click: it is true after an ascending sort and false
    // after a descending one. An empty field returns no clause and leaves the flag as it was.
    mainwindow::HeadingSort sort;
    EXPECT_EQ(mainwindow::headingSortClause(sort, "APPTIME"), "[APPTIME]");
    EXPECT_EQ(mainwindow::headingSortClause(sort, "BILL"), "[BILL] desc"); // one switch for all grids
    EXPECT_FALSE(mainwindow::headingSortClause(sort, ""));                 // the picture column sorts nothing
    EXPECT_FALSE(sort.SortDescending);
    EXPECT_EQ(mainwindow::headingSortClause(sort, "MET"), "[MET]");
    EXPECT_TRUE(sort.SortDescending);
}

TEST(EventSubjectKeys, BackspaceAndDeleteOverASelection)
{
    struct Case
    {
        int key;
        int selectionStart;
        bool selected;
        // No value means that the function does not handle the key, which differs from an empty
        // string, the result that empties the box.
        std::optional<QString> result;
    };
    const QString text = "WEDDING";
    // Backspace keeps the text up to one character before the selection: start 3 leaves the first
    // two letters, "WE", and start 0 leaves the word whole. Delete from start 3 empties the text,
    // and from start 0 it is not handled. Without a selection Backspace is not handled either.
    const Case cases[] = {
        {Qt::Key_Backspace, 3, true, QString("WE")}, {Qt::Key_Backspace, 0, true, QString("WEDDING")},
        {Qt::Key_Delete, 3, true, QString("")},      {Qt::Key_Delete, 0, true, std::nullopt},
        {Qt::Key_Backspace, 3, false, std::nullopt}, {Qt::Key_A, 3, true, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mainwindow::eventSubjectKey(c.key, text, c.selectionStart, c.selected), c.result) << c.key;
}

TEST(EventToolTip, AgeAndStarSign)
{
    const QDate today(2003, 12, 17);
    // From 17 December 1990 to the same day in 2003 is exactly 13 years. The star sign appears
    // because the subject contains BIRTHDAY; the wedding below gets the age alone, 7 November to
    // 17 December being 1 month and 10 days.
    EXPECT_EQ(mainwindow::eventClickToolTip(at(1990, 12, 17), "Best BIRTHDAY ever", today),
              " Sagittarius -  13 years 0 months 0 days ");
    EXPECT_EQ(mainwindow::eventClickToolTip(at(2003, 11, 7), "WEDDING", today), " 0 years 1 months 10 days ");
    // Without a date there is no age to work out, so the tip is empty even for a birthday.
    EXPECT_TRUE(mainwindow::eventClickToolTip({}, "BIRTHDAY", today).isEmpty());
}

TEST(DueGridColumns, CaptionsAndHeadings)
{
    EXPECT_EQ(mainwindow::dueGridCaption(DueGrid::Events), "EVENTS eg  Birthdays, Anniversaries, Sports etc");
    QStringList headings;
    for (const common::GridColumn& c : mainwindow::dueGridColumns(DueGrid::Events, {"dd/mm/yyyy", kUs}))
        headings << c.heading + u'=' + c.field;
    // The lone "=" is the picture column, which has neither heading nor field. DAY names a field
    // that no stored column supplies in these tests; its text is worked out from the date.
    EXPECT_EQ(headings.join(u' '), "ID=ID DATE=DATE DAY=DAY EVENT=SUBJECT DETAILS=EVENT FILENAME=FILENAME "
                                   "Buy=CardPurchased Sent=CardSent = Card=Card");
    const auto bills = mainwindow::dueGridColumns(DueGrid::Bills, {"dd/mm/yyyy", kUs});
    EXPECT_EQ(bills[mainwindow::BillsColumn::Amount].format(12.5), "$12.50");
    // The parser accepts the form in which amounts are shown, dollar sign and thousands comma
    // included.
    EXPECT_EQ(bills[mainwindow::BillsColumn::Amount].parse("$1,234.50").toDouble(), 1234.5);
    // The date format given above is day first, so this text means 5 January and not 1 May.
    EXPECT_EQ(bills[mainwindow::BillsColumn::Date].parse("05/01/2003").toDateTime(), at(2003, 1, 5));
    // An emptied cell means no date; other text is kept as typed, for the grid to refuse.
    EXPECT_FALSE(bills[mainwindow::BillsColumn::Date].parse("  ").isValid());
    EXPECT_EQ(bills[mainwindow::BillsColumn::Date].parse(" soon ").toString(), "soon");

    // Times are stored in the time list's form and shown in small letters; other texts stay as typed.
    const auto apps = mainwindow::dueGridColumns(DueGrid::Appointments, {"dd/mm/yyyy", kUs});
    // A reference into apps, so that list has to stay in scope while the column is used.
    const common::GridColumn& time = apps[AC::Time];
    // "14:30" turns into "02:30 PM" and a missing minute part becomes ":00". "25:00" is no time of
    // day and is kept unchanged, while " All Day " loses just its outer blanks.
    const QList<std::pair<QString, QString>> typed = {
        {"9:05 am", "09:05 AM"}, {"14:30", "02:30 PM"},    {"12:00 AM", "12:00 AM"},
        {"2 PM", "02:00 PM"},    {" All Day ", "All Day"}, {"25:00", "25:00"},
    };
    for (const auto& [text, stored] : typed)
        EXPECT_EQ(time.parse(text).toString(), stored) << text.toStdString();
    EXPECT_EQ(time.format("08:00 AM"), "08:00 am");
    EXPECT_EQ(time.format("All Day"), "All Day");
}

} // namespace
