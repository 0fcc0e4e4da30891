/*
 * Plays a print script, line by line, onto a PrinterObject: one page for the screen, a page range
 * for the printer, or the settings alone. Settings carry over from page to page, so playback
 * starts at the top of the script and applies the settings of the pages it passes over without
 * drawing them. Each play method sets m_scale first, then calls rewind, then feeds lines to act,
 * whose Step result tells it about page breaks and the end of the document. The image methods run
 * the same playback on an ImageDevice.
 */
#include "print/ScriptPlayer.h"

#include "platform/PictureFile.h"
#include "print/ImageDevice.h"
#include "print/PrintScript.h"
#include "print/ScriptNumbers.h"

#include <cmath>

namespace printing {

namespace {

// The number after "=" of a setting line.
QByteArrayView afterEquals(QByteArrayView line)
{
    const qsizetype eq = line.indexOf('=');
    // A line without "=" gives an empty field, which the number readers turn into 0.
    return eq < 0 ? QByteArrayView() : line.sliced(eq + 1);
}

bool holdsTrue(QByteArrayView line)
{
    // The word counts anywhere in the line and only in capitals; a line without it switches the
    // setting off.
    return line.indexOf("TRUE") >= 0;
}

// On pages passed over only page breaks and settings count. Drawing words begin with L, C, R or P (LPRINT,
// LINE, CPRINT, RPRINT, PAINTPICTURE), which no setting word does, so those lines are passed without parsing.
enum class Skipped { PageBreak, Drawing, Other };
Skipped classify(QByteArrayView line)
{
    // Clearing bit 0x20 makes an ASCII letter upper case, so 'l' (0x6C) and 'L' (0x4C) compare
    // alike. An empty line gives a zero byte and falls through to Other.
    const char first = line.isEmpty() ? '\0' : static_cast<char>(line[0] & ~0x20);
    if (first == 'L' || first == 'C' || first == 'R' || first == 'P')
        return Skipped::Drawing;
    if (first == 'N' && GetScriptCommand(line) == "NEWPAGE")
        return Skipped::PageBreak;
    return Skipped::Other;
}

} // namespace

// The page count is taken from the member, as the parameter has been moved from by then; m_script
// must therefore be declared before m_pageCount.
ScriptPlayer::ScriptPlayer(QByteArray script, QStringList fieldList)
    : m_script(std::move(script)), m_fieldList(std::move(fieldList)), m_pageCount(countPages(m_script))
{
}

void ScriptPlayer::rewind(PrinterObject& surface)
{
    // The orientation is saved and put back so that the reset does not lose the one the surface
    // came with. The default font size is scaled here, so m_scale must be set before this call.
    const int orientation = surface.orientation();
    surface.resetDefaults();
    surface.font.size *= m_scale;
    surface.setOrientation(orientation);
}

// Runs one line. With `draw` false, or for Target::Settings, the drawing words do nothing but
// settings still apply; Settings also leaves out colour, draw mode and draw style. Blank lines,
// lines starting with an apostrophe and unknown words are passed over.
ScriptPlayer::Step ScriptPlayer::act(QByteArrayView rawLine, PrinterObject& surface, Target target, bool draw)
{
    const QByteArrayView line = trimmedLine(rawLine);
    if (line.isEmpty() || line[0] == '\'')
        return Step::Go;
    const QByteArray word = GetScriptCommand(line);
    const bool drawing = draw && target != Target::Settings;
    if (word == "FONTNAME") {
        const qsizetype open = line.indexOf('"');
        const qsizetype close = open < 0 ? -1 : line.indexOf('"', open + 1);
        // Without a closing quote the name runs to the end of the line; without an opening one the
        // font stays.
        if (open >= 0)
            surface.font.name = QString::fromUtf8(line.sliced(open + 1, (close < 0 ? line.size() : close) - open - 1));
    } else if (word == "FONTSIZE") {
        const qsizetype eq = line.indexOf('=');
        // The min keeps the slice inside the line when "=" is its last character; the empty field
        // then reads as 0.
        const double size = eq < 0 ? 0 : readNumber(line.sliced(std::min(eq + 2, line.size())));
        surface.font.size = size * m_scale;
    } else if (word == "FONTBOLD") {
        surface.font.bold = holdsTrue(line);
    } else if (word == "FONTUNDERLINE") {
        surface.font.underline = holdsTrue(line);
    } else if (word == "FORECOLOR") {
        if (target != Target::Settings)
            surface.foreColor = colourFromNumber(readWholeNumber(afterEquals(line)));
    } else if (word == "DRAWMODE") {
        if (target != Target::Settings)
            surface.drawMode = readWholeNumber(afterEquals(line));
    } else if (word == "DRAWSTYLE") {
        if (target != Target::Settings)
            surface.drawStyle = readWholeNumber(afterEquals(line));
    } else if (word == "ORIENTATION") {
        surface.setOrientation(readWholeNumber(afterEquals(line)));
    } else if (word == "SCALEMODE") {
        surface.setScaleMode(readWholeNumber(afterEquals(line)));
    } else if (word == "LPRINT" || word == "CPRINT" || word == "RPRINT") {
        if (drawing)
            drawText(word, line, surface);
    } else if (word == "LINE") {
        if (drawing)
            drawLine(line, surface);
    } else if (word == "PAINTPICTURE") {
        drawPicture(line, surface, drawing);
    } else if (word == "NEWPAGE") {
        return Step::PageEnd;
    } else if (word == "ENDDOC") {
        return Step::DocEnd;
    }
    return Step::Go;
}

void ScriptPlayer::drawText(QByteArrayView word, QByteArrayView line, PrinterObject& surface)
{
    const TextArgs args = parseTextArgs(line, m_fieldList);
    // Only the script's x is scaled: the text width is measured in a font that is already scaled.
    // At scale 1, text 30 wide at x 100 starts at 85 for CPRINT and at 70 for RPRINT.
    double x = args.x * m_scale;
    if (word == "CPRINT")
        x -= surface.textWidth(args.text) / 2;
    else if (word == "RPRINT")
        x -= surface.textWidth(args.text);
    surface.currentX = x;
    surface.currentY = args.y * m_scale;
    surface.printText(surface.currentX, surface.currentY, args.text);
}

void ScriptPlayer::drawLine(QByteArrayView line, PrinterObject& surface)
{
    const LineArgs args = parseLineArgs(line);
    const double x1 = args.x1 * m_scale;
    const double y1 = args.y1 * m_scale;
    // With STEP the second point is an offset, added before scaling: from (10, 20) by (5, 0) at
    // scale 2 the line ends at (30, 40).
    const double x2 = (args.step ? args.x1 + args.x2 : args.x2) * m_scale;
    const double y2 = (args.step ? args.y1 + args.y2 : args.y2) * m_scale;
    // The position moves to the end point even where nothing is drawn below.
    surface.currentX = x2;
    surface.currentY = y2;
    if (args.box == "BF") {
        // A filled box looks its colour number up through paletteColour, unlike lines and open
        // boxes, and draws nothing when that yields no colour.
        const std::optional<QRgb> colour =
            args.colour ? paletteColour(static_cast<int>(std::nearbyint(*args.colour))) : surface.foreColor;
        if (colour)
            surface.fillBox(x1, y1, x2, y2, *colour);
        return;
    }
    const QRgb colour = args.colour ? colourFromNumber(*args.colour) : surface.foreColor;
    if (args.box.isEmpty())
        surface.line(x1, y1, x2, y2, colour);
    else if (args.box == "B")
        surface.box(x1, y1, x2, y2, colour);
}

const QImage& ScriptPlayer::picture(const QString& file)
{
    // Each file is read once per player. A failed read is kept as a null image too, so it is not
    // tried again, and a file changed later is not noticed.
    auto found = m_pictures.find(file);
    if (found == m_pictures.end()) {
        found = m_pictures.emplace(file, platform::readPicture(file)).first;
    }
    return found->second;
}

void ScriptPlayer::drawPicture(QByteArrayView line, PrinterObject& surface, bool draw)
{
    if (!draw)
        return;
    const PictureArgs args = parsePictureArgs(line);
    // A picture that cannot be read draws nothing.
    const QImage& image = picture(args.file);
    if (image.isNull())
        return;
    QSizeF size(args.width * m_scale, args.height * m_scale);
    // One missing dimension is enough to replace both: width 50 with height 0 draws at the
    // picture's natural size.
    if (args.width <= 0 || args.height <= 0)
        size = surface.naturalSize(image) * m_scale;
    surface.picture(args.x * m_scale, args.y * m_scale, size.width(), size.height(), image);
}

void ScriptPlayer::playPage(int page, PrinterObject& surface, double scale)
{
    m_scale = scale;
    surface.device().clearPage();
    rewind(surface);
    ScriptLines lines(m_script);
    // Pages count from 0 here: page 0 starts at the first line, page 2 after the second break. A
    // page beyond the script, or an ENDDOC on the way, leaves the surface cleared.
    for (int counter = 0; counter != page && !lines.atEnd();) {
        const QByteArrayView line = lines.next();
        const Skipped kind = classify(line);
        if (kind == Skipped::PageBreak)
            ++counter;
        else if (kind == Skipped::Other && act(line, surface, Target::Screen, false) == Step::DocEnd)
            return;
    }
    while (!lines.atEnd()) {
        if (act(lines.next(), surface, Target::Screen, true) != Step::Go)
            break;
    }
}

int ScriptPlayer::playRange(int fromPage, int toPage, PrinterObject& surface)
{
    m_scale = 1.0;
    rewind(surface);
    ScriptLines lines(m_script);
    // Pages count from 1 here, unlike in playPage. Breaks passed over do not reach the device, so
    // its first page is fromPage.
    int counter = 1;
    bool ended = false;
    while (counter != fromPage && !lines.atEnd() && !ended) {
        const QByteArrayView line = lines.next();
        const Skipped kind = classify(line);
        if (kind == Skipped::PageBreak)
            ++counter;
        else if (kind == Skipped::Other)
            ended = act(line, surface, Target::Printer, false) == Step::DocEnd;
    }
    // In a script of 5 pages, a range of 3 to 9 or of 3 to 2 runs from 3 to 5. The corrected end
    // is what the caller gets back.
    if (toPage > m_pageCount || toPage < fromPage)
        toPage = m_pageCount;
    while (!ended && !lines.atEnd()) {
        const Step step = act(lines.next(), surface, Target::Printer, true);
        if (step == Step::DocEnd)
            break;
        if (step == Step::PageEnd) {
            surface.device().newPage();
            ++counter;
            // A toPage below 1, as for a script counted at no pages, sets no limit.
            if (toPage >= 1 && counter > toPage)
                break;
        }
    }
    surface.device().endDoc();
    return toPage;
}

void ScriptPlayer::playSettingsOnly(PrinterObject& surface)
{
    m_scale = 1.0;
    rewind(surface);
    ScriptLines lines(m_script);
    // Page breaks are ignored, so the surface ends up with the settings in force at the end of the
    // script.
    while (!lines.atEnd()) {
        if (act(lines.next(), surface, Target::Settings, false) == Step::DocEnd)
            break;
    }
}

QImage ScriptPlayer::pageImage(int page, QSizeF paperTwips, double dpi)
{
    ImageDevice device(paperTwips, dpi);
    PrinterObject surface(device);
    playPage(page, surface, 1.0);
    return device.pages().front();
}

std::vector<QImage> ScriptPlayer::pageImages(int fromPage, int toPage, QSizeF paperTwips, double dpi)
{
    ImageDevice device(paperTwips, dpi);
    PrinterObject surface(device);
    playRange(fromPage, toPage, surface);
    // A blank page inside the script still comes back as an image; only a start outside 1 to the
    // page count with nothing drawn gives an empty list.
    if (!device.drewAnything() && (fromPage < 1 || fromPage > m_pageCount))
        return {};
    return device.pages();
}

} // namespace printing
