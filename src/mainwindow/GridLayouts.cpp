/*
 * Holds the fixed tables that give each record-book layout and due grid its settings keys, default
 * widths and column counts, and the in-memory table of 16-bit sizes. The lookups by enum value
 * index straight into the spec tables, so the rows have to stand in the order of their enum. A new
 * GridLayouts sizes its width lists from the specs, after which loading can store by column index.
 * slotFromText and clampToSlot turn texts and measured sizes into 16-bit values, the first
 * refusing what does not fit, the second holding it to the limit.
 */
#include "mainwindow/GridLayouts.h"

#include "platform/VbRuntime.h"

#include <cmath>
#include <limits>

namespace mainwindow {

namespace {

// The number of defaults is the number of columns read back and, without an explicit count, also
// the number written. listSize has to be at least one more than the columns, as element 0 is
// unused: the three widths of VEHICLE need a list of 4.
LayoutEntrySpec entry(LayoutEntry id, const char* name, const char* prefix, int listSize, QStringList defaults,
                      int columns = -1)
{
    const int read = static_cast<int>(defaults.size());
    return {id,       QString::fromLatin1(name), QString::fromLatin1(prefix), columns < 0 ? read : columns, read,
            listSize, std::move(defaults)};
}

std::array<LayoutEntrySpec, kLayoutEntryCount> buildEntries()
{
    using E = LayoutEntry;
    return {{
        entry(E::VEHICLE, "VEHICLE", "VEHICLE", 4, {"2000", "2000", "2000"}),
        entry(E::INVENTORY, "INVENTORY", "INVENTORY", 4, {"2000", "2000", "2000"}),
        entry(E::PHONE, "PHONE", "PHONE", 8, {"2000", "2000", "1500", "1200", "1200", "1200", "1200"}),
        entry(E::BOOKS, "BOOKS", "BOOKS", 4, {"2000", "600", "2500"}),
        entry(E::MESSAGES, "MESSAGES", "MESSAGES", 6, {"1100", "1200", "1200", "1500", "600"}),
        entry(E::MOVIES, "MOVIES", "MOVIES", 4, {"2000", "600", "2500"}),
        entry(E::MUSIC, "MUSIC", "MUSIC", 3, {"2000", "2500"}),
        entry(E::BACKUP, "BACKUP", "BACKUP", 5, {"2000", "1100", "1100", "600"}),
        entry(E::PASSWORDS, "PASSWORDS", "PASSWORDS", 4, {"2000", "1500", "1500"}),
        entry(E::NOTES, "NOTES", "NOTES", 4, {"1400", "1500", "1500"}),
        entry(E::JOURNAL, "JOURNAL", "JOURNAL", 3, {"1400", "1500"}),
        entry(E::EMERGENCY, "EMERGENCY", "EMERGENCY", 3, {"1400", "1400"}),
        entry(E::CARDS, "CARDS", "CHRISTMAS", 3, {"1400", "1400"}),
        entry(E::BUSCATS, "BUSCATS", "BUSINESS", 5, {"2500", "1100", "1100", "1500"}),
        entry(E::SHOPPING, "SHOPPING", "SHOPPING", 8, {"2000", "1500", "1000", "1000", "1000", "1000", "600"}),
        entry(E::HOWTO, "HOWTO", "HOWTO", 4, {"2000", "1000", "1000"}),
        entry(E::GARDEN, "GARDEN", "GARDEN", 4, {"2000", "1000", "1000"}),
        entry(E::RECIPE, "RECIPE", "RECIPE", 4, {"2000", "1000", "1000"}),
        entry(E::TODO, "TODO", "TODO", 4, {"2000", "1000", "1000"}),
        entry(E::PROFILE, "PROFILE", "PROFILE", 3, {"2000", "1000"}),
        // Column 2 of the health book is written but has never been read back.
        entry(E::HEALTH, "HEALTH", "HEALTH", 3, {"2000"}, 2),
        entry(E::SPORT, "SPORT", "SPORT", 3, {"2000", "1000"}),
    }};
}

} // namespace

// Column 1 of CARDS gives CHRISTMASCOL1WIDTH, while its row height key is CARDSROWHEIGHT, built
// from the name instead of the prefix.
QString LayoutEntrySpec::widthKey(int column) const
{
    return QStringLiteral("%1COL%2WIDTH").arg(widthKeyPrefix).arg(column);
}

const std::array<LayoutEntrySpec, kLayoutEntryCount>& layoutEntrySpecs()
{
    static const std::array<LayoutEntrySpec, kLayoutEntryCount> specs = buildEntries();
    return specs;
}

const LayoutEntrySpec& layoutEntrySpec(LayoutEntry entry)
{
    return layoutEntrySpecs()[static_cast<std::size_t>(entry)];
}

QString DueGridSpec::widthKey(int column) const
{
    return QStringLiteral("%1COL%2WIDTH").arg(keyPrefix).arg(column);
}

const std::array<DueGridSpec, kDueGridCount>& dueGridSpecs()
{
    // columnCount includes the hidden column 0, so the six columns of the bills leave five keyed
    // widths, for columns 1 to 5.
    static const std::array<DueGridSpec, kDueGridCount> specs{{
        {DueGrid::Appointments,
         QStringLiteral("APPS"),
         QStringLiteral("APPOINTMENTS"),
         6,
         {"1500", "500", "1000", "1300", "550"}},
        {DueGrid::Bills, QStringLiteral("BILLS"), QStringLiteral("BILLS"), 6, {"1500", "500", "3000", "1000", "700"}},
        // Column 8 (the card) has no key: it keeps its designed width.
        {DueGrid::Events,
         QStringLiteral("EVENTS"),
         QStringLiteral("EVENTS"),
         9,
         {"1300", "510", "1600", "3300", "3000", "500", "510"}},
    }};
    return specs;
}

const DueGridSpec& dueGridSpec(DueGrid grid)
{
    return dueGridSpecs()[static_cast<std::size_t>(grid)];
}

int EntryLayout::width(int column) const
{
    if (column < 0 || column >= static_cast<int>(widths.size()))
        return 0;
    return widths[static_cast<std::size_t>(column)];
}

GridLayouts::GridLayouts()
{
    for (const LayoutEntrySpec& spec : layoutEntrySpecs())
        entries[static_cast<std::size_t>(spec.entry)].widths.assign(static_cast<std::size_t>(spec.listSize), 0);
}

std::int16_t& GridLayouts::rowSlot(DueGrid grid)
{
    switch (grid) {
    case DueGrid::Appointments:
        return APPS;
    case DueGrid::Bills:
        return BILLS;
    case DueGrid::Events:
        break;
    }
    return EVENTS;
}

std::int16_t GridLayouts::rowSlot(DueGrid grid) const
{
    // The cast lets both overloads share one switch; the slot is only read here and returned by
    // value.
    return const_cast<GridLayouts&>(*this).rowSlot(grid);
}

std::int16_t clampToSlot(double twips)
{
    constexpr double low = std::numeric_limits<std::int16_t>::min();
    constexpr double high = std::numeric_limits<std::int16_t>::max();
    // std::clamp would pass NaN through, and converting that to an integer is undefined, so it is
    // caught first. Limiting before the conversion matters for the same reason: 40000 becomes
    // 32767.
    if (std::isnan(twips))
        return 0;
    const double rounded = vb::roundHalfEven(std::clamp(twips, low, high));
    return static_cast<std::int16_t>(rounded);
}

std::optional<std::int16_t> slotFromText(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return vb::CInt(value);
}

} // namespace mainwindow
