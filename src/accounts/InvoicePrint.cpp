/*
 * Prints one stored invoice, order or credit through the report kit, with its positions in twips.
 * PrintInvoice reads the document and the Setup row, starts the report, lets InvoiceLayout draw,
 * sets the mail details for the preview and ends the document. InvoiceLayout places the fixed
 * parts at set distances below the top margin and lets the item rows flow between them. It works
 * out the page breaks before drawing the item table, because the frame of the last page differs
 * from the others. Most drawing steps leave a font size, a bold state and a vertical position that
 * the next step builds on, so their order matters.
 */
#include "accounts/InvoicePrint.h"

#include "accounts/InvoiceDocument.h"
#include "accounts/InvoiceRules.h"
#include "accounts/Money.h"
#include "accounts/basCreateAccountsDB.h"
#include "common/DateHelpers.h"
#include "common/DisplayDate.h"
#include "data/Globals.h"
#include "platform/PictureFile.h"
#include "platform/Prompter.h"
#include "platform/TextCut.h"
#include "platform/VbRuntime.h"
#include "print/PrintCells.h"
#include "print/PrintFacade.h"
#include "print/reports/Reports.h"

#include <array>

namespace accounts {

namespace {

constexpr int kTwips = 1;
constexpr int kPortrait = 1;
constexpr char16_t kTaxPicture[] = u"#####.###0";

const QString kLeft = QStringLiteral("L");
const QString kRight = QStringLiteral("R");

// Accepts the word True in any case or a number other than zero: "True", "1" and "-1" are on,
// while "False", "0" and a blank are off.
bool isOn(const QString& setting)
{
    const QString t = setting.trimmed();
    return t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || !Val(t).isZero();
}

// The business and page settings of the Setup row.
struct InvoiceSetup
{
    QString taxName1;
    QString taxName2;
    bool gst = false;
    bool pst = false;
    qint64 top = 0;
    qint64 otherPercent = 0;
    bool printName = false;
    QString logo;
    QString heading;
    QString tradingName;
    QString street;
    QString suburb;
    QString postcode;
    QString phone;
    QString mobile;
    QString fax;
    QString email;
    QString abn;

    // Reads the fields one by one. A margin or percentage without a leading number becomes 0; for
    // otherPercent the layout then uses its own default.
    static InvoiceSetup read()
    {
        const auto get = [](const char* field) { return GetAccountsSetup(QString::fromLatin1(field)); };
        InvoiceSetup s;
        s.taxName1 = get("TAXNAME1");
        s.taxName2 = get("TAXNAME2");
        s.gst = isOn(get("GST"));
        s.pst = isOn(get("PST"));
        s.top = leadingWholeNumber(get("InvoiceTopMargin")).value_or(0);
        s.otherPercent = leadingWholeNumber(get("OtherStartPercent")).value_or(0);
        s.printName = isOn(get("PrintName"));
        s.logo = get("Logo");
        s.heading = get("InvoiceHeading");
        s.tradingName = get("TradingName");
        s.street = get("Street");
        s.suburb = get("Suburb");
        s.postcode = get("Postcode");
        s.phone = get("Phone");
        s.mobile = get("Mobile");
        s.fax = get("Fax");
        s.email = get("Email");
        s.abn = get("ABN");
        return s;
    }
};

double number(const QVariantMap& row, const char* name)
{
    return rowField(row, name).toDouble();
}

// Stays in Currency for sums and differences; number() gives a double and is meant for quantities
// and unit values that get multiplied.
Currency money(const QVariantMap& row, const char* name)
{
    return Currency::fromVariant(rowField(row, name));
}

// The drawing of one document.
class InvoiceLayout
{
public:
    // Keeps references to the kit, the setup and the document's row and lines, so these must
    // outlive the layout. The positions worked out here are used by all the drawing methods.
    InvoiceLayout(printing::ReportKit& kit, const InvoiceSetup& setup, const InvoiceDocument& doc,
                  QString shortDateFormat, bool omitSerialNumbers)
        : m_kit(kit), m_facade(kit.facade()), m_setup(setup), m_row(doc.row), m_lines(doc.lines), m_paid(doc.paid),
          m_dateFormat(std::move(shortDateFormat)), m_omitSerials(omitSerialNumbers)
    {
        T = setup.top;
        // A percentage of 0, which is also what a blank setting gives, means 60.
        const qint64 percent = setup.otherPercent == 0 ? 60 : setup.otherPercent;
        // Where the other details start, as a share of the page height and not counting the top
        // margin: 60% of a height of 15840 is 9504.
        O = printing::roundEven(double(percent) / 100.0 * m_facade.GetPrintScaleHeight());
        R = printing::roundEven(m_facade.GetPrintScaleWidth() - 50);
        // A labour charge counts in the total, so it is printed even without a description.
        m_otherDetails = !rowText(m_row, "LabourDescription").isEmpty() || !money(m_row, "LabourAmount").isZero();
        // The lowest point item rows may reach. With a top margin of 200 and the 9504 above, it is
        // 9704 when there are other details and 13150 when there are none. It needs
        // m_otherDetails, which is set just before.
        m_itemBottom = T + (m_otherDetails ? O : 12950);
    }

    // The order is fixed by what the steps leave behind. strip() ends in 9 point without bold, the
    // type of the item rows, and paginate() measures with it; itemFrame() needs the page count and
    // leaves the position at the first row; the other details and totals must follow rows() to
    // land on the last page.
    void draw()
    {
        m_facade.SetPrintFontName(QStringLiteral("Arial"));
        qint64 h = 100;
        // The logo is drawn only when the name is printed and the picture can be measured. The
        // heading then starts at 2300 instead of 100 to clear it.
        if (m_setup.printName && !m_setup.logo.isEmpty() && platform::pictureSize(m_setup.logo).isValid()) {
            m_facade.DrawPrintPicture(m_setup.logo, 300, 100);
            h = 2300;
        }
        sides();
        m_kit.SetReportBold(true);
        m_facade.SetPrintFontSize(10);
        if (m_setup.printName)
            businessHeading(h);
        header();
        addressBlock();
        strip();
        paginate();
        itemFrame(m_pageEnds.size() == 1);
        rows();
        otherDetails();
        totals();
    }

private:
    // With STEP the second pair is a distance from the first point, not a position. Passing "B" as
    // the box draws a rectangle in place of a line.
    void line(qint64 x, qint64 y, qint64 dx, qint64 dy, const QString& box = {})
    {
        m_facade.DrawPrintLine(double(x), double(y), QStringLiteral("STEP"), double(dx), double(dy), 0.0, box);
    }
    void at(qint64 y) { m_facade.SetPrintCurrentY(double(y)); }
    // Prints at the current height; newLine moves down afterwards, so cells of one row leave it
    // off until the last.
    void cell(qint64 x, const QString& align, const QString& value, bool newLine = false)
    {
        printing::PrintCell(m_facade, double(x), align, value, newLine);
    }
    void moneyCell(qint64 x, Currency amount, bool newLine = false)
    {
        printing::PrintMoneyCell(m_facade, double(x), kRight, amount.toDouble(), newLine);
    }
    void bold(bool on) { m_kit.SetReportBold(on); }
    void size(double points) { m_facade.SetPrintFontSize(points); }

    // A null date prints blank. Stored dates are formatted directly, while text is first read as a
    // date and prints blank if that fails.
    QString dateText(const QVariant& value) const
    {
        if (value.isNull())
            return {};
        if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate)
            return common::displayDate(value.toDate(), m_dateFormat);
        return common::FormatDateText(value.toString(), false, m_dateFormat).value_or(QString());
    }

    // The left and right borders run from 3500 to 14770 below the top margin, just past the
    // closing rule that totals() draws at 14750.
    void sides()
    {
        line(0, T + 3500, 0, 11270);
        line(R, T + 3500, 0, 11270);
    }

    // h is the left edge of the text, moved to the right by draw() when there is a logo.
    void businessHeading(qint64 h)
    {
        size(10);
        at(T + 100);
        cell(h, kLeft, m_setup.tradingName);
        bold(false);
        at(T + 450);
        cell(h, kLeft, m_setup.street);
        at(T + 700);
        cell(h, kLeft, m_setup.suburb + u' ' + m_setup.postcode);
        at(T + 950);
        const std::array<std::pair<QString, QString>, 5> contacts{
            {{QStringLiteral("TEL: "), m_setup.phone.trimmed()},
             {QStringLiteral("MOBILE: "), m_setup.mobile.trimmed()},
             {QStringLiteral("FAX: "), m_setup.fax},
             {QStringLiteral("EMAIL: "), m_setup.email},
             {QStringLiteral("ABN: "), m_setup.abn}}};
        // Each contact printed moves down a line and blank ones are skipped, so no gap is left
        // between them.
        for (const auto& [label, value] : contacts) {
            if (!value.isEmpty())
                cell(h, kLeft, label + value, true);
        }
    }

    // The tests go in order of weight: a credit is headed Credit whatever its status, and a
    // document that is not yet an invoice is Order/Quote whatever its total. Only a real invoice
    // looks at the total, and one of zero or less takes the heading from the Setup row.
    QString documentHeading() const
    {
        if (rowField(m_row, "Credit").toBool())
            return QStringLiteral("Credit");
        if (!rowField(m_row, "InvoiceStatus").toBool())
            return QStringLiteral("Order/Quote");
        return money(m_row, "Total") > Currency() ? QStringLiteral("TAX INVOICE") : m_setup.heading;
    }

    // Has two arrangements. With the business name printed, the numbers stand in a column at the
    // right; without it they stand in two pairs of columns, and the ABN is included because
    // businessHeading(), which otherwise prints it, is not called.
    void header()
    {
        const QString number = u' ' + rowText(m_row, "InvoiceNumber");
        const QString date = dateText(rowField(m_row, "Date"));
        const QString account = rowText(m_row, "AccountNumber");
        if (m_setup.printName) {
            bold(false);
            size(16);
            at(T + 450);
            cell(8100, kLeft, documentHeading());
            const std::array<std::pair<const char*, QString>, 3> rows{
                {{"INVOICE NO: ", number}, {"ACCOUNT NO: ", account}, {"DATE: ", date}}};
            // The three rows fall at 1100, 1300 and 1500 below the top margin.
            qint64 y = T + 1100;
            size(11);
            for (const auto& [label, value] : rows) {
                bold(true);
                at(y);
                cell(8200, kRight, QString::fromLatin1(label));
                bold(false);
                cell(10100, kRight, value);
                y += 200;
            }
            return;
        }
        bold(true);
        size(16);
        at(T + 1800);
        cell(8100, kLeft, documentHeading());
        size(11);
        // Prints a label and its value without moving down, so two pairs share the height set by
        // at().
        const auto pair = [this](qint64 x, const char* label, qint64 valueX, const QString& value) {
            bold(true);
            cell(x, kLeft, QString::fromLatin1(label));
            bold(false);
            cell(valueX, kLeft, value);
        };
        at(T + 1700);
        pair(100, "ABN: ", 700, m_setup.abn);
        pair(2900, "DATE: ", 4500, date);
        at(T + 1900);
        pair(100, "INVOICE NO: ", 1500, number);
        pair(2900, "ACCOUNT NO: ", 4500, account);
    }

    // The customer's address stands on the left. The delivery heading, box and text appear on the
    // right only when there is a delivery address.
    void addressBlock()
    {
        size(11);
        const QString deliverTo = rowText(m_row, "DeliverTo").trimmed();
        if (!deliverTo.isEmpty()) {
            bold(true);
            at(T + 1900);
            cell(6000, kLeft, QStringLiteral("DELIVER TO"));
        }
        line(100, T + 2200, 5800, 1250, QStringLiteral("B"));
        if (!deliverTo.isEmpty())
            line(6000, T + 2200, 4520, 1250, QStringLiteral("B"));
        bold(false);
        at(T + 2250);
        // From here each line follows the one before, so a missing attention line closes up and a
        // long street pushes the suburb down.
        cell(500, kLeft, rowText(m_row, "Name").trimmed(), true);
        if (const QString attention = rowText(m_row, "Attention").trimmed(); !attention.isEmpty())
            cell(500, kLeft, QStringLiteral("Att: ") + attention, true);
        printing::PrintWrappedCell(m_facade, kLeft, 500, 30, rowText(m_row, "Street").trimmed());
        printing::PrintWrappedCell(m_facade, kLeft, 500, 30,
                                   rowText(m_row, "Suburb").trimmed() + u' ' + rowText(m_row, "Postcode"));
        if (!deliverTo.isEmpty()) {
            // Goes back to the top of the boxes, since the left address has moved the position
            // down.
            at(T + 2250);
            printing::PrintWrappedCell(m_facade, kLeft, 6100, 30, deliverTo);
        }
    }

    void strip()
    {
        // The separators run from 3500 to 4200, where the item table begins.
        for (const qint64 x : {2700, 4200, 6750, 9400})
            line(x, T + 3500, 0, 700);
        line(5, T + 3500, R, 0);
        size(9);
        bold(true);
        at(T + 3550);
        cell(600, kLeft, QStringLiteral("SALES PERSON"));
        cell(2800, kLeft, QStringLiteral("DATE SHIPPED"));
        cell(4450, kLeft, QStringLiteral("CUSTOMER ORDER #"));
        cell(7550, kLeft, QStringLiteral("SHIPPED VIA"));
        cell(9600, kLeft, QStringLiteral("TERMS"));
        line(5, T + 3850, R, 0);
        bold(false);
        at(T + 3900);
        cell(100, kLeft, rowText(m_row, "SalesPerson"));
        cell(2800, kLeft, dateText(rowField(m_row, "DateShipped")));
        cell(4600, kLeft, rowText(m_row, "CustOrderNum").trimmed());
        cell(7550, kLeft, rowText(m_row, "Carrier").trimmed());
        cell(9500, kLeft, rowText(m_row, "Terms").trimmed());
    }

    // The column separators, the rules and the headings of the item table; on the last page the separators end
    // where the other details begin, or run to the totals.
    void itemFrame(bool lastPage)
    {
        // Without other details the separators end at 4200 + 8760 = 12960, just past the rule
        // above the totals. Otherwise they end at the item area's bottom: with no top margin and
        // other details at 9504, the depth is 5304.
        const qint64 depth = lastPage && !m_otherDetails ? 8760 : m_itemBottom - (T + 4200);
        for (const qint64 x : {1750, 5450, 5750, 6200, 7300, 8400})
            line(x, T + 4200, 0, depth);
        // The line before the amount column runs on through the totals on the last page: 4200 +
        // 10200 = 14400, the rule below the amount due.
        line(9400, T + 4200, 0, lastPage ? 10200 : m_itemBottom - (T + 4200));
        line(5, T + 4200, R, 0);
        size(9);
        bold(true);
        at(T + 4250);
        cell(100, kLeft, QStringLiteral("CODE"));
        cell(1850, kLeft, QStringLiteral("ITEM"));
        cell(5550, kLeft, QStringLiteral("C"));
        cell(5790, kLeft, QStringLiteral("QTY"));
        // Without the first tax the price column is headed as a price: no column prints without a heading.
        cell(6550, kLeft, m_setup.gst ? QStringLiteral("EX TAX") : QStringLiteral("PRICE"));
        // A tax not in use leaves its column without heading or figures, but the columns keep
        // their places.
        if (m_setup.pst)
            cell(7550, kLeft, m_setup.taxName2 + QStringLiteral("/unit"));
        if (m_setup.gst)
            cell(8550, kLeft, m_setup.taxName1 + QStringLiteral("/unit"));
        cell(9600, kLeft, QStringLiteral("AMOUNT"));
        line(0, T + 4550, R, 0);
        bold(false);
        // Leaves the position at the first item row. paginate() counts from the same 4600, so the
        // two must change together.
        at(T + 4600);
    }

    // Used both for measuring in paginate() and for drawing in item(), so the space counted for a
    // row matches what it takes up.
    bool hasSerialLine(const QVariantMap& item) const
    {
        return !m_omitSerials && !rowText(item, "SerialNum").trimmed().isEmpty();
    }

    // Where each page's rows end: a row that would pass the item area starts a further page.
    void paginate()
    {
        // Measured in the font now set, which must be that of the item rows.
        const double lineHeight = m_facade.GetPrintTextHeight(QStringLiteral("A"));
        double y = double(T + 4600);
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            const double needed = lineHeight * (hasSerialLine(m_lines[i]) ? 2 : 1);
            // With rows from 4600 to 9504 and a line height of 210, 23 rows end at 9430 and the
            // 24th would reach 9640, so it starts a new page. The second condition keeps a row
            // that is first on its page there even if it is too tall, so no page is left empty.
            if (y + needed > double(m_itemBottom) && y > double(T + 4600)) {
                m_pageEnds << i;
                y = double(T + 4600);
            }
            y += needed;
        }
        // The last page's end is added even when there are no lines, so there is at least one
        // page, and a size of 1 means a single page.
        m_pageEnds << m_lines.size();
    }

    void rows()
    {
        qsizetype from = 0;
        for (qsizetype page = 0; page < m_pageEnds.size(); ++page) {
            // The first page's frame has been drawn by draw() already; only further pages need one
            // here.
            if (page > 0)
                continuationPage(page == m_pageEnds.size() - 1);
            for (qsizetype i = from; i < m_pageEnds[page]; ++i)
                item(m_lines[i]);
            if (page < m_pageEnds.size() - 1)
                line(5, m_itemBottom, R, 0); // a full page closes at the item area's end
            from = m_pageEnds[page];
        }
    }

    // Repeats the borders, document numbers, strip and item headings, but not the business heading
    // or the addresses. itemFrame() comes last because it sets the position for the rows.
    void continuationPage(bool lastPage)
    {
        m_facade.PrintNewPage();
        sides();
        header();
        strip();
        itemFrame(lastPage);
    }

    void item(const QVariantMap& item)
    {
        size(9);
        const double quantity = number(item, "Quantity");
        // The stored figures are per unit: a quantity of 3 at 1.25 gives 3.75, rounded when it
        // becomes a Currency.
        const auto times = [quantity](const QVariantMap& row, const char* name) {
            return Currency::fromDouble(quantity * number(row, name));
        };
        QString name = rowText(item, "ProductName").trimmed();
        if (const QString description = rowText(item, "Description"); !description.isEmpty())
            name += QStringLiteral(" - ") + description;
        // Code and name are cut, to 17 and 50 characters, to hold them within their columns.
        cell(100, kLeft, platform::cutToWidth(rowText(item, "ProductCode").trimmed(), 17));
        cell(1850, kLeft, platform::cutToWidth(name, 50));
        cell(5950, kRight, vb::numberText(quantity).trimmed());
        // This column is the price of one unit; the amount at the right edge is that price times
        // the quantity.
        moneyCell(7200, money(item, "ExTaxPrice"));
        if (m_setup.pst)
            cell(8300, kRight, times(item, "ItemProvTax").format(kTaxPicture));
        // The first tax's cell stands under its heading, which only a tax in use has.
        if (m_setup.gst && rowText(m_row, "TaxSystem") == QLatin1String("S"))
            moneyCell(9300, times(item, "SalesTax"));
        else if (m_setup.gst)
            cell(9300, kRight, times(item, "ItemGST").format(kTaxPicture));
        // The last cell of the row moves to the next line, so a serial number lands on a line of
        // its own beneath the name.
        moneyCell(R - 100, times(item, "ExTaxPrice"), true);
        if (hasSerialLine(item))
            cell(1850, kLeft, QStringLiteral("S/N ") + rowText(item, "SerialNum"), true);
    }

    void otherDetails()
    {
        if (!m_otherDetails)
            return;
        line(0, T + O, R, 0);
        size(9);
        bold(true);
        at(T + O + 50);
        cell(100, kLeft, QStringLiteral("OTHER DETAILS"));
        cell(9600, kLeft, QStringLiteral("AMOUNT"));
        line(5, T + O + 350, R, 0);
        bold(false);
        at(T + O + 400);
        // Printed without moving down, so the first line of the description stands level with the
        // amount.
        moneyCell(R - 100, money(m_row, "LabourAmount"));
        for (const QString& piece :
             invoice::labourLines(rowText(m_row, "LabourDescription"), money(m_row, "LabourAmount")))
            cell(200, kLeft, piece, true);
    }

    // Sits at fixed heights near the foot of the page, whatever the number of rows. It draws on
    // the page that rows() left current.
    void totals()
    {
        line(5, T + 13950, R, 0);
        line(5, T + 12950, R, 0);
        size(9);
        at(T + 13000);
        // Each total moves down a line, so a tax not in use leaves no gap.
        const auto total = [this](const QString& label, Currency amount) {
            bold(true);
            cell(9100, kRight, label);
            bold(false);
            moneyCell(R - 100, amount, true);
        };
        // The item tax and the tax on other charges are stored apart and shown as one figure.
        if (m_setup.gst)
            total(QStringLiteral("GST"), money(m_row, "ItemGST") + money(m_row, "OtherGST"));
        if (m_setup.pst)
            total(QStringLiteral("PST"), money(m_row, "ItemProvTax") + money(m_row, "OtherTax"));
        // What was paid before the invoice and what was received on it since: the amount due is what is still
        // owed, so a paid invoice printed again never asks for its total once more.
        total(QStringLiteral("PREPAID"), money(m_row, "PrePaid") + m_paid);
        total(QStringLiteral("FREIGHT AND HANDLING"), money(m_row, "FreightAmount"));
        size(15);
        bold(true);
        at(T + 14000);
        cell(9100, kRight, QStringLiteral("Amount Due ") + (m_setup.gst ? QStringLiteral("(inc GST)") : QString()));
        size(9);
        bold(false);
        at(T + 14050);
        // A Total of 110.00 with 40.00 received prints 70.00.
        moneyCell(R - 100, money(m_row, "Total") - m_paid);
        line(5, T + 14400, R, 0);
        size(10);
        at(T + 14450);
        // The message is centred on the middle of the printed width.
        cell(printing::roundEven(double(R) / 2), QStringLiteral("C"), rowText(m_row, "Message").trimmed());
        line(5, T + 14750, R, 0);
    }

    printing::ReportKit& m_kit;
    printing::PrintFacade& m_facade;
    const InvoiceSetup& m_setup;
    const QVariantMap& m_row;
    const QList<QVariantMap>& m_lines;
    Currency m_paid; // the payments received on the document
    QString m_dateFormat;
    bool m_omitSerials;
    bool m_otherDetails = false;
    // T is the top margin from the Setup row and is added to each vertical position; O is the
    // start of the other details below T; R is the right edge, 50 short of the page width.
    qint64 T = 0;
    qint64 O = 0;
    qint64 R = 0;
    qint64 m_itemBottom = 0;
    // For each page, the index one past its last line; filled by paginate() and read by draw() and
    // rows().
    QList<qsizetype> m_pageEnds;
};

} // namespace

// Reports a failed read to the user in a message and returns nothing, so the caller does not learn
// whether anything was printed.
void PrintInvoice(qint64 invoiceNumber, bool omitSerialNumbers, const printing::ReportEnv& env)
{
    if (!printing::printerReady(env))
        return;
    const data::AppGlobals& globals = printing::globalsOf(env);
    // The document is read before the report starts, so a failed read leaves no half-begun print
    // job.
    const dao::Result<InvoiceDocument> doc = ReadInvoiceDocument(globals.AccountsDBPath, invoiceNumber);
    if (!doc) {
        dialogs::message(QStringLiteral("The document could not be printed.\r\n") + doc.error().description,
                         dialogs::Icon::Exclamation);
        return;
    }
    // Held in a local because the layout keeps a reference to it, and the mail details below use
    // it too.
    const InvoiceSetup setup = InvoiceSetup::read();
    printing::WaitPointer wait;
    wait.show();
    printing::ReportKit kit(printing::facadeOf(env), printing::pageOptionsOf(env, wait));
    QString font = QStringLiteral("Arial");
    int size = 10;
    int scale = kTwips;
    int orientation = kPortrait;
    kit.StartReport(font, size, scale, orientation);
    kit.facade().SetDocumentTitle(QStringLiteral("Invoice %1").arg(invoiceNumber));
    // A date format set for this print run wins over the one in the globals.
    const QString dateFormat = env.page.shortDateFormat.isEmpty() ? globals.ShortDateFormat : env.page.shortDateFormat;
    InvoiceLayout(kit, setup, *doc, dateFormat, omitSerialNumbers).draw();
    // Fills in the customer's address, the business's address and the subject for mailing from the
    // preview; this is done before the document is ended.
    kit.facade().SetPreviewMailPreset(
        {.to = rowText(doc->row, "Email"),
         .from = setup.email,
         .subject = setup.tradingName + QStringLiteral(" - Invoice #") + QString::number(invoiceNumber)});
    kit.facade().PrintEndDoc();
}

} // namespace accounts
