// One relayout of the main window on resize, aim under 16 ms (one frame):
// - the frame and grid arrangement alone, for the combined due lists and a record book;
// - the same applied to a window with the main window's controls (25 category buttons, four grids with their
//   columns, the details panel and the small buttons), including the repaint that follows.
#include "mainwindow/DetailsPanel.h"
#include "mainwindow/FrameLayout.h"
#include "mainwindow/GridArrangement.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <array>
#include <benchmark/benchmark.h>

namespace {

using namespace mainwindow;

// Window sizes the user drags between, in twips: small, the design size, full HD.
const std::array<QSize, 3> kSizes{QSize(6000, 5000), QSize(9870, 7275), QSize(28800, 15600)};

// Input for SizeGrids, with all measures in twips. Entry 0 of each due list is 0, matching
// relayout, which sets column widths from column 1 on.
SizeGridsInput gridInput(const QString& code, const QRect& panel)
{
    SizeGridsInput in;
    in.sectionCode = code;
    in.panel = panel;
    in.dueWidths[0] = {0, 1500, 500, 1000, 1300, 550};
    in.dueWidths[1] = {0, 1500, 500, 3000, 1000, 700};
    in.dueWidths[2] = {0, 1300, 510, 1600, 3300, 3000, 500, 510, 500};
    in.layouts[LayoutEntry::BOOKS].widths = {0, 2000, 600, 2500};
    in.subjectWidths.assign(8, 1000);
    return in;
}

// Argument 0 measures code All, 1 measures code K. No widget is involved and nothing is converted
// to pixels.
void BM_ArrangementOnly(benchmark::State& state)
{
    const QString code = state.range(0) == 0 ? QStringLiteral("All") : QStringLiteral("K");
    std::size_t i = 0;
    for (auto _ : state) {
        // Moves to another window size at each iteration, in the order 0, 1, 2, 0, so the result
        // is an average over the three. The grid panel found here is what SizeGrids then divides
        // up.
        const FrameGeometry frame = layOutFrame(kSizes[i++ % kSizes.size()]);
        const GridArrangement grids = SizeGrids(gridInput(code, frame.gridPanel));
        benchmark::DoNotOptimize(grids.subjectWidths);
    }
}
BENCHMARK(BM_ArrangementOnly)->Arg(0)->Arg(1);

// The main window's controls, placed by the layout as the window will place them.
class MockWindow : public QWidget
{
public:
    // Every control gets a Qt parent, which deletes it. The grids and small buttons are children
    // of m_panel, so their positions count from the panel's corner, not the window's.
    MockWindow()
    {
        for (QPushButton*& button : m_categories)
            button = new QPushButton(QStringLiteral("Book"), this);
        for (QPushButton*& button : m_big)
            button = new QPushButton(QStringLiteral("Tool"), this);
        m_panel = new QFrame(this);
        for (QTableView*& grid : m_grids) {
            grid = new QTableView(m_panel);
            // setModel does not take ownership, so the grid is made the model's parent. Each grid
            // holds 40 x 9 = 360 filled cells, giving the repaint real text to draw.
            auto* model = new QStandardItemModel(40, 9, grid);
            for (int row = 0; row < 40; ++row)
                for (int column = 0; column < 9; ++column)
                    model->setItem(row, column, new QStandardItem(QStringLiteral("Cell %1").arg(row)));
            grid->setModel(model);
        }
        for (QPushButton*& button : m_panelButtons)
            button = new QPushButton(QStringLiteral("New/Edit"), m_panel);
        m_details = new DetailsPanel(DetailsPanel::Context{}, this);
        m_picAd2 = new QFrame(this);
    }

    // Takes the inner size in twips and converts each rectangle to pixels only when it is applied.
    // The caller resizes the window itself beforehand.
    void relayout(QSize inner)
    {
        const auto px = [](const QRect& twips) { return platform::twipsToPixels(twips); };
        // Holds back painting while the controls move, so the many geometry changes end in one
        // repaint instead of several partial ones.
        setUpdatesEnabled(false);
        const FrameGeometry frame = layOutFrame(inner);
        m_panel->setGeometry(px(frame.gridPanel));
        for (std::size_t i = 0; i < m_categories.size(); ++i)
            m_categories[i]->setGeometry(px(frame.categoryButtons[i]));
        m_big[0]->setGeometry(px(frame.invoice));
        m_big[1]->setGeometry(px(frame.calendar));
        m_big[2]->setGeometry(px(frame.calculator));
        m_picAd2->setGeometry(px(frame.picAd2));
        m_details->setGeometry(px(frame.picDetails));
        m_details->ShowDefaultDetails();

        const GridArrangement grids = SizeGrids(gridInput(QStringLiteral("All"), frame.gridPanel));
        // The first three grids show the due lists; the fourth takes the subject rectangle below.
        for (std::size_t g = 0; g < 3; ++g) {
            m_grids[g]->setGeometry(px(grids.dueRects[g]));
            m_grids[g]->setVisible(grids.dueVisible[g]);
            // Column 0 is left alone. The bound 9 matches the model's column count, and a negative
            // width is raised to 0 before conversion.
            for (int column = 1; column < 9; ++column)
                m_grids[g]->horizontalHeader()->resizeSection(
                    column, platform::twipsToPixels(std::max(0, grids.dueWidths[g][static_cast<std::size_t>(column)])));
        }
        m_grids[3]->setGeometry(px(grids.subjectRect));
        // The order decides which button gets which place, and the length must match
        // m_panelButtons, as one index serves both. Only position and visibility are applied, not
        // size.
        const std::array<const PanelButton*, 5> buttons{&grids.editA, &grids.editB, &grids.editE, &grids.editS,
                                                        &grids.newRecord};
        for (std::size_t b = 0; b < buttons.size(); ++b) {
            m_panelButtons[b]->move(platform::twipsToPixels(buttons[b]->pos));
            m_panelButtons[b]->setVisible(buttons[b]->visible);
        }
        // Must come before repaint, which does nothing while updates are disabled.
        setUpdatesEnabled(true);
        // Paints at once rather than through a later event, so the painting falls inside the
        // measured time.
        repaint();
    }

private:
    // Plain pointers that own nothing; the array lengths set how many controls the constructor
    // makes.
    std::array<QPushButton*, 25> m_categories{};
    std::array<QPushButton*, 3> m_big{};
    std::array<QTableView*, 4> m_grids{};
    std::array<QPushButton*, 5> m_panelButtons{};
    QFrame* m_panel = nullptr;
    QFrame* m_picAd2 = nullptr;
    DetailsPanel* m_details = nullptr;
};

void BM_RelayoutWindow(benchmark::State& state)
{
    MockWindow window;
    window.resize(platform::twipsToPixels(kSizes[1]));
    window.show();
    // Handles the events of the first show now, so they do not burden the first iteration.
    QCoreApplication::processEvents();
    std::size_t i = 0;
    for (auto _ : state) {
        // The window was shown at size 1 and the loop starts at size 0, and neighbouring sizes
        // differ, so each iteration is a real resize.
        const QSize inner = kSizes[i++ % kSizes.size()];
        window.resize(platform::twipsToPixels(inner));
        window.relayout(inner);
    }
}
BENCHMARK(BM_RelayoutWindow)->Unit(benchmark::kMillisecond);

} // namespace

// Written out instead of using BENCHMARK_MAIN because widgets need a QApplication that exists
// before the benchmarks run and outlives them.
int main(int argc, char** argv)
{
    // QApplication picks its platform plugin when constructed, so this has to come first. A value
    // already set by the user is kept, for example to measure on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
