/*
 * Reads the look and sizes of the grids from section Settings of the settings file and writes them
 * back. A GridSettingsState starts from designed values, LoadGridSettings lays over it what the
 * file holds in usable form, and SaveGridSettings turns the look and the layouts into one list of
 * keys for a single write. The spec tables for colours, due grids and record books drive both
 * directions, so loading and saving walk the same rows.
 */
#include "mainwindow/GridSettings.h"

#include "common/SettingsFile.h"
#include "common/SettingsKeys.h"
#include "platform/HomeFiles.h"
#include "platform/IniFile.h"
#include "platform/VbRuntime.h"
#include "platform/pim/PimStore.h"

#include <QFileInfo>
#include <cmath>
#include <limits>

namespace mainwindow {

namespace {

const QString kSettings = QStringLiteral("Settings");
const QString kRowHeightDefault = QStringLiteral("270");

// savedKey is for a colour written under another spelling than the one it is read by; without it
// one key serves both ways. With saved off, the colour is read but SaveGridSettings leaves it out.
GridColourSpec colourSpec(GridColour colour, const char* key, const char* styleSet, std::int32_t designed,
                          bool subject = true, bool saved = true, const char* savedKey = nullptr)
{
    const QString name = QString::fromLatin1(key);
    return {colour,
            name,
            QString::fromLatin1(styleSet),
            subject,
            designed,
            saved,
            savedKey ? QString::fromLatin1(savedKey) : name};
}

// Reads section Settings of one file; every read looks at the file afresh, as another program may write it.
class SettingsReader
{
public:
    explicit SettingsReader(const QString& path) : m_ini(path) {}
    [[nodiscard]] QString read(const QString& key, const QString& defaultValue) const
    {
        return m_ini.readString(kSettings, key, defaultValue);
    }

private:
    platform::IniFile m_ini;
};

// A whole number of twips for a column: no value for a text that is no number, is negative or is beyond what
// the file can hold.
std::optional<int> columnWidthFromText(const QString& text)
{
    const std::optional<std::int16_t> width = slotFromText(text);
    if (!width || *width < 0)
        return std::nullopt;
    return *width;
}

// The old runtime's Str() of a whole number: a blank where a minus sign would stand.
QString withSignBlank(int value)
{
    // The blank is harmless on the next load because slotFromText trims: 270 is written as " 270"
    // and read as 270.
    return value < 0 ? QString::number(value) : QStringLiteral(" ") + QString::number(value);
}

// A font size with at most four decimals and "." as the point: "9", "9.75".
QString fontSizeText(double points)
{
    QString text = QString::number(vb::roundHalfEven(points, 4), 'f', 4);
    // The point ends the stripping, so zeros of the whole part survive: 10 goes from "10.0000" to
    // "10." and then "10", while 9.75 goes from "9.7500" to "9.75".
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

// Assigns only when the text parses to a valid colour number, so the value the caller already
// holds is the fallback for a damaged entry.
void readColour(const SettingsReader& reader, const GridColourSpec& spec, const QString& defaultText,
                std::int32_t& colour)
{
    const std::optional<std::int32_t> number = common::ParseColourNumber(reader.read(spec.key, defaultText));
    if (number && common::isValidColourNumber(*number))
        colour = *number;
}

} // namespace

const std::array<GridColourSpec, kGridColourCount>& gridColourSpecs()
{
    using C = GridColour;
    // The rows have to stand in the order of GridColour, since gridColourSpec uses the enum value
    // as the index.
    static const std::array<GridColourSpec, kGridColourCount> specs{{
        colourSpec(C::Appoints, "AppointsGridColour", "APPOINTMENTS", 128, false),
        colourSpec(C::Bills, "BillsGridColour", "BILLS", 8388608, false),
        colourSpec(C::Events, "EventsGridColour", "EVENTS", 32768, false),
        colourSpec(C::Shopping, "ShoppingGridColour", "SHOPPING", 0),
        colourSpec(C::ToDo, "ToDoGridColour", "TODO", 11783167),
        colourSpec(C::Contacts, "ContactsGridColour", "PHONE", 16776960),
        colourSpec(C::Books, "BooksGridColour", "BOOKS", 8388736),
        colourSpec(C::Movies, "MoviesGridColour", "MOVIES", 8388608),
        colourSpec(C::Music, "MusicGridColour", "MUSIC", 0),
        colourSpec(C::Inventory, "InventoryGridColour", "INVENTORY", 255),
        colourSpec(C::Profile, "ProfileGridColour", "PROFILE", 12189625),
        colourSpec(C::Messages, "MessagesGridColour", "MESSAGES", 128),
        colourSpec(C::Passwords, "PasswordsGridColour", "PASSWORDS", 65280),
        colourSpec(C::Journal, "JournalGridColour", "JOURNAL", 32768),
        colourSpec(C::BackUp, "BackUpGridColour", "BACKUP", 32896, true, true, "BackupGridColour"),
        colourSpec(C::Health, "HealthGridColour", "HEALTH", 65535),
        colourSpec(C::Sport, "SportGridColour", "SPORT", 32768, true, false),
        colourSpec(C::Vehicle, "VehicleGridColour", "VEHICLE", 32896),
    }};
    return specs;
}

const GridColourSpec& gridColourSpec(GridColour colour)
{
    return gridColourSpecs()[static_cast<std::size_t>(colour)];
}

GridSettingsState::GridSettingsState(std::int32_t defaultBackColour)
{
    for (const GridColourSpec& spec : gridColourSpecs())
        colour(spec.colour) = spec.designed;
    // Has to follow the loop, which would otherwise put the table's designed 0 back over the
    // caller's background colour.
    colour(GridColour::Shopping) = defaultBackColour;
    for (const DueGridSpec& spec : dueGridSpecs()) {
        DueColumnWidths& widths = dueWidths[static_cast<std::size_t>(spec.grid)];
        // Columns count from 1 and the defaults from 0, so column 1 takes widthDefaults[0]; column
        // 0 is not touched.
        for (int column = 1; column <= spec.keyedColumns(); ++column)
            widths[static_cast<std::size_t>(column)] = spec.widthDefaults[column - 1].toInt();
    }
    // The events grid's card column has no key; this is its designed width.
    dueWidths[static_cast<std::size_t>(DueGrid::Events)][8] = 500;
}

// Both look and layouts need usable contents on entry: a missing key takes the default text given
// with its read, but a size or colour that cannot be used leaves the present value. It also writes
// the font name and rounded size back to the file, and ignores the result, so a failed write does
// not stop the load.
AppearanceSettings LoadGridSettings(const QString& iniPath, const QString& defaultBackColour, GridSettingsState& look,
                                    GridLayouts& layouts)
{
    const SettingsReader reader(iniPath);
    AppearanceSettings appearance;

    // Only this exact spelling counts, or an address book folder that can be read; nothing here turns the
    // address book off again during a run.
    appearance.useOutlook = reader.read(QStringLiteral("EmailClient"), {}) == QLatin1String("Outlook") ||
                            platform::pim::PimStore(reader.read(QStringLiteral("PimStorePath"), {})).isSetUp();

    // The settings file lies in the app home, whose files it names relative to it.
    const QString picture =
        platform::homeFilePath(reader.read(QStringLiteral("SetupPicture"), {}), QFileInfo(iniPath).absolutePath());
    // An empty path sets an empty picture and an existing file sets its path; a path with no file
    // behind it leaves backgroundPicture as AppearanceSettings constructs it.
    if (picture.isEmpty())
        appearance.backgroundPicture = QString(); // the user removed the picture in the settings dialog
    else if (QFileInfo(picture).isFile())
        appearance.backgroundPicture = picture;

    const std::optional<std::int16_t> paletteIndex =
        vb::CInt(vb::Val(reader.read(QStringLiteral("ScreenFontColour"), QStringLiteral("0"))));
    // Only 0 to 15 may index the palette; a number outside that range, or one too large for CInt,
    // keeps the button text colour as constructed.
    if (paletteIndex && *paletteIndex >= 0 && *paletteIndex < 16)
        appearance.buttonTextColour = common::buttonTextPalette()[static_cast<std::size_t>(*paletteIndex)];

    const QString fontName = reader.read(QStringLiteral("GridFontName"), QStringLiteral("Arial"));
    if (!fontName.trimmed().isEmpty())
        look.fontName = fontName;
    bool sizeOk = false;
    const double size = reader.read(QStringLiteral("GridFontSize"), QStringLiteral("9")).trimmed().toDouble(&sizeOk);
    // A zero, negative, infinite or unparsable size keeps the one look came with, and that is then
    // written below. With 9.75 the grids use 9.75 and the file gets 10.
    if (sizeOk && std::isfinite(size) && size > 0)
        look.fontSize = size;
    // The file holds the size rounded to whole points while the grids use it as read.
    (void)platform::IniFile(iniPath).writeStrings(
        kSettings, {{QStringLiteral("GridFontName"), fontName},
                    {QStringLiteral("GridFontSize"), QString::number(vb::roundHalfEven(look.fontSize))}});

    for (const GridColourSpec& spec : gridColourSpecs()) {
        std::int32_t& colour = look.colour(spec.colour);
        // The colour already in look is the default, so a missing key changes nothing; only the
        // shopping colour falls back to the background the caller passes as text.
        const QString defaultText = spec.colour == GridColour::Shopping ? defaultBackColour : QString::number(colour);
        readColour(reader, spec, defaultText, colour);
    }

    look.defaultFieldColour = reader.read(QStringLiteral("DefaultColour"), QStringLiteral("16777215"));
    look.editFieldColour = reader.read(QStringLiteral("EditColour"), QStringLiteral("65535"));

    for (const DueGridSpec& spec : dueGridSpecs()) {
        const auto index = static_cast<std::size_t>(spec.grid);
        for (int column = 1; column <= spec.keyedColumns(); ++column) {
            if (const std::optional<int> width =
                    columnWidthFromText(reader.read(spec.widthKey(column), spec.widthDefaults[column - 1])))
                look.dueWidths[index][static_cast<std::size_t>(column)] = *width;
        }
        // This refers into layouts, so the assignment below updates the table itself. look then
        // gets a copy of the slot, whether or not the file's text was usable.
        std::int16_t& slot = layouts.rowSlot(spec.grid);
        if (const std::optional<std::int16_t> height =
                slotFromText(reader.read(spec.rowHeightKey(), kRowHeightDefault)))
            slot = *height;
        look.dueRowHeights[index] = slot;
    }

    if (const std::optional<std::int16_t> height =
            slotFromText(reader.read(QStringLiteral("SUBJECTSROWHEIGHT"), kRowHeightDefault)))
        layouts.SUBJECTS = *height;
    look.subjectRowHeight = layouts.SUBJECTS;

    for (const LayoutEntrySpec& spec : layoutEntrySpecs()) {
        EntryLayout& entry = layouts[spec.entry];
        if (const std::optional<std::int16_t> height =
                slotFromText(reader.read(spec.rowHeightKey(), kRowHeightDefault)))
            entry.rowHeight = *height;
        // Stopping at readColumns leaves column 2 of the health book as layouts held it. The index
        // below is unchecked and relies on the list having its constructed listSize, which exceeds
        // readColumns in every row of the table. Unlike the due grids' widths, negative numbers
        // are accepted.
        for (int column = 1; column <= spec.readColumns; ++column) {
            if (const std::optional<std::int16_t> width =
                    slotFromText(reader.read(spec.widthKey(column), spec.defaults[column - 1])))
                entry.widths[static_cast<std::size_t>(column)] = *width;
        }
    }
    return appearance;
}

// Due column widths and the subject row height come from look, the due row heights and all
// record-book sizes from layouts, so a change has to reach the right structure before the call.
// False means the write failed, with the reason logged as a warning.
bool SaveGridSettings(const QString& iniPath, const GridSettingsState& look, const GridLayouts& layouts,
                      const QList<std::pair<QString, QString>>& alongside)
{
    platform::IniFile::KeyValues keys;
    keys.append({QStringLiteral("DefaultColour"), look.defaultFieldColour});
    keys.append({QStringLiteral("EditColour"), look.editFieldColour});
    for (const GridColourSpec& spec : gridColourSpecs()) {
        if (spec.saved)
            keys.append({spec.savedKey, QString::number(look.colour(spec.colour))});
    }
    keys.append({QStringLiteral("GridFontName"), look.fontName});
    keys.append({QStringLiteral("GridFontSize"), fontSizeText(look.fontSize)});

    for (const DueGridSpec& spec : dueGridSpecs()) {
        const auto index = static_cast<std::size_t>(spec.grid);
        for (int column = 1; column <= spec.keyedColumns(); ++column) {
            // look holds plain int widths; 40000 is written as 32767, which slotFromText accepts
            // on the next load.
            const int width = look.dueWidths[index][static_cast<std::size_t>(column)];
            keys.append({spec.widthKey(column), QString::number(clampToSlot(width))});
        }
        keys.append({spec.rowHeightKey(), withSignBlank(layouts.rowSlot(spec.grid))});
    }
    keys.append({QStringLiteral("SUBJECTSROWHEIGHT"), QString::number(clampToSlot(look.subjectRowHeight))});

    const auto appendEntry = [&](const LayoutEntrySpec& spec) {
        const EntryLayout& entry = layouts[spec.entry];
        keys.append({spec.rowHeightKey(), withSignBlank(entry.rowHeight)});
        // Walks columns, not readColumns, so the health book's column 2 is written too.
        for (int column = 1; column <= spec.columns; ++column)
            keys.append({spec.widthKey(column), withSignBlank(entry.width(column))});
    };
    // The inventory goes first, then the vehicle, then the rest in table order.
    appendEntry(layoutEntrySpec(LayoutEntry::INVENTORY));
    appendEntry(layoutEntrySpec(LayoutEntry::VEHICLE));
    for (const LayoutEntrySpec& spec : layoutEntrySpecs()) {
        if (spec.entry != LayoutEntry::INVENTORY && spec.entry != LayoutEntry::VEHICLE)
            appendEntry(spec);
    }
    // The caller's own keys go last and share the one write, so its result covers them as well.
    keys.append(alongside);

    const platform::IniWriteResult result = platform::IniFile(iniPath).writeStrings(kSettings, keys);
    if (!result.ok())
        qWarning("Grid settings not saved: %s", qUtf8Printable(result.message));
    return result.ok();
}

} // namespace mainwindow
