/*
 * Checks how LoadGridSettings and SaveGridSettings carry fonts, colours, column widths and row
 * heights between the ini file and the two structures look and layouts. The usual path is write,
 * then load, then a comparison of the structures. A load is not read-only: it also writes the font
 * keys, so several tests look at the file again through key or readHomeFile. The fixture is built
 * anew for each test, but inside one test look and layouts keep their values from load to load
 * unless the test resets them.
 */
#include "mainwindow/GridSettings.h"

#include "platform/IniFile.h"
#include "support/TempHome.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace mainwindow;

namespace {

// The start-up window's colour: the desktop's button face.
const QString kDefaultBack = QStringLiteral("-2147483633");
// The same number as kDefaultBack, because look is built from an integer while a load takes text.
// The two must stay equal: the last test expects the shopping colour parsed from the text to match
// this constant.
constexpr std::int32_t kButtonFace = -2147483633;

class GridSettingsTest : public testsupport::TempHomeTest
{
protected:
    QString ini() const { return homeFile("zeltoreminder.ini"); }
    void write(const QByteArray& settings) const { writeHomeFile("zeltoreminder.ini", "[Settings]\r\n" + settings); }
    // Opens the file afresh on each call, so the answer is what is on disk now. The fallback text
    // cannot be mistaken for a stored number, which lets a test prove that a key was never
    // written.
    QString key(const QString& name) const
    {
        return platform::IniFile(ini()).readString(u"Settings", name, u"(missing)");
    }

    // look and layouts are input as well as output: a value that cannot be read leaves the one
    // already there, so what a test puts in them before the call matters.
    AppearanceSettings load() { return LoadGridSettings(ini(), kDefaultBack, look, layouts); }

    GridSettingsState look{kButtonFace};
    GridLayouts layouts;
};

TEST_F(GridSettingsTest, FirstStartGivesTheDesignAndWritesOnlyTheFont)
{
    const AppearanceSettings appearance = load();
    EXPECT_EQ(look, GridSettingsState(kButtonFace));
    EXPECT_EQ(look.fontName, "Arial");
    EXPECT_EQ(look.fontSize, 9.0);
    EXPECT_EQ(layouts.APPS, 270);
    EXPECT_EQ(layouts.SUBJECTS, 270);
    EXPECT_EQ(layouts[LayoutEntry::PHONE].widths,
              (std::vector<std::int16_t>{0, 2000, 2000, 1500, 1200, 1200, 1200, 1200}));
    EXPECT_EQ(layouts[LayoutEntry::HEALTH].widths, (std::vector<std::int16_t>{0, 2000, 0}));
    EXPECT_FALSE(appearance.useOutlook);
    // The optional holds an empty string here. That differs from the empty optional which a named
    // but absent picture gives in the last test.
    EXPECT_EQ(appearance.backgroundPicture, QString()); // none set: none shown
    EXPECT_EQ(appearance.buttonTextColour, 0);
    // Comparing the whole file shows that no colour, width or height default is written by a first
    // load.
    EXPECT_EQ(readHomeFile("zeltoreminder.ini"), "[Settings]\r\nGridFontName=Arial\r\nGridFontSize=9\r\n");
}

TEST_F(GridSettingsTest, SaveThenLoadGivesBackEveryValueButTheRoundedFontSizeKey)
{
    (void)load();
    look.fontName = "Liberation Serif";
    look.fontSize = 9.75;
    look.colour(GridColour::Books) = 0x123456;
    look.colour(GridColour::Shopping) = 65535;
    // The first index is the grid (0 APPS, 1 BILLS, 2 EVENTS) and the second the column, so this
    // value must turn up under BILLSCOL3WIDTH.
    look.dueWidths[1][3] = 4321;
    look.subjectRowHeight = 333;
    look.defaultFieldColour = "12345";
    // The bills height is set in both structures because a load copies the slot's height into the
    // grid. With different numbers the comparison after reloading could not hold for both.
    layouts.BILLS = 280;
    look.dueRowHeights[1] = 280;
    layouts[LayoutEntry::PHONE].widths = {0, 1, 2, 3, 4, 5, 6, 7};
    layouts[LayoutEntry::PHONE].rowHeight = -5;
    layouts[LayoutEntry::HEALTH].widths[2] = 900;
    ASSERT_TRUE(SaveGridSettings(ini(), look, layouts));
    // Record-book widths and row heights from the table keep the old blank before the number.
    const QByteArray file = readHomeFile("zeltoreminder.ini");
    // The line end in each text makes the whole value count. A negative number such as -5 has no
    // blank before it, as the sign takes that place.
    for (const char* line :
         {"GridFontSize=9.75\r\n", "BILLSROWHEIGHT= 280\r\n", "SUBJECTSROWHEIGHT=333\r\n", "PHONEROWHEIGHT=-5\r\n",
          "PHONECOL4WIDTH= 4\r\n", "BILLSCOL3WIDTH=4321\r\n", "HEALTHCOL2WIDTH= 900\r\n"})
        EXPECT_TRUE(file.contains(line)) << line;
    // This test never changes the backup colour, so its presence shows that a save also writes
    // untouched colours. The sport colour is left out.
    EXPECT_EQ(key("BackupGridColour"), "32896");
    EXPECT_EQ(key("SportGridColour"), "(missing)");

    const GridSettingsState saved = look;
    GridLayouts expected = layouts;
    expected.SUBJECTS = 333;                     // the subject grid's height is saved from the grid
    expected[LayoutEntry::HEALTH].widths[2] = 0; // column 2 is written, never read back
    // Back to the defaults before loading, so that equality with the saved values can only come
    // from the file.
    look = GridSettingsState(kButtonFace);
    layouts = GridLayouts();
    (void)load();
    EXPECT_EQ(look, saved);
    EXPECT_EQ(layouts, expected);
    // The grids use 9.75 while the key holds it rounded until the next save.
    EXPECT_EQ(look.fontSize, 9.75);
    EXPECT_EQ(key("GridFontSize"), "10");
}

// Halves go to the even neighbour: 10.5 becomes 10 and 11.5 becomes 12, where plain rounding up
// would turn 10.5 into 11. Only the key is rounded; the size in use keeps its fraction.
TEST_F(GridSettingsTest, FontSizesAreWrittenBackRoundedHalfToEven)
{
    const struct
    {
        const char* stored;
        double used;
        const char* rewritten;
    } cases[] = {{"9.75", 9.75, "10"}, {"10.5", 10.5, "10"}, {"11.5", 11.5, "12"}, {" 12 ", 12, "12"}, {"big", 9, "9"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Without this reset the row "big" would start from the 12 of the row before it and not
        // from the designed 9.
        look = GridSettingsState(kButtonFace);
        write(QByteArray("GridFontSize=") + c.stored + "\r\n");
        (void)load();
        EXPECT_EQ(look.fontSize, c.used);
        EXPECT_EQ(key("GridFontSize"), c.rewritten);
    }
}

TEST_F(GridSettingsTest, ValuesThatCannotBeUsedKeepWhatWasThere)
{
    write("APPSCOL3WIDTH=eleven\r\n"
          "APPSCOL2WIDTH=640\r\n"
          "APPSROWHEIGHT=99999\r\n"
          "PHONECOL4WIDTH=40000\r\n"
          "PHONECOL5WIDTH= 777\r\n"
          "BOOKSROWHEIGHT= 270\r\n"
          "BooksGridColour=purple\r\n"
          "MusicGridColour=16777216\r\n"
          "MoviesGridColour=&HFF&\r\n"
          "backupgridcolour=255\r\n"
          "SportGridColour=65280\r\n");
    // Neither seed is a designed value (270 and 1200), so the checks below can tell a value that
    // was kept from one that was set back to its default.
    layouts.APPS = 123;
    layouts[LayoutEntry::PHONE].widths[4] = 1234;
    (void)load();
    EXPECT_EQ(look.dueWidths[0][3], 1000); // designed width
    EXPECT_EQ(look.dueWidths[0][2], 640);
    EXPECT_EQ(layouts.APPS, 123);
    EXPECT_EQ(look.dueRowHeights[0], 123); // the grid still takes the slot's height
    EXPECT_EQ(layouts[LayoutEntry::PHONE].widths[4], 1234);
    EXPECT_EQ(layouts[LayoutEntry::PHONE].widths[5], 777);
    EXPECT_EQ(layouts[LayoutEntry::BOOKS].rowHeight, 270);
    EXPECT_EQ(look.colour(GridColour::Books), 8388736);
    EXPECT_EQ(look.colour(GridColour::Music), 0);
    EXPECT_EQ(look.colour(GridColour::Movies), 255);
    EXPECT_EQ(look.colour(GridColour::BackUp), 255); // key names match without regard to case
    EXPECT_EQ(look.colour(GridColour::Sport), 65280);

    // A save never rewrites the hand-set sport colour, and clamps what the file cannot hold.
    look.dueWidths[2][5] = 50000;
    ASSERT_TRUE(SaveGridSettings(ini(), look, layouts));
    EXPECT_EQ(key("SportGridColour"), "65280");
    // 32767 is the largest signed 16-bit number; 50000 lies above it and is cut down to it on
    // saving.
    EXPECT_EQ(key("EVENTSCOL5WIDTH"), "32767");
    EXPECT_EQ(key("backupgridcolour"), "255");
}

TEST_F(GridSettingsTest, AppearanceKeysOfTheSettingsDialog)
{
    // The key is an index into a palette running from 0 to 15. Trailing letters are ignored, an
    // empty value counts as 0, and 2.5 ends at entry 2. An index outside the range gives no colour
    // at all, which is different from colour 0.
    const struct
    {
        const char* value;
        std::optional<std::int32_t> colour;
    } palette[] = {{"2", 0x008000},      {"2abc", 0x008000},   {"", 0},          {"15", 0xFFFFFF},
                   {"16", std::nullopt}, {"-1", std::nullopt}, {"2.5", 0x008000}};
    for (const auto& c : palette) {
        SCOPED_TRACE(c.value);
        write(QByteArray("ScreenFontColour=") + c.value + "\r\n");
        EXPECT_EQ(load().buttonTextColour, c.colour);
    }

    write("EmailClient=outlook\r\n");
    EXPECT_FALSE(load().useOutlook);
    write("EmailClient=Outlook\r\n");
    EXPECT_TRUE(load().useOutlook);
    // An address book folder that can be read turns the address book on whatever the mail client.
    write(("EmailClient=Thunderbird\r\nPimStorePath=" + homeFile("gone") + "\r\n").toUtf8());
    EXPECT_FALSE(load().useOutlook);
    QDir().mkpath(homeFile("pim"));
    write(("EmailClient=Thunderbird\r\nPimStorePath=" + homeFile("pim") + "\r\n").toUtf8());
    EXPECT_TRUE(load().useOutlook);

    // The content is no image, yet the path is returned, so what counts here is that the file
    // exists.
    const QString picture = writeHomeFile("mine.jpg", "not really a picture");
    write(("SetupPicture=" + picture + "\r\n").toUtf8());
    EXPECT_EQ(load().backgroundPicture, picture);
    write("SetupPicture=/nowhere/gone.jpg\r\n");
    EXPECT_FALSE(load().backgroundPicture.has_value());

    // The shopping colour defaults to the start-up window's colour, the others to what the grid shows.
    write("");
    look.colour(GridColour::Shopping) = 1;
    look.colour(GridColour::ToDo) = 2;
    (void)load();
    EXPECT_EQ(look.colour(GridColour::Shopping), kButtonFace);
    EXPECT_EQ(look.colour(GridColour::ToDo), 2);
}

} // namespace
