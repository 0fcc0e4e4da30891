/*
 * Checks the script format that printed pages are written in and read back from. Numbers go
 * through the text writers and readers first, since the coordinates in the lines are such numbers.
 * After that come the text, line and picture commands: a writer's output is compared byte for
 * byte, and the matching parser has to give back the values that went in. The page count and the
 * two ways of turning a colour number into a colour are checked by themselves. Apart from the
 * locale test, which puts its changes back, the cases share no state.
 */
#include "print/PrintScript.h"
#include "print/ScriptNumbers.h"

#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>

using namespace printing;

namespace {

// The single form keeps 7 significant digits and the double form 15. Digits beyond that are
// rounded and filled up with zeros, never written as an exponent: 12345678 becomes 12345680 as a
// single, and 1234567890123456 becomes 1234567890123460 as a double. Small values keep their
// leading zeros, which do not count as digits.
TEST(ScriptNumbers, WrittenPlainWithAPointAndAtMostTheirSignificantDigits)
{
    struct Case
    {
        double value;
        const char* single;
        const char* dbl;
    };
    const Case cases[] = {
        {12.5, "12.5", "12.5"},
        {-3, "-3", "-3"},
        {0, "0", "0"},
        {0.1, "0.1", "0.1"},
        {1234567.8, "1234568", "1234567.8"},
        {273.333333333, "273.3333", "273.333333333"},
        {0.00001234, "0.00001234", "0.00001234"},
        {1e20, "100000000000000000000", "100000000000000000000"},
        {-0.5, "-0.5", "-0.5"},
        // Whole numbers at the edges of the digits kept.
        {-16938, "-16938", "-16938"},
        {9999999, "9999999", "9999999"},
        {12345678, "12345680", "12345678"},
        {999999999999999, "1000000000000000", "999999999999999"},
        {1234567890123456, "1234568000000000", "1234567890123460"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(singleText(c.value), QByteArray(c.single)) << c.value;
        EXPECT_EQ(doubleText(c.value), QByteArray(c.dbl)) << c.value;
    }
    // Appended to a line, each number twice running (a line's cells share their height) and in both widths in
    // turn: the same texts, however the one before was written.
    QByteArray line;
    QByteArray expected;
    for (const Case& c : cases) {
        for (int twice = 0; twice < 2; ++twice) {
            appendSingleText(line, c.value);
            appendDoubleText(line, c.value);
            expected += QByteArray(c.single) + QByteArray(c.dbl);
        }
    }
    // Negative zero must come out as a plain 0 without a sign. It follows a different number, and
    // 1e300 then comes twice, so a text kept from the call before may be used again for an equal
    // value but not for another one.
    appendSingleText(line, -0.0);
    appendSingleText(line, 1e300);
    appendSingleText(line, 1e300);
    expected += "0" + singleText(1e300) + singleText(1e300);
    EXPECT_EQ(line, expected);
}

TEST(ScriptNumbers, DecimalCommaLocaleStillWritesAndReadsAPoint)
{
    // Holds the default locale so that it can be put back at the end. A decimal comma in a script
    // would be read as the separator between two coordinates.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Returns null where the system lacks this locale. The checks then run under the Qt locale
    // alone, and there is nothing to set back afterwards.
    const char* cLocale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(singleText(12.5), "12.5");
    EXPECT_EQ(doubleText(-1000.25), "-1000.25");
    EXPECT_DOUBLE_EQ(readNumber("12.5"), 12.5);
    if (cLocale)
        std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(previous);
}

TEST(ScriptNumbers, ReadTakesTheLeadingNumberAndWholeSettingsRoundHalfToEven)
{
    // Reading skips leading blanks and stops at the first character that cannot continue the
    // number, so "  -3,4" gives -3. Where no digit is found the result is 0 and not an error.
    EXPECT_DOUBLE_EQ(readNumber("12.5abc"), 12.5);
    EXPECT_DOUBLE_EQ(readNumber("  -3,4"), -3);
    EXPECT_DOUBLE_EQ(readNumber(".5"), 0.5);
    EXPECT_DOUBLE_EQ(readNumber("abc"), 0);
    EXPECT_DOUBLE_EQ(readNumber("-"), 0);
    EXPECT_DOUBLE_EQ(readNumber(""), 0);
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    EXPECT_EQ(readWholeNumber(" 2.5"), 2);
    EXPECT_EQ(readWholeNumber(" 3.5"), 4);
    EXPECT_EQ(readWholeNumber("-2.5"), -2);
    EXPECT_EQ(readWholeNumber("1e99"), 1); // the exponent is no part of the number
}

TEST(ScriptText, TextsRoundTripThroughALine)
{
    const QString texts[] = {
        QStringLiteral("Jane Doe"),
        QStringLiteral("say \"hello\""),
        QStringLiteral("a, b; c [1] (2) <3> 'four'"),
        QStringLiteral("Müller ÿ €"),
        QString(),
    };
    for (const QString& text : texts) {
        const QByteArray line = textLine("LPRINT", 10, 20, text);
        // Just the two enclosing quotes may remain. A quote inside the text is stored as another
        // byte, because it would otherwise end the text early when the line is read.
        EXPECT_EQ(line.count('"'), 2) << line.constData();
        // The list holds one empty field, so the "[1]" inside the third text would vanish if the
        // parser took it for a field reference. Within quotes it has to stay text.
        const TextArgs args = parseTextArgs(line, {QString()});
        EXPECT_EQ(args.text, text);
        EXPECT_DOUBLE_EQ(args.x, 10);
        EXPECT_DOUBLE_EQ(args.y, 20);
    }
}

TEST(ScriptText, AQuoteIsStoredAsTheMarkerByteAndLoneBreaksAsBlanks)
{
    // The literal is split after \xFF because a hex escape takes in every hex digit that follows,
    // and the letter b is one.
    EXPECT_EQ(textLine("RPRINT", 1.5, 2, QStringLiteral("a\"b")), QByteArray("RPRINT 1.5,2, \"a\xFF"
                                                                             "b\""));
    const QByteArray line = textLine("LPRINT", 0, 0, QStringLiteral("one\rtwo\nthree"));
    EXPECT_EQ(line, "LPRINT 0,0, \"one two three\"");
    // After a letter beyond ASCII the rest is written as UTF-8, with the same marker and blanks.
    EXPECT_EQ(textLine("LPRINT", 0, 0, QStringLiteral("a\"\u0160koda \"x\"\r\u5C71")),
              QByteArray("LPRINT 0,0, \"a\xFF\xC5\xA0koda \xFFx\xFF \xE5\xB1\xB1\""));
    // The reader turns the marker byte back into a quote.
    EXPECT_EQ(parseTextArgs("LPRINT 0,0, \"x\xFFy\"", {}).text, QStringLiteral("x\"y"));
}

TEST(ScriptText, FieldItemsCommentsAndSeparators)
{
    // A number in square brackets outside quotes is an index into this list, so [1] gives "F1". An
    // index beyond the end, such as [5], adds nothing and reading goes on. A single quote outside
    // a text starts a comment, so the "c" behind it is not printed.
    const QStringList fields{QString(), QStringLiteral("F1")};
    EXPECT_EQ(parseTextArgs("LPRINT 1,2, \"a\";[1] \"b\" 'note \"c\"", fields).text, QStringLiteral("aF1b"));
    EXPECT_EQ(parseTextArgs("LPRINT 1,2, [5]\"x\"", fields).text, QStringLiteral("x"));
    EXPECT_EQ(parseTextArgs("LPRINT 1,2, \"unclosed", fields).text, QStringLiteral("unclosed"));
    EXPECT_EQ(parseTextArgs("LPRINT", fields).text, QString());
}

TEST(ScriptCommands, WordIsBeforeTheFirstBlankInCapitals)
{
    EXPECT_EQ(GetScriptCommand("lprint 1,2, \"x\""), "LPRINT");
    EXPECT_EQ(GetScriptCommand("NEWPAGE"), "NEWPAGE");
    EXPECT_EQ(GetScriptCommand(" NEWPAGE"), "");
    EXPECT_EQ(trimmedLine("  ENDDOC  "), QByteArrayView("ENDDOC"));
}

TEST(ScriptCommands, PagesAreOnePlusTheNewPageLines)
{
    EXPECT_EQ(countPages(""), 1);
    EXPECT_EQ(countPages("'* comment\r\nLPRINT 0,0, \"x\"\r\nENDDOC\r\n"), 1);
    EXPECT_EQ(countPages("NEWPAGE\r\nNEWPAGE\r\nnewpage\r\n"), 4);
    // The page count takes the word on the line as it stands: a blank in front hides it.
    EXPECT_EQ(countPages(" NEWPAGE\r\nNEWPAGE\r\nENDDOC"), 2);
}

TEST(ScriptLines, LineWrittenAndReadBack)
{
    EXPECT_EQ(lineLine(0, 1000.5, false, 4800, 1000.5, 0, QString()), "LINE (0,1000.5)-(4800,1000.5),0,");
    EXPECT_EQ(lineLine(100, 100, true, 500, 200, 7, QStringLiteral("BF")), "LINE (100,100)-STEP(500,200),7,BF");
    // A missing colour leaves its place between the commas empty, which differs from colour 0,
    // written as "0".
    EXPECT_EQ(lineLine(1, 2, false, 3, 4, std::nullopt, QString()), "LINE (1,2)-(3,4),,");

    struct Case
    {
        const char* line;
        LineArgs expected;
    };
    // The second pair of numbers is kept as it stands: after STEP it is a size, and the parser
    // reports that through the flag without adding it to the first point. The box letters lose
    // their blanks, and a line may end right after the coordinates.
    const Case cases[] = {
        {"LINE (0,1000.5)-(4800,1000.5),0,", {0, 1000.5, 4800, 1000.5, false, 0.0, ""}},
        {"LINE (100,100)-STEP(500,200),7,BF", {100, 100, 500, 200, true, 7.0, "BF"}},
        {"LINE (1,2)-(3,4),, B ", {1, 2, 3, 4, false, std::nullopt, "B"}},
        {"LINE (1,2)-(3,4)", {1, 2, 3, 4, false, std::nullopt, ""}},
    };
    for (const Case& c : cases) {
        const LineArgs a = parseLineArgs(c.line);
        EXPECT_EQ(a.x1, c.expected.x1) << c.line;
        EXPECT_EQ(a.y1, c.expected.y1) << c.line;
        EXPECT_EQ(a.x2, c.expected.x2) << c.line;
        EXPECT_EQ(a.y2, c.expected.y2) << c.line;
        EXPECT_EQ(a.step, c.expected.step) << c.line;
        EXPECT_EQ(a.colour, c.expected.colour) << c.line;
        EXPECT_EQ(a.box, c.expected.box) << c.line;
    }
}

TEST(ScriptPictures, WrittenFormsAndNamesWithBracketsReadBack)
{
    EXPECT_EQ(pictureLine(QStringLiteral("/pics/a.jpg"), 100, 200, {}), "PAINTPICTURE [/pics/a.jpg](100)<200>");
    EXPECT_EQ(pictureLine(QStringLiteral("/pics/a.jpg"), 100, 200, {.width = 300, .height = 400}),
              "PAINTPICTURE [/pics/a.jpg](100)<200,300,400");
    EXPECT_EQ(pictureLine(QStringLiteral("b.png"), 1, 2, {.width = 3, .height = 4, .sourceX = 5, .rasterOp = 6}),
              "PAINTPICTURE [b.png](1)<2,3,4,5,6");

    struct Case
    {
        const char* line;
        const char* file;
        double x, y, w, h;
    };
    // The name ends at the last "](" of the line, since a file name may hold brackets of its own.
    // In the fourth row the earlier "](1)<2>" therefore belongs to the name and the position is 5,
    // 6. A width and height of 0 mean that the line gives no size.
    const Case cases[] = {
        {"PAINTPICTURE [/pics/a.jpg](100)<200>", "/pics/a.jpg", 100, 200, 0, 0},
        {"PAINTPICTURE [/pics/a.jpg](100)<200", "/pics/a.jpg", 100, 200, 0, 0},
        {"PAINTPICTURE [/pics/a.jpg](100)<200,300,400", "/pics/a.jpg", 100, 200, 300, 400},
        {"PAINTPICTURE [/p/x](1)<2> [y].jpg](5)<6,7,8", "/p/x](1)<2> [y].jpg", 5, 6, 7, 8},
        {"PAINTPICTURE [/p/(a)<b>.jpg](5)<6>", "/p/(a)<b>.jpg", 5, 6, 0, 0},
    };
    for (const Case& c : cases) {
        const PictureArgs a = parsePictureArgs(c.line);
        EXPECT_EQ(a.file, QString::fromUtf8(c.file)) << c.line;
        EXPECT_EQ(a.x, c.x) << c.line;
        EXPECT_EQ(a.y, c.y) << c.line;
        EXPECT_EQ(a.width, c.w) << c.line;
        EXPECT_EQ(a.height, c.h) << c.line;
    }
}

TEST(ScriptColours, PaletteOfFilledBoxesAndRgbNumbers)
{
    EXPECT_EQ(paletteColour(7), qRgb(192, 192, 192));
    EXPECT_EQ(paletteColour(1), qRgb(0, 0, 128));
    EXPECT_EQ(paletteColour(15), qRgb(255, 255, 255));
    EXPECT_FALSE(paletteColour(16));
    EXPECT_FALSE(paletteColour(-1));
    // Red is the lowest byte, then green, then blue. The same 7 that is light grey in the palette
    // is an almost black red here.
    EXPECT_EQ(colourFromNumber(255 + 256 * 128 + 65536 * 1), qRgb(255, 128, 1));
    EXPECT_EQ(colourFromNumber(7), qRgb(7, 0, 0));
}

} // namespace
