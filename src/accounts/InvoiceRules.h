#pragma once

#include "accounts/Money.h"
#include "common/BookLayout.h"
#include "data/Globals.h"
#include "platform/dao/Error.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>

// The rules of the invoice window that need no widget: its three lists, the line calculation and defaults, the
// document total with its two labour-tax questions, the finalise buttons, the deliver-to texts, the layout of the
// sheet, and the reads and writes of a document's rows on a connection of their own.
namespace accounts::invoice {

// The lists the window browses; the caption names the one shown.
enum class ListKind { Invoices = 1, Orders = 2, Credits = 4 };

inline constexpr char16_t kInvoicesCaption[] = u"Standard Invoice";
inline constexpr char16_t kOrdersCaption[] = u"Standard Order";
inline constexpr char16_t kCreditsCaption[] = u"Credit";

[[nodiscard]] QString listCaption(ListKind kind);
// The list's query over tblInvoiceDetails, in InvoiceNumber order, with its flags bound.
[[nodiscard]] data::SqlQuery listQuery(ListKind kind);
// Every document, in InvoiceNumber order (the list New starts from).
[[nodiscard]] data::SqlQuery allDocumentsQuery();
// The lines of a document in RecordNumber order, each with its row number as RowKey (the table has no key).
[[nodiscard]] data::SqlQuery linesQuery(qint64 invoiceNumber);

// The Setup values the window reads once when it loads.
struct InvoiceSettings
{
    QString firstTaxName = QStringLiteral("GST");
    QString secondTaxName = QStringLiteral("PST");
    TaxRate firstRate;
    TaxRate secondRate;
    bool gstInUse = false;
    bool pstInUse = false;
    bool salesTaxSystem = false;
};
// From the Setup row read once; a missing row gives the defaults above.
[[nodiscard]] InvoiceSettings LoadInvoiceSettings();
// Whether the accounts file holds its Setup row.
[[nodiscard]] dao::Result<bool> SetupRowExists(const QString& accountsPath);

// An amount box read as every accounts window reads it (readTypedAmount): "$1,250.00" gives 1250, a text in
// brackets is negative, and a text that is no amount reads 0 for the figures worked out meanwhile.
[[nodiscard]] Currency readAmountBox(const QString& text);
// An amount in the boxes' picture "######0.00".
[[nodiscard]] QString amountText(Currency amount);

// A quantity times a price, rounded to whole cents, half away from zero.
[[nodiscard]] Currency lineAmount(Currency quantity, Currency rate);

// The line fields by the grid's columns.
namespace line {
inline const QString ProductCode = QStringLiteral("ProductCode");
inline const QString SerialNum = QStringLiteral("SerialNum");
inline const QString Quantity = QStringLiteral("Quantity");
inline const QString ExTaxPrice = QStringLiteral("ExTaxPrice");
inline const QString SalesTax = QStringLiteral("SalesTax");
inline const QString ItemGST = QStringLiteral("ItemGST");
inline const QString ItemProvTax = QStringLiteral("ItemProvTax");
inline const QString Rate = QStringLiteral("Rate");
inline const QString Amount = QStringLiteral("Amount");
inline const QString AccountNumber = QStringLiteral("AccountNumber");
inline const QString InvoiceNumber = QStringLiteral("InvoiceNumber");
inline const QString ProvTaxRate = QStringLiteral("ProvTaxRate");
inline const QString RecordNumber = QStringLiteral("RecordNumber");
} // namespace line

// A labour tax: labour x rate / 100 to four places, not rounded to cents.
[[nodiscard]] Currency labourTax(Currency labour, TaxRate rate);

// The lines a labour charge is printed with: its description split at each CR LF, or "Labour" when the description
// is blank and the charge is not 0, so every amount in the total has a line of its own.
[[nodiscard]] QStringList labourLines(const QString& description, Currency amount);

// The field that holds a line's first tax per unit: SalesTax under the sales-tax system, else ItemGST.
[[nodiscard]] QString firstTaxField(bool salesTaxSystem);

// Recomputes a line after one of its cells changed (`editedField`): the two taxes from the price, the rate and
// the amount. `line` holds the whole row by field name as it will be stored; an edit of the serial number
// changes nothing. Cells are read by their leading number.
void calculateLine(QVariantMap& line, const QString& editedField, const QString& firstTax,
                   const InvoiceSettings& settings);

// The values every written line takes: the customer and document numbers, its place in the grid counted from 1,
// and no rate at quantity 0.
void applyLineDefaults(QVariantMap& line, const QString& accountNumberText, qint64 invoiceNumber, int gridRow);

// The sums of a document's lines that the total needs.
struct LineSums
{
    Currency amount;    // the line amounts
    Currency firstTax;  // Quantity x ItemGST
    Currency secondTax; // Quantity x ItemProvTax
};
[[nodiscard]] dao::Result<LineSums> SumInvoiceLines(const QString& accountsPath, qint64 invoiceNumber);

// What the total is worked out from, besides the line sum.
struct TotalInputs
{
    Currency lineSum;
    QString otherGst; // the boxes' texts
    QString otherTax;
    QString prePaid;
    QString labour;
    bool gstTicked = false;
    bool taxTicked = false;
    bool pstInUse = false;
};
enum class LabourTax { First, Second };
// Asked when a labour tax has an amount and its box is not ticked; true ticks the box.
using AskIncludeTax = std::function<bool(LabourTax)>;
struct TotalResult
{
    Currency total;
    bool gstTicked = false;
    bool taxTicked = false;
};
// Lines + ticked labour taxes (the second only while it is in use) - prepaid + labour. A Yes ticks the box and
// starts the adjustments again, so the other question may come once more.
[[nodiscard]] TotalResult computeTotal(const TotalInputs& in, const AskIncludeTax& ask);

// The text "There is an amount for GST but the box is not checked!" ... of the question.
[[nodiscard]] QString irregularEntryText(LabourTax which);

// The finalise and unfinalise buttons as ClearToFinalise leaves them.
struct FinaliseButtons
{
    bool finaliseEnabled = false;
    bool unfinaliseEnabled = false;
    QString finaliseTip;
    QString unfinaliseTip;
    bool hidePayment = false;
};
struct FinaliseState
{
    QString caption;
    QString customer;
    Currency grandTotal;
    bool paidShown = false;       // the PAID display is visible
    bool finalisedTicked = false; // chkFinalised
};
[[nodiscard]] FinaliseButtons clearToFinalise(const FinaliseState& state, FinaliseButtons current);

// The bill-to details a chosen customer brings.
struct BillTo
{
    QString name;
    QString attention;
    QString street;
    QString suburb;
    QString state;
    QString postcode;
    QString country;
};
// On choosing a customer: the attention (or the name), the trimmed street and suburb, then state, post code and
// country each after one blank; lines joined with CR LF.
[[nodiscard]] QString deliverToOnChoice(const BillTo& b);
// On double-clicking the box: name, street, suburb and post code as they stand.
[[nodiscard]] QString deliverToRebuilt(const BillTo& b);

// The window's controls at their design places, in twips. A control inside a container (panInfo, shaPaid,
// panSearch, Picture2, Picture1) is placed in its container's coordinates.
[[nodiscard]] books::LayoutRects designRects();
// The inner size the window is designed for; it is not made smaller than this.
[[nodiscard]] QSize designClientSize();
// The texts of the caption labels "Label2(n)", by n; "Label2(3)" is "OTHER DETAILS" under the grid.
[[nodiscard]] const QStringList& captionTexts();
// One resize pass over an inner width of `innerWidth` twips: the info panel at the right, the scroll bar and the
// sheet left of it, the message box, the search panel and the navigator after the last button, the receipt
// button above the scroll bar. Everything else keeps its place. Widths never go below 0, so a window made too
// small (or minimised) lays out without harm. The navigator follows the search panel's place of the pass before.
void layOutWindow(double innerWidth, books::LayoutRects& rects);
// How far the sheet scrolls (pixels) and where every pass leaves it.
inline constexpr int kSheetScrollMaximum = 300;

// The paid state of a document as CheckPaid reads it on a connection of its own; a paid document not yet
// counted as finalised is set so, and `repaired` tells.
struct PaidState
{
    bool exists = false;
    bool paid = false;
    bool finalised = false; // InvoiceStatus
    QString name;
    Currency total;
    QVariant datePaid;
    bool repaired = false;
    // Whether Receive Payment may be offered (the window also needs a list other than the credits).
    [[nodiscard]] bool payable() const
    {
        return exists && !paid && !total.isZero() && !name.trimmed().isEmpty() && finalised;
    }
};
[[nodiscard]] dao::Result<PaidState> CheckPaidState(const QString& accountsPath, qint64 invoiceNumber);

// Deletes a document's lines, its payments and its row in one transaction: all of them or none.
[[nodiscard]] dao::Status DeleteInvoiceDocument(const QString& accountsPath, qint64 invoiceNumber);

// The distinct carriers (sorted) and messages used so far, Null as an empty entry.
struct PickLists
{
    QStringList carriers;
    QStringList messages;
};
[[nodiscard]] dao::Result<PickLists> ReadPickLists(const QString& accountsPath);

} // namespace accounts::invoice

namespace accounts::invoice {

// One row of the customer list: a contact of the contact book, in sort-name order.
struct Customer
{
    qint64 id = 0;
    QString sortName;
    QString contact;
    QString street;
    QString suburb;
    QString state;
    QString postcode;
    QString country;
};
[[nodiscard]] dao::Result<QList<Customer>> ReadCustomers(const QString& contactsPath);

// The most characters a field of tblInvoiceDetails holds; 0 for a field without a limit.
[[nodiscard]] int detailsFieldLength(const QString& field);

} // namespace accounts::invoice
