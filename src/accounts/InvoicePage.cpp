/*
 * Turns the invoice window's boxes, the tax settings, the business details and the stored lines
 * into one HTML page and has the desktop open it. EmailInvoice drives the work: it reads the
 * stored document, puts the payments received into a copy of the boxes, has invoicePageBytes build
 * the page in memory, writes the file, and opens it once the write has succeeded. Page collects
 * the bytes line by line, and it relies on its callers to escape the text they pass in. The header
 * boxes and tax totals come from the window, while the item lines and payments come from the
 * accounts database, so unsaved edits show in the first group only.
 */
#include "accounts/InvoicePage.h"

#include "accounts/InvoiceDocument.h"
#include "accounts/InvoiceRules.h"
#include "accounts/basCreateAccountsDB.h"
#include "common/DisplayDate.h"
#include "common/RecordPage.h"
#include "data/Globals.h"
#include "platform/AppHome.h"
#include "platform/Launcher.h"
#include "platform/VbRuntime.h"

namespace accounts {

namespace {

// Two decimal places for prices and amounts; the line taxes use four through kTax, so a tax such
// as 0.0125 is not shortened to cents.
constexpr char16_t kMoney[] = u"#####.#0";
constexpr char16_t kTax[] = u"#####.###0";
const QString kNbsp = QStringLiteral("&nbsp;");

// Qt's toHtmlEscaped leaves the single quote alone, so it is replaced here. The replacement must
// come second: done first, the ampersand of its own reference would be escaped again. O'Brien
// becomes O&#39;Brien.
QString escaped(const QString& value)
{
    return value.toHtmlEscaped().replace(u'\'', QStringLiteral("&#39;"));
}

// A blank cell holds a non-breaking space.
QString cellText(const QString& escapedText)
{
    // kNbsp is markup and is put in after escaping; run through escaped() it would show on the
    // page as the characters of the entity.
    return escapedText.isEmpty() ? kNbsp : escapedText;
}

// Builds the page in m_bytes in the order of the calls. The methods do not escape and do not check
// nesting: the caller passes escaped text and writes the row tags around its cells.
class Page
{
public:
    void line(const QString& text) { books::appendPageLine(m_bytes, text); }
    [[nodiscard]] QByteArray bytes() const { return m_bytes; }

    // One address line of the business heading or a box: 10 pt Arial by default.
    void address(const QString& escapedText, bool bold = false, double points = 10)
    {
        // The tags are added around text that is already escaped, so they stay markup.
        const QString body = bold ? QStringLiteral("<b>") + escapedText + QStringLiteral("</b>") : escapedText;
        // The body is filled in by the last arg call. Filled in earlier, a customer's text holding
        // something like %1 would be taken for a place marker by the next call.
        line(QStringLiteral("<address style=\"margin: 0\"><span style=\"font-family: Arial; font-size: %1pt; "
                            "font-style: normal\">%2</span></address>")
                 .arg(points)
                 .arg(body));
    }
    void tableStart(const QString& width, const QString& extra = {})
    {
        line(QStringLiteral("<table class=\"MsoNormalTable\" border=\"1\" cellspacing=\"0\" cellpadding=\"0\" "
                            "width=\"%1\"%2 style=\"border-collapse: collapse; border: 1pt solid #111111\">")
                 .arg(width, extra));
    }
    void tableEnd() { line(QStringLiteral("</table>")); }
    // A cell: its width and height in points (0 leaves them out), alignment, font size and the text as given.
    void cell(double widthPt, double heightPt, const char* align, double points, const QString& escapedText,
              bool bold = false, const QString& widthText = {})
    {
        QString style;
        // A width given as text, such as 20%, wins over the width in points.
        if (!widthText.isEmpty())
            style += QStringLiteral("width: %1; ").arg(widthText);
        else if (widthPt > 0)
            style += QStringLiteral("width: %1pt; ").arg(widthPt);
        if (heightPt > 0)
            style += QStringLiteral("height: %1pt; ").arg(heightPt);
        style += QStringLiteral("border: 1pt solid #111111");
        const QString body =
            bold ? QStringLiteral("<b>") + cellText(escapedText) + QStringLiteral("</b>") : cellText(escapedText);
        // As in address(), the body goes in last so that percent signs in the user's text are left
        // as they are.
        line(QStringLiteral("<td align=\"%1\" valign=\"top\" style=\"%2\"><span style=\"font-family: Arial; "
                            "font-size: %3pt\">%4</span></td>")
                 .arg(QString::fromLatin1(align), style)
                 .arg(points)
                 .arg(body));
    }

private:
    QByteArray m_bytes;
};

// Reads the box in the user's display format and writes it out again in that same format, which
// evens out different ways of typing one date. Text that does not read as a date is shown just as
// it was typed.
QString dateText(const QString& box)
{
    const QString& display = data::appGlobals().DateDisplay;
    const std::optional<QDate> d = common::readDisplayDate(box.trimmed(), display);
    return d ? common::displayDate(*d, display) : box;
}

} // namespace

// Looks up each field by its Setup name. A blank trading name, street, suburb, phone or ABN makes
// invoicePageBytes leave that heading line out; the email line is written even when blank.
InvoicePageBusiness InvoicePageBusiness::read()
{
    const auto get = [](const char* f) { return GetAccountsSetup(QString::fromLatin1(f)); };
    return {.tradingName = get("TradingName"),
            .street = get("Street"),
            .suburb = get("Suburb"),
            .postcode = get("Postcode"),
            .phone = get("Phone"),
            .email = get("Email"),
            .abn = get("ABN")};
}

// Writes the sections from top to bottom. The line box has to come before the totals, because its
// loop adds up the lineTotal that the TOTAL row needs. Amounts typed in the window go through
// typedAmountOrZero before they are added.
QByteArray invoicePageBytes(const InvoicePageBoxes& boxes, const InvoicePageTaxes& taxes,
                            const InvoicePageBusiness& business, const QList<QVariantMap>& lines)
{
    Page page;
    // Head.
    page.line(QStringLiteral("<html>"));
    page.line(QStringLiteral("<head>"));
    page.line(QStringLiteral("<title>Invoice</title>"));
    // The charset named here must agree with the encoding in which the page's bytes are written,
    // or accented letters would show wrongly in the browser.
    page.line(QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"));
    page.line(QStringLiteral("<meta http-equiv=\"Content-Language\" content=\"en-au\">"));
    page.line(QStringLiteral("<meta name=\"description\" content=\"Anonymous\">"));
    page.line(QStringLiteral("<meta name=\"keywords\" content=\"\">"));
    page.line(QStringLiteral("<meta name=\"title\" content=\"%1\">").arg(escaped(business.tradingName)));
    page.line(QStringLiteral("<meta name=\"distribution\" content=\"global\">"));
    page.line(QStringLiteral("<style>"));
    page.line(QStringLiteral("a:hover { color: #FF0000; font-family: \"Abadi MT Condensed\"; font-size: 12pt }"));
    page.line(QStringLiteral("table.MsoNormalTable { font-family: Arial; font-size: 10pt }"));
    page.line(QStringLiteral("</style>"));
    page.line(QStringLiteral("</head>"));
    page.line(QStringLiteral("<body bgcolor=\"#FFFFFF\" text=\"#000000\" link=\"#00FFFF\" vlink=\"#00FFFF\">"));

    // Business heading.
    if (!business.tradingName.isEmpty())
        page.address(escaped(business.tradingName), true);
    if (!business.street.isEmpty())
        page.address(escaped(business.street));
    // The postcode shares the suburb's line, so it appears only when there is a suburb.
    if (!business.suburb.isEmpty())
        page.address(escaped(business.suburb + u' ' + business.postcode));
    if (!business.phone.isEmpty())
        page.address(QStringLiteral("TEL: ") + escaped(business.phone));
    if (!business.abn.isEmpty())
        page.address(QStringLiteral("GOV #: ") + escaped(business.abn));
    page.address(QStringLiteral("EMAIL: ") + escaped(business.email));
    page.address(kNbsp);
    page.address(kNbsp);

    // Invoice box.
    page.tableStart(QStringLiteral("40%"), QStringLiteral(" align=\"right\""));
    // The value is escaped, but the label is a fixed text joined to markup spaces and must not be.
    // The table around these rows is aligned right, so the bill-to table after it can stand beside
    // it: 40% and 48% fit in one width.
    const auto numberRow = [&page](const char* label, const QString& value, double height, double points) {
        page.line(QStringLiteral("<tr>"));
        page.cell(94.5, height, "right", 10, QString::fromLatin1(label) + kNbsp + kNbsp, true);
        page.cell(96, height, "right", points, escaped(value));
        page.line(QStringLiteral("</tr>"));
    };
    numberRow("INVOICE NO", boxes.invoiceNumber, 11.25, 10);
    numberRow("ACCOUNT NO", boxes.accountNumber, 18, 10);
    // The date alone passes through dateText; the two numbers are shown as the boxes hold them.
    numberRow("DATE", dateText(boxes.date), 17.25, 11);
    page.tableEnd();

    // Bill-to box.
    page.tableStart(QStringLiteral("48%"));
    page.line(QStringLiteral("<tr>"));
    // This cell is opened by hand because it holds several address lines, while Page::cell writes
    // a single text inside a span.
    page.line(QStringLiteral("<td valign=\"top\" style=\"height: 53.25pt; border: 1pt solid #111111\">"));
    page.address(escaped(boxes.attention));
    page.address(escaped(boxes.name), true);
    page.address(escaped(boxes.street));
    page.address(escaped(boxes.suburb + u' ' + boxes.postcode));
    page.line(QStringLiteral("</td>"));
    page.line(QStringLiteral("</tr>"));
    page.tableEnd();
    page.address(kNbsp);

    // Order box.
    page.tableStart(QStringLiteral("100%"));
    page.line(QStringLiteral("<tr>"));
    for (const char* heading : {"SALES PERSON", "DATE SUPPLIED", "CUSTOMER #", "SHIPPED VIA", "TERMS"})
        page.cell(0, 0, "center", 8, QString::fromLatin1(heading), true, QStringLiteral("20%"));
    page.line(QStringLiteral("</tr>"));
    page.line(QStringLiteral("<tr>"));
    // The values follow the order of the five headings above; a change to one list needs the same
    // change in the other.
    for (const QString& value : {boxes.salesPerson, boxes.dateShipped, boxes.custOrderNum, boxes.carrier, boxes.terms})
        page.cell(0, 0, "center", 7.5, escaped(value), false, QStringLiteral("20%"));
    page.line(QStringLiteral("</tr>"));
    page.tableEnd();

    // Line box.
    page.tableStart(QStringLiteral("100%"));
    page.line(QStringLiteral("<tr>"));
    // The table has eight columns, and the heading, item and total rows must each write eight
    // cells to stay aligned.
    page.cell(86.25, 3, "center", 8, QStringLiteral("CODE"), true);
    page.cell(175.25, 3, "center", 8, QStringLiteral("ITEM"), true);
    page.cell(25.75, 3, "center", 8, QStringLiteral("SERIAL #"), true);
    page.cell(25.5, 3, "center", 8, QStringLiteral("QTY"), true);
    page.cell(48.75, 3, "center", 8, QStringLiteral("EX TAX"), true);
    // A tax not in use keeps its cell and loses only its heading, so the columns after it do not
    // shift.
    page.cell(47.25, 3, "center", 8, taxes.firstInUse ? QStringLiteral("GST/UNIT") : QString(), true);
    page.cell(47.25, 3, "center", 8, taxes.secondInUse ? QStringLiteral("PST/UNIT") : QString(), true);
    page.cell(52.5, 3, "right", 8, QStringLiteral("AMOUNT"), true);
    page.line(QStringLiteral("</tr>"));
    const bool salesTax = boxes.taxSystem == QLatin1String("S");
    // Sum of the line amounts without tax, used for the TOTAL of this box and again in the totals
    // box.
    Currency lineTotal;
    for (const QVariantMap& item : lines) {
        // An empty quantity reads as 0, which makes the line's taxes 0 as well.
        const double quantity = rowField(item, "Quantity").toDouble();
        // The stored taxes are per unit, so they are multiplied by the quantity: 3 units at 1.25
        // give 3.75.
        const auto times = [quantity, &item](const char* name) {
            return Currency::fromDouble(quantity * rowField(item, name).toDouble());
        };
        // Under the sales-tax system the first tax of a line is its SalesTax.
        const Currency first = taxes.firstInUse ? times(salesTax ? "SalesTax" : "ItemGST") : Currency();
        const Currency second = taxes.secondInUse ? times("ItemProvTax") : Currency();
        // The stored Amount includes the taxes, so those in use are taken off to get the figure
        // before tax. With Amount 25.00, 2 units, a first tax of 1.00 and a second of 0.50 per
        // unit, the cell shows 25.00 - 2.00 - 1.00 = 22.00. A tax not in use is zero here and
        // stays inside the amount.
        const Currency amount = Currency::fromVariant(rowField(item, "Amount")) - first - second;
        lineTotal += amount;
        page.line(QStringLiteral("<tr>"));
        page.cell(76.25, 0, "left", 8, escaped(rowText(item, "ProductCode")));
        page.cell(105.25, 0, "left", 8, escaped(rowText(item, "ProductName")));
        page.cell(25.5, 0, "center", 8, escaped(u' ' + rowText(item, "SerialNum") + u' '));
        page.cell(25.5, 0, "center", 8, escaped(vb::numberText(quantity)));
        page.cell(25.5, 0, "right", 8, Currency::fromVariant(rowField(item, "ExTaxPrice")).format(kMoney));
        page.cell(25.5, 0, "right", 8, taxes.firstInUse ? first.format(kTax) : QString());
        page.cell(25.5, 0, "right", 8, taxes.secondInUse ? second.format(kTax) : QString());
        page.cell(25.5, 0, "right", 8, amount.format(kMoney));
        page.line(QStringLiteral("</tr>"));
    }
    page.line(QStringLiteral("<tr>"));
    // Six blank cells, the label and the sum make up the eight columns.
    for (int i = 0; i < 6; ++i)
        page.cell(0, 0, "left", 8, QString());
    page.cell(0, 0, "right", 7.5, QStringLiteral("TOTAL"), true);
    page.cell(0, 0, "right", 7.5, lineTotal.format(kMoney));
    page.line(QStringLiteral("</tr>"));
    page.tableEnd();

    // Other details.
    page.tableStart(QStringLiteral("100%"));
    page.line(QStringLiteral("<tr>"));
    page.cell(0, 0, "left", 8, QStringLiteral("OTHER DETAILS"), true, QStringLiteral("90%"));
    page.cell(0, 0, "right", 8, QStringLiteral("AMOUNT"), true, QStringLiteral("12%"));
    page.line(QStringLiteral("</tr>"));
    page.tableEnd();
    page.tableStart(QStringLiteral("100%"));
    page.line(QStringLiteral("<tr>"));
    page.line(QStringLiteral("<td valign=\"top\" style=\"width: 90%; height: 127.5pt; border: 1pt solid #111111\">"));
    // The description is split into lines and joined again with CR LF before labourLines divides
    // it into the pieces to print, each on an address line of its own.
    for (const QString& piece :
         invoice::labourLines(books::pageLines(boxes.labourDescription).join(QStringLiteral("\r\n")),
                              typedAmountOrZero(boxes.labourAmount)))
        page.address(escaped(piece), false, 9);
    page.line(QStringLiteral("</td>"));
    // The height matches the description cell beside it.
    page.cell(0, 127.5, "right", 7.5, typedAmountOrZero(boxes.labourAmount).format(kMoney), false,
              QStringLiteral("10%"));
    page.line(QStringLiteral("</tr>"));
    page.tableEnd();

    // Totals.
    page.tableStart(QStringLiteral("100%"));
    // The label is escaped because tax names come from the settings; the value is a formatted
    // amount and goes in as it is.
    const auto total = [&page](const QString& label, const QString& value) {
        page.line(QStringLiteral("<tr>"));
        page.cell(435.75, 0, "right", 10, escaped(label), true);
        page.cell(54, 0, "right", 7.5, value);
        page.line(QStringLiteral("</tr>"));
    };
    // The sum before tax: lines of 22.00 and labour of 10.00 give 32.00.
    total(QStringLiteral("TOTAL"), (typedAmountOrZero(boxes.labourAmount) + lineTotal).format(kMoney));
    // The tax totals are taken from the window's boxes, not added up from the lines above. Each is
    // the tax on other charges plus the tax on the items.
    if (taxes.firstInUse)
        total(taxes.name1, (typedAmountOrZero(boxes.otherGst) + typedAmountOrZero(boxes.itemGst)).format(kMoney));
    if (taxes.secondInUse)
        total(taxes.name2, (typedAmountOrZero(boxes.otherTax) + typedAmountOrZero(boxes.itemTax)).format(kMoney));
    // What was received is taken off: the amount due of a paid invoice is what is still owed, never its total.
    if (!boxes.received.isZero())
        total(QStringLiteral("PAID"), boxes.received.format(kMoney));
    // A grand total of 110.00 with 40.00 received shows PAID 40.00 and 70.00 due; with nothing
    // received the PAID row is absent and the whole 110.00 is due.
    total(QStringLiteral("AMOUNT DUE (inc taxes)"),
          (typedAmountOrZero(boxes.grandTotal) - boxes.received).format(kMoney));
    page.line(QStringLiteral("<tr>"));
    // The two leading spaces are markup and stay outside the escaping of the message.
    page.cell(435.75, 0, "left", 10, kNbsp + kNbsp + escaped(boxes.message), true);
    page.line(QStringLiteral("<td style=\"border: none\">&nbsp;</td>"));
    page.line(QStringLiteral("</tr>"));
    page.tableEnd();

    page.address(kNbsp);
    page.line(QStringLiteral("</body>"));
    page.line(QStringLiteral("</html>"));
    return page.bytes();
}

// The name is fixed, so the page of one invoice takes the place of the one before it.
QString invoicePagePath()
{
    return platform::appHomeFile(QStringLiteral("Invoice.HTML"));
}

dao::Status EmailInvoice(const InvoicePageBoxes& boxes, const InvoicePageTaxes& taxes)
{
    const std::optional<qint64> number = leadingWholeNumber(boxes.invoiceNumber);
    // An empty status counts as success, so the caller cannot tell this case from a page that was
    // opened.
    if (!number || *number == 0)
        return {};
    // A failed read returns here, before the page file is touched.
    const dao::Result<InvoiceDocument> doc = ReadInvoiceDocument(data::appGlobals().AccountsDBPath, *number);
    if (!doc)
        return doc.error();
    // The caller's boxes are const, and their received amount is not used: the copy takes the
    // payments as the database has them now.
    InvoicePageBoxes shown = boxes;
    shown.received = doc->paid;
    const QString path = invoicePagePath();
    // The page must be completely written before the launcher is called, or an old or broken page
    // could be opened.
    if (dao::Status s =
            books::writeRecordPage(path, invoicePageBytes(shown, taxes, InvoicePageBusiness::read(), doc->lines));
        !s)
        return s;
    // The written page stays on disk when the desktop refuses to open it.
    if (!platform::launcher().open(path))
        return dao::Error{dao::Err::PermissionDenied, QStringLiteral("Invoice"), platform::openFailureText(path, -1)};
    return {};
}

} // namespace accounts
