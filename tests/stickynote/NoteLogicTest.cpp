/*
 * Exercises the sticky note's logic without opening a window: settings, placement, rich text
 * files, contact cards, card printing, and month lists read from databases. Tests that touch the
 * disk derive from a temporary-home fixture, build the ini, note or database file they need there,
 * call the function and compare the result or the file left behind. Tests of pure calculations use
 * plain TEST and keep their inputs in local tables. Steps inside a test often build on earlier
 * ones, since a file written by one is read, overwritten or removed by the next, so their order
 * matters.
 */
#include "common/SettingsFile.h"
#include "dbsupport/DbFiles.h"
#include "stickynote/CardPrint.h"
#include "stickynote/ContactCards.h"
#include "stickynote/MonthEntries.h"
#include "stickynote/NoteContext.h"
#include "stickynote/NoteFile.h"
#include "stickynote/NoteSettings.h"
#include "support/PlantedFiles.h"
#include "support/TempHome.h"

#include <QFileInfo>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using namespace stickynote;

class NoteLogicTest : public testsupport::TempHomeTest
{
protected:
    // The one settings path that the placement test reads, writes and removes, so each step sees
    // what the previous one left on disk.
    QString ini() const { return homeFile("zeltostickynotes.ini"); }
};

TEST_F(NoteLogicTest, NotePlaceDefaultsAndClamps)
{
    // Nothing has written the ini yet, so this reads the defaults: 3825 wide, 2000 high, at the
    // origin.
    NotePlace fresh = readNotePlace(ini());
    EXPECT_EQ(fresh.twips, QRect(0, 0, 3825, 2000));
    // The stored number holds red in the lowest byte and green in the next: 255 + 255 * 256 =
    // 65535, which is yellow.
    EXPECT_EQ(fresh.colour, QColor(255, 255, 0)); // 65535

    struct Case
    {
        const char* height;
        const char* width;
        int shownHeight;
        int shownWidth;
    };
    // Text that is no number falls back to the default, so "abc" gives height 2000 and "4000x"
    // gives width 3825. A number that is too small is raised instead: heights 600 and 0 become
    // 1550 while 601 is kept, and width 3000 becomes 3825 while 5000 is kept.
    const Case cases[] = {
        {"600", "3000", 1550, 3825}, {"601", "3825", 601, 3825}, {"abc", "4000x", 2000, 3825},
        {"0", "5000", 1550, 5000},   {"", "", 2000, 3825},
    };
    for (const Case& c : cases) {
        // The whole file is rewritten for each case, so no value carries over from the case
        // before. The negative YLOCATION must come back unchanged, since only the size is adjusted
        // here.
        writeHomeFile("zeltostickynotes.ini", QByteArray("[Settings]\r\nXLOCATION=120\r\nYLOCATION=-30\r\nHEIGHT=") +
                                                  c.height + "\r\nWIDTH=" + c.width + "\r\n");
        const QRect place = readNotePlace(ini()).twips;
        EXPECT_EQ(place, QRect(120, -30, c.shownWidth, c.shownHeight)) << c.height << " " << c.width;
    }

    // A fresh install remembers its place from the first save on.
    QFile::remove(ini());
    // The file has just been removed, so the save has to create it rather than update existing
    // keys.
    ASSERT_TRUE(writeNotePlace(ini(), QRect(300, 450, 4200, 2500)));
    EXPECT_EQ(readNotePlace(ini()).twips, QRect(300, 450, 4200, 2500));

    ASSERT_TRUE(writeNoteColour(ini(), QColor(255, 255, 0)));
    // Checks the raw text in the file, because a round trip alone would still pass if reading and
    // writing swapped red and blue in the same way.
    EXPECT_EQ(common::ReadIniSetting(ini(), "Settings", "BackColour", ""), "65535");
    ASSERT_TRUE(writeNoteColour(ini(), QColor(0x80, 0xff, 0xff)));
    EXPECT_EQ(readNotePlace(ini()).colour, QColor(0x80, 0xff, 0xff));
    // A key that is present but has no value yields no colour at all, unlike a missing key, which
    // yields yellow.
    writeHomeFile("zeltostickynotes.ini", "[Settings]\r\nBackColour=\r\n");
    EXPECT_FALSE(readNotePlace(ini()).colour.has_value());
}

TEST(KeepOnScreenTest, PairIsPushedBackInside)
{
    const QRect screen(0, 0, 1000, 800);
    struct Case
    {
        QRect note;
        std::optional<QRect> card;
        QRect shownNote;
    };
    // Worked for the 1000 x 800 screen: the second note moves to x = 1000 - 200 = 800 and y = 800
    // - 150 = 650. With a 200 high card, the pair needs 150 + 200 = 350, so the note rises to 800
    // - 350 = 450. In the last case 600 + 400 exceeds 800, so the note goes to 0 and the card runs
    // off the bottom.
    const Case cases[] = {
        {{100, 100, 200, 150}, std::nullopt, {100, 100, 200, 150}}, // inside: unchanged
        {{900, 700, 200, 150}, std::nullopt, {800, 650, 200, 150}}, // past the right and bottom edges
        {{-50, -20, 200, 150}, std::nullopt, {0, 0, 200, 150}},
        {{100, 500, 200, 150}, QRect(0, 0, 300, 200), {100, 450, 200, 150}}, // the card must fit under it
        {{100, 100, 200, 600}, QRect(0, 0, 300, 400), {100, 0, 200, 600}},   // too tall: the top wins
    };
    for (const Case& c : cases) {
        const StackedPlace place = keepOnScreen(c.note, c.card, screen);
        EXPECT_EQ(place.upper, c.shownNote) << c.note.x() << "," << c.note.y();
        if (c.card) {
            // Stops the test here if no card place came back, because the next lines dereference
            // it.
            ASSERT_TRUE(place.lower.has_value());
            // QRect::bottom() is top + height - 1, so adding 1 gives the first row below the note.
            // The card touches the note without overlapping it and shares its left edge.
            EXPECT_EQ(place.lower->topLeft(), QPoint(c.shownNote.left(), c.shownNote.bottom() + 1));
            EXPECT_EQ(place.lower->size(), c.card->size());
        }
    }
}

TEST_F(NoteLogicTest, RichTextRoundTripKeepsFormatsAndStamps)
{
    QTextDocument note;
    QTextCursor cursor(&note);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText("Buy ", bold);
    QTextCharFormat red;
    red.setForeground(QColor(255, 0, 0));
    cursor.insertText("milk", red);
    QTextCharFormat struck;
    struck.setFontStrikeOut(true);
    cursor.insertText(" done", struck);
    QImage stamp(QSize(16, 12), QImage::Format_RGB32);
    stamp.fill(QColor(10, 200, 30));
    // The image format inserted below holds only a name; the pixels live in the document's
    // resources under that same name, so both must match for the stamp to be saved.
    note.addResource(QTextDocument::ImageResource, QUrl("stamp:PHONE.BMP"), stamp);
    QTextImageFormat picture;
    picture.setName("stamp:PHONE.BMP");
    cursor.insertImage(picture);
    cursor.insertText(" call");

    const QString path = homeFile("Sticky.txt");
    writeHomeFile("Sticky.txt", "{\\rtf1 older}"); // made by an earlier version, readable by all
    // Starts the file off readable by others, so the mode check after saving proves that the save
    // narrows the rights and does not merely keep the old ones.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    ASSERT_TRUE(saveRichFile(path, note));
    // The struct keyword is required because stat also names the function called below.
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the note is the owner's alone";
    QTextDocument read;
    loadRichFile(path, read);
    EXPECT_EQ(read.toPlainText(), note.toPlainText());

    bool sawBold = false, sawRed = false, sawStruck = false;
    QImage readStamp;
    // Walks the fragments of the first text block only, which is enough because the note was built
    // without a line break. Each run of one format is its own fragment, so the texts can be
    // compared whole.
    for (auto it = read.begin().begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        if (format.isImageFormat()) {
            // The name under which the stamp was loaded need not be the original one, so the
            // picture is looked up by whatever name the loaded format carries.
            readStamp =
                read.resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name())).value<QImage>();
            continue;
        }
        sawBold |= fragment.text() == "Buy " && format.fontWeight() == QFont::Bold;
        sawRed |= fragment.text() == "milk" && format.foreground().color() == QColor(255, 0, 0);
        sawStruck |= fragment.text() == " done" && format.fontStrikeOut();
    }
    EXPECT_TRUE(sawBold);
    EXPECT_TRUE(sawRed);
    EXPECT_TRUE(sawStruck);
    // Guards the pixel check: a null image would mean that no picture fragment was found or that
    // its resource was not loaded.
    ASSERT_FALSE(readStamp.isNull());
    EXPECT_EQ(readStamp.size(), QSize(16, 12));
    EXPECT_EQ(readStamp.pixelColor(3, 3), QColor(10, 200, 30));

    // A missing file is made empty; nothing is lost from an existing one when the new one cannot be written.
    QTextDocument fresh;
    loadRichFile(homeFile("none.txt"), fresh);
    EXPECT_TRUE(QFile::exists(homeFile("none.txt")));
    // In Qt's permission flags the two lowest hex digits are the group and other rights, so an
    // empty result means that neither has access to the newly made file.
    EXPECT_EQ(QFileInfo(homeFile("none.txt")).permissions() & 0x0077, QFileDevice::Permissions());
    EXPECT_TRUE(fresh.isEmpty());
    // The parent folder does not exist, so the file cannot be written and the save must report
    // that by returning false.
    EXPECT_FALSE(saveRichFile(homeFile("no-such-folder/Sticky.txt"), note));
    // Anything but a plain file under the note's name is neither waited for, followed nor shown.
    for (const testsupport::Planted kind : testsupport::allPlanted()) {
        testsupport::plant(homeFile("Planted.txt"), kind, "{\\rtf1 planted}");
        QTextDocument planted;
        // Gives the document content first, so finding it empty afterwards proves that loading
        // cleared it rather than left it alone.
        planted.setPlainText("shown before");
        loadRichFile(homeFile("Planted.txt"), planted);
        EXPECT_TRUE(planted.isEmpty()) << testsupport::plantedName(kind);
    }

    // Rich text too large to read is kept aside before anything can replace it.
    const QByteArray huge = "{\\rtf1 " + QByteArray(9 * 1024 * 1024, 'x') + "}";
    writeHomeFile("Big.txt", huge);
    QTextDocument big;
    loadRichFile(homeFile("Big.txt"), big);
    // The copy must match byte for byte, since a later save to Big.txt would otherwise destroy the
    // only full text.
    EXPECT_EQ(readHomeFile("Big.txt.unread"), huge);
}

TEST(CardLinesTest, LinesFollowTheContactKind)
{
    using Kind = CardLine::Kind;
    // Holds both home and business values, so the result shows which side is chosen. PRIVATE
    // selects the home address and home fax, and the business ones are left out, while both
    // telephone numbers still appear.
    QVariantMap person{{"FIRSTNAME", "Ann"},
                       {"LASTNAME", "Lee"},
                       {"PRIVATE", true},
                       {"HOMEADDRESSSTREET", "1 Elm St"},
                       {"HOMEADDRESSCITY", "Perth"},
                       {"HOMEADDRESSSTATE", "WA"},
                       {"HOMEADDRESSPOSTALCODE", "6000"},
                       {"BUSINESSADDRESSSTREET", "9 Work Rd"},
                       {"HOMETELEPHONENUMBER", "555 1000"},
                       {"HOMEFAXNUMBER", "555 1001"},
                       {"BUSINESSFAXNUMBER", "555 2001"},
                       {"BUSINESSTELEPHONENUMBER", "555 2000"},
                       {"BUSINESS2TELEPHONENUMBER", "555 2002"},
                       {"EMAIL2ADDRESS", "ann@example.org"},
                       {"WEBPAGE", "example.org"}};
    const std::vector<CardLine> privateLines = cardLines(person);
    // Street and city share one line, joined by a space, and state and postcode the next, joined
    // by a comma. The second work number continues the first, so its label is " OR " instead of a
    // name. The lines also come in a fixed order, with the fax after all telephone numbers.
    const std::vector<CardLine> expected{
        {Kind::Name, "", "Ann Lee"},
        {Kind::Address, "", "1 Elm St Perth"},
        {Kind::Address, "", "WA, 6000"},
        {Kind::Number, "HOME: ", "555 1000"},
        {Kind::Number, "WORK: ", "555 2000"},
        {Kind::Number, " OR ", "555 2002"},
        {Kind::Number, "FAX: ", "555 1001"},
        {Kind::Number, "EMAIL: ", "ann@example.org"},
        {Kind::Number, "WEB: ", "example.org"},
    };
    EXPECT_EQ(privateLines, expected);

    // A company: business address and fax; only a second work number shows no work line at all.
    QVariantMap company{{"FULLNAME", "  Acme Pty Ltd "},
                        {"PRIVATE", false},
                        {"BUSINESSADDRESSSTREET", "9 Work Rd"},
                        {"BUSINESSADDRESSCOUNTRY", "Australia"},
                        {"BUSINESS2TELEPHONENUMBER", "555 2002"},
                        {"BUSINESSFAXNUMBER", "555 2001"},
                        {"HOMEFAXNUMBER", "555 1001"}};
    const std::vector<CardLine> companyLines = cardLines(company);
    // The name is trimmed. With no state or postcode, the country keeps its leading separator and
    // the line reads ", Australia".
    const std::vector<CardLine> expectedCompany{
        {Kind::Name, "", "Acme Pty Ltd"},
        {Kind::Address, "", "9 Work Rd"},
        {Kind::Address, "", ", Australia"},
        {Kind::Number, "FAX: ", "555 2001"},
    };
    EXPECT_EQ(companyLines, expectedCompany);
}

TEST(CardPrintTest, ChecksCopiesAndPlaces)
{
    QStringList eight;
    for (int i = 1; i <= 8; ++i)
        eight << QStringLiteral("line %1").arg(i);
    // Eight lines is the largest count accepted; the ninth line below, though empty, is enough for
    // a refusal.
    EXPECT_FALSE(cardPrintRefusal(eight).has_value());
    EXPECT_EQ(cardTextLines(eight.join("\n") + "\n").size(), 9); // a final line end is a ninth line
    const std::optional<QString> nine = cardPrintRefusal(cardTextLines(eight.join("\n") + "\n"));
    ASSERT_TRUE(nine.has_value());
    EXPECT_TRUE(nine->startsWith("You have exceeded the maximum (8) lines."));

    const QString long38(38, u'x');
    const std::optional<QString> longFirst = cardPrintRefusal({long38, "b"});
    ASSERT_TRUE(longFirst.has_value());
    EXPECT_EQ(*longFirst, long38 + "\r\nThe above line has exceed 37 characters and may run into your picture");
    // The line has 39 characters, but the two trailing spaces do not count, so it passes at
    // exactly 37.
    EXPECT_FALSE(cardPrintRefusal({QString(37, u'x') + "  ", "b"}).has_value());
    EXPECT_FALSE(cardPrintRefusal({"a", "b", "c", "d", long38}).has_value()); // a fifth line may be long

    // Copies above 10 are lowered to 10; smaller numbers and text that is no number come back as
    // typed.
    EXPECT_EQ(clampCopiesText("12"), "10");
    EXPECT_EQ(clampCopiesText("10"), "10");
    EXPECT_EQ(clampCopiesText("3"), "3");
    EXPECT_EQ(clampCopiesText("abc"), "abc");

    EXPECT_EQ(cardPlace(1, 700, 1000, 11000), QPoint(1000, 700));
    // Cards are numbered from 1 and step down by 3000, so the third lies at 700 + 2 * 3000 = 6700.
    // The sixth is back at the top, 4800 further right at 1000 + 4800 = 5800, and the seventh is
    // 3000 below it.
    EXPECT_EQ(cardPlace(3, 700, 1000, 11000), QPoint(1000, 6700));
    EXPECT_EQ(cardPlace(6, 700, 1000, 11000), QPoint(5800, 700));
    EXPECT_EQ(cardPlace(7, 700, 1000, 11000), QPoint(5800, 3700));
}

// Adds nothing to its base; TEST_F takes the suite name from a class, so this one groups the
// database tests under their own name.
class NoteDatabaseTest : public testsupport::TempHomeTest
{
};

// The organiser writes files of the program folder relative to it; the note finds them in its own folder.
TEST_F(NoteDatabaseTest, DatabasePathsOfBothFormsAreFound)
{
    const NoteContext note = NoteContext::forFolder(home());
    EXPECT_TRUE(note.contactsDatabase().isEmpty());
    // The main database has a default name in the note's folder and is returned although this test
    // has written no such file. The contacts database has no default, so its path stays empty.
    EXPECT_EQ(note.mainDatabase(), homeFile("ZELTO.MDB"));

    writeHomeFile("data/CONTACTS.MDB", "x");
    writeHomeFile("MAIN.MDB", "x");
    ASSERT_TRUE(common::WriteIniSetting(note.reminderIni, "Settings", "ContactsDBPath", "data/CONTACTS.MDB").ok());
    ASSERT_TRUE(common::WriteIniSetting(note.reminderIni, "Settings", "DataPath", homeFile("MAIN.MDB")).ok());
    // The same const object now answers differently, so the paths are looked up in the ini on each
    // call and not stored when the context is made. The relative path is resolved against the
    // note's folder, the absolute one used as it is.
    EXPECT_EQ(note.contactsDatabase(), homeFile("data/CONTACTS.MDB"));
    EXPECT_EQ(note.mainDatabase(), homeFile("MAIN.MDB"));

    ASSERT_TRUE(common::WriteIniSetting(note.reminderIni, "Settings", "ContactsDBPath", "GONE.MDB").ok());
    // A contacts path that is set but names a file that does not exist counts as no database.
    EXPECT_TRUE(note.contactsDatabase().isEmpty());
}

TEST_F(NoteDatabaseTest, ContactSearchTakesTheTextAsTyped)
{
    const QString db = homeFile("CONTACTS.MDB");
    ASSERT_TRUE(testdb::makeDatabase(db, data::DatabaseFile::Contacts));
    const qint64 first = testdb::insert(db, "Contacts", {{"SORTNAME", "O'Brien, Pat"}, {"FIRSTNAME", "Pat"}});
    const qint64 second = testdb::insert(db, "Contacts", {{"SORTNAME", "O'Brien, Pat"}, {"FIRSTNAME", "Patricia"}});
    testdb::insert(db, "Contacts", {{"SORTNAME", "Brown 100%_off"}});
    testdb::insert(db, "Contacts", {{"SORTNAME", "Abbott"}});

    // The apostrophe has to reach the search as plain text, and the lower-case letters must match
    // "O'Brien".
    const std::vector<ContactMatch> brien = searchContacts(db, "o'b");
    ASSERT_EQ(brien.size(), 2U);
    // Two contacts of one sort name keep their own cards.
    EXPECT_EQ(contactById(db, brien[0].id)->value("FIRSTNAME").toString() +
                  contactById(db, brien[1].id)->value("FIRSTNAME").toString(),
              brien[0].id == first ? "PatPatricia" : "PatriciaPat");
    EXPECT_NE(brien[0].id, brien[1].id);
    // Rows with equal sort names may come in either order, so the test accepts the second contact
    // at either index.
    EXPECT_TRUE(brien[0].id == second || brien[1].id == second);

    // Percent and underscore are matched literally: only "Brown 100%_off" contains them. Taken as
    // SQL wildcards, they would match all four names.
    EXPECT_EQ(searchContacts(db, "%_").size(), 1U);
    EXPECT_EQ(searchContacts(db, "_").size(), 1U);
    const std::vector<ContactMatch> b = searchContacts(db, "B");
    ASSERT_EQ(b.size(), 4U); // every name holding a "b", sorted
    EXPECT_EQ(b[0].sortName, "Abbott");
    EXPECT_EQ(b[1].sortName, "Brown 100%_off");
    // A database that is not there gives an empty result, not a failure.
    EXPECT_TRUE(searchContacts(homeFile("missing.mdb"), "a").empty());
}

TEST_F(NoteDatabaseTest, ContactSearchIgnoresCaseInEveryAlphabet)
{
    const QString db = homeFile("CONTACTS.MDB");
    ASSERT_TRUE(testdb::makeDatabase(db, data::DatabaseFile::Contacts));
    for (const char* name : {"MÜLLER, Anna", "ŠKODA GARAGE", "山田, 太郎", "ΣΩΚΡΆΤΗΣ"})
        testdb::insert(db, "Contacts", {{"SORTNAME", QString::fromUtf8(name)}});
    struct Case
    {
        const char* typed;
        const char* found;
    };
    // Covers accented Latin, Greek and a script without case. Each typed text must find exactly
    // one of the four names, in its stored spelling.
    for (const Case c : {Case{"mül", "MÜLLER, Anna"}, Case{"MÜL", "MÜLLER, Anna"}, Case{"škoda", "ŠKODA GARAGE"},
                         Case{"山田", "山田, 太郎"}, Case{"σωκρ", "ΣΩΚΡΆΤΗΣ"}}) {
        const std::vector<ContactMatch> found = searchContacts(db, QString::fromUtf8(c.typed));
        ASSERT_EQ(found.size(), 1U) << c.typed;
        EXPECT_EQ(found[0].sortName, QString::fromUtf8(c.found)) << c.typed;
    }
}

TEST_F(NoteDatabaseTest, MonthEntriesOfFebruary2004AndYearlyEvents)
{
    const QString db = homeFile("ZELTO.MDB");
    ASSERT_TRUE(testdb::makeDatabase(db, data::DatabaseFile::Main));
    const auto day = [](int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); };
    // The leap day is inserted first but expected last, which checks both the sorting by date and
    // that the month's end is included. The entry of 1 March is just past that end and must stay
    // out.
    testdb::insert(db, "APPOINTMENTS", {{"DATE", day(2004, 2, 29)}, {"APPTIME", "09:00"}, {"APPOINTMENT", "late"}});
    testdb::insert(db, "APPOINTMENTS", {{"DATE", day(2004, 2, 1)}, {"APPTIME", "10:00"}, {"APPOINTMENT", "a"}});
    testdb::insert(db, "APPOINTMENTS", {{"DATE", day(2004, 2, 1)}, {"APPTIME", "10:00"}, {"APPOINTMENT", "b"}});
    testdb::insert(db, "APPOINTMENTS", {{"DATE", day(2004, 3, 1)}, {"APPTIME", "08:00"}, {"APPOINTMENT", "march"}});
    testdb::insert(db, "BILLS", {{"DATE", day(2004, 2, 15)}, {"BILL", "Power"}, {"AMOUNT", 10.5}});
    // No RECURRING flag is set here, yet the event is expected every year, so the subject BIRTHDAY
    // alone makes it yearly. The PARTY row also lacks the flag and stays a one-off.
    testdb::insert(db, "EVENTS", {{"DATE", day(1970, 3, 3)}, {"SUBJECT", "BIRTHDAY"}, {"EVENT", "Mum"}});
    testdb::insert(db, "EVENTS", {{"DATE", day(2003, 3, 9)}, {"SUBJECT", "PARTY"}, {"EVENT", "once"}});
    testdb::insert(db, "EVENTS",
                   {{"DATE", day(2001, 2, 14)}, {"SUBJECT", "X"}, {"EVENT", "yearly"}, {"RECURRING", true}});

    // A fixed locale keeps the day/month/year dates in the expected texts independent of the
    // machine's settings.
    const QLocale locale(QLocale::English, QLocale::UnitedKingdom);
    const MonthEntries february = readMonthEntries(db, 2004, 2, locale);
    ASSERT_TRUE(february.read);
    // Two appointments at the same date and time come back with the later inserted one, "b", ahead
    // of "a".
    EXPECT_EQ(february.appointments,
              QStringList({"01/02/2004\t10:00 - b", "01/02/2004\t10:00 - a", "29/02/2004\t09:00 - late"}));
    // The amount is stored with the bill but does not appear in the line.
    EXPECT_EQ(february.bills, QStringList({"15/02/2004\tPower"}));
    EXPECT_EQ(february.events, QStringList({"14/02/2001\tX  yearly"}));

    // The 1970 birthday in a later March, under its stored date; a one-off event only in its own year.
    const MonthEntries march = readMonthEntries(db, 2026, 3, locale);
    EXPECT_EQ(march.events, QStringList({"03/03/1970\tBIRTHDAY  Mum"}));
    EXPECT_EQ(readMonthEntries(db, 2003, 3, locale).events,
              QStringList({"03/03/1970\tBIRTHDAY  Mum", "09/03/2003\tPARTY  once"}));
    // The read flag tells a database that could not be read from a month that simply has no
    // entries.
    EXPECT_FALSE(readMonthEntries(homeFile("missing.mdb"), 2004, 2, locale).read);
}

} // namespace
