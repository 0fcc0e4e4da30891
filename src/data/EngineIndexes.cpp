#include "data/EngineIndexes.h"

#include "platform/dao/Engine.h"
#include "platform/dao/RowView.h"

#include <QStringList>
#include <algorithm>
#include <optional>

namespace data {

namespace {

QString text(std::string_view view)
{
    return QString::fromLatin1(view.data(), qsizetype(view.size()));
}

// The due lists and the reminder read by date; the start-up's roll-forward looks only for the repeating rows, which
// are few, so their index holds those alone and stays small. The roll-forward's condition repeats this one term for
// term, as the engine uses a partial index only for a query that asks for its rows in the same terms.
constexpr EngineIndexSpec kMainIndexes[] = {
    {"engine_APPOINTMENTS_DATE", "APPOINTMENTS", R"("DATE")", ""},
    {"engine_BILLS_DATE", "BILLS", R"("DATE")", ""},
    {"engine_EVENTS_DATE", "EVENTS", R"("DATE")", ""},
    // The contacts book finds a person's birthday and anniversary rows by their event text.
    {"engine_EVENTS_EVENT", "EVENTS", R"("EVENT")", ""},
    // The main window lists the subjects given to events, at each start.
    {"engine_EVENTS_SUBJECT", "EVENTS", R"("SUBJECT")", ""},
    // A month's due list finds the yearly events of every year before it by their month and day.
    {"engine_EVENTS_yearly", "EVENTS", kEventsMonthDay, kYearlyEventsWhere},
    {"engine_APPOINTMENTS_repeating", "APPOINTMENTS", R"("DATE")", R"("PeriodMonth"<>0 OR "PeriodDays"<>0)"},
    {"engine_BILLS_repeating", "BILLS", R"("DATE")", R"("PeriodMonth"<>0 OR "PeriodDays"<>0)"},
    // The start-up's purge looks only for rows marked deleted, and its time pass only for rows without their time
    // text: both are few, so each start reads a handful of index entries instead of every row of ten years.
    {"engine_APPOINTMENTS_deleted", "APPOINTMENTS", R"("DATE")", R"("Delete"<>0)"},
    {"engine_BILLS_deleted", "BILLS", R"("DATE")", R"("Delete"<>0)"},
    {"engine_EVENTS_deleted", "EVENTS", R"("DATE")", R"("Delete"<>0)"},
    {"engine_MESSAGES_deleted", "MESSAGES", R"("DATE")", R"("Delete"<>0)"},
    {"engine_APPOINTMENTS_timeless", "APPOINTMENTS", R"("TimeUpdate")", R"("TimeUpdate"=0)"},
    // The inventory's window reads its records and its tree in the order of their item.
    {"engine_INVENTORY_ITEM", "INVENTORY", R"("ITEM")", ""},
};

// The financial reports and the ledger sum bills by account and payment day and by bill date, income rows by date.
constexpr EngineIndexSpec kAccountsIndexes[] = {
    {"engine_Bill_account_paid", "Bill", R"("AP-Account","DatePaid")", ""},
    {"engine_Bill_date", "Bill", R"("Date")", ""},
    {"engine_Income_date", "Income", R"("Date")", ""},
    // The invoice window reads a document's lines and payments by its number.
    {"engine_tblInvoiceTransactions_number", "tblInvoiceTransactions", R"("InvoiceNumber","RecordNumber")", ""},
    {"engine_Income_invoice", "Income", R"("InvoiceNumber")", ""},
    // It finds a document by its number and lists them in that order; its two drop-down lists read the distinct
    // carriers and messages of every document.
    {"engine_tblInvoiceDetails_number", "tblInvoiceDetails", R"("InvoiceNumber")", ""},
    {"engine_tblInvoiceDetails_carrier", "tblInvoiceDetails", R"("Carrier")", ""},
    {"engine_tblInvoiceDetails_message", "tblInvoiceDetails", R"("Message")", ""},
};

// The recipe book's three drop-down lists read the distinct values of these columns over every recipe's lines.
constexpr EngineIndexSpec kRecipeIndexes[] = {
    {"engine_Ingredients_AMOUNT", "Ingredients", R"("AMOUNT")", ""},
    {"engine_Ingredients_MEASURE", "Ingredients", R"("MEASURE")", ""},
    {"engine_Ingredients_INGREDIENT", "Ingredients", R"("INGREDIENT")", ""},
    // The window shows a recipe's lines, found by its ID among every recipe's.
    {"engine_Ingredients_ID", "Ingredients", R"("ID")", ""},
    // The window reads its recipes and its tree in the order of their category and title.
    {"engine_RECIPE_CATEGORY_TITLE", "RECIPE", R"("CATEGORY","TITLE")", ""},
};

// The record books' windows read their records in the order of their title and their trees by title or by category
// and title: each read is a walk of an index instead of a sort of the whole table.
constexpr EngineIndexSpec kBooksIndexes[] = {
    {"engine_BOOKS_TITLE", "BOOKS", R"("TITLE")", ""},
    {"engine_BOOKS_CATEGORY_TITLE", "BOOKS", R"("CATEGORY","TITLE")", ""},
};

constexpr EngineIndexSpec kMoviesIndexes[] = {
    {"engine_MOVIES_TITLE", "MOVIES", R"("TITLE")", ""},
};

constexpr EngineIndexSpec kMusicIndexes[] = {
    {"engine_MUSIC_TITLE", "MUSIC", R"("TITLE")", ""},
    {"engine_MUSIC_CATEGORY_TITLE", "MUSIC", R"("CATEGORY","TITLE")", ""},
};

// The contacts window reads the tree of the contacts shown, in the order of their names, with the few fields the
// tree shows: from this index alone, a tenth of the table's size, instead of every row of some two hundred fields.
// The main window's list reads its shares from it. The rows still without their order key are found by their own.
constexpr EngineIndexSpec kContactsIndexes[] = {
    {"engine_Contacts_order", "Contacts",
     R"("INVISIBLE","SORTKEY","SORTNAME","ID","COMPANYNAME","PRIVATE","FIRSTNAME","LASTNAME","CONTACT","CATEGORY",)"
     R"("NEWIMPORT")",
     ""},
    {"engine_Contacts_keyless", "Contacts", R"("ID")", R"("SORTKEY" IS NULL)"},
    // The list counts its visible contacts before it shows the first ones: in this index a tenth of the order's
    // pages, each a read and a page of memory on the list's new connection.
    {"engine_Contacts_shown", "Contacts", R"("INVISIBLE")", ""},
};

// A writer that changes a contact's name without its order key (SORTKEY), or adds a contact, leaves the key empty,
// and the next reading of a list fills it (data/ContactOrderKeys.h): plain SQL, so every program that writes the
// file (sqlite3, an earlier version) keeps working.
constexpr EngineTriggerSpec kTriggers[] = {
    {"engine_Contacts_key_renamed", "Contacts",
     R"(AFTER UPDATE OF "SORTNAME" ON "%1" WHEN NEW."SORTKEY" IS OLD."SORTKEY" AND NEW."SORTNAME" IS NOT )"
     R"(OLD."SORTNAME" BEGIN UPDATE "%1" SET "SORTKEY"=NULL WHERE rowid=NEW.rowid; END)"},
    {"engine_Contacts_key_added", "Contacts",
     R"(AFTER INSERT ON "%1" WHEN NEW."SORTKEY" IS NOT NULL BEGIN UPDATE "%1" SET "SORTKEY"=NULL WHERE )"
     R"(rowid=NEW.rowid; END)"},
};

// Indexes an earlier version made, which the ones above replace.
constexpr std::string_view kRetiredIndexes[] = {"engine_Contacts_tree"};

// The garden book and the vehicle register read their records (the window's rows and its tree) in this order.
constexpr EngineIndexSpec kGardenIndexes[] = {
    {"engine_Garden_SORTNAME", "Garden", R"("SORTNAME")", ""},
};
constexpr EngineIndexSpec kHowToIndexes[] = {
    {"engine_MotorVehicle_make", "MotorVehicle", R"("VEHICLEMAKE","VEHICLEMODEL","YEAR")", ""},
    // A person's weight log is found by the person's ID; the start looks here for weights of no person.
    {"engine_HealthData_ID", "HealthData", R"("ID")", ""},
};
// A golfer's rounds likewise.
constexpr EngineIndexSpec kSportsIndexes[] = {
    {"engine_Golf_IDNUM", "Golf", R"("IDNUM")", ""},
};

// Each trigger of the tables `indexes` name that the table lacks; one of that name on another table (the old one a
// rebuild set aside) gives way.
dao::Status createEngineTriggers(dao::Database& db, std::span<const EngineIndexSpec> indexes, const QStringList& tables,
                                 const QStringList& triggers)
{
    for (const EngineTriggerSpec& trigger : kTriggers) {
        const bool indexed = std::any_of(indexes.begin(), indexes.end(), [&trigger](const EngineIndexSpec& index) {
            return index.table == trigger.table;
        });
        const auto table = std::find_if(tables.cbegin(), tables.cend(), [&trigger](const QString& name) {
            return name.compare(text(trigger.table), Qt::CaseInsensitive) == 0;
        });
        const QString name = text(trigger.name);
        if (!indexed || table == tables.cend() ||
            triggers.contains(name + QStringLiteral(" on ") + *table, Qt::CaseInsensitive))
            continue;
        if (dao::Status s = db.execute(QStringLiteral("DROP TRIGGER IF EXISTS \"%1\"").arg(name)); !s)
            return s;
        if (dao::Status s =
                db.execute(QStringLiteral("CREATE TRIGGER \"%1\" ").arg(name) + text(trigger.body).arg(*table));
            !s)
            return s;
    }
    return {};
}

} // namespace

std::span<const EngineIndexSpec> engineIndexes(DatabaseFile file)
{
    switch (file) {
    case DatabaseFile::Main:
        return kMainIndexes;
    case DatabaseFile::Accounts:
        return kAccountsIndexes;
    case DatabaseFile::Recipe:
        return kRecipeIndexes;
    case DatabaseFile::Books:
        return kBooksIndexes;
    case DatabaseFile::Movies:
        return kMoviesIndexes;
    case DatabaseFile::Music:
        return kMusicIndexes;
    case DatabaseFile::Garden:
        return kGardenIndexes;
    case DatabaseFile::Contacts:
        return kContactsIndexes;
    case DatabaseFile::HowTo:
        return kHowToIndexes;
    case DatabaseFile::Sports:
        return kSportsIndexes;
    default:
        return {};
    }
}

namespace {

// The engine's own list of the file's indexes, tables and triggers ("name on table", as both are written).
struct SchemaNames
{
    QStringList indexes;
    QStringList tables;
    QStringList triggers;
};

dao::Result<SchemaNames> schemaNames(dao::Database& db)
{
    SchemaNames names;
    dao::Result<dao::Recordset> rows = db.openRecordset(
        QStringLiteral("SELECT type, name, tbl_name FROM sqlite_schema WHERE type IN ('index', 'table', 'trigger')"),
        dao::RecordsetType::Snapshot);
    if (!rows)
        return rows.error();
    for (bool more = rows->recordCount() > 0 && rows->moveFirst().ok(); more && !rows->eof();
         more = rows->moveNext().ok()) {
        const QString type = rows->value(0).valueOr(QVariant()).toString();
        const QString name = rows->value(1).valueOr(QVariant()).toString();
        if (type == QLatin1String("trigger"))
            names.triggers << name + QStringLiteral(" on ") + rows->value(2).valueOr(QVariant()).toString();
        else
            (type == QLatin1String("index") ? names.indexes : names.tables) << name;
    }
    return names;
}

} // namespace

dao::Status CreateEngineIndexes(dao::Database& db, std::span<const EngineIndexSpec> indexes)
{
    if (indexes.empty())
        return {};
    // At an ordinary start they are all there, and one look at the engine's own list says so. The same list
    // names the tables as the engine writes them, without reading any table's definition.
    dao::Result<SchemaNames> names = schemaNames(db);
    if (!names)
        return names.status();
    const QStringList& present = names->indexes;
    const QStringList& tables = names->tables;
    const QStringList& triggers = names->triggers;
    for (const std::string_view retired : kRetiredIndexes) {
        if (present.contains(text(retired), Qt::CaseInsensitive)) {
            if (dao::Status s = db.execute(QStringLiteral("DROP INDEX \"%1\"").arg(text(retired))); !s)
                return s;
        }
    }
    for (const EngineIndexSpec& index : indexes) {
        if (present.contains(text(index.name), Qt::CaseInsensitive))
            continue;
        const auto table = std::find_if(tables.cbegin(), tables.cend(), [&index](const QString& name) {
            return name.compare(text(index.table), Qt::CaseInsensitive) == 0;
        });
        if (table == tables.cend())
            continue;
        // Quoted as the engine itself writes names, so a table renamed and renamed back leaves the text as it was.
        QString sql =
            QStringLiteral("CREATE INDEX \"%1\" ON \"%2\" (%3)").arg(text(index.name), *table, text(index.columns));
        if (!index.where.empty())
            sql += QStringLiteral(" WHERE ") + text(index.where);
        if (dao::Status s = db.execute(sql); !s)
            return s;
    }
    return createEngineTriggers(db, indexes, tables, triggers);
}

dao::Status CreateEngineIndexes(const QString& path, DatabaseFile file)
{
    dao::Result<dao::Database> db = dao::Engine::instance().openDatabase(path);
    if (!db)
        return db.status();
    if (dao::Status s = CreateEngineIndexes(*db, file); !s)
        return s;
    return db->close();
}

dao::Status CreateEngineIndexes(dao::Database& db, DatabaseFile file)
{
    return CreateEngineIndexes(db, engineIndexes(file));
}

dao::Status CreateEngineTriggers(dao::Database& db, DatabaseFile file)
{
    dao::Result<SchemaNames> names = schemaNames(db);
    if (!names)
        return names.status();
    return createEngineTriggers(db, engineIndexes(file), names->tables, names->triggers);
}

bool hasEngineIndex(dao::Database& db, std::string_view name)
{
    bool found = false;
    const dao::Status looked =
        db.forEachRow(QStringLiteral("SELECT 1 FROM sqlite_schema WHERE type='index' AND name=?"), {text(name)},
                      [&found](const dao::RowView&) { found = true; });
    return looked.ok() && found;
}

} // namespace data
