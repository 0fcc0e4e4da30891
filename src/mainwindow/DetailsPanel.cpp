/*
 * Paints record cards, fact texts, hints and a small month calendar on a canvas whose pen
 * (CurrentX, CurrentY, colour, font) is set before a Print, so the order of statements is the
 * layout. The hints, the no-record view and the calendar start from ShowDefaultDetails, which
 * resets the panel through clearDetails, and then print in the space left at its top. Pictures go
 * through LoadDetailsPicture and ShowPicture into a child label at the right edge, and the path
 * kept in m_pictureFile lets a fact panel skip a redraw. A mouse release changes MiniCalendarDate
 * and draws the calendar again.
 */
#include "mainwindow/DetailsPanel.h"

#include "common/PictureDisplay.h"
#include "data/Globals.h"
#include "mainwindow/DetailsText.h"
#include "mainwindow/FactTexts.h"
#include "platform/HomeFiles.h"
#include "platform/PictureFile.h"
#include "platform/Twips.h"
#include "platform/VbRuntime.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>

using namespace mainwindow;

namespace {

constexpr std::int32_t kWhite = 0xFFFFFF;
constexpr std::int32_t kBlack = 0x000000;
constexpr std::int32_t kBlue = 0xFF0000; // colour numbers hold blue in the high byte
constexpr std::int32_t kRed = 0x0000FF;

// A birthday stored as one of the two no-date days is no birthday.
bool isNoDateMarker(const QString& text)
{
    const std::optional<QDateTime> date = vb::CDate(text);
    // Text that is no date gives false here, so such a birthday is still printed as it is stored.
    return date && (date->date() == vb::kNoDateLow || date->date() == vb::kNoDateHigh);
}

} // namespace

// The parameter is moved into m_context, so the body has to read the member; `context` no longer
// holds its values by then.
DetailsPanel::DetailsPanel(Context context, QWidget* parent) : DetailsCanvas(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("picDetails"));
    MiniCalendarDate = m_context.today();
    m_picImage = new QLabel(this);
    m_picImage->setObjectName(QStringLiteral("picImage"));
    // ShowPicture decodes the picture to its shown size, so the label must not stretch it a second
    // time.
    m_picImage->setScaledContents(false);
    m_picImage->hide();
    connect(this, &DetailsCanvas::mouseReleased, this, &DetailsPanel::onMouseReleased);
}

QString DetailsPanel::defaultTitle()
{
    return QStringLiteral("ZELTO REMINDER 2005");
}

QString DetailsPanel::defaultNotice()
{
    return QStringLiteral("Point at a button or a row to read about it here.");
}

// The title starts at Y 1100, which leaves the top of the panel free for the headings that
// showHoverHint, showNoRecordView and ShowCalendarInfo print at Y 30 or 50. The pen ends at size
// 8, plain and black, and those callers rely on the size.
void DetailsPanel::ShowDefaultDetails()
{
    clearDetails();
    CurrentX = 50;
    CurrentY = 1100;
    setFontBold(true);
    setForeColor(kWhite);
    setFontSize(16);
    Print(defaultTitle());
    setFontSize(8);
    setFontBold(false);
    setForeColor(kBlack);
    Print(defaultNotice());
}

// Emptying m_pictureFile makes the next showFactPanel draw again, even for the picture shown
// before. m_loadedPicture stays, since it records the last request and not what is on show.
void DetailsPanel::clearDetails()
{
    m_picImage->clear();
    m_picImage->hide();
    Cls();
    setFontSize(8);
    setFontBold(false);
    setForeColor(kBlack);
    setToolTip({});
    m_pictureFile.clear();
}

// Prints over whatever the canvas holds, unlike showBookCard and showContactCard, which call Cls
// themselves; the caller clears the panel first. A card that is not found moves the pen and prints
// nothing.
void DetailsPanel::showCard(const DetailsCard& card, bool maximised, bool howTo)
{
    CurrentY = 30;
    CurrentX = 50;
    if (!card.found)
        return;
    for (const CardLine& line : card.lines) {
        CurrentX = 50;
        if (line.wrapped) {
            // A wrapped line may come without a label, as the details text of an event does; its
            // value then follows straight below the line before it.
            if (!line.label.isEmpty()) {
                setForeColor(kRed);
                Print(line.label);
            }
            setForeColor(kBlack);
            PrintDetailsText(line.value, maximised, howTo);
            continue;
        }
        setForeColor(kRed);
        // The label leaves its line open, so that the value lands on the same line once CurrentX
        // has jumped to the card's column (850 for a bill, 750 for the other diary books).
        Print(line.label, false);
        CurrentX = card.valueColumn;
        setForeColor(kBlack);
        Print(line.value);
    }
}

// Walks the card's table in order. A label or value begins where the line before it left the pen
// unless its options move it, so reordering entries in the table changes the layout.
void DetailsPanel::showBookCard(const BookCard& card, const RecordFields& record, bool maximised,
                                const QString& shortDateFormat)
{
    Cls();
    setFontBold(false);
    setFontSize(8);
    setForeColor(kRed);
    CurrentY = 30;
    CurrentX = 50;
    for (const BookCardLine& line : card.lines) {
        // `when` names a field of the record: if that field is empty the entry is skipped, so a
        // label and a value that name the same field disappear together.
        if (!line.when.isEmpty() && fieldText(record, line.when).isEmpty())
            continue;
        switch (line.kind) {
        case BookCardLine::Kind::Label: {
            if (line.options & AtLeftMargin)
                CurrentX = 50;
            if (line.options & RaiseLine)
                CurrentY -= 30;
            QString text = line.label;
            // A short date format that begins with the day keeps the label as the table spells it:
            // "dd/MM/yyyy" leaves it alone, while "M/d/yyyy" and "yyyy-MM-dd" both give " COLOR".
            if ((line.options & ColourSpelling) && !shortDateFormat.startsWith(u'D', Qt::CaseInsensitive))
                text = QStringLiteral(" COLOR");
            setForeColor(kRed);
            Print(text, !(line.options & KeepLine));
            break;
        }
        case BookCardLine::Kind::Value: {
            QString text;
            // Each field brings its own leading blank, which separates the value from its label as
            // well as the fields from one another: "Ann" and "Lee" print as " Ann Lee".
            for (const QString& field : line.fields)
                text += u' ' + fieldText(record, field);
            const bool title = line.options & TitleValue;
            setForeColor(title ? kBlue : kBlack);
            setFontBold(title);
            Print(text);
            // Bold is switched off again here because the label and wrapped cases set a colour but
            // no weight.
            setFontBold(false);
            break;
        }
        case BookCardLine::Kind::Wrapped: {
            // value(0) yields an empty text when the entry lists no field, and PrintDetailsText
            // prints nothing for that.
            QString text = fieldText(record, line.fields.value(0));
            // The breaks have to go before the wrapping, which would otherwise start a new line at
            // each CR LF it finds. CR and LF are replaced one by one, so a pair leaves two blanks
            // inside the text.
            if (line.options & BreaksToBlanks)
                text = QString(u' ' + text).replace(u'\r', u' ').replace(u'\n', u' ').trimmed();
            setForeColor(kBlack);
            PrintDetailsText(text, maximised, card.howTo);
            break;
        }
        }
    }
}

namespace {

// The contact card's font, named as the card has always named it; the other cards print in the canvas's own.
const QString kContactCardFont = QStringLiteral("ARIAL");

} // namespace

// The list has to match what the cards set: size 8, bold and plain, in both font names. A card
// that starts using another size or font needs an entry here, or its first drawing waits for that
// font.
void DetailsPanel::prepareCardFonts() const
{
    const QString own = Font{}.name;
    prepareFonts({{kContactCardFont, 8, true}, {kContactCardFont, 8, false}, {own, 8, true}, {own, 8, false}});
}

// Built once, on the first call, and shared afterwards, so the returned reference stays valid.
// showContactCard looks its values up by these names; a field added there belongs in this list
// too.
const QStringList& DetailsPanel::contactCardFields()
{
    static const QStringList fields = [] {
        QStringList names{QStringLiteral("FILENAME"),
                          QStringLiteral("FIRSTNAME"),
                          QStringLiteral("LASTNAME"),
                          QStringLiteral("FULLNAME"),
                          QStringLiteral("PRIVATE"),
                          QStringLiteral("HOMETELEPHONENUMBER"),
                          QStringLiteral("HOME2TELEPHONENUMBER"),
                          QStringLiteral("MOBILETELEPHONENUMBER"),
                          QStringLiteral("BUSINESSTELEPHONENUMBER"),
                          QStringLiteral("BUSINESS2TELEPHONENUMBER"),
                          QStringLiteral("HOMEFAXNUMBER"),
                          QStringLiteral("BUSINESSFAXNUMBER"),
                          QStringLiteral("BIRTHDAY"),
                          QStringLiteral("EMAIL1ADDRESS"),
                          QStringLiteral("EMAIL2ADDRESS"),
                          QStringLiteral("WEBPAGE"),
                          QStringLiteral("CONTACT")};
        // Joins the two prefixes with the five parts, from HOMEADDRESSSTREET to
        // BUSINESSADDRESSCOUNTRY, which adds ten names to the seventeen above.
        for (const char* address : {"HOMEADDRESS", "BUSINESSADDRESS"}) {
            for (const char* part : {"STREET", "CITY", "STATE", "POSTALCODE", "COUNTRY"})
                names << QLatin1String(address) + QLatin1String(part);
        }
        return names;
    }();
    return fields;
}

// The lambdas below do the layout and share the pen: `place` starts a line, `labelled` prints one
// entry, `filled` and `room` decide whether it is printed. The order of the calls at the end is
// the order on the card, and later entries are the first to go when the panel is low.
void DetailsPanel::showContactCard(const RecordFields& contact, bool maximised)
{
    const auto field = [&](const QString& name) { return fieldText(contact, name); };
    // A field that holds nothing but blanks counts as blank.
    const auto filled = [&](const QString& name) { return !field(name).trimmed().isEmpty(); };
    // Tested against the pen before the line is placed: with a panel 3000 twips high a further
    // line is allowed while CurrentY is below 2900.
    const auto room = [&] { return CurrentY < scaleHeight() - 100; };
    const auto place = [&] {
        CurrentX = 50;
        // Lifting each line by 30 twips sets the card closer than the normal line height.
        CurrentY -= 30;
    };
    // A red label with its black value behind it, and a second number after a red " OR ".
    const auto labelled = [&](const QString& label, const QString& name, const QString& second = {}) {
        place();
        setForeColor(kRed);
        Print(label, false);
        setForeColor(kBlack);
        const bool both = !second.isEmpty() && filled(second);
        // The line stays open only when a second number follows, which then ends it.
        Print(field(name), !both);
        if (both) {
            setForeColor(kRed);
            Print(QStringLiteral(" OR "), false);
            setForeColor(kBlack);
            Print(field(second));
        }
    };

    Cls();
    setFontName(kContactCardFont);
    setFontBold(true);
    setFontSize(8);
    setForeColor(kBlack);
    CurrentY = 30;
    CurrentX = 50;
    QString name = field(QStringLiteral("FIRSTNAME")) + u' ' + field(QStringLiteral("LASTNAME"));
    // With both names blank the joined text is still one blank, so it is trimmed before the test
    // and the full name steps in.
    if (name.trimmed().isEmpty())
        name = field(QStringLiteral("FULLNAME"));
    PrintDetailsText(name, maximised, false);

    setFontBold(false);
    setFontSize(8);
    setForeColor(kBlue);
    const QVariant privateValue = contact.value(QStringLiteral("PRIVATE"));
    // The value can arrive as text or as a true boolean or number. Text is compared with "true"
    // because QVariant::toBool takes nearly any non-empty text, such as "No", for true.
    const bool isPrivate = privateValue.typeId() == QMetaType::QString
                               ? privateValue.toString().compare(u"true", Qt::CaseInsensitive) == 0
                               : privateValue.toBool();
    // The same flag chooses the fax number further down and leaves the contact person off a
    // private card.
    const QString address = isPrivate ? QStringLiteral("HOMEADDRESS") : QStringLiteral("BUSINESSADDRESS");
    // Each part that is present carries a leading blank, so absent parts leave no gaps; trimming
    // the joined line removes the first blank.
    const auto part = [&](const QString& suffix) {
        const QString text = field(address + suffix);
        return text.isEmpty() ? QString() : u' ' + text;
    };
    for (const QString& line :
         {QString(part(QStringLiteral("STREET")) + part(QStringLiteral("CITY"))).trimmed(),
          QString(part(QStringLiteral("STATE")) + part(QStringLiteral("POSTALCODE")) + part(QStringLiteral("COUNTRY")))
              .trimmed()}) {
        if (line.isEmpty())
            continue;
        place();
        Print(line);
    }

    if (filled(QStringLiteral("HOMETELEPHONENUMBER")))
        labelled(QStringLiteral("HOME: "), QStringLiteral("HOMETELEPHONENUMBER"),
                 QStringLiteral("HOME2TELEPHONENUMBER"));
    if (filled(QStringLiteral("MOBILETELEPHONENUMBER")))
        labelled(QStringLiteral("MOBILE: "), QStringLiteral("MOBILETELEPHONENUMBER"));
    if (filled(QStringLiteral("BUSINESSTELEPHONENUMBER")))
        labelled(QStringLiteral("BUSINESS: "), QStringLiteral("BUSINESSTELEPHONENUMBER"),
                 QStringLiteral("BUSINESS2TELEPHONENUMBER"));
    if (isPrivate && filled(QStringLiteral("HOMEFAXNUMBER")))
        labelled(QStringLiteral("HOME FAX: "), QStringLiteral("HOMEFAXNUMBER"));
    if (!isPrivate && filled(QStringLiteral("BUSINESSFAXNUMBER")))
        labelled(QStringLiteral("BUSINESS FAX: "), QStringLiteral("BUSINESSFAXNUMBER"));
    if (filled(QStringLiteral("BIRTHDAY")) && !isNoDateMarker(field(QStringLiteral("BIRTHDAY"))))
        labelled(QStringLiteral("BIRTHDAY: "), QStringLiteral("BIRTHDAY"));
    if (filled(QStringLiteral("EMAIL1ADDRESS")))
        labelled(QStringLiteral("EMAIL: "), QStringLiteral("EMAIL1ADDRESS"));
    // From here on an entry also needs room; the ones above are printed however low the pen
    // already is.
    if (room() && filled(QStringLiteral("EMAIL2ADDRESS")))
        labelled(QStringLiteral("EMAIL: "), QStringLiteral("EMAIL2ADDRESS"));
    if (room() && filled(QStringLiteral("WEBPAGE")))
        labelled(QStringLiteral("WEB: "), QStringLiteral("WEBPAGE"));
    if (room() && !isPrivate && filled(QStringLiteral("CONTACT")))
        labelled(QStringLiteral("CONTACT: "), QStringLiteral("CONTACT"));
}

// The lines are counted in characters by wrapDetailsText, not measured in the font. The lift of 10
// twips comes before the first line too, which draws it closer to a label above. An empty text
// leaves the pen where it was.
void DetailsPanel::PrintDetailsText(const QString& text, bool maximised, bool howTo)
{
    for (const QString& piece : wrapDetailsText(text, maximised, howTo)) {
        CurrentX = 50;
        CurrentY -= 10;
        Print(piece);
    }
}

void DetailsPanel::showNoRecordView(const QString& heading, const QString& hint)
{
    ShowDefaultDetails();
    CurrentY = 30;
    CurrentX = 50;
    setForeColor(kBlue);
    setFontBold(true);
    Print(heading);
    setFontBold(false);
    setForeColor(kBlack);
    CurrentX = 0;
    Print(hint);
}

void DetailsPanel::printEventsFooter()
{
    // Call this after the card has been printed, since the pen tells how far the card reaches.
    // With a height of 3000 the footer stands at 2500 and is left out once CurrentY is 2500 or
    // more.
    if (CurrentY >= scaleHeight() - 500)
        return;
    setForeColor(kBlue);
    CurrentY = scaleHeight() - 500;
    Print(QStringLiteral(" Click the DATE Heading to display"));
    Print(QStringLiteral(" the Events in either Day or Date Order"));
}

void DetailsPanel::ShowKoalaPanel()
{
    showFactPanel(QStringLiteral("Koala.jpg"), QStringLiteral("KOALA BEARS - (Phascolarctos cinereus)"),
                  GetKoalaFacts());
}

void DetailsPanel::ShowKangarooPanel()
{
    showFactPanel(QStringLiteral("Kanga.jpg"), QStringLiteral("RED KANGAROO - (Macropus rufus)"), GetKangarooFacts());
}

// Draws the text first and the picture last, because clearDetails empties m_pictureFile and
// LoadDetailsPicture fills it. When the picture file is missing, m_pictureFile stays empty and the
// facts are drawn anew on each call.
void DetailsPanel::showFactPanel(const QString& pictureName, const QString& heading, const QString& facts)
{
    const QString picture = QDir(m_context.programFolder).filePath(pictureName);
    // Already on show: pointing at the button again redraws nothing.
    if (m_pictureFile == picture)
        return;
    clearDetails();
    CurrentX = 50;
    setForeColor(kRed);
    Print(heading);
    setForeColor(kBlack);
    Print(facts);
    if (QFileInfo(picture).isFile())
        LoadDetailsPicture(picture);
}

void DetailsPanel::ShowCalendarInfo()
{
    ShowDefaultDetails();
    CurrentY = 50;
    CurrentX = 50;
    setForeColor(kBlue);
    setFontBold(true);
    Print(QStringLiteral("CALENDAR"));
    setFontBold(false);
    setForeColor(kBlack);
    Print(QStringLiteral(" Feature packed with monthly personal pictures"));
    // Set after ShowDefaultDetails, which removes the tool tip.
    setToolTip(QStringLiteral(" Right click to default calendar "));
    // Comes last because it changes the font name, size and colour that the lines above print
    // with.
    DrawMiniCalendar(scaleWidth() - 3200);
}

void DetailsPanel::showHoverHint(const HoverHint& hint)
{
    ShowDefaultDetails();
    CurrentX = 50;
    CurrentY = 50;
    setForeColor(kBlue);
    setFontBold(true);
    Print(hint.heading);
    setForeColor(kBlack);
    setFontBold(false);
    Print(hint.text);
}

void DetailsPanel::LoadDetailsPicture(const QString& stored)
{
    const QString file = platform::homeFilePath(stored);
    // Recorded before the file is looked for, so loadedPicture also tells of a file that does not
    // exist.
    m_loadedPicture = file;
    m_picImage->clear();
    drew();
    data::appGlobals().FilePickerPath = file;
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    ShowPicture(file);
    // ShowPicture places the label by its right edge but keeps its y; the move to the top is made
    // here.
    m_picImage->move(m_picImage->x(), 0);
    m_pictureFile = file;
}

void DetailsPanel::ShowPicture(const QString& file)
{
    const QString trimmed = file.trimmed();
    data::appGlobals().FilePickerPath = file;
    drew();
    // Hidden until a new picture is ready, so that the early returns below do not leave the old
    // one on show.
    m_picImage->hide();
    // Sizes are worked out in twips and turned into pixels for the decoding. An empty result means
    // there is no picture size to show.
    const QSize shown = detailsPictureSize(common::pictureSizeTwips(trimmed, *this), toTwips(height()));
    if (shown.isEmpty())
        return;
    // Decoded straight to the shown size, so a large photograph is never held in full.
    const QImage picture = platform::readPicture(trimmed, QSize(toPixels(shown.width()), toPixels(shown.height())));
    if (picture.isNull())
        return;
    m_picImage->setPixmap(QPixmap::fromImage(picture));
    // Uses the size of the decoded image, not the requested one, so the right edges meet exactly:
    // in a panel 400 pixels wide, an image of 150 starts at x 250.
    m_picImage->setGeometry(width() - picture.width(), m_picImage->y(), picture.width(), picture.height());
    m_picImage->show();
}

// Both the calendar hint and a caller's own view can use this, as it clears nothing. It leaves the
// pen in the lower right corner at size 14, so text printed afterwards has to set its own position
// and font.
MiniCalendarMonth DetailsPanel::DrawMiniCalendar(int left)
{
    const MiniCalendarMonth month = miniCalendarMonth(MiniCalendarDate);
    const QDate today = m_context.today();
    const int x0 = left + kMiniCalendarTitleOffset;

    setFontName(QStringLiteral("Arial"));
    setFontSize(9);
    setFontBold(true);
    setForeColor(kBlue);
    CurrentY = 5;
    CurrentX = x0;
    Print(month.title);

    setForeColor(kRed);
    setFontSize(8);
    const QString letters = miniCalendarDayLetters();
    for (int i = 1; i <= 7; ++i) {
        CurrentX = miniCalendarColumnX(left, i);
        // Only the seventh letter ends the line; the Y read below is therefore the line under the
        // letters, and the day rows are measured from it.
        Print(letters.mid(i - 1, 1), i == 7);
    }

    setFontBold(false);
    setForeColor(kBlack);
    const int y0 = CurrentY;
    // The callback is optional, and calling an empty std::function would throw. It runs at each
    // drawing, also when the month is the same as before.
    if (m_context.monthDrawn)
        m_context.monthDrawn(month.first, month.last);
    for (int row = 1; row <= 6; ++row) {
        for (int column = 1; column <= 7; ++column) {
            // Cells count from 1 to 42, row by row: row 2, column 3 is cell 7 * 1 + 3 = 10. The
            // array is indexed with that number directly, so it needs 43 entries.
            const int cell = 7 * (row - 1) + column;
            CurrentY = y0 + kMiniCalendarRowOffsets[static_cast<std::size_t>(row - 1)];
            CurrentX = miniCalendarColumnX(left, column);
            const bool isToday = isMiniCalendarToday(month, cell, today);
            setForeColor(isToday ? kBlue : kBlack);
            setFontBold(isToday);
            const QString& text = month.cells[static_cast<std::size_t>(cell)];
            if (!text.isEmpty())
                Print(text, false);
        }
    }

    // The arrows that the click zones of the panel address; the old symbol font is not on this desktop, so
    // they are drawn as triangles of the same size.
    setFontBold(false);
    setForeColor(kBlack);
    setFontSize(14);
    // Measured from the panel's own edges and not from `left`, because the click zones are worked
    // out from the panel's width as well.
    CurrentY = scaleHeight() - 300;
    CurrentX = scaleWidth() - 600;
    Print(QStringLiteral("\u25C2\u25B8"));
    return month;
}

// The point must be in twips, the unit of scaleWidth. The calendar is drawn after each release, so
// a click on another card or hint replaces it with the calendar.
void DetailsPanel::onMouseReleased(Qt::MouseButton button, QPoint twips)
{
    const CalendarClick click = miniCalendarClick(scaleWidth(), twips.x(), twips.y(), button == Qt::RightButton);
    MiniCalendarDate = applyCalendarClick(MiniCalendarDate, click, m_context.today());
    ShowCalendarInfo();
}
