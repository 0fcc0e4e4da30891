#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The main window's table of row heights and column widths (twips) per due grid and per record-book layout,
// and the settings keys that keep them.
namespace mainwindow {

// The record-book entries of the layout table, in the order their keys are loaded.
enum class LayoutEntry {
    VEHICLE,
    INVENTORY,
    PHONE,
    BOOKS,
    MESSAGES,
    MOVIES,
    MUSIC,
    BACKUP,
    PASSWORDS,
    NOTES,
    JOURNAL,
    EMERGENCY,
    CARDS,
    BUSCATS,
    SHOPPING,
    HOWTO,
    GARDEN,
    RECIPE,
    TODO,
    PROFILE,
    HEALTH,
    SPORT,
};
inline constexpr int kLayoutEntryCount = 22;

struct LayoutEntrySpec
{
    LayoutEntry entry;
    QString name;           // "VEHICLE"
    QString widthKeyPrefix; // "VEHICLE" in "VEHICLECOL1WIDTH"; the Christmas cards and business views differ
    int columns = 0;        // columns 1 to n have a width key
    int readColumns = 0;    // of these, the first ones read back (the health book writes its column 2 only)
    int listSize = 0;       // elements of the width list, element 0 never stored
    QStringList defaults;   // of the columns read back, from column 1

    [[nodiscard]] QString rowHeightKey() const { return name + QStringLiteral("ROWHEIGHT"); }
    [[nodiscard]] QString widthKey(int column) const;
};

[[nodiscard]] const std::array<LayoutEntrySpec, kLayoutEntryCount>& layoutEntrySpecs();
[[nodiscard]] const LayoutEntrySpec& layoutEntrySpec(LayoutEntry entry);

// The three due grids, with the columns that carry a width key.
enum class DueGrid { Appointments, Bills, Events };
inline constexpr int kDueGridCount = 3;
// Columns 0 (the hidden ID) to 8 (the events grid's last); a grid with fewer ignores the rest.
inline constexpr int kDueColumnSlots = 9;

struct DueGridSpec
{
    DueGrid grid;
    QString keyPrefix;         // "APPS": APPSCOL1WIDTH, APPSROWHEIGHT
    QString styleSet;          // the grid's own style set
    int columnCount = 0;       // including column 0
    QStringList widthDefaults; // of the keyed columns, from column 1

    [[nodiscard]] int keyedColumns() const { return static_cast<int>(widthDefaults.size()); }
    [[nodiscard]] QString widthKey(int column) const;
    [[nodiscard]] QString rowHeightKey() const { return keyPrefix + QStringLiteral("ROWHEIGHT"); }
};

[[nodiscard]] const std::array<DueGridSpec, kDueGridCount>& dueGridSpecs();
[[nodiscard]] const DueGridSpec& dueGridSpec(DueGrid grid);

using DueColumnWidths = std::array<int, kDueColumnSlots>;

// A record book's row height and column widths. Element 0 of the widths is never stored.
struct EntryLayout
{
    std::int16_t rowHeight = 0;
    std::vector<std::int16_t> widths;

    // 0 for a column beyond the list.
    [[nodiscard]] int width(int column) const;

    friend bool operator==(const EntryLayout&, const EntryLayout&) = default;
};

// `GridLayouts`: zero when the window loads, filled from the settings file, kept in step with the grid on
// show and written back on close.
struct GridLayouts
{
    std::int16_t APPS = 0;
    std::int16_t BILLS = 0;
    std::int16_t EVENTS = 0;
    std::int16_t SUBJECTS = 0;
    std::array<EntryLayout, kLayoutEntryCount> entries;

    GridLayouts();

    [[nodiscard]] EntryLayout& operator[](LayoutEntry entry) { return entries[static_cast<std::size_t>(entry)]; }
    [[nodiscard]] const EntryLayout& operator[](LayoutEntry entry) const
    {
        return entries[static_cast<std::size_t>(entry)];
    }
    [[nodiscard]] std::int16_t& rowSlot(DueGrid grid);
    [[nodiscard]] std::int16_t rowSlot(DueGrid grid) const;

    friend bool operator==(const GridLayouts&, const GridLayouts&) = default;
};

// A measured size for a 16-bit slot: rounded half to even and held to the slot's range, so a column dragged
// wider than 32767 twips is kept at the widest the file can hold.
[[nodiscard]] std::int16_t clampToSlot(double twips);

// The whole text as a number for a 16-bit slot (blanks around it allowed, halves to even); no value for a
// text that is no number or lies outside the range.
[[nodiscard]] std::optional<std::int16_t> slotFromText(const QString& text);

} // namespace mainwindow
