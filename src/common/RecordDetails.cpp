#include "common/RecordDetails.h"

#include "common/DbValues.h"
#include "data/Globals.h"
#include "data/TableCreator.h"

#include <QDir>
#include <QFileInfo>
#include <initializer_list>
#include <vector>

namespace common {

namespace {

struct DetailTable
{
    const char* table;
    const char* keyField;
    const char* one;  // what a row is, as the delete question names it
    const char* many; // the same for several
    // Rows of earlier versions were found by this field, holding the record's name; empty: by keyField alone.
    const char* nameField = "";
};

struct BookDetails
{
    const char* sectionCode;
    data::DatabaseFile file;
    const char* recordTable; // the book's records, ID their counter; in the same file
    std::vector<DetailTable> tables;
};

const std::vector<BookDetails>& bookDetails()
{
    using data::DatabaseFile;
    static const std::vector<BookDetails> books{
        {"O",
         DatabaseFile::HowTo,
         "Health",
         {{"GeneralHealth", "IDNUM", "picture set with its meal plan", "picture sets with the meal plan"},
          {"HealthVisits", "ID", "doctor's visit", "doctor's visits"},
          {"HealthData", "ID", "weight record", "weight records", "USERNAME"}}},
        {"L", DatabaseFile::Main, "PROFILE", {{"ProfileData", "ID", "picture set", "picture sets"}}},
        {"Q",
         DatabaseFile::Sports,
         "General",
         {{"Personal", "IDNUM", "picture set", "picture sets"}, {"Golf", "IDNUM", "round", "rounds", "USERNAME"}}},
        {"R", DatabaseFile::Recipe, "Recipe", {{"Ingredients", "ID", "ingredient", "ingredients"}}},
        {"MV",
         DatabaseFile::HowTo,
         "MotorVehicle",
         {{"VehicleLogData", "ID", "log book entry", "log book entries"},
          {"VehiclePictures", "ID", "picture set", "picture sets"},
          {"VehicleServiceData", "ID", "expense", "expenses"}}},
        {"Z", DatabaseFile::Garden, "Garden", {{"GardenData", "ID", "picture set", "picture sets"}}},
        {"P", DatabaseFile::Contacts, "Contacts", {{"ContactData", "ID", "picture set", "picture sets"}}},
        {"U", DatabaseFile::Music, "MUSIC", {{"Tracks", "ID", "track", "tracks"}}},
    };
    return books;
}

const BookDetails* findBook(const QString& sectionCode)
{
    for (const BookDetails& book : bookDetails()) {
        if (sectionCode == QLatin1String(book.sectionCode))
            return &book;
    }
    return nullptr;
}

} // namespace

bool hasRecordDetails(const QString& sectionCode)
{
    return findBook(sectionCode) != nullptr;
}

QList<RecordDetailTable> recordDetailTables(const QString& sectionCode)
{
    QList<RecordDetailTable> tables;
    if (const BookDetails* book = findBook(sectionCode)) {
        for (const DetailTable& detail : book->tables)
            tables.append(
                {QLatin1String(detail.table), QLatin1String(detail.keyField), QLatin1String(detail.nameField)});
    }
    return tables;
}

QList<RecordDetailBook> recordDetailBooks()
{
    QList<RecordDetailBook> books;
    for (const BookDetails& book : bookDetails())
        books.append({QLatin1String(book.sectionCode), book.file});
    return books;
}

QString recordDetailsOwner(const QString& sectionCode)
{
    const BookDetails* book = findBook(sectionCode);
    return book ? QLatin1String(book->recordTable) : QString();
}

namespace {

// Gives an existing table the link field a new file's table has, made as the schema makes it.
dao::Status addLinkField(dao::Database& database, const DetailTable& detail)
{
    const QString table = QLatin1String(detail.table);
    auto names = database.fieldNames(table);
    if (!names)
        return names.status();
    if (names->contains(QLatin1String(detail.keyField), Qt::CaseInsensitive))
        return {};
    dao::TableDef made(table);
    if (dao::Status s = data::AddField(made, QLatin1String(detail.keyField), data::FieldAdder::AddLongField); !s)
        return s;
    return database.appendField(table, made.fields().front());
}

dao::Result<DetailLinkOutcome> linkDetails(dao::Database& database, const BookDetails& book)
{
    DetailLinkOutcome outcome;
    const QString owner = QLatin1String(book.recordTable);
    for (const DetailTable& detail : book.tables) {
        if (dao::Status s = addLinkField(database, detail); !s)
            return s.error();
        const QString table = QLatin1String(detail.table);
        const QString key = QLatin1String(detail.keyField);
        const QString name = QLatin1String(detail.nameField);
        const QString unlinked = QStringLiteral("([%1] IS NULL OR [%1] <= 0)").arg(key);
        if (!name.isEmpty()) {
            // The record's table keeps its name in a field of the same name.
            if (dao::Status s = database.execute(
                    QStringLiteral("UPDATE [%1] SET [%2] = (SELECT MIN([ID]) FROM [%3] WHERE [%3].[%4] = [%1].[%4]) "
                                   "WHERE %5 AND [%4] IN (SELECT [%4] FROM [%3])")
                        .arg(table, key, owner, name, unlinked));
                !s)
                return s.error();
            outcome.linked += database.recordsAffected();
            if (dao::Status s = database.execute(QStringLiteral("DELETE FROM [%1] WHERE %2").arg(table, unlinked)); !s)
                return s.error();
            outcome.removed += database.recordsAffected();
        }
        // Rows not yet given a record (a picture set made before its record was saved) are left as they are.
        if (dao::Status s = database.execute(
                QStringLiteral("DELETE FROM [%1] WHERE [%2] > 0 AND [%2] NOT IN (SELECT [ID] FROM [%3])")
                    .arg(table, key, owner));
            !s)
            return s.error();
        outcome.removed += database.recordsAffected();
    }
    return outcome;
}

// Whether the pass has anything to do in the book's file: a link field to add, or a row to link or delete.
dao::Result<bool> linkingDue(dao::Database& database, const BookDetails& book)
{
    const QString owner = QLatin1String(book.recordTable);
    for (const DetailTable& detail : book.tables) {
        const QString table = QLatin1String(detail.table);
        const QString key = QLatin1String(detail.keyField);
        auto names = database.fieldNames(table);
        if (!names)
            return names.error();
        if (!names->contains(key, Qt::CaseInsensitive))
            return true;
        QString condition = QStringLiteral("([%1] > 0 AND [%1] NOT IN (SELECT [ID] FROM [%2]))").arg(key, owner);
        if (*detail.nameField)
            condition += QStringLiteral(" OR [%1] IS NULL OR [%1] <= 0").arg(key);
        auto rows = database.openRecordset(QStringLiteral("SELECT 1 FROM [%1] WHERE %2 LIMIT 1").arg(table, condition),
                                           dao::RecordsetType::Snapshot);
        if (!rows)
            return rows.error();
        if (rows->recordCount() > 0)
            return true;
    }
    return false;
}

} // namespace

dao::Result<DetailLinkOutcome> LinkRecordDetails(dao::Database& database, const QString& sectionCode)
{
    const BookDetails* book = findBook(sectionCode);
    if (!book)
        return DetailLinkOutcome{};
    // Every start passes here: a file with nothing to mend is only read.
    auto due = linkingDue(database, *book);
    if (!due)
        return due.error();
    if (!*due)
        return DetailLinkOutcome{};
    if (dao::Status s = database.beginTrans(); !s)
        return s.error();
    auto outcome = linkDetails(database, *book);
    if (!outcome) {
        (void)database.rollback();
        return outcome;
    }
    if (dao::Status s = database.commitTrans(); !s)
        return s.error();
    return outcome;
}

void LinkAllRecordDetails()
{
    for (const BookDetails& book : bookDetails()) {
        const QString path = data::appGlobals().databasePath(book.file);
        if (path.isEmpty() || !QFileInfo::exists(path))
            continue;
        auto opened = db::open(path);
        if (!opened) {
            qWarning("Detail rows of %s not checked: %s", book.sectionCode, qUtf8Printable(opened.error().description));
            continue;
        }
        const auto outcome = LinkRecordDetails(*opened, QLatin1String(book.sectionCode));
        if (!outcome)
            qWarning("Detail rows of %s not checked: %s", book.sectionCode,
                     qUtf8Printable(outcome.error().description));
        else if (outcome->linked > 0 || outcome->removed > 0)
            qInfo("Detail rows of %s: %d linked to their record, %d of no record removed", book.sectionCode,
                  outcome->linked, outcome->removed);
        (void)opened->close();
    }
}

QString recordDetailsPath(const QString& sectionCode)
{
    const BookDetails* book = findBook(sectionCode);
    return book ? data::appGlobals().databasePath(book->file) : QString();
}

dao::Status DeleteRecordDetails(dao::Database& database, const QString& sectionCode, std::int32_t recordId)
{
    const BookDetails* book = findBook(sectionCode);
    if (!book || recordId <= 0)
        return {};
    for (const DetailTable& detail : book->tables) {
        if (const dao::Status s =
                database.execute(QStringLiteral("DELETE FROM [%1] WHERE [%2]=?")
                                     .arg(QLatin1String(detail.table), QLatin1String(detail.keyField)),
                                 {recordId});
            !s)
            return s;
    }
    return {};
}

dao::Status DeleteRecordDetails(const QString& sectionCode, std::int32_t recordId)
{
    const BookDetails* book = findBook(sectionCode);
    if (!book || recordId <= 0)
        return {};
    auto opened = db::open(data::appGlobals().databasePath(book->file));
    if (!opened)
        return opened.status();
    dao::Database& database = *opened;
    if (dao::Status s = database.beginTrans(); !s)
        return s;
    if (const dao::Status s = DeleteRecordDetails(database, sectionCode, recordId); !s) {
        (void)database.rollback();
        return s;
    }
    if (dao::Status s = database.commitTrans(); !s)
        return s;
    return database.close();
}

dao::Status DeleteRecordDetailsWithRecord(dao::Database& recordDatabase, const QString& sectionCode,
                                          std::int32_t recordId)
{
    const QString detailsFile = recordDetailsPath(sectionCode);
    const QString recordFile = recordDatabase.name();
    if (!detailsFile.isEmpty() && (QDir::cleanPath(detailsFile) == QDir::cleanPath(recordFile) ||
                                   (QFileInfo::exists(detailsFile) && QFileInfo(detailsFile).canonicalFilePath() ==
                                                                          QFileInfo(recordFile).canonicalFilePath())))
        return DeleteRecordDetails(recordDatabase, sectionCode, recordId);
    // A second connection to the record's own file would wait on the record's write lock: two spellings of one
    // file are told apart above. A book without detail rows opens nothing.
    return DeleteRecordDetails(sectionCode, recordId);
}

dao::Result<QString> recordDetailsGoing(const QString& sectionCode, std::int32_t recordId)
{
    const BookDetails* book = findBook(sectionCode);
    if (!book || recordId <= 0)
        return QString();
    auto opened = db::open(data::appGlobals().databasePath(book->file));
    if (!opened)
        return opened.error();
    QStringList parts;
    for (const DetailTable& detail : book->tables) {
        auto rows = opened->openRecordset(QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE [%2]=?")
                                              .arg(QLatin1String(detail.table), QLatin1String(detail.keyField)),
                                          dao::RecordsetType::Snapshot, {recordId});
        if (!rows)
            return rows.error();
        const int count =
            rows->recordCount() > 0 && rows->moveFirst().ok() ? rows->value(0).valueOr(QVariant()).toInt() : 0;
        if (count > 0)
            parts << QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? detail.one : detail.many));
    }
    if (parts.isEmpty())
        return QString();
    const QString last = parts.takeLast();
    const QString list = parts.isEmpty() ? last : parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
    return QStringLiteral("Its %1 will be deleted with it.").arg(list);
}

dao::Result<int> CountRecordDetails(const QString& sectionCode, std::int32_t recordId)
{
    const BookDetails* book = findBook(sectionCode);
    if (!book || recordId <= 0)
        return 0;
    auto opened = db::open(data::appGlobals().databasePath(book->file));
    if (!opened)
        return opened.error();
    int count = 0;
    for (const DetailTable& detail : book->tables) {
        auto rows = opened->openRecordset(QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE [%2]=?")
                                              .arg(QLatin1String(detail.table), QLatin1String(detail.keyField)),
                                          dao::RecordsetType::Snapshot, {recordId});
        if (!rows)
            return rows.error();
        if (rows->recordCount() > 0 && rows->moveFirst().ok())
            count += rows->value(0).valueOr(QVariant()).toInt();
    }
    return count;
}

} // namespace common
