// The invoice window on a large ACCOUNTS.MDB of 10,000 documents with 5 lines and a payment each, and a book of
// 20,000 contacts for its customer list:
// - the window opened, shown and painted once, as the user waits for it (aim under 100 ms);
// - the document total worked out again as a key is typed in the labour box, the document shown having 19 lines,
//   and the window repainted; aim under 10 ms a keystroke;
// - moving to the next document of the invoices list (its lines, paid state and owing read anew, writing
//   nothing); aim under 20 ms.
#include "PaintCount.h"
#include "SchemaFile.h"
#include "accounts/frmInvoiceStd.h"
#include "data/EngineIndexes.h"
#include "data/Globals.h"
#include "data/SeedSupport.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kDocuments = 10000;
constexpr int kContacts = 20000;

class InvoiceBooks
{
public:
    // Every document finalised, except the last, an open order with 19 lines.
    InvoiceBooks()
    {
        path = folder.filePath(QStringLiteral("ACCOUNTS.MDB"));
        auto db = benchdata::createSchemaFile(path, data::DatabaseFile::Accounts);
        const auto must = [](const dao::Status& s) {
            if (!s)
                qFatal("%s", qUtf8Printable(s.error().description));
        };
        must(db->execute(QStringLiteral("insert into [Setup] ([TAXNAME1],[TAXNAME2],[GST],[PST],[GSTDefault],"
                                        "[ProvDefault]) values ('GST','PST',?,?,10,8)"),
                         {true, true}));
        (void)db->beginTrans();
        for (int i = 1; i <= kDocuments; ++i) {
            const bool open = i == kDocuments;
            must(db->execute(
                QStringLiteral(
                    "insert into [tblInvoiceDetails] ([InvoiceNumber],[Name],[Date],[Total],[TaxSystem],"
                    "[InvoiceStatus],[Finalised],[Include],[AP-Account]) values (?,?,?,?,'G',?,?,?,'Sales')"),
                {i, QStringLiteral("Customer %1").arg(i % 400),
                 QDateTime(QDate(2020, 1, 1).addDays(i % 2000), {}, Qt::UTC), 118.0, !open, !open, true}));
            for (int l = 1; l <= (open ? 19 : 5); ++l)
                (void)db->execute(QStringLiteral("insert into [tblInvoiceTransactions] ([InvoiceNumber],[RecordNumber],"
                                                 "[ProductName],[Quantity],[ExTaxPrice],[ItemGST],[ItemProvTax],[Rate],"
                                                 "[Amount]) values (?,?,?,2,10,1,0.8,11.8,23.6)"),
                                  {static_cast<double>(i), l, QStringLiteral("Item %1").arg(l)});
            (void)db->execute(QStringLiteral("insert into [Income] ([InvoiceNumber],[Vendor],[Amount],[TotalAmount],"
                                             "[Date]) values (?,?,50,50,?)"),
                              {static_cast<double>(i), QStringLiteral("Customer %1").arg(i % 400),
                               QDateTime(QDate(2021, 1, 1), {}, Qt::UTC)});
        }
        (void)db->commitTrans();
        must(data::CreateEngineIndexes(*db, data::DatabaseFile::Accounts)); // as the start makes them
        (void)db->close();
        data::appGlobals().AccountsDBPath = path;
        data::appGlobals().ContactsDBPath = folder.filePath(QStringLiteral("CONTACTS.MDB"));
        {
            // The customers: a household's book of 20,000 contacts.
            auto contacts =
                benchdata::createSchemaFile(data::appGlobals().ContactsDBPath, data::DatabaseFile::Contacts);
            (void)contacts->beginTrans();
            for (int i = 0; i < kContacts; ++i)
                must(contacts->execute(
                    QStringLiteral("insert into [Contacts] ([SORTNAME],[Contact],[MailingAddressStreet],"
                                   "[MailingAddressCity],[MailingAddressPostalCode],[Private]) values (?,?,?,?,?,?)"),
                    {QStringLiteral("CUSTOMER %1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("Bo %1").arg(i),
                     QStringLiteral("%1 High Street").arg(i), QStringLiteral("Town %1").arg(i % 400),
                     QString::number(1000 + i % 9000), true}));
            (void)contacts->commitTrans();
        }
        data::appGlobals().DateDisplay = QStringLiteral("dd/mm/yyyy");
    }

    QTemporaryDir folder;
    QString path;
};

// The window's first paint comes with the events that follow its show: it paints the whole window with every
// control, once. A grab afterwards would paint all of it a second time, which the user does not wait for.
void BM_OpenInvoiceWindow(benchmark::State& state)
{
    const InvoiceBooks books;
    for (auto _ : state) {
        accounts::frmInvoiceStd window;
        if (!showToFirstPaint(window)) {
            state.SkipWithError("the window was not painted once");
            break;
        }
    }
    state.SetLabel("20,000 customers, 10,000 documents");
}
BENCHMARK(BM_OpenInvoiceWindow)->Unit(benchmark::kMillisecond);

void BM_InvoiceTotalPerKeystroke(benchmark::State& state)
{
    const InvoiceBooks books;
    accounts::frmInvoiceStd window;
    window.cmdOrders_Click();
    if (window.invoiceNumber() != kDocuments) {
        state.SkipWithError("the open order is not shown");
        return;
    }
    window.show();
    QCoreApplication::processEvents();
    PaintCount totalPainted;
    window.txtGrandTotal->installEventFilter(&totalPainted);
    int key = 0;
    for (auto _ : state) {
        // What a typed key does: the box's text changes, the total is worked out and the window repainted.
        window.txtLabourAmount->setText(QString::number(100 + key++ % 10));
        window.TotalInvoice();
        QCoreApplication::processEvents();
    }
    if (totalPainted.paints < state.iterations())
        state.SkipWithError("the total was not repainted at each key");
    // 19 lines of 23.60 and the labour last typed.
    if (window.txtGrandTotal->text() != QString::number(448.40 + 100 + (key - 1) % 10, 'f', 2))
        state.SkipWithError("the total is wrong");
    state.SetLabel("19 lines among 10,000 documents");
}
BENCHMARK(BM_InvoiceTotalPerKeystroke)->Unit(benchmark::kMillisecond);

void BM_NextInvoice(benchmark::State& state)
{
    const InvoiceBooks books;
    accounts::frmInvoiceStd window;
    window.INVOICEDETAILS.moveFirst();
    for (auto _ : state) {
        if (!window.INVOICEDETAILS.moveNext())
            window.INVOICEDETAILS.moveFirst();
    }
    if (window.INVOICEDETAILS.recordCount() != kDocuments - 1)
        state.SkipWithError("not every invoice listed");
    state.SetLabel("10,000 documents");
}
BENCHMARK(BM_NextInvoice)->Unit(benchmark::kMillisecond);

} // namespace
