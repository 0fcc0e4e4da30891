/*
 * Holds the calculation, query and layout rules behind the invoice window. LoadInvoiceSettings
 * supplies the tax switches and rates that calculateLine applies to one grid row, SumInvoiceLines
 * adds up the stored rows, and computeTotal combines such a sum with the amounts typed in the
 * boxes. The calculations share no changeable state and work on the values passed in. The database
 * functions open their file by path on every call and return failures as results for the caller to
 * test. For the window itself, designRects gives the starting rectangles, in twips, and
 * layOutWindow then fits them to an actual width.
 */
#include "accounts/InvoiceRules.h"

#include "accounts/basCreateAccountsDB.h"
#include "data/SchemaTables.h"
#include "data/SeedSupport.h"

namespace accounts::invoice {

namespace {

using Wide = __int128;

// Integer division rounded to nearest, with halves going away from zero, so a credit rounds to the
// mirror image of the matching charge. The sign is taken off first and put back at the end. The
// divisor must be positive. The 128-bit type leaves room for the product of two 64-bit amounts,
// which could overflow in 64 bits.
Wide divideHalfAway(Wide numerator, Wide divisor)
{
    const bool negative = numerator < 0;
    const Wide n = negative ? -numerator : numerator;
    Wide q = n / divisor;
    // Doubling the remainder tests for a half without fractions: 250 / 100 gives 2 with remainder
    // 50, 50 * 2 reaches 100, so the result is 3, and -250 gives -3.
    if ((n % divisor) * 2 >= divisor)
        ++q;
    return negative ? -q : q;
}

// A cell read by its leading number: stored numbers as they are, texts by their leading number.
Currency cell(const QVariantMap& line, const QString& field)
{
    return Currency::fromVariant(line.value(field));
}

// A global built during program start-up, so the query functions that use it must not be called
// from another source file's static initialiser. Each user appends its own WHERE or ORDER BY,
// hence the leading space in those pieces.
const QString kDocumentsSelect = QStringLiteral("SELECT * FROM [tblInvoiceDetails]");

} // namespace

// The texts double as keys: clearToFinalise decides which kind of document it has by comparing the
// window caption with these same constants.
QString listCaption(ListKind kind)
{
    switch (kind) {
    case ListKind::Invoices:
        return QString::fromUtf16(kInvoicesCaption);
    case ListKind::Orders:
        return QString::fromUtf16(kOrdersCaption);
    case ListKind::Credits:
        return QString::fromUtf16(kCreditsCaption);
    }
    return {};
}

// The bound values follow the question marks in order. Finalising a document, which sets
// InvoiceStatus, moves it from the orders to the invoices, while credits are listed whatever their
// status. A quote that is neither finalised nor a credit matches none of the three lists and is
// found only through allDocumentsQuery.
data::SqlQuery listQuery(ListKind kind)
{
    switch (kind) {
    case ListKind::Invoices:
        return {kDocumentsSelect + QStringLiteral(" WHERE [Credit]=? AND [InvoiceStatus]=? ORDER BY [InvoiceNumber];"),
                {false, true}};
    case ListKind::Orders:
        return {kDocumentsSelect +
                    QStringLiteral(" WHERE [Credit]=? AND [Quote]=? AND [InvoiceStatus]=? ORDER BY [InvoiceNumber];"),
                {false, false, false}};
    case ListKind::Credits:
        return {kDocumentsSelect + QStringLiteral(" WHERE [Credit]=? ORDER BY [InvoiceNumber];"), {true}};
    }
    // Reached only by a value outside the three kinds, which then gets the unfiltered list.
    return allDocumentsQuery();
}

data::SqlQuery allDocumentsQuery()
{
    return {kDocumentsSelect + QStringLiteral(" ORDER BY [InvoiceNumber];"), {}};
}

// The rowid is selected under its own name so that a row can be identified even when RecordNumber
// repeats or changes; RecordNumber serves only for the order.
data::SqlQuery linesQuery(qint64 invoiceNumber)
{
    return {QStringLiteral("SELECT rowid AS [RowKey], * FROM [tblInvoiceTransactions] WHERE [InvoiceNumber]=? "
                           "ORDER BY [RecordNumber];"),
            {invoiceNumber}};
}

// One read of the setup serves both the flags and the rates, so they belong to the same state of
// the file.
InvoiceSettings LoadInvoiceSettings()
{
    const AccountsSetup setup = AccountsSetup::read();
    // The switches are stored as text. Only "True", in any letter case, turns one on; a blank, "1"
    // or "Yes" counts as off.
    const auto flag = [&setup](const QString& field) {
        return setup.field(field).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    };
    const TaxRates rates = LoadTaxRates(setup);
    InvoiceSettings s;
    s.firstTaxName = rates.name1;
    s.secondTaxName = rates.name2;
    s.firstRate = rates.rate1;
    s.secondRate = rates.rate2;
    s.gstInUse = flag(QStringLiteral("GST"));
    s.pstInUse = flag(QStringLiteral("PST"));
    s.salesTaxSystem = flag(QStringLiteral("SALESTAXSYSTEM"));
    return s;
}

// A failure to open or read comes back as an error, distinct from a successful false, which means
// the table has no row. Test the result before its value, or an unreadable file passes for an
// empty one.
dao::Result<bool> SetupRowExists(const QString& accountsPath)
{
    dao::Result<dao::Database> db = data::openShared(accountsPath);
    if (!db)
        return db.error();
    dao::Result<bool> empty = data::isEmpty(*db, QStringLiteral("SELECT * FROM [Setup];"));
    if (!empty)
        return empty.error();
    return !*empty;
}

Currency readAmountBox(const QString& text)
{
    return typedAmountOrZero(text);
}

QString amountText(Currency amount)
{
    return amount.format(kAmountPicture);
}

// Multiplies exact integers and rounds once, to the cent. For 1.5 x 2.35 the units are 15,000 and
// 23,500, their product is 352,500,000, and dividing by 1,000,000 gives 352.5, which becomes 353
// cents or 3.53.
Currency lineAmount(Currency quantity, Currency rate)
{
    // units x units are ten-thousandths of units; a cent is 100 units.
    const Wide cents = divideHalfAway(Wide(quantity.units()) * rate.units(), Wide(Currency::kScale) * 100);
    return Currency::fromCents(static_cast<std::int64_t>(cents));
}

// The divisor treats rate.micro() as millionths of a percent: 100 for the percent times 1,000,000.
// The result keeps all four decimals and is not rounded to the cent as lineAmount is: 55.55 at a
// micro value of 10,000,000 gives 5.555.
Currency labourTax(Currency labour, TaxRate rate)
{
    return Currency::fromUnits(
        static_cast<std::int64_t>(divideHalfAway(Wide(labour.units()) * rate.micro(), 100'000'000)));
}

// A blank description still yields one line when there is an amount, so that the charge has a text
// beside it; blank with a zero amount yields none. Otherwise the text is split at CR LF pairs
// only, untrimmed and with its empty lines kept.
QStringList labourLines(const QString& description, Currency amount)
{
    if (description.trimmed().isEmpty())
        return amount.isZero() ? QStringList() : QStringList{QStringLiteral("Labour")};
    return description.split(QStringLiteral("\r\n"));
}

QString firstTaxField(bool salesTaxSystem)
{
    return salesTaxSystem ? line::SalesTax : line::ItemGST;
}

// Recalculates a row after one of its cells was edited, each step reading what the step before
// stored: price, taxes per unit, Rate including tax, then Amount. With a price of 100, taxes of
// 10% and 5% in use and a quantity of 2, the taxes are 10 and 5, Rate is 115 and Amount 230.
// `firstTax` names the column that firstTaxField chooses.
void calculateLine(QVariantMap& values, const QString& editedField, const QString& firstTax,
                   const InvoiceSettings& settings)
{
    // A serial number has no bearing on the money, so the figures already in the row are left
    // untouched.
    if (editedField.compare(line::SerialNum, Qt::CaseInsensitive) == 0)
        return;
    // The second rate is copied into the row only when the price is edited, and cleared if that
    // tax is not in use. Other edits keep the rate recorded earlier, although the tax below is
    // worked out from the current settings.
    if (editedField.compare(line::ExTaxPrice, Qt::CaseInsensitive) == 0)
        values.insert(line::ProvTaxRate, settings.pstInUse ? QVariant(settings.secondRate.percent()) : QVariant());
    const Currency price = cell(values, line::ExTaxPrice);
    if (settings.gstInUse)
        values.insert(firstTax, taxOn(price, settings.firstRate).toDouble());
    if (settings.pstInUse)
        values.insert(line::ItemProvTax, taxOn(price, settings.secondRate).toDouble());
    // The first tax is read back from the row instead of being taken from the step above, so with
    // gstInUse off a value already in that cell still counts towards Rate. The second tax counts
    // only while it is in use.
    Currency rate = price + cell(values, firstTax);
    if (settings.pstInUse)
        rate += cell(values, line::ItemProvTax);
    values.insert(line::Rate, rate.toDouble());
    values.insert(line::Amount, lineAmount(cell(values, line::Quantity), rate).toDouble());
}

// Ties a row to its document and account. `gridRow` counts from zero and RecordNumber from one, so
// the top row is stored as 1; linesQuery sorts by that number.
void applyLineDefaults(QVariantMap& values, const QString& accountNumberText, qint64 invoiceNumber, int gridRow)
{
    values.insert(line::AccountNumber, accountNumberText);
    values.insert(line::InvoiceNumber, static_cast<double>(invoiceNumber));
    // A row with no quantity shows an empty Rate instead of a figure; calculateLine fills it in
    // again at the next edit that affects the money.
    if (cell(values, line::Quantity).isZero())
        values.insert(line::Rate, QVariant());
    values.insert(line::RecordNumber, gridRow + 1);
}

// The tax columns hold tax per unit and are therefore multiplied by the quantity. Amount already
// includes both quantity and tax, so the two tax sums are parts of the line sum and must not be
// added to it again.
dao::Result<LineSums> SumInvoiceLines(const QString& accountsPath, qint64 invoiceNumber)
{
    dao::Result<dao::Database> db = data::openShared(accountsPath);
    if (!db)
        return db.error();
    dao::Result<dao::Recordset> rs =
        db->openRecordset(QStringLiteral("SELECT SUM([Amount]) AS [Lines], SUM([Quantity]*[ItemGST]) AS [FirstTax], "
                                         "SUM([Quantity]*[ItemProvTax]) AS [SecondTax] FROM [tblInvoiceTransactions] "
                                         "WHERE [InvoiceNumber]=?;"),
                          dao::RecordsetType::Snapshot, {invoiceNumber});
    if (!rs)
        return rs.error();
    // A SUM without GROUP BY returns one row even when no line matches, and its columns are then
    // null; the eof test does not detect an invoice without lines.
    LineSums sums;
    if (!rs->eof()) {
        sums.amount = Currency::fromVariant(rs->get(QStringLiteral("Lines")));
        sums.firstTax = Currency::fromVariant(rs->get(QStringLiteral("FirstTax")));
        sums.secondTax = Currency::fromVariant(rs->get(QStringLiteral("SecondTax")));
    }
    return sums;
}

// Adds the ticked labour taxes and the labour to the line sum and takes off the prepayment. An
// amount whose box is unticked prompts a question, and the result carries the ticks back so the
// caller can update the boxes. With lines of 230, labour 50, prepaid 20 and an unticked GST of 5,
// yes gives 265 and no gives 260. Without an `ask` function the ticks stay as they are.
TotalResult computeTotal(const TotalInputs& in, const AskIncludeTax& ask)
{
    TotalResult r{{}, in.gstTicked, in.taxTicked};
    const Currency gst = readAmountBox(in.otherGst);
    const Currency tax = readAmountBox(in.otherTax);
    const Currency prePaid = readAmountBox(in.prePaid);
    const Currency labour = readAmountBox(in.labour);
    // Each yes starts the sum afresh with the new tick, so nothing is added twice. A tick is never
    // removed here, which limits the restarts to two. Refusing the first tax and accepting the
    // second asks about the first again, because the restart forgets the refusal.
    for (;;) {
        Currency adjustment;
        if (!gst.isZero() && r.gstTicked)
            adjustment += gst;
        if (!tax.isZero() && r.taxTicked && in.pstInUse)
            adjustment += tax;
        adjustment -= prePaid;
        adjustment += labour;
        if (!r.gstTicked && !gst.isZero() && ask && ask(LabourTax::First)) {
            r.gstTicked = true;
            continue;
        }
        if (!r.taxTicked && !tax.isZero() && ask && ask(LabourTax::Second)) {
            r.taxTicked = true;
            continue;
        }
        r.total = in.lineSum + adjustment;
        return r;
    }
}

QString irregularEntryText(LabourTax which)
{
    return QStringLiteral(
               "There is an amount for %1 but the box is not checked!\r\nDo you want to include this amount?")
        .arg(which == LabourTax::First ? QStringLiteral("GST") : QStringLiteral("Tax"));
}

// The button state comes in by value and goes back changed only where a rule applies, so an
// unknown caption returns it as it was. A document is complete when it has a customer and a total
// other than zero.
FinaliseButtons clearToFinalise(const FinaliseState& s, FinaliseButtons b)
{
    const bool complete = !s.customer.trimmed().isEmpty() && !s.grandTotal.isZero();
    if (s.caption == QString::fromUtf16(kOrdersCaption)) {
        b.finaliseTip = QStringLiteral(" Finalize this Order ");
        // Once the PAID display is showing, only the tips are updated and both buttons keep the
        // state they came with.
        if (s.paidShown)
            return b;
        b.unfinaliseEnabled = false;
        b.finaliseEnabled = complete;
    } else if (s.caption == QString::fromUtf16(kCreditsCaption)) {
        b.unfinaliseTip = QStringLiteral(" Un-Finalize this Credit ");
        b.finaliseTip = QStringLiteral(" Finalize this Credit ");
        b.hidePayment = true;
        // An incomplete credit offers exactly one button, chosen by its finalised tick. A complete
        // credit keeps both buttons as the caller set them.
        if (!complete) {
            b.finaliseEnabled = !s.finalisedTicked;
            b.unfinaliseEnabled = s.finalisedTicked;
        }
    } else if (s.caption == QString::fromUtf16(kInvoicesCaption)) {
        b.unfinaliseTip = QStringLiteral(" Un-Finalize this Invoice ");
        b.finaliseTip = QStringLiteral(" Finalize this Invoice ");
        if (s.paidShown)
            return b;
        if (!complete) {
            b.finaliseEnabled = false;
            b.unfinaliseEnabled = false;
        } else {
            // Only un-finalising is switched on here; the finalise button keeps the state passed
            // in.
            b.unfinaliseEnabled = true;
        }
    }
    return b;
}

// Puts the attention name on the first line and falls back to the customer's name when there is
// none. Street and suburb are trimmed, and the separating spaces stay even when state, postcode or
// country is empty.
QString deliverToOnChoice(const BillTo& b)
{
    const QString crlf = QStringLiteral("\r\n");
    return (b.attention.isEmpty() ? b.name : b.attention) + crlf + b.street.trimmed() + crlf + b.suburb.trimmed() +
           u' ' + b.state + u' ' + b.postcode + u' ' + b.country;
}

// Differs from deliverToOnChoice on purpose of content: it starts with the name even if there is
// an attention, trims nothing, and omits state and country. The two texts are not interchangeable.
QString deliverToRebuilt(const BillTo& b)
{
    const QString crlf = QStringLiteral("\r\n");
    return b.name + crlf + b.street + crlf + b.suburb + u' ' + b.postcode;
}

namespace {

using books::LayoutRects;
using books::TwipRect;

constexpr float kRow = 345;      // pitch of the header's rows
constexpr float kBox = 315;      // height of a text box
constexpr float kMoneyRow = 360; // pitch of the money column
constexpr float kSheetTop = 3550;
constexpr float kSheetHeight = 4500; // what the frame shows: the grid, or the other details scrolled up
constexpr float kButtonsTop = 8500;
constexpr float kInfoWidth = 3300;

// Builds keys such as "Label2(3)". The same spelling must be used to store and to look up a
// rectangle, since the name is the only link between designRects and layOutWindow.
QString arrayName(const char* name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

} // namespace

// The position in this list is the index of the Label2 caption that designRects places, so entries
// must not be reordered: entry 3 heads the sheet's lower half and entry 14 stands beside the grand
// total.
const QStringList& captionTexts()
{
    static const QStringList texts{QStringLiteral("DATE"),        QStringLiteral("INVOICE #"),
                                   QStringLiteral("ACCOUNT #"),   QStringLiteral("OTHER DETAILS"),
                                   QStringLiteral("ORDER #"),     QStringLiteral("ENTERED BY"),
                                   QStringLiteral("SHIPPED VIA"), QStringLiteral("DATE SHIPPED"),
                                   QStringLiteral("TELEPHONE"),   QStringLiteral("EMAIL"),
                                   QStringLiteral("BILL TO"),     QStringLiteral("DELIVER TO"),
                                   QStringLiteral("OTHER"),       QStringLiteral("PRE PAID"),
                                   QStringLiteral("TOTAL"),       QStringLiteral("CUSTOMER MESSAGE")};
    return texts;
}

QSize designClientSize()
{
    return {13000, 9150};
}

// Child controls are given relative to their container: those of panInfo, Picture2 and panSearch
// start near 0,0, and lblPaid is placed inside shaPaid. Moving a container therefore needs no
// change to its children.
LayoutRects designRects()
{
    LayoutRects r;
    const auto put = [&r](const QString& name, float left, float top, float width, float height) {
        r.set(name, TwipRect{left, top, width, height});
    };
    // Captions are 255 high and sit 30 below the row's top, which centres them on a 315 high box.
    const auto caption = [&](int index, float left, float top, float width) {
        put(arrayName("Label2", index), left, top + 30, width, 255);
    };

    // Document details down the left.
    const char* const details[] = {"txtDate",         "TXT_InvoiceNumber", "TXT_AccountNumber",
                                   "txtCustOrderNum", "txtArrangedBy",     "cboShippedVia",
                                   "TXT_ShipDate",    "txtPhone",          "txtEmail"};
    // Index 3 is skipped because that caption belongs to the sheet further down.
    const int detailCaptions[] = {0, 1, 2, 4, 5, 6, 7, 8, 9};
    for (int i = 0; i < 9; ++i) {
        const float top = 60 + static_cast<float>(i) * kRow;
        caption(detailCaptions[i], 60, top, 1350);
        put(QLatin1String(details[i]), 1450, top, 1650, kBox);
    }
    // Replaces the rectangle the loop gave txtDate, so it has to come after it. The narrower box
    // ends at 2800 and the calendar button runs from 2815 to 3100, the right edge of the other
    // boxes.
    put("txtDate", 1450, 60, 1350, kBox);
    put("cmdCalendar", 2815, 60, 285, kBox);

    // Bill to and deliver to in the middle.
    caption(10, 3250, 60, 1050);
    put("COM_NAME", 4350, 60, 4300, kBox);
    put("Label1", 3250, 60 + kRow + 30, 1050, 255);
    put("TXT_Attention", 4350, 60 + kRow, 4300, kBox);
    put("TXT_CustomerStreet", 4350, 60 + 2 * kRow, 4300, kBox);
    put("TXT_CustomerSuburb", 4350, 60 + 3 * kRow, 4300, kBox);
    put("txtState", 4350, 60 + 4 * kRow, 1200, kBox);
    put("TXT_CustomerPostCode", 5600, 60 + 4 * kRow, 1100, kBox);
    put("txtCountry", 6750, 60 + 4 * kRow, 1900, kBox);
    caption(11, 3250, 60 + 5 * kRow, 1050);
    put("txtDeliverTo", 4350, 60 + 5 * kRow, 4300, 1350);

    // The info panel down the right: the document's state, the PAID display, then the money column.
    put("panInfo", 13000 - 50 - kInfoWidth, 20, kInfoWidth, kButtonsTop - 150 - 20);
    put("chkService", 100, 80, 1500, 255);
    put("lblAccount", 1650, 80, 1550, 255);
    put("chkCredit", 100, 380, 1500, 255);
    put("lblTaxSystem", 1650, 380, 1550, 255);
    put("chkInclude", 100, 680, 1500, 255);
    put("chkStatus", 1650, 680, 1550, 255);
    put("chkFinalised", 100, 980, 1500, 255);
    put("shaPaid", 100, 1300, 3100, 540);
    put("lblPaid", 0, 0, 3100, 540);
    put("lblDatePaid(0)", 100, 1900, 1500, 255);
    put("lblDatePaid(1)", 1650, 1900, 1550, 255);
    const auto moneyTop = [](int row) { return 2300 + static_cast<float>(row) * kMoneyRow; };
    const auto amount = [&](const char* name, int row) { put(QLatin1String(name), 1950, moneyTop(row), 1250, kBox); };
    const auto moneyLabel = [&](const QString& name, int row, float left = 100, float width = 1800) {
        put(name, left, moneyTop(row) + 30, width, 255);
    };
    moneyLabel(arrayName("Label2", 12), 0);
    amount("txtLabourAmount", 0);
    put("chkGST", 100, moneyTop(1) + 30, 300, 255);
    moneyLabel(QStringLiteral("lblGST"), 1, 420, 1480);
    amount("txtGST", 1);
    put("chkTax", 100, moneyTop(2) + 30, 300, 255);
    moneyLabel(QStringLiteral("Label3"), 2, 420, 1480);
    amount("txtTax", 2);
    moneyLabel(QStringLiteral("lblItemGST"), 3);
    amount("txtItemGST", 3);
    moneyLabel(QStringLiteral("Label4"), 4);
    amount("txtItemTax", 4);
    moneyLabel(arrayName("Label2", 13), 5);
    amount("txtPrePaid", 5);
    moneyLabel(arrayName("Label2", 14), 6);
    amount("txtGrandTotal", 6);
    moneyLabel(QStringLiteral("lblOwing"), 7);
    amount("txtOwing", 7);
    put("cmdReceivePayment", 100, moneyTop(8) + 120, 3100, 400);
    put("cmdReceipt", 8330, kSheetTop - 20 - 330, 1300, 330);

    // The sheet: the grid in its upper half, "OTHER DETAILS" and the labour description under it.
    put("Picture2", 60, kSheetTop, 9000, kSheetHeight);
    put("VScroll1", 9100, kSheetTop, 250, kSheetHeight);
    // The sheet is nearly twice as high as the frame around it, 8960 against 4500, so the frame
    // shows about one half at a time: the grid at the top, the other details when scrolled.
    put("Picture1", -10, -10, 9000, 8960);
    put("INVOICEGRID", -10, -10, 9000, 8960 / 2);
    put(arrayName("Label2", 3), -10, 8960 / 2, 9000, 300);
    put("TXT_Labour", -10, 8960 / 2 + 300, 9000, kSheetHeight);

    caption(15, 60, kSheetTop + kSheetHeight + 60, 2000);
    put("cboMessage", 2100, kSheetTop + kSheetHeight + 60, 7000, kBox);

    // The row of picture buttons, then the search panel and the navigator.
    float left = 60;
    // The buttons are packed from left to right, so their order here is their order on screen.
    // Nine of 585 and two of 645 carry `left` from 60 to 6615, from which the search panel and
    // navigator are placed. cmdEmail has to stay last, because layOutWindow sets the search panel
    // against its right edge.
    for (const char* name : {"cmdCredits", "cmdInvoices", "cmdOrders", "cmdUnfinalise", "cmdFinalise", "cmdPrint",
                             "cmdDelete", "cmdNew", "cmdInfo", "cmdOther", "cmdEmail"}) {
        const QString n = QLatin1String(name);
        const float width = n == u"cmdInfo" || n == u"cmdOther" ? 645 : 585;
        put(n, left, kButtonsTop, width, 585);
        left += width;
    }
    put("panSearch", left + 50, kButtonsTop, 1800, 585);
    put("lblSearch", 60, 30, 1680, 225);
    put("txtSearch", 60, 255, 1680, 285);
    put("INVOICEDETAILS", left + 100 + 1800, kButtonsTop, 3000, 375);
    return r;
}

// Works inwards from the right edge: info panel, scroll bar, frame, then what the frame contains,
// each step needing the new rectangle of the one before. For a width of 13000 the panel starts at
// 9650, the scroll bar at 9380 and the frame is 9310 wide. The rectangles must already hold the
// entries of designRects. Fixed sizes are carried over, so repeated calls do not drift.
void layOutWindow(double innerWidth, LayoutRects& r)
{
    const auto get = [&r](const char* name) { return r.get(QLatin1String(name)); };
    // Widths and heights stop at zero, so a very narrow window yields empty rectangles and not
    // negative ones.
    const auto set = [&r](const char* name, double left, double top, double width, double height) {
        r.set(QLatin1String(name),
              TwipRect{static_cast<float>(left), static_cast<float>(top), static_cast<float>(std::max(0.0, width)),
                       static_cast<float>(std::max(0.0, height))});
    };
    const TwipRect info0 = get("panInfo");
    set("panInfo", innerWidth - 50 - info0.width, 20, info0.width, info0.height);
    const TwipRect info = get("panInfo");
    const TwipRect scroll0 = get("VScroll1");
    set("VScroll1", info.left - 250 - 20, scroll0.top, 250, scroll0.height);
    const TwipRect scroll = get("VScroll1");
    const TwipRect frame0 = get("Picture2");
    set("Picture2", frame0.left, frame0.top, scroll.left - 10 - frame0.left, frame0.height);
    const TwipRect frame = get("Picture2");
    set("Picture1", -10, -10, frame.width, get("Picture1").height);
    set("INVOICEGRID", -10, -10, get("Picture1").width, get("INVOICEGRID").height);
    const TwipRect message = get("cboMessage");
    set("cboMessage", message.left, message.top, info.left - 20 - message.left, message.height);
    const QString otherDetails = arrayName("Label2", 3);
    const TwipRect label = r.get(otherDetails);
    r.set(otherDetails, TwipRect{-10, label.top, frame.width, label.height});
    const TwipRect labour = get("TXT_Labour");
    set("TXT_Labour", -10, labour.top, frame.width, frame.height);
    const TwipRect search0 = get("panSearch");
    const TwipRect nav = get("INVOICEDETAILS");
    // Uses the search panel's position before it is moved below. The result still fits, since the
    // panel goes back to the same place beside cmdEmail.
    const double navLeft = search0.left + 50 + search0.width;
    set("INVOICEDETAILS", navLeft, info.top + info.height + 150, innerWidth - 50 - navLeft, nav.height);
    const TwipRect email = get("cmdEmail");
    set("panSearch", email.left + 50 + email.width, get("INVOICEDETAILS").top, search0.width, search0.height);
    const TwipRect receipt = get("cmdReceipt");
    set("cmdReceipt", info.left - 20 - receipt.width, scroll.top - 20 - receipt.height, receipt.width, receipt.height);
}

// Reads the payment state but may also write: a paid document that is not finalised gets finalised
// on the spot. An unknown number is a success with `exists` false, not an error.
dao::Result<PaidState> CheckPaidState(const QString& accountsPath, qint64 invoiceNumber)
{
    dao::Result<dao::Database> db = data::openShared(accountsPath);
    if (!db)
        return db.error();
    dao::Result<dao::Recordset> rs = db->openRecordset(
        QStringLiteral("SELECT [ID],[Name],[Total],[Paid],[InvoiceStatus],[DatePaid] FROM [tblInvoiceDetails] "
                       "WHERE [InvoiceNumber]=?;"),
        dao::RecordsetType::Snapshot, {invoiceNumber});
    if (!rs)
        return rs.error();
    PaidState s;
    if (rs->eof())
        return s;
    s.exists = true;
    s.name = rs->get(QStringLiteral("Name")).toString();
    s.total = Currency::fromVariant(rs->get(QStringLiteral("Total")));
    s.paid = rs->get(QStringLiteral("Paid")).toBool();
    s.finalised = rs->get(QStringLiteral("InvoiceStatus")).toBool();
    s.datePaid = rs->get(QStringLiteral("DatePaid"));
    // The update goes by ID, so it touches the row just read, and `repaired` tells the caller that
    // the stored status has changed. If the write fails, the error is returned in place of the
    // state.
    if (s.paid && !s.finalised) {
        const qint64 id = rs->get(QStringLiteral("ID")).toLongLong();
        if (dao::Status w = db->execute(
                QStringLiteral("UPDATE [tblInvoiceDetails] SET [InvoiceStatus]=? WHERE [ID]=?;"), {true, id});
            !w)
            return w.error();
        s.finalised = true;
        s.repaired = true;
    }
    return s;
}

// Removes the lines, the income entries and finally the document itself inside one write
// transaction. The first failing statement ends the sequence and hands its error to the
// transaction helper. A number with no rows deletes nothing and still succeeds.
dao::Status DeleteInvoiceDocument(const QString& accountsPath, qint64 invoiceNumber)
{
    dao::Result<dao::Database> db = data::openShared(accountsPath);
    if (!db)
        return db.error();
    return data::inWriteTransaction(*db, [&]() -> dao::Status {
        for (const char* sql : {"DELETE FROM [tblInvoiceTransactions] WHERE [InvoiceNumber]=?;",
                                "DELETE FROM [Income] WHERE [InvoiceNumber]=?;",
                                "DELETE FROM [tblInvoiceDetails] WHERE [InvoiceNumber]=?;"}) {
            if (dao::Status s = db->execute(QString::fromLatin1(sql), {invoiceNumber}); !s)
                return s;
        }
        return {};
    });
}

dao::Result<PickLists> ReadPickLists(const QString& accountsPath)
{
    dao::Result<dao::Database> db = data::openShared(accountsPath);
    if (!db)
        return db.error();
    // Every query passed in must name its column Item, because the values are read by that name.
    const auto column = [&db](const QString& sql) -> dao::Result<QStringList> {
        dao::Result<dao::Recordset> rs = db->openRecordset(sql, dao::RecordsetType::Snapshot);
        if (!rs)
            return rs.error();
        QStringList items;
        for (; !rs->eof(); (void)rs->moveNext())
            items << rs->get("Item").toString();
        return items;
    };
    // IFNULL turns a missing carrier into an empty text before DISTINCT applies, so null and blank
    // share a single entry in the list.
    dao::Result<QStringList> carriers =
        column(QStringLiteral("SELECT DISTINCT IFNULL([Carrier],'') AS [Item] FROM [tblInvoiceDetails] ORDER BY 1;"));
    if (!carriers)
        return carriers.error();
    // The messages in the order the documents first used them, whichever way the engine finds them.
    dao::Result<QStringList> messages = column(QStringLiteral(
        "SELECT IFNULL([Message],'') AS [Item] FROM [tblInvoiceDetails] GROUP BY 1 ORDER BY MIN(rowid);"));
    if (!messages)
        return messages.error();
    return PickLists{*carriers, *messages};
}

} // namespace accounts::invoice

namespace accounts::invoice {

// Returns the contacts sorted by name. The numbers passed to text() are positions in the SELECT
// list, so adding or moving a column there means renumbering the reads below.
dao::Result<QList<Customer>> ReadCustomers(const QString& contactsPath)
{
    dao::Result<dao::Database> db = data::openShared(contactsPath);
    if (!db)
        return db.error();
    dao::Result<dao::Recordset> rs = db->openRecordset(
        QStringLiteral("SELECT [ID],[SORTNAME],[Contact],[MailingAddressStreet],[MailingAddressCity],"
                       "[MailingAddressState],[MailingAddressPostalCode],[MailingAddressCountry] FROM [Contacts] "
                       "ORDER BY [SortName];"),
        dao::RecordsetType::Snapshot);
    if (!rs)
        return rs.error();
    QList<Customer> customers;
    customers.reserve(rs->recordCount());
    // By column number, in the order selected: a book of 20,000 contacts makes 160,000 reads.
    const auto text = [&rs](int column) { return rs->value(column).valueOr(QVariant()).toString(); };
    // A cell that cannot be read becomes an empty text, or 0 for the ID, and does not stop the
    // whole list.
    for (; !rs->eof(); (void)rs->moveNext()) {
        Customer& c = customers.emplaceBack();
        c.id = rs->value(0).valueOr(QVariant()).toLongLong();
        c.sortName = text(1);
        c.contact = text(2);
        c.street = text(3);
        c.suburb = text(4);
        c.state = text(5);
        c.postcode = text(6);
        c.country = text(7);
    }
    return customers;
}

// Looks the size up in the schema definition without opening a database, ignoring letter case in
// the field name. A result of 0 also stands for a field that was not found, so callers must not
// take it for a real limit.
int detailsFieldLength(const QString& field)
{
    const QByteArray wanted = field.toUtf8();
    for (const data::TableSpec& table : data::fileSchema(data::DatabaseFile::Accounts).tables) {
        if (table.name != std::string_view("tblInvoiceDetails"))
            continue;
        for (const data::FieldSpec& f : table.fields) {
            // Wraps the schema's characters without copying them; the temporary is used only
            // within this comparison, while the schema's text is still there.
            if (QByteArray::fromRawData(f.name.data(), static_cast<qsizetype>(f.name.size()))
                    .compare(wanted, Qt::CaseInsensitive) == 0)
                return f.size;
        }
    }
    return 0;
}

} // namespace accounts::invoice
