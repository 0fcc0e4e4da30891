// The vehicle register's two reports, from the database read to the finished print script, each over 1,000 rows
// of one vehicle in the period (aim under 200 ms each), and the check of its reminder boxes against a large diary.
#include "SchemaFile.h"
#include "books/VehiclePrints.h"
#include "books/VehicleReminders.h"
#include "data/EngineIndexes.h"
#include "data/Globals.h"
#include "print/PrintFacade.h"
#include "print/PrinterDevice.h"
#include "print/reports/ReportEnv.h"

#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Everything a report run needs is built in the constructor, before the timed loop: a scratch
// database with 1,000 log rows and 1,000 service rows for one vehicle, a facade whose jobs go to a
// page counter, and the application globals pointed at both. Members are destroyed in reverse
// order, so the facade goes before the printer it was built on, and the folder goes last.
struct VehicleBench
{
    QTemporaryDir folder;
    std::unique_ptr<printing::PrinterDevice> printer = printing::PrinterDevice::pdfFile(QString(), {});
    std::unique_ptr<printing::PrintFacade> facade;
    // Copied while the members are initialised, so it holds the globals as they were before the
    // constructor's body changes them.
    data::AppGlobals saved = data::appGlobals();
    printing::ReportEnv env;
    books::VehiclePrintDetails vehicle;
    // Overwritten by each job, not added up; it stays 0 if no job reaches the handler.
    int pages = 0;

    VehicleBench()
    {
        facade =
            std::make_unique<printing::PrintFacade>(*printer, printing::FacadeOptions{.scriptFolder = folder.path()});
        // The handler keeps this object's address, so the object must not move. Two NEWPAGE marks
        // in a script mean three pages.
        facade->setJobHandler([this](const printing::PrintJob& job, const QString&) {
            pages = static_cast<int>(job.script.count("NEWPAGE")) + 1;
        });
        env.facade = facade.get();
        // Fixed answers, the same on a machine with no printer.
        env.probe = printing::PrinterProbe{.installed = [] { return true; }, .pageWidth = [] { return 1.0; }};
        data::AppGlobals& g = data::appGlobals();
        g.DateDisplay = QStringLiteral("dd/mm/yyyy");
        g.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
        g.HowToDBPath = folder.filePath(QStringLiteral("HOWTO.MDB"));
        auto db = benchdata::createSchemaFile(g.HowToDBPath, data::DatabaseFile::HowTo);
        // One transaction holds all 2,000 inserts, which spares a commit for each. A failure ends
        // the process, so a half-filled file is never timed.
        if (!db->beginTrans())
            qFatal("no transaction");
        // 2015 has 365 days: row 364 falls on 31 December and row 365 is back on 1 January, so
        // every row stays inside the period printed.
        for (int i = 0; i < 1000; ++i) {
            // Qt reads MM as the month and mm as minutes, unlike the display formats set above,
            // where mm is the month.
            const QString date = QDate(2015, 1, 1).addDays(i % 365).toString(QStringLiteral("dd/MM/yyyy"));
            // Each trip starts at the reading where the one before it finished: row 0 runs from
            // 1000 to 1040, row 1 from 1040 to 1080. Even rows are business and odd rows personal,
            // never both. The service costs add up to their total: 10.5 + 40 + 5.05 + 0 = 55.55.
            if (!db->execute(QStringLiteral("INSERT INTO [VehicleLogData] ([ID],[DATE],[START],[FINISH],[BUSINESS],"
                                            "[PERSONAL],[REASON]) VALUES (?,?,?,?,?,?,?)"),
                             {1, date, QString::number(1000 + i * 40), QString::number(1040 + i * 40), i % 2 == 0,
                              i % 2 == 1, QStringLiteral("Trip to the client number %1").arg(i)}) ||
                !db->execute(QStringLiteral("INSERT INTO [VehicleServiceData] ([ID],[DATE],[GARAGENAME],[PARTSCOST],"
                                            "[LABOURCOST],[GST],[PST],[TOTALCOST],[EXPENSEREASON]) "
                                            "VALUES (?,?,?,?,?,?,?,?,?)"),
                             {1, date, QStringLiteral("Garage %1").arg(i % 12), 10.5, 40.0, 5.05, 0.0, 55.55,
                              QStringLiteral("Service, oil and filter, brake pads checked and tyres rotated at the "
                                             "front and the rear %1")
                                  .arg(i)}))
                qFatal("insert failed");
        }
        if (!db->commitTrans())
            qFatal("commit failed");
        // Must equal the ID written into the rows above.
        vehicle.vehicleId = 1;
        vehicle.make = QStringLiteral("Ford");
        vehicle.model = QStringLiteral("Falcon");
        vehicle.licenceCaption = QStringLiteral("Rego");
        vehicle.from = QStringLiteral("01/01/2015");
        vehicle.to = QStringLiteral("31/12/2015");
    }
    // Runs while the folder and the saved copy still exist, and leaves the next benchmark in this
    // process no path into a deleted folder.
    ~VehicleBench() { data::appGlobals() = saved; }
    VehicleBench(const VehicleBench&) = delete;
    VehicleBench& operator=(const VehicleBench&) = delete;
};

void BM_VehicleLogBook1000(benchmark::State& state)
{
    // Built outside the loop, so filling the database is not timed.
    VehicleBench bench;
    for (auto _ : state)
        books::PrintLogBook(bench.env, bench.vehicle, false, 10, 57, true);
    state.counters["pages"] = bench.pages;
}
BENCHMARK(BM_VehicleLogBook1000)->Unit(benchmark::kMillisecond);

void BM_VehicleExpenses1000(benchmark::State& state)
{
    VehicleBench bench;
    for (auto _ : state)
        books::PrintExpenseReport(bench.env, bench.vehicle, 57);
    state.counters["pages"] = bench.pages;
}
BENCHMARK(BM_VehicleExpenses1000)->Unit(benchmark::kMillisecond);

// One check of the four reminder boxes against a diary of 25,000 bills and 25,000 appointments, with the date
// indexes the program makes at start (aim under 5 ms).
struct ReminderBench
{
    QTemporaryDir folder;
    // Taken before DataPath is changed below, and put back by the destructor.
    data::AppGlobals saved = data::appGlobals();
    QList<books::Reminder> reminders;

    ReminderBench()
    {
        const QString path = folder.filePath(QStringLiteral("ZELTO.MDB"));
        // The timed loop reads the path from here again, so it checks the very file filled below.
        data::appGlobals().DataPath = path;
        auto db = benchdata::createSchemaFile(path, data::DatabaseFile::Main);
        // The indexes exist before the first row, so the inserts keep them up to date.
        if (!data::CreateEngineIndexes(*db, data::engineIndexes(data::DatabaseFile::Main)).ok() || !db->beginTrans())
            qFatal("no indexes or transaction");
        const QDate start(2020, 1, 1);
        for (int i = 0; i < 25000; ++i) {
            // The 25,000 rows of each table spread over 3,650 days from the start: seven on each
            // of the first 3,100 days and six on each of the others.
            const QDate day = start.addDays(i % 3650);
            // Every twentieth row a vehicle's reminder, the rest ordinary bills and appointments.
            const QString bill = i % 20 == 0 ? QStringLiteral("INSURANCE DUE - Make%1 Model").arg(i % 500)
                                             : QStringLiteral("Electricity account %1").arg(i);
            // Row 0 gives Make0 on the start day, row 20 gives Make20, and row 500 gives Make0
            // again on a later day.
            const QString appointment = i % 20 == 0 ? QStringLiteral("NEXT SERVICE DUE - Make%1 Model").arg(i % 500)
                                                    : QStringLiteral("Meeting with the bank %1").arg(i);
            if (!db->execute(QStringLiteral("INSERT INTO [BILLS] ([DATE],[BILL],[AMOUNT]) VALUES (?,?,?)"),
                             {day, bill, 12.5}) ||
                !db->execute(QStringLiteral("INSERT INTO [APPOINTMENTS] ([DATE],[APPOINTMENT]) VALUES (?,?)"),
                             {day, appointment}))
                qFatal("insert failed");
        }
        if (!db->commitTrans())
            qFatal("commit failed");
        // The shown vehicle has its insurance and service reminders; registration and lease are not ticked.
        const QString vehicle = QStringLiteral("Make0 Model");
        // The insurance and service texts are those of row 0, on its date. No insert writes the
        // registration or lease text, so the check is timed on two hits and two misses.
        reminders = {
            {books::ReminderKind::Insurance, QStringLiteral("INSURANCE DUE - ") + vehicle, start},
            {books::ReminderKind::Registration, QStringLiteral("REGISTRATION DUE - ") + vehicle, start.addDays(40)},
            {books::ReminderKind::NextService, QStringLiteral("NEXT SERVICE DUE - ") + vehicle, start},
            {books::ReminderKind::Lease, QStringLiteral("LEASE EXPIRY - ") + vehicle, start.addDays(900)},
        };
    }
    ~ReminderBench() { data::appGlobals() = saved; }
    ReminderBench(const ReminderBench&) = delete;
    ReminderBench& operator=(const ReminderBench&) = delete;
};

void BM_VehicleReminderCheck50000(benchmark::State& state)
{
    ReminderBench bench;
    int held = 0;
    for (auto _ : state) {
        // Reset on each pass, so the count is that of the last pass and not a sum over all of
        // them.
        held = 0;
        for (const books::Reminder& r : bench.reminders) {
            const auto exists = books::reminderExists(data::appGlobals().DataPath, r);
            // A check that fails counts as not found, and so shows up in the test after the loop.
            held += exists && *exists ? 1 : 0;
        }
    }
    // A count other than two marks the run as an error, so a fast but wrong check cannot pass for
    // a good time.
    if (held != 2)
        state.SkipWithError("the two ticked reminders were not found");
    state.counters["held"] = held;
}
BENCHMARK(BM_VehicleReminderCheck50000)->Unit(benchmark::kMillisecond);

} // namespace
