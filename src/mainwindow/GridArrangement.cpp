/*
 * Works out where the grids, their buttons and the search box go and how wide the columns are, for
 * the section code in view, and takes row heights and widths back into the stored layouts.
 * SizeGrids fills one result in stages: common defaults, then the due lists or the record book the
 * code names, then the buttons, which are hung on the final rectangles. Record books are driven by
 * a rule table. UpdateRowHeight goes the other way, from the grids' readings to the layout entries
 * that a later SizeGrids reads.
 */
#include "mainwindow/GridArrangement.h"

#include "platform/VbRuntime.h"

#include <cmath>

namespace mainwindow {

namespace {

constexpr int kGridLeft = 10;
constexpr int kRightAllowance = 600;
constexpr int kStackedGap = 30;
// Distance from a grid's top edge down to its buttons, and to the search box in books that use
// Extra::SearchTop.
constexpr int kButtonDrop = 375;
constexpr int kSearchOffset = 20;

// Further steps a rule can ask for; placeRecordBook runs them after the widths are set.
enum class Extra { Search, ShoppingCaption, Requery, Repaint, SearchTop };

// A record book's rule: which columns come from the layout entry (or a fixed width), which column takes the
// rest of the width, and what else happens once the grid is shown.
struct BookRule
{
    const char* code;
    LayoutEntry entry;
    std::vector<int> fromEntry; // columns set from the entry's list
    int fixedColumn = 0;        // a column set to a fixed width instead (0: none)
    double fixedWidth = 0;      // twips, or a share of the grid width when below 1
    int restColumn = 0;         // 0: no rest column
    std::vector<int> restSum;   // columns whose widths the rest leaves room for
    int restExtra = 0;          // twips also left free
    std::vector<Extra> extras;
};

const std::vector<BookRule>& bookRules()
{
    using E = LayoutEntry;
    using X = Extra;
    // In many rules the rest column is also listed among the entry's columns. Its stored width is
    // then written first and replaced by the computed one, as with column 1 of "K". Adding a book
    // here usually means adding a row to the captures in UpdateRowHeight as well, or its sizes are
    // not taken back.
    static const std::vector<BookRule> rules{
        {"F", E::BACKUP, {1, 2, 3, 4}, 0, 0, 1, {2, 3, 4}, 0, {}},
        {"I", E::INVENTORY, {1, 2, 3}, 0, 0, 1, {2, 3}, 195, {X::Search}},
        {"H", E::SHOPPING, {1, 2, 3, 4, 5, 6, 7}, 0, 0, 1, {2, 3, 4, 5, 6, 7}, 0, {X::ShoppingCaption, X::Search}},
        {"K", E::BOOKS, {1, 2, 3}, 0, 0, 1, {2, 3}, 195, {X::Search}},
        {"U", E::MUSIC, {1, 2}, 0, 0, 1, {2}, 195, {X::Search}},
        {"V", E::MOVIES, {1, 2, 3}, 0, 0, 1, {2, 3}, 195, {X::Search}},
        {"M", E::MESSAGES, {1, 2, 3, 4, 5}, 0, 0, 4, {1, 2, 3, 5}, 0, {}},
        {"P", E::PHONE, {1, 2, 3, 4, 5, 6, 7}, 0, 0, 0, {}, 0, {X::Repaint, X::SearchTop, X::Search}},
        {"W", E::PASSWORDS, {1, 2, 3}, 0, 0, 1, {2, 3}, 0, {}},
        {"J", E::JOURNAL, {1}, 0, 0, 2, {1}, 0, {}},
        {"MV", E::VEHICLE, {1, 3}, 0, 0, 2, {1, 3}, 195, {X::Requery}},
        {"Z", E::GARDEN, {1}, 0, 0, 3, {1}, 195, {X::Requery}},
        {"L", E::PROFILE, {1}, 0, 0, 2, {1}, 195, {}},
        {"Q", E::SPORT, {}, 0, 0, 2, {}, 195, {}},
        {"O", E::HEALTH, {}, 0, 0, 2, {}, 195, {}},
        {"G", E::TODO, {2, 3}, 0, 0, 1, {2, 3}, 0, {}},
        {"N", E::NOTES, {1, 2}, 0, 0, 3, {1, 2}, 0, {}},
        {"R", E::RECIPE, {1}, 0, 0, 3, {1}, 25, {X::Requery, X::SearchTop, X::Search}},
        {"Y", E::HOWTO, {1, 2}, 0, 0, 3, {1, 2}, 0, {X::Requery}},
        {"T", E::EMERGENCY, {}, 1, 3500, 2, {1}, 0, {}},
        {"D", E::BUSCATS, {1, 2, 3, 4}, 0, 0, 3, {1, 4}, 0, {X::Requery}},
        {"C", E::CARDS, {}, 1, 0.4, 2, {1}, 0, {}},
        {"X", E::EMERGENCY, {}, 1, 0.4, 2, {1}, 0, {}},
    };
    return rules;
}

// Matches the whole code with regard to letter case. The due list codes have no rule, so null is
// an ordinary result, on which SizeGrids places no record book.
const BookRule* bookRule(const QString& code)
{
    for (const BookRule& rule : bookRules()) {
        if (code == QLatin1String(rule.code))
            return &rule;
    }
    return nullptr;
}

// Rounds to the nearest twip, halves away from zero: 1234.5 becomes 1235.
int twips(double value)
{
    return static_cast<int>(std::lround(value));
}

bool isOneOf(const QString& code, std::initializer_list<const char*> codes)
{
    for (const char* c : codes) {
        if (code == QLatin1String(c))
            return true;
    }
    return false;
}

// The text column of each due grid takes the room its other columns leave.
void fitDueTextColumns(int width, std::array<DueColumnWidths, kDueGridCount>& widths)
{
    // The array index is the column number. With a width of 10000 and the other four columns
    // totalling 4000, the text column gets 10000 - 4000 - 600 = 5400.
    auto& a = widths[static_cast<std::size_t>(DueGrid::Appointments)];
    a[4] = width - (a[1] + a[2] + a[3] + a[5]) - kRightAllowance;
    auto& b = widths[static_cast<std::size_t>(DueGrid::Bills)];
    b[3] = width - (b[1] + b[2] + b[4] + b[5]) - kRightAllowance;
    // Column 5 of the events grid (the file name) is left out of the sum.
    auto& e = widths[static_cast<std::size_t>(DueGrid::Events)];
    e[4] = width - (e[1] + e[2] + e[3] + e[6] + e[7] + e[8]) - kRightAllowance;
}

// Places the due grids a code asks for, provided their switches are on. When no branch matches, as
// for a record book or a pair with one switch off, the rectangles stay as SizeGrids copied them
// from the input.
void placeDueLists(const SizeGridsInput& in, GridArrangement& out)
{
    const QString& code = in.sectionCode;
    const int ph = in.panel.height();
    const int width = in.panel.width() - 20;
    const bool apps = in.features[Feature::Appointments];
    const bool bills = in.features[Feature::Bills];
    const bool events = in.features[Feature::Events];
    auto place = [&](DueGrid grid, int top, int height, bool visible) {
        const auto i = static_cast<std::size_t>(grid);
        out.dueRects[i] = QRect(kGridLeft, top, width, height);
        out.dueVisible[i] = visible;
    };
    // Reads back a height that place has just stored, so the upper grid must be placed before the
    // one below it.
    auto heightOf = [&](DueGrid grid) { return out.dueRects[static_cast<std::size_t>(grid)].height(); };

    const int full = ph - 10;
    const int half = twips(ph * 0.5);
    if (code == QLatin1String("A") && apps) {
        place(DueGrid::Appointments, 0, full, true);
        out.searchVisible = true;
    } else if (code == QLatin1String("B") && bills) {
        place(DueGrid::Bills, 0, full, true);
    } else if (code == QLatin1String("E") && events) {
        place(DueGrid::Events, 0, full, true);
        out.searchVisible = true;
    } else if (code == QLatin1String("All")) {
        // A grid whose switch is off keeps its third; the others do not move up.
        const int third = twips(ph * 0.33 + 10);
        // For a panel height of 6000 each third is 6000 * 0.33 + 10 = 1990, which puts the tops at
        // 0, 1990 and 3980.
        place(DueGrid::Appointments, 0, third, apps);
        place(DueGrid::Bills, heightOf(DueGrid::Appointments), third, bills);
        place(DueGrid::Events, heightOf(DueGrid::Appointments) + heightOf(DueGrid::Bills), third, events);
    } else if (code == QLatin1String("AB") && apps && bills) {
        place(DueGrid::Appointments, 0, half, true);
        place(DueGrid::Bills, heightOf(DueGrid::Appointments) + kStackedGap, half, true);
    } else if (code == QLatin1String("AE") && apps && events) {
        place(DueGrid::Appointments, 0, half, true);
        place(DueGrid::Events, heightOf(DueGrid::Appointments) + kStackedGap, half, true);
    } else if (code == QLatin1String("BE") && bills && events) {
        place(DueGrid::Bills, 0, half, true);
        place(DueGrid::Events, heightOf(DueGrid::Bills) + kStackedGap, half, true);
    }
}

QString shoppingCaption(double total, const QString& numberFormat)
{
    return QStringLiteral("SHOPPING LIST ... ") + vb::Format(total, numberFormat);
}

// Needs out.subjectRect to be set already. The widths follow in a fixed order, entry, fixed
// column, rest column, since the rest is computed from the widths written before it.
void placeRecordBook(const BookRule& rule, const SizeGridsInput& in, GridArrangement& out)
{
    const int width = out.subjectRect.width();
    const EntryLayout& entry = in.layouts[rule.entry];
    for (const int column : rule.fromEntry)
        out.subjectWidths[column] = entry.width(column);
    // A value below 1 is a share: 0.4 of a width of 10000 gives 4000. Otherwise it is taken as
    // twips, as the 3500 of "T" is.
    if (rule.fixedColumn > 0)
        out.subjectWidths[rule.fixedColumn] =
            rule.fixedWidth < 1 ? twips(width * rule.fixedWidth) : static_cast<int>(rule.fixedWidth);
    if (rule.restColumn > 0) {
        // Prefers a width set during this call and falls back to the grid's present one, or 0
        // beyond its last column. Each column summed in the present table has been set by now; the
        // fallback serves a rule that sums a column it does not set.
        const auto current = [&](int column) {
            if (const auto it = out.subjectWidths.find(column); it != out.subjectWidths.end())
                return it->second;
            return column < static_cast<int>(in.subjectWidths.size()) ? in.subjectWidths[column] : 0;
        };
        int used = 0;
        for (const int column : rule.restSum)
            used += current(column);
        // For "K" at a width of 10000, with columns 2 and 3 at 1500 and 1000, column 1 gets 10000
        // - 2500 - 600 - 195 = 6705.
        out.subjectWidths[rule.restColumn] = width - used - kRightAllowance - rule.restExtra;
    }
    out.subjectVisible = true;

    for (const Extra extra : rule.extras) {
        switch (extra) {
        case Extra::Search:
            out.searchVisible = true;
            break;
        case Extra::ShoppingCaption:
            if (in.shoppingTotal)
                out.subjectCaption = shoppingCaption(*in.shoppingTotal, in.numberFormat);
            // In this book the edit button clears the pick marks.
            out.editS.caption = QStringLiteral("Clear");
            break;
        case Extra::Requery:
            out.requerySubjects = true;
            break;
        case Extra::Repaint:
            out.repaintSubjects = true;
            break;
        case Extra::SearchTop:
            // Only the height changes here; the horizontal position stays the one SizeGrids
            // derived from the panel.
            out.searchPos.setY(out.subjectRect.top() + kButtonDrop);
            break;
        }
    }
}

} // namespace

GridArrangement SizeGrids(const SizeGridsInput& in)
{
    GridArrangement out;
    const QString& code = in.sectionCode;
    const int width = in.panel.width() - 20;

    // The common head.
    out.dueRects = in.dueRects;
    // Left, top and height are kept, so a grid that is not placed below still follows the panel's
    // width.
    for (QRect& rect : out.dueRects)
        rect.setWidth(width);
    out.subjectRect = QRect(kGridLeft, 0, width, in.panel.height() - 10);
    out.subjectVisible = in.subjectVisible;
    out.dueWidths = in.dueWidths;
    fitDueTextColumns(width, out.dueWidths);
    out.editS.caption = QStringLiteral("Edit");
    out.searchPos = QPoint(in.panel.left() + kSearchOffset, in.searchPos.y());

    // At most one of the two steps takes effect, because no code appears both in the due list
    // branches and in the rule table.
    placeDueLists(in, out);
    if (const BookRule* rule = bookRule(code))
        placeRecordBook(*rule, in, out);

    // The common tail.
    const int buttonLeft = in.panel.width() - 190 - 30;
    // The order must follow the DueGrid values, since the same index picks the button, its grid's
    // rectangle and its visibility.
    const std::array<PanelButton*, kDueGridCount> dueButtons{&out.editA, &out.editB, &out.editE};
    for (std::size_t i = 0; i < dueButtons.size(); ++i) {
        dueButtons[i]->caption = QStringLiteral("New/Edit");
        dueButtons[i]->pos = QPoint(buttonLeft, out.dueRects[i].top() + kButtonDrop);
        dueButtons[i]->visible = out.dueVisible[i];
    }
    out.editS.pos = QPoint(buttonLeft, out.subjectRect.top() + kButtonDrop);
    out.newRecord.pos = QPoint(out.editS.pos.x() - in.chrome.panNewWidth - 20, out.editS.pos.y());
    // Depends on the code alone, not on whether the subject grid is shown.
    out.newRecord.visible = !isOneOf(code, {"A", "B", "E", "All", "AB", "AE", "BE", "S", "G", "H", "EX", "IN"});
    // Read after placeRecordBook, which may have turned subjectVisible on; otherwise it holds the
    // input's value.
    out.editS.visible = out.subjectVisible && !isOneOf(code, {"G", "S"});

    const GridChrome& c = in.chrome;
    out.panInfoWidth = c.statusBarWidth - 20 - c.panInfoLeft - c.cmdInfoWidth - c.cmdBackgroundWidth;
    // Room for the five tool buttons to the period panel's right, each as wide as cmdEmail.
    out.panPeriodWidth = c.statusBarWidth - 150 - c.panPeriodLeft - 5 * c.cmdEmailWidth;
    out.toolButtonHeight = c.panPeriodHeight;
    // Uses panInfoWidth, so that width has to be computed first.
    out.panAppointPos = QPoint(out.panInfoWidth - c.panAppointWidth - 50, 60);
    return out;
}

// Stores the sizes of the grids in view. A code that is neither "All", a single due list nor in
// the captures, such as "AB", leaves the layouts untouched.
void UpdateRowHeight(const QString& code, const std::array<double, kDueGridCount>& dueRowHeights,
                     const GridReading& subject, GridLayouts& layouts)
{
    // Each due grid has a row height slot of its own; its column widths are not stored here.
    auto dueRow = [&](DueGrid grid) {
        layouts.rowSlot(grid) = clampToSlot(dueRowHeights[static_cast<std::size_t>(grid)]);
    };
    if (code == QLatin1String("All")) {
        dueRow(DueGrid::Appointments);
        dueRow(DueGrid::Bills);
        dueRow(DueGrid::Events);
        return;
    }
    if (code == QLatin1String("A"))
        return dueRow(DueGrid::Appointments);
    if (code == QLatin1String("B"))
        return dueRow(DueGrid::Bills);
    if (code == QLatin1String("E"))
        return dueRow(DueGrid::Events);

    using E = LayoutEntry;
    struct Capture
    {
        const char* code;
        LayoutEntry entry;
        std::vector<int> columns;
    };
    // The vehicle book keeps its widths too, as every other book does.
    static const std::vector<Capture> captures{
        {"MV", E::VEHICLE, {1, 2, 3}},
        {"I", E::INVENTORY, {1, 2, 3}},
        {"F", E::BACKUP, {1, 2, 3, 4}},
        {"W", E::PASSWORDS, {1, 2, 3}},
        {"P", E::PHONE, {1, 2, 3, 4, 5, 6, 7}},
        {"K", E::BOOKS, {1, 2, 3}},
        {"U", E::MUSIC, {1, 2}},
        {"V", E::MOVIES, {1, 2, 3}},
        {"M", E::MESSAGES, {1, 2, 3, 4, 5}},
        {"G", E::TODO, {1, 2, 3}},
        {"L", E::PROFILE, {1, 2}},
        {"N", E::NOTES, {1, 2, 3}},
        {"O", E::HEALTH, {1, 2}},
        {"Q", E::SPORT, {1, 2}},
        {"R", E::RECIPE, {1, 3}},
        {"Y", E::HOWTO, {1, 2, 3}},
        {"J", E::JOURNAL, {1, 2}},
        {"Z", E::GARDEN, {1, 3}},
        {"H", E::SHOPPING, {1, 2, 3, 4, 5, 6, 7}},
        {"D", E::BUSCATS, {1, 2, 3, 4}},
        {"C", E::CARDS, {1, 2}},
        {"X", E::EMERGENCY, {1, 2}},
        // The private numbers share the emergency book's row height and keep no widths.
        {"T", E::EMERGENCY, {}},
    };
    // Stops at the first row with the code. "X" and "T" both write the row height of the EMERGENCY
    // entry, so the book stored last decides it for both.
    for (const Capture& capture : captures) {
        if (code != QLatin1String(capture.code))
            continue;
        EntryLayout& entry = layouts[capture.entry];
        entry.rowHeight = clampToSlot(subject.rowHeight);
        for (const int column : capture.columns) {
            // A column missing from either list is skipped and keeps its stored width. If the grid
            // reports three widths, indices 0 to 2, "K" stores columns 1 and 2 and leaves column 3
            // as it was.
            if (column < static_cast<int>(subject.widths.size()) && column < static_cast<int>(entry.widths.size()))
                entry.widths[static_cast<std::size_t>(column)] =
                    clampToSlot(subject.widths[static_cast<std::size_t>(column)]);
        }
        return;
    }
}

} // namespace mainwindow
