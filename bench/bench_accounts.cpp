// The household accounts on a large ACCOUNTS.MDB:
// - the payment window's list of unpaid bills with 5,000 unpaid bills among 10,000, their payments and the
//   chart of accounts (one query and the list rows); aim under 50 ms;
// - moving to the next bill in the bill entry window among 20,000 bills (writing nothing); aim under 20 ms;
// - the general ledger's rows of one account with 2,000 bills of a year and 2 payments each, the payments read
//   once for the account; aim under 100 ms;
// - moving to the next row in the income window among 20,000 income rows (writing nothing); aim under 20 ms;
// - the printed invoice of 20 lines to the print script; aim under 50 ms.
#include "SchemaFile.h"
#include "accounts/GeneralLedger.h"
#include "accounts/InvoicePrint.h"
#include "accounts/basCreateAccountsDB.h"
#include "accounts/frmEnterBill.h"
#include "accounts/frmIncome.h"
#include "accounts/frmPayBill.h"
#include "data/DefaultAccounts.h"
#include "data/Globals.h"
#include "data/SeedSupport.h"
#include "print/PrintFacade.h"
#include "print/PrinterDevice.h"

#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

namespace {

// Times the account windows, the ledger reading and the invoice print against throwaway databases.
// Books builds an accounts file and a contacts file in a temporary folder and then points the
// shared globals at them, so it has to exist before a window or a query that is given no path.
// Each benchmark does its filling and window making before the timed loop, and several then check
// what the last pass produced, so that a fast but empty result is reported as an error. The ledger
// and income benchmarks start from a book without bills and add their own rows; the invoice
// benchmark makes its own file and sets the globals itself.
class Books
{
public:
    // Bill i stays unpaid when i divides evenly by unpaidEvery: (10000, 2) gives 5,000 unpaid
    // bills and (20000, 10) gives 2,000. With bills at 0 the loop does not run and unpaidEvery has
    // no effect; otherwise it must not be 0, as it is a divisor.
    explicit Books(int bills, int unpaidEvery)
    {
        path = folder.filePath(QStringLiteral("ACCOUNTS.MDB"));
        // db is used unchecked because createSchemaFile() ends the program when the file or a
        // table cannot be made. It does not add the indexes that createProgramFile() would.
        auto db = benchdata::createSchemaFile(path, data::DatabaseFile::Accounts);
        (void)db->execute(QStringLiteral("insert into [Setup] ([TAXNAME1],[GSTDefault]) values ('GST', 10)"));
        (void)db->beginTrans();
        for (int i = 0; i < bills; ++i) {
            const bool paid = i % unpaidEvery != 0;
            (void)db->execute(
                QStringLiteral("insert into [Bill] ([Vendor],[AccountNumber],[AccountType],[AP-Account],[Date],"
                               "[DueDate],[Reference],[Amount],[GST],[TotalAmount],[Paid]) "
                               "values (?,?,'Expense',?,?,?,?,?,?,?,?)"),
                {QStringLiteral("Vendor %1").arg(i % 300), QString::number(i % 300),
                 i % 2 ? QStringLiteral("Electricity") : QStringLiteral("Telephone"),
                 QDateTime(QDate(2020, 1, 1).addDays(i % 2000), QTime(0, 0), Qt::UTC), QStringLiteral("01/02/2026"),
                 QStringLiteral("R%1").arg(i), 100.0 + i % 50, 10.0, 110.0 + i % 50, paid});
            // Every third bill, paid or not, gets one payment of 20. The bill insert names no ID,
            // so i + 1 counts on a new table numbering its rows from 1: the bill of i = 3 is row
            // 4.
            if (i % 3 == 0)
                (void)db->execute(QStringLiteral("insert into [Payments] ([ID],[Amount],[Date]) values (?,?,?)"),
                                  {i + 1, 20.0, QDateTime(QDate(2021, 1, 1), QTime(0, 0), Qt::UTC)});
        }
        (void)db->commitTrans();
        (void)db->close();
        // Set only once the file is filled and closed. The globals outlive this object and keep
        // its paths until the next benchmark sets its own.
        data::appGlobals().AccountsDBPath = path;
        data::appGlobals().ContactsDBPath = folder.filePath(QStringLiteral("CONTACTS.MDB"));
        (void)benchdata::createSchemaFile(data::appGlobals().ContactsDBPath, data::DatabaseFile::Contacts);
        data::appGlobals().DateDisplay = QStringLiteral("dd/mm/yyyy");
        (void)data::FillDefaultAccounts(path);
    }

    // The folder and both databases are deleted with this object, so each benchmark declares its
    // Books before the window or database that uses it, to have it destroyed last.
    QTemporaryDir folder;
    QString path;
};

void BM_FillBillList(benchmark::State& state)
{
    // The same book as in BM_ListUnpaidBills, so the two times can be set against each other.
    const Books books(10000, 2);
    accounts::frmPayBill window;
    for (auto _ : state) {
        window.FillBillList();
        benchmark::DoNotOptimize(window.lvBills->topLevelItemCount());
    }
    // Even values of i below 10,000 make 5,000 unpaid bills. Since the list is refilled on every
    // pass, the check also fails if old rows were left in it. The number must follow the arguments
    // given to Books.
    if (window.lvBills->topLevelItemCount() != 5000)
        state.SkipWithError("not 5,000 unpaid bills listed");
    state.SetLabel("5,000 unpaid of 10,000");
}
BENCHMARK(BM_FillBillList)->Unit(benchmark::kMillisecond);

void BM_ListUnpaidBills(benchmark::State& state)
{
    const Books books(10000, 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(accounts::ListUnpaidBills());
    state.SetLabel("the query alone");
}
BENCHMARK(BM_ListUnpaidBills)->Unit(benchmark::kMillisecond);

void BM_NextBill(benchmark::State& state)
{
    const Books books(20000, 10);
    accounts::frmEnterBill window;
    for (auto _ : state) {
        // At the end of the bills the window goes back to the first, so the loop can run for any
        // number of passes; a pass that wraps pays for both moves.
        if (!window.BILLDATA.moveNext())
            window.BILLDATA.moveFirst();
    }
    state.SetLabel("20,000 bills");
}
BENCHMARK(BM_NextBill)->Unit(benchmark::kMillisecond);

void BM_LedgerOfOneAccount(benchmark::State& state)
{
    const Books books(0, 1);
    {
        auto db = data::openShared(books.path);
        (void)db->beginTrans();
        for (int i = 0; i < 2000; ++i) {
            // Offsets 0 to 364 run from 1 July 2025 to 30 June 2026, so every bill lies within the
            // period read below; i = 365 starts again at 1 July.
            const QDate day = QDate(2025, 7, 1).addDays(i % 365);
            (void)db->execute(QStringLiteral("insert into [Bill] ([ID],[Vendor],[AccountType],[AP-Account],[Date],"
                                             "[Reference],[Amount],[TotalAmount],[Type]) "
                                             "values (?,?,'Expense','ELECTRICITY',?,?,?,?,0)"),
                              {i + 1, QStringLiteral("Vendor %1").arg(i % 50), QDateTime(day, QTime(0, 0), Qt::UTC),
                               QStringLiteral("R%1").arg(i), 100.0, 110.0});
            // Two payments of 55 settle the total of 110, one on the bill's day and one ten days
            // later. For bills from 21 June 2026 on, the second falls after the period's end: 50
            // of the 4,000 payments.
            for (int p = 0; p < 2; ++p)
                (void)db->execute(
                    QStringLiteral("insert into [Payments] ([ID],[Amount],[Date],[Reference]) values (?,?,?,?)"),
                    {i + 1, 55.0, QDateTime(day.addDays(p * 10), QTime(0, 0), Qt::UTC), QStringLiteral("CHQ")});
        }
        (void)db->commitTrans();
    }
    auto db = data::openShared(books.path);
    const accounts::Period year{QDate(2025, 7, 1), QDate(2026, 6, 30)};
    qsizetype lines = 0;
    for (auto _ : state) {
        const auto section = accounts::readLedger(*db, QStringLiteral("ELECTRICITY"), year, QDate(2025, 7, 1));
        // A failed read and a missing section both count as 0 lines, which the check after the
        // loop reports.
        lines = section && *section ? (*section)->lines.size() : 0;
        benchmark::DoNotOptimize(lines);
    }
    // A lower bound of one line for each bill, leaving room for further lines in the section.
    if (lines < 2000)
        state.SkipWithError("the ledger lost bills");
    state.SetLabel("2,000 bills, 4,000 payments");
}
BENCHMARK(BM_LedgerOfOneAccount)->Unit(benchmark::kMillisecond);

void BM_NextIncome(benchmark::State& state)
{
    const Books books(0, 1);
    {
        auto db = data::openShared(books.path);
        (void)db->beginTrans();
        for (int i = 0; i < 20000; ++i)
            (void)db->execute(
                QStringLiteral("insert into [Income] ([Vendor],[AccountType],[AP-Account],[Date],[Reference],"
                               "[Amount],[GST],[TotalAmount],[DeductionName1],[DeductionAmt1]) "
                               "values (?,'Income',?,?,?,?,?,?,?,?)"),
                {QStringLiteral("Payer %1").arg(i % 100),
                 i % 3 ? QStringLiteral("Payroll Income") : QStringLiteral("Other Income"),
                 QDateTime(QDate(2015, 1, 1).addDays(i % 4000), QTime(0, 0), Qt::UTC), QString::number(i),
                 1000.0 + i % 50, 100.0, 1100.0 + i % 50, QStringLiteral("Tax"), 250.0});
        (void)db->commitTrans();
    }
    // Made after the block above has committed its rows, so that they are there when the window
    // opens its data.
    accounts::frmIncome window;
    for (auto _ : state) {
        if (!window.INCOMEDATA.moveNext())
            window.INCOMEDATA.moveFirst();
    }
    state.SetLabel("20,000 income rows");
}
BENCHMARK(BM_NextIncome)->Unit(benchmark::kMillisecond);

// The printed invoice of 20 lines among 1,000 documents of 10 lines, from the database read to the finished script
// (the preview not shown); aim under 50 ms.
void BM_PrintInvoice20Lines(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("ACCOUNTS.MDB"));
    {
        auto db = benchdata::createSchemaFile(path, data::DatabaseFile::Accounts);
        if (!db->execute(QStringLiteral("insert into [Setup] ([TAXNAME1],[TAXNAME2],[GST],[PST],[PrintName],"
                                        "[TradingName],[Phone],[Email],[ABN]) values ('GST','PST',?,?,?,"
                                        "'Harlow Tiling','07 3366 1200','office@harlow.example','51 824 753 556')"),
                         {true, true, true}))
            qFatal("no Setup row");
        (void)db->beginTrans();
        for (int doc = 1; doc <= 1000; ++doc) {
            const dao::Status added =
                db->execute(QStringLiteral("insert into [tblInvoiceDetails] ([InvoiceNumber],[Name],[AccountNumber],"
                                           "[Date],[InvoiceStatus],[Total],[TaxSystem],[DeliverTo],"
                                           "[LabourDescription],[LabourAmount]) values (?,?,?,?,?,?,'G',?,?,?)"),
                            {doc, QStringLiteral("Customer %1").arg(doc), QString::number(doc),
                             QDateTime(QDate(2026, 1, 1).addDays(doc % 300), QTime(0, 0), Qt::UTC), true, 250.0,
                             QStringLiteral("Site office\r\n9 Kent Road"), QStringLiteral("Labour\r\nCleaning"), 40.0});
            if (!added)
                qFatal("%s", qPrintable(added.error().description));
            // Only document 500, the one printed below, has 20 lines; with the other 999 at 10
            // lines, the table holds 10,010 rows to find them among.
            const int lines = doc == 500 ? 20 : 10;
            for (int i = 1; i <= lines; ++i)
                (void)db->execute(
                    QStringLiteral("insert into [tblInvoiceTransactions] ([InvoiceNumber],[RecordNumber],"
                                   "[ProductCode],[ProductName],[Description],[Quantity],[ExTaxPrice],"
                                   "[ItemGST],[ItemProvTax],[Amount]) values (?,?,?,?,?,2,10,1,0.8,23.6)"),
                    {double(doc), i, QStringLiteral("CODE-%1").arg(i), QStringLiteral("Item %1").arg(i),
                     QStringLiteral("description of item %1").arg(i)});
        }
        (void)db->commitTrans();
        (void)db->close();
    }
    data::appGlobals().AccountsDBPath = path;
    data::appGlobals().ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    std::unique_ptr<printing::PrinterDevice> printer = printing::PrinterDevice::pdfFile(QString(), {});
    printing::PrintFacade facade(*printer, printing::FacadeOptions{.scriptFolder = folder.path()});
    int pages = 0;
    qsizetype rows = 0;
    // The handler receives the finished script and counts in it. Pages are the NEWPAGE marks plus
    // one, so a script without any is one page; rows are the quoted texts that begin with a
    // product code. Each job overwrites both numbers, and they stay 0 if no job arrives, which
    // fails the check below.
    facade.setJobHandler([&](const printing::PrintJob& job, const QString&) {
        pages = int(job.script.count("NEWPAGE")) + 1;
        rows = job.script.count("\"CODE-");
    });
    printing::ReportEnv env;
    env.facade = &facade;
    // Fixed answers in place of the machine's own printers: one is installed, and the page width
    // is 1.0.
    env.probe = printing::PrinterProbe{.installed = [] { return true; }, .pageWidth = [] { return 1.0; }};
    for (auto _ : state)
        accounts::PrintInvoice(500, false, env);
    if (pages != 1 || rows != 20)
        state.SkipWithError("not 20 rows on one page");
    state.SetLabel("20 lines and other details, 1 page");
}
BENCHMARK(BM_PrintInvoice20Lines)->Unit(benchmark::kMillisecond);

} // namespace
