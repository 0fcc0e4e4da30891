/*
 * Builds the contact's HTML page in memory, from top to bottom in one pass. contactPageBytes asks
 * the caller's functions for box texts and date checks, picks the sections by whether the contact
 * is private or business and by which boxes are filled, and passes finished markup to a local
 * Page. Page turns each line into bytes as it arrives, so nothing already written can be changed
 * later. Contact text has to be escaped before it reaches Page::line, which writes markup as
 * given.
 */
#include "contacts/ContactPage.h"

#include "common/RecordPage.h"
#include "platform/rtf/Windows1252.h"

#include <QFileInfo>
#include <QUrl>
#include <cmath>

namespace contacts {

namespace {

// Only the opening tag: whoever starts a line with it adds the closing tag, as span and the place
// helper do.
const QString kSpan = QStringLiteral("<span style='font-style: normal'>");
const QString kListEnd = QStringLiteral("</address> <address>");

QString escaped(const QString& value)
{
    // toHtmlEscaped leaves the apostrophe alone, so it is replaced afterwards. The other way
    // round, the ampersand of the new reference would itself be escaped and the page would show
    // "&#39;" as text.
    return value.toHtmlEscaped().replace(u'\'', QStringLiteral("&#39;"));
}

// A quoted, encoded file link: blanks and quotes in the path cannot end the attribute.
QString source(const QString& path)
{
    // The empty quotes keep the img tag well formed, as the width follows directly after the
    // source.
    if (path.trimmed().isEmpty() || !QFileInfo::exists(path))
        return QStringLiteral("''");
    // A relative path is made absolute first, since a file URL needs the full path. The encoded
    // URL is plain ASCII, so fromLatin1 loses nothing.
    const QString url = QString::fromLatin1(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded());
    return u'\'' + QString(url).replace(u'\'', QStringLiteral("%27")) + u'\'';
}

bool blank(const QString& text)
{
    return text.trimmed().isEmpty();
}

class Page
{
public:
    // Appends one line of markup, encoded character by character. It escapes nothing, so tags pass
    // through and contact text must come in escaped.
    void line(const QString& text)
    {
        for (auto it = text.cbegin(); it != text.cend(); ++it) {
            // A character beyond U+FFFF takes two QChars and has to become one reference: D83D
            // DE00 gives "&#128512;". The bound check comes before the look at the next character,
            // so a high surrogate at the very end is not read past.
            if (it->isHighSurrogate() && it + 1 != text.cend() && (it + 1)->isLowSurrogate()) {
                m_bytes += "&#" + QByteArray::number(QChar::surrogateToUcs4(*it, *(it + 1))) + ';';
                // Skips the low half, which would otherwise be written a second time.
                ++it;
            } else if (const auto byte = rtf::detail::windows1252Byte(*it)) {
                m_bytes += static_cast<char>(*byte);
            } else {
                // A character without a Windows-1252 byte is written by its code: U+0142 gives
                // "&#322;".
                m_bytes += "&#" + QByteArray::number(it->unicode()) + ';';
            }
        }
        m_bytes += "\r\n";
    }
    void lines(std::initializer_list<QString> texts)
    {
        for (const QString& t : texts)
            line(t);
    }
    // Writes its line for an empty value too, so the address blocks keep their shape when boxes
    // are blank.
    void span(const QString& value) { line(kSpan + escaped(value) + QStringLiteral(" </span>")); }
    // The title goes out unescaped; the callers pass fixed texts.
    void heading(const QString& title)
    {
        lines({QStringLiteral("<address>"), QStringLiteral("&nbsp;</address>"),
               QStringLiteral("<b>") + title + QStringLiteral("</b></address> <address>"), QStringLiteral("</b>")});
    }
    // The label and the untrimmed text, when the text is not blank.
    void labelled(const QString& label, const QString& value)
    {
        if (!blank(value))
            line(label + escaped(value) + QStringLiteral("<address>"));
    }
    // Each part is escaped after the split, so the separators between the parts come out as
    // markup.
    void textBlock(const QString& value)
    {
        for (const QString& part : books::pageLines(value))
            line(kSpan + escaped(part) + kListEnd);
    }
    // Refers to the page's own buffer and is valid only while the Page lives; contactPageBytes
    // returns it by value.
    [[nodiscard]] const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

} // namespace

QByteArray contactPageBytes(const ContactPageInputs& in)
{
    // Without a text function every box reads as empty, and the sections that test for blank boxes
    // drop out.
    const auto t = [&in](const char* control) { return in.text ? in.text(QLatin1String(control)) : QString(); };
    // Builds the name of a control array's element: "txtdob" with 3 asks for "txtdob(3)".
    const auto indexed = [&in](const char* control, int i) {
        return in.text ? in.text(QStringLiteral("%1(%2)").arg(QLatin1String(control)).arg(i)) : QString();
    };
    // Without a date function no text counts as a date, so neither the births nor the
    // anniversaries appear.
    const auto isDate = [&in](const QString& text) { return in.isDate && in.isDate(text); };
    const auto place = [&t](const char* city, const char* state, const char* code) {
        return kSpan + escaped(t(city)) + u' ' + escaped(t(state)) + u' ' + escaped(t(code)) +
               QStringLiteral(" </span>");
    };
    // Two separate tests, not opposites: a value other than 0 and 1 makes both false. Such a
    // contact can get the business details, but takes the home wording under TELEPHONE and OTHER.
    const bool isPrivate = in.privateValue == 1;
    const bool isBusiness = in.privateValue == 0;
    Page page;

    if (!in.mainPicture.isEmpty() && QFileInfo::exists(in.mainPicture)) {
        // Turns the painted size into the page's size: a width of 2400 gives 240, or 192 from a
        // maximised window.
        const double factor = in.maximised ? 0.08 : 0.1;
        // Format 'f' with no decimals gives a whole number and never an exponent.
        page.line(QStringLiteral("<p><img border='0' src=") + source(in.mainPicture) + QStringLiteral(" width=") +
                  QString::number(std::nearbyint(in.mainWidth * factor), 'f', 0) + QStringLiteral(" height=") +
                  QString::number(std::nearbyint(in.mainHeight * factor), 'f', 0) +
                  QStringLiteral(" align='right'></i></p>"));
    }
    page.lines({"<address>", "<font face=Arial size='6' >", "<b></address>",
                "<span style='font-style: Normal'>CONTACT</span></address>", "</b>", "<address>", "<address><b>",
                "<address><span style= 'font-style: normal'>", "<font face='Arial' size='2'>", "<b>",
                "NAME</b></font></span></address>",
                "<address><span style='font-style: normal'><font face='Arial' size='2>CATEGORY</font></b></address>",
                "<address>", "<font face='Arial' size='2' /b>", "</b>"});
    page.line(escaped(t("lblSortName")));
    page.lines({"</font></span></address>", "<b></address>", "<font face=Arial size='2' >", "<p>"});

    page.lines({"<address>", "<span style='font-style: Normal'>ADDRESS</span></address>", "</b>", "<address>"});
    page.span(t("txtHomeStreet"));
    page.line(QStringLiteral("<address>"));
    page.line(place("cboHomeAddressCity", "cboHomeAddressState", "txtHomePostalCode"));
    page.line(QStringLiteral("<address>"));
    page.span(t("cboHomeAddressCountry"));
    page.lines({"</address>", "<b>"});

    if (!blank(t("cboCategory"))) {
        page.lines({"<p>", "<span style='font-style: Normal'>CATEGORY</span></address>", "</b>", "<address>"});
        page.span(t("cboCategory"));
        page.lines({"<address>", "<address>"});
    } else {
        // Blank lines stand in for the category block, so the postal address keeps its distance.
        page.lines({"<address>", "&nbsp;</address>", "&nbsp;</address>"});
    }

    page.lines({"<address>", "&nbsp;</address>", "<address><b>",
                "<span style='font-style: Normal'>POSTAL ADDRESS</span></address>", "</b>", "<address>"});
    page.span(t("txtMailingAddressStreet"));
    page.line(QStringLiteral("<address>"));
    page.line(place("cboMailingAddressCity", "cboMailingAddressState", "txtMailingPostalCode"));
    page.line(QStringLiteral("<address>"));
    page.span(t("cboMailingAddressCountry"));
    page.lines({"</address>", "<b>"});

    if (isPrivate) {
        if (!blank(t("txtChildren"))) {
            page.heading(QStringLiteral("CHILDREN"));
            page.line(escaped(t("txtChildren")));
            page.line(QStringLiteral("<address>"));
        }
        // One valid date among the six slots opens its block. The births and the anniversaries are
        // decided separately.
        bool births = false;
        bool annivs = false;
        for (int i = 0; i < 6; ++i) {
            births = births || isDate(indexed("txtdob", i));
            annivs = annivs || isDate(indexed("txtAnniversaryDate", i));
        }
        if (births) {
            page.heading(QStringLiteral("DATE/S OF BIRTH"));
            // An open block lists all six slots as they stand: if only txtdob(2) holds a date, the
            // other five rows are written too, with whatever names or text they carry.
            for (int i = 0; i < 6; ++i) {
                page.line(escaped(indexed("txtBirthdaySurName", i) + u' ' + indexed("txtBirthdayOtherName", i) + u' ' +
                                  indexed("txtdob", i)));
                page.line(QStringLiteral("<address>"));
            }
        }
        if (annivs) {
            page.heading(QStringLiteral("ANNIVERSARIES"));
            for (int i = 0; i < 6; ++i) {
                page.line(escaped(indexed("txtAnnivSurName", i) + u' ' + indexed("cboAnniversary", i) + u' ' +
                                  indexed("txtAnniversaryDate", i)));
                page.line(QStringLiteral("<address>"));
            }
        }
    } else if (!blank(t("txtContact")) || !blank(t("txtJobTitle")) || !blank(t("txtABN"))) {
        // Only the contact, job title or ABN box opens this block. A company, manager or assistant
        // name alone does not, but is listed once the block is open.
        page.heading(QStringLiteral("BUSINESS DETAILS"));
        page.labelled(QStringLiteral("COMPANY NAME  :"), t("txtCompanyName"));
        page.labelled(QStringLiteral("BUSINESS #  :"), t("txtABN"));
        page.labelled(QStringLiteral("CONTACT   :"), t("txtContact"));
        page.labelled(QStringLiteral("POSITION  :"), t("txtJobTitle"));
        page.labelled(QStringLiteral("MANAGER'S NAME:"), t("txtManager"));
        page.labelled(QStringLiteral("ASSISTANT'S NAME :"), t("txtAssistantName"));
    }

    // Only these numbers open the telephone block; the others are written when it is open.
    if (!blank(t("txtHomeTelephoneNumber")) || !blank(t("txtBusinessTelephoneNumber")) ||
        !blank(t("txtMobileTelephoneNumber")) || !blank(t("txtHomeFaxNumber")) || !blank(t("txtISDN")) ||
        !blank(t("txtOtherTelephoneNumber"))) {
        page.heading(QStringLiteral("TELEPHONE"));
        // The same business number is labelled BUSINESS here and WORK in the other branch.
        if (isBusiness) {
            page.labelled(QStringLiteral("BUSINESS   :"), t("txtBusinessTelephoneNumber"));
            page.labelled(QStringLiteral("ASSISTANT   :"), t("txtAssistantsTelephoneNumber"));
            page.labelled(QStringLiteral("OTHER BUSINESS :"), t("txtBusiness2TelephoneNumber"));
        } else {
            page.labelled(QStringLiteral("HOME   :"), t("txtHomeTelephoneNumber"));
            page.labelled(QStringLiteral("WORK   :"), t("txtBusinessTelephoneNumber"));
        }
        page.labelled(QStringLiteral("MOBILE :"), t("txtMobileTelephoneNumber"));
        page.labelled(QStringLiteral("OTHER   :"), t("txtOtherTelephoneNumber"));
        page.labelled(QStringLiteral("FAX    :"), t("txtHomeFaxNumber"));
        page.labelled(QStringLiteral("CAR   :"), t("txtCarTelephoneNumber"));
        page.labelled(QStringLiteral("CALLBACK   :"), t("txtCallBackTelephoneNumber"));
        page.labelled(QStringLiteral("RADIO   :"), t("txtRadioTelephoneNumber"));
        page.labelled(QStringLiteral("PRIMARY   :"), t("txtPrimaryTelephoneNumber"));
        page.labelled(QStringLiteral("TELEX  :"), t("txtTelexNumber"));
    }

    if (!blank(t("txtEmail1Address")) || !blank(t("txtEmail2Address")) || !blank(t("txtEmail3Address"))) {
        page.heading(QStringLiteral("EMAIL"));
        for (const char* box : {"txtEmail1Address", "txtEmail2Address", "txtEmail3Address"}) {
            if (!blank(t(box)))
                page.line(escaped(t(box)) + QStringLiteral("<address>"));
        }
    }

    // This heading is written even when every box below it is blank, unlike TELEPHONE and EMAIL.
    page.heading(QStringLiteral("OTHER"));
    if (isBusiness) {
        page.labelled(QStringLiteral("WEB PAGE  :"), t("txtWebpage"));
    } else {
        page.labelled(QStringLiteral("PROFESSION  :"), t("txtProfession"));
        // For a business contact the job title appears as POSITION in the business details
        // instead.
        page.labelled(QStringLiteral("JOB TITLE  :"), t("txtJobTitle"));
        page.labelled(QStringLiteral("DEPARTMENT :"), t("txtDepartment"));
        page.labelled(QStringLiteral("OFFICE LOCATION :"), t("txtOfficeLocation"));
        page.labelled(QStringLiteral("HOBBY  :"), t("txtHobby"));
        page.labelled(QStringLiteral("HOME PAGE  :"), t("txtPersonalHomePage"));
    }
    page.labelled(QStringLiteral("FTP  :"), t("txtFTPSite"));
    // The ISDN number helps to open the telephone block but is listed here.
    page.labelled(QStringLiteral("ISDN  :"), t("txtISDN"));
    page.line(QStringLiteral("<address>"));

    if (!blank(t("txtNotes"))) {
        page.lines({"&nbsp;</ul>", "<address align='left'><span style='font-style: normal'><b>NOTES</b>",
                    "</span> </address>", "</b>"});
        page.textBlock(t("txtNotes"));
    }

    page.lines({"</address>", "</address>", "</address>", "</address>", "&nbsp;</ul>",
                "<address align='left'><span style='font-style: normal'><b>OTHER PICTURES</b>"});
    // A minimised window counts like a maximised one here, which the main picture's factor does
    // not do: a width of 1500 gives 150 in both states and 300 otherwise.
    const double factor = (in.maximised || in.minimised) ? 0.1 : 0.2;
    // A picture whose file is gone keeps its place, with an empty source and its caption.
    for (const ContactPagePicture& p : in.setPictures) {
        // Numbers always with a point, never rounded.
        page.line(QStringLiteral("<p><img border='0' src=") + source(p.path) + QStringLiteral(" width=") +
                  QString::number(p.width * factor) + QStringLiteral(" height=") + QString::number(p.height * factor) +
                  QStringLiteral(" align='center'></ADDRESS>"));
        page.textBlock(p.caption);
    }
    page.line(QStringLiteral("<p>"));
    return page.bytes();
}

} // namespace contacts
