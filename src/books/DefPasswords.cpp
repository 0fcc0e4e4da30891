/*
 * Defines the password book and turns the text of its web-site box into an address to open.
 * makePasswords() declares the controls with design rectangles, and layOutPasswords() places them
 * again for a given window size. passwordsBook() builds the definition once and shares it.
 * vaultWebAddress() stands apart from the definition: it works only on the text passed in and
 * returns nothing when the text does not qualify.
 */
#include "books/DefPasswords.h"

#include "books/DefParts.h"
#include "common/BookLayout.h"

namespace books {

namespace {

using namespace parts;

ControlDef button(const QString& name, QRect design, const QString& caption, const QString& tip = {})
{
    ControlDef c{name, ControlKind::Button, {}, {}, design};
    c.caption = caption;
    c.toolTip = tip;
    return c;
}

// The command row in the bottom right corner, the navigator at the bottom, the boxes stretched to the right edge.
void layOutPasswords(const BookDef&, double w, double h, LayoutRects& r)
{
    // The order runs from right to left, beginning with the button in the corner.
    const QString row[] = {QStringLiteral("cmdNew"), QStringLiteral("cmdDelete"), QStringLiteral("cmdUpdate"),
                           QStringLiteral("cmdInfo")};
    // At the design width of 7560 cmdNew goes to 7560 - 700 - 150 = 6710, and the loop then steps
    // left by 720 to 5990, 5270 and 4550. These places replace the declared ones, which lie
    // further left.
    r.setLeft(row[0], w - r.get(row[0]).width - 150);
    for (int i = 1; i < 4; ++i)
        r.setLeft(row[i], double(r.get(row[i - 1]).left) - r.get(row[i - 1]).width - 20);
    // The two upper boxes share their rows with the web button and so stop short of it: 7560 -
    // 1110 - 675 - 200 = 5575 wide, ending at 6685, 50 before the button at 6735.
    const double web = r.get(QStringLiteral("cmdWeb")).width;
    for (const char* name : {"txtOrganisation", "txtWebsite"})
        r.setWidth(QLatin1String(name), w - r.get(QLatin1String(name)).left - web - 200);
    r.setLeft(QStringLiteral("cmdWeb"), w - 150 - web);
    for (const char* name : {"txtUsername", "txtPassword", "txtRegoNum", "txtOther"})
        r.setWidth(QLatin1String(name), w - r.get(QLatin1String(name)).left - 150);
    // The bar's width is measured up to cmdInfo, so this has to follow the loop that places the
    // buttons: 4550 - 90 - 100 = 4360.
    const QString nav = QStringLiteral("dtaPasswordData");
    r.setTop(nav, h - r.get(nav).height - 100);
    // The bar reaches to the buttons, so its caption shows whole in the desktop's wider fonts.
    r.setWidth(nav, double(r.get(row[3]).left) - r.get(nav).left - 100);
    // Only tops are set for the row; no control gets a new height in this function, so the boxes
    // keep their declared ones.
    r.setTop(row[0], h - r.get(row[0]).height - 100);
    for (int i = 1; i < 4; ++i)
        r.setTop(row[i], r.get(row[0]).top);
}

// Unlike the notes and how-to books, this one sets no colourKey and declares no colour button, so
// designColour is the only colour given here.
BookDef makePasswords()
{
    BookDef d;
    d.code = QStringLiteral("W");
    d.formName = QStringLiteral("frmPasswords");
    d.caption = QStringLiteral("PASSWORDS");
    d.file = data::DatabaseFile::Passwords;
    d.table = QStringLiteral("PASSWORDS");
    d.recordSource = QStringLiteral("SELECT * FROM [Passwords] ORDER BY [Organisation]");
    d.designColour = 0x00FF00;
    d.stampUserName = true;
    d.newRowBlankFields = {QStringLiteral("ORGANISATION"), QStringLiteral("USERNAME")};
    d.newRowFocus = QStringLiteral("txtOrganisation");
    d.designClient = {7560, 3960};

    // Wraps box() for the vault's entries: no panel, no tip, and the highlight that box() switches
    // on for text boxes is switched off again.
    const auto field = [](ControlKind kind, const char* name, const char* fieldName, QRect design, std::uint8_t keys) {
        ControlDef c = box(kind, QLatin1String(name), QLatin1String(fieldName), {}, design, {}, keys);
        c.highlight = false;
        return c;
    };
    // The labels take the whole room left of the boxes, right-aligned, so the desktop's wider fonts fit.
    // The user name and the password keep a typed apostrophe: the filter would change what must be typed
    // elsewhere.
    d.controls = {
        field(ControlKind::Line, "txtOrganisation", "ORGANISATION", {1110, 60, 5450, 285}, ApostropheToGrave),
        field(ControlKind::Line, "txtWebsite", "Website", {1110, 390, 5450, 285}, ApostropheToGrave),
        field(ControlKind::Line, "txtUsername", "USERNAME", {1110, 720, 6300, 285}, NoKeyFilter),
        field(ControlKind::Line, "txtPassword", "PASSWORD", {1110, 1050, 6300, 285}, NoKeyFilter),
        field(ControlKind::Line, "txtRegoNum", "REGONUMBER", {1110, 1350, 6300, 285}, ApostropheToGrave),
        field(ControlKind::MultiLine, "txtOther", "OTHER", {1110, 1680, 6300, 1815}, NoKeyFilter),
        label(QStringLiteral("Label1(0)"), {}, {0, 60, 1080, 285}, QStringLiteral("Organisation")),
        label(QStringLiteral("Label1(2)"), {}, {0, 390, 1080, 285}, QStringLiteral("Web Site")),
        label(QStringLiteral("Label1(8)"), {}, {0, 720, 1080, 285}, QStringLiteral("User Name")),
        label(QStringLiteral("Label1(1)"), {}, {0, 1050, 1080, 285}, QStringLiteral("Password")),
        label(QStringLiteral("Label1(3)"), {}, {0, 1350, 1080, 285}, QStringLiteral("Rego #")),
        label(QStringLiteral("Label1(4)"), {}, {0, 1680, 1080, 285}, QStringLiteral("Other")),
        hiddenLabel(QStringLiteral("lblIDNum"), QStringLiteral("ID"), {}, {210, 3630, 795, 195}),
        button(QStringLiteral("cmdWeb"), {6735, 90, 675, 585}, QStringLiteral("Web"), QStringLiteral(" Load Website ")),
        button(QStringLiteral("cmdInfo"), {4040, 3110, 700, 750}, QStringLiteral("Info"),
               QStringLiteral(" Displays or Closes Information ")),
        button(QStringLiteral("cmdUpdate"), {4760, 3110, 700, 750}, QStringLiteral("Save")),
        button(QStringLiteral("cmdDelete"), {5480, 3110, 700, 750}, QStringLiteral("Delete"),
               QStringLiteral("Delete Record")),
        button(QStringLiteral("cmdNew"), {6200, 3110, 700, 750}, QStringLiteral("New"), QStringLiteral("New Record")),
    };
    ControlDef nav{QStringLiteral("dtaPasswordData"), ControlKind::Navigator, {}, {}, {90, 3590, 4065, 270}};
    nav.caption = QStringLiteral("<---Previous Record ----- Next Record--->");
    d.controls << nav;
    // Taken from the control itself, so these two cannot differ. layOutPasswords() spells the name
    // out again and must be changed by hand.
    d.layout.navigator = nav.name;
    d.pageContent = layOutPasswords;
    return d;
}

} // namespace

const BookDef& passwordsBook()
{
    static const BookDef def = makePasswords();
    return def;
}

// Works in three steps: a quick look for a web-like piece of text, a repair of the missing scheme,
// and a check of the parsed result. The caller must test the optional before using it.
std::optional<QUrl> vaultWebAddress(const QString& text)
{
    // Turns away ordinary words before any parsing. Passing is not enough, though: a text that
    // merely starts with "//" gets through here but has no scheme and fails below.
    if (!text.contains(QLatin1String("http")) && !text.contains(QLatin1String("www")) &&
        !text.contains(QLatin1String("//")))
        return std::nullopt;
    // Trimming comes first, since a leading space would hide the "www" from the next test.
    QString address = text.trimmed();
    // Without a scheme the parser would take the text as a path and find no host. A text with
    // "www" only in the middle gets no prefix and is refused later for lack of a scheme.
    if (address.startsWith(QLatin1String("www"), Qt::CaseInsensitive))
        address.prepend(QLatin1String("https://"));
    const QUrl url(address, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    // Tolerant parsing accepts much, so the result is checked for a host and a scheme too. "http:"
    // alone fails for its empty host, and an ftp address fails for its scheme.
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return std::nullopt;
    return url;
}

} // namespace books
