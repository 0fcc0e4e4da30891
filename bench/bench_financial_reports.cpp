// The three financial reports of the household accounts, from the database read to the finished print script, on
// an ACCOUNTS.MDB of 100 accounts, 20,000 bills, 5,000 income rows (a fifth with deductions, a tenth invoice
// payments) and 2,000 invoices over three years, for a financial year: aim under 500 ms each. The general ledger
// of every account over the same rows spread over ten years, to its first page in the preview: aim under 300 ms.
// The general ledger once more on a whole household's ten years of accounts (the default chart of accounts), as the
// user starts it from the report window: every account, ten years, OK pressed, until the first page is painted in
// the preview window; aim under 300 ms.
#include "Household.h"
#include "SchemaFile.h"
#include "accounts/AccountsReports.h"
#include "accounts/FinancialReports.h"
#include "accounts/frmReport.h"
#include "data/DefaultAccounts.h"
#include "data/EngineIndexes.h"
#include "data/Globals.h"
#include "print/PreviewSession.h"
#include "print/PrintFacade.h"
#include "print/PrinterDevice.h"
#include "print/ui/frmPreview.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QDateTime day(int n)
{
    return QDateTime(QDate(2024, 1, 1).addDays(n), QTime(0, 0), Qt::UTC);
}

void run(dao::Database& db, const QString& sql, const QVariantList& values)
{
    if (!db.execute(sql, values))
        qFatal("insert failed: %s", qUtf8Printable(sql));
}

struct Books
{
    QTemporaryDir folder;
    std::unique_ptr<printing::PrinterDevice> printer = printing::PrinterDevice::pdfFile(QString(), {});
    std::unique_ptr<printing::PrintFacade> facade;
    data::AppGlobals globals;
    printing::ReportEnv env;
    qsizetype scriptBytes = 0;
    // Whether a finished job is shown as the preview shows it, and its page count.
    bool showFirstPage = false;
    int pages = 0;

    // The rows spread over `days` days from 1 January 2024 on.
    explicit Books(int days = 1000) : m_days(days)
    {
        globals.AccountsDBPath = folder.filePath(QStringLiteral("ACCOUNTS.MDB"));
        globals.DateDisplay = QStringLiteral("dd/mm/yyyy");
        globals.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
        facade =
            std::make_unique<printing::PrintFacade>(*printer, printing::FacadeOptions{.scriptFolder = folder.path()});
        facade->setJobHandler([this](const printing::PrintJob& job, const QString&) {
            scriptBytes = job.script.size();
            pages = 0;
            if (showFirstPage) {
                // As the preview opens: its session made and the first page drawn in a page box of a
                // 1920-pixel-wide screen.
                printing::PreviewSession session(job);
                benchmark::DoNotOptimize(session.drawPage(1920 * 15.0 - 350, 96).constBits());
                pages = session.pageCount();
            }
        });
        env.facade = facade.get();
        env.probe = printing::PrinterProbe{.installed = [] { return true; }, .pageWidth = [] { return 1.0; }};
        env.globals = &globals;
        fill();
    }

    void fill()
    {
        auto db = benchdata::createSchemaFile(globals.AccountsDBPath, data::DatabaseFile::Accounts);
        if (!data::CreateEngineIndexes(*db, data::DatabaseFile::Accounts))
            qFatal("no indexes");
        (void)db->beginTrans();
        run(*db,
            QStringLiteral("INSERT INTO [Setup] ([GST],[PST],[TAXNAME1],[TAXNAME2],[FiscalMonth]) VALUES "
                           "(?,?,'GST','PST','July')"),
            {true, true});
        QStringList expenses;
        for (int i = 0; i < 100; ++i) {
            const QString type = i < 80   ? QStringLiteral("Expense")
                                 : i < 90 ? QStringLiteral("Income")
                                          : QStringLiteral("Asset");
            const QString name =
                i == 0 ? QStringLiteral("Purchases") : QStringLiteral("%1 account %2").arg(type).arg(i);
            if (type == QLatin1String("Expense"))
                expenses << name;
            run(*db, QStringLiteral("INSERT INTO [Accounts] ([Name],[Type]) VALUES (?,?)"), {name, type});
        }
        for (int i = 0; i < 20000; ++i) {
            const bool paid = i % 5 != 0;
            run(*db,
                QStringLiteral("INSERT INTO [Bill] ([AP-Account],[Date],[DatePaid],[Paid],[Amount],[GST],[OtherTax],"
                               "[Type]) VALUES (?,?,?,?,?,?,?,?)"),
                {expenses[i % expenses.size()], day(i % m_days), paid ? QVariant(day(i % m_days + 20)) : QVariant(),
                 paid, 100.0 + i % 37, 10.0, 5.0, i % 50 == 0 ? 1 : 0});
        }
        for (int i = 0; i < 5000; ++i) {
            QVariantList values{QStringLiteral("Income account %1").arg(80 + i % 10), day(i % m_days), 500.0 + i % 11,
                                i % 10 == 0 ? QVariant(1 + i % 2000) : QVariant(0)};
            QString fields = QStringLiteral("[AP-Account],[AccountType],[Date],[Amount],[InvoiceNumber]");
            QString marks = QStringLiteral("?,'Income',?,?,?");
            if (i % 5 == 0) {
                for (int slot = 1; slot <= 3; ++slot) {
                    fields += QStringLiteral(",[DeductionName%1],[DeductionAmt%1]").arg(slot);
                    marks += QStringLiteral(",?,?");
                    values << QStringLiteral("Deduction %1").arg((i + slot) % 12) << 10.0 * slot;
                }
            }
            run(*db, QStringLiteral("INSERT INTO [Income] (%1) VALUES (%2)").arg(fields, marks), values);
        }
        for (int i = 0; i < 2000; ++i) {
            run(*db,
                QStringLiteral("INSERT INTO [tblInvoiceDetails] ([InvoiceNumber],[Date],[DatePaid],[Paid],[Total],"
                               "[ItemGST],[ItemProvTax],[TaxSystem],[Credit],[ServiceInvoice],[Include],[Invisible],"
                               "[InvoiceStatus]) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                {i + 1, day(i / 2), day(i / 2 + 10), i % 4 != 0, 1150.0, 100.0, 50.0,
                 i % 3 ? QStringLiteral("G") : QStringLiteral("S"), i % 40 == 0, i % 2 == 0, true, false, true});
        }
        (void)db->commitTrans();
        (void)db->close();
    }

    int m_days;
};

const accounts::Period kYear{QDate(2025, 7, 1), QDate(2026, 6, 30)};

void BM_ExpenseReport(benchmark::State& state)
{
    Books books;
    for (auto _ : state)
        accounts::PrintIncomeExpenseReport(true, kYear, books.env);
    state.counters["script_KiB"] = static_cast<double>(books.scriptBytes) / 1024.0;
}
BENCHMARK(BM_ExpenseReport)->Unit(benchmark::kMillisecond);

void BM_IncomeReport(benchmark::State& state)
{
    Books books;
    for (auto _ : state)
        accounts::PrintIncomeExpenseReport(false, kYear, books.env);
}
BENCHMARK(BM_IncomeReport)->Unit(benchmark::kMillisecond);

void BM_ProfitAndLoss(benchmark::State& state)
{
    Books books;
    const bool trading = state.range(0) != 0;
    for (auto _ : state)
        accounts::PrintProfitAndLoss(kYear, trading, QStringLiteral("01/07/2025"), QStringLiteral("30/06/2026"),
                                     books.env);
    state.counters["script_KiB"] = static_cast<double>(books.scriptBytes) / 1024.0;
}
BENCHMARK(BM_ProfitAndLoss)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DeductionsReport(benchmark::State& state)
{
    Books books;
    for (auto _ : state)
        accounts::PrintDeductionsReport(kYear, books.env);
    state.counters["script_KiB"] = static_cast<double>(books.scriptBytes) / 1024.0;
}
BENCHMARK(BM_DeductionsReport)->Unit(benchmark::kMillisecond);

// The general ledger of every account over ten years of bills, income and invoices, as the report menu starts it,
// to its first page drawn in the preview.
void BM_GeneralLedgerTenYears(benchmark::State& state)
{
    Books books(3650);
    books.showFirstPage = true;
    QStringList names;
    for (int i = 0; i < 80; ++i)
        names << (i == 0 ? QStringLiteral("Purchases") : QStringLiteral("Expense account %1").arg(i));
    names << QStringLiteral("Sales - Retail Sales");
    const accounts::FiscalStartSeams fiscal{[] { return QStringLiteral("January"); }, [] { return false; }, [] {}};
    for (auto _ : state)
        accounts::PrintGeneralLedger(QString(), {QDate(2024, 1, 1), QDate(2033, 12, 31)}, true, names, fiscal,
                                     books.env);
    state.counters["script_KiB"] = static_cast<double>(books.scriptBytes) / 1024.0;
    state.counters["pages"] = books.pages;
}
BENCHMARK(BM_GeneralLedgerTenYears)->Unit(benchmark::kMillisecond);

// A household's ACCOUNTS.MDB: the default chart and ten years of bills, payments, invoices and their receipts.
class HouseholdAccounts
{
public:
    HouseholdAccounts()
    {
        const QString path = m_folder.filePath(QStringLiteral("ACCOUNTS.MDB"));
        {
            auto db = benchdata::createSchemaFile(path, data::DatabaseFile::Accounts);
            if (!data::CreateEngineIndexes(*db, data::DatabaseFile::Accounts) || !data::FillDefaultAccounts(*db))
                qFatal("the accounts file was not made");
            run(*db, QStringLiteral("INSERT INTO [Setup] ([FiscalMonth]) VALUES ('July')"), {});
            (void)db->beginTrans();
            if (!benchdata::detail::fillAccounts(*db, {.today = QDate(2033, 12, 31)}) || !db->commitTrans())
                qFatal("the household's accounts were not written");
        }
        data::AppGlobals& g = data::appGlobals();
        g.AccountsDBPath = path;
        g.DateDisplay = QStringLiteral("dd/mm/yyyy");
        g.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
        g.IniPath = m_folder.filePath(QStringLiteral("zeltoreminder.ini"));
    }

private:
    QTemporaryDir m_folder;
};

void BM_GeneralLedgerHouseholdFromTheReportWindow(benchmark::State& state)
{
    static HouseholdAccounts household;
    double shownMs = 0;
    int pages = 0;
    QElapsedTimer clock;
    printing::setScreenJobHandler([&](const printing::PrintJob& job, const QString&) {
        printing::frmPreview preview(job);
        preview.show();
        QApplication::processEvents();
        shownMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        pages = preview.session().pageCount();
    });
    for (auto _ : state) {
        accounts::frmReport form;
        form.show();
        form.optReport[4]->setChecked(true);
        form.optReport_Click(4);
        form.txtFrom->setText(QStringLiteral("01/01/2024"));
        form.txtTo->setText(QStringLiteral("31/12/2033"));
        form.chkTrading->setChecked(true);
        QApplication::processEvents();
        shownMs = 0;
        clock.start();
        form.cmd_OK_Click();
        if (shownMs == 0)
            state.SkipWithError("no preview was shown");
        state.SetIterationTime(shownMs / 1000.0);
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_GeneralLedgerHouseholdFromTheReportWindow)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace
