// The vehicle register's two reports, from the database read to the finished print script, each over 1,000 rows
// of one vehicle in the period (aim under 200 ms each).
#include "SchemaFile.h"
#include "books/VehiclePrints.h"
#include "data/Globals.h"
#include "print/PrintFacade.h"
#include "print/PrinterDevice.h"
#include "print/reports/ReportEnv.h"

#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct VehicleBench
{
    QTemporaryDir folder;
    std::unique_ptr<printing::PrinterDevice> printer = printing::PrinterDevice::pdfFile(QString(), {});
    std::unique_ptr<printing::PrintFacade> facade;
    data::AppGlobals saved = data::appGlobals();
    printing::ReportEnv env;
    books::VehiclePrintDetails vehicle;
    int pages = 0;

    VehicleBench()
    {
        facade =
            std::make_unique<printing::PrintFacade>(*printer, printing::FacadeOptions{.scriptFolder = folder.path()});
        facade->setJobHandler([this](const printing::PrintJob& job, const QString&) {
            pages = static_cast<int>(job.script.count("NEWPAGE")) + 1;
        });
        env.facade = facade.get();
        env.probe = printing::PrinterProbe{.installed = [] { return true; }, .pageWidth = [] { return 1.0; }};
        data::AppGlobals& g = data::appGlobals();
        g.DateDisplay = QStringLiteral("dd/mm/yyyy");
        g.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
        g.HowToDBPath = folder.filePath(QStringLiteral("HOWTO.MDB"));
        auto db = benchdata::createSchemaFile(g.HowToDBPath, data::DatabaseFile::HowTo);
        if (!db->beginTrans())
            qFatal("no transaction");
        for (int i = 0; i < 1000; ++i) {
            const QString date = QDate(2015, 1, 1).addDays(i % 365).toString(QStringLiteral("dd/MM/yyyy"));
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
        vehicle.vehicleId = 1;
        vehicle.make = QStringLiteral("Ford");
        vehicle.model = QStringLiteral("Falcon");
        vehicle.licenceCaption = QStringLiteral("Rego");
        vehicle.from = QStringLiteral("01/01/2015");
        vehicle.to = QStringLiteral("31/12/2015");
    }
    ~VehicleBench() { data::appGlobals() = saved; }
    VehicleBench(const VehicleBench&) = delete;
    VehicleBench& operator=(const VehicleBench&) = delete;
};

void BM_VehicleLogBook1000(benchmark::State& state)
{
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

} // namespace
