#pragma once

#include "accounts/Money.h"
#include "platform/dao/Dao.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The small lookups and postings of the household accounts, shared by the bill, payment and income windows,
// the invoice window and reports, and the vehicle register. Each call opens the file it needs at its
// process-wide path (AccountsDBPath, ContactsDBPath), runs its statements with bound values, and closes it
// again; nothing outlives a call.
//
// Names: a typed name (a vendor, payer or customer) meets the stored sort names with every "'" read as "`"
// (the form sort names are stored in) and letter case ignored, so "o'hara, tessa" finds "O`Hara, Tessa".
//
// Failures of the database reach the caller as the layer's error; every posting runs in one transaction and
// changes nothing when it fails. GetAccountsSetup alone never fails: it gives an empty text instead.
namespace accounts {

// A typed name in the stored form of a sort name: "'" becomes "`", trimmed.
[[nodiscard]] QString sortNameKey(const QString& typedName);

// What is still owing on an invoice: its Total less the sum of the Amount of the Income rows paid against it.
// The number is read as a whole number first ("0012" is 12); 0, an empty text or one without a leading number
// owe 0 without opening the file. May be negative (an overpaid invoice).
[[nodiscard]] dao::Result<Currency> GetInvoiceOwing(const QString& invoiceNumber);

// The ID of the contact with that sort name, as text; empty when there is none.
[[nodiscard]] dao::Result<QString> GetContactID(const QString& sortName);
// Whether a contact has that sort name (an empty name is never looked up and gives true).
[[nodiscard]] dao::Result<bool> ContactExists(const QString& sortName);

// The Type of the first account of that name; empty when there is none.
[[nodiscard]] dao::Result<QString> GetAccountType(const QString& accountName);

// One field of the accounts Setup row as text: Yes/No fields "True" or "False", numbers their plain decimal
// text with "." ("12.5"). Empty when the row, the table, the file or a field of that name (case ignored) is
// missing; only fields of Setup are read.
[[nodiscard]] QString GetAccountsSetup(const QString& field);

// The accounts Setup row read once, for a caller that needs several of its fields: each as GetAccountsSetup
// gives it.
class AccountsSetup
{
public:
    [[nodiscard]] static AccountsSetup read();
    [[nodiscard]] QString field(const QString& name) const { return m_fields.value(name.toUpper()); }

private:
    QHash<QString, QString> m_fields; // by upper-case name
};

// The tax names and rates of the accounts Setup row (TAXNAME1, TAXNAME2, GSTDEFAULT, PROVDEFAULT); a blank or
// missing name keeps "GST" or "PST", a blank or missing rate is 0.
[[nodiscard]] TaxRates LoadTaxRates();
[[nodiscard]] TaxRates LoadTaxRates(const AccountsSetup& setup);

// Deletes the line items (tblInvoiceTransactions) and the payments (Income) of an invoice in one transaction;
// its tblInvoiceDetails row stays for the caller. An empty text, or one without a leading number, deletes
// nothing.
[[nodiscard]] dao::Status DeleteInvoiceRows(const QString& invoiceNumber);

// One field of a contact as text (Yes/No "True"/"False"); empty for the ID 0, a contact that does not exist or a
// name that is no field of Contacts.
[[nodiscard]] dao::Result<QString> GetContactField(qint64 contactId, const QString& field);

// The account vehicle expenses are posted to: an expense account of the default chart, so the expense report and
// the profit and loss count them ("Motor Vehicle" itself is an asset there).
inline constexpr char16_t kVehicleExpenseAccount[] = u"Motor Vehicle - Repairs";
inline constexpr char16_t kVehicleExpenseAccountNumber[] = u"342.3";

// One expense of the vehicle register, posted as a Bill row.
struct VehicleBill
{
    qint32 key = 0; // the register's key of the expense row; stored in VEHICLEID
    QString date;   // a date text in the user's format; the bill is dated that day
    QString vendor; // a sort name
    QString accountType = QStringLiteral("Expense");
    QString account = QString::fromUtf16(kVehicleExpenseAccount);
    Currency amount;
    Currency gst;
    Currency otherTax;
    Currency total;
    QString memo;
};

// Adds the Bill row of the expense, or updates the row that already carries its key. The amounts are stored to
// whole cents, the vendor cut to the Bill's 50 characters. Only VEHICLEID, Date, Vendor, AccountType, AP-Account,
// the four amounts and Memo are written, and Paid and DatePaid follow what the bill's payments now cover: one
// lowered to what was paid closes it on the last payment's day. A paid bill is never re-opened, so what was paid
// stays in the period it was paid in: an expense raised above it gets a second bill (same key) for the
// difference, which later edits follow and which goes again when the expense is lowered to what the paid bill
// holds. The expense account is added to the chart when it is missing. A key of 0 or less, or a date text that is
// no date, writes nothing and is reported.
[[nodiscard]] dao::Status SaveVehicleBill(const VehicleBill& bill);

// Vehicle expenses posted before their bills went to the expense account sit on "Motor Vehicle", an asset of the
// default chart, which the profit and loss does not count: every vehicle bill (VEHICLEID above 0) of that account
// moves to the expense account, which is added to a chart that lacks it, in one transaction. The number of bills
// moved; their amounts, payments and paid state stay.
[[nodiscard]] dao::Result<int> MoveVehicleBillsToExpenseAccount();

// What became of the bills of removed vehicle expenses.
struct VehicleBillRemoval
{
    int deleted = 0;    // unpaid bills removed with their expense
    int kept = 0;       // bills with payments, kept as history
    Currency keptOwing; // what those kept bills still owe
};

// Removes, in one transaction, the Bill rows of the given expense keys that have no payment; a bill with any
// payment stays as history and is counted in `kept`. Keys without a bill are passed over.
[[nodiscard]] dao::Result<VehicleBillRemoval> DeleteVehicleBills(const QList<qint32>& keys);

// ---- Bills and their payments ----

// What is still owing on a bill: its TotalAmount less the sum of its Payments; 0 for the ID 0. Negative when the
// payments exceed the total, or when payments exist without a Bill row.
[[nodiscard]] dao::Result<Currency> GetBillOwing(qint32 billId);

// One payment of a bill, with the texts as the payment window holds them.
struct BillPayment
{
    QString billId;
    QString accountNumber; // empty: the bill's own AccountNumber
    QString reference;
    QString vendor;
    Currency amount;
    QString paymentMethod;
    QString chequeNumber;
    QString date; // a date text in the user's format
};

// Posts a payment in one transaction: appends the Payments row and updates the bill; the bill takes the method
// (and, for "CHEQUE" or "CHEQUE ACCOUNT", the cheque number), and is marked Paid with the payment's date once
// what it owes is 0 or less. A bill ID without a Bill row, or a date text that is no date, posts nothing and is
// reported.
[[nodiscard]] dao::Status RecordBillPayment(const BillPayment& payment);

// Pays each bill what it still owes, in the order given, by one method, cheque number and date; a bill owing
// nothing is skipped. Stops at the first failure (the bills before it stay paid).
[[nodiscard]] dao::Status PayBillsInFull(const QList<qint32>& billIds, const QString& paymentMethod,
                                         const QString& chequeNumber, const QString& date);

// A bill waiting to be paid, as the payment window lists it.
struct UnpaidBill
{
    qint32 id = 0;
    QString reference;
    QString dueDate;
    QString vendor;
    QString accountNumber;
    Currency total;
    Currency owing;
};

// The bills not yet paid: a vendor, Type 0, a TotalAmount other than 0, not Paid, and an account whose type is
// not "COST OF GOODS SOLD"; one query, in the order the bills were entered. `anyUnpaid` tells whether any bill
// was unpaid before the account-type rule left some out.
struct UnpaidBills
{
    QList<UnpaidBill> bills;
    bool anyUnpaid = false;
};
[[nodiscard]] dao::Result<UnpaidBills> ListUnpaidBills();

// The payment methods used so far, distinct, in upper case, sorted.
[[nodiscard]] dao::Result<QStringList> ListPaymentMethods();

// The details of one bill, as the payment window shows them.
struct BillDetails
{
    qint32 id = 0;
    QString account;
    QString accountNumber;
    QString job;
    QString reference;
    QString vendor;
    QString dueDate;
    QString memo;
    bool paid = false;
    QDateTime datePaid;
    Currency total;
};
// No value when no bill has the ID.
[[nodiscard]] dao::Result<std::optional<BillDetails>> ReadBill(qint32 billId);

// True for the payment methods that carry a cheque number.
[[nodiscard]] bool isChequeMethod(const QString& method);

} // namespace accounts
