#include "exchange/OutlookExchange.h"

#include "common/CardBatch.h"
#include "common/CardSync.h"
#include "common/ContactCard.h"
#include "common/DbValues.h"
#include "common/OrderedWork.h"
#include "common/RowsById.h"
#include "data/CardLinks.h"
#include "data/ContactOrderKeys.h"
#include "data/basDatabase.h"
#include "exchange/ExchangeFiles.h"
#include "exchange/SeenCardFiles.h"
#include "platform/AppHome.h"
#include "platform/NameOrder.h"
#include "platform/PrivateFile.h"
#include "platform/TextCut.h"
#include "platform/VbRuntime.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace exchange::outlook {

namespace {

using common::orderedWork;
using platform::pim::PimStore;

constexpr int kListedReference = 5000; // the preview's percentage counts against this many contacts

int percentOf(qsizetype done, qsizetype total)
{
    if (total <= 0)
        return 0;
    return static_cast<int>(std::clamp<qint64>(done * 100 / total, 0, 100));
}

// Hands the indicator a percentage only when it changes: the window lets events through at each one, which
// for every one of twenty thousand rows would cost more than writing them.
class Steps
{
public:
    explicit Steps(const Progress& progress) : m_progress(progress) {}
    void operator()(int percent)
    {
        if (m_progress && percent != m_last)
            m_progress(percent);
        m_last = percent;
    }

private:
    const Progress& m_progress;
    int m_last = -1;
};

QString versionKey(const QString& key, const QString& time)
{
    return key + u'\x1f' + time.left(22);
}

// The fields the import sets: each column's field (numbered as the column), then those set by name.
enum NamedField : qint16 {
    kFirstName = kColumnCount,
    kMiddleName,
    kLastName,
    kCompanyName,
    kBirthday,
    kDobOtherName,
    kDobSurname,
    kCategories,
    kCategory,
    kFileAs,
    kSortName,
    kFullName,
    kContact,
    kSortKey,
    kPrivate,
    kNewImport,
    kNotes,
    kFieldCount
};

// The name of each of those fields, made once: a run names a hundred fields for each of thousands of rows.
const std::array<QString, kFieldCount>& fieldNames()
{
    static const std::array<QString, kFieldCount> names = [] {
        std::array<QString, kFieldCount> out;
        for (const Column& column : columns())
            out[static_cast<std::size_t>(column.index)] = QString::fromLatin1(column.field);
        constexpr std::array<const char*, kFieldCount - kColumnCount> kNamed{
            "FirstName",  "MiddleName", "LastName", "CompanyName", "Birthday", "DOBOTHERNAME",
            "DOBSURNAME", "Categories", "Category", "FileAs",      "SORTNAME", "Fullname",
            "Contact",    "SORTKEY",    "Private",  "NEWIMPORT",   "NOTES"};
        for (std::size_t i = 0; i < kNamed.size(); ++i)
            out[kColumnCount + i] = QString::fromLatin1(kNamed[i]);
        return out;
    }();
    return names;
}

// The width of each of those fields in Contacts (0: not cut), looked up once for a run, for cutting every
// written text.
using FieldWidths = std::array<int, kFieldCount>;

struct ContactFields
{
    FieldWidths widths{};
    // Every value a run writes keeps its field's stored rules by itself: texts cut to the size of their text
    // field, into fields that take empty texts; the private mark into a Yes/No field; the import mark (1) into
    // a number field. No other field, and no field with a rule of its own.
    bool rulesKept = true;
    // The book has the contacts' order key (a book from before it may lack it): a run writes each row's key.
    bool keyed = false;
};

dao::Result<ContactFields> contactFields(dao::Database& db)
{
    auto def = db.tableDef(QStringLiteral("Contacts"));
    if (!def)
        return def.error();
    QHash<QString, const dao::Field*> byName; // by the stored spelling and in capitals
    for (const dao::Field& field : def->fields()) {
        byName.insert(field.name(), &field);
        byName.insert(field.name().toUpper(), &field);
    }
    ContactFields out;
    for (std::size_t i = 0; i < out.widths.size(); ++i) {
        const QString& name = fieldNames()[i];
        const dao::Field* field = byName.value(name, byName.value(name.toUpper()));
        if (i == kSortKey)
            out.keyed = field != nullptr;
        if (!field && i == kSortKey)
            continue;
        if (!field) {
            out.rulesKept = false;
            continue;
        }
        const dao::DataType type = field->type();
        out.widths[i] = type == dao::DataType::Text && field->size() > 0 ? field->size() : 0;
        bool kept = false;
        if (i == kPrivate)
            kept = type == dao::DataType::Boolean;
        else if (i == kNewImport)
            kept = type == dao::DataType::Byte || type == dao::DataType::Integer || type == dao::DataType::Long;
        else
            kept = ((type == dao::DataType::Text && field->size() > 0) || type == dao::DataType::Memo) &&
                   field->allowZeroLength();
        out.rulesKept = out.rulesKept && kept && field->validationRule().isEmpty();
    }
    return out;
}

QVariant cutTo(int width, const QString& text)
{
    // As textParam gives it, without passing the text through copies: a run writes two million of them.
    if (text.isNull())
        return common::db::textParam(text);
    if (width > 0 && text.size() > width)
        return QVariant(platform::cutToWidth(text, width));
    return QVariant(text);
}

// A cell of the row, without a copy; a missing one is null, as QList::value gives it.
const QString& cellAt(const QStringList& cells, qsizetype i)
{
    static const QString missing;
    return i < cells.size() ? cells.at(i) : missing;
}

// One of the engine's settings, given a value for a run; the connection's own value comes back afterwards. A password
// file is held in memory whole, and each statement outside a transaction saves it, so it is left alone (it keeps its
// temporary storage in memory already).
class SettingForRun
{
public:
    SettingForRun(dao::Database& db, QLatin1StringView name, qint64 value) : m_db(db), m_name(name)
    {
        if (db.isProtected())
            return;
        (void)data::forEachRow(db, QStringLiteral("PRAGMA %1").arg(m_name), {},
                               [this](const dao::Recordset& rs) { m_before = rs.get(m_name); });
        if (m_before.isValid() && m_before.toLongLong() != value)
            (void)m_db.execute(QStringLiteral("PRAGMA %1=%2").arg(m_name).arg(value));
        else
            m_before = QVariant();
    }
    ~SettingForRun()
    {
        if (m_before.isValid())
            (void)m_db.execute(QStringLiteral("PRAGMA %1=%2").arg(m_name).arg(m_before.toLongLong()));
    }
    SettingForRun(const SettingForRun&) = delete;
    SettingForRun& operator=(const SettingForRun&) = delete;

private:
    dao::Database& m_db;
    QLatin1StringView m_name;
    QVariant m_before;
};

// A check of the connection's that a run does itself for its own rows, off while it writes them and only then: back
// before the window lets events through (checked) and at the end.
class OffWhileWriting
{
public:
    // `turn(off)` turns the check off or on; false when it could not.
    OffWhileWriting(std::function<bool(bool off)> turn, bool doneHere) : m_turn(std::move(turn)), m_on(doneHere)
    {
        set(m_on);
    }
    ~OffWhileWriting() { set(false); }
    OffWhileWriting(const OffWhileWriting&) = delete;
    OffWhileWriting& operator=(const OffWhileWriting&) = delete;

    // Runs `show` with the check back.
    void checked(const std::function<void()>& show)
    {
        set(false);
        show();
        set(m_on);
    }

private:
    void set(bool off)
    {
        if (m_off != off && m_turn(off))
            m_off = off;
    }

    std::function<bool(bool off)> m_turn;
    bool m_on;
    bool m_off = false;
};

// The engine checks the stored rules of each of the table's two hundred fields on every row written: left out
// where the run's values keep them by themselves (ContactFields::rulesKept).
OffWhileWriting rowsOwnRules(dao::Database& db, bool rulesKept)
{
    return {[&db](bool off) {
                return db
                    .execute(off ? QStringLiteral("PRAGMA ignore_check_constraints=ON")
                                 : QStringLiteral("PRAGMA ignore_check_constraints=OFF"))
                    .ok();
            },
            rulesKept};
}

// The book's triggers clear the order key of a contact added or renamed, for the next reading of a list to fill:
// the work of a writer that does not know the key. A run that writes each row's key itself turns them off on its
// connection, as they cost each row a trigger and a statement journal (a third of the run).
OffWhileWriting keysWrittenHere(dao::Database& db, bool keyed)
{
    return {[&db](bool off) {
                db.setTriggersOn(!off);
                return true;
            },
            keyed};
}

// The fields a row sets, numbered as above, and their values, in the order they are written.
struct RowFields
{
    QVarLengthArray<qint16, kFieldCount> ids;
    QVariantList values;
    QString base; // the contact's agreed state with its card, as the link keeps it: a new one's, or `carried`'s
    // A linked contact's settled plan carried out on its mapped fields where they were mapped: whether the card
    // changed any, whether its photo comes in, and the contact's key once written.
    struct Carried
    {
        bool write = false;
        bool photoTaken = false;
        QString sortName;
    };
    std::optional<Carried> carried;
    bool cardPhoto = false; // the card has a photo (a new contact's picture)
    QStringList leftOut;    // what the card holds beyond the book, in words
};

// The full name in the book's own form: a person's surname in the name case and the first names as written
// ("O'BRIEN, Seán"), as the contacts window makes it; a company's name wholly in the name case.
QString bookFullName(const QString& fileAs, bool person, bool upperCase)
{
    const qsizetype comma = fileAs.indexOf(QLatin1String(", "));
    if (!upperCase || !person || comma < 0)
        return nameCase(fileAs, upperCase);
    return nameCase(fileAs.first(comma), upperCase) + fileAs.sliced(comma);
}

// A row's business mark: a card marked as an organisation's is a business contact too.
bool businessCells(const QStringList& c, const QString& lastName)
{
    return businessRow(c.value(23), lastName, c.value(26), c.value(kKindCell) == u"org");
}

// The full name of a row whose file-as is the book's own key (the card gave none, or it came from this book): the
// one a typed name gets. None for any other row, which takes the full name of its file-as.
std::optional<QString> typedFullName(const QStringList& c, bool upperCase)
{
    const contacts::NameBoxes named = rowNames(c, businessCells(c, nameCase(c.value(2), upperCase)), upperCase);
    if (!named.sortName.trimmed().isEmpty() && c.value(kFileAsColumn) == contacts::cutKey(named.sortName))
        return named.fullName;
    return std::nullopt;
}

// The fields a written row sets, by the import's rules, into `out`; `typedFull` is the row's typedFullName. It reads
// nothing but its arguments, so rows are mapped on several threads at once.
void mapFields(const QStringList& c, const RuleSettings& settings, const ContactFields& fields,
               const std::optional<QString>& typedFull, RowFields& out)
{
    const FieldWidths& widths = fields.widths;
    out.ids.clear();
    out.values.clear();
    out.values.reserve(kFieldCount + 1); // and the ID of an update
    const auto set = [&](int field, const QString& text) {
        out.ids.append(static_cast<qint16>(field));
        out.values << cutTo(widths[static_cast<std::size_t>(field)], text);
    };
    const QString firstName = c.value(0);
    const QString lastName = nameCase(c.value(2), settings.upperCase);
    const bool business = businessCells(c, lastName);
    set(kFirstName, firstName);
    set(kMiddleName, c.value(1));
    set(kLastName, lastName);
    set(kCompanyName, nameCase(c.value(4), settings.upperCase));
    if (isDateText(c.value(8))) {
        set(kBirthday, c.value(8));
        if (!firstName.isEmpty() && !lastName.isEmpty()) {
            set(kDobOtherName, firstName);
            set(kDobSurname, lastName);
        }
    }
    for (const Column& column : columns()) {
        const int i = column.index;
        const QString& cell = cellAt(c, i);
        switch (i) {
        case 0: // names, birthday: above
        case 1:
        case 2:
        case 4:
        case 8:
        case 44: // FULLNAME comes from FILE AS, below
            continue;
        case 9: // the card's notes are the notes box's
            set(kNotes, cell);
            continue;
        case 10:
        case 20:
            if (!cell.trimmed().isEmpty())
                set(i, cell);
            continue;
        case 49:
            if (cell != cellAt(c, 58))
                set(i, cell);
            continue;
        case 23: {
            // The list is the contact's Categories; its first one the category the book files it under.
            set(kCategories, cell);
            const qsizetype end =
                std::ranges::find_if(cell, [](QChar ch) { return ch == u',' || ch == u';'; }) - cell.cbegin();
            set(kCategory, cell.first(end).trimmed());
            continue;
        }
        case 41:
            set(kFileAs, cell);
            set(kSortName, cell);
            if (fields.keyed) { // the order key of the name as stored
                out.ids.append(kSortKey);
                out.values << common::db::textParam(platform::nameOrderKey(out.values.constLast().toString()));
            }
            continue;
        default:
            set(i, cell);
        }
    }
    QString fullName = c.value(kFileAsColumn);
    if (fullName.trimmed().isEmpty())
        fullName = c.value(45);
    if (const QString own = c.value(kOwnFullNameCell); !own.isEmpty())
        set(kFullName, own); // the full name the card's book keeps, as it keeps it
    else if (typedFull)
        set(kFullName, *typedFull);
    else
        set(kFullName, bookFullName(fullName, !business, settings.upperCase));
    set(kContact, c.value(kContactPersonCell));
    out.ids << kPrivate << kNewImport;
    out.values << !business << 1;
}

// The numbers the mapping may leave out of a row (the telephone rules above: a blank business number, a second home
// number equal to the first).
constexpr int kNumbersLeftOut[] = {10, 20, 49};

// The state a new contact and its card agree on: the card's terms, but for a value the mapping left out of the row,
// which the book does not hold; so the export never takes it out of the card, and a later change of the card brings
// it in.
// Made for every new contact of a first import, as the link keeps it, with the book's key beside it
// (contacts::withBookKeys): straight from the card's terms as listed, the values it holds alone (the table keeps no
// empty term), without a map of them.
QString agreedTextOfNewRow(const QStringList& c, const RowFields& row, const QString& sortName)
{
    static const QString bookKey = contacts::withBookKeys({}, {}).firstKey();
    QList<std::pair<QStringView, QStringView>> fields;
    fields.reserve(48);
    for (const QStringView pair : qTokenize(QStringView(cellAt(c, kTermsCell)), u'\x1e', Qt::SkipEmptyParts)) {
        const qsizetype at = pair.indexOf(u'\x1f');
        if (at > 0 && at + 1 < pair.size())
            fields.append({pair.first(at), pair.sliced(at + 1)});
    }
    for (const Column& column : columns()) {
        const int i = column.index;
        if (std::ranges::find(kNumbersLeftOut, i) != std::end(kNumbersLeftOut) && !cellAt(c, i).isEmpty() &&
            !row.ids.contains(static_cast<qint16>(i))) {
            const QString left = QString::fromLatin1(column.field).toUpper();
            fields.removeIf([&left](const auto& field) { return field.first == left; });
        }
    }
    fields.append({bookKey, sortName});
    // In the order of a map's keys; a term the cell gives twice keeps its last value, as a map would.
    std::stable_sort(fields.begin(), fields.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const auto last =
        std::unique(fields.rbegin(), fields.rend(), [](const auto& a, const auto& b) { return a.first == b.first; });
    fields.erase(fields.begin(), last.base());
    return data::baseTextOfTexts(fields);
}

QString statementText(const QStringList& fields, bool update)
{
    QString sql;
    sql.reserve(64 + 40 * fields.size());
    if (update) {
        sql += QLatin1String("UPDATE [CONTACTS] SET ");
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (i > 0)
                sql += u',';
            sql += u'[';
            sql += fields.at(i);
            sql += QLatin1String("]=?");
        }
        sql += QLatin1String(" WHERE [ID]=?");
        return sql;
    }
    sql += QLatin1String("INSERT INTO [CONTACTS] (");
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            sql += u',';
        sql += u'[';
        sql += fields.at(i);
        sql += u']';
    }
    sql += QLatin1String(") VALUES (");
    for (qsizetype i = 0; i < fields.size(); ++i)
        sql += i > 0 ? QLatin1String(",?") : QLatin1String("?");
    sql += u')';
    return sql;
}

// The statement texts of a run: rows that set the same fields share one text, built once. A run has few such
// shapes (a birthday or not, a second number or not), and the last one used is looked at first.
class StatementTexts
{
public:
    const QString& of(const RowFields& row, bool update)
    {
        for (qsizetype i = 0; i < m_shapes.size(); ++i) {
            const Shape& shape = m_shapes.at(i);
            if (shape.update == update &&
                std::equal(shape.ids.cbegin(), shape.ids.cend(), row.ids.cbegin(), row.ids.cend())) {
                if (i > 0)
                    m_shapes.swapItemsAt(0, i);
                return m_shapes.front().sql;
            }
        }
        QStringList names;
        names.reserve(row.ids.size());
        for (const qint16 id : row.ids)
            names << fieldNames()[static_cast<std::size_t>(id)];
        m_shapes.prepend(Shape{update, row.ids, statementText(names, update)});
        return m_shapes.front().sql;
    }

private:
    struct Shape
    {
        bool update;
        QVarLengthArray<qint16, kFieldCount> ids;
        QString sql;
    };

    QList<Shape> m_shapes;
};

dao::Status writeRow(dao::Database& db, StatementTexts& texts, RowFields& row, std::optional<qint64> id)
{
    const QString& sql = texts.of(row, id.has_value());
    if (id)
        row.values << *id;
    return db.execute(sql, row.values);
}

QString cellText(const QVariant& value)
{
    return common::db::text(value);
}

// Whether the card names someone by its first N (a family or given name) or its first ORG (a company), the lines
// CardValues::hasName reads those names from: a card the preview passes over is then not read further. A card
// without them is read in full, whose FN may still name a person.
bool namedByNorOrg(const platform::pim::VCard& card)
{
    static const QString n = QStringLiteral("N");
    static const QString org = QStringLiteral("ORG");
    if (const platform::pim::Property* names = card.first(n)) {
        const QStringList parts = names->components();
        if (!parts.value(0).trimmed().isEmpty() || !parts.value(1).trimmed().isEmpty())
            return true;
    }
    const platform::pim::Property* company = card.first(org);
    return company && !company->components().value(0).trimmed().isEmpty();
}

// A file's path inside the folder, as QDir::relativeFilePath gives it, without splitting both paths into lists of
// their parts for every card: a file the folder's listing named is the folder's clean path, "/" and the rest.
class PathInFolder
{
public:
    explicit PathInFolder(const QString& root) : m_root(root), m_prefix(QDir::cleanPath(m_root.absolutePath()))
    {
        if (!m_prefix.endsWith(u'/'))
            m_prefix += u'/';
    }
    [[nodiscard]] QString of(const QString& file) const
    {
        if (file.startsWith(m_prefix) && isClean(QStringView(file).sliced(m_prefix.size())))
            return file.sliced(m_prefix.size());
        return m_root.relativeFilePath(file);
    }

private:
    static bool isClean(QStringView rest)
    {
        return !rest.isEmpty() && std::ranges::none_of(qTokenize(rest, u'/'), [](QStringView part) {
            return part.isEmpty() || part == u"." || part == u"..";
        });
    }

    QDir m_root;
    QString m_prefix;
};

// A card's time of change (platform::pim::contactModified) in UTC seconds since 1970.
qint64 cardModified(const platform::pim::StoredContact& contact)
{
    static const QString revName = QStringLiteral("REV");
    const std::optional<QDateTime> rev = platform::pim::readCardTime(contact.card.text(revName));
    return (rev ? *rev : platform::pim::contactModified(contact)).toSecsSinceEpoch();
}

// The text of a card's time of change as the book keeps it, made once for a run of cards of one time: a folder that
// one export wrote holds thousands of them, and the local time's text is dear.
class CardTimes
{
public:
    explicit CardTimes(const QString& shortDateFormat) : m_format(shortDateFormat) {}
    const QString& of(qint64 modified)
    {
        if (m_text.isNull() || modified != m_modified) {
            m_modified = modified;
            m_text = platform::pim::modificationText(QDateTime::fromSecsSinceEpoch(modified, Qt::UTC), m_format);
        }
        return m_text;
    }

private:
    const QString& m_format;
    qint64 m_modified = 0;
    QString m_text;
};

} // namespace

ContactPreview previewContacts(const PimStore& store, dao::Database& contacts, const RuleSettings& settings,
                               const Progress& progress, const QSet<QString>& deletedHere)
{
    Steps step(progress);
    ContactPreview preview;
    QSet<QString> versions;
    QList<std::pair<QString, qint64>> links; // each linked contact's key and ID
    // The folder is listed while the book's links are read.
    std::future<QStringList> listing = std::async(std::launch::async, [&store] { return store.contactFiles(); });
    const bool keyed = data::prepareContactOrder(contacts);
    // In the table's order: the order of names is wanted only for a card gone, which most imports have none of.
    const dao::Status read = data::forEachRow(
        contacts, QStringLiteral("SELECT [ID],[ENTRYID],[LASTMODIFICATIONTIME] FROM [CONTACTS] WHERE [ENTRYID]<>''"),
        {}, [&versions, &links](const dao::Recordset& rs) {
            if (links.isEmpty()) { // the linked contacts' number once, as the first row tells it
                versions.reserve(rs.recordCount());
                links.reserve(rs.recordCount());
            }
            const QString key = entryKey(cellText(rs.get("ENTRYID")));
            versions.insert(versionKey(key, cellText(rs.get("LASTMODIFICATIONTIME"))));
            links << std::pair(key, rs.get("ID").toLongLong());
        });
    if (!read) {
        preview.error = read.error().description;
        return preview;
    }
    // The cards are read, parsed and made into cells on the machine's cores, a few dozen files at a time; what
    // depends on the cards before them (a copy of an id already met) is decided here, in the walk's order.
    struct Card
    {
        QString key; // also a listed card's row's, whose entry id cell is the card's id cut as the key cuts it
        enum { Copy, Nameless, Known, Listed } kind;
        QStringList cells;
        QString nameKey; // a listed card's name's, as a namesake's is looked for (made here, on the cores)
    };
    struct Files
    {
        QList<Card> cards;
        qsizetype unreadable = 0;
        qsizetype faulty = 0;
        QStringList unread; // the keys of the files not read: the store names a card's file after its UID
        QList<std::pair<QString, SeenFile>> seen; // the files read whole, as they were found
        QStringList passed;                       // and those passed over as seen before
    };
    constexpr qsizetype kFilesAtOnce = 64;
    const QStringList files = listing.get();
    const PathInFolder inFolder(store.root());
    const std::shared_ptr<const SeenFiles> seenBefore = seenCardFiles();
    // Whether a card of this key and time is the book's as it is; never in a book that links no card (the first
    // import), whose key of each card is not made.
    const auto known = [&versions](const QString& key, const QString& time) {
        return !versions.isEmpty() && versions.contains(versionKey(key, time));
    };
    // Whether a file seen before, if it is as it was, lists none of its cards: read again otherwise, whatever its
    // stamp.
    const auto listsNone = [&](const SeenFile& file, CardTimes& times) {
        return std::none_of(file.cards.cbegin(), file.cards.cend(), [&](const SeenCard& seen) {
            return !seen.key.isEmpty() && seen.named && !known(seen.key, times.of(seen.modified));
        });
    };
    // The cards of a file seen before as it is now.
    const auto passedOver = [](const SeenFile& file, QList<Card>& cards) {
        for (const SeenCard& seen : file.cards)
            cards << Card{
                seen.key, seen.key.isEmpty() ? Card::Copy : (seen.named ? Card::Known : Card::Nameless), {}, {}};
    };
    const auto readPart = [&](qsizetype part) {
        Files out;
        QByteArray bytes; // every file's bytes in turn
        CardTimes times(settings.shortDateFormat);
        const qsizetype end = std::min(files.size(), (part + 1) * kFilesAtOnce);
        for (qsizetype f = part * kFilesAtOnce; f < end; ++f) {
            const QString& path = files.at(f);
            // A file seen before that lists none of its cards is looked at first, and passed over as it was; another
            // is stamped as it is opened. Either stamp is taken before the file is read: a write while it is read
            // moves it.
            std::optional<platform::pim::FileStamp> stamp;
            if (const auto before = seenBefore->constFind(path);
                before != seenBefore->cend() && listsNone(*before, times)) {
                stamp = platform::pim::settledFileStamp(path);
                if (stamp && before->stamp == *stamp) {
                    passedOver(*before, out.cards);
                    out.passed << path;
                    continue;
                }
            }
            const bool stampedBefore = stamp.has_value();
            SeenFile seen;
            qsizetype faulty = 0;
            const bool readable = PimStore::readContactFile(
                path, bytes,
                [&](platform::pim::StoredContact&& contact) {
                    Card card{entryKey(contact.entryId), Card::Copy, {}, {}};
                    if (card.key.isEmpty()) {
                        seen.cards << SeenCard{};
                        out.cards << std::move(card);
                        return;
                    }
                    const qint64 modified = cardModified(contact);
                    const QString time = times.of(modified);
                    const bool listed = !known(card.key, time);
                    if (!listed && namedByNorOrg(contact.card)) {
                        seen.cards << SeenCard{card.key, modified, true};
                        card.kind = Card::Known;
                        out.cards << std::move(card);
                        return;
                    }
                    // The card's values, read once, and a listed card's cells made of them; then its terms,
                    // from the values themselves.
                    bool named = false;
                    const contacts::CardReading reading = contacts::readCard(
                        contact.card, listed ? contacts::CardDetail::Held : contacts::CardDetail::Values,
                        [&](const contacts::CardReading& valuesRead) {
                            const CardValues values(contact.card, valuesRead);
                            named = values.hasName();
                            if (named && listed)
                                card.cells = contactCells(contact, values, settings, time);
                        });
                    seen.cards << SeenCard{card.key, modified, named};
                    if (!named) {
                        card.cells.clear();
                        card.kind = Card::Nameless;
                        out.cards << std::move(card);
                        return;
                    }
                    card.kind = listed ? Card::Listed : Card::Known;
                    if (card.kind == Card::Listed) {
                        // What the import compares and links besides: the card's terms, its file, what it holds
                        // beyond the book.
                        card.cells << termsCellText(reading.terms) << inFolder.of(contact.file)
                                   << leftOutOfCard(reading).join(u'\n');
                        card.nameKey = namesakeKey(card.cells.value(kFileAsColumn));
                    }
                    out.cards << std::move(card);
                },
                &faulty, stampedBefore ? nullptr : &stamp);
            out.faulty += faulty;
            if (!readable && faulty == 0)
                ++out.unreadable;
            if (!readable || faulty > 0)
                out.unread << entryKey(QFileInfo(path).completeBaseName());
            else if (stamp) {
                seen.stamp = *stamp;
                out.seen.append({path, std::move(seen)});
            }
        }
        return out;
    };
    QSet<QString> linked;
    for (const auto& link : std::as_const(links))
        linked.insert(link.first);
    // A new card of a person the book holds already (the same sort name, letter case and quotes aside) would add
    // that person twice. The book's names are read while the cores read the cards: at the first new card taken. An
    // import that lists linked cards alone never needs them.
    const auto nameKey = [](QString name) { return namesakeKey(std::move(name)); };
    std::optional<QSet<QString>> held;
    dao::Status names;
    const auto readHeld = [&] {
        held.emplace();
        // Through a recordset, as the reads before: a single pass (RowView) would hold the page cache small and
        // let go of it, which the import that follows would read again.
        names = data::forEachRow(contacts, QStringLiteral("SELECT [SORTNAME] FROM [CONTACTS]"), {},
                                 [&held, &nameKey](const dao::Recordset& rs) {
                                     if (held->isEmpty()) // the book's size once, as the first row tells it
                                         held->reserve(rs.recordCount());
                                     const QString key = nameKey(cellText(rs.get("SORTNAME")));
                                     if (!key.isEmpty())
                                         held->insert(key);
                                 });
    };
    // A card a file, most of them: the sets take their size once rather than growing through it.
    QSet<QString> met;
    met.reserve(files.size());
    QSet<QString> present; // every card's key, and those of the files not read
    present.reserve(files.size());
    // What the folder holds now: the files passed over and those read whole as they were found, none that changed
    // since it was read. Made while the cores read, from the first file read whole on; a look that read none keeps
    // what it found, unless files went.
    std::optional<SeenFiles> seenNow;
    QStringList passed;
    orderedWork<Files>((files.size() + kFilesAtOnce - 1) / kFilesAtOnce, readPart, [&](Files&& part) {
        preview.unreadable += part.unreadable;
        preview.faulty += part.faulty;
        if (!seenNow && !part.seen.isEmpty()) {
            seenNow.emplace();
            seenNow->reserve(files.size());
            for (const QString& path : std::as_const(passed))
                seenNow->insert(path, seenBefore->value(path));
        }
        if (seenNow) {
            for (const QString& path : std::as_const(part.passed))
                seenNow->insert(path, seenBefore->value(path));
        } else {
            passed += part.passed;
        }
        for (auto& [path, seen] : part.seen)
            seenNow->insert(path, std::move(seen));
        for (const QString& key : std::as_const(part.unread))
            present.insert(key);
        for (Card& card : part.cards) {
            present.insert(card.key);
            if (card.kind == Card::Copy || met.contains(card.key)) {
                ++preview.copies;
                continue;
            }
            if (card.kind == Card::Nameless) {
                ++preview.nameless;
                continue;
            }
            // A second card of one id (a copy in another folder) is passed over, whether the first was listed
            // or found in the book: its import would overwrite the contact with the copy.
            met.insert(card.key);
            if (card.kind == Card::Listed) {
                if (preview.rows.isEmpty()) // at most a row a file, in most folders
                    preview.rows.reserve(files.size());
                preview.rows.emplace_back(std::move(card.cells));
                if (!linked.contains(card.key)) {
                    if (!held)
                        readHeld();
                    if (held->contains(card.nameKey))
                        preview.namesakes << preview.rows.size() - 1;
                }
                step(percentOf(preview.rows.size(), kListedReference));
            }
        }
    });
    if (seenNow) {
        keepSeenCardFiles(std::move(*seenNow));
    } else if (passed.size() != seenBefore->size()) {
        SeenFiles kept;
        kept.reserve(passed.size());
        for (const QString& path : std::as_const(passed))
            kept.insert(path, seenBefore->value(path));
        keepSeenCardFiles(std::move(kept));
    }
    // A card whose contact was deleted here is no new contact, unless a contact links it again (one brought back).
    if (!deletedHere.isEmpty()) {
        QSet<QString> deleted;
        for (const QString& id : deletedHere)
            deleted.insert(entryKey(id));
        for (qsizetype i = 0; i < preview.rows.size(); ++i) {
            const QString key = entryKey(preview.rows.at(i).value(kEntryIdColumn));
            if (deleted.contains(key) && !linked.contains(key))
                preview.deletedHere << i;
        }
    }
    if (!names) {
        preview.error = names.error().description;
        return preview;
    }
    // A contact whose card is in no folder of a store that can be read lost it to another program: named in the
    // order of the book's names.
    QSet<qint64> lost;
    if (store.isSetUp()) {
        for (const auto& [key, id] : std::as_const(links)) {
            if (!present.contains(key))
                lost.insert(id);
        }
    }
    if (!lost.isEmpty()) {
        const dao::Status named =
            data::forEachRow(contacts,
                             QStringLiteral("SELECT [ID],[SORTNAME] FROM [CONTACTS] WHERE [ENTRYID]<>''") +
                                 data::contactNameOrder(keyed),
                             {}, [&preview, &lost](const dao::Recordset& rs) {
                                 if (const qint64 id = rs.get("ID").toLongLong(); lost.contains(id))
                                     preview.lost << LostCard{id, cellText(rs.get("SORTNAME"))};
                             });
        if (!named)
            preview.error = named.error().description;
    }
    return preview;
}

dao::Status unlinkContacts(dao::Database& contacts, const QList<qint64>& ids)
{
    dao::Status status = contacts.beginTrans();
    for (qsizetype i = 0; i < ids.size() && status; ++i)
        status = contacts.execute(
            QStringLiteral("UPDATE [CONTACTS] SET [ENTRYID]='', [LASTMODIFICATIONTIME]='' WHERE [ID]=?"), {ids.at(i)});
    if (status)
        status = data::dropCardLinks(contacts, ids);
    if (!status) {
        (void)contacts.rollback();
        return status;
    }
    return contacts.commitTrans();
}

namespace {

// The book's fields that a card's term fills, numbered as mapFields numbers them.
const QHash<QString, QList<qint16>>& fieldsOfTerms()
{
    static const QHash<QString, QList<qint16>> fields = [] {
        QHash<QString, QList<qint16>> out;
        for (const Column& column : columns())
            out[QString::fromLatin1(column.field).toUpper()] << static_cast<qint16>(column.index);
        // The names: every name and the keys made of them, as a name typed here re-keys the contact.
        const QList<qint16> names{kFirstName, kMiddleName, kLastName, kCompanyName,  kFileAs,    kSortName,
                                  kSortKey,   kFullName,   kPrivate,  kDobOtherName, kDobSurname};
        for (const char* name : {"FIRSTNAME", "MIDDLENAME", "LASTNAME", "COMPANYNAME"})
            out[QString::fromLatin1(name)] = names;
        out[QStringLiteral("SORTNAME")] = {kFileAs, kSortName, kSortKey, kFullName};
        out[QStringLiteral("OWNFULLNAME")] = {kFullName}; // the import keeps it while it still names the person
        out[QStringLiteral("BIRTHDAY")] = {kBirthday, kDobOtherName, kDobSurname};
        out[QStringLiteral("CATEGORIES")] = {kCategories, kCategory, kPrivate};
        out[QStringLiteral("KIND")] = {kPrivate};
        out[QStringLiteral("CONTACT")] = {kContact};
        out[QStringLiteral("BODY")] = {kNotes};
        out.remove(QStringLiteral("FULLNAME")); // FN never reaches the book
        return out;
    }();
    return fields;
}

// A card's photo as the contact's picture: a file of the app home named by its digest (the same picture is one
// file), whose name the contact keeps. None when the card has none the book can show.
std::optional<QString> importPhoto(const RuleSettings& settings, const QString& file, const QString& entryId)
{
    if (settings.folder.isEmpty())
        return std::nullopt;
    PimStore store(settings.folder);
    const auto found = store.locateContact(entryId, file.isEmpty() ? QString() : QDir(settings.folder).filePath(file));
    const auto photo = found ? contacts::cardPhoto(found->card) : std::nullopt;
    if (!photo)
        return std::nullopt;
    const QString name = QStringLiteral("CardPictures/%1.%2").arg(photo->digest, photo->suffix);
    const QString path = platform::appHomeFile(name);
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!platform::writePrivateFile(path, photo->bytes))
            return std::nullopt;
    }
    return name;
}

struct MergedRow
{
    QStringList taken; // the card's changes brought in
    QVariantMap base;
    QString sortName; // the contact's key once written
};

// The key a row's written fields give the contact; empty when they set none.
QString sortNameOf(const RowFields& row)
{
    for (qsizetype i = 0; i < row.ids.size(); ++i) {
        if (row.ids.at(i) == kSortName)
            return row.values.at(i).toString();
    }
    return {};
}

// The user's answer for one linked contact's fields changed on both sides, asked before the import's transaction:
// nobody is kept waiting on the book while the user thinks.
struct ClashAnswer
{
    QStringList clashes;
    common::ConflictChoice choice;
    contacts::CardTerms mine; // the book's values the user saw, by term
};

// The book's values of the clashing fields, as the question shows them.
contacts::CardTerms clashValues(const common::CardSync& sync)
{
    contacts::CardTerms out;
    for (const QString& key : sync.plan.clashes)
        out.insert(key, sync.book.value(key));
    return out;
}

// The plan of one linked contact against its card: the card's changes since the agreed state; and the contact's key
// as stored.
struct RowPlan
{
    common::CardSync sync;
    QString sortName;
};
// The plan of one linked contact against its row as `rows` read it: the card's changes since `base`; and the contact's
// key as stored.
RowPlan planOf(const common::RowsById& rows, qint64 id, const contacts::CardTerms& card,
               const std::optional<QVariantMap>& base, const RuleSettings& settings,
               std::shared_ptr<QHash<QString, int>> spellings = {})
{
    const contacts::ContactFieldText field = spellings ? rows.fields(id, std::move(spellings)) : rows.fields(id);
    return RowPlan{common::planTermsSync(card, base, field, settings.dateDisplay), field(QStringLiteral("SORTNAME"))};
}

// What a row held when it was planned: a row another program saved since is planned again.
QByteArray rowStamp(const common::RowsById& rows, qint64 id)
{
    QCryptographicHash hash(QCryptographicHash::Blake2b_256); // of every listed row: the quicker of Qt's wide ones
    if (const QStringList* values = rows.values(id)) {
        for (const QString& value : *values) {
            // Each value's length before it: the values stay apart whatever they hold.
            const qint64 length = value.size();
            hash.addData(QByteArrayView(reinterpret_cast<const char*>(&length), sizeof length));
            hash.addData(QByteArrayView(reinterpret_cast<const char*>(value.constData()), value.size() * 2));
        }
    }
    return hash.result();
}

// A name the card changed while its file-as (X-FILE-AS) and the book's own full name stayed as they were (khard, a
// phone edit N, with FN or without): the contact's keys are made from the new names, as a name typed here re-keys
// the contact, not taken from the card's file-as that still names the old one. FN never reaches the book. True when
// it did. A company alone re-keys only a contact the book keys by it: a person's keys stay in the book's own form.
bool rekeyFromNames(const QStringList& taken, const RuleSettings& settings, const QString& storedSortName,
                    RowFields& fields)
{
    const auto changed = [&](const char* term) { return taken.contains(QLatin1String(term)); };
    if (!(changed("LASTNAME") || changed("FIRSTNAME") || changed("MIDDLENAME") || changed("COMPANYNAME")) ||
        changed("SORTNAME") || changed("OWNFULLNAME"))
        return false;
    const auto valueOf = [&fields](qint16 field) -> QVariant* {
        const qsizetype at = fields.ids.indexOf(field);
        return at < 0 ? nullptr : &fields.values[at];
    };
    const auto text = [&valueOf](qint16 field) {
        const QVariant* v = valueOf(field);
        return v ? v->toString() : QString();
    };
    const QVariant* isPrivate = valueOf(kPrivate);
    contacts::NameBoxes names{text(kCompanyName),
                              text(kLastName),
                              text(kFirstName),
                              text(kMiddleName),
                              isPrivate ? isPrivate->toBool() : true,
                              {},
                              {},
                              {}};
    names = contacts::ImportedNames(names, settings.upperCase);
    if (names.sortName.trimmed().isEmpty())
        return false;
    const bool namesTaken = changed("LASTNAME") || changed("FIRSTNAME") || changed("MIDDLENAME");
    if (!namesTaken && contacts::cutKey(names.sortName).compare(storedSortName, Qt::CaseInsensitive) == 0) {
        // The company is no part of this contact's key: the keys are left as the book keeps them.
        for (const qint16 key : {kFileAs, kSortName, kSortKey, kFullName}) {
            if (const qsizetype at = fields.ids.indexOf(key); at >= 0) {
                fields.ids.remove(at);
                fields.values.removeAt(at);
            }
        }
        return false;
    }
    const std::pair<qint16, QString> keys[] = {
        {kFileAs, names.fileAs}, {kSortName, names.sortName}, {kFullName, names.fullName}};
    for (const auto& [field, value] : keys) {
        if (QVariant* v = valueOf(field))
            *v = common::db::textParam(contacts::cutKey(value));
    }
    if (QVariant* key = valueOf(kSortKey))
        *key = common::db::textParam(platform::nameOrderKey(contacts::cutKey(names.sortName)));
    return true;
}

// What one linked contact takes from its card, settled before the transaction from its plan and the answer to the
// question: the card's changes since the agreed state, the card's value of each, those its lines give another field
// than the agreed state has them in, the agreed state after them, the key as stored; and the row as planned.
struct TakenFromCard
{
    QStringList taken;
    contacts::CardTerms values;
    QStringList moved;
    QVariantMap base;
    QString sortName;
    QByteArray stamp;
};

// The contact's plan settled by the answer given; none when a field changed on both sides was left for later, or the
// row changed since the question (another program's save), which leaves the card ticked for the next import.
std::optional<TakenFromCard> settleRow(RowPlan planned, const std::optional<ClashAnswer>& answer)
{
    common::CardSync& sync = planned.sync;
    if (!sync.plan.clashes.isEmpty()) {
        if (!answer || answer->choice == common::ConflictChoice::Leave || answer->clashes != sync.plan.clashes ||
            answer->mine != clashValues(sync))
            return std::nullopt;
        common::settleCardClashes(sync, answer->choice);
    }
    TakenFromCard out;
    out.taken = sync.plan.toOurs.keys();
    out.base = common::baseAfterImport(sync, out.taken);
    for (const QString& key : std::as_const(out.taken))
        out.values.insert(key, sync.reading.terms.value(key));
    for (const QString& key : std::as_const(sync.moved)) {
        if (out.taken.contains(key))
            out.moved << key;
    }
    out.sortName = std::move(planned.sortName);
    return out;
}

// One linked contact's settled changes picked out of the row's mapped fields (`fields`, left with those alone, its
// import mark and link time).
MergedRow mergeRow(const TakenFromCard& settled, const RuleSettings& settings, RowFields& fields,
                   const FieldWidths& widths)
{
    MergedRow out;
    out.taken = settled.taken;
    out.base = settled.base;
    QSet<qint16> wanted{kNewImport, static_cast<qint16>(kModifiedColumn)};
    QHash<qint16, QString> termOf; // the term that brings each wanted field
    for (const QString& key : std::as_const(out.taken)) {
        for (const qint16 f : fieldsOfTerms().value(key)) {
            wanted.insert(f);
            termOf.insert(f, key);
        }
    }
    RowFields kept;
    // A value the card's lines now give another field than the agreed state has it in comes into that one.
    for (const QString& key : settled.moved) {
        for (const qint16 f : fieldsOfTerms().value(key)) {
            if (wanted.remove(f)) {
                kept.ids.append(f);
                kept.values << cutTo(widths[static_cast<std::size_t>(f)], settled.values.value(key));
            }
        }
    }
    for (qsizetype i = 0; i < fields.ids.size(); ++i) {
        if (wanted.remove(fields.ids.at(i))) {
            kept.ids.append(fields.ids.at(i));
            kept.values << fields.values.at(i);
        }
    }
    // A field the mapping leaves out takes the card's value: emptied where the card emptied it (a blank number), the
    // card's own where it still holds one (a second home number equal to the first), never emptied then. The notes
    // only the exchange showed go with the card's new notes.
    for (const qint16 f : std::as_const(wanted)) {
        if (f == kSortKey || f == kDobOtherName || f == kDobSurname || f == kBirthday || f == kPrivate)
            continue;
        kept.ids.append(f);
        kept.values << cutTo(widths[static_cast<std::size_t>(f)], settled.values.value(termOf.value(f)));
    }
    if (out.taken.contains(QStringLiteral("BODY"))) {
        kept.ids.append(9);
        kept.values << common::db::textParam(QString());
    }
    const bool rekeyed = rekeyFromNames(out.taken, settings, settled.sortName, kept);
    fields = std::move(kept);
    out.sortName = sortNameOf(fields);
    // Re-keyed here, the card's file-as still names the old key: kept as agreed with that, the export sends it.
    if (!fields.ids.contains(kSortName) || rekeyed)
        out.sortName = settled.sortName;
    return out;
}

// A linked contact's settled plan carried out on its mapped fields (RowFields::carried), its photo judged by the
// card's as planned (`cardPhoto`); the agreed state after it as the link keeps it.
QString carryOut(TakenFromCard settled, const QString& cardPhoto, const RuleSettings& settings,
                 const FieldWidths& widths, RowFields& fields)
{
    MergedRow merged = mergeRow(settled, settings, fields, widths);
    settled = {}; // the agreed state is the merge's alone now: given its key in place
    const QString& photo = cardPhoto;
    RowFields::Carried carried;
    carried.write = !merged.taken.isEmpty();
    carried.photoTaken = carried.write && merged.taken.contains(QStringLiteral("PHOTO")) && !photo.isEmpty() &&
                         merged.base.value(QStringLiteral("PHOTO")).toString() == photo;
    carried.sortName = merged.sortName;
    fields.carried = std::move(carried);
    return data::baseText(contacts::withBookKeys(std::move(merged.base), merged.sortName));
}

// The number the engine gives the book's state as this connection sees it: unchanged while no other connection (another
// program, another window) committed a change. None when it cannot be read.
std::optional<qint64> bookVersion(dao::Database& db)
{
    std::optional<qint64> version;
    if (!db.forEachRow(QStringLiteral("PRAGMA data_version"), {},
                       [&version](const dao::RowView& row) { version = row.integer(0); }))
        return std::nullopt;
    return version;
}

// What a linked contact and its card last agreed on, as the import judges it: the base its link keeps; for a link an
// earlier version made, which keeps none, the card itself while its time is still the link's (the card as that
// version wrote it); else none, and every field the two hold differently asks. Such a link whose card is older than
// it, or whose times do not read, brings nothing of the card (`merged` false), as it never did.
struct LinkState
{
    bool merged = true;
    std::optional<QVariantMap> agreed;
};
LinkState agreedOnImport(const QHash<qint64, data::CardLinkText>& links, qint64 id, const contacts::CardTerms& card,
                         const QString& linkTime, const QString& cardTime, const RuleSettings& settings)
{
    const auto link = links.constFind(id);
    if (std::optional<QVariantMap> base = link == links.cend() ? std::nullopt : data::baseOfText(link->base))
        return {true, common::settledBase(base, card)};
    const auto then = platform::pim::readModificationText(linkTime, settings.shortDateFormat);
    const auto now = platform::pim::readModificationText(cardTime, settings.shortDateFormat);
    if (!then || !now || then->secsTo(*now) < 0)
        return {false, std::nullopt};
    if (*then == *now)
        return {true, common::earlierLinkAgreed(card)};
    return {};
}

} // namespace

ContactImport importContacts(dao::Database& contacts, const QList<ListRow>& rows, const RuleSettings& settings,
                             const Progress& progress)
{
    ContactImport result;
    auto fields = contactFields(contacts);
    if (!fields) {
        result.error = fields.error().description;
        return result;
    }
    struct Stored
    {
        qint64 id;
        QString time;
    };
    QHash<QString, Stored> stored;
    dao::Status status = data::forEachRow(
        contacts,
        QStringLiteral(
            "SELECT [ID],[ENTRYID],[LASTMODIFICATIONTIME] FROM [CONTACTS] WHERE [ENTRYID]<>'' ORDER BY [ID]"),
        {}, [&stored](const dao::Recordset& rs) {
            const QString key = entryKey(cellText(rs.get("ENTRYID")));
            if (!stored.contains(key)) // the first of several rows with one id is the contact
                stored.insert(key, Stored{rs.get("ID").toLongLong(), cellText(rs.get("LASTMODIFICATIONTIME"))});
        });
    if (!status) {
        result.error = status.error().description;
        return result;
    }
    stored.reserve(stored.size() + rows.size()); // each new row is added
    // The threads that plan and map the rows, a share at a time, started once for the run.
    common::CoreCrew crew;
    // Each listed linked contact, once, with the row that lists it first: what it last agreed on with its card is read
    // (the others' are not), and the table made before the transaction, for its links.
    QList<qint64> listed;
    QList<qsizetype> listedRow;
    QStringList cardKeys; // each checked row's card's key, made once
    cardKeys.reserve(rows.size());
    {
        QSet<qint64> met;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const ListRow& row = rows.at(i);
            const QString& key =
                cardKeys.emplace_back(row.checked ? entryKey(row.cells.value(kEntryIdColumn)) : QString());
            const auto found = key.isEmpty() ? stored.constEnd() : stored.constFind(key);
            if (found == stored.constEnd() || met.contains(found->id))
                continue;
            met.insert(found->id);
            listed << found->id;
            listedRow << i;
        }
    }
    auto links = data::readCardLinkTexts(contacts, listed);
    if (!links) {
        result.error = links.error().description;
        return result;
    }
    if (status = data::ensureCardLinks(contacts); !status) {
        result.error = status.error().description;
        return result;
    }
    // The fields changed on both sides are asked about first, contact by contact, and only then is the book
    // written: no question waits on the user while the import holds the book. Each row is read and planned here once,
    // a share of rows in one statement; in the transaction a row is read and planned again only where another
    // connection committed a change since (an import is the book's only writer here otherwise) and the row is no
    // longer as it was planned: a save meanwhile is planned as it is then.
    const std::optional<qint64> versionPlanned = bookVersion(contacts);
    struct Planned
    {
        contacts::CardTerms card;
        std::optional<TakenFromCard> settled; // none: left for later (the agreed state is read again from `links`)
        bool merged = true;                   // false: the link brings nothing of its card (agreedOnImport)
        qsizetype row = -1;                   // the row that lists it first
    };
    QHash<qint64, ClashAnswer> answers;
    QHash<qint64, Planned> planned;
    planned.reserve(listed.size());
    for (qsizetype k = 0; k < listed.size(); ++k)
        planned.insert(listed.at(k), Planned{{}, {}, true, listedRow.at(k)});
    constexpr qsizetype kRowsARead = 256;
    // A share of the listed contacts read in one statement, then planned on the machine's cores, a part of the share
    // each: a plan reads nothing but its row, its card and its link. A plan with a clash waits for the question,
    // asked here in the order of the rows.
    // `meanwhile` runs here while the cores plan (the next share's read).
    const auto planShare = [&](qsizetype begin, const common::RowsById& read,
                               const std::function<dao::Status()>& meanwhile) -> dao::Status {
        const QList<qint64> share = listed.mid(begin, kRowsARead);
        std::vector<Planned*> targets;
        targets.reserve(static_cast<std::size_t>(share.size()));
        for (const qint64 id : share)
            targets.push_back(&planned[id]);
        std::vector<std::optional<RowPlan>> asking(targets.size());
        constexpr qsizetype kRowsAPlan = 16;
        std::thread planner([&] {
            crew.each((share.size() + kRowsAPlan - 1) / kRowsAPlan, [&](qsizetype part) {
                const auto spellings = std::make_shared<QHash<QString, int>>();
                for (qsizetype k = part * kRowsAPlan; k < std::min(share.size(), (part + 1) * kRowsAPlan); ++k) {
                    const auto at = static_cast<std::size_t>(k);
                    const qint64 id = share.at(k);
                    const QStringList& cells = rows.at(listedRow.at(begin + k)).cells;
                    const auto found = stored.constFind(cardKeys.at(listedRow.at(begin + k)));
                    Planned& p = *targets[at];
                    p.card = termsOfCell(cells.value(kTermsCell));
                    LinkState link =
                        agreedOnImport(*links, id, p.card, found->time, cells.value(kModifiedColumn), settings);
                    p.merged = link.merged;
                    if (!p.merged)
                        continue;
                    RowPlan plan = planOf(read, id, p.card, link.agreed, settings, spellings);
                    if (!plan.sync.plan.clashes.isEmpty()) {
                        asking[at] = std::move(plan);
                        continue;
                    }
                    p.settled = settleRow(std::move(plan), std::nullopt);
                    if (p.settled)
                        p.settled->stamp = rowStamp(read, id);
                }
            });
        });
        const dao::Status done = meanwhile();
        planner.join();
        if (!done)
            return done;
        for (std::size_t at = 0; at < asking.size(); ++at) {
            if (!asking[at])
                continue;
            const qint64 id = share.at(static_cast<qsizetype>(at));
            RowPlan& plan = *asking[at];
            const ClashAnswer answer{plan.sync.plan.clashes, common::askCardClashes(plan.sync), clashValues(plan.sync)};
            answers.insert(id, answer);
            targets[at]->settled = settleRow(std::move(plan), answer);
            if (targets[at]->settled)
                targets[at]->settled->stamp = rowStamp(read, id);
        }
        return {};
    };
    // Each share is read while the cores plan the one before it.
    const auto readShare = [&](qsizetype begin, common::RowsById& read) {
        return begin < listed.size() ? read.read(contacts, QStringLiteral("[CONTACTS]"), listed.mid(begin, kRowsARead))
                                     : dao::Status();
    };
    {
        common::RowsById read;
        common::RowsById next;
        status = readShare(0, read);
        for (qsizetype begin = 0; begin < listed.size() && status; begin += kRowsARead) {
            status = planShare(begin, read, [&] { return readShare(begin + kRowsARead, next); });
            std::swap(read, next);
        }
    }
    if (!status) {
        result.error = status.error().description;
        return result;
    }
    // A link that brings nothing of its card is merged by none of its rows.
    planned.removeIf([](const auto& it) { return !it.value().merged; });
    // Thousands of wide rows outgrow the engine's page cache, which then writes pages out, and syncs its journal, in
    // the middle of the transaction: a larger cache (in KiB) keeps them in memory until the commit.
    const SettingForRun cache(contacts, QLatin1StringView("cache_size"), -65536);
    // Each savepoint copies every page it changes, before its first change there, into a journal of its own, by
    // default a temporary file once it outgrows 64 KB: each copy a write. For the run it stays in memory (at most a
    // share of rows' pages; 2 is MEMORY).
    const SettingForRun savepoints(contacts, QLatin1StringView("temp_store"), 2);
    StatementTexts texts;
    QSet<qint64> writtenHere;
    if (status = contacts.beginTrans(); !status) {
        result.error = status.error().description;
        return result;
    }
    // Another connection's commit since the plans: the rows it changed are planned again as they are now.
    if (const std::optional<qint64> now = bookVersion(contacts); !now || now != versionPlanned) {
        QList<qint64> ids = planned.keys();
        for (qsizetype begin = 0; begin < ids.size() && status; begin += kRowsARead) {
            common::RowsById read;
            const QList<qint64> part = ids.mid(begin, kRowsARead);
            status = read.read(contacts, QStringLiteral("[CONTACTS]"), part);
            for (qsizetype k = 0; k < part.size() && status; ++k) {
                Planned& p = planned[part.at(k)];
                const QByteArray stamp = rowStamp(read, part.at(k));
                if (p.settled && p.settled->stamp == stamp)
                    continue;
                const auto answer = answers.constFind(part.at(k));
                const QStringList& cells = rows.at(p.row).cells;
                const LinkState link =
                    agreedOnImport(*links, part.at(k), p.card, stored.constFind(cardKeys.at(p.row))->time,
                                   cells.value(kModifiedColumn), settings);
                p.settled = settleRow(planOf(read, part.at(k), p.card, link.agreed, settings),
                                      answer == answers.cend() ? std::nullopt : std::optional(*answer));
                if (p.settled)
                    p.settled->stamp = stamp;
            }
        }
    }
    bool keepNone = false; // the run failed where its rows could not be kept with their links
    if (status) {
        OffWhileWriting rules = rowsOwnRules(contacts, fields->rulesKept);
        OffWhileWriting keys = keysWrittenHere(contacts, fields->keyed);
        // The window lets events through at each step: with the engine's checks and the book's triggers back.
        const Progress shown =
            progress ? Progress([&](int percent) { rules.checked([&] { keys.checked([&] { progress(percent); }); }); })
                     : Progress();
        Steps step(shown);
        // The checked rows' fields (their typed full names, cases and order keys: after the writing a row's longest
        // work) are mapped on the machine's cores a share of rows at a time, each share while the one before it is
        // written here (mapShare). The shares' rows keep their room from share to share (a wide row's values are a
        // few kilobytes).
        constexpr qsizetype kRowsAShare = 2048;
        constexpr qsizetype kRowsAPart = 64;
        std::vector<RowFields> mapped;
        // The links made or changed, kept with the rows in the same transaction, many a statement.
        constexpr qsizetype kLinksAStatement = 160;
        QList<data::CardLinkText> linksMade;
        linksMade.reserve(kLinksAStatement);
        // Each share of rows is written under a savepoint of its own, its links stored before it ends: a run that
        // fails part way keeps the shares before the failure, every row of them with its link and agreed state, and
        // nothing of the share the failure fell in. One savepoint a share of rows, not one a statement of links: each
        // savepoint copies every page it changes (the indexes' pages most), and a share's rows change them many times.
        struct Kept
        {
            qsizetype handled = 0;
            qsizetype written = 0;
            LeftOutList leftOut;
        };
        Kept shareBefore; // what the shares before this one kept
        bool inShare = false;
        const auto beginShare = [&] {
            status = contacts.beginTrans();
            inShare = status.ok();
            shareBefore = Kept{result.handled.size(), result.written, result.leftOut};
        };
        const auto storeLinks = [&] {
            status = data::storeCardLinkTexts(contacts, linksMade);
            linksMade.clear();
        };
        const auto endShare = [&] {
            storeLinks();
            if (status)
                status = contacts.commitTrans();
            inShare = !status;
        };
        // Whether each row's card was linked before the run: the mapping threads read this, never `stored`, which the
        // writing changes beside them. A card listed again after the row that linked it is planned as it is then,
        // where it is written (below).
        std::vector<char> linkedBefore(static_cast<std::size_t>(rows.size()));
        for (qsizetype i = 0; i < rows.size(); ++i)
            linkedBefore[static_cast<std::size_t>(i)] = !cardKeys.at(i).isEmpty() && stored.contains(cardKeys.at(i));
        // The share from `begin` mapped into `into` on threads of its own, while this thread writes the share before
        // it. They leave this thread a core of its own: on a busy machine each mapping thread woken beside it took its
        // core.
        common::CoreCrew mappers(std::max(1, QThread::idealThreadCount() - 2));
        const auto mapShare = [&](qsizetype begin, std::vector<RowFields>& into) {
            const qsizetype end = std::min(begin + kRowsAShare, rows.size());
            into.resize(static_cast<std::size_t>(end - begin));
            // The plan of each linked contact its row is the first to list, settled before: carried out where the
            // row is mapped, and let go of there. A plan is only ever carried out by its first row's mapping and read
            // by that row's writing.
            std::vector<Planned*> plannedOf(static_cast<std::size_t>(end - begin), nullptr);
            for (qsizetype i = begin; i < end; ++i) {
                const QString& key = cardKeys.at(i);
                const auto found = key.isEmpty() ? stored.constEnd() : stored.constFind(key);
                const auto kept = found == stored.constEnd() ? planned.end() : planned.find(found->id);
                if (kept != planned.end() && kept->row == i && kept->settled)
                    plannedOf[static_cast<std::size_t>(i - begin)] = &*kept;
            }
            return std::jthread([&, begin, end, plannedOf = std::move(plannedOf)] {
                // Each part maps its own rows' places and nothing else.
                mappers.each((end - begin + kRowsAPart - 1) / kRowsAPart, [&](qsizetype part) {
                    const qsizetype from = begin + part * kRowsAPart;
                    for (qsizetype i = from; i < std::min(end, from + kRowsAPart); ++i) {
                        const QStringList& c = rows.at(i).cells;
                        if (!rows.at(i).checked)
                            continue;
                        RowFields& row = into[static_cast<std::size_t>(i - begin)];
                        mapFields(c, settings, *fields, typedFullName(c, settings.upperCase), row);
                        row.carried.reset();
                        // The agreed state of a new contact; a linked one's comes of its merge.
                        row.cardPhoto = cellAt(c, kTermsCell).contains(QStringLiteral("PHOTO\x1f"));
                        row.leftOut = c.value(kLeftOutCell).split(u'\n', Qt::SkipEmptyParts);
                        if (!linkedBefore[static_cast<std::size_t>(i)])
                            row.base = agreedTextOfNewRow(c, row, sortNameOf(row));
                        else if (Planned* p = plannedOf[static_cast<std::size_t>(i - begin)]) {
                            row.base = carryOut(*std::move(p->settled), p->card.value(QStringLiteral("PHOTO")),
                                                settings, fields->widths, row);
                            // None but this row uses the plan: let go of here, on the cores.
                            p->card = {};
                            p->settled.reset();
                        } else
                            row.base.clear();
                    }
                });
            });
        };
        std::vector<RowFields> mappedNext;
        std::jthread mapping; // last: joined before what it maps goes
        for (qsizetype begin = 0; begin < rows.size() && status; begin += kRowsAShare) {
            if (begin > 0)
                endShare();
            if (status)
                beginShare();
            if (!status)
                break;
            const qsizetype end = std::min(begin + kRowsAShare, rows.size());
            if (begin == 0)
                mapShare(0, mappedNext).join();
            else
                mapping.join();
            std::swap(mapped, mappedNext);
            if (end < rows.size())
                mapping = mapShare(end, mappedNext);
            for (qsizetype i = begin; i < end && status; ++i) {
                const ListRow& row = rows.at(i);
                if (row.checked) {
                    const QString& key = cardKeys.at(i);
                    const auto found = key.isEmpty() ? stored.constEnd() : stored.constFind(key);
                    RowFields& written = mapped[static_cast<std::size_t>(i - begin)];
                    // A linked row planned before, written by none of the rows before it, keeps its plan;
                    // else (a card listed twice, a contact this run made) it is planned as it is now.
                    const auto kept = found == stored.constEnd() ? planned.constEnd() : planned.constFind(found->id);
                    const bool keepsPlan = kept != planned.cend() && !writtenHere.contains(found->id);
                    if (written.carried && !keepsPlan) { // its plan carried out for nothing: mapped again
                        mapFields(row.cells, settings, *fields, typedFullName(row.cells, settings.upperCase), written);
                        written.carried.reset();
                        written.base.clear();
                    }
                    // A plan carried out where the row was mapped needs the card no more.
                    const contacts::CardTerms card = written.carried ? contacts::CardTerms()
                                                     : keepsPlan     ? kept->card
                                                     : found != stored.constEnd()
                                                         ? termsOfCell(row.cells.value(kTermsCell))
                                                         : contacts::CardTerms();
                    const QString file = row.cells.value(kCardFileCell);
                    bool write = true;
                    std::optional<qint64> id;
                    std::optional<QVariantMap> base;
                    QString sortName;
                    bool photoChanged = false;
                    if (written.carried) {
                        id = found->id;
                        write = written.carried->write;
                        sortName = written.carried->sortName;
                    } else if (found != stored.constEnd()) {
                        id = found->id;
                        // Only planned rows were merged when planned.
                        const LinkState link = keepsPlan ? LinkState{}
                                                         : agreedOnImport(*links, *id, card, found->time,
                                                                          row.cells.value(kModifiedColumn), settings);
                        if (link.merged) {
                            // Only what the card changed since the two last agreed comes in; a field the book
                            // changed too asks, and so does every field the two hold differently where they never
                            // agreed.
                            std::optional<TakenFromCard> settled;
                            if (keepsPlan) {
                                settled = kept->settled;
                            } else {
                                common::RowsById read;
                                if (status = read.read(contacts, QStringLiteral("[CONTACTS]"), {*id}); !status)
                                    break;
                                const auto answer = answers.constFind(*id);
                                settled = settleRow(planOf(read, *id, card, link.agreed, settings),
                                                    answer == answers.cend() ? std::nullopt : std::optional(*answer));
                            }
                            if (!settled) { // left for later: the row stays ticked
                                step(percentOf(i + 1, rows.size()));
                                continue;
                            }
                            const MergedRow merged = mergeRow(*settled, settings, written, fields->widths);
                            write = !merged.taken.isEmpty();
                            photoChanged = merged.taken.contains(QStringLiteral("PHOTO"));
                            base = merged.base;
                            sortName = merged.sortName;
                        } else {
                            write = false;
                            sortName = sortNameOf(written);
                            written.ids = {kNewImport};
                            written.values = {1};
                        }
                    }
                    if (base)
                        base = contacts::withBookKeys(*base, sortName);
                    status = writeRow(contacts, texts, written, id);
                    if (!status)
                        break;
                    const qint64 contactId = id ? *id : contacts.lastInsertRowId();
                    writtenHere.insert(contactId);
                    if (!id || written.carried) // its agreed state was made with its fields
                        linksMade << data::CardLinkText{contactId, file, std::move(written.base)};
                    else if (base)
                        linksMade << data::CardLinkText{contactId, file, data::baseText(*base)};
                    // The card's photo becomes the contact's picture: a new contact's, or one changed on the card.
                    const bool photoTaken = !id               ? written.cardPhoto
                                            : written.carried ? written.carried->photoTaken
                                                              : base &&
                                                                    base->value(QStringLiteral("PHOTO")).toString() ==
                                                                        card.value(QStringLiteral("PHOTO")) &&
                                                                    !card.value(QStringLiteral("PHOTO")).isEmpty() &&
                                                                    write && photoChanged;
                    if (status && photoTaken) {
                        if (const auto picture = importPhoto(settings, file, row.cells.value(kEntryIdColumn)))
                            status = contacts.execute(QStringLiteral("UPDATE [CONTACTS] SET [FILENAME]=? WHERE [ID]=?"),
                                                      {*picture, contactId});
                    }
                    if (!status)
                        break;
                    if (write) {
                        ++result.written;
                        if (!id && !key.isEmpty())
                            stored.insert(key, Stored{contactId, row.cells.value(kModifiedColumn)});
                        for (const QString& words : std::as_const(written.leftOut))
                            result.leftOut.add(row.cells.value(kFileAsColumn), RecordLeftOut{{words}, {}});
                    }
                    result.handled << i;
                    if (linksMade.size() >= kLinksAStatement) {
                        storeLinks();
                        if (!status)
                            break;
                    }
                }
                step(percentOf(i + 1, rows.size()));
            }
        }
        if (status && inShare)
            endShare();
        if (!status) {
            if (!contacts.engineHoldsTransaction()) {
                keepNone = true; // the engine rolled the whole transaction back
            } else if (inShare) {
                keepNone = !contacts.rollback();
                result.handled.resize(shareBefore.handled);
                result.written = shareBefore.written;
                result.leftOut = shareBefore.leftOut;
            }
        }
    }
    const dao::Status committed = keepNone ? dao::Status() : contacts.commitTrans();
    if (keepNone || !committed) {
        // A failed commit leaves the transaction open, and one the engine rolled back the connection's.
        while (contacts.transactionDepth() > 0 && contacts.rollback().ok()) {
        }
        result.written = 0;
        result.handled.clear();
        result.leftOut = {};
    }
    if (!status)
        result.error = status.error().description;
    else if (!committed)
        result.error = committed.error().description;
    return result;
}

namespace {

// Where a recordset of whole contacts holds what the export's cells take: found on its first row, the same for all.
class ExportFields
{
public:
    enum Own { Notes, SortName, Id, Private, Contact, Category, Categories, FileName, OwnCount };
    static constexpr std::array<const char*, OwnCount> kOwnNames{"NOTES",   "SORTNAME", "ID",         "Private",
                                                                 "Contact", "Category", "Categories", "FILENAME"};
    // The book's fields the cells take, as a list to select: a contact's row holds nearly twice as many.
    static QString selected(dao::Database& contacts)
    {
        const dao::Result<QStringList> names = contacts.fieldNames(QStringLiteral("CONTACTS"));
        if (!names)
            return QStringLiteral("*");
        QSet<QString> wanted;
        for (const Column& c : columns()) {
            if (c.field)
                wanted.insert(QString::fromLatin1(c.field).toLower());
        }
        for (const char* own : kOwnNames)
            wanted.insert(QString::fromLatin1(own).toLower());
        QStringList picked;
        for (const QString& name : *names) {
            if (wanted.contains(name.toLower()))
                picked << u'[' + name + u']';
        }
        return picked.isEmpty() ? QStringLiteral("*") : picked.join(u',');
    }
    QVariant column(const dao::Recordset& rs, qsizetype i) { return at(rs, found(rs).columns.at(i)); }
    QVariant own(const dao::Recordset& rs, Own field) { return at(rs, found(rs).own.at(field)); }

private:
    struct Indexes
    {
        QList<int> columns;
        std::array<int, OwnCount> own; // every one set where found
    };
    const Indexes& found(const dao::Recordset& rs)
    {
        if (!m_indexes) {
            Indexes& f = m_indexes.emplace();
            for (const Column& c : columns())
                f.columns << rs.fieldIndex(c.field);
            for (int i = 0; i < OwnCount; ++i)
                f.own[i] = rs.fieldIndex(kOwnNames[i]);
        }
        return *m_indexes;
    }
    static QVariant at(const dao::Recordset& rs, int index)
    {
        if (index < 0)
            return {};
        const dao::Result<QVariant> v = rs.value(index);
        return v.ok() ? *v : QVariant();
    }
    std::optional<Indexes> m_indexes;
};

// The cells of a contact for the export's list: its columns, its ID, and what the card carries besides.
QStringList exportCells(const dao::Recordset& rs, ExportFields& fields)
{
    using F = ExportFields;
    QStringList cells;
    cells.reserve(kColumnCount + 8);
    for (qsizetype i = 0; i < qsizetype(columns().size()); ++i)
        cells << cellText(fields.column(rs, i));
    if (cells[8] == u"01/01/1900") // the book's mark of no birthday
        cells[8].clear();
    // The notes the card carries: the notes box, and those only the exchange showed where they hold more.
    cells[9] = contacts::contactNotes(cellText(fields.own(rs, F::Notes)), cells[9]);
    // The card files under the contact's key, which a book that never wrote FileAs keeps in SORTNAME alone.
    if (cells[kFileAsColumn].trimmed().isEmpty())
        cells[kFileAsColumn] = cellText(fields.own(rs, F::SortName));
    cells << cellText(fields.own(rs, F::Id));
    // Not shown: what the card carries besides the columns.
    cells << (fields.own(rs, F::Private).toBool() ? QStringLiteral("True") : QStringLiteral("False"))
          << cellText(fields.own(rs, F::Contact)) << cellText(fields.own(rs, F::Category)) << QString()
          << cellText(fields.own(rs, F::Categories)) << cellText(fields.own(rs, F::FileName));
    return cells;
}

// What a card cannot carry of a contact: the book's fields no card line holds, when they hold something.
void noteNotCarried(const dao::Recordset& rs, qsizetype pictureSets, LeftOutList& out)
{
    RecordLeftOut left;
    const auto any = [&rs](std::initializer_list<const char*> fields) {
        return std::any_of(fields.begin(), fields.end(), [&rs](const char* f) {
            const QVariant v = rs.get(f);
            return v.typeId() == QMetaType::Bool ? v.toBool() : !cellText(v).trimmed().isEmpty();
        });
    };
    if (any({"DOB2", "DOB3", "DOB4", "DOB5", "DOB6", "DOB7", "DOB8"}))
        left.fields << QStringLiteral("the birthdays of the family");
    if (any({"ANNIVERSARYDATE1", "ANNIVERSARYDATE2", "ANNIVERSARYDATE3", "ANNIVERSARYDATE4", "ANNIVERSARYDATE5",
             "ANNIVERSARYDATE6"}))
        left.fields << QStringLiteral("the anniversaries of the dates page");
    if (any({"Email4Address"}))
        left.fields << QStringLiteral("the fourth mail address");
    if (any({"SALUTATION"}))
        left.fields << QStringLiteral("the salutation");
    if (any({"Emergency", "ChristmasCard"}))
        left.fields << QStringLiteral("the emergency and Christmas card marks");
    if (pictureSets > 0)
        left.fields << QStringLiteral("the picture sets");
    out.add(cellText(rs.get("SORTNAME")), left);
}

} // namespace

dao::Result<QList<QStringList>> exportRows(dao::Database& contacts)
{
    QList<QStringList> rows;
    ExportFields fields;
    const bool keyed = data::prepareContactOrder(contacts);
    const dao::Status status =
        data::forEachRow(contacts,
                         QStringLiteral("SELECT %1 FROM [CONTACTS] WHERE COALESCE([ENTRYID],'')=''")
                                 .arg(ExportFields::selected(contacts)) +
                             data::contactNameOrder(keyed),
                         {}, [&rows, &fields](const dao::Recordset& rs) { rows << exportCells(rs, fields); });
    if (!status)
        return status.error();
    return rows;
}

namespace {

// A link an earlier version made keeps no agreed state: its card, while the card's time is still the link's, is what
// the two last agreed on, as the import and a save take it. A card changed since, or a link kept without a time (a
// namesake's), is left to the import's question.
std::optional<QVariantMap> earlierAgreed(PimStore& cards, const QString& entryId, const QString& file,
                                         const QString& linkTime, const QString& shortDateFormat)
{
    if (linkTime.isEmpty())
        return std::nullopt;
    const auto found = cards.locateContact(entryId, file.isEmpty() ? QString() : QDir(cards.root()).filePath(file));
    if (!found || platform::pim::modificationText(platform::pim::contactModified(*found), shortDateFormat) != linkTime)
        return std::nullopt;
    return common::earlierLinkAgreed(contacts::readCard(found->card).terms);
}

// The cell of an export's row that gives a card this field of the contact, or -1.
qsizetype exportCellOfField(const QString& field)
{
    if (field.compare(u"SORTNAME", Qt::CaseInsensitive) == 0) // the card files under FILE AS
        return kFileAsColumn;
    if (field.compare(u"Private", Qt::CaseInsensitive) == 0)
        return kPrivateCell;
    if (field.compare(u"Contact", Qt::CaseInsensitive) == 0)
        return kExportContactCell;
    if (field.compare(u"Category", Qt::CaseInsensitive) == 0)
        return kCategoryCell;
    if (field.compare(u"Categories", Qt::CaseInsensitive) == 0)
        return kCategoriesCell;
    if (field.compare(u"FILENAME", Qt::CaseInsensitive) == 0)
        return kPictureCell;
    if (field.compare(u"NOTES", Qt::CaseInsensitive) == 0)
        return 9; // the notes as the list shows them, Body with them where it held more
    // Every field the card keeps, also those the old mail program would not take: a card written without them is
    // listed as changed at the next export and written again.
    const Column* column = columnOfField(field);
    return column ? column->index : -1;
}

} // namespace

dao::Result<ExportPreview> previewExport(const PimStore& store, dao::Database& contacts, const QString& dateDisplay,
                                         const QString& shortDateFormat)
{
    ExportPreview preview;
    QHash<qint64, qsizetype> pictureSets;
    if (const dao::Status read = data::forEachRow(
            contacts, QStringLiteral("SELECT [ID],COUNT(*) AS [N] FROM [ContactData] GROUP BY [ID]"), {},
            [&pictureSets](const dao::Recordset& rs) {
                pictureSets.insert(rs.get("ID").toLongLong(), rs.get("N").toLongLong());
            });
        !read)
        pictureSets.clear(); // a book without the table has no sets
    const bool keyed = data::prepareContactOrder(contacts);
    ExportFields unlinkedFields;
    dao::Status status = data::forEachRow(
        contacts,
        QStringLiteral("SELECT * FROM [CONTACTS] WHERE COALESCE([ENTRYID],'')=''") + data::contactNameOrder(keyed), {},
        [&](const dao::Recordset& rs) {
            preview.rows << exportCells(rs, unlinkedFields);
            noteNotCarried(rs, pictureSets.value(rs.get("ID").toLongLong()), preview.notCarried);
        });
    if (!status)
        return status.error();
    // A linked contact changed here since it last agreed with its card (saved with No to the card's question): its
    // change goes into the card, not a second card.
    auto links = data::readCardLinks(contacts);
    if (!links)
        return links.error();
    QSet<QString> linkedKeys;
    QSet<QString> linkedFiles;
    PimStore cards(store.root());
    for (const data::CardLink& link : std::as_const(*links))
        linkedFiles.insert(link.file);
    ExportFields linkedFields;
    status = data::forEachRow(
        contacts,
        QStringLiteral("SELECT * FROM [CONTACTS] WHERE COALESCE([ENTRYID],'')<>''") + data::contactNameOrder(keyed), {},
        [&](const dao::Recordset& rs) {
            linkedKeys.insert(entryKey(cellText(rs.get("ENTRYID"))));
            const auto link = links->constFind(rs.get("ID").toLongLong());
            const std::optional<QVariantMap> base =
                link != links->cend() && link->base
                    ? common::settledBase(link->base, {})
                    : earlierAgreed(cards, cellText(rs.get("ENTRYID")), link != links->cend() ? link->file : QString(),
                                    cellText(rs.get("LASTMODIFICATIONTIME")), shortDateFormat);
            if (!base)
                return;
            contacts::CardTerms agreed;
            for (auto it = base->cbegin(); it != base->cend(); ++it)
                agreed.insert(it.key(), it.value().toString());
            const contacts::CardTerms book = contacts::bookTerms(
                agreed, base, [&rs](const QString& field) { return cellText(rs.get(field)); }, dateDisplay);
            const bool changed = std::any_of(contacts::termKeys().cbegin(), contacts::termKeys().cend(),
                                             [&](const QString& key) { return book.value(key) != agreed.value(key); });
            if (!changed)
                return;
            QStringList cells = exportCells(rs, linkedFields);
            cells[kExportLinkCell] = cellText(rs.get("ENTRYID"));
            preview.changedHere << preview.rows.size();
            preview.rows << cells;
        });
    if (!status)
        return status.error();
    // A contact whose person has a card in the folder already, one no contact links (another household's, after a
    // move): named, not written a second time. Only the files no link names are read.
    if (store.isSetUp() && !preview.rows.isEmpty()) {
        const QDir root(store.root());
        QHash<QString, std::pair<QString, QString>> cardsByName; // name key -> file, UID
        QByteArray bytes;
        const RuleSettings settings{QStringLiteral("dd/mm/yyyy"), false, dateDisplay};
        for (const QString& file : store.contactFiles()) {
            if (linkedFiles.contains(root.relativeFilePath(file)))
                continue;
            (void)PimStore::readContactFile(file, bytes, [&](platform::pim::StoredContact&& contact) {
                if (linkedKeys.contains(entryKey(contact.entryId)))
                    return;
                const QStringList cells = contactCells(contact, settings);
                const QString key = namesakeKey(cells.value(kFileAsColumn));
                if (!key.isEmpty() && !cardsByName.contains(key))
                    cardsByName.insert(key, {root.relativeFilePath(file), contact.entryId});
            });
        }
        for (qsizetype i = 0; i < preview.rows.size(); ++i) {
            if (preview.changedHere.contains(i))
                continue;
            const auto card = cardsByName.constFind(namesakeKey(preview.rows.at(i).value(kFileAsColumn)));
            if (card != cardsByName.cend())
                preview.namesakes << ExportNamesake{i, card->first, card->second};
        }
    }
    return preview;
}

dao::Status linkNamesakes(dao::Database& contacts, const QList<std::pair<qint64, ExportNamesake>>& pairs)
{
    dao::Status status = contacts.beginTrans();
    for (qsizetype i = 0; i < pairs.size() && status; ++i) {
        const auto& [id, card] = pairs.at(i);
        // Linked without a time and as never agreed: the next import lists the card, and every field the two
        // hold differently asks.
        status = contacts.execute(
            QStringLiteral("UPDATE [CONTACTS] SET [ENTRYID]=?, [LASTMODIFICATIONTIME]='' WHERE [ID]=?"),
            {card.entryId.left(kEntryIdCompared), id});
        if (status)
            status = data::storeCardLink(contacts, id, data::CardLink{card.file, QVariantMap()});
    }
    return common::db::commitKeeping(contacts, status);
}

ContactExport exportContacts(PimStore& store, dao::Database& contacts, const QList<ListRow>& rows,
                             const QString& dateDisplay, const QString& shortDateFormat, const Progress& progress,
                             const QDateTime& now, const ExportStop& stop)
{
    Steps step(progress);
    ContactExport result;
    if (!store.isSetUp()) {
        result.error = QStringLiteral("The address book folder is not set up, or cannot be read.");
        return result;
    }
    (void)settleStoppedExport(store, contacts);
    // Held while this run's cards wait, so that a start of another copy, on this home or another one pointed at the
    // folder, leaves them to it; its cards carry a mark this home lists as its own.
    QString held;
    const std::unique_ptr<common::WaitingCards> waiting =
        common::holdWaitingCards(store.root(), contacts.name(), std::chrono::milliseconds(5000), true, &held);
    if (!waiting) {
        result.error = held;
        return result;
    }
    const QDir root(store.root());
    if (const dao::Status made = data::ensureCardLinks(contacts); !made) {
        result.error = made.error().description;
        return result;
    }
    dao::Status status = contacts.beginTrans();
    if (!status) {
        result.error = status.error().description;
        return result;
    }
    // The cards reach the disk together, waiting in hidden files, before the links to them are committed; only then
    // are they put in place. A run stopped before the commit leaves waiting cards that no contact links, one stopped
    // after it links whose cards wait: the next run tells them apart (settleStoppedExport).
    store.beginBatch(waiting->mark());
    // The folder is made and checked before the threads write into it, and only where a card goes there.
    std::optional<platform::pim::NewContactPlace> place;
    if (std::any_of(rows.cbegin(), rows.cend(),
                    [](const ListRow& row) { return row.checked && row.cells.value(kExportLinkCell).isEmpty(); })) {
        place = store.newContactPlace();
        if (!place) {
            (void)contacts.rollback();
            store.dropBatch();
            result.error = store.lastError();
            return result;
        }
    }
    QList<std::pair<QString, qint64>> written; // each card's file and its contact
    // Every card of a run is made at the same time: its text is made once.
    QDateTime modified;
    QString modifiedText;
    // The cards are made from the rows and written into their waiting files on the other cores, a few dozen at a time
    // and never far ahead, while this thread takes each one into the batch and links it in the book. After a failure
    // nothing more is made, and a card written but not taken is removed with its part.
    constexpr qsizetype kRowsAtOnce = 32;
    constexpr qsizetype kPartsAhead = 16;
    std::atomic_bool stopped{false};
    const QString display = dateDisplay; // the caller's may change while the window shows progress
    // Each card with the state it and its contact agree on once written, as the link keeps it.
    struct MadeCards
    {
        QList<platform::pim::VCard> cards;
        std::vector<platform::pim::WaitingContact> files; // each card's waiting file, written here too
        QStringList bases;
    };
    std::mutex filesWritten;
    const auto makeCards = [&](qsizetype part) {
        MadeCards made;
        QList<platform::pim::VCard>& cards = made.cards;
        const qsizetype begin = part * kRowsAtOnce;
        const qsizetype end = std::min(rows.size(), begin + kRowsAtOnce);
        cards.resize(end - begin);
        QList<QByteArray> bytes(end - begin);
        made.files.resize(static_cast<std::size_t>(end - begin));
        made.bases.resize(end - begin);
        QHash<QString, qsizetype> cellOfField; // each field's cell, found once for the part's cards
        for (qsizetype i = begin; i < end && !stopped.load(std::memory_order_relaxed); ++i) {
            const QStringList& c = rows.at(i).cells;
            if (!rows.at(i).checked || !c.value(kExportLinkCell).isEmpty())
                continue;
            contacts::contactToCard(
                cards[i - begin],
                [&c, &cellOfField](const QString& field) {
                    auto cell = cellOfField.constFind(field);
                    if (cell == cellOfField.cend())
                        cell = cellOfField.insert(field, exportCellOfField(field));
                    return *cell < 0 ? QString() : c.value(*cell);
                },
                display, contacts::CardFields::All);
            // The state both agree on is the card as the import reads it, from the card just made.
            made.bases[i - begin] = contacts::agreedText(
                contacts::readCard(cards[i - begin], contacts::CardDetail::Held).terms, c.value(kFileAsColumn));
            bytes[i - begin] = PimStore::newContactBytes(cards[i - begin], now);
        }
        // New names in one folder are made one at a time by the system however many threads ask: the files of a part
        // are written together, one part at a time, while the other threads make cards.
        const std::lock_guard writing(filesWritten);
        for (qsizetype k = 0; k < cards.size(); ++k) {
            if (!bytes[k].isEmpty())
                made.files[static_cast<std::size_t>(k)] = PimStore::writeNewContact(cards[k], bytes[k], *place);
        }
        return made;
    };
    // The links wait here and go into the book a share at a time, still inside the run's transaction. A share that
    // cannot be stored, or any statement the book refuses, undoes the whole run: its cards are still hidden, and no
    // contact is left linked to one.
    constexpr qsizetype kLinksAtOnce = 160;
    QList<data::CardLinkText> linksWaiting;
    bool linksLost = false;
    const auto storeLinks = [&] {
        if (linksWaiting.isEmpty() || linksLost)
            return;
        if (const dao::Status stored = data::storeCardLinkTexts(contacts, linksWaiting); !stored) {
            result.error = stored.error().description;
            linksLost = true;
            stopped = true;
        }
        linksWaiting.clear();
    };
    qsizetype i = 0; // the row of the next card made
    const auto writeCards = [&](MadeCards&& made) {
        QList<platform::pim::VCard>& cards = made.cards;
        for (qsizetype k = 0; k < cards.size() && !stopped; ++k, ++i) {
            const ListRow& row = rows.at(i);
            if (!row.checked || !row.cells.value(kExportLinkCell).isEmpty())
                continue;
            const QStringList& c = row.cells;
            const auto created = store.takeNewContact(cards[k], made.files[static_cast<std::size_t>(k)], now);
            if (!created) {
                result.error = store.lastError();
                stopped = true;
                break;
            }
            if (modifiedText.isNull() || created->modified != modified) {
                modified = created->modified;
                modifiedText = platform::pim::modificationText(modified, shortDateFormat);
            }
            status = contacts.execute(
                QStringLiteral("UPDATE [CONTACTS] SET [ENTRYID]=?, [LASTMODIFICATIONTIME]=? WHERE [ID]=?"),
                {created->entryId.left(kEntryIdCompared), modifiedText, c.value(kIdColumn).toLongLong()});
            // A statement the book refuses may have ended the transaction: no link waiting is stored after it.
            linksLost = linksLost || !status;
            if (status && contacts.recordsAffected() != 1)
                status = common::db::error(3021, QStringLiteral("exchange"),
                                           QStringLiteral("The contact %1 is no longer in the contact book.")
                                               .arg(c.value(41).isEmpty() ? c.value(kIdColumn) : c.value(41)));
            if (!status) {
                store.removeItem(created->file);
                result.error = status.error().description;
                stopped = true;
                break;
            }
            // The card's file and the state both now agree on, with the link.
            linksWaiting << data::CardLinkText{c.value(kIdColumn).toLongLong(), root.relativeFilePath(created->file),
                                               std::move(made.bases[k])};
            if (linksWaiting.size() >= kLinksAtOnce)
                storeLinks();
            written << std::pair(created->file, c.value(kIdColumn).toLongLong());
            ++result.linked;
            step(percentOf(i + 1, rows.size()));
        }
    };
    orderedWork<MadeCards>((rows.size() + kRowsAtOnce - 1) / kRowsAtOnce, makeCards, writeCards,
                           QThread::idealThreadCount(), kPartsAhead);
    storeLinks();
    if (linksLost) {
        (void)contacts.rollback();
        store.dropBatch();
        result.linked = 0;
        return result;
    }
    if (stop && stop(ExportStage::LinksStored))
        return result;
    if (!store.prepareBatch()) {
        (void)contacts.rollback();
        result.linked = 0;
        result.error = store.lastError();
        return result;
    }
    if (const dao::Status committed = contacts.commitTrans(); !committed) {
        store.dropBatch(); // their links are lost: the cards go too
        result.linked = 0;
        result.error = committed.error().description;
        return result;
    }
    if (stop && stop(ExportStage::LinksCommitted))
        return result;
    if (!store.endBatch()) {
        // A card that did not reach its place takes its link back.
        for (const auto& [file, id] : std::as_const(written)) {
            if (QFileInfo::exists(file))
                continue;
            (void)contacts.execute(
                QStringLiteral("UPDATE [CONTACTS] SET [ENTRYID]='', [LASTMODIFICATIONTIME]='' WHERE [ID]=?"), {id});
            (void)data::dropCardLinks(contacts, {id});
            --result.linked;
        }
        result.error = store.lastError();
    }
    return result;
}

qsizetype settleStoppedExport(PimStore& store, dao::Database& contacts)
{
    if (store.leftWaiting(platform::pim::DefaultFolder::Contacts).isEmpty())
        return 0;
    // A card whose link was committed goes in place as every stopped batch's does: only with its link's time, and
    // only while the file it replaces is still the one its run read; another program's later card stays. What still
    // waits was never committed, or its place was taken: it goes. A run of another copy that still has cards
    // waiting keeps them all.
    qsizetype placed = 0;
    (void)common::SettleWaitingCards(store.root(), contacts, {}, {}, &placed, true);
    return placed;
}

QList<QStringList> taskRows(const PimStore& store, qsizetype* unreadable, qsizetype* textless)
{
    QList<QStringList> rows;
    if (textless)
        *textless = 0;
    for (const platform::pim::StoredTask& stored : store.listTasks(unreadable)) {
        const platform::pim::Task& task = stored.task;
        if (task.summary.trimmed().isEmpty()) { // a blank to-do would be of no use
            if (textless)
                ++*textless;
            continue;
        }
        const QString priority =
            task.importance == platform::pim::Importance::High
                ? QStringLiteral("1 - High")
                : (task.importance == platform::pim::Importance::Normal ? QStringLiteral("2 - Normal")
                                                                        : QStringLiteral("3 - Low"));
        rows << QStringList{task.summary, priority, task.complete ? QStringLiteral("True") : QStringLiteral("False")};
    }
    return rows;
}

TaskImport importTasks(dao::Database& zelto, const QList<ListRow>& rows)
{
    TaskImport result;
    QSet<QString> present;
    dao::Status status =
        data::forEachRow(zelto, QStringLiteral("SELECT [ToDo] FROM [TODO]"), {}, [&present](const dao::Recordset& rs) {
            present.insert(cellText(rs.get("ToDo")).toCaseFolded());
        });
    if (status)
        status = zelto.beginTrans();
    if (!status) {
        result.error = status.error().description;
        return result;
    }
    for (const ListRow& row : rows) {
        if (!row.checked)
            continue;
        const QString text = platform::cutToWidth(row.cells.value(0), 255);
        if (present.contains(text.toCaseFolded()))
            continue;
        status = zelto.execute(QStringLiteral("INSERT INTO [TODO] ([ToDo],[Priority],[Actioned]) VALUES (?,?,?)"),
                               {common::db::textParam(text),
                                common::db::textParam(platform::cutToWidth(row.cells.value(1), 25)),
                                row.cells.value(2) == u"True"});
        if (!status)
            break;
        present.insert(text.toCaseFolded());
        ++result.added;
    }
    if (const dao::Status kept = common::db::commitKeeping(zelto, status); !kept)
        result.error = kept.error().description;
    return result;
}

QList<QStringList> calendarRows(const PimStore& store, const QString& dateDisplay)
{
    const QString pattern = dateDisplay.isEmpty() ? QStringLiteral("dd/mm/yyyy") : dateDisplay;
    QList<QStringList> rows;
    for (const platform::pim::StoredAppointment& stored : store.listAppointments()) {
        const platform::pim::Appointment& a = stored.appointment;
        rows << QStringList{a.summary, a.location, vb::Format(a.start, pattern), vb::Format(a.end, pattern)};
    }
    return rows;
}

platform::pim::Appointment testAppointment()
{
    platform::pim::Appointment a;
    a.summary = QStringLiteral("Test");
    a.location = QStringLiteral("Somewhere");
    a.start = QDateTime(QDate(2005, 1, 13), QTime(17, 1));
    a.end = a.start.addSecs(90 * 60);
    a.reminderMinutes = 15;
    a.busyStatus = 3; // out of office
    a.body = QStringLiteral("blablabla");
    a.isPrivate = true;
    return a;
}

const QStringList& contactHeaders()
{
    static const QStringList headers =
        QStringLiteral(
            "SORTNAME Anniversary AssistantName AssistantTelephoneNumber Birthday Body Business2TelephoneNumber "
            "BusinessAddress BusinessAddressCity BusinessAddressCountry BusinessAddressPostalCode "
            "BusinessAddressPostOfficeBox BusinessAddressState BusinessAddressStreet BusinessFaxNumber "
            "BusinessHomePage "
            "BusinessTelephoneNumber CallbackTelephoneNumber CarTelephoneNumber Categories Children Companies "
            "CompanyAndFullName CompanyLastFirstNoSpace CompanyLastFirstSpaceOnly CompanyMainTelephoneNumber "
            "CompanyName "
            "ComputerNetworkName ConversationIndex ConversationTopic CreationTime CustomerID Department Email1Address "
            "Email1DisplayName Email2Address Email2DisplayName Email3Address Email3AddressType Email3DisplayName "
            "FileAs "
            "FirstName FormDescription FTPSite Fullname FullNameAndCompany Gender GovernmentIDNumber Hobby "
            "Home2TelephoneNumber HomeAddress HomeAddressCity HomeAddressCountry HomeAddressPostalCode "
            "HomeAddressPostOfficeBox HomeAddressState HomeAddressStreet HomeFaxNumber HomeTelephoneNumber IMAddress "
            "Initials InternetFreeBusyAddress ISDNNumber JobTitle Language LastFirstAndSuffix LastFirstNoSpace "
            "LastFirstNoSpaceAndSuffix LastFirstNoSpaceCompany LastFirstSpaceOnly LastFirstSpaceOnlyCompany "
            "LastModificationTime LastName LastNameAndFirstName MailingAddress MailingAddressCity "
            "MailingAddressCountry "
            "MailingAddressPostalCode MailingAddressPostOfficeBox MailingAddressState MailingAddressStreet ManagerName "
            "MiddleName MobileTelephoneNumber NetMeetingAlias NetMeetingServer NickName OfficeLocation "
            "OrganizationalIDNumber OtherAddress OtherAddressCity OtherAddressCountry OtherAddressPostalCode "
            "OtherAddressPostOfficeBox OtherAddressState OtherAddressStreet OtherFaxNumber OtherTelephoneNumber "
            "PagerNumber PersonalHomePage PrimaryTelephoneNumber Profession RadioTelephoneNumber ReferredBy Spouse "
            "Subject "
            "Suffix TelexNumber Title Webpage SALUTATION Contact Category DOBOTHERNAME DOBSURNAME DOB2 DOBOTHERNAME2 "
            "DOBSURNAME2 DOB3 DOBOTHERNAME3 DOBSURNAME3 DOB4 DOBOTHERNAME4 DOBSURNAME4 DOB5 DOBOTHERNAME5 DOBSURNAME5 "
            "DOB6 "
            "DOBOTHERNAME6 DOBSURNAME6 DOB7 DOBOTHERNAME7 DOBSURNAME7 DOB8 DOBOTHERNAME8 DOBSURNAME8 ANNIVERSARYNAME1 "
            "ANNIVERSARYREASON1 ANNIVERSARYDATE1 ANNIVERSARYNAME2 ANNIVERSARYREASON2 ANNIVERSARYDATE2 ANNIVERSARYNAME3 "
            "ANNIVERSARYREASON3 ANNIVERSARYDATE3 ANNIVERSARYNAME4 ANNIVERSARYREASON4 ANNIVERSARYDATE4 ANNIVERSARYNAME5 "
            "ANNIVERSARYREASON5 ANNIVERSARYDATE5 ANNIVERSARYNAME6 ANNIVERSARYREASON6 ANNIVERSARYDATE6 Private PRINT "
            "FILENAME Emergency ChristmasCard NOTES ENTRYID UsersName Invisible Active")
            .split(u' ');
    return headers;
}

std::optional<int> findColumnByHeader(const QStringList& headers, const QString& header)
{
    const qsizetype at = headers.indexOf(header);
    if (at < 0)
        return std::nullopt;
    return static_cast<int>(at) + 1;
}

namespace {

// The names of a row of the import by column header by the rule typed names follow: the last and company names
// in the book's case; FileAs and Fullname, where no cell gives them, those the contacts window would build, when
// the row's sort name is the window's key.
void applyNameRule(QStringList& names, QVariantList& values, const QString& sortName, bool upperCase)
{
    const auto at = [&names](const char* field) {
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (names.at(i).compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
                return i;
        }
        return qsizetype(-1);
    };
    const auto text = [&](const char* field) {
        const qsizetype i = at(field);
        return i < 0 ? QString() : values.at(i).toString();
    };
    const qsizetype privateAt = at("Private");
    const QString surname = text("LastName");
    contacts::NameBoxes given{text("CompanyName"),
                              surname,
                              text("FirstName"),
                              text("MiddleName"),
                              privateAt < 0 ? !surname.trimmed().isEmpty() : values.at(privateAt).toBool(),
                              {},
                              {},
                              {}};
    const contacts::NameBoxes named = contacts::ImportedNames(given, upperCase);
    const auto put = [&](const char* field, const QString& value, bool onlyWhenMissing) {
        const qsizetype i = at(field);
        if (i >= 0 && !onlyWhenMissing)
            values[i] = common::db::textParam(value);
        else if (i < 0) {
            names << QString::fromLatin1(field);
            values << common::db::textParam(value);
        }
    };
    if (at("LastName") >= 0)
        put("LastName", named.surname, false);
    if (at("CompanyName") >= 0)
        put("CompanyName", named.companyName, false);
    if (!named.sortName.trimmed().isEmpty() && contacts::cutKey(sortName) == contacts::cutKey(named.sortName)) {
        put("FileAs", contacts::cutKey(named.fileAs), true);
        put("Fullname", contacts::cutKey(named.fullName), true);
    }
}

} // namespace

HeaderImport importCheckedContacts(dao::Database& contacts, const QStringList& headers, const QList<ListRow>& rows,
                                   bool upperCase)
{
    HeaderImport result;
    auto def = contacts.tableDef(QStringLiteral("Contacts"));
    if (!def) {
        result.error = def.error().description;
        return result;
    }
    QSet<QString> present;
    dao::Status status = data::forEachRow(
        contacts, QStringLiteral("SELECT [SORTNAME] FROM [CONTACTS]"), {},
        [&present](const dao::Recordset& rs) { present.insert(cellText(rs.get("SORTNAME")).toCaseFolded()); });
    if (status)
        status = contacts.beginTrans();
    if (!status) {
        result.error = status.error().description;
        return result;
    }
    static const QSet<QString> kNeverFromCells{QStringLiteral("ID"), QStringLiteral("SORTNAME"),
                                               QStringLiteral("NEWIMPORT"), QStringLiteral("ENTRYID"),
                                               QStringLiteral("LASTMODIFICATIONTIME")};
    for (const ListRow& row : rows) {
        const QString sortName = row.cells.value(0);
        if (!row.checked || sortName.trimmed().isEmpty() || present.contains(sortName.toCaseFolded()))
            continue;
        QStringList names{QStringLiteral("SORTNAME"), QStringLiteral("NewImport")};
        QVariantList values{common::db::textParam(contacts::cutKey(sortName)), 1};
        for (const dao::Field& field : def->fields()) {
            const QString upper = field.name().toUpper();
            if (kNeverFromCells.contains(upper))
                continue;
            std::optional<QString> cell;
            for (qsizetype c = 1; c < headers.size(); ++c) { // the later of two equal headers wins
                if (headers.at(c).toUpper() == upper)
                    cell = row.cells.value(c);
            }
            if (!cell)
                continue;
            names << field.name();
            switch (field.type()) {
            case dao::DataType::Boolean:
                values << (cell->toUpper() == u"TRUE");
                break;
            case dao::DataType::Text:
                values << common::db::textParam(cell->left(field.size()));
                break;
            case dao::DataType::Memo:
                values << common::db::textParam(*cell);
                break;
            default: {
                bool ok = false;
                const double number = cell->trimmed().toDouble(&ok);
                values << (ok ? QVariant(number) : QVariant());
            }
            }
        }
        applyNameRule(names, values, sortName, upperCase);
        status = contacts.execute(statementText(names, false), values);
        if (!status)
            break;
        present.insert(sortName.toCaseFolded());
        ++result.added;
    }
    if (const dao::Status kept = common::db::commitKeeping(contacts, status); !kept)
        result.error = kept.error().description;
    return result;
}

} // namespace exchange::outlook
