/*
 * Finds what a record holds that its exchange file does not carry, and puts it into words for the
 * user. Fixed tables pair database columns with wording, and the record's layout selects the table
 * that applies. Columns are checked row by row, while related tables are queried once for a whole
 * book and give a map by record key. The results for single records are then added up into counts,
 * from which the closing sentence is built.
 */
#include "exchange/LeftOut.h"

#include "common/DbValues.h"
#include "common/RecordDetails.h"
#include "data/basDatabase.h"
#include "platform/rtf/RtfText.h"

#include <QSet>
#include <cstring>

namespace exchange {

namespace {

// Each entry gives a column, its wording, whether it is a yes/no box, and whether the import sets
// it by itself. Columns may share a wording: leftOutOf names it once per record, so a contact with
// three birthday e-mail ticks counts as one contact.
constexpr LeftOutField kContactsLeftOut[] = {
    {"NOTES", "notes"},
    {"FILENAME", "picture"},
    {"REFERREDBY", "referred by"},
    {"RADIOTELEPHONENUMBER", "radio telephone number"},
    {"ISDNNUMBER", "ISDN number"},
    {"EMAIL4ADDRESS", "fourth e-mail address"},
    {"EMAIL4DISPLAYNAME", "fourth e-mail display name"},
    {"NETMEETINGALIAS", "NetMeeting alias"},
    {"NETMEETINGSERVER", "NetMeeting server"},
    {"DOB1EMAIL", "birthday e-mail tick", true},
    {"DOB2EMAIL", "birthday e-mail tick", true},
    {"DOB3EMAIL", "birthday e-mail tick", true},
    {"DOB4EMAIL", "birthday e-mail tick", true},
    {"DOB5EMAIL", "birthday e-mail tick", true},
    {"DOB6EMAIL", "birthday e-mail tick", true},
    {"DOB7EMAIL", "birthday e-mail tick", true},
    {"DOB8EMAIL", "birthday e-mail tick", true},
    {"DOBCARD1", "birthday card tick", true},
    {"DOBCARD2", "birthday card tick", true},
    {"DOBCARD3", "birthday card tick", true},
    {"DOBCARD4", "birthday card tick", true},
    {"DOBCARD5", "birthday card tick", true},
    {"DOBCARD6", "birthday card tick", true},
    {"DOBCARD7", "birthday card tick", true},
    {"DOBCARD8", "birthday card tick", true},
    {"ANNIVERSARY1EMAIL", "anniversary e-mail tick", true},
    {"ANNIVERSARY2EMAIL", "anniversary e-mail tick", true},
    {"ANNIVERSARY3EMAIL", "anniversary e-mail tick", true},
    {"ANNIVERSARY4EMAIL", "anniversary e-mail tick", true},
    {"ANNIVERSARY5EMAIL", "anniversary e-mail tick", true},
    {"ANNIVERSARY6EMAIL", "anniversary e-mail tick", true},
    {"PRINT", "Print tick", true, true},
    {"EMERGENCY", "Emergency tick", true},
    {"CHRISTMASCARD", "Christmas Card tick", true},
    {"PRINTADDRESSBOOK", "address book tick", true},
};
// Columns listed here are not reported to the user, since leftOutOf goes through the left-out list
// alone.
constexpr const char* kContactsOwn[] = {
    "ID",
    "CONVERSATIONINDEX",
    "CONVERSATIONTOPIC",
    "CREATIONTIME",
    "EMAIL3ADDRESSTYPE",
    "FORMDESCRIPTION",
    "INTERNETFREEBUSYADDRESS",
    "LASTFIRSTNOSPACE",
    "LASTFIRSTNOSPACEANDSUFFIX",
    "LASTFIRSTNOSPACECOMPANY",
    "LASTFIRSTSPACEONLY",
    "LASTFIRSTSPACEONLYCOMPANY",
    "LASTMODIFICATIONTIME",
    "ENTRYID",
    "USERSNAME",
    "NEWIMPORT",
    "INVISIBLE",
    "ACTIVE",
    "SORTKEY",
};

constexpr LeftOutField kMoviesLeftOut[] = {
    {"CLASSIFICATION", "classification"},
    {"CATEGORY", "category"},
    {"SEEN", "Seen tick", true},
    {"DATESEEN", "date seen"},
    {"HAVECOPY", "Own Copy tick", true},
    {"STORAGEID", "library number"},
    {"MEDIA", "media type"},
    {"ONLOAN", "on loan"},
    {"SOUNDFILENAME", "sound file"},
};
constexpr LeftOutField kMusicLeftOut[] = {
    {"RATING", "rating"},
    {"CLASSIFICATION", "classification"},
    {"CATEGORY", "category"},
    {"HAVECOPY", "Own Copy tick", true},
    {"STORAGEID", "library number"},
    {"ONLOAN", "on loan"},
    {"SOUNDFILENAME", "sound file"},
};
constexpr LeftOutField kBooksLeftOut[] = {
    {"CATEGORY", "category"},        {"READ", "Read tick", true},
    {"DATEREAD", "date read"},       {"HAVECOPY", "Own Copy tick", true},
    {"STORAGEID", "library number"}, {"ONLOAN", "on loan"},
    {"FILENAME", "picture"},
};
// USERNAME and PASSWORD are named by no window; UsersName is the user who added the row.
constexpr const char* kCollectionOwn[] = {"ID", "USERNAME", "PASSWORD", "USERSNAME"};
constexpr const char* kBooksOwn[] = {"ID", "USERNAME", "PASSWORD"};

constexpr LeftOutField kRecipesLeftOut[] = {
    {"PREPTIME", "preparation time"},
    {"COOKTIME", "cooking time"},
    {"YIELD", "yield"},
    {"FULLRECIPE", "full recipe"},
};
// The recipe's ID travels as the link of its lines.
constexpr const char* kRecipesOwn[] = {"PASSWORD", "USERSNAME"};
// leftOutDetails passes over the tables named here, so ingredients are not reported as missing
// from a recipe file.
constexpr const char* kRecipeLines[] = {"INGREDIENTS"};

// The second value is the book code by which the detail tables are looked up. The empty last list
// means that no detail table travels with the file, so each one found for the book is reported.
const FileFields kContactsFields{"CONTACTS", "P", kContactsLeftOut, kContactsOwn, {}};
const FileFields kMoviesFields{"MOVIES", "V", kMoviesLeftOut, kCollectionOwn, {}};
const FileFields kMusicFields{"MUSIC", "U", kMusicLeftOut, kCollectionOwn, {}};
const FileFields kBooksFields{"BOOKS", "K", kBooksLeftOut, kBooksOwn, {}};
const FileFields kRecipesFields{"RECIPE", "R", kRecipesLeftOut, kRecipesOwn, kRecipeLines};
// The lines go with their recipes: what they leave out is said of the recipe.
const FileFields kIngredientsFields{"INGREDIENTS", "", {}, {}, {}};

// Slots with any other rule are passed over when leftOutOf looks for blanks.
bool carried(const Slot& slot)
{
    return slot.rule == SlotRule::Field || slot.rule == SlotRule::Key || slot.rule == SlotRule::Date;
}

bool holdsValue(const LeftOutField& field, const QVariant& value)
{
    // A tick is a value; an unticked box holds none (the import ticks Print on every contact it adds).
    if (field.yesNo)
        return value.toBool() && !field.importGives;
    // Text made of blanks alone counts as empty, so it is not reported as lost.
    return !common::db::text(value).trimmed().isEmpty();
}

} // namespace

// Layouts are told apart by the text of their file name, not by address, so a copy of a layout
// finds the same fields. A layout that matches none of the five gets the empty ingredients entry,
// and nothing is reported for it.
const FileFields& fileFields(const RecordLayout& layout)
{
    const auto is = [&layout](const RecordLayout& other) { return std::strcmp(layout.fileName, other.fileName) == 0; };
    if (is(contactsLayout()))
        return kContactsFields;
    if (is(moviesLayout()))
        return kMoviesFields;
    if (is(musicLayout()))
        return kMusicFields;
    if (is(booksLayout()))
        return kBooksFields;
    if (is(recipesLayout()))
        return kRecipesFields;
    return kIngredientsFields;
}

// A table without wording of its own appears under its table name, so it is still reported.
QString detailWords(const QString& table)
{
    if (table.compare(QLatin1String("Tracks"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("tracks");
    if (table.compare(QLatin1String("ContactData"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("picture sets");
    return table;
}

// Notes a field whose text begins or ends with blanks, judged by whether trimming shortens it: "
// Ann" goes from 4 characters to 3 and is noted, while "Ann Lee" keeps its 7 and is not. Rich text
// is passed over, and a field is noted once.
void noteBlanks(RecordLeftOut& leftOut, const char* field, const QString& text)
{
    if (text.isEmpty() || rtf::isRtf(text))
        return;
    const QString trimmed = text.trimmed();
    // A text of blanks alone holds nothing a reader sees.
    if (trimmed.isEmpty() || trimmed.size() == text.size())
        return;
    if (const QString name = QString::fromLatin1(field); !leftOut.blanks.contains(name))
        leftOut.blanks << name;
}

// Empties the rows as it goes: their cells, and with `leftOut` given their left-out notes too, are
// moved away and must not be read from `rows` afterwards. Notes are appended in row order, so they
// line up with the cells only if the list was empty before.
QList<QStringList> takeCells(QList<RecordRow>& rows, QList<RecordLeftOut>* leftOut)
{
    QList<QStringList> cells;
    cells.reserve(rows.size());
    for (RecordRow& row : rows) {
        cells << std::move(row.cells);
        if (leftOut)
            *leftOut << std::move(row.leftOut);
    }
    return cells;
}

// Makes two separate checks: carried text fields whose outer blanks are noted, then columns the
// file has no place for. `row` must contain all the columns that both lists name.
RecordLeftOut leftOutOf(const RecordLayout& layout, const dao::Recordset& row)
{
    RecordLeftOut leftOut;
    for (const Slot& slot : layout.slots) {
        // Date slots are carried too, but blanks around a date are not noted.
        if (slot.kind == SlotKind::Text && carried(slot) && slot.rule != SlotRule::Date)
            noteBlanks(leftOut, slot.field, common::db::text(row.get(slot.field)));
    }
    for (const LeftOutField& field : fileFields(layout).leftOut) {
        const QString words = QString::fromLatin1(field.words);
        if (holdsValue(field, row.get(field.field)) && !leftOut.fields.contains(words))
            leftOut.fields << words;
    }
    return leftOut;
}

// Runs one query per detail table instead of one per record. The map is keyed by the number in the
// table's key field, and a record without left-out details has no entry. When a query fails, what
// was gathered is dropped and the error returned.
dao::Result<QHash<qint64, QStringList>> leftOutDetails(dao::Database& db, const RecordLayout& layout)
{
    const FileFields& file = fileFields(layout);
    QHash<qint64, QStringList> details;
    for (const common::RecordDetailTable& detail : common::recordDetailTables(QString::fromLatin1(file.bookCode))) {
        const bool goes = std::ranges::any_of(file.carriedDetails, [&detail](const char* table) {
            return detail.table.compare(QLatin1String(table), Qt::CaseInsensitive) == 0;
        });
        if (goes)
            continue;
        const QString words = detailWords(detail.table);
        const dao::Status status =
            data::forEachRow(db, QStringLiteral("SELECT DISTINCT [%1] FROM [%2]").arg(detail.keyField, detail.table),
                             {}, [&](const dao::Recordset& rs) {
                                 QStringList& of = details[rs.get(detail.keyField).toLongLong()];
                                 // Two tables with the same wording are named once for a record.
                                 if (!of.contains(words))
                                     of << words;
                             });
        if (!status)
            return status.error();
    }
    return details;
}

// Call once per record: the counts are numbers of records and are right only because `fields`
// holds each wording once. Wordings keep the order in which they first came up, which is also
// their order in the sentence.
void LeftOutList::add(const QString& recordName, const RecordLeftOut& leftOut)
{
    for (const QString& words : leftOut.fields) {
        const auto known = std::ranges::find_if(m_counts, [&words](const auto& c) { return c.first == words; });
        if (known == m_counts.end())
            m_counts.append({words, 1});
        else
            ++known->second;
    }
    if (!leftOut.blanks.isEmpty())
        m_blanks << namedWithCutFields(recordName, leftOut.blanks);
}

// With "notes" counted 3 times and "picture" once, and "contact" and "contacts" passed in, the
// result is "notes of 3 contacts and picture of 1 contact". From three parts on, commas separate
// all but the last two.
QString LeftOutList::listed(const QString& one, const QString& many) const
{
    QStringList parts;
    for (const auto& [words, records] : m_counts)
        parts << QStringLiteral("%1 of %2 %3").arg(words).arg(records).arg(records == 1 ? one : many);
    if (parts.isEmpty())
        return {};
    return parts.size() == 1 ? parts.first()
                             : parts.mid(0, parts.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
                                   parts.constLast();
}

QString LeftOutList::notCarried(const QString& one, const QString& many) const
{
    // Without this return, text[0] below would reach into an empty string.
    if (m_counts.isEmpty())
        return {};
    QString text = listed(one, many);
    text[0] = text.at(0).toUpper();
    // The verb follows the number of different wordings, not of records: one wording takes "is",
    // several take "are".
    return text + (m_counts.size() == 1 ? QStringLiteral(" is not part of this file.")
                                        : QStringLiteral(" are not part of this file."));
}

} // namespace exchange
