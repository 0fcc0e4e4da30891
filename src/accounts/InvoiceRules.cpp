#include "accounts/InvoiceRules.h"

#include "accounts/basCreateAccountsDB.h"
#include "data/SchemaTables.h"
#include "data/SeedSupport.h"

namespace accounts::invoice {

namespace {

using Wide = __int128;

Wide divideHalfAway(Wide numerator, Wide divisor)
{
    const bool negative = numerator < 0;
    const Wide n = negative ? -numerator : numerator;
    Wide q = n / divisor;
    if ((n % divisor) * 2 >= divisor)
        ++q;
    return negative ? -q : q;
}

// A cell read by its leading number: stored numbers as they are, texts by their leading number.
Currency cell(const QVariantMap& line, const QString& field)
{
    return Currency::fromVariant(line.value(field));
}

const QString kDocumentsSelect = QStringLiteral("SELECT * FROM [tblInvoiceDetails]");

} // namespace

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
    return allDocumentsQuery();
}

data::SqlQuery allDocumentsQuery()
{
    return {kDocumentsSelect + QStringLiteral(" ORDER BY [InvoiceNumber];"), {}};
}

data::SqlQuery linesQuery(qint64 invoiceNumber)
{
    return {QStringLiteral("SELECT rowid AS [RowKey], * FROM [tblInvoiceTransactions] WHERE [InvoiceNumber]=? "
                           "ORDER BY [RecordNumber];"),
            {invoiceNumber}};
}

InvoiceSettings LoadInvoiceSettings()
{
    const auto flag = [](const QString& field) {
        return GetAccountsSetup(field).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    };
    const TaxRates rates = LoadTaxRates();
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
    QString kept;
    for (const QChar c : text) {
        if ((c >= u'0' && c <= u'9') || c == u'.' || c == u'-')
            kept += c;
    }
    const Currency amount = Currency::fromText(kept);
    const QString trimmed = text.trimmed();
    return trimmed.startsWith(u'(') && trimmed.endsWith(u')') ? -amount : amount;
}

QString amountText(Currency amount)
{
    return amount.format(kAmountPicture);
}

Currency lineAmount(Currency quantity, Currency rate)
{
    // units x units are ten-thousandths of units; a cent is 100 units.
    const Wide cents = divideHalfAway(Wide(quantity.units()) * rate.units(), Wide(Currency::kScale) * 100);
    return Currency::fromCents(static_cast<std::int64_t>(cents));
}

Currency labourTax(Currency labour, TaxRate rate)
{
    return Currency::fromUnits(
        static_cast<std::int64_t>(divideHalfAway(Wide(labour.units()) * rate.micro(), 100'000'000)));
}

QString firstTaxField(bool salesTaxSystem)
{
    return salesTaxSystem ? line::SalesTax : line::ItemGST;
}

void calculateLine(QVariantMap& values, const QString& editedField, const QString& firstTax,
                   const InvoiceSettings& settings)
{
    if (editedField.compare(line::SerialNum, Qt::CaseInsensitive) == 0)
        return;
    if (editedField.compare(line::ExTaxPrice, Qt::CaseInsensitive) == 0)
        values.insert(line::ProvTaxRate, settings.pstInUse ? QVariant(settings.secondRate.percent()) : QVariant());
    const Currency price = cell(values, line::ExTaxPrice);
    if (settings.gstInUse)
        values.insert(firstTax, taxOn(price, settings.firstRate).toDouble());
    if (settings.pstInUse)
        values.insert(line::ItemProvTax, taxOn(price, settings.secondRate).toDouble());
    Currency rate = price + cell(values, firstTax);
    if (settings.pstInUse)
        rate += cell(values, line::ItemProvTax);
    values.insert(line::Rate, rate.toDouble());
    values.insert(line::Amount, lineAmount(cell(values, line::Quantity), rate).toDouble());
}

void applyLineDefaults(QVariantMap& values, const QString& accountNumberText, qint64 invoiceNumber, int gridRow)
{
    values.insert(line::AccountNumber, accountNumberText);
    values.insert(line::InvoiceNumber, static_cast<double>(invoiceNumber));
    if (cell(values, line::Quantity).isZero())
        values.insert(line::Rate, QVariant());
    values.insert(line::RecordNumber, gridRow + 1);
}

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
    LineSums sums;
    if (!rs->eof()) {
        sums.amount = Currency::fromVariant(rs->get(QStringLiteral("Lines")));
        sums.firstTax = Currency::fromVariant(rs->get(QStringLiteral("FirstTax")));
        sums.secondTax = Currency::fromVariant(rs->get(QStringLiteral("SecondTax")));
    }
    return sums;
}

TotalResult computeTotal(const TotalInputs& in, const AskIncludeTax& ask)
{
    TotalResult r{{}, in.gstTicked, in.taxTicked};
    const Currency gst = readAmountBox(in.otherGst);
    const Currency tax = readAmountBox(in.otherTax);
    const Currency prePaid = readAmountBox(in.prePaid);
    const Currency labour = readAmountBox(in.labour);
    for (;;) {
        Currency adjustment;
        if (!gst.isZero() && r.gstTicked)
            adjustment += gst;
        if (!tax.isZero() && r.taxTicked && in.pstInUse)
            adjustment += tax;
        adjustment -= prePaid;
        adjustment += labour;
        if (!r.gstTicked && !Val(in.otherGst).isZero() && ask && ask(LabourTax::First)) {
            r.gstTicked = true;
            continue;
        }
        if (!r.taxTicked && !Val(in.otherTax).isZero() && ask && ask(LabourTax::Second)) {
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

FinaliseButtons clearToFinalise(const FinaliseState& s, FinaliseButtons b)
{
    const bool complete = !s.customer.trimmed().isEmpty() && !s.grandTotal.isZero();
    if (s.caption == QString::fromUtf16(kOrdersCaption)) {
        b.finaliseTip = QStringLiteral(" Finalize this Order ");
        if (s.paidShown)
            return b;
        b.unfinaliseEnabled = false;
        b.finaliseEnabled = complete;
    } else if (s.caption == QString::fromUtf16(kCreditsCaption)) {
        b.unfinaliseTip = QStringLiteral(" Un-Finalize this Credit ");
        b.finaliseTip = QStringLiteral(" Finalize this Credit ");
        b.hidePayment = true;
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
            b.unfinaliseEnabled = true;
        }
    }
    return b;
}

QString deliverToOnChoice(const BillTo& b)
{
    const QString crlf = QStringLiteral("\r\n");
    return (b.attention.isEmpty() ? b.name : b.attention) + crlf + b.street.trimmed() + crlf + b.suburb.trimmed() +
           u' ' + b.state + u' ' + b.postcode + u' ' + b.country;
}

QString deliverToRebuilt(const BillTo& b)
{
    const QString crlf = QStringLiteral("\r\n");
    return b.name + crlf + b.street + crlf + b.suburb + u' ' + b.postcode;
}

SheetLayout layoutSheet(const SheetLayoutInput& in)
{
    SheetLayout l;
    l.panInfoLeft = in.innerWidth - 50 - in.panInfoWidth;
    l.scrollLeft = l.panInfoLeft - l.scrollWidth - 20;
    l.picture2Width = std::max(0, l.scrollLeft - 10 - in.picture2Left);
    l.picture1Width = l.picture2Width;
    l.gridWidth = l.picture1Width;
    l.cboMessageWidth = std::max(0, l.panInfoLeft - 20 - in.cboMessageLeft);
    l.labourWidth = l.picture2Width;
    l.labourHeight = std::max(0, in.picture2Height);
    return l;
}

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
    const auto column = [&db](const QString& sql) -> dao::Result<QStringList> {
        dao::Result<dao::Recordset> rs = db->openRecordset(sql, dao::RecordsetType::Snapshot);
        if (!rs)
            return rs.error();
        QStringList items;
        for (; !rs->eof(); (void)rs->moveNext())
            items << rs->get("Item").toString();
        return items;
    };
    dao::Result<QStringList> carriers =
        column(QStringLiteral("SELECT DISTINCT IFNULL([Carrier],'') AS [Item] FROM [tblInvoiceDetails] ORDER BY 1;"));
    if (!carriers)
        return carriers.error();
    dao::Result<QStringList> messages =
        column(QStringLiteral("SELECT DISTINCT IFNULL([Message],'') AS [Item] FROM [tblInvoiceDetails];"));
    if (!messages)
        return messages.error();
    return PickLists{*carriers, *messages};
}

} // namespace accounts::invoice

namespace accounts::invoice {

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
    for (; !rs->eof(); (void)rs->moveNext()) {
        customers.append({rs->get("ID").toLongLong(), rs->get("SORTNAME").toString(), rs->get("Contact").toString(),
                          rs->get("MailingAddressStreet").toString(), rs->get("MailingAddressCity").toString(),
                          rs->get("MailingAddressState").toString(), rs->get("MailingAddressPostalCode").toString(),
                          rs->get("MailingAddressCountry").toString()});
    }
    return customers;
}

int detailsFieldLength(const QString& field)
{
    const QByteArray wanted = field.toUtf8();
    for (const data::TableSpec& table : data::fileSchema(data::DatabaseFile::Accounts).tables) {
        if (table.name != std::string_view("tblInvoiceDetails"))
            continue;
        for (const data::FieldSpec& f : table.fields) {
            if (QByteArray::fromRawData(f.name.data(), static_cast<qsizetype>(f.name.size()))
                    .compare(wanted, Qt::CaseInsensitive) == 0)
                return f.size;
        }
    }
    return 0;
}

} // namespace accounts::invoice
