// The transfer window's preview list at the size of the widest preview: 20,000 contacts by the 108 contact
// columns, filled in one batch and painted once. Aim: under 500 ms.
#include "exchange/PreviewList.h"

#include <QCoreApplication>
#include <QTableView>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 20000;
constexpr int kColumns = 108;

struct PreviewRows
{
    QStringList titles;
    QList<QString> texts;
    QList<QStringList> subItems;

    PreviewRows()
    {
        for (int c = 0; c < kColumns; ++c)
            titles.append(QStringLiteral("Column %1").arg(c));
        texts.reserve(kRows);
        subItems.reserve(kRows);
        for (int r = 0; r < kRows; ++r) {
            texts.append(QStringLiteral("Surname%1, Given").arg(r));
            QStringList cells;
            cells.reserve(kColumns - 1);
            for (int c = 1; c < kColumns; ++c)
                cells.append(QStringLiteral("value %1.%2").arg(r).arg(c));
            subItems.append(std::move(cells));
        }
    }
};

void BM_PreviewListFill20000x108(benchmark::State& state)
{
    static const PreviewRows rows;
    exchange::PreviewList list;
    list.resize(800, 500);
    list.show();
    for (auto _ : state) {
        list.clear();
        list.beginFill();
        for (int c = 0; c < kColumns; ++c)
            list.addColumn(rows.titles.at(c), 1440);
        for (int r = 0; r < kRows; ++r)
            list.addRow(rows.texts.at(r), rows.subItems.at(r), r);
        list.endFill();
        benchmark::DoNotOptimize(list.view()->viewport()->grab());
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = static_cast<double>(list.rowCount());
}
BENCHMARK(BM_PreviewListFill20000x108)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
