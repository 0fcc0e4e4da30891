/*
 * Builds a fixed table of cards, each tying a short code to a database path, a table, the fields
 * to read and the lines to print, and reads single records to fill such lines. A card is found by
 * its code with bookCard, its record is fetched by ID with readRecordById, and fieldText then
 * takes the text of one field from that record. Card lines, field lists and database columns
 * differ in letter case, so records are keyed by upper-case names and fieldText looks them up the
 * same way. The card list is built once and shared; the reads keep no state here.
 */
#include "mainwindow/BookCards.h"

#include "common/DbValues.h"
#include "common/KeptConnection.h"

namespace mainwindow {

namespace {

using Kind = BookCardLine::Kind;
using data::AppGlobals;

// The options come before the condition here, while value() and wrapped() take the condition
// first; mind the order when moving arguments between them.
BookCardLine label(const QString& text, unsigned options = 0, const QString& when = {})
{
    return {Kind::Label, text, {}, when, options};
}

// Takes several fields for one line, as the name card of code "L" does with OTHERNAMES and
// SURNAME.
BookCardLine value(const QStringList& fields, const QString& when = {}, unsigned options = 0)
{
    return {Kind::Value, {}, fields, when, options};
}

BookCardLine wrapped(const QString& field, const QString& when = {}, unsigned options = 0)
{
    return {Kind::Wrapped, {}, {field}, when, options};
}

// A label and the value line of one field, both printed only when `when` is filled.
QList<BookCardLine> pair(const QString& text, const QString& field, const QString& when = {}, unsigned options = 0)
{
    // The options reach the label only; the value line keeps none. A value that needs an option is
    // therefore written out with value(), as TITLE of card "V" is.
    return {label(text, options, when), value({field}, when)};
}

QList<BookCard> makeCards()
{
    const QList<BookCardLine> nameCard = pair("NAME", "USERNAME");
    // The entries are filled by position, so the order of the members matters. A path is given as
    // the address of an AppGlobals member, so this lasting list does not freeze the path's text. A
    // field that a line prints must also stand in the card's field list, or a read limited to that
    // list will not bring it.
    return {
        {"I",
         &AppGlobals::DataPath,
         "Inventory",
         {"Item", "SERIALNUM", "LOCATION", "Filename"},
         true,
         false,
         pair("ITEM", "ITEM") + pair(" SERIAL #", "SERIALNUM", "SERIALNUM") +
             QList<BookCardLine>{label(" LOCATION", 0, "LOCATION"), wrapped("LOCATION", "LOCATION")}},
        {"L",
         &AppGlobals::DataPath,
         "PROFILE",
         {"Surname", "OtherNames", "Filename"},
         true,
         false,
         {label("NAME"), value({"OTHERNAMES", "SURNAME"})}},
        {"V",
         &AppGlobals::MovieDBPath,
         "Movies",
         {"Title", "Stars", "Producer", "Director", "Filename"},
         true,
         false,
         {label("TITLE ", KeepLine), value({"TITLE"}, {}, TitleValue), label("STARS", AtLeftMargin | RaiseLine),
          wrapped("STARS", {}, BreaksToBlanks), label(" DIRECTOR/S"), wrapped("DIRECTOR", {}, BreaksToBlanks),
          label(" PRODUCER/S"), wrapped("PRODUCER", {}, BreaksToBlanks)}},
        {"Q", &AppGlobals::SportsDBPath, "GENERAL", {"USERNAME", "Filename"}, true, false, nameCard},
        {"O", &AppGlobals::HowToDBPath, "HEALTH", {"USERNAME", "Filename"}, true, false, nameCard},
        {"MV",
         &AppGlobals::HowToDBPath,
         "MOTORVEHICLE",
         {"VEHICLEMAKE", "VEHICLEMODEL", "YEAR", "COLOUR", "LICENCENO", "Filename"},
         true,
         false,
         pair("MAKE", "VEHICLEMAKE") + pair(" MODEL", "VEHICLEMODEL") + pair(" YEAR", "YEAR", "YEAR") +
             pair(" COLOUR", "COLOUR", "COLOUR", ColourSpelling)},
        {"Z",
         &AppGlobals::GardenDBPath,
         "GARDEN",
         {"Category", "PlantName", "Filename"},
         true,
         false,
         pair("PLANT", "PLANTNAME") + pair(" CATEGORY", "CATEGORY")},
        {"K",
         &AppGlobals::BooksDBPath,
         "BOOKS",
         {"Title", "Author", "Filename"},
         true,
         false,
         pair("TITLE", "TITLE") + pair("AUTHOR", "AUTHOR", {}, AtLeftMargin)},
        {"U",
         &AppGlobals::MusicDBPath,
         "MUSIC",
         {"Title", "ARTIST", "Filename"},
         true,
         false,
         pair("TITLE", "TITLE") + pair("ARTIST", "ARTIST", {}, AtLeftMargin)},
        {"R",
         &AppGlobals::RecipeDBPath,
         "RECIPE",
         {"Title", "SOURCE", "Category", "Filename"},
         true,
         false,
         pair("RECIPE", "TITLE") + pair(" CATEGORY", "CATEGORY") + pair(" SOURCE", "SOURCE")},
        {"Y",
         &AppGlobals::HowToDBPath,
         "HOWTO",
         {"SUBJECT", "HOWTO"},
         false,
         true,
         {label("SUBJECT "), wrapped("SUBJECT"), label(" HOW TO "), wrapped("HOWTO")}},
    };
}

} // namespace

const QList<BookCard>& bookCards()
{
    // Built at the first call and kept until the program ends, so pointers from bookCard() stay
    // valid and may be held.
    static const QList<BookCard> cards = makeCards();
    return cards;
}

// The code must match exactly, letter case included; an unknown code gives nullptr, which the
// caller has to check.
const BookCard* bookCard(const QString& code)
{
    for (const BookCard& card : bookCards()) {
        if (card.code == code)
            return &card;
    }
    return nullptr;
}

// A field that the record lacks is handed on as an invalid QVariant, the same as one stored
// without a value.
QString fieldText(const RecordFields& record, const QString& name)
{
    return common::db::text(record.value(name.toUpper()));
}

// Three outcomes are kept apart: an error when the read fails, an empty optional when no row has
// the ID, and otherwise the record. `open` may be null; when its read succeeds, `path` is not
// used.
dao::Result<std::optional<RecordFields>> readRecordById(const QString& path, const QString& table,
                                                        const QStringList& fields, qint64 id, dao::Database* open)
{
    QString list = QStringLiteral("*");
    // Brackets let names that are reserved words or hold blanks pass: Title and Author become
    // "[Title],[Author]". Without fields the star reads every column. Only the ID is bound as a
    // parameter; table and field names become part of the SQL text.
    if (!fields.isEmpty())
        list = QLatin1Char('[') + fields.join(QStringLiteral("],[")) + QLatin1Char(']');
    // Through a connection open already: the file is not opened and its catalogue read again at each row.
    const QString sql = QStringLiteral("select %1 from [%2] WHERE [ID]=?").arg(list, table);
    if (open) {
        // The row's values alone: a recordset would first describe each of a contact's two hundred fields.
        QStringList names;
        std::vector<QVariantList> rows;
        // A failed read here is not reported: control falls through to the kept connection, whose
        // result then decides. A successful read without rows is final and is not tried again.
        if (open->readRows(sql, {id}, names, rows).ok()) {
            if (rows.empty())
                return std::optional<RecordFields>();
            RecordFields record;
            // Names and values are matched by position; a row shorter than the names leaves
            // invalid values instead of reading past its end.
            for (qsizetype i = 0; i < names.size(); ++i)
                record.insert(names[i].toUpper(), rows.front().value(i));
            return std::optional<RecordFields>(std::move(record));
        }
    }
    auto rs = common::db::KeptConnection::forDetails().snapshot(path, sql, {id});
    if (!rs)
        return rs.error();
    if (rs->recordCount() == 0)
        return std::optional<RecordFields>();
    RecordFields record;
    // A field whose value cannot be read is stored as an empty QVariant, so one bad column does
    // not cost the whole record.
    for (int i = 0; i < rs->fieldCount(); ++i)
        record.insert(rs->fieldName(i).toUpper(), rs->value(i).valueOr(QVariant()));
    return std::optional<RecordFields>(std::move(record));
}

} // namespace mainwindow
