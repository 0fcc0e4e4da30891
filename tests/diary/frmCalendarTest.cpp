/*
 * Drives the calendar window through its controls and handlers and checks what it shows, stores
 * and hands on. Most tests take the default instance, which loads on the fixture's day, then move
 * a bar, click a cell or call a handler and compare the shown month, the chosen day and its text.
 * The scroll bars, the two boxes, the cells and the chosen date describe one state, and many
 * checks are about them staying in step or deliberately differing. The hooks in calendarHost, the
 * default locale and the settings file are shared outside the window, so the fixture resets the
 * first two around each test.
 */
#include "diary/frmCalendar.h"

#include "DiaryFixture.h"
#include "common/ClickableLabel.h"
#include "common/PictureDisplay.h"
#include "common/RecordForms.h"
#include "common/SettingsFile.h"
#include "diary/frmCalendarYearView.h"
#include "platform/Twips.h"
#include "support/LaunchRecorder.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace diarytest {
namespace {

const QColor kRed(255, 0, 0);

// The calendar window as its load leaves it, on the fixture's day, Wednesday 17 December 2003; the locale reads
// dates day first.
class CalendarTest : public DiaryFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last. The old default locale is kept
        // before it is replaced, since it is shared by the whole test program.
        DiaryFixture::SetUp();
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        diary::calendarHost() = diary::CalendarHost{};
    }
    void TearDown() override
    {
        // Tests put lambdas here that refer to their own local variables. Those variables are gone
        // once the test body ends, so the hooks must not outlive it.
        diary::calendarHost() = diary::CalendarHost{};
        QLocale::setDefault(m_locale);
        DiaryFixture::TearDown();
    }

    // Returns the same window on each call until it is unloaded; after that the next call loads a
    // new one.
    diary::frmCalendar& calendar() { return common::defaultInstance<diary::frmCalendar>(); }

    // The texts of the 42 cells, "" for an empty one.
    static QStringList cells(diary::frmCalendar& form)
    {
        QStringList out;
        for (common::ClickableLabel* cell : form.LBL_Date)
            out << cell->text();
        return out;
    }
    // The cells whose digits are red: the chosen day's marking.
    static QList<int> redCells(diary::frmCalendar& form)
    {
        // Collects cell numbers, not days. The two agree in December 2003, but 1 February 2003 is
        // a Saturday and gives cell 6.
        QList<int> out;
        for (int k = 0; k < 42; ++k)
            if (form.cellTextColour(k) == kRed)
                out << k;
        return out;
    }

private:
    // The default locale from before the test, put back in TearDown.
    QLocale m_locale;
};

TEST_F(CalendarTest, OpensOnTodayWithItsDayMarked)
{
    diary::frmCalendar& form = calendar();
    EXPECT_EQ(form.shownYear(), 2003);
    EXPECT_EQ(form.shownMonth(), 12);
    EXPECT_EQ(form.chosenDay(), 17);
    EXPECT_EQ(form.scrollYear->value(), 2003);
    EXPECT_EQ(form.scrollMonth->value(), 12);
    EXPECT_EQ(form.cboMonth->currentText(), QStringLiteral("Dec"));
    EXPECT_EQ(form.cboYear->currentText(), QStringLiteral("2003"));
    EXPECT_EQ(form.cboYear->count(), 1901);
    EXPECT_EQ(form.lblInfo->text(), QStringLiteral("December 2003"));
    // 1 December 2003 is a Monday.
    EXPECT_EQ(cells(form).mid(0, 3), QStringList({"", "1", "2"}));
    // The 1st stands in cell 1 because the week begins on Sunday, so in this month a day's number
    // is also its cell number. Later tests use that when they click cell 16 for the 16th.
    EXPECT_EQ(cells(form)[31], QStringLiteral("31"));
    EXPECT_EQ(cells(form)[32], QString());
    EXPECT_EQ(redCells(form), QList<int>({17}));
    EXPECT_TRUE(form.picCalendar->isHidden());
    EXPECT_EQ(form.cboCategory->currentText(), QStringLiteral("ALL"));
}

TEST_F(CalendarTest, TheRecordFormsOpenItAsAToolWindowLoadedAfreshAndUnloadedAfter)
{
    const common::ScopedRecordForm restore(QString::fromLatin1(diary::kCalendarFormCode), {});
    diary::registerCalendarForm();
    const common::RecordFormOpener* open =
        common::RecordForms::instance().registered(QString::fromLatin1(diary::kCalendarFormCode));
    ASSERT_NE(open, nullptr);
    QStringList shown;
    common::RecordFormContext context;
    // Takes the place of showing the dialog: it runs while the window is loaded, notes which
    // window came and returns at once, so nothing waits for a user.
    context.showModal = [&shown](QDialog& dialog) {
        shown << dialog.objectName();
        // The window left in March below has the 1st chosen, so the 17th can only come from a
        // fresh load.
        EXPECT_EQ(static_cast<diary::frmCalendar&>(dialog).chosenDay(), 17);
    };
    calendar().scrollMonth->setValue(3); // a window left from before is not reused
    // The calendar has no record to show, so the opener returns 0 and not the id it was given.
    EXPECT_EQ((*open)(context, 42), 0);
    EXPECT_EQ(shown, QStringList({"frmCalendar"}));
    EXPECT_FALSE(common::isFormLoaded<diary::frmCalendar>());
}

TEST_F(CalendarTest, TheUsersScrollBarMovesChooseTheFirstAndDoNotWrap)
{
    diary::frmCalendar& form = calendar();
    // Setting the value in code raises the same change signal as dragging the bar, so this follows
    // the path of a user's move.
    form.scrollMonth->setValue(2);
    EXPECT_EQ(form.chosenDateText(), QStringLiteral("01-02-2003"));
    EXPECT_EQ(form.chosenDay(), 1);
    EXPECT_EQ(form.lblInfo->text(), QStringLiteral("February 2003"));
    EXPECT_EQ(redCells(form), QList<int>({6})); // 1 February 2003 is a Saturday
    form.scrollYear->setValue(2005);
    EXPECT_EQ(form.chosenDateText(), QStringLiteral("01-02-2005"));
    EXPECT_EQ(form.cboYear->currentText(), QStringLiteral("2005"));
    // The bar clamps 13 to its maximum of 12. The month therefore stays December and the year is
    // not carried over to 2006.
    form.scrollMonth->setValue(13);
    EXPECT_EQ(form.shownMonth(), 12);
    EXPECT_EQ(form.shownYear(), 2005);
}

TEST_F(CalendarTest, FindShowsTheFoundMonthAndKeepsItsDayUntilTheNextMove)
{
    diary::frmCalendar& form = calendar();
    {
        testsupport::ScriptedAnswers script;
        script.answer(dialogs::Answer::OK);
        // February has no 31st. Find must report it and leave the shown month alone.
        form.txtDate->setText(QStringLiteral("31/02/2005"));
        form.cmdFind_Click();
        EXPECT_EQ(script.lastMessage(), QStringLiteral("Invalid Date"));
    }
    EXPECT_EQ(form.shownMonth(), 12);

    // Moves the window to March first, so that Find really has to change the month bar. A bar's
    // own move would choose the 1st, and the found 31st must survive that.
    form.scrollMonth->setValue(3);
    form.scrollYear->setValue(2005);
    form.txtDate->setText(QStringLiteral("31/01/2005"));
    form.cmdFind_Click();
    EXPECT_EQ(form.shownYear(), 2005);
    EXPECT_EQ(form.shownMonth(), 1);
    EXPECT_EQ(form.chosenDay(), 31);
    EXPECT_EQ(redCells(form), QList<int>({36})); // 1 January 2005 is a Saturday
    // The found day holds only for that one jump: the next move of a bar chooses the 1st again.
    form.scrollMonth->setValue(2);
    EXPECT_EQ(form.chosenDay(), 1);
    EXPECT_EQ(form.chosenDateText(), QStringLiteral("01-02-2005"));

    // A date of the month shown marks its day although no scroll bar moves.
    form.txtDate->setText(QStringLiteral("20/02/2005"));
    form.cmdFind_Click();
    // 1 February 2005 is a Tuesday, cell 2, so the 20th stands in cell 2 + 19 = 21.
    EXPECT_EQ(redCells(form), QList<int>({21}));
}

TEST_F(CalendarTest, TodayAndDefaultDateReturnToTodayAndMendATextThatIsNoDate)
{
    diary::frmCalendar& form = calendar();
    form.scrollYear->setValue(1999);
    form.Today_Click();
    EXPECT_EQ(form.shownYear(), 2003);
    EXPECT_EQ(form.chosenDay(), 17);
    EXPECT_EQ(redCells(form), QList<int>({17}));

    QString text = QStringLiteral("not a date");
    // The text is passed by reference. One that is no date is replaced with today's date in the
    // short format, and the chosen date takes the same text.
    form.DefaultDate(text);
    EXPECT_EQ(text, QStringLiteral("17/12/2003"));
    EXPECT_EQ(form.chosenDateText(), QStringLiteral("17/12/2003"));

    // A year outside the scroll bar's range is shown all the same; the bar keeps its value.
    QString far = QStringLiteral("04/07/2100");
    // The shown year is kept apart from the bar's value, because the bar cannot hold 2100. Code
    // that needs the shown year must therefore not read it from the bar.
    form.DefaultDate(far);
    EXPECT_EQ(form.shownYear(), 2100);
    EXPECT_EQ(form.lblInfo->text(), QStringLiteral("July 2100"));
    EXPECT_EQ(form.scrollYear->value(), 2003);
}

TEST_F(CalendarTest, AClickChoosesItsDayInTheOrderOfTheShortDateFormat)
{
    diary::frmCalendar& form = calendar();
    form.LBL_Date[16]->clicked(); // the 16th
    EXPECT_EQ(form.chosenDay(), 16);
    EXPECT_EQ(form.chosenDateText(), QStringLiteral("16-12-2003"));
    // A clicked day is marked by its background and no longer by red digits, so the mark of the
    // 17th has to disappear in both forms.
    EXPECT_TRUE(redCells(form).isEmpty());
    EXPECT_TRUE(form.LBL_Date[16]->autoFillBackground());
    EXPECT_FALSE(form.LBL_Date[17]->autoFillBackground());

    form.LBL_Date[0]->clicked(); // empty: nothing
    EXPECT_EQ(form.chosenDay(), 16);

    // The format is changed while the window is open and must take effect with the next click, so
    // it cannot be a value remembered from loading.
    data::appGlobals().ShortDateFormat = QStringLiteral("mm/dd/yyyy");
    form.LBL_Date[15]->clicked();
    EXPECT_EQ(form.chosenDateText(), QStringLiteral("12-15-2003"));
}

TEST_F(CalendarTest, ChoosingAYearInTheYearBoxShowsItAtOnce)
{
    diary::frmCalendar& form = calendar();
    // Leaving the box with the shown year in it chooses nothing.
    form.show();
    // The window is shown so that the box can really get and lose the focus; without that, leaving
    // it would not be tested.
    form.cboYear->setFocus();
    QApplication::processEvents();
    QTest::mouseClick(form.cmdCalendar, Qt::LeftButton);
    EXPECT_EQ(form.chosenDay(), 17);
    // The button toggles the year view, so calling its handler again closes what the mouse click
    // opened.
    form.cmdCalendar_Click();
    form.hide();

    form.cboYear->setCurrentIndex(form.cboYear->findText(QStringLiteral("2009")));
    form.cboYear_Click();
    EXPECT_EQ(form.shownYear(), 2009);
    EXPECT_EQ(form.scrollYear->value(), 2009);
    EXPECT_EQ(form.lblInfo->text(), QStringLiteral("December 2009"));
    // The box offers years that the scroll bar cannot reach. For 1200 the month and the chosen
    // date follow the box while the bar stays at 2009.
    form.cboYear->setCurrentIndex(form.cboYear->findText(QStringLiteral("1200")));
    form.cboYear_Click();
    EXPECT_EQ(form.lblInfo->text(), QStringLiteral("December 1200"));
    EXPECT_EQ(form.scrollYear->value(), 2009);
    EXPECT_EQ(form.chosenDateText(), QStringLiteral("01-12-1200"));
}

TEST_F(CalendarTest, TheYearViewListsTheHoveredMonthAndTheArrowsChangeTheYear)
{
    insert(
        QStringLiteral("APPOINTMENTS"),
        {{"DATE", at(2003, 12, 5)}, {"APPTIME", QStringLiteral("08:00 AM")}, {"APPOINTMENT", QStringLiteral("Tea")}});
    // The birthday is from 1970 but must turn up under January 2003, listed with its own date.
    insert(QStringLiteral("EVENTS"),
           {{"DATE", at(1970, 1, 9)}, {"SUBJECT", QStringLiteral("BIRTHDAY")}, {"EVENT", QStringLiteral("Sam")}});
    diary::frmCalendar& form = calendar();
    form.cmdCalendar_Click();
    EXPECT_FALSE(form.picCalendar->isHidden());
    EXPECT_EQ(form.lblCalYear->text(), QStringLiteral("2003"));
    EXPECT_EQ(form.hoveredMonth(), 12);
    // One text for each month's title and one for each day of 2003, which is not a leap year.
    EXPECT_EQ(form.picCalendar->texts().size(), 12 + 365);

    form.chkInfo->click();
    EXPECT_FALSE(form.rtbInfo->isHidden());
    EXPECT_FALSE(form.cmdMonth[0]->isHidden());
    // The headings stay even when a section has no rows, as with BILLS here, unlike on the printed
    // list page.
    EXPECT_EQ(form.rtbInfo->toPlainText(),
              QStringLiteral("December 2003\nAPPOINTMENTS\n05/12/2003  08:00 AM - Tea\nBILLS\nEVENTS"));

    form.picCalendar_MouseMove(QPoint(3260, 100)); // between two months: none found
    EXPECT_EQ(form.hoveredMonth(), 12);
    // Moving over the picture changes the hovered month and the tool tip but leaves the text panel
    // as it was.
    form.picCalendar_MouseMove(QPoint(100, 100));
    EXPECT_EQ(form.hoveredMonth(), 1);
    EXPECT_EQ(form.picCalendar->toolTip(), QStringLiteral("January 2003 - Click to Hide Year Calendar "));
    // The panel found January already: the button of the same month lists nothing anew.
    form.cmdMonth_MouseMove(0);
    EXPECT_TRUE(form.rtbInfo->toPlainText().startsWith(QStringLiteral("December 2003")));
    // A month button lists its month only if that differs from the hovered one. February has to
    // come in between before the button for January fills the panel.
    form.cmdMonth_MouseMove(1);
    EXPECT_TRUE(form.rtbInfo->toPlainText().startsWith(QStringLiteral("February 2003")));
    form.cmdMonth_MouseMove(0);
    EXPECT_EQ(form.rtbInfo->toPlainText(),
              QStringLiteral("January 2003\nAPPOINTMENTS\nBILLS\nEVENTS\n09/01/1970  BIRTHDAY  Sam"));

    // The step goes through the scroll bar, so bar, shown year and caption move together. The
    // panel goes back to the shown month, December, and not to January, which was hovered last.
    form.cmdAddYear_Click();
    EXPECT_EQ(form.scrollYear->value(), 2004);
    EXPECT_EQ(form.shownYear(), 2004);
    EXPECT_EQ(form.lblCalYear->text(), QStringLiteral("2004"));
    EXPECT_TRUE(form.rtbInfo->toPlainText().startsWith(QStringLiteral("December 2004")));

    form.cmdCalendar_Click();
    EXPECT_TRUE(form.picCalendar->isHidden());
    EXPECT_TRUE(form.rtbInfo->isHidden());
}

TEST_F(CalendarTest, ThePageColourIsStoredAtOnceAndACancelChangesNothing)
{
    diary::frmCalendar& form = calendar();
    testsupport::ScriptedAnswers script;
    // The answers are used up in order: the first click meets the cancel, the second gets blue.
    script.cancel(testsupport::DialogKind::Colour).colour(QColor(0, 0, 255));
    form.cmdColor_Click();
    // The default "none" comes back only if the key was never written, so a cancel that stored
    // some colour would be noticed.
    EXPECT_EQ(common::ReadIniSetting(data::appGlobals().IniPath, QStringLiteral("Settings"),
                                     QStringLiteral("CalendarBackColour"), QStringLiteral("none")),
              QStringLiteral("none"));
    form.cmdColor_Click();
    // The number holds red in the lowest byte and blue in the third, so pure blue is 255 * 65536 =
    // 16711680.
    EXPECT_EQ(common::ReadIniSetting(data::appGlobals().IniPath, QStringLiteral("Settings"),
                                     QStringLiteral("CalendarBackColour"), {}),
              QStringLiteral("16711680"));
    // The window is unloaded so that the next one has to read the colour from the settings file.
    common::unloadForm<diary::frmCalendar>();
    EXPECT_EQ(calendar().pageColour(), 16711680);
}

TEST_F(CalendarTest, AChosenPictureIsStoredForTheShownMonthAndRemovingItEmptiesTheKey)
{
    const QString picture = homeFile(QStringLiteral("tree.jpg"));
    QImage(40, 30, QImage::Format_RGB32).save(picture, "JPG");
    QString answer = picture;
    // The hook returns the current value of answer, so clearing that variable later plays the user
    // who removes the picture.
    diary::calendarHost().pickPicture = [&answer](const QString&) { return answer; };
    diary::frmCalendar& form = calendar();
    form.GetFilePath();
    // The key belongs to the month shown, here December. The default "none" tells a missing key
    // from one that is there but empty.
    const auto key = [] {
        return common::ReadIniSetting(data::appGlobals().IniPath, QStringLiteral("Settings"),
                                      QStringLiteral("DecPicFile"), QStringLiteral("none"));
    };
    EXPECT_EQ(key(), "tree.jpg") << "a picture of the home by its name";
    EXPECT_EQ(form.lblPictureFile->text(), picture);
    EXPECT_EQ(form.picturePath(), picture);
    answer.clear();
    form.GetFilePath();
    EXPECT_EQ(key(), QString());
    EXPECT_EQ(form.picturePath(), QString());
}

TEST_F(CalendarTest, ListHandsTheMonthAndTheOptionsToTheMonthPageAndStaysOpen)
{
    // Stays without a value unless the hook is called, so the ASSERT below also proves that the
    // request was made.
    std::optional<diary::MonthCalendarRequest> asked;
    diary::calendarHost().printMonthCalendar = [&asked](const diary::MonthCalendarRequest& r) { asked = r; };
    diary::frmCalendar& form = calendar();
    form.chkBills->setChecked(false);
    form.scrollMonth->setValue(5);
    form.cmdList->click();
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->month, 5);
    EXPECT_EQ(asked->year, 2003);
    EXPECT_FALSE(asked->bills);
    // Only the bills were unticked; the other options must arrive with the state they have after
    // loading.
    EXPECT_TRUE(asked->wholeYear && asked->appointments && asked->events && asked->toDo);
    EXPECT_TRUE(common::isFormLoaded<diary::frmCalendar>());
}

TEST_F(CalendarTest, WithoutTheMonthPageListOpensTheMonthListPageAndPrintTheBlankPage)
{
    insert(QStringLiteral("BILLS"),
           {{"DATE", at(2003, 12, 3)}, {"BILL", QStringLiteral("Gas & <Power>")}, {"AMOUNT", 9.5}});
    // Records the files that would be opened, so no browser starts during the test.
    testsupport::LaunchRecorder launcher;
    diary::frmCalendar& form = calendar();
    // SetUp left the host without a function for the month page, so the button has to write and
    // open the HTML list itself.
    form.cmdList->click();
    form.cmdView->click();
    const QString list = homeFile(QStringLiteral("CALENDARLIST.HTML"));
    const QString blank = homeFile(QStringLiteral("CALENDAR.HTML"));
    EXPECT_EQ(launcher.opened(), QStringList({list, blank}));
    const QByteArray listPage = readHomeFile(QStringLiteral("CALENDARLIST.HTML"));
    EXPECT_TRUE(listPage.contains("<td>&nbsp;Gas &amp; &lt;Power&gt;</td>"));
    EXPECT_TRUE(listPage.contains("<td class='amount'>&nbsp;9.50</td>"));
    EXPECT_EQ(listPage.count("<table class='year'>"), 12);
    EXPECT_TRUE(
        readHomeFile(QStringLiteral("CALENDAR.HTML")).contains("<td class='title' colspan='7'>December 2003</td>"));
}

TEST_F(CalendarTest, TheEventsBoxFillsTheCategoriesAfreshAndHidesThemWhenUnticked)
{
    for (const char* subject : {"WORK", "BIRTHDAY"})
        insert(QStringLiteral("SUBJECTS"), {{"SUBJECT", QString::fromLatin1(subject)}});
    diary::frmCalendar& form = calendar();
    // ALL stands in front of the two stored subjects.
    EXPECT_EQ(form.cboCategory->count(), 3);
    form.cboCategory->setCurrentIndex(2);
    form.chkEvents->click();
    EXPECT_TRUE(form.cboCategory->isHidden());
    form.chkEvents->click();
    EXPECT_FALSE(form.cboCategory->isHidden());
    // Ticking the box again fills the list anew, so the earlier choice of entry 2 is lost and ALL
    // is selected. BIRTHDAY comes before WORK although it was stored later, so the subjects are
    // sorted.
    EXPECT_EQ(form.cboCategory->currentText(), QStringLiteral("ALL"));
    EXPECT_EQ(form.cboCategory->itemText(1), QStringLiteral("BIRTHDAY"));
}

TEST_F(CalendarTest, ResizingMovesOnlyThePictureThePanelAndTheBottomBand)
{
    diary::frmCalendar& form = calendar();
    for (const QSize size : {QSize(8130, 5340), QSize(12000, 8000)}) {
        form.resize(platform::twipsToPixels(size));
        form.Form_Resize();
        // Measured back from the window, because the conversion to whole pixels may not give
        // exactly the twips asked for.
        const QSize client = platform::pixelsToTwips(form.size());
        EXPECT_EQ(form.twips(form.LBL_Date[0]).topLeft(), QPoint(20, 540));
        // The cells step 630 to the right and 495 down. Cell 41 is column 6 of row 5 and stays at
        // (3800, 3015) for both window sizes.
        EXPECT_EQ(form.twips(form.LBL_Date[41]).topLeft(), QPoint(20 + 630 * 6, 540 + 495 * 5));
        // The bottom band is measured from the right and lower edges, so these values must move
        // with the window while the cells do not.
        EXPECT_EQ(form.twips(form.cmdView).topLeft(), QPoint(client.width() - 720, client.height() - 770));
        EXPECT_EQ(form.twips(form.cmdCalendar).left(), client.width() - 720 - 1440);
        EXPECT_EQ(form.twips(form.scrollYear).top(), client.height() - 990);
        EXPECT_EQ(form.twips(form.chkCalendar).top(), client.height() - 1190);
        EXPECT_EQ(form.twips(form.txtDate).top(), client.height() - 350);
        EXPECT_EQ(form.twips(form.picCalendar).center().x(), client.width() / 2);
        // The last column of cells begins at 3800, and one more step ends at 4430, so this limit
        // keeps the picture clear of the grid.
        EXPECT_GE(form.twips(form.picImage).left(), 4540);
    }
}

} // namespace
} // namespace diarytest
