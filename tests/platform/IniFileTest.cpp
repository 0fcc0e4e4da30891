/*
 * Checks reading and writing of an ini settings file against the real bytes on disk: the parsing
 * rules, edits that touch one line, links and odd files that are refused, and locking between
 * processes. Most cases put a file into a temporary home, run an IniFile on its path and compare
 * the value read or the whole file. One fixture gives the path and raw access to the bytes; a
 * second builds on it to start a helper program, so that several writers meet on one file. Tests
 * of refused writes look at the error returned and at what is left on disk.
 */
#include "platform/IniFile.h"

#include "platform/IniDocument.h"
#include "support/PlantedFiles.h"
#include "support/TempHome.h"
#include "support/TestPaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <algorithm>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using platform::IniFile;
using platform::IniWriteError;

// Lines joined by CR LF, each ending in one, as the old programs wrote them.
QByteArray crlf(std::initializer_list<const char*> lines)
{
    QByteArray out;
    for (const char* line : lines)
        out += QByteArray(line) + "\r\n";
    return out;
}

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// Each UTF-16 unit goes out low byte first, so U+20AC becomes AC 20. No byte order mark is added:
// the cases put FF FE in front themselves.
QByteArray utf16le(const char* text)
{
    QByteArray out;
    for (const QChar c : QString::fromUtf8(text)) {
        out += char(c.unicode() & 0xFF);
        out += char(c.unicode() >> 8);
    }
    return out;
}

// The high byte goes first here, so U+20AC becomes 20 AC; the cases put FE FF in front.
QByteArray utf16be(const char* text)
{
    QByteArray out;
    for (const QChar c : QString::fromUtf8(text)) {
        out += char(c.unicode() >> 8);
        out += char(c.unicode() & 0xFF);
    }
    return out;
}

// Ties the raw bytes and the IniFile under test to one path in the temporary home, so a test can
// prepare and inspect the file without going through the code it checks.
class IniFileTest : public testsupport::TempHomeTest
{
protected:
    QString iniPath() const { return homeFile("zeltoreminder.ini"); }
    QByteArray iniBytes() const { return readHomeFile("zeltoreminder.ini"); }
    void writeIni(const QByteArray& bytes) const { writeHomeFile("zeltoreminder.ini", bytes); }
};

TEST_F(IniFileTest, ReadsWithTheProfileRules)
{
    const QByteArray settings = crlf({
        "[Settings]",
        "EmailName=Jo Bloggs",
        "Empty=",
        "  Spaced \t=\t  some value  ",
        "Quoted=\"  quoted  \"",
        "Single='single'",
        "Mismatched=\"open'",
        "LoneQuote=\"",
        "Inner=a \"b\" c",
        "Equation=a=b=c",
        "Inline=value ; not a comment",
        ";Commented=yes",
        "NoEquals",
        "[Features]",
        "Books=0",
    });
    // Each emoji takes two UTF-16 units. After 253 letters, a cut at 254 units would fall between
    // the halves of the first one; the expected value keeps it whole, which makes 254 characters
    // but 255 units.
    const QByteArray astral = "[A]\r\nx=" + QByteArray(253, 'a') + "😀😀\r\n";
    struct Case
    {
        const char* what;
        // Raw bytes, since the encoding is judged from them, and line by line: K\xF6ln is not
        // valid UTF-8 and is read as Windows-1252, while M\xC3\xBCller on the line before it stays
        // UTF-8.
        QByteArray file;
        const char* section;
        const char* key;
        QString def;
        QString expected;
    };
    // The default is not treated like a stored value. Of "  dflt \t  " only the blanks after the
    // tab are cut, while a stored value loses the blanks on both sides and the tab in front. The
    // limit of 254 characters holds for both.
    const Case cases[] = {
        {"plain value", settings, "Settings", "EmailName", "dflt", "Jo Bloggs"},
        {"names ignore case", settings, "SETTINGS", "emailname", "dflt", "Jo Bloggs"},
        {"blanks and tabs around name and value", settings, "Settings", "Spaced", "dflt", "some value"},
        {"empty value, not the default", settings, "Settings", "Empty", "dflt", ""},
        {"missing key", settings, "Settings", "Nope", "dflt", "dflt"},
        {"missing section", settings, "Other", "EmailName", "dflt", "dflt"},
        {"default loses trailing blanks only", settings, "Settings", "Nope", "  dflt \t  ", "  dflt \t"},
        {"double quotes stripped, blanks inside kept", settings, "Settings", "Quoted", "", "  quoted  "},
        {"single quotes stripped", settings, "Settings", "Single", "", "single"},
        {"mismatched quotes kept", settings, "Settings", "Mismatched", "", "\"open'"},
        {"a lone quote kept", settings, "Settings", "LoneQuote", "", "\""},
        {"inner quotes kept", settings, "Settings", "Inner", "", "a \"b\" c"},
        {"a further = stays in the value", settings, "Settings", "Equation", "", "a=b=c"},
        {"no comments after a value", settings, "Settings", "Inline", "", "value ; not a comment"},
        {"a comment line is no key", settings, "Settings", "Commented", "dflt", "dflt"},
        {"a line without = is no key", settings, "Settings", "NoEquals", "dflt", "dflt"},
        {"key of another section", settings, "Settings", "Books", "dflt", "dflt"},
        {"second section", settings, "features", "BOOKS", "dflt", "0"},
        {"first section of a name wins", crlf({"[A]", "x=1", "[B]", "[a]", "x=2", "y=3"}), "A", "y", "dflt", "dflt"},
        {"first key wins", crlf({"[A]", "x=1", "X=2"}), "A", "x", "", "1"},
        {"lines before the first header belong to no section", crlf({"x=1", "[A]"}), "A", "x", "dflt", "dflt"},
        {"LF line ends", "[A]\nx=1\ny=2\n", "A", "y", "", "2"},
        {"lone CR line ends", "[A]\rx=1\ry=2", "A", "y", "", "2"},
        {"header with blanks and a remark", crlf({"  [ Settings ] ; main", "k=v"}), "Settings", "k", "", "v"},
        {"a header without its bracket is ignored", crlf({"[A]", "[Broken", "x=1"}), "A", "x", "", "1"},
        {"byte order mark", "\xEF\xBB\xBF[A]\r\nx=1\r\n", "A", "x", "", "1"},
        {"value cut to 254", "[A]\r\nx=" + QByteArray(300, 'a'), "A", "x", "", QString(254, u'a')},
        {"cut counts characters, not bytes", "[A]\r\nx=" + QByteArray("é").repeated(300), "A", "x", "",
         QString(254, u'\u00E9')},
        {"cut never splits a character", astral, "A", "x", "", QString(253, u'a') + u8("😀")},
        {"default cut too", crlf({"[A]"}), "A", "x", QString(300, u'd'), QString(254, u'd')},
        {"Windows-1252 when not UTF-8", "[A]\r\nx=caf\xE9 \x80 5\r\n", "A", "x", "", u8("café € 5")},
        {"Windows-1252 names ignore case", "[Gr\xFC\xDF]\r\nK\xE9y=1\r\n", "Grüß", "KÉY", "", "1"},
        {"one stray Windows-1252 line leaves the UTF-8 lines UTF-8", "[A]\r\nx=M\xC3\xBCller\r\ny=K\xF6ln\r\n", "A",
         "x", "", u8("Müller")},
        {"the stray line itself", "[A]\r\nx=M\xC3\xBCller\r\ny=K\xF6ln\r\n", "A", "y", "", u8("Köln")},
        {"UTF-16 with byte order mark", QByteArray("\xFF\xFE", 2) + utf16le("[A]\r\nx=M\u00fcller\r\n"), "A", "x", "",
         u8("Müller")},
        {"UTF-16 big-endian", QByteArray("\xFE\xFF", 2) + utf16be("[A]\r\nx=\u20ac\r\n"), "A", "x", "", u8("€")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeIni(c.file);
        // A new IniFile for each case, so that no answer can come from an object that read the
        // file of the case before.
        EXPECT_EQ(IniFile(iniPath()).readString(u8(c.section), u8(c.key), c.def), c.expected);
    }
}

// With no file, or with something there that is no file, the caller gets the default, cut as for a
// missing key: "True  " comes back as "True".
TEST_F(IniFileTest, ReadsTheDefaultWhenThereIsNoFileToRead)
{
    EXPECT_EQ(IniFile(iniPath()).readString(u"Settings", u"Tips", u"True  "), "True");
    // Makes a folder with the settings file's own name, so the path exists but cannot be read as a
    // file.
    ASSERT_TRUE(QDir().mkpath(iniPath()));
    EXPECT_EQ(IniFile(iniPath()).readString(u"Settings", u"Tips", u"True"), "True");
}

TEST_F(IniFileTest, WritesOnlyTheLineConcerned)
{
    struct Case
    {
        const char* what;
        std::optional<QByteArray> before; // nullopt: no file
        const char* section;
        const char* key;
        const char* value;
        // The whole file is compared, not just the written key, so a change to any other line
        // fails the case.
        QByteArray after;
    };
    // A new key goes after the last key of its section, not at the section's end: z=3 lands before
    // the blank line and the remark that lead up to [B]. In a value each CR and each LF becomes
    // one blank, so "a\r\nb" is stored with two. Where a file mixes its line ends, the added Zip=5
    // gets CR LF although the line before it ends in a lone CR.
    const Case cases[] = {
        {"creates the file", std::nullopt, "Settings", "Key", "value", crlf({"[Settings]", "Key=value"})},
        {"replaces the line and keeps the stored spelling", crlf({"[Settings]", "EmailName=Old", "Other=1"}),
         "settings", "EMAILNAME", "New", crlf({"[Settings]", "EmailName=New", "Other=1"})},
        {"no blanks around = on the replaced line", crlf({"[A]", "  x = old  "}), "A", "x", "new",
         crlf({"[A]", "x=new"})},
        {"adds after the section's last key", crlf({"[A]", "x=1", "", "; about B", "[B]", "y=2"}), "A", "z", "3",
         crlf({"[A]", "x=1", "z=3", "", "; about B", "[B]", "y=2"})},
        {"adds after the header of a section without keys", crlf({"[A]", "; none yet", "[B]"}), "A", "z", "3",
         crlf({"[A]", "z=3", "; none yet", "[B]"})},
        {"adds a missing section at the end", crlf({"[A]", "x=1"}), "B", "y", "2", crlf({"[A]", "x=1", "[B]", "y=2"})},
        {"new section after a last line without break", "[A]\r\nx=1", "B", "y", "2",
         crlf({"[A]", "x=1", "[B]", "y=2"})},
        {"new key after a last line without break", "[A]\r\nx=1", "A", "y", "2", crlf({"[A]", "x=1", "y=2"})},
        {"follows the file's LF line ends", "[A]\nx=1\n", "B", "y", "2", "[A]\nx=1\n[B]\ny=2\n"},
        {"line breaks in the value become blanks", crlf({"[A]"}), "A", "x", "a\r\nb\rc\nd",
         crlf({"[A]", "x=a  b c d"})},
        {"value written as given", crlf({"[A]"}), "A", "x", "  two blanks \"q\" ",
         crlf({"[A]", "x=  two blanks \"q\" "})},
        {"writes into the first of two sections of a name", crlf({"[A]", "x=1", "[a]", "x=2"}), "A", "x", "9",
         crlf({"[A]", "x=9", "[a]", "x=2"})},
        {"header matched with blanks and case", crlf({"[ settings ]", "k=1"}), "Settings", "k", "2",
         crlf({"[ settings ]", "k=2"})},
        {"untouched Windows-1252 lines keep their bytes", "[A]\r\nx=caf\xE9\r\n", "A", "y", "2",
         "[A]\r\nx=caf\xE9\r\ny=2\r\n"},
        {"a changed Windows-1252 line is written as UTF-8", "[A]\r\nx=caf\xE9\r\n", "A", "x", "thé",
         crlf({"[A]", "x=thé"})},
        {"UTF-8 lines beside a stray byte stay as they were",
         "[A]\r\nName=M\xC3\xBCller\r\nCity=K\xF6ln\nStreet=Stra\xC3\x9F"
         "e\r",
         "A", "Zip", "5",
         "[A]\r\nName=M\xC3\xBCller\r\nCity=K\xF6ln\nStreet=Stra\xC3\x9F"
         "e\rZip=5\r\n"},
        {"UTF-16 stays UTF-16", QByteArray("\xFF\xFE", 2) + utf16le("[A]\r\nx=1\r\n"), "A", "y", "\u00e9",
         QByteArray("\xFF\xFE", 2) + utf16le("[A]\r\nx=1\r\ny=\u00e9\r\n")},
        {"byte order mark kept", "\xEF\xBB\xBF[A]\r\nx=1\r\n", "A", "x", "é", "\xEF\xBB\xBF[A]\r\nx=é\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the case before wrote; a case without a file of its own must really start
        // with none.
        QFile::remove(iniPath());
        if (c.before)
            writeIni(*c.before);
        const platform::IniWriteResult result = IniFile(iniPath()).writeString(u8(c.section), u8(c.key), u8(c.value));
        EXPECT_TRUE(result.ok()) << result.message.toStdString();
        EXPECT_EQ(iniBytes(), c.after);
    }
}

TEST_F(IniFileTest, KeepsEveryOtherByteOfAHandEditedFile)
{
    // Holds what a rewrite of the whole file would easily lose: a line ending in LF alone among CR
    // LF lines, blanks after a value, a line without =, remarks, and a last line without a break.
    const QByteArray before = "; Zeltoplan settings\r\n"
                              "\r\n"
                              "[Settings]\r\n"
                              "EmailName = Old Name\t\r\n"
                              "  DataPath=/home/jo/Zeltoplan/ZELTO.MDB\n"
                              "GridFontName=\"Arial\"\r\n"
                              "UnknownKey=kept as is  \r\n"
                              "NoEqualsLine\r\n"
                              "Grüße=ÄÖÜ €\r\n"
                              "\r\n"
                              "; switches\r\n"
                              "[Features]\r\n"
                              "Books=1\r\n"
                              "Garden=0   \r\n"
                              "\r\n"
                              "[Custom Stuff]\r\n"
                              "x=1";
    // Four writes make up the whole difference: two lines replaced, one key added to [Features]
    // and one section added at the end. The replaced EmailName line also loses its blanks around =
    // and its trailing tab, and x=1 gains a line break because a section now follows it.
    const QByteArray after = "; Zeltoplan settings\r\n"
                             "\r\n"
                             "[Settings]\r\n"
                             "EmailName=New Name\r\n"
                             "  DataPath=/home/jo/Zeltoplan/ZELTO.MDB\n"
                             "GridFontName=\"Arial\"\r\n"
                             "UnknownKey=kept as is  \r\n"
                             "NoEqualsLine\r\n"
                             "Grüße=ä\r\n"
                             "\r\n"
                             "; switches\r\n"
                             "[Features]\r\n"
                             "Books=1\r\n"
                             "Garden=0   \r\n"
                             "Movies=1\r\n"
                             "\r\n"
                             "[Custom Stuff]\r\n"
                             "x=1\r\n"
                             "[Sticky]\r\n"
                             "Top=120\r\n";
    writeIni(before);
    // One object makes all four writes, so each has to build on the file as the write before left
    // it.
    const IniFile ini(iniPath());
    EXPECT_TRUE(ini.writeString(u"settings", u"EMAILNAME", u"New Name").ok());
    EXPECT_TRUE(ini.writeString(u"Features", u"Movies", u"1").ok());
    // Finds the line stored as Grüße, whose spelling stays as it was; only the value changes.
    EXPECT_TRUE(ini.writeString(u"Settings", u"grüße", u"ä").ok());
    EXPECT_TRUE(ini.writeString(u"Sticky", u"Top", u"120").ok());
    EXPECT_EQ(iniBytes(), after);
}

TEST_F(IniFileTest, ReadsBackWhatWasWritten)
{
    // Blanks and quotes are stored as given and dropped on reading, so what comes back may differ
    // from what was written. CR and LF each turn into a blank, which is why "line\r\nbreak" comes
    // back with two.
    const struct
    {
        QString written;
        QString read;
    } cases[] = {
        {"  ", ""}, // a list item of two blanks reads back empty
        {"  padded  ", "padded"},
        {"\"quoted\"", "quoted"},
        {"line\r\nbreak", "line  break"},
        {"", ""},
        {u8("Grüße €"), u8("Grüße €")},
        {QString(300, u'v'), QString(254, u'v')},
    };
    const IniFile ini(iniPath());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written.toStdString());
        ASSERT_TRUE(ini.writeString(u"Settings", u"WallpaperPeriod", c.written).ok());
        // No case expects "dflt", so an empty result means that an empty value was found, not that
        // the key is missing.
        EXPECT_EQ(ini.readString(u"Settings", u"WallpaperPeriod", u"dflt"), c.read);
    }
}

// A document edited in memory answers from its text as it is now, not from the keys it was read with; a later
// section of a name already met, and its keys, stay unseen.
TEST(IniDocumentTest, LookupsFollowTheDocumentsEdits)
{
    platform::IniDocument doc = platform::IniDocument::fromBytes("[A]\r\nx=1\r\n[B]\r\ny=2\r\n[a]\r\nz=3\r\n");
    // Section and key are both asked for in another case than they are stored in.
    EXPECT_EQ(doc.value(u"a", u"X"), QStringLiteral("1"));
    EXPECT_EQ(doc.value(u"A", u"z"), std::nullopt);
    // The longer value and the line added to [B] move all the text behind them. Finding y under
    // [B] afterwards shows that lookups do not rest on positions taken before the edits.
    ASSERT_TRUE(doc.setValue(u"A", u"x", u"longer than before"));
    ASSERT_TRUE(doc.setValue(u"B", u"w", u"new"));
    ASSERT_TRUE(doc.setValue(u"C", u"v", u"newer"));
    EXPECT_EQ(doc.value(u"A", u"x"), QStringLiteral("longer than before"));
    EXPECT_EQ(doc.value(u"b", u"y"), QStringLiteral("2"));
    EXPECT_EQ(doc.value(u"B", u"W"), QStringLiteral("new"));
    EXPECT_EQ(doc.value(u"c", u"v"), QStringLiteral("newer"));
    // Asked again after the edits, since a fresh look at the changed text must not merge the
    // second [a] into the first section.
    EXPECT_EQ(doc.value(u"A", u"z"), std::nullopt);
}

// Reads are served from the parsed file while it is unchanged: another program's edit in place, with the same
// size, a replaced file and a removed one must all show at the next read, whether the file was last changed
// long ago (kept between reads) or a moment ago.
TEST_F(IniFileTest, EveryReadSeesTheFileAsItIsNow)
{
    // An hour ago, to the second: a copy that keeps file times (as backup tools do) sets it again after a write.
    const QDateTime longAgo = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 3600);
    // Opening for reading and writing keeps the content, so only the time changes. Both calls set
    // the same moment, which gives the file the same modification time before and after the edit
    // in place.
    const auto backdate = [&] {
        QFile file(iniPath());
        return file.open(QIODevice::ReadWrite) && file.setFileTime(longAgo, QFileDevice::FileModificationTime);
    };
    // The two rounds differ only in the age of the file: in the first its time is an hour old, in
    // the second it has just been written and its time is left as it is.
    for (const bool changedLongAgo : {true, false}) {
        SCOPED_TRACE(changedLongAgo);
        const IniFile ini(iniPath());
        writeIni(crlf({"[Settings]", "Colour=red"}));
        if (changedLongAgo) {
            ASSERT_TRUE(backdate());
        }
        EXPECT_EQ(ini.readString(u"Settings", u"Colour", u"none"), u"red");
        // Asked twice on purpose: the first read parses the file, and the second is the one that
        // can be answered from what was kept.
        EXPECT_EQ(ini.readString(u"Settings", u"Colour", u"none"), u"red");
        {
            QFile inPlace(iniPath());
            ASSERT_TRUE(inPlace.open(QIODevice::ReadWrite));
            // The value starts at byte 19: 10 for the header, 2 for its line break and 7 for
            // "Colour=". Writing "tan" there covers "red" exactly, so the size does not change.
            ASSERT_TRUE(inPlace.seek(QByteArray("[Settings]\r\nColour=").size()));
            ASSERT_EQ(inPlace.write("tan"), 3);
        }
        if (changedLongAgo) {
            // Size and modification time are now the same as before the edit. A reader that
            // compared only these two would still answer "red".
            ASSERT_TRUE(backdate());
        }
        EXPECT_EQ(ini.readString(u"Settings", u"Colour", u"none"), u"tan");
        // The object's own write must show too, and not be hidden by what it kept from the read
        // before.
        ASSERT_TRUE(ini.writeString(u"Settings", u"Colour", u"blue").ok());
        EXPECT_EQ(ini.readString(u"Settings", u"Colour", u"none"), u"blue");
        ASSERT_TRUE(QFile::remove(iniPath()));
        // A removed file gives the default again, not the last value seen.
        EXPECT_EQ(ini.readString(u"Settings", u"Colour", u"none"), u"none");
    }
}

TEST_F(IniFileTest, WritesABatchAsSingleWritesWouldButAllOrNothing)
{
    writeIni(crlf({"[Settings]", "GridFontName=Arial", "[Features]", "Books=1"}));
    const IniFile ini(iniPath());
    // Later pairs act on the result of earlier ones: GridFontSize is given as 9 and then as 10 and
    // ends up as one line with 10. The names match without regard to case, and the stored spelling
    // GridFontName stays.
    ASSERT_TRUE(
        ini.writeStrings(u"settings", {{"gridfontname", "Times"}, {"GridFontSize", "9"}, {"GridFontSize", "10"}}).ok());
    EXPECT_EQ(iniBytes(), crlf({"[Settings]", "GridFontName=Times", "GridFontSize=10", "[Features]", "Books=1"}));

    // One bad name and nothing of the batch is written.
    const QByteArray before = iniBytes();
    // The valid pair comes first. If pairs were saved one by one, Courier would already be in the
    // file when the bad name is met.
    EXPECT_EQ(ini.writeStrings(u"Settings", {{"GridFontName", "Courier"}, {"Bad=Key", "x"}}).error,
              IniWriteError::InvalidName);
    EXPECT_EQ(iniBytes(), before);
}

TEST_F(IniFileTest, RefusesNamesThatWouldNotReadBack)
{
    const QByteArray before = crlf({"[Settings]", "Tips=TRUE"});
    writeIni(before);
    // Written out, these names would come back as something else: "Ti=ps=x" reads as key Ti with
    // the value "ps=x", ";Tips=x" is a remark, and a line break in a name would start a line of
    // its own, even a new header. Names of nothing but blanks count as empty.
    const struct
    {
        QString section;
        QString key;
    } cases[] = {
        {"", "Tips"},
        {" ", "Tips"},
        {"Settings", ""},
        {"Settings", " \t"},
        {"Set]tings", "Tips"},
        {"Settings\r\n[Features]", "Tips"},
        {"Settings", "Tips\nBooks"},
        {"Settings", "Ti=ps"},
        {"Settings", ";Tips"},
        {"Settings", " [Tips"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.section + u'|' + c.key).toStdString());
        // Refused before the file is touched, whichever of the two names is at fault.
        EXPECT_EQ(IniFile(iniPath()).writeString(c.section, c.key, u"x").error, IniWriteError::InvalidName);
        EXPECT_EQ(iniBytes(), before);
    }
}

TEST_F(IniFileTest, LeavesWhatItCannotParseOrReplaceAlone)
{
    // Not a file (a folder, a pipe, a link to a device): neither read nor replaced. A link to a regular file is
    // followed (below).
    for (const testsupport::Planted kind : testsupport::allPlanted()) {
        if (kind == testsupport::Planted::LinkToFile)
            continue;
        SCOPED_TRACE(testsupport::plantedName(kind));
        testsupport::plant(iniPath(), kind, crlf({"[A]", "x=planted"}));
        // lstat looks at the link itself, not at what it leads to. A link that had been replaced
        // by a regular file would therefore show up as another kind.
        const auto kindAt = [this] {
            struct stat info
            {
            };
            EXPECT_EQ(::lstat(QFile::encodeName(iniPath()).constData(), &info), 0);
            return info.st_mode & S_IFMT;
        };
        const auto before = kindAt();
        EXPECT_EQ(IniFile(iniPath()).readString(u"A", u"x", u"dflt"), "dflt");
        // LinkToZero is refused as a link that may not be followed; the other kinds in this loop
        // fail as something that cannot be read. Callers can tell the two apart by the error.
        EXPECT_EQ(IniFile(iniPath()).writeString(u"A", u"x", u"1").error,
                  kind == testsupport::Planted::LinkToZero ? IniWriteError::NotFollowed : IniWriteError::ReadFailed);
        EXPECT_FALSE(IniFile(iniPath()).problem().isEmpty());
        EXPECT_EQ(kindAt(), before);
    }
    // What was planted last must go first, since the next check writes a regular file at the same
    // path.
    testsupport::removePlanted(iniPath());

    // Too large to be a settings file.
    const QByteArray huge = crlf({"[A]", "x=1"}) + QByteArray(IniFile::kMaxFileBytes, ';');
    writeIni(huge);
    // x=1 stands at the very front, yet the default is returned: a file over the limit is not read
    // in part.
    EXPECT_EQ(IniFile(iniPath()).readString(u"A", u"x", u"dflt"), "dflt");
    EXPECT_EQ(IniFile(iniPath()).writeString(u"A", u"x", u"2").error, IniWriteError::TooLarge);
    EXPECT_EQ(iniBytes(), huge);

    // A folder that does not exist gets no file.
    const QString nowhere = homeFile("missing/zeltoreminder.ini");
    // The lock file lies beside the settings file, so a missing folder already shows when the lock
    // is taken, before any save.
    EXPECT_EQ(IniFile(nowhere).writeString(u"A", u"x", u"1").error, IniWriteError::LockFailed);
    EXPECT_FALSE(QFileInfo::exists(nowhere));
}

// Dotfile managers keep the settings file elsewhere and link it in: the user's own link to the user's own file
// is read and written through, the link staying a link.
TEST_F(IniFileTest, ALinkOfTheUsersToTheirOwnFileIsReadAndWrittenThrough)
{
    ASSERT_TRUE(QDir().mkpath(homeFile("dotfiles")));
    const QString kept = writeHomeFile("dotfiles/zeltoreminder.ini", crlf({"[Settings]", "DateDisplay=dd/mm/yyyy"}));
    ASSERT_TRUE(QFile::link(kept, iniPath()));
    const IniFile ini(iniPath());
    // An empty problem text means that the link is accepted.
    EXPECT_TRUE(ini.problem().isEmpty()) << ini.problem().toStdString();
    EXPECT_EQ(ini.readString(u"Settings", u"DateDisplay", u"dflt"), "dd/mm/yyyy");

    ASSERT_TRUE(ini.writeString(u"Settings", u"UserName", u"山田 Škoda").ok());
    // The new content has to go to the file in dotfiles. If the path itself were replaced, a
    // regular file would stand here and the linked one would keep its old text.
    EXPECT_TRUE(QFileInfo(iniPath()).isSymLink());
    EXPECT_EQ(readHomeFile("dotfiles/zeltoreminder.ini"),
              crlf({"[Settings]", "DateDisplay=dd/mm/yyyy", "UserName=山田 Škoda"}));
    EXPECT_EQ(ini.readString(u"Settings", u"UserName", u"dflt"), "山田 Škoda");

    // A link that leads nowhere is neither followed nor replaced, and says why.
    ASSERT_TRUE(QFile::remove(kept));
    // The same object has just read through this link, so it must look at the target again for
    // each write.
    EXPECT_EQ(ini.writeString(u"Settings", u"UserName", u"Ann").error, IniWriteError::NotFollowed);
    EXPECT_TRUE(ini.problem().contains("does not exist")) << ini.problem().toStdString();
    EXPECT_TRUE(QFileInfo(iniPath()).isSymLink());
    // Writing must not create the missing target either.
    EXPECT_FALSE(QFileInfo::exists(kept));
}

// A link someone else made is never written through, whatever it leads to.
TEST_F(IniFileTest, ALinkAnotherUserMadeIsNotFollowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a link to another user";
    const QByteArray before = crlf({"[Settings]", "DateDisplay=dd/mm/yyyy"});
    const QString target = writeHomeFile("elsewhere.ini", before);
    ASSERT_TRUE(QFile::link(target, iniPath()));
    // lchown changes the owner of the link itself. chown would follow it and give away the target,
    // leaving the link the user's own.
    ASSERT_EQ(::lchown(QFile::encodeName(iniPath()).constData(), 65534, 65534), 0);
    const IniFile ini(iniPath());
    // The rule holds for reading as well: the file behind the link has a value, but the default is
    // returned.
    EXPECT_EQ(ini.readString(u"Settings", u"DateDisplay", u"dflt"), "dflt");
    const platform::IniWriteResult written = ini.writeString(u"Settings", u"DateDisplay", u"mm/dd/yyyy");
    EXPECT_EQ(written.error, IniWriteError::NotFollowed);
    // The text is checked too, because NotFollowed is also the error for a link that leads
    // nowhere.
    EXPECT_TRUE(written.message.contains("another user")) << written.message.toStdString();
    EXPECT_FALSE(ini.problem().isEmpty());
    EXPECT_EQ(readHomeFile("elsewhere.ini"), before);
}

// A chain of links is followed one link at a time: each link on the way, and each folder link it passes through,
// must be the user's, or a link someone else made in a shared folder could turn the write onto any file of the
// user's (their shell start-up file here).
TEST_F(IniFileTest, AChainOfLinksIsFollowedOnlyWhenEveryLinkOnTheWayIsTheUsers)
{
    struct Link
    {
        const char* name;   // under the case's folder
        const char* target; // as written into the link
        bool byOther;       // made by another user
    };
    // In each case the links end at kept/end.ini, so what decides is who made them. The first goes
    // from zeltoreminder.ini to dotfiles/link.ini, through the folder link dotfiles to
    // kept/link.ini, and from there to end.ini. In the third no file link is foreign, only the
    // folder link family/sub.
    const struct
    {
        const char* what;
        std::vector<Link> links;
        bool followed;
    } cases[] = {
        {"the user's own chain, relative links and a folder link of the user's",
         {{"zeltoreminder.ini", "dotfiles/link.ini", false},
          {"dotfiles", "kept", false},
          {"kept/link.ini", "../kept/./end.ini", false}},
         true},
        {"a link in a shared folder that another user made",
         {{"zeltoreminder.ini", "family/zeltoreminder.ini", false},
          {"family/zeltoreminder.ini", "../kept/end.ini", true}},
         false},
        {"a folder on the way that is another user's link",
         {{"zeltoreminder.ini", "family/sub/end.ini", false}, {"family/sub", "../kept", true}},
         false},
    };
    // Belongs to no section, so a write that goes through adds [Settings] after it. Its LF sets
    // the line ends of what is added.
    const QByteArray before = "alias ll='ls -l'\n";
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool byOther = std::ranges::any_of(c.links, [](const Link& link) { return link.byOther; });
        if (byOther && ::geteuid() != 0)
            continue; // only the superuser can give a link to another user
        // Each case gets its own folder, so links of the same name do not collide. A skipped case
        // uses up no number.
        const QString folder = homeFile(QStringLiteral("case%1").arg(++number));
        ASSERT_TRUE(QDir().mkpath(folder + "/kept"));
        ASSERT_TRUE(QDir().mkpath(folder + "/family"));
        const QString end = folder + "/kept/end.ini";
        {
            QFile file(end);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(before), before.size());
        }
        for (const Link& link : c.links) {
            const QByteArray name = QFile::encodeName(folder + u'/' + QString::fromUtf8(link.name));
            // The target is stored as written: ../kept/end.ini is resolved from the folder that
            // holds the link, not from the test's working folder.
            ASSERT_EQ(::symlink(link.target, name.constData()), 0) << name.constData();
            if (link.byOther) {
                ASSERT_EQ(::lchown(name.constData(), 65534, 65534), 0);
            }
        }
        const IniFile ini(folder + "/zeltoreminder.ini");
        const platform::IniWriteResult written = ini.writeString(u"Settings", u"UserName", u"Ann");
        // Opened by its real path rather than through the links, so the content is checked without
        // the code under test.
        QFile file(end);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        if (c.followed) {
            EXPECT_TRUE(written.ok()) << written.message.toStdString();
            EXPECT_EQ(file.readAll(), before + "[Settings]\nUserName=Ann\n"); // the file's own line ends
            EXPECT_EQ(ini.readString(u"Settings", u"UserName", u"dflt"), "Ann");
            // The path the object reports is still the link, and the write has not turned it into
            // a file.
            EXPECT_TRUE(QFileInfo(ini.path()).isSymLink());
        } else {
            EXPECT_EQ(written.error, IniWriteError::NotFollowed);
            EXPECT_TRUE(written.message.contains("another user")) << written.message.toStdString();
            EXPECT_FALSE(ini.problem().isEmpty());
            EXPECT_EQ(file.readAll(), before);
            EXPECT_EQ(ini.readString(u"Settings", u"UserName", u"dflt"), "dflt");
        }
    }
}

// Runs the helper program that writes keys as another of our programs would.
class IniChildTest : public IniFileTest
{
protected:
    // The settings path goes in front of the test's own arguments. The caller owns the process,
    // and destroying the pointer kills a child that still runs. A failed start is reported here
    // but still returns the object; finish() then gives -1.
    std::unique_ptr<QProcess> startChild(const QStringList& arguments) const
    {
        auto child = std::make_unique<QProcess>();
        child->start(testsupport::builtPath(QStringLiteral("ini_writer_child")), QStringList{iniPath()} + arguments);
        EXPECT_TRUE(child->waitForStarted()) << child->errorString().toStdString();
        return child;
    }

    // Exit code of a finished child; -1 when it did not end normally.
    static int finish(QProcess& child)
    {
        // The limit keeps a child that hangs from blocking the test run; it counts as failed, just
        // like one that crashed.
        if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit)
            return -1;
        return child.exitCode();
    }
};

TEST_F(IniChildTest, TwoProcessesWritingAtOnceLoseNoKey)
{
    writeIni(
        crlf({"; shared by three programs", "[Settings]", "Kept=yes", "; end of settings", "[Features]", "Books=1"}));
    // The children write 50 keys each into the same section, First1 to First50 and Second1 to
    // Second50. With --wait they hold back until they get input, so that neither is done before
    // the other has started.
    const auto first = startChild({"First", "50", "--wait"});
    const auto second = startChild({"Second", "50", "--wait"});
    // Both are waiting on their input; release them together.
    first->write("go\n");
    second->write("go\n");
    // QProcess hands written bytes to the pipe only from here (or from an event loop).
    EXPECT_TRUE(first->waitForBytesWritten());
    EXPECT_TRUE(second->waitForBytesWritten());
    first->closeWriteChannel();
    second->closeWriteChannel();
    EXPECT_EQ(finish(*first), 0) << first->readAllStandardError().toStdString();
    EXPECT_EQ(finish(*second), 0) << second->readAllStandardError().toStdString();

    const IniFile ini(iniPath());
    for (const QString& prefix : {QStringLiteral("First"), QStringLiteral("Second")}) {
        for (int i = 1; i <= 50; ++i) {
            const QString key = prefix + QString::number(i);
            // If one writer replaced the file with a copy read before the other's last save, that
            // key would be gone and read back as "lost".
            EXPECT_EQ(ini.readString(u"Settings", key, u"lost"), "value of " + key);
        }
    }
    EXPECT_EQ(ini.readString(u"Settings", u"Kept", u""), "yes");
    EXPECT_EQ(ini.readString(u"Features", u"Books", u""), "1");
    // The 100 new keys belong between Kept=yes and the remark after it. Start and end are compared
    // apart because the order in between depends on how the two children take turns.
    EXPECT_TRUE(iniBytes().startsWith(crlf({"; shared by three programs", "[Settings]", "Kept=yes"})));
    EXPECT_TRUE(iniBytes().endsWith(crlf({"; end of settings", "[Features]", "Books=1"})));
}

TEST_F(IniChildTest, AnotherProgramsLockHoldsWritersOff)
{
    const QByteArray before = crlf({"[Settings]", "Kept=yes"});
    writeIni(before);
    {
        // Takes the lock file that the writers use, the settings path with .lock added, in the
        // part of another program.
        QLockFile held(iniPath() + ".lock");
        ASSERT_TRUE(held.tryLock(0));
        // With a wait of zero the writer tries once and gives up, so the test need not sit out a
        // timeout.
        EXPECT_EQ(IniFile(iniPath(), std::chrono::milliseconds(0)).writeString(u"Settings", u"x", u"1").error,
                  IniWriteError::LockFailed);
        const auto child = startChild({"Child", "1", "--lock-timeout-ms", "0"});
        // The child reports a refused write as exit code 1, not as a crash.
        EXPECT_EQ(finish(*child), 1);
        EXPECT_EQ(iniBytes(), before);
    }
    // The lock was released at the end of the block. The same command now succeeds, so the lock
    // alone was the reason for the refusal.
    const auto child = startChild({"Child", "1", "--lock-timeout-ms", "0"});
    EXPECT_EQ(finish(*child), 0) << child->readAllStandardError().toStdString();
    EXPECT_EQ(IniFile(iniPath()).readString(u"Settings", u"Child1", u""), "value of Child1");
}

TEST_F(IniChildTest, AWriteThatChangesNothingNeitherLocksNorReplacesTheFile)
{
    const QByteArray before = crlf({"; kept as typed", "[Settings]", "WindowLeft=120", "Tips=TRUE"});
    writeIni(before);
    // A replaced file is a new one.
    const auto inode = [this] {
        struct stat info
        {
        };
        // Gives 0 when there is no file to look at. Comparing numbers shows a replacement even
        // when the new file holds the same bytes as the old.
        return ::stat(QFile::encodeName(iniPath()).constData(), &info) == 0 ? info.st_ino : ino_t(0);
    };
    const auto firstInode = inode();
    {
        // Another program holds the lock: only a write that changes something has to wait for it.
        QLockFile held(iniPath() + ".lock");
        ASSERT_TRUE(held.tryLock(0));
        const IniFile ini(iniPath(), std::chrono::milliseconds(0));
        // The name matches WindowLeft without regard to case and the value is already 120, so the
        // write succeeds while the lock is held elsewhere.
        EXPECT_TRUE(ini.writeString(u"settings", u"windowleft", u"120").ok());
        EXPECT_TRUE(ini.writeStrings(u"Settings", {{"Tips", "TRUE"}, {"WindowLeft", "120"}}).ok());
        // One changed value is enough to make the whole batch wait for the lock: Tips is the same,
        // but 121 differs from 120.
        EXPECT_EQ(ini.writeStrings(u"Settings", {{"Tips", "TRUE"}, {"WindowLeft", "121"}}).error,
                  IniWriteError::LockFailed);
        // A value that reads the same but is stored otherwise is a change: the file holds what was written.
        EXPECT_EQ(ini.writeString(u"Settings", u"Tips", u"\"TRUE\"").error, IniWriteError::LockFailed);
        // A missing key with an empty value is a change too, since the line "NewKey=" would have
        // to be added.
        EXPECT_EQ(ini.writeString(u"Settings", u"NewKey", u"").error, IniWriteError::LockFailed);
        EXPECT_EQ(iniBytes(), before);
        EXPECT_EQ(inode(), firstInode);
    }
    ASSERT_TRUE(IniFile(iniPath()).writeString(u"Settings", u"WindowLeft", u"121").ok());
    EXPECT_EQ(iniBytes(), crlf({"; kept as typed", "[Settings]", "WindowLeft=121", "Tips=TRUE"}));
    // A real change puts a new file in place of the old one rather than editing it where it
    // stands.
    EXPECT_NE(inode(), firstInode);

    // No file yet: writing an empty value still makes it.
    ASSERT_TRUE(QFile::remove(iniPath()));
    // Reading could not tell an empty value from a missing one if the default were empty too, so
    // the bytes are compared.
    ASSERT_TRUE(IniFile(iniPath()).writeString(u"Settings", u"Empty", u"").ok());
    EXPECT_EQ(iniBytes(), crlf({"[Settings]", "Empty="}));
}

TEST_F(IniChildTest, AFailedSaveLeavesTheOldFileWholeAndSaysSo)
{
    const QByteArray before = crlf({"[Settings]", "Kept=yes"});
    writeIni(before);
    // The new file would pass the size the child may write.
    const auto child = startChild({"Long", "1", "--value-length", "4000", "--max-file-bytes", "1024"});
    // A value of 4000 characters cannot fit into the 1024 bytes the child may write, so the save
    // breaks off partway.
    EXPECT_EQ(finish(*child), 1);
    // Exit code 1 is also what a refused lock gives. The number at the start of the error text
    // tells which IniWriteError it was.
    EXPECT_TRUE(child->readAllStandardError().startsWith(
        QByteArray::number(static_cast<int>(IniWriteError::SaveFailed)) + ' '));
    // The old file must not be opened for writing before the new content is complete, or the
    // failed save would have cut it short.
    EXPECT_EQ(iniBytes(), before);
    // Neither the half-written copy nor the lock is left behind.
    EXPECT_EQ(QDir(home()).entryList(QDir::Files | QDir::Hidden), QStringList{"zeltoreminder.ini"});
}

} // namespace
