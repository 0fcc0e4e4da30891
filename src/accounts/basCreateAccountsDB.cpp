/*
 * Reads and writes the accounts database: invoices, bills, their payments, the chart of accounts
 * and the Setup row, with a few look-ups in the contacts database. Each public function that needs
 * a database opens it for itself, and changes that belong together run in one write transaction.
 * What is owed is worked out from the stored payment rows at each call, while the Paid flag on a
 * bill is set when a payment or an edit covers its total. A vehicle expense is tied to its bills
 * by VEHICLEID and may own several, which SaveVehicleBill treats as parts of one sum.
 */
#include "accounts/basCreateAccountsDB.h"

#include "common/DisplayDate.h"
#include "data/DefaultAccounts.h"
#include "data/Globals.h"
#include "data/SeedSupport.h"
#include "platform/TextCut.h"
#include "platform/VbRuntime.h"

#include <QLocale>

namespace accounts {

namespace {

// The number of our own errors: an argument the database would have refused or misread.
constexpr int kInvalidArgument = 5;

// Callers return this before they have written a row.
dao::Error invalid(const QString& description)
{
    return dao::Error{kInvalidArgument, QStringLiteral("Accounts"), description};
}

// Null and invalid values become an empty text. The column type is passed so that a Boolean field
// whose value arrives as a number still reads "True" or "False". Numbers use the C locale, so the
// decimal sign does not depend on the system, and dates follow the DateDisplay setting.
QString textOf(const QVariant& value, dao::DataType type = dao::DataType::Text)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (type == dao::DataType::Boolean || value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return vb::numberText(value.toDouble(), QLocale::c());
    case QMetaType::QDateTime:
        return vb::Format(value.toDateTime(), data::appGlobals().DateDisplay);
    default:
        return value.toString();
    }
}

// No row and a stored Null both come back as a null value, so a caller cannot tell them apart;
// only a failed query is an error. A SUM over no rows is Null too.
dao::Result<QVariant> scalar(dao::Database& db, const QString& sql, const QVariantList& params)
{
    dao::Result<dao::Recordset> rs = db.openRecordset(sql, dao::RecordsetType::Snapshot, params);
    if (!rs)
        return rs.error();
    if (rs->recordCount() == 0)
        return QVariant();
    return rs->value(0);
}

// The first row's only field, or Null; the first column of the table's fields named `field` (case ignored).
dao::Result<QString> fieldOfTable(const QString& path, const QString& table, const QString& field, const QString& where,
                                  const QVariantList& params)
{
    dao::Result<dao::Database> db = data::openShared(path);
    if (!db)
        return db.error();
    // The table and the condition become part of the SQL text, so callers pass fixed wording there
    // and bind the values through params.
    dao::Result<dao::Recordset> rs = db->openRecordset(QStringLiteral("SELECT * FROM [%1]%2").arg(table, where),
                                                       dao::RecordsetType::Snapshot, params);
    if (!rs)
        return rs.error();
    const int index = rs->fieldIndex(field);
    // An unknown field name or an empty result gives an empty text, not an error.
    if (index < 0 || rs->recordCount() == 0)
        return QString();
    const dao::Result<QVariant> v = rs->value(index);
    if (!v)
        return v.error();
    return textOf(*v, rs->fieldInfo(index).type());
}

// Reads the text in the DateDisplay format, the same one textOf writes, so a date shown to the
// user can be read back. The result is empty when the text is no date.
std::optional<QDateTime> dayOf(const QString& dateText)
{
    const std::optional<QDate> d = common::readDisplayDate(dateText.trimmed(), data::appGlobals().DateDisplay);
    if (!d)
        return std::nullopt;
    return vb::makeDate(*d);
}

// A chart without the vehicle expense account gets it; an empty chart is left for the default chart to fill.
dao::Status addVehicleExpenseAccount(dao::Database& db)
{
    const QString account = QString::fromUtf16(kVehicleExpenseAccount);
    const QString type = QStringLiteral("Expense");
    // One query answers both questions. Name and type must both match, so an account of that name
    // with another type does not count. On an empty table the SUM is Null and reads as 0, but
    // COUNT is 0 as well, so the account is not reported missing.
    dao::Result<dao::Recordset> counts = db.openRecordset(
        QStringLiteral("SELECT SUM(CASE WHEN [Name]=? AND [Type]=? THEN 1 ELSE 0 END),COUNT(*) FROM [Accounts];"),
        dao::RecordsetType::Snapshot, {account, type});
    if (!counts)
        return counts.error();
    const bool missing =
        counts->value(0).valueOr(QVariant()).toInt() == 0 && counts->value(1).valueOr(QVariant()).toInt() > 0;
    if (!missing)
        return {};
    return data::AddAccountIfMissing(db, QString::fromUtf16(kVehicleExpenseAccountNumber), account, type);
}

// The amounts of a bill.
struct PartAmounts
{
    // The total is carried on its own and not derived from the other three, so each operator must
    // treat all four fields.
    Currency amount;
    Currency gst;
    Currency otherTax;
    Currency total;

    friend PartAmounts operator-(const PartAmounts& a, const PartAmounts& b)
    {
        return {a.amount - b.amount, a.gst - b.gst, a.otherTax - b.otherTax, a.total - b.total};
    }
    PartAmounts& operator+=(const PartAmounts& b)
    {
        amount += b.amount;
        gst += b.gst;
        otherTax += b.otherTax;
        total += b.total;
        return *this;
    }
};

// One Bill row of a vehicle expense with what its payments cover. An expense raised after its bill was paid has
// its bill in parts: the paid ones and the last, which takes the edits.
struct BillPart
{
    qint64 id = 0;
    bool paid = false;
    PartAmounts amounts;
    // The count, not the sum, tells whether a part has payments: payments that cancel out still
    // count. Without payments lastPayment is null.
    int payments = 0;
    Currency paidSum;
    QVariant lastPayment;
};

// Payments are grouped per bill before the join, so a bill with three payments stays one row and
// its amounts are not repeated. The outer join keeps bills without payments. The order by ID
// matters: SaveVehicleBill takes the last element as the open end of the expense.
dao::Result<std::vector<BillPart>> billParts(dao::Database& db, qint32 key)
{
    dao::Result<dao::Recordset> rs = db.openRecordset(
        QStringLiteral("SELECT b.[ID],b.[Paid],b.[Amount],b.[GST],b.[OtherTax],b.[TotalAmount],p.[Count],p.[Sum],"
                       "p.[Last] FROM [Bill] b LEFT JOIN (SELECT [ID],COUNT(*) AS [Count],SUM([Amount]) AS [Sum],"
                       "MAX([Date]) AS [Last] FROM [Payments] GROUP BY [ID]) p ON p.[ID]=b.[ID] "
                       "WHERE b.[VEHICLEID]=? ORDER BY b.[ID];"),
        dao::RecordsetType::Snapshot, {key});
    if (!rs)
        return rs.error();
    std::vector<BillPart> parts;
    const auto at = [&rs](int column) { return rs->value(column).valueOr(QVariant()); };
    for (; !rs->eof(); (void)rs->moveNext()) {
        parts.push_back({at(0).toLongLong(), at(1).toBool(),
                         PartAmounts{Currency::fromVariant(at(2)), Currency::fromVariant(at(3)),
                                     Currency::fromVariant(at(4)), Currency::fromVariant(at(5))},
                         at(6).toInt(), Currency::fromVariant(at(7)), at(8)});
    }
    return parts;
}

// The amounts of the first `count` parts.
PartAmounts sumOf(const std::vector<BillPart>& parts, std::size_t count)
{
    // The count must not exceed the number of parts; 0 gives zero amounts.
    PartAmounts sum;
    for (std::size_t i = 0; i < count; ++i)
        sum += parts[i].amounts;
    return sum;
}

} // namespace

// "O'Brien, Pat " becomes "O`Brien, Pat", the form in which sort names are stored. A look-up with
// the typed apostrophe would find nothing.
QString sortNameKey(const QString& typedName)
{
    QString key = typedName;
    key.replace(u'\'', u'`');
    return key.trimmed();
}

// The total less the income recorded for the invoice: 100.00 with 40.00 received gives 60.00, and
// an overpaid invoice comes out negative. A text without a leading number, or with 0, owes nothing
// and opens no database.
dao::Result<Currency> GetInvoiceOwing(const QString& invoiceNumber)
{
    const std::optional<qint64> number = leadingWholeNumber(invoiceNumber);
    if (!number || *number == 0)
        return Currency();
    dao::Result<dao::Database> db = data::openShared(data::appGlobals().AccountsDBPath);
    if (!db)
        return db.error();
    const dao::Result<QVariant> paid =
        scalar(*db, QStringLiteral("SELECT SUM([Amount]) FROM [Income] WHERE [InvoiceNumber]=?;"), {double(*number)});
    if (!paid)
        return paid.error();
    const dao::Result<QVariant> total =
        scalar(*db, QStringLiteral("SELECT [Total] FROM [tblInvoiceDetails] WHERE [InvoiceNumber]=?;"), {*number});
    if (!total)
        return total.error();
    return Currency::fromVariant(*total) - Currency::fromVariant(*paid);
}

// An unknown contact gives an empty text, which ContactExists relies on.
dao::Result<QString> GetContactID(const QString& sortName)
{
    dao::Result<dao::Database> db = data::openShared(data::appGlobals().ContactsDBPath);
    if (!db)
        return db.error();
    const dao::Result<QVariant> id =
        scalar(*db, QStringLiteral("SELECT [ID] FROM [CONTACTS] WHERE [SortName]=?;"), {sortNameKey(sortName)});
    if (!id)
        return id.error();
    return textOf(*id);
}

// An empty name counts as existing, so a blank box is not reported as an unknown contact.
dao::Result<bool> ContactExists(const QString& sortName)
{
    if (sortName.isEmpty())
        return true;
    const dao::Result<QString> id = GetContactID(sortName);
    if (!id)
        return id.error();
    return !id->isEmpty();
}

// The first account of that name decides; an unknown name gives an empty text.
dao::Result<QString> GetAccountType(const QString& accountName)
{
    return fieldOfTable(data::appGlobals().AccountsDBPath, QStringLiteral("Accounts"), QStringLiteral("Type"),
                        QStringLiteral(" WHERE [Name]=? LIMIT 1;"), {accountName});
}

// A failure looks the same as an empty field here. Each call opens the database, so code that
// needs several fields does better with AccountsSetup::read.
QString GetAccountsSetup(const QString& field)
{
    const dao::Result<QString> value =
        fieldOfTable(data::appGlobals().AccountsDBPath, QStringLiteral("Setup"), field, QStringLiteral(" LIMIT 1"), {});
    return value.ok() ? *value : QString();
}

// Reads the whole row once. If the database cannot be opened or the row is absent, the result has
// no fields.
AccountsSetup AccountsSetup::read()
{
    AccountsSetup setup;
    dao::Result<dao::Database> db = data::openShared(data::appGlobals().AccountsDBPath);
    if (!db)
        return setup;
    const dao::Result<dao::Recordset> rs =
        db->openRecordset(QStringLiteral("SELECT * FROM [Setup] LIMIT 1"), dao::RecordsetType::Snapshot);
    if (!rs || rs->recordCount() == 0)
        return setup;
    // The first of two names that differ only in case, as a look-up by name finds it.
    for (int i = rs->fieldCount() - 1; i >= 0; --i) {
        // An insert replaces what an equal key held, so counting down leaves the lowest column's
        // value in place. Keys are stored in capitals.
        const dao::Result<QVariant> v = rs->value(i);
        setup.m_fields.insert(rs->fieldName(i).toUpper(), v ? textOf(*v, rs->fieldInfo(i).type()) : QString());
    }
    return setup;
}

TaxRates LoadTaxRates()
{
    return LoadTaxRates(AccountsSetup::read());
}

// A blank tax name leaves the default name of TaxRates standing. The rates are taken from the
// Setup texts in every case.
TaxRates LoadTaxRates(const AccountsSetup& setup)
{
    TaxRates rates;
    if (const QString name = setup.field(QStringLiteral("TAXNAME1")); !name.trimmed().isEmpty())
        rates.name1 = name;
    if (const QString name = setup.field(QStringLiteral("TAXNAME2")); !name.trimmed().isEmpty())
        rates.name2 = name;
    rates.rate1 = TaxRate::fromText(setup.field(QStringLiteral("GSTDEFAULT")));
    rates.rate2 = TaxRate::fromText(setup.field(QStringLiteral("PROVDEFAULT")));
    return rates;
}

// A text without a leading number deletes nothing and still succeeds. The invoice's lines and its
// income go in one transaction, so neither is removed without the other; its tblInvoiceDetails row
// is not touched.
dao::Status DeleteInvoiceRows(const QString& invoiceNumber)
{
    const std::optional<qint64> number = leadingWholeNumber(invoiceNumber);
    if (!number)
        return {};
    dao::Result<dao::Database> db = data::openShared(data::appGlobals().AccountsDBPath);
    if (!db)
        return db.error();
    return data::inWriteTransaction(*db, [&]() -> dao::Status {
        if (dao::Status s = db->execute(QStringLiteral("DELETE FROM [tblInvoiceTransactions] WHERE [InvoiceNumber]=?"),
                                        {double(*number)});
            !s)
            return s;
        return db->execute(QStringLiteral("DELETE FROM [Income] WHERE [InvoiceNumber]=?"), {double(*number)});
    });
}

// An ID of 0 stands for no contact and gives an empty text without opening the database.
dao::Result<QString> GetContactField(qint64 contactId, const QString& field)
{
    if (contactId == 0)
        return QString();
    return fieldOfTable(data::appGlobals().ContactsDBPath, QStringLiteral("Contacts"), field,
                        QStringLiteral(" WHERE [ID]=?"), {contactId});
}

// Makes the bills of one vehicle expense add up to the amounts given. Unneeded open parts are
// dropped from the end, the earlier parts are subtracted, and the rest goes to the last part or,
// when that one is paid and too small, to a new row. The key and the date are checked first, so a
// refused expense never reaches the database.
dao::Status SaveVehicleBill(const VehicleBill& bill)
{
    if (bill.key <= 0)
        return invalid(QStringLiteral("The vehicle expense has no key (%1); no bill was written.").arg(bill.key));
    const std::optional<QDateTime> date = dayOf(bill.date);
    if (!date)
        return invalid(
            QStringLiteral("The expense has no date (\"%1\" is not a date); no bill was written.").arg(bill.date));
    dao::Result<dao::Database> db = data::openShared(data::appGlobals().AccountsDBPath);
    if (!db)
        return db.error();
    return data::inWriteTransaction(*db, [&]() -> dao::Status {
        if (bill.account == QString::fromUtf16(kVehicleExpenseAccount)) {
            if (dao::Status s = addVehicleExpenseAccount(*db); !s)
                return s;
        }
        // Read inside the transaction, so the parts being compared are the ones then changed.
        dao::Result<std::vector<BillPart>> read = billParts(*db, bill.key);
        if (!read)
            return read.error();
        std::vector<BillPart>& parts = *read;
        // Rounded before any comparison, so a fraction of a cent cannot make a covered bill look
        // short and start a new part.
        const PartAmounts wanted{bill.amount.roundedToCents(), bill.gst.roundedToCents(),
                                 bill.otherTax.roundedToCents(), bill.total.roundedToCents()};
        // A lowered expense: an open part without payments goes once the parts before it cover the expense.
        while (parts.size() > 1 && parts.back().payments == 0 && wanted.total <= sumOf(parts, parts.size() - 1).total) {
            // With a paid part of 100 and an open one of 50, lowering the expense to 90 removes
            // the 50, since 90 <= 100. Lowering it to 120 removes nothing, and the open part
            // becomes 20 below. The only part is never deleted.
            if (dao::Status s = db->execute(QStringLiteral("DELETE FROM [Bill] WHERE [ID]=?"), {parts.back().id}); !s)
                return s;
            parts.pop_back();
        }
        // What the last part must carry once the earlier ones are taken off. With no part or a
        // single one, nothing is subtracted and this is the whole expense.
        const PartAmounts target = wanted - sumOf(parts, parts.empty() ? 0 : parts.size() - 1);
        // Points into parts, so the vector must not change from here on.
        const BillPart* last = parts.empty() ? nullptr : &parts.back();
        // A paid part keeps its payment and the period it was paid in: what a raised expense adds is owed on a
        // new part, not by re-opening the paid one.
        const bool split = last && last->paid && last->payments > 0 && target.total > last->paidSum;
        // A bill of 100 paid in full and raised to 130 has a target of 130, above the 100 paid, so
        // the new part gets 130 - 100 = 30. Raised again to 150, the open part is edited instead:
        // 150 - 100 = 50.
        const PartAmounts values = split ? target - last->amounts : target;
        // The last part is opened by its ID for editing; otherwise an empty recordset takes a new
        // row.
        dao::Result<dao::Recordset> rs =
            (last && !split)
                ? db->openRecordset(QStringLiteral("SELECT * FROM [Bill] WHERE [ID]=?;"), dao::RecordsetType::Dynaset,
                                    {last->id})
                : db->openRecordset(QStringLiteral("SELECT * FROM [Bill] WHERE 0=1;"), dao::RecordsetType::Dynaset);
        if (!rs)
            return rs.error();
        if (dao::Status s = (last && !split) ? rs->edit() : rs->addNew(); !s)
            return s;
        // The same fields are written for an edit and for a new row. Columns not named here, such
        // as Reference and AccountNumber, keep what an edited row already holds. The vendor is cut
        // to a width of 50.
        QList<std::pair<const char*, QVariant>> fields = {
            {"VEHICLEID", bill.key},
            {"Date", *date},
            {"Vendor", platform::cutToWidth(bill.vendor.trimmed(), 50)},
            {"AccountType", bill.accountType},
            {"AP-Account", bill.account},
            {"Amount", values.amount.toDouble()},
            {"GST", values.gst.toDouble()},
            {"OtherTax", values.otherTax.toDouble()},
            {"TotalAmount", values.total.toDouble()},
            {"Memo", bill.memo},
        };
        // The part's payments decide whether it is paid: lowered to what was paid, it closes on the last payment.
        if (last && !split && last->payments > 0) {
            // A part of 100 with 60 paid, lowered to 60, is now covered and closes on its last
            // payment; lowered to 80 it stays open with no paid date. A part already marked paid
            // is always covered here, because a higher total would have been split off. Without
            // payments the flag is left alone.
            const bool covered = values.total <= last->paidSum;
            fields.append({"Paid", covered});
            fields.append({"DatePaid", covered ? last->lastPayment : QVariant()});
        }
        for (const auto& [name, value] : fields) {
            if (dao::Status s = rs->setValue(name, value); !s)
                return s;
        }
        return rs->update();
    });
}

// Gives vehicle bills booked to "Motor Vehicle" the vehicle expense account and returns how many
// were changed. Bills without a positive VEHICLEID keep their account, even under that name.
dao::Result<int> MoveVehicleBillsToExpenseAccount()
{
    dao::Result<dao::Database> db = data::openShared(data::appGlobals().AccountsDBPath);
    if (!db)
        return db.error();
    const QString account = QString::fromUtf16(kVehicleExpenseAccount);
    const QString type = QStringLiteral("Expense");
    int moved = 0;
    const dao::Status done = data::inWriteTransaction(*db, [&]() -> dao::Status {
        const dao::Result<QVariant> old =
            scalar(*db, QStringLiteral("SELECT COUNT(*) FROM [Bill] WHERE [VEHICLEID]>0 AND [AP-Account]=?;"),
                   {QStringLiteral("Motor Vehicle")});
        if (!old)
            return old.error();
        // Counted before the update, which uses the same condition. With nothing to move, the
        // chart of accounts is not touched either.
        moved = old->toInt();
        if (moved == 0)
            return {};
        if (dao::Status s = addVehicleExpenseAccount(*db); !s)
            return s;
        return db->execute(QStringLiteral("UPDATE [Bill] SET [AP-Account]=?,[AccountType]=? WHERE [VEHICLEID]>0 AND "
                                          "[AP-Account]=?;"),
                           {account, type, QStringLiteral("Motor Vehicle")});
    });
    if (!done)
        return done.error();
    return moved;
}

// Deletes the bills of the given expenses, except those with payments: they stay, and what is
// still owed on them is added up for the caller. Keys should be distinct, because a repeated one
// counts its kept bills again.
dao::Result<VehicleBillRemoval> DeleteVehicleBills(const QList<qint32>& keys)
{
    VehicleBillRemoval removal;
    if (keys.isEmpty())
        return removal;
    dao::Result<dao::Database> db = data::openShared(data::appGlobals().AccountsDBPath);
    if (!db)
        return db.error();
    const dao::Status done = data::inWriteTransaction(*db, [&]() -> dao::Status {
        for (const qint32 key : keys) {
            // Only positive keys belong to a vehicle expense; 0 could match bills that have none.
            if (key <= 0)
                continue;
            // A snapshot, so deleting bills inside the loop does not disturb the rows being
            // walked.
            dao::Result<dao::Recordset> rs = db->openRecordset(
                QStringLiteral("SELECT b.[ID],b.[TotalAmount],p.[Paid],p.[Count] FROM [Bill] b LEFT JOIN (SELECT "
                               "[ID],SUM([Amount]) AS [Paid],COUNT(*) AS [Count] FROM [Payments] GROUP BY [ID]) p "
                               "ON p.[ID]=b.[ID] WHERE b.[VEHICLEID]=?;"),
                dao::RecordsetType::Snapshot, {key});
            if (!rs)
                return rs.error();
            for (; !rs->eof(); (void)rs->moveNext()) {
                const qint64 id = rs->value(0).valueOr(QVariant()).toLongLong();
                // Tests the number of payments, not their sum, so a payment and its reversal still
                // keep the bill.
                if (rs->value(3).valueOr(QVariant()).toInt() > 0) {
                    ++removal.kept;
                    // A kept bill of 120 with 50 paid adds 70; an overpaid one lowers the sum.
                    removal.keptOwing += Currency::fromVariant(rs->value(1).valueOr(QVariant())) -
                                         Currency::fromVariant(rs->value(2).valueOr(QVariant()));
                    continue;
                }
                if (dao::Status s = db->execute(QStringLiteral("DELETE FROM [Bill] WHERE [ID]=?"), {id}); !s)
                    return s;
                ++removal.deleted;
            }
        }
        return {};
    });
    // The counts are filled while the transaction runs, so they are handed out only when it has
    // succeeded.
    if (!done)
        return done.error();
    return removal;
}

// A total of 250 with payments of 100 gives 150, and overpayment gives a negative amount. Bill 0
// means none is chosen and owes nothing.
dao::Result<Currency> GetBillOwing(qint32 billId)
{
    if (billId == 0)
        return Currency();
    dao::Result<dao::Database> db = data::openShared(data::appGlobals().AccountsDBPath);
    if (!db)
        return db.error();
    const dao::Result<QVariant> paid =
        scalar(*db, QStringLiteral("SELECT SUM([Amount]) FROM [Payments] WHERE [ID]=?;"), {billId});
    if (!paid)
        return paid.error();
    const dao::Result<QVariant> total =
        scalar(*db, QStringLiteral("SELECT [TotalAmount] FROM [Bill] WHERE [ID]=?;"), {billId});
    if (!total)
        return total.error();
    return Currency::fromVariant(*total) - Currency::fromVariant(*paid);
}

// Case is ignored, but the whole text must match: "Cheque 12" or a trailing blank is not a cheque.
bool isChequeMethod(const QString& method)
{
    const QString upper = method.toUpper();
    return upper == QLatin1String("CHEQUE") || upper == QLatin1String("CHEQUE ACCOUNT");
}

// Stores one payment and brings its bill up to date in the same transaction, so a bill is not
// marked paid without the payment behind it. The bill number and the date are checked before the
// database is opened.
dao::Status RecordBillPayment(const BillPayment& payment)
{
    const std::optional<qint64> id = leadingWholeNumber(payment.billId);
    if (!id || *id <= 0)
        return invalid(QStringLiteral("No bill is chosen; nothing was paid."));
    const std::optional<QDateTime> date = dayOf(payment.date);
    if (!date)
        return invalid(QStringLiteral("\"%1\" is not a date; nothing was paid.").arg(payment.date));
    // Stored as a number, so "00123" becomes 123 and a text without digits becomes 0.
    const double chequeNumber = vb::Val(payment.chequeNumber);
    dao::Result<dao::Database> db = data::openShared(data::appGlobals().AccountsDBPath);
    if (!db)
        return db.error();
    return data::inWriteTransaction(*db, [&]() -> dao::Status {
        dao::Result<dao::Recordset> bill =
            db->openRecordset(QStringLiteral("SELECT * FROM [Bill] WHERE [ID]=?;"), dao::RecordsetType::Dynaset, {*id});
        if (!bill)
            return bill.error();
        // Tested before the payment is added, so no payment is stored for a bill that does not
        // exist.
        if (bill->recordCount() == 0)
            return invalid(QStringLiteral("Bill %1 does not exist; nothing was paid.").arg(*id));
        // A payment without an account number takes over the bill's.
        const QString accountNumber =
            payment.accountNumber.isEmpty() ? textOf(bill->get("AccountNumber")) : payment.accountNumber;

        dao::Result<dao::Recordset> payments =
            db->openRecordset(QStringLiteral("SELECT * FROM [Payments] WHERE 0;"), dao::RecordsetType::Dynaset);
        if (!payments)
            return payments.error();
        // ID is the bill's number, which every sum over Payments groups or filters by. The row
        // must be added before the sum below, which counts it.
        if (dao::Status s = data::addRow(*payments, {{"Date", *date},
                                                     {"AccountNumber", accountNumber},
                                                     {"Vendor", payment.vendor},
                                                     {"Reference", payment.reference},
                                                     {"Amount", payment.amount.toDouble()},
                                                     {"PaymentMethod", payment.paymentMethod},
                                                     {"ChequeNumber", chequeNumber},
                                                     {"ID", *id}});
            !s)
            return s;

        // What is owed after this payment, counted from the rows now stored, so parts add up.
        const dao::Result<QVariant> paid =
            scalar(*db, QStringLiteral("SELECT SUM([Amount]) FROM [Payments] WHERE [ID]=?;"), {*id});
        if (!paid)
            return paid.error();
        // For a bill of 300 with 100 paid earlier, a payment of 200 brings the stored sum to 300
        // and leaves 0, which closes the bill.
        const Currency owing = Currency::fromVariant(bill->get("TotalAmount")) - Currency::fromVariant(*paid);

        // The record must be in edit mode before its fields are set; nothing reaches the row until
        // the update at the end.
        if (dao::Status s = bill->edit(); !s)
            return s;
        // The payment row keeps the cheque number for any method, the bill only for a cheque, so a
        // later card payment does not overwrite the number.
        if (isChequeMethod(payment.paymentMethod)) {
            if (dao::Status s = bill->setValue("ChequeNumber", chequeNumber); !s)
                return s;
        }
        if (dao::Status s = bill->setValue("PaymentMethod", payment.paymentMethod); !s)
            return s;
        // Overpayment closes the bill too. After a part payment, Paid and DatePaid stay as they
        // were.
        if (owing <= Currency()) {
            if (dao::Status s = bill->setValue("Paid", true); !s)
                return s;
            if (dao::Status s = bill->setValue("DatePaid", *date); !s)
                return s;
        }
        return bill->update();
    });
}

// Pays what each bill still owes, all with the same method, cheque number and date. Each payment
// is a transaction of its own: if the third bill fails, the first two stay paid and the rest are
// not tried. A second run with the same list passes over those already settled.
dao::Status PayBillsInFull(const QList<qint32>& billIds, const QString& paymentMethod, const QString& chequeNumber,
                           const QString& date)
{
    for (const qint32 id : billIds) {
        const dao::Result<std::optional<BillDetails>> bill = ReadBill(id);
        if (!bill)
            return bill.error();
        // A bill that no longer exists is passed over and does not stop the others.
        if (!bill->has_value())
            continue;
        const dao::Result<Currency> owing = GetBillOwing(id);
        if (!owing)
            return owing.error();
        // Keeps payments of zero or a negative amount out of the table.
        if (*owing <= Currency())
            continue;
        const BillPayment payment{.billId = QString::number(id),
                                  .accountNumber = (*bill)->accountNumber,
                                  .reference = (*bill)->reference,
                                  .vendor = (*bill)->vendor,
                                  .amount = *owing,
                                  .paymentMethod = paymentMethod,
                                  .chequeNumber = chequeNumber,
                                  .date = date};
        if (dao::Status s = RecordBillPayment(payment); !s)
            return s;
    }
    return {};
}

// Lists open bills in ID order with what each still owes. The query leaves out bills with a zero
// total or an empty vendor; a Null in Vendor, Type, TotalAmount or Paid excludes a bill as well,
// since the comparison is then not true.
dao::Result<UnpaidBills> ListUnpaidBills()
{
    dao::Result<dao::Database> db = data::openShared(data::appGlobals().AccountsDBPath);
    if (!db)
        return db.error();
    // One pass: the payments summed per bill, the account's type of the first account of the bill's name.
    dao::Result<dao::Recordset> rs = db->openRecordset(
        QStringLiteral("SELECT b.[ID], b.[Reference], b.[DueDate], b.[Vendor], b.[AccountNumber], b.[TotalAmount], "
                       "p.[Paid], (SELECT a.[Type] FROM [Accounts] a WHERE a.[Name]=b.[AP-Account] LIMIT 1) "
                       "FROM [Bill] b LEFT JOIN (SELECT [ID], SUM([Amount]) AS [Paid] FROM [Payments] GROUP BY [ID]) p "
                       "ON p.[ID]=b.[ID] "
                       "WHERE b.[Vendor]<>'' AND b.[Type]=0 AND b.[TotalAmount]<>0 AND b.[Paid]=0 ORDER BY b.[ID];"),
        dao::RecordsetType::Snapshot);
    if (!rs)
        return rs.error();
    UnpaidBills result;
    // Taken before the loop leaves rows out, so it can be true while the list is empty: the caller
    // can tell no unpaid bills from none that are listed.
    result.anyUnpaid = rs->recordCount() > 0;
    result.bills.reserve(rs->recordCount());
    for (; !rs->eof(); (void)rs->moveNext()) {
        // The account's type decides, in any case. A bill whose account is not in the chart has no
        // type here and stays in the list.
        if (rs->value(7).valueOr(QVariant()).toString().toUpper() == QLatin1String("COST OF GOODS SOLD"))
            continue;
        UnpaidBill bill;
        bill.id = rs->value(0).valueOr(QVariant()).toInt();
        bill.reference = textOf(rs->value(1).valueOr(QVariant()));
        bill.dueDate = textOf(rs->value(2).valueOr(QVariant()));
        bill.vendor = textOf(rs->value(3).valueOr(QVariant()));
        bill.accountNumber = textOf(rs->value(4).valueOr(QVariant()));
        bill.total = Currency::fromVariant(rs->value(5).valueOr(QVariant()));
        // A bill without payments has a Null sum from the outer join and owes its full total.
        bill.owing = bill.total - Currency::fromVariant(rs->value(6).valueOr(QVariant()));
        result.bills.append(bill);
    }
    return result;
}

// Capitals merge "Cheque" and "CHEQUE" into one entry. Null and empty methods also become one
// entry, an empty text that sorts first.
dao::Result<QStringList> ListPaymentMethods()
{
    dao::Result<dao::Database> db = data::openShared(data::appGlobals().AccountsDBPath);
    if (!db)
        return db.error();
    dao::Result<dao::Recordset> rs =
        db->openRecordset(QStringLiteral("SELECT DISTINCT UPPER(COALESCE([PaymentMethod],'')) FROM [Payments] "
                                         "ORDER BY 1;"),
                          dao::RecordsetType::Snapshot);
    if (!rs)
        return rs.error();
    QStringList methods;
    for (; !rs->eof(); (void)rs->moveNext())
        methods.append(rs->value(0).valueOr(QVariant()).toString());
    return methods;
}

// A bill that does not exist gives an empty optional and not an error, so callers must test both.
// PayBillsInFull depends on the difference.
dao::Result<std::optional<BillDetails>> ReadBill(qint32 billId)
{
    dao::Result<dao::Database> db = data::openShared(data::appGlobals().AccountsDBPath);
    if (!db)
        return db.error();
    dao::Result<dao::Recordset> rs =
        db->openRecordset(QStringLiteral("SELECT * FROM [Bill] WHERE [ID]=?;"), dao::RecordsetType::Snapshot, {billId});
    if (!rs)
        return rs.error();
    if (rs->recordCount() == 0)
        return std::optional<BillDetails>();
    BillDetails b;
    b.id = rs->get("ID").toInt();
    b.account = textOf(rs->get("AP-Account"));
    b.accountNumber = textOf(rs->get("AccountNumber"));
    b.job = textOf(rs->get("Job"));
    b.reference = textOf(rs->get("Reference"));
    b.vendor = textOf(rs->get("Vendor"));
    b.dueDate = textOf(rs->get("DueDate"));
    b.memo = textOf(rs->get("Memo"));
    b.paid = rs->get("Paid").toBool();
    // Kept as a date, unlike the due date, which is a text in the display format. It is invalid
    // while the bill has no paid date.
    b.datePaid = rs->get("DatePaid").toDateTime();
    b.total = Currency::fromVariant(rs->get("TotalAmount"));
    return std::optional<BillDetails>(b);
}

} // namespace accounts
