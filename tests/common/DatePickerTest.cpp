/*
 * Exercises a date picker from the bottom up: the month grid and the request-code lookup as plain
 * functions, the model that reads an opening text and tracks the chosen day, then the window that
 * shows the model and hands text back through a callback. Grid cells count from 0 at the Sunday of
 * the first week, so day d sits at the index of day one plus d minus 1. Model tests that check the
 * changed state set the opening text first and then load the same text as the date. Window tests
 * collect what the callback receives in one list.
 */
#include "common/DatePickerModel.h"
#include "common/DateRequestCodes.h"
#include "common/MonthGrid.h"
#include "common/frmCalendarDrop.h"
#include "platform/VbRuntime.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <gtest/gtest.h>

using common::DatePickerModel;
using common::DayCellMark;

namespace {

// Passed in as today, so results do not depend on the day the tests run. December 2003 starts in
// cell 1, so in this month the day number and the cell index are equal.
const QDate kToday(2003, 12, 17);

// A text in this form opens the model as unchanged, whereas "Dec 25 2003 10:30" counts as changed.
QString shortDate(QDate date)
{
    return vb::Format(date, u"Short Date");
}

// First and last filled cell and the number of filled cells.
struct Fill
{
    // Stays -1, like last, when no cell holds a day.
    int first = -1;
    int last = -1;
    int count = 0;
};

// Day 0 marks a blank cell. The scan does not stop at a gap, so a missing day shows as a count
// below last - first + 1.
Fill fillOf(const common::MonthCells& cells)
{
    Fill f;
    for (int i = 0; i < common::kMonthCells; ++i) {
        if (cells[static_cast<std::size_t>(i)].day == 0)
            continue;
        if (f.first < 0)
            f.first = i;
        f.last = i;
        ++f.count;
    }
    return f;
}

struct MonthCase
{
    // first is the cell index of day one and so the number of blank cells before it: 0 for a
    // Sunday, 6 for a Saturday.
    int year, month, first, days;
};

} // namespace

TEST(MonthGridFill, DayOneFallsOnItsWeekdayAndTheDayCountComesFromTheNextMonth)
{
    const MonthCase cases[] = {
        {2003, 3, 6, 31},  // starts on a Saturday with 31 days: cells 6-36, the sixth row in use
        {2003, 2, 6, 28},  // Saturday, no leap year
        {2004, 2, 0, 29},  // leap February starting on a Sunday
        {2100, 2, 1, 28},  // a century that is no leap year
        {2003, 12, 1, 31}, // December: counted from the first of January of the next year
        {5, 1, 6, 31},     // year 5 reads as 2005
    };
    for (const MonthCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1-%2").arg(c.year).arg(c.month).toStdString());
        const common::MonthCells cells = common::fillMonthCells(c.year, c.month, 0);
        const Fill f = fillOf(cells);
        EXPECT_EQ(f.first, c.first);
        EXPECT_EQ(f.count, c.days);
        // For March 2003 this is 6 + 31 - 1 = 36. Together with the count it proves that the
        // filled cells have no gap.
        EXPECT_EQ(f.last, c.first + c.days - 1);
        EXPECT_EQ(cells[static_cast<std::size_t>(f.last)].day, c.days);
    }
    // No first of a following month: the grid stays blank.
    EXPECT_EQ(fillOf(common::fillMonthCells(9999, 12, 25)).count, 0);
    // Day one is in cell 6, so the 31st is in cell 36, the last one filled.
    EXPECT_EQ(common::fillMonthCells(2003, 3, 31)[36].mark, DayCellMark::Chosen);
}

// An empty text and one that is no date end up alike: the model falls back to the given today, and
// "soon" is not kept for Cancel to write back.
TEST(DatePickerModelTest, OpeningOnNoDateShowsTodayAndCountsAsChanged)
{
    for (const QString& text : {QString(), QStringLiteral("soon")}) {
        DatePickerModel model(QStringLiteral("mm/dd/yyyy"), kToday);
        model.setOpeningText(text);
        model.DefaultDate(text);
        EXPECT_EQ(model.openingText(), QString()); // what Cancel writes back
        EXPECT_EQ(model.chosenDate().date(), kToday);
        EXPECT_EQ(model.cells()[17].day, 17); // 1 December 2003 is a Monday
        EXPECT_EQ(model.cells()[17].mark, DayCellMark::Chosen);
        EXPECT_TRUE(model.changed());
    }
}

TEST(DatePickerModelTest, AnUnchangedShortDateLeavesApplyOffUntilAnotherDayIsClicked)
{
    const QString opening = shortDate(QDate(2003, 3, 25));
    DatePickerModel model(QStringLiteral("mm/dd/yyyy"), kToday);
    model.setOpeningText(opening);
    model.DefaultDate(opening);
    EXPECT_FALSE(model.changed());
    // March 2003 starts in cell 6, so the 25th is in cell 30.
    EXPECT_EQ(model.cells()[30].mark, DayCellMark::Chosen);

    EXPECT_TRUE(model.clickDay(31)); // the 26th
    EXPECT_TRUE(model.changed());
    EXPECT_EQ(model.chosenDate(), vb::makeDate(QDate(2003, 3, 26)));
    EXPECT_EQ(model.cells()[31].mark, DayCellMark::Clicked);
    EXPECT_EQ(model.cells()[30].mark, DayCellMark::Ordinary); // the first mark is cleared
    EXPECT_TRUE(model.clickDay(30));
    // The changed state compares with the opening date and does not record clicks: going back to
    // the 25th clears it.
    EXPECT_FALSE(model.changed());

    // Blank cells before day 1 and after the last day ignore clicks.
    EXPECT_FALSE(model.clickDay(5));
    EXPECT_FALSE(model.clickDay(37));
    EXPECT_EQ(model.day(), 25);
}

TEST(DatePickerModelTest, UnderTheCLocaleTheProgramsDateOrderHoldsAndAnUnchangedDateLeavesApplyOff)
{
    for (const char* format : {"dd/mm/yyyy", "mm/dd/yyyy"}) {
        SCOPED_TRACE(format);
        const QString shortFormat = QString::fromLatin1(format);
        // 5 December can be read both ways: 05/12/2003 taken month first would be 12 May, so a
        // wrong order shows in the date.
        const QString opening = vb::Format(QDate(2003, 12, 5), shortFormat);
        DatePickerModel model(shortFormat, kToday, QLocale::c());
        model.setOpeningText(opening);
        model.DefaultDate(opening);
        EXPECT_EQ(model.chosenDate().date(), QDate(2003, 12, 5));
        EXPECT_FALSE(model.changed());
    }
}

TEST(DatePickerModelTest, ATextInAnotherFormCountsAsChangedAndKeepsItsTimeUntilADayIsClicked)
{
    DatePickerModel model(QStringLiteral("mm/dd/yyyy"), kToday);
    const QString opening = QStringLiteral("Dec 25 2003 10:30");
    model.setOpeningText(opening);
    model.DefaultDate(opening);
    // Unlike "soon", this text can be read as a date and is kept word for word.
    EXPECT_EQ(model.openingText(), opening);
    EXPECT_TRUE(model.changed());
    EXPECT_EQ(model.chosenDate(), vb::makeDate(QDate(2003, 12, 25), QTime(10, 30)));
    // Cell 25 holds the day already chosen, yet the click replaces the whole value and 10:30
    // becomes midnight.
    ASSERT_TRUE(model.clickDay(25)); // 1 December 2003 is a Monday
    EXPECT_EQ(model.chosenDate().time(), QTime(0, 0));
}

TEST(DatePickerModelTest, ScrollBarsChooseDayOneAndLeaveApplyAsItWas)
{
    const QString opening = shortDate(QDate(2003, 12, 20));
    DatePickerModel model(QStringLiteral("mm/dd/yyyy"), kToday);
    model.setOpeningText(opening);
    model.DefaultDate(opening);
    ASSERT_FALSE(model.changed());

    // A bar drops the 20th and takes day one, a day that exists in whatever month comes next.
    model.setMonth(1); // from December to January: the year stays
    EXPECT_EQ(model.year(), 2003);
    EXPECT_EQ(model.chosenDate(), vb::makeDate(QDate(2003, 1, 1)));
    EXPECT_EQ(model.cells()[3].day, 1); // 1 January 2003 is a Wednesday
    EXPECT_EQ(model.cells()[3].mark, DayCellMark::Chosen);
    // The date now differs from the opening one, but a bar does not evaluate the changed state as
    // a day click does.
    EXPECT_FALSE(model.changed());

    model.setYear(2004);
    EXPECT_EQ(model.chosenDate(), vb::makeDate(QDate(2004, 1, 1)));
    EXPECT_EQ(model.yearBarValue(), 2004);
    // January 2004 starts in cell 4, so cell 5 is the 2nd.
    EXPECT_TRUE(model.clickDay(5)); // 1 January 2004 is a Thursday
    EXPECT_EQ(model.chosenDate().date(), QDate(2004, 1, 2));
}

TEST(DatePickerModelTest, TwoDigitYearsOnTheBarFollowTheRuntimeWindow)
{
    DatePickerModel model(QStringLiteral("dd/mm/yyyy"), kToday, QLocale(QLocale::English, QLocale::UnitedKingdom));
    model.DefaultDate(QStringLiteral("17/12/2003"));
    model.setYear(29);
    EXPECT_EQ(model.chosenDate().date(), QDate(2029, 12, 1));
    // The window turns between these two values: 29 is read as 2029, 30 as 1930. Month and day
    // stay at 1 December.
    model.setYear(30);
    EXPECT_EQ(model.chosenDate().date(), QDate(1930, 12, 1));
    EXPECT_EQ(model.title(), "1 Dec 30"); // the title shows the bar's bare number
}

TEST(DatePickerModelTest, TitleFollowsTheOrderOfTheShortDate)
{
    DatePickerModel dayFirst(QStringLiteral("dd/mm/yyyy"), kToday, QLocale(QLocale::English, QLocale::UnitedKingdom));
    dayFirst.DefaultDate(QStringLiteral("25/12/2003"));
    EXPECT_EQ(dayFirst.title(), "25 Dec 2003");
    DatePickerModel monthFirst(QStringLiteral("mm/dd/yyyy"), kToday);
    monthFirst.DefaultDate(QStringLiteral("12/05/2003"));
    EXPECT_EQ(monthFirst.title(), "Dec 5 2003");
    // A capital D is not taken as day first, so the month leads in the title although the format
    // puts the day ahead.
    DatePickerModel capitalD(QStringLiteral("Dd/mm/yyyy"), kToday);
    capitalD.DefaultDate(QStringLiteral("12/25/2003"));
    EXPECT_EQ(capitalD.title(), "Dec 25 2003"); // the first letter is compared with its case
}

TEST(DatePickerModelTest, TheLastMonthOfTheDateRangeShowsABlankGridThatIgnoresClicks)
{
    DatePickerModel model(QStringLiteral("mm/dd/yyyy"), kToday);
    model.DefaultDate(QStringLiteral("12/25/9999"));
    // The day count needs the first of the next month, which here would lie in the year 10000. The
    // grid is therefore blank, while the title still shows the date that was read.
    EXPECT_EQ(model.yearBarValue(), 1753); // the bar cannot hold 9999
    EXPECT_EQ(model.title(), "Dec 25 9999");
    for (int i = 0; i < common::kMonthCells; ++i)
        EXPECT_FALSE(model.clickDay(i));
}

TEST(DateRequestCodes, CodesAreTrimmedAndCompareWithTheirCase)
{
    EXPECT_TRUE(common::isDateRequestCode(u"R1 "));
    EXPECT_TRUE(common::isDateRequestCode(u" AB3"));
    EXPECT_FALSE(common::isDateRequestCode(u"r1"));
    EXPECT_FALSE(common::isDateRequestCode(u"R5"));
    EXPECT_FALSE(common::isDateRequestCode(u""));
    // Padding fills a code with blanks up to three characters: "A" gets two, "AB1" none.
    EXPECT_EQ(common::paddedDateRequestCode("A"), "A  ");
    EXPECT_EQ(common::paddedDateRequestCode("AB1"), "AB1");

    using P = common::DatePickerPlacement;
    // A and X serve the window tests below and still have no placement, so a missing placement
    // does not mean an unknown code.
    EXPECT_EQ(common::datePickerPlacement(u"A"), std::nullopt);
    EXPECT_EQ(common::datePickerPlacement(u"X"), std::nullopt);
    EXPECT_EQ(common::datePickerPlacement(u"zz"), std::nullopt);
    // The first number is the top and the second the left, in twips: the window turns this entry
    // into the point (4050, 2850).
    EXPECT_EQ(common::datePickerPlacement(u"R1"), (P{2850, 4050, false}));
    EXPECT_EQ(common::datePickerPlacement(u"ML "), (P{3400, 3800, false}));
    EXPECT_EQ(common::datePickerPlacement(u"B2"), (P{1410, 4750, true}));
    EXPECT_EQ(common::datePickerPlacement(u"A5"), (P{2440, 7250, true}));
    EXPECT_EQ(common::datePickerPlacement(u"AI3"), (P{940, 6500, true}));
}

namespace {

// Builds pickers with a fixed date and time and records what they write. The callback appends to a
// member of the fixture, so a picker must not outlive it; the tests hold theirs in local
// variables.
class DatePickerWindowTest : public ::testing::Test
{
protected:
    std::unique_ptr<common::frmCalendarDrop> open(const QString& code, const QString& text,
                                                  std::optional<int> anchor = std::nullopt)
    {
        // The order of the formats matters: first the one for reading and for the title, then the
        // one written for a plain date, then the one written for code X, which adds the time.
        common::DatePickerFormats formats{QStringLiteral("mm/dd/yyyy"), QStringLiteral("dd mmm yyyy"),
                                          QStringLiteral("dd mmm yyyy hh:mm am/pm"), kToday, QTime(16, 35, 42)};
        common::DateRequest request{code, text, [this](const QString& t) { written << t; }, anchor};
        return std::make_unique<common::frmCalendarDrop>(request, formats);
    }

    // One entry for each write, in order, so comparing the whole list also catches a write too
    // many.
    QStringList written;
};

} // namespace

TEST_F(DatePickerWindowTest, ApplyWritesTheDisplayFormatAndCloses)
{
    auto picker = open(QStringLiteral("B"), QString());
    // An empty field opens on today as a change, so Apply is on without a click in the grid.
    EXPECT_TRUE(picker->cmdApply->isEnabled());
    EXPECT_EQ(picker->lblInfo->text(), "Dec 17 2003");
    picker->cmdApply->click();
    EXPECT_EQ(written, QStringList{"17 Dec 2003"});
    EXPECT_EQ(picker->result(), QDialog::Accepted);
}

TEST_F(DatePickerWindowTest, CancelRestoresTheOpeningTextAndStaysOpen)
{
    const QString opening = shortDate(QDate(2003, 12, 5));
    auto picker = open(QStringLiteral("A"), opening);
    picker->show();
    // The opening date is unchanged, so there is nothing to restore until another day is chosen.
    EXPECT_FALSE(picker->cmdCancel->isEnabled());
    picker->Pic->dayClicked(24); // the 24th
    ASSERT_TRUE(picker->cmdCancel->isEnabled());
    picker->cmdCancel->click();
    EXPECT_EQ(written, QStringList{opening});
    EXPECT_TRUE(picker->isVisible());
    EXPECT_TRUE(picker->cmdApply->isEnabled()); // the choice stays
    // Cancel wrote the field back but left the model alone, so Apply can still write the 24th.
    picker->cmdApply->click();
    EXPECT_EQ(written, (QStringList{opening, "24 Dec 2003"}));

    // On an empty field Cancel empties it.
    written.clear();
    auto empty = open(QStringLiteral("B"), QString());
    empty->cmdCancel->click();
    // One write of an empty text, which is not the same as no write.
    EXPECT_EQ(written, QStringList{QString()});
}

TEST_F(DatePickerWindowTest, TheCloseButtonAndUnknownCodesWriteNothing)
{
    auto picker = open(QStringLiteral("E"), QString());
    picker->CmdAction->click();
    EXPECT_EQ(picker->result(), QDialog::Rejected);
    // The lower-case code matches none. The empty text opens as a change, which keeps Apply on;
    // click() on a disabled button does nothing, and the dialog would not close.
    auto unknown = open(QStringLiteral("r1"), QString());
    unknown->cmdCancel->click();
    unknown->cmdApply->click();
    EXPECT_TRUE(written.isEmpty());
    EXPECT_EQ(unknown->result(), QDialog::Accepted); // Apply still closes
}

TEST_F(DatePickerWindowTest, NotesGetTheChosenDayAtTheCurrentMinute)
{
    // The time in the text makes it count as changed, so Apply is on. On writing, 08:00 gives way
    // to the fixed 16:35:42, whose seconds the format leaves out.
    auto picker = open(QStringLiteral("X"), QStringLiteral("12/25/2003 08:00"));
    picker->cmdCancel->click(); // writes nothing for X
    picker->cmdApply->click();
    EXPECT_EQ(written, QStringList{"25 Dec 2003 04:35 pm"});
}

TEST_F(DatePickerWindowTest, NotesTakeTheTimeWhenApplyIsPressed)
{
    common::DatePickerFormats formats{QStringLiteral("mm/dd/yyyy"), QStringLiteral("dd mmm yyyy"),
                                      QStringLiteral("dd mmm yyyy hh:mm am/pm"), kToday, QTime(16, 35, 42)};
    QTime clock(16, 35, 42);
    // Set before the picker is built, and used in place of the fixed time. It holds the local
    // variable by reference, so the later assignment is seen.
    formats.clock = [&clock] { return clock; };
    common::frmCalendarDrop picker(
        {QStringLiteral("X"), QStringLiteral("12/25/2003 08:00"), [this](const QString& t) { written << t; }}, formats);
    // A time taken at opening would give 04:35 pm below.
    clock = QTime(17, 2, 5); // the picker stood open for a while
    picker.cmdApply->click();
    EXPECT_EQ(written, QStringList{"25 Dec 2003 05:02 pm"});
}

TEST_F(DatePickerWindowTest, TheBarCaptionsAreNotCut)
{
    auto picker = open(QStringLiteral("B"), QString());
    for (const char* name : {"Label1", "Label2"}) {
        const auto* label = picker->findChild<QLabel*>(QLatin1String(name));
        // The checks below dereference the label, so a missing one has to end the test here.
        ASSERT_NE(label, nullptr) << name;
        // Measured with the label's own font, so the check holds for whichever font the platform
        // supplies.
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << name;
        EXPECT_GE(label->height(), label->fontMetrics().height()) << name;
    }
}

TEST_F(DatePickerWindowTest, KeyboardMovesTheDayAndEnterApplies)
{
    auto picker = open(QStringLiteral("B"), shortDate(QDate(2003, 12, 31)));
    picker->show();
    picker->Pic->setFocus();
    const auto key = [&](int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        // Sent straight to the grid, so the outcome does not hang on the window system granting
        // focus. sendEvent delivers before it returns, which lets the event live on the stack.
        QApplication::sendEvent(picker->Pic, &press);
    };
    key(Qt::Key_Right); // past the last day: stays
    EXPECT_EQ(picker->model().day(), 31);
    key(Qt::Key_Up);
    // Up goes back a week, from 31 to 24, and Left a day, to 23.
    key(Qt::Key_Left);
    EXPECT_EQ(picker->model().day(), 23);
    key(Qt::Key_Return);
    EXPECT_EQ(written, QStringList{"23 Dec 2003"});
}

TEST_F(DatePickerWindowTest, ScrollBarsFollowTheDateAndMoveTheMonth)
{
    auto picker = open(QStringLiteral("B"), shortDate(QDate(2003, 12, 17)));
    EXPECT_EQ(picker->HScroll1->value(), 2003);
    EXPECT_EQ(picker->HScroll2->value(), 12);
    // A value set in code emits the same change signal as a move by the user, so the model goes
    // from 17 December to 1 February.
    picker->HScroll2->setValue(2);
    EXPECT_EQ(picker->model().chosenDate().date(), QDate(2003, 2, 1));
    EXPECT_EQ(picker->lblInfo->text(), "Feb 1 2003");
    EXPECT_FALSE(picker->cmdApply->isEnabled()); // not evaluated by a bar
    picker->Today->click();
    EXPECT_EQ(picker->model().chosenDate().date(), kToday);
    // The model's new month is carried back to the bar, which stood at 2.
    EXPECT_EQ(picker->HScroll2->value(), 12);
}

TEST_F(DatePickerWindowTest, PlacementFollowsTheCodeAndTheRequestersAnchor)
{
    EXPECT_EQ(open("R1", {})->placementTwips(), QPoint(4050, 2850));
    // With the anchor at 3000 the picker opens at a height of 4150, 1150 below it; the left edge
    // does not depend on the anchor here.
    EXPECT_EQ(open("B1", {}, 3000)->placementTwips(), QPoint(4750, 4150));
    EXPECT_EQ(open("B", {})->placementTwips(), std::nullopt);
}
