#pragma once

#include "mainwindow/GridLayouts.h"

#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>

// The look of the main window's four grids as the settings file keeps it: font, one background colour per
// record kind, column widths and row heights. Loading and saving work on plain values; the window applies
// them to its grids.
namespace mainwindow {

enum class GridColour {
    Appoints,
    Bills,
    Events,
    Shopping,
    ToDo,
    Contacts,
    Books,
    Movies,
    Music,
    Inventory,
    Profile,
    Messages,
    Passwords,
    Journal,
    BackUp,
    Health,
    Sport,
    Vehicle,
};
inline constexpr int kGridColourCount = 18;

struct GridColourSpec
{
    GridColour colour;
    QString key;      // read under this name; names match without regard to case
    QString styleSet; // the style set whose background it is
    bool onSubjectGrid = true;
    std::int32_t designed = 0; // the designed colour; the shopping colour has none (DefaultBackColour)
    bool saved = true;         // the sport colour is only ever set by hand
    QString savedKey;          // as written ("BackupGridColour" for "BackUpGridColour")
};

[[nodiscard]] const std::array<GridColourSpec, kGridColourCount>& gridColourSpecs();
[[nodiscard]] const GridColourSpec& gridColourSpec(GridColour colour);

// What the window shows now of everything the grid settings keep.
struct GridSettingsState
{
    QString fontName = QStringLiteral("Arial");
    double fontSize = 9.0; // points, as the grids use it (not rounded)
    // Background colour numbers of the style sets, by GridColour. The shopping colour starts as the
    // caller's DefaultBackColour.
    std::array<std::int32_t, kGridColourCount> colours{};
    // Column widths of the due grids in twips; the keyed ones start at their defaults.
    std::array<DueColumnWidths, kDueGridCount> dueWidths{};
    // The row heights the due grids show, and the subject grid's.
    std::array<int, kDueGridCount> dueRowHeights{270, 270, 270};
    int subjectRowHeight = 270;
    // Entry field colours as decimal texts (DefaultFieldColour, EditFieldColour).
    QString defaultFieldColour = QStringLiteral("16777215");
    QString editFieldColour = QStringLiteral("65535");

    // The designed look; `defaultBackColour` is the shopping colour's start (see gridColourSpecs).
    explicit GridSettingsState(std::int32_t defaultBackColour = 0);

    [[nodiscard]] std::int32_t& colour(GridColour c) { return colours[static_cast<std::size_t>(c)]; }
    [[nodiscard]] std::int32_t colour(GridColour c) const { return colours[static_cast<std::size_t>(c)]; }

    friend bool operator==(const GridSettingsState&, const GridSettingsState&) = default;
};

// The appearance keys of the settings dialog that a load hands to the window.
struct AppearanceSettings
{
    bool useOutlook = false; // the mail client is exactly "Outlook"; false leaves UseOutlook as it was
    // The background picture to show: a file that exists, or "" to show none. No value: leave the picture.
    std::optional<QString> backgroundPicture;
    // Text colour of the category and tool buttons; no value: leave it.
    std::optional<std::int32_t> buttonTextColour;
};

// Reads every grid key of section Settings into the look and the layout table, each value that is missing
// taking its default and each that cannot be used leaving what was there. Writes GridFontName and a rounded
// GridFontSize back at once, so the file holds both after a load. `defaultBackColour` is the decimal text of
// DefaultBackColour, the shopping colour's default.
[[nodiscard]] AppearanceSettings LoadGridSettings(const QString& iniPath, const QString& defaultBackColour,
                                                  GridSettingsState& look, GridLayouts& layouts);

// Writes the field colours, the saved colour keys, the font, the due grids' widths and row heights, the subject
// grid's row height and every record-book entry, and after them the keys of `alongside` (section Settings), in one
// update of the file. Widths too large for the file are written at the widest it holds. Nothing is removed. False
// when the file could not be written.
[[nodiscard]] bool SaveGridSettings(const QString& iniPath, const GridSettingsState& look, const GridLayouts& layouts,
                                    const QList<std::pair<QString, QString>>& alongside = {});

} // namespace mainwindow
