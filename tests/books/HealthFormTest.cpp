/*
 * Drives the health record window, and in one test the golf window as well, against databases made
 * fresh in a temporary home. A test usually puts its rows straight into the tables, builds the
 * form, loads a person with findRecord, turns to a page with ShowInfo, acts as a user would, and
 * then checks both the controls and the stored rows. Forms and helpers share one process-wide
 * AppGlobals, so the fixture must fill in the settings and the database path before a form is
 * built and put the old values back afterwards.
 */
#include "books/HealthLayout.h"
#include "books/HealthRules.h"
#include "books/frmHealth.h"
#include "books/frmSport.h"
#include "common/DataGrid.h"
#include "common/PictureSetPanel.h"
#include "data/Globals.h"
#include "dbsupport/DbFiles.h"
#include "support/DesktopFonts.h"
#include "support/LaunchRecorder.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

// Gives each test its own empty HowTo database and known date formats. The helpers go through the
// path in the globals, so they reach the same file the form under test is pointed at.
class HealthFormTest : public testsupport::TempHomeTest
{
protected:
    // The base class goes first because homeFile needs the temporary home. The globals are copied
    // before the first change; a copy taken later would carry this test's paths into the next one.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        data::AppGlobals& g = data::appGlobals();
        m_saved = g;
        g.IniPath = homeFile("zeltoreminder.ini");
        g.CurrentRecordID = 0;
        g.UserName = "Ann";
        g.DateDisplay = "dd/mm/yyyy";
        g.ShortDateFormat = "dd/mm/yyyy";
        g.LongDateFormat = "dd mmm yyyy";
        const QString path = homeFile("HOWTO.MDB");
        // A fatal assertion here makes GoogleTest skip the test body, so no form is opened on a
        // database that could not be made.
        ASSERT_TRUE(testdb::makeDatabase(path, data::DatabaseFile::HowTo));
        g.HowToDBPath = path;
    }
    // Undoes SetUp in reverse: the globals stop pointing into the temporary home before the base
    // class ends it.
    void TearDown() override
    {
        data::appGlobals() = m_saved;
        TempHomeTest::TearDown();
    }
    QString howTo() const { return data::appGlobals().HowToDBPath; }
    // Adds a person directly to the table, past the form, and returns the new row's key. The tests
    // pass that key to findRecord and store it as ID or IDNUM in the tables that hang on the
    // person.
    qint64 person(const QString& name, const QString& date = "01 Jan 2005")
    {
        return testdb::insert(howTo(), "Health", {{"USERNAME", name}, {"DATE", date}, {"NOTES", ""}});
    }
    QList<QVariantMap> rows(const QString& sql, const QVariantList& params = {})
    {
        return testdb::rows(howTo(), sql, params);
    }

    // The whole settings object by value, so a test may change any field, as the colour test does,
    // without restoring it itself.
    data::AppGlobals m_saved;
};

// A new record is stored at once and so already has a key, which the globals carry too. No
// GeneralHealth row comes with it: the set is made only when there is something to keep, as the
// meal plan test shows.
TEST_F(HealthFormTest, NewPersonHasTodayAsLongDateAndNoSet)
{
    books::frmHealth form;
    EXPECT_EQ(form.windowTitle(), "HEALTH - Meal Planner, Weight and Pictures");
    form.AddNewRecord();
    const qint64 id = form.navigator().currentKey();
    ASSERT_GT(id, 0);
    EXPECT_EQ(data::appGlobals().CurrentRecordID, id);
    const QString today = books::longDateText(QDate::currentDate(), "dd mmm yyyy");
    // The text in "dd mmm yyyy" has a fixed length: two day digits, three letters, four year
    // digits and two spaces make 11. A one-digit day without its leading zero would give 10.
    EXPECT_EQ(today.size(), 11);
    EXPECT_EQ(form.control<QLineEdit>("txtDate")->text(), today);
    EXPECT_EQ(form.control<QLineEdit>("txtName")->text(), "");
    EXPECT_EQ(rows("SELECT COUNT(*) AS N FROM [GeneralHealth]").first().value("N").toInt(), 0);
    EXPECT_TRUE(form.control("cmdUpdate")->isEnabled());
}

// Repeated for each desktop font, since caption widths depend on the font and a layout that fits
// one may not fit another.
TEST_F(HealthFormTest, TheMealBoxesStandInColumnsAtTheOpeningSize)
{
    person("Ann");
    for (const QFont& font : testsupport::desktopFonts()) {
        SCOPED_TRACE(font.family().toStdString());
        // Declared before the form and so destroyed after it; the form lives entirely within this
        // font object's lifetime.
        const testsupport::AppFont shownIn(font);
        books::frmHealth form;
        form.resize(1148, 700);
        form.show();
        for (int day = 0; day < 7; ++day) {
            // Lunch, meal 1, is the reference that breakfast (0) and dinner (2) are measured
            // against for each day.
            const int column = form.control(books::mealBoxName(1, day))->x();
            for (int meal : {0, 2})
                EXPECT_EQ(form.control(books::mealBoxName(meal, day))->x(), column) << meal << ' ' << day;
        }
        // The three row captions must share one size, so a caption may not be shrunk alone to make
        // it fit its row.
        const qreal size = form.control("lblLunch")->font().pointSizeF();
        EXPECT_EQ(form.control("lblBreakfast")->font().pointSizeF(), size);
        EXPECT_EQ(form.control("lblDinner")->font().pointSizeF(), size);
        // No caption runs into its row's first box.
        for (const char* caption : {"lblBreakfast", "lblLunch", "lblDinner"})
            EXPECT_LE(form.control(caption)->geometry().right(), form.control(books::mealBoxName(0, 0))->x())
                << caption;
    }
}

// Readings are typed out of date order to prove that each variation is taken from the reading
// before it in the calendar, not from the row above it as typed. The apostrophe in the name checks
// that it survives being written to the tables.
TEST_F(HealthFormTest, WeightRowsAreStampedAndVariationsWorkedOutAtSave)
{
    const qint64 id = person("Pat O'Brien");
    books::frmHealth form;
    ASSERT_TRUE(form.findRecord(id));
    form.ShowInfo(3);
    EXPECT_EQ(form.control<QPushButton>("cmdShow")->text(), "Weight");
    common::RecordsetModel& model = form.weightGrid().model();
    // In calendar order these are 70 on 15 December, 72.5 on 2 January and 71 on 10 January, so
    // the variations are 0, 72.5 - 70 = 2.5 and 71 - 72.5 = -1.5. The dates are day first, as
    // DateDisplay is set.
    const struct
    {
        const char* date;
        double value;
    } readings[] = {{"02/01/2005", 72.5}, {"15/12/2004", 70}, {"10/01/2005", 71}};
    for (const auto& r : readings) {
        // The count is the index one past the last record, where a new row is entered. It is taken
        // once per reading so that the date and the value land in the same row even if the first
        // write raises the count.
        const int row = model.recordCount();
        ASSERT_TRUE(model.writeCell(row, 2, r.date).ok());
        ASSERT_TRUE(model.writeCell(row, 4, r.value).ok());
    }
    ASSERT_TRUE(form.Save());
    // Sorted by value, the rows come as 70, 71, 72.5. That is not the calendar order, so the
    // indexes below differ from those of the grid.
    const auto stored = rows("SELECT [ID],[USERNAME],[REASON],[DATE],[VARIATION] FROM [HealthData] ORDER BY [VALUE]");
    ASSERT_EQ(stored.size(), 3);
    for (const QVariantMap& r : stored) {
        EXPECT_EQ(r.value("ID").toLongLong(), id);
        EXPECT_EQ(r.value("USERNAME").toString(), "Pat O'Brien");
        EXPECT_EQ(r.value("REASON").toString(), "WEIGHT");
    }
    EXPECT_DOUBLE_EQ(stored[0].value("VARIATION").toDouble(), 0);    // 70, the first reading
    EXPECT_DOUBLE_EQ(stored[1].value("VARIATION").toDouble(), -1.5); // 71 after 72.5
    EXPECT_DOUBLE_EQ(stored[2].value("VARIATION").toDouble(), 2.5);  // 72.5 after 70
    // The grid lists the readings in calendar order with their new variations.
    ASSERT_EQ(model.recordCount(), 3);
    EXPECT_EQ(model.value(0, "DATE").toString(), "15/12/2004");
    // Row 2 of the grid is the latest date, 10 January, whereas the same reading was index 1 in
    // the query sorted by value.
    EXPECT_DOUBLE_EQ(model.value(2, "VARIATION").toDouble(), -1.5);
}

// Typing a meal for a person without a GeneralHealth row must create that row on Save, linked by
// IDNUM and carrying the name.
TEST_F(HealthFormTest, MealPlanTypedBeforeAnySetSurvivesSave)
{
    const qint64 id = person("Lee");
    books::frmHealth form;
    ASSERT_TRUE(form.findRecord(id));
    form.ShowInfo(2);
    EXPECT_EQ(form.control<QPushButton>("cmdShow")->text(), "Meal");
    // mealBox takes the meal and then the day. Meals run breakfast 0, lunch 1, dinner 2, and days
    // run from Sunday 0 to Saturday 6, so (2, 0) is stored in DINNERSUNDAY and (0, 6) in
    // BREAKFASTSATURDAY.
    form.mealBox(2, 0)->setPlainText("Roast chicken");
    form.mealBox(0, 6)->setPlainText("Pancakes");
    ASSERT_TRUE(form.Save());
    const auto sets = rows("SELECT * FROM [GeneralHealth]");
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(sets[0].value("IDNUM").toLongLong(), id);
    EXPECT_EQ(sets[0].value("USERNAME").toString(), "Lee");
    EXPECT_EQ(sets[0].value("DINNERSUNDAY").toString(), "Roast chicken");
    EXPECT_EQ(sets[0].value("BREAKFASTSATURDAY").toString(), "Pancakes");
    EXPECT_EQ(form.mealBox(2, 0)->toPlainText(), "Roast chicken");
    // A second Save changes the set, it does not add one.
    form.mealBox(1, 3)->setPlainText("Soup");
    ASSERT_TRUE(form.Save());
    const auto again = rows("SELECT * FROM [GeneralHealth]");
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again[0].value("LUNCHWEDNESDAY").toString(), "Soup");
}

// Pictures and meals share one GeneralHealth row. Moving pictures between slots must therefore
// leave the other columns of that row, the meals, name and password, as they were.
TEST_F(HealthFormTest, ResortKeepsTheMealPlan)
{
    const qint64 id = person("Kim");
    testdb::insert(howTo(), "GeneralHealth",
                   {{"IDNUM", id},
                    {"USERNAME", "Kim"},
                    {"PASSWORD", "pw"},
                    {"PICFILE1", "/pics/a.jpg"},
                    {"PIC1SORTNUM", 2},
                    {"PICFILE2", "/pics/b.jpg"},
                    {"PIC2SORTNUM", 1},
                    {"DINNERFRIDAY", "Curry"}});
    books::frmHealth form;
    ASSERT_TRUE(form.findRecord(id));
    form.ShowInfo(5);
    EXPECT_EQ(form.control<QPushButton>("cmdNew")->text(), "Pics");
    auto* number = form.control<QLineEdit>("txtPicNum(0)");
    // Emptied first so that the typed 3 replaces the number and does not join it. Real key presses
    // are sent because QLineEdit emits textEdited for typing but not for setText.
    number->clear();
    QTest::keyClicks(number, "3");
    // The typed number only marks the set for sorting; the move itself happens in Save, which also
    // clears the mark.
    ASSERT_TRUE(form.pictureSets().resortMarked());
    ASSERT_TRUE(form.Save());
    const auto sets = rows("SELECT * FROM [GeneralHealth] WHERE [IDNUM]=?", {id});
    ASSERT_EQ(sets.size(), 1);
    // With a.jpg raised from 2 to 3 and b.jpg still at 1, ascending order puts b.jpg in the first
    // slot and a.jpg in the second.
    EXPECT_EQ(sets[0].value("PICFILE1").toString(), "/pics/b.jpg");
    EXPECT_EQ(sets[0].value("PICFILE2").toString(), "/pics/a.jpg");
    EXPECT_EQ(sets[0].value("DINNERFRIDAY").toString(), "Curry");
    EXPECT_EQ(sets[0].value("USERNAME").toString(), "Kim");
    EXPECT_EQ(sets[0].value("PASSWORD").toString(), "pw");
    EXPECT_FALSE(form.pictureSets().resortMarked());
    EXPECT_EQ(form.mealBox(2, 5)->toPlainText(), "Curry");
}

// Two people with the same name differ only by key, so deleting one must pick the rows of the
// other tables by ID or IDNUM. A match on USERNAME would take both people's rows.
TEST_F(HealthFormTest, DeletingOneOfTwoNamesakesKeepsTheOthersRows)
{
    const qint64 first = person("Sam Reed", "01 Jan 2005");
    const qint64 second = person("Sam Reed", "02 Jan 2005");
    for (const qint64 id : {first, second}) {
        testdb::insert(howTo(), "GeneralHealth", {{"IDNUM", id}, {"USERNAME", "Sam Reed"}, {"PICFILE1", "/p.jpg"}});
        testdb::insert(howTo(), "HealthVisits", {{"ID", id}, {"PROFESSION", "Dentist"}});
    }
    testdb::insert(howTo(), "HealthData", {{"ID", first}, {"USERNAME", "Sam Reed"}, {"VALUE", 80}});
    testdb::insert(howTo(), "HealthData", {{"ID", second}, {"USERNAME", "Sam Reed"}, {"VALUE", 90}});
    books::frmHealth form;
    ASSERT_TRUE(form.findRecord(first));
    form.ShowInfo(3);
    EXPECT_EQ(form.weightGrid().model().recordCount(), 1) << "a namesake's weights are not shown";
    form.ShowInfo(1);
    testsupport::ScriptedAnswers script;
    // The answer is queued before Delete because the question is asked, and must be answered,
    // inside that call.
    script.answer(dialogs::Answer::Yes);
    form.Delete();
    // The question counts only the rows of the person being deleted, one of each kind. Counting by
    // name would give two picture sets and two weight records here.
    EXPECT_EQ(script.lastMessage(),
              "Do you want to Delete this Record ?\n\n\"Sam Reed\"\n\nIts 1 picture set with its meal plan, 1 "
              "doctor's visit and 1 weight record will be deleted with it.");
    EXPECT_EQ(rows("SELECT [IDNUM] FROM [GeneralHealth]").size(), 1);
    EXPECT_EQ(rows("SELECT [IDNUM] FROM [GeneralHealth]").first().value("IDNUM").toLongLong(), second);
    EXPECT_EQ(rows("SELECT [ID] FROM [HealthVisits]").first().value("ID").toLongLong(), second);
    EXPECT_EQ(rows("SELECT [ID] FROM [HealthVisits]").size(), 1);
    // Comparing the whole list checks two things at once: a single row is left, and it is the
    // second person's 90.
    EXPECT_EQ(rows("SELECT [VALUE] FROM [HealthData]"), (QList<QVariantMap>{{{"VALUE", 90.0}}}));
    // The deleted record may not stay current; the form moves on to the person who remains.
    EXPECT_EQ(form.navigator().currentKey(), second);
}

// Clicking the same heading twice must leave the order ascending; the second click does not
// reverse it.
TEST_F(HealthFormTest, VisitsSortByTheClickedHeadingAscending)
{
    const qint64 id = person("Jo");
    for (const char* place : {"Yarra", "Albury", "Mildura"})
        testdb::insert(howTo(), "HealthVisits", {{"ID", id}, {"LOCATION", place}, {"REASON", "Tetanus"}});
    books::frmHealth form;
    ASSERT_TRUE(form.findRecord(id));
    form.ShowInfo(4);
    common::RecordsetModel& model = form.visitsGrid().model();
    // Reads the grid's rows afresh at each call, so the two checks see the order after their own
    // sort and not a stored copy.
    const auto places = [&model] {
        QStringList out;
        for (int r = 0; r < model.recordCount(); ++r)
            out << model.value(r, "LOCATION").toString();
        return out;
    };
    form.sortVisits(3);
    EXPECT_EQ(places(), (QStringList{"Albury", "Mildura", "Yarra"}));
    form.sortVisits(3);
    EXPECT_EQ(places(), (QStringList{"Albury", "Mildura", "Yarra"}));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString().left(8), "NAME eg ");
    // Only the first thirteen entries are compared, so the fixed reasons must lead the list in
    // their order while further entries may follow them.
    EXPECT_EQ(form.visitsGrid().dropDownList(5).mid(0, 13), books::fixedVisitReasons());
}

// The page is built from what the boxes show, not from the stored row alone: Salad comes from the
// table, while the breakfast was typed and never saved.
TEST_F(HealthFormTest, ShowWritesTheMealPageForTheBrowser)
{
    const qint64 id = person("Lee");
    testdb::insert(howTo(), "GeneralHealth", {{"IDNUM", id}, {"USERNAME", "Lee"}, {"LUNCHMONDAY", "Salad"}});
    // Must exist before showClicked so that the launch is recorded; the test then takes the path
    // of the written page from it.
    testsupport::LaunchRecorder browser;
    books::frmHealth form;
    ASSERT_TRUE(form.findRecord(id));
    form.ShowInfo(2);
    form.mealBox(0, 1)->setPlainText("Toast & jam");
    form.showClicked();
    ASSERT_EQ(browser.opened().size(), 1);
    QFile page(browser.opened().first());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray bytes = page.readAll();
    EXPECT_TRUE(page.fileName().endsWith("MENU.HTML"));
    EXPECT_TRUE(bytes.contains("&nbsp;&nbsp;Salad</address> <address>"));
    // The ampersand typed into the box has to be escaped as &amp;, since a bare one would be read
    // as the start of an HTML entity.
    EXPECT_TRUE(bytes.contains("&nbsp;&nbsp;Toast &amp; jam</address>")) << "unsaved edits are on the page";
}

} // namespace

namespace {

TEST_F(HealthFormTest, PicturesPageShowsTenFramedSlots)
{
    const qint64 id = person("Lee");
    testdb::insert(howTo(), "GeneralHealth", {{"IDNUM", id}, {"USERNAME", "Lee"}});
    books::frmHealth form;
    form.resize(900, 600);
    form.show();
    // Lets the pending show and layout events run, so that the positions and sizes measured below
    // are those of a shown window.
    QCoreApplication::processEvents();
    // Two rows of five, each frame under its neighbour of the upper row.
    ASSERT_TRUE(form.findRecord(id));
    form.ShowInfo(5);
    EXPECT_EQ(form.pictureSets().slotCount(), 10);
    for (int i = 0; i < 10; ++i) {
        QWidget* slot = form.control(QStringLiteral("imgOther(%1)").arg(i));
        ASSERT_NE(slot, nullptr);
        EXPECT_FALSE(slot->isHidden()) << i;
        EXPECT_GT(slot->width(), 50) << i;
        EXPECT_GT(slot->height(), 50) << i;
        EXPECT_TRUE(slot->styleSheet().contains("border")) << i;
        // Slots 5 to 9 form the lower row. Slot 7, for example, must share its left edge with slot
        // 2 and start below the bottom of slot 0. In the upper row each slot only has to lie to
        // the right of the one before.
        if (i >= 5) {
            EXPECT_EQ(slot->x(), form.control(QStringLiteral("imgOther(%1)").arg(i - 5))->x());
            EXPECT_GT(slot->y(), form.control("imgOther(0)")->y() + form.control("imgOther(0)")->height());
        } else if (i > 0) {
            EXPECT_GT(slot->x(), form.control(QStringLiteral("imgOther(%1)").arg(i - 1))->x());
        }
    }
    // The empty slot draws its frame.
    QImage shot(form.control("imgOther(3)")->size(), QImage::Format_ARGB32);
    // A new QImage has undefined pixels. Starting from white means that a black pixel can only
    // have been drawn by the slot.
    shot.fill(Qt::white);
    form.control("imgOther(3)")->render(&shot);
    // Samples the left edge halfway down, where the frame's line must run even though no picture
    // is loaded.
    EXPECT_EQ(QColor(shot.pixel(0, shot.height() / 2)), QColor(Qt::black));
}

// Follows one caption box through its colours: the window's colour at first, the edit colour while
// it has the focus, the field colour once it loses it. Both record books must behave alike, so one
// check runs on each.
TEST_F(HealthFormTest, PictureCaptionsTakeTheEditColourThenTheFieldColour)
{
    data::AppGlobals& g = data::appGlobals();
    g.EditFieldColour = "65535";       // yellow
    g.DefaultFieldColour = "15790320"; // light grey, not the white a caption box starts from by accident
    g.SportsDBPath = homeFile("SPORTS.MDB");
    // The golf form at the end works on the Sports database, which the fixture does not make.
    ASSERT_TRUE(testdb::makeDatabase(g.SportsDBPath, data::DatabaseFile::Sports));
    // The settings hold a colour as one decimal number with red in the lowest byte. 65535 is
    // 0x00FFFF, so red and green are 255 and blue is 0; 15790320 is 0xF0F0F0, which is 240 in each
    // part.
    const QColor edit(255, 255, 0);
    const QColor field(240, 240, 240);
    const auto colourOf = [](QWidget* box) { return box->palette().color(QPalette::Base); };
    const auto check = [&](books::RecordBookForm& form, const char* book) {
        SCOPED_TRACE(book);
        form.show();
        // Qt gives keyboard focus only to widgets in the active window, so without this the
        // setFocus calls below would change no colour.
        form.activateWindow();
        QCoreApplication::processEvents();
        QWidget* first = form.control("txtCaption(0)");
        QWidget* last = form.control("txtCaption(9)");
        ASSERT_TRUE(first && last);
        EXPECT_EQ(colourOf(first), form.background()) << "in the window's colour until it has had the focus";
        first->setFocus();
        QCoreApplication::processEvents();
        ASSERT_TRUE(first->hasFocus());
        EXPECT_EQ(colourOf(first), edit);
        last->setFocus();
        QCoreApplication::processEvents();
        EXPECT_EQ(colourOf(first), field);
        EXPECT_EQ(colourOf(last), edit);
        // A colour chosen puts the window's new colour on every caption box again.
        const QColor chosen(200, 230, 210);
        testsupport::ScriptedAnswers script;
        // Queued before the click, because the colour is asked for while the click is being
        // handled.
        script.colour(chosen);
        form.control<QPushButton>("cmdColor")->click();
        EXPECT_EQ(colourOf(first), chosen);
        EXPECT_EQ(colourOf(form.control("txtCaption(5)")), chosen);
    };
    {
        // Each form has its own block, so the health window is destroyed before the golf window
        // opens and cannot compete with it for the focus.
        books::frmHealth health;
        check(health, "health");
    }
    {
        books::frmSport golf;
        check(golf, "golf");
    }
}

} // namespace
