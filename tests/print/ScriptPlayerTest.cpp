/*
 * Plays whole scripts and checks what reaches the device. Most tests draw on a fake device that
 * logs each call as text, which shows positions, fonts and colours exactly; others draw on images
 * and look for dark pixels, or write PDF files and search their bytes. In each case a
 * PrinterObject is wrapped around the device and the player sends the script's lines through it.
 * Page numbers start at 0 for playPage and pageImage, but at 1 for playRange, pageImages and
 * printJobPages, where an end of 0 means the last page.
 */
#include "print/ScriptPlayer.h"

#include "FakeDevice.h"
#include "platform/AppHome.h"
#include "print/ImageDevice.h"
#include "print/PrintFacade.h"
#include "print/PrinterDevice.h"
#include "support/ScriptedDialogs.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace printing;
using testprint::FakeDevice;

namespace {

// Puts two comment lines in front and ends each line with CR LF. The comments must neither draw
// anything nor count as a page.
QByteArray script(const QList<QByteArray>& lines)
{
    QByteArray bytes = "'*****\r\n'* header\r\n";
    for (const QByteArray& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

// Five pages "p1" to "p5"; page 1 switches bold on.
QByteArray fivePages()
{
    return script({"FONTNAME = \"Arial\"", "FONTBOLD = TRUE", "LPRINT 0,0, \"p1\"", "NEWPAGE", "LPRINT 0,0, \"p2\"",
                   "NEWPAGE", "LPRINT 0,0, \"p3\"", "NEWPAGE", "LPRINT 0,0, \"p4\"", "NEWPAGE", "LPRINT 0,0, \"p5\"",
                   "ENDDOC"});
}

// Plays one page, counted from 0, on a new device and surface, so the returned log holds nothing
// from an earlier play.
QStringList playPage(const QByteArray& bytes, int page, double scale = 1.0)
{
    FakeDevice device;
    PrinterObject surface(device);
    ScriptPlayer(bytes).playPage(page, surface, scale);
    return device.log;
}

TEST(ScriptPlayer, APageLooksTheSameHoweverItIsReached)
{
    // Settings are spread over the pages on purpose: the size on the first, bold and red on the
    // second, and none on the third. The text after ENDDOC must never show up.
    const QByteArray bytes = script({"FONTNAME = \"Arial\"", "FONTSIZE = 12", "LPRINT 0,0, \"one\"", "NEWPAGE",
                                     "FONTBOLD = TRUE", "FORECOLOR = 255", "LPRINT 100,200, \"two\"", "NEWPAGE",
                                     "LPRINT 0,0, \"three\"", "ENDDOC", "LPRINT 0,0, \"after the end\""});
    FakeDevice device;
    PrinterObject surface(device);
    ScriptPlayer player(bytes);
    EXPECT_EQ(player.pageCount(), 3);

    // The last page is played first and the first one last. Going forward, the third page needs
    // the settings of both pages before it; going back, bold and red must be gone again. So each
    // play has to start from fresh settings and work through the script from its beginning.
    player.playPage(2, surface);
    EXPECT_EQ(device.log, QStringList{"text 0,0 Arial 12 bold #ff0000 three"});
    device.log.clear();
    player.playPage(1, surface);
    EXPECT_EQ(device.log, QStringList{"text 100,200 Arial 12 bold #ff0000 two"}) << "stops at the page's end";
    device.log.clear();
    player.playPage(0, surface);
    EXPECT_EQ(device.log, QStringList{"text 0,0 Arial 12 #000000 one"}) << "nothing of the last play stays";
}

TEST(ScriptPlayer, RangeDrawsExactlyItsPagesWithTheSettingsOfThePagesBefore)
{
    struct Case
    {
        int from;
        int to;
        int correctedTo;
        QStringList texts;
    };
    // Pages count from 1 here. An end of 0, or one before the start, becomes the last page, and
    // one past the last page is cut to it: 5 to 9 gives 5. A start after the last page still
    // returns the corrected end but draws nothing, and 0 to 0 draws nothing and returns 0.
    const Case cases[] = {
        {2, 3, 3, {"p2", "p3"}},
        {2, 0, 5, {"p2", "p3", "p4", "p5"}},
        {3, 1, 5, {"p3", "p4", "p5"}},
        {3, 3, 3, {"p3"}},
        {5, 9, 5, {"p5"}},
        {6, 6, 5, {}},
        {0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        FakeDevice device;
        PrinterObject surface(device);
        EXPECT_EQ(ScriptPlayer(fivePages()).playRange(c.from, c.to, surface), c.correctedTo) << c.from << "-" << c.to;
        QStringList texts;
        for (const QString& entry : device.log) {
            if (entry.startsWith(QLatin1String("text"))) {
                // A text entry of the log ends with the printed word, which here is the page's
                // name.
                texts << entry.section(QLatin1Char(' '), -1);
                // Name and bold are set on page 1 alone, so a range that starts later shows them
                // only if the skipped pages were read for their settings. The script sets no size,
                // so 10 is the default.
                EXPECT_TRUE(entry.contains(QLatin1String("Arial 10 bold"))) << entry.toStdString();
            }
        }
        EXPECT_EQ(texts, c.texts) << c.from << "-" << c.to;
        // The job is closed even when the range held no page.
        EXPECT_EQ(device.log.last(), QStringLiteral("enddoc"));
    }
}

TEST(ScriptPlayer, PageBoxScaleMultipliesPositionsAndFontSizes)
{
    // Font 10 at scale 0.5 is 5: a character 50 wide, so "AB" is 100.
    const QByteArray bytes = script({"FONTSIZE = 10", "CPRINT 100,40, \"AB\"", "RPRINT 1000,0, \"AB\"",
                                     "LPRINT 10,10, \"AB\"", "LINE (0,0)-(100,100),0,"});
    // Positions are scaled first and the text is then aligned by its scaled width. CPRINT at 100
    // becomes 50, less half of 100, which is 0; RPRINT at 1000 becomes 500, less 100, which is
    // 400. At full scale "AB" is 200 wide, so the centred text starts at 100 - 100 = 0 again.
    EXPECT_EQ(playPage(bytes, 0, 0.5),
              (QStringList{"text 0,20 Times New Roman 5 #000000 AB", "text 400,0 Times New Roman 5 #000000 AB",
                           "text 5,5 Times New Roman 5 #000000 AB", "line 0,0-50,50 #000000 style 0"}));
    EXPECT_EQ(playPage(bytes, 0, 1.0).first(), QStringLiteral("text 0,40 Times New Roman 10 #000000 AB"));
}

TEST(ScriptPlayer, LinesBoxesAndTheirColours)
{
    struct Case
    {
        QList<QByteArray> lines;
        QStringList log;
    };
    // The same number 7 is a palette entry for a filled box (BF) and an RGB number for an outline
    // (B). A palette number past 15 and an unknown box letter draw nothing. Without a colour the
    // line takes the fore colour. SCALEWIDTH leaves the coordinates as they are, while SCALEMODE 6
    // takes them as millimetres: 25.4 is one inch, or 1440 twips.
    const Case cases[] = {
        {{"LINE (100,100)-STEP(500,200),7,BF"}, {"fill 100,100 500x200 #c0c0c0"}},
        {{"LINE (100,100)-(600,300),7,B"}, {"box 100,100 500x200 #070000"}},
        {{"LINE (0,0)-(10,0),16,BF"}, {}},
        {{"LINE (0,0)-(10,0),1,X"}, {}},
        {{"FORECOLOR = 65280", "LINE (0,0)-(10,0),,"}, {"line 0,0-10,0 #00ff00 style 0"}},
        {{"DRAWSTYLE = 2", "LINE (0,0)-(10,0),255,"}, {"line 0,0-10,0 #ff0000 style 2"}},
        {{"SCALEWIDTH = 100", "LINE (0,0)-(10,0),0,"}, {"line 0,0-10,0 #000000 style 0"}},
        {{"SCALEMODE = 6", "LINE (0,0)-(25.4,0),0,"}, {"line 0,0-1440,0 #000000 style 0"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(playPage(script(c.lines), 0), c.log) << c.lines.last().constData();
}

TEST(ScriptPlayer, EachPictureIsDrawnAtTheSizeOnItsOwnLine)
{
    QTemporaryDir dir;
    // The brackets in the name are there so that the player has to find the real end of the name
    // on the line.
    const QString path = dir.filePath(QStringLiteral("pic (1)<a>.png"));
    QImage picture(96, 48, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    picture.setDotsPerMeterX(3780); // 96 dpi: one inch by half an inch
    picture.setDotsPerMeterY(3780);
    ASSERT_TRUE(picture.save(path));

    const QByteArray file = path.toUtf8();
    const QByteArray bytes = script({"PAINTPICTURE [" + file + "](100)<200,1440,960",
                                     "PAINTPICTURE [" + file + "](0)<0>", "PAINTPICTURE [/no/such.png](5)<5>"});
    // The second line gives no size, so the picture takes its own: 96 by 48 dots at 96 dpi is 1440
    // by 720 twips. The 1440x960 of the line before must not carry over. The file that does not
    // exist leaves no entry and does not stop the page.
    EXPECT_EQ(playPage(bytes, 0), (QStringList{"picture 100,200 1440x960 96x48", "picture 0,0 1440x720 96x48"}));
    EXPECT_EQ(playPage(bytes, 0, 0.5), (QStringList{"picture 50,100 720x480 96x48", "picture 0,0 720x360 96x48"}));
}

TEST(ScriptPlayer, SettingsOnlyPlayDrawsNothingButTurnsThePage)
{
    FakeDevice device;
    PrinterObject surface(device);
    // Covers a text, a line and a page break, none of which may reach the device.
    ScriptPlayer(script({"ORIENTATION = 2", "SCALEMODE = 6", "FORECOLOR = 255", "LPRINT 0,0, \"x\"",
                         "LINE (0,0)-(1,1),,", "NEWPAGE", "ENDDOC"}))
        .playSettingsOnly(surface);
    EXPECT_TRUE(device.log.isEmpty());
    EXPECT_EQ(surface.orientation(), 2);
    EXPECT_EQ(surface.scaleMode(), 6);
    // The script sets the fore colour to red, yet the surface is black afterwards, unlike the
    // orientation and the scale mode, which stay set.
    EXPECT_EQ(surface.foreColor, qRgb(0, 0, 0));
}

// Three pages of text and a NEWPAGE written just before the end, which makes an empty fourth page.
QByteArray threePagesAndAnEmptyOne()
{
    return script({"FONTNAME = \"Arial\"", "FONTSIZE = 24", "LPRINT 1440,1440, \"Page one\"", "NEWPAGE",
                   "LPRINT 1440,1440, \"Page two\"", "NEWPAGE", "LINE (1440,1440)-STEP(2880,1440),0,BF", "NEWPAGE",
                   "ENDDOC"});
}

// The loops include the last row and column because QRect's bottom() and right() lie inside the
// rectangle. The area must lie within the image, as pixel() needs a valid position. Grey below 128
// counts as ink, so pale edges of smoothed letters do not.
bool hasInk(const QImage& page, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(page.pixel(x, y)) < 128)
                return true;
        }
    }
    return false;
}

TEST(ScriptPlayerImages, PagesAsImagesWithNoTrailingBlankPage)
{
    ScriptPlayer player(threePagesAndAnEmptyOne());
    // The page count goes by the NEWPAGE lines, so it includes the empty last page that the images
    // leave out.
    ASSERT_EQ(player.pageCount(), 4);
    // A4 in twips. At 72 dpi a dot is 20 twips, so 11906 by 16838 rounds to the 595 by 842 dots
    // expected below.
    const QSizeF a4(11906, 16838);
    const std::vector<QImage> pages = player.pageImages(1, 0, a4, 72);
    ASSERT_EQ(pages.size(), 3u);
    for (const QImage& page : pages)
        EXPECT_EQ(page.size(), QSize(595, 842));
    // One inch in at 72 dpi: the text starts at (72, 72); the box of page 3 fills 72..216 x 72..144.
    EXPECT_TRUE(hasInk(pages[0], QRect(72, 72, 150, 30)));
    EXPECT_FALSE(hasInk(pages[0], QRect(0, 0, 595, 70)));
    EXPECT_TRUE(hasInk(pages[1], QRect(72, 72, 150, 30)));
    EXPECT_EQ(qGray(pages[2].pixel(150, 100)), 0);
    // 250 is to the right of the box's edge at 216, so the paper must still be white there.
    EXPECT_EQ(qGray(pages[2].pixel(250, 100)), 255);

    // Asked for by its own number, the empty page is still delivered as a blank image; only the
    // range drops it. A range that starts past the end gives no images.
    EXPECT_FALSE(hasInk(player.pageImage(3, a4, 72), QRect(0, 0, 595, 842)));
    EXPECT_TRUE(player.pageImages(5, 5, a4, 72).empty());
}

TEST(ScriptPlayerImages, OrientationLinesShapeTheirOwnPage)
{
    // Orientation 2 is landscape and 1 is portrait. The setting changes twice, so each image must
    // take its shape from the line on its own page and not from the first page or the one drawn
    // before.
    ScriptPlayer player(script({"ORIENTATION = 2", "LPRINT 0,0, \"wide\"", "NEWPAGE", "ORIENTATION = 1",
                                "LPRINT 0,0, \"tall\"", "NEWPAGE", "ORIENTATION = 2", "LPRINT 0,0, \"wide\""}));
    const QSizeF a4(11906, 16838);
    EXPECT_EQ(player.pageImage(0, a4, 72).size(), QSize(842, 595));
    const std::vector<QImage> pages = player.pageImages(1, 0, a4, 72);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].size(), QSize(842, 595));
    EXPECT_EQ(pages[1].size(), QSize(595, 842));
    EXPECT_EQ(pages[2].size(), QSize(842, 595));
}

TEST(ScriptPlayerImages, APageBoxShownAgainIsClearedFirst)
{
    ScriptPlayer player(threePagesAndAnEmptyOne());
    ImageDevice box(QSizeF(11906, 16838), 72);
    PrinterObject surface(box);
    player.playPage(0, surface);
    ASSERT_TRUE(hasInk(box.pages().front(), QRect(72, 72, 150, 30)));
    player.playPage(3, surface);
    // The second play reuses the one page of the device instead of adding another. As page 3 of
    // this script is blank, any ink found would be left over from the first play.
    ASSERT_EQ(box.pages().size(), 1u);
    EXPECT_FALSE(hasInk(box.pages().front(), QRect(0, 0, 595, 842)));
}

// Widths are kept per font: a text measured again, after other fonts and sizes, measures as on a new device.
TEST(ScriptPlayerImages, TextWidthsAreThoseOfTheirOwnFont)
{
    ImageDevice kept(QSizeF(11906, 16838), 300);
    // Thirteen sizes from 6 to 30, with the third value alternating from one to the next. The
    // first and last fonts agree in that value, so the width comparison further down depends on
    // the size alone.
    std::vector<FontSpec> fonts;
    for (int size = 6; size <= 30; size += 2)
        fonts.push_back({QStringLiteral("Arial"), static_cast<double>(size), size % 4 == 0});
    const QStringList texts{QStringLiteral("WWW"), QStringLiteral("iii"), QString(), QStringLiteral("Škoda 山田")};
    // In the second round each text is measured after every other font has been used, so a width
    // stored under the wrong font would show up as a difference from the fresh device.
    for (int round = 0; round < 2; ++round) {
        for (const FontSpec& font : fonts) {
            // A device per font (a page of 35 MB each): its texts are each measured there for the first time.
            const ImageDevice fresh(QSizeF(11906, 16838), 300);
            for (const QString& text : texts) {
                EXPECT_EQ(kept.textDots(text, font), fresh.textDots(text, font))
                    << font.size << " " << text.toStdString();
            }
        }
    }
    EXPECT_GT(kept.textDots(QStringLiteral("WWW"), fonts.back()).width(),
              kept.textDots(QStringLiteral("WWW"), fonts.front()).width());
    // A long report's thousands of different references, more than are kept, and the first ones again.
    const ImageDevice fresh(QSizeF(11906, 16838), 300);
    // Each round measures 6000 different texts, and the second round starts again with those that
    // were measured longest ago. Only multiples of 997 are compared, seven in a round, which
    // covers both ends of the run without measuring everything twice.
    for (int round = 0; round < 2; ++round) {
        for (int n = 0; n < 6000; ++n) {
            const QString text = QStringLiteral("P%1").arg(n * 7919);
            const QSizeF measured = kept.textDots(text, fonts.front());
            if (n % 997 == 0) {
                EXPECT_EQ(measured, fresh.textDots(text, fonts.front())) << round << " " << n;
            }
        }
    }
}

// Counts the page objects in the raw bytes. The lookahead keeps out "/Type /Pages", the parent
// node of the page tree. A file that cannot be opened gives -1, which the callers use for "no file
// was written".
int pdfPages(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(file.readAll());
    return static_cast<int>(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
}

TEST(ScriptPlayerPdf, RangeToPdfWithNoTrailingBlankPage)
{
    QTemporaryDir dir;
    struct Case
    {
        int from;
        int to;
        int pages; // -1: no file
    };
    // The script counts four pages but the last is empty: the full range writes three, and a range
    // of just the empty page, or one past the end, writes no file at all.
    const Case cases[] = {{1, 0, 3}, {2, 3, 2}, {3, 3, 1}, {4, 4, -1}, {7, 7, -1}};
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("job%1-%2.pdf").arg(c.from).arg(c.to));
        {
            // The inner block destroys the surface and then the device before the file is looked
            // at. The surface refers to the device, so it has to be declared after it.
            const std::unique_ptr<PrinterDevice> pdf = PrinterDevice::pdfFile(path, QStringLiteral("Test"));
            PrinterObject surface(*pdf);
            ScriptPlayer(threePagesAndAnEmptyOne()).playRange(c.from, c.to, surface);
        }
        EXPECT_EQ(pdfPages(path), c.pages) << c.from << "-" << c.to;
    }
}

// The text layer of a PDF file as a reader's search and copy find it (pdftotext of poppler-utils).
QString pdfText(const QString& path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    // A failure comes back as text instead of an empty string, so the comparison in the test shows
    // why it failed.
    if (!pdftotext.waitForFinished() || pdftotext.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>").arg(pdftotext.errorString());
    // simplified() turns line breaks, form feeds and runs of blanks into single blanks, so the
    // layout of the page does not matter to the comparison.
    return QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
}

// The widths of the pictures a PDF file holds, in dots.
QList<int> pdfPictureWidths(const QByteArray& pdf)
{
    QList<int> widths;
    // The two keys may stand in either order in an image's dictionary, hence two alternatives with
    // a group each. [^>] keeps the match from running on into another dictionary.
    static const QRegularExpression image(QStringLiteral("/Subtype\\s*/Image[^>]*?/Width\\s+(\\d+)|"
                                                         "/Width\\s+(\\d+)[^>]*?/Subtype\\s*/Image"));
    for (const QRegularExpressionMatch& m : image.globalMatch(QString::fromLatin1(pdf)))
        widths << (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1)).toInt();
    return widths;
}

// Whether an installed font draws `c`: without one the letter vanishes from the printout.
bool someFontHas(char32_t c)
{
    const QStringList families = QFontDatabase::families();
    return std::ranges::any_of(families,
                               [c](const QString& family) { return QFontMetrics(QFont(family)).inFontUcs4(c); });
}

// A pictograph the printing font lacks comes from a colour fallback font, which a PDF cannot carry: that
// pictograph alone is placed as a picture drawn as the screen draws it, and every other character of the line
// stays text, in any alphabet.
TEST(ScriptPlayerPdf, OnlyTheEmojiOfATextIsPlacedAsAPicture)
{
    ASSERT_TRUE(someFontHas(0x5C71)) << "no installed font has Japanese letters: install fonts-ipafont-gothic";
    ASSERT_TRUE(someFontHas(0x1F697)) << "no installed font has emoji: install fonts-noto-color-emoji";
    const QFont arial(QStringLiteral("Arial"));
    EXPECT_TRUE(needsColourGlyphs(QStringLiteral("Party \U0001F389"), arial));
    EXPECT_TRUE(needsColourGlyphs(QStringLiteral("A\U0001F600B"), arial));
    EXPECT_FALSE(needsColourGlyphs(QStringLiteral("Party"), arial));
    // The Japanese letters may come from a fallback font too, but not from a colour one, so they
    // stay text.
    EXPECT_FALSE(needsColourGlyphs(QStringLiteral("Zahnarzt M\u00DCLLER, \u5C71\u7530"), arial));
    // A family emoji (joined by zero-width joiners) with a skin tone stays one run between the texts.
    const QString family = QStringLiteral("\U0001F468\U0001F3FD\u200D\U0001F469\u200D\U0001F467");
    const std::vector<GlyphRun> runs = colourGlyphRuns(QStringLiteral("Hi ") + family + QStringLiteral(" you"), arial);
    ASSERT_EQ(runs.size(), 3U);
    EXPECT_FALSE(runs[0].colour);
    EXPECT_TRUE(runs[1].colour);
    EXPECT_EQ(runs[1].start, 3);
    EXPECT_EQ(runs[1].length, family.size());
    EXPECT_FALSE(runs[2].colour);

    QTemporaryDir dir;
    // Draws one text straight on a PDF device and ends the job. The device is gone before the path
    // is returned, so the callers read a finished file.
    const auto pdfWith = [&dir](const QString& name, const QString& text) {
        const QString path = dir.filePath(name);
        {
            const std::unique_ptr<PrinterDevice> pdf = PrinterDevice::pdfFile(path, QStringLiteral("Test"));
            pdf->drawText(QPointF(100, 100), text, FontSpec{QStringLiteral("Arial"), 12}, Qt::black);
            pdf->endDoc();
        }
        return path;
    };
    const auto bytes = [](const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };
    const QString names =
        QStringLiteral("Yoga \u5C71\u7530 \u592A\u90CE M\u00DCLLER \u0160koda \u0414\u0430\u043B\u044C");
    const QString withEmoji = pdfWith(QStringLiteral("emoji.pdf"), names + QStringLiteral(" \U0001F697 at 6"));
    EXPECT_EQ(pdfText(withEmoji), names + QStringLiteral(" at 6"));
    const QList<int> widths = pdfPictureWidths(bytes(withEmoji));
    ASSERT_FALSE(widths.isEmpty());
    // The picture (and its transparency mask) one em of 12 points wide at the printer's resolution, not the line.
    for (const int width : widths)
        EXPECT_LT(width, 12 * 1200 / 72 * 2);

    const QString plain = pdfWith(QStringLiteral("plain.pdf"), names);
    EXPECT_EQ(pdfText(plain), names);
    EXPECT_TRUE(pdfPictureWidths(bytes(plain)).isEmpty());
}

TEST(ScriptPlayerPdf, MeasuringOnThePrinterStartsNoJob)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("never.pdf"));
    {
        const std::unique_ptr<PrinterDevice> pdf = PrinterDevice::pdfFile(path, QString());
        PrinterObject printer(*pdf);
        printer.font.name = QStringLiteral("Arial");
        // Line height of Arial 10 is ascent plus descent, about 11.2 points.
        EXPECT_NEAR(printer.textHeight(QStringLiteral("A")), 224, 12);
        EXPECT_GT(printer.textWidth(QStringLiteral("WWWW")), printer.textWidth(QStringLiteral("iiii")));
        EXPECT_GT(printer.scaleWidth(), 10000);
        // Ending the document after measuring alone must leave no file behind, as nothing was
        // drawn.
        pdf->endDoc();
    }
    EXPECT_FALSE(QFile::exists(path));
}

// The document title a PDF file carries (Qt writes it as UTF-16 with a byte order mark).
QString pdfTitle(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<no file>");
    const QByteArray bytes = file.readAll();
    qsizetype at = bytes.indexOf("/Title (");
    if (at < 0)
        return QStringLiteral("<no title>");
    // Steps over the 8 characters of "/Title (" to the first byte of the string.
    at += 8;
    QByteArray raw;
    for (; at < bytes.size() && bytes[at] != ')'; ++at) {
        // A backslash protects the byte after it, so an escaped bracket is taken into the title
        // instead of ending it.
        if (bytes[at] == '\\')
            ++at;
        raw += bytes[at];
    }
    if (!raw.startsWith("\xfe\xff"))
        return QString::fromLatin1(raw);
    QString title;
    // Starts after the two bytes of the byte order mark and joins each pair with the high byte
    // first.
    for (qsizetype i = 2; i + 1 < raw.size(); i += 2)
        title += QChar(static_cast<char16_t>((static_cast<uchar>(raw[i]) << 8) | static_cast<uchar>(raw[i + 1])));
    return title;
}

TEST(ScriptPlayerPdf, WithoutAPrinterAJobGoesToThePdfFileTheUserNamesTitledWithTheReport)
{
    if (printerInstalled())
        GTEST_SKIP() << "a printer is installed here; the job would go to it";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    PrintJob job;
    job.script = threePagesAndAnEmptyOne();
    job.previewTitle = QStringLiteral("Zelto Reminder 2005 - REPORT");
    job.documentTitle = QStringLiteral("ADDRESS BOOK Škoda 山田");
    {
        testsupport::ScriptedAnswers script;
        script.saveFile(path);
        // Both numbers are passed as variables because the call corrects them: the end of 0 comes
        // back as 4, the last page by count. The file still holds two pages, 2 and 3, since the
        // fourth is empty.
        int fromPage = 2;
        int toPage = 0;
        EXPECT_TRUE(printJobPages(job, fromPage, toPage));
        EXPECT_EQ(toPage, 4);
        ASSERT_EQ(script.calls().size(), 1u);
        EXPECT_EQ(script.calls()[0].folder, platform::documentsFolder()) << "never the working folder";
        EXPECT_EQ(script.calls()[0].fileName, QStringLiteral("ADDRESS BOOK Škoda 山田.pdf"));
    }
    EXPECT_EQ(pdfPages(path), 2);
    EXPECT_EQ(pdfTitle(path), QStringLiteral("ADDRESS BOOK Škoda 山田"));

    // The answers of the first job ended with the block above, so this second set alone decides
    // here. A cancelled file dialog must make the job report failure.
    testsupport::ScriptedAnswers cancelled;
    cancelled.cancel(testsupport::DialogKind::SaveFile);
    int fromPage = 1;
    int toPage = 0;
    EXPECT_FALSE(printJobPages(job, fromPage, toPage));
}

} // namespace
