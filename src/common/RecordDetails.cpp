#include "common/RecordDetails.h"

#include "common/DbValues.h"
#include "data/ContentStamp.h"
#include "data/EngineIndexes.h"
#include "data/Globals.h"
#include "data/TableCreator.h"
#include "platform/dao/RowView.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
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
    // For a book whose rows earlier versions found by name: what a record is, and the book, as the user reads them.
    const char* recordOne = "";
    const char* bookName = "";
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
          {"HealthData", "ID", "weight record", "weight records", "USERNAME"}},
         "person",
         "health book"},
        {"L", DatabaseFile::Main, "PROFILE", {{"ProfileData", "ID", "picture set", "picture sets"}}},
        {"Q",
         DatabaseFile::Sports,
         "General",
         {{"Personal", "IDNUM", "picture set", "picture sets"}, {"Golf", "IDNUM", "round", "rounds", "USERNAME"}},
         "golfer",
         "golf book"},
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

QString countOf(int count, const DetailTable& detail)
{
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? detail.one : detail.many));
}

// The record that keeps rows saved under `name` when no record has that name: named so, with a note of why it is
// there. Its ID, or an error.
dao::Result<qint64> keepingRecord(dao::Database& database, const BookDetails& book, const DetailTable& detail,
                                  const QString& name, int count, QDate today)
{
    const QString shownName = name.trimmed().isEmpty() ? QStringLiteral("(no name)") : name;
    const QString note =
        QStringLiteral("Made by Zeltoplan on %1 to keep %2 saved under the name \"%3\", which no %4 had then (a %4 "
                       "renamed or deleted in an earlier version of the program, or rows another program wrote). "
                       "They are this %4's now: rename this %4, or delete it with them, as you wish.")
            .arg(QLocale().toString(today, QLocale::LongFormat), countOf(count, detail), name,
                 QLatin1String(book.recordOne));
    if (dao::Status s = database.execute(QStringLiteral("INSERT INTO [%1] ([%2], [NOTES]) VALUES (?, ?)")
                                             .arg(QLatin1String(book.recordTable), QLatin1String(detail.nameField)),
                                         {db::textParam(shownName), db::textParam(note)});
        !s)
        return s.error();
    return database.lastInsertRowId();
}

dao::Result<DetailLinkOutcome> linkDetails(dao::Database& database, const BookDetails& book, QDate today)
{
    DetailLinkOutcome outcome;
    const QString owner = QLatin1String(book.recordTable);
    for (const DetailTable& detail : book.tables) {
        if (dao::Status s = addLinkField(database, detail); !s)
            return s.error();
        // Rows of no record without a name stay as they are: no record made later takes their number over, as
        // counters are never given twice.
        if (!*detail.nameField)
            continue;
        const QString table = QLatin1String(detail.table);
        const QString key = QLatin1String(detail.keyField);
        const QString name = QLatin1String(detail.nameField);
        const QString unlinked = QStringLiteral("([%1] IS NULL OR [%1] <= 0)").arg(key);
        // A record an earlier version deleted left its rows, which it showed by their name: found so again.
        if (dao::Status s = database.execute(
                QStringLiteral("UPDATE [%1] SET [%2] = NULL WHERE [%2] > 0 AND NOT EXISTS (SELECT 1 FROM [%3] WHERE "
                               "[%3].[ID] = [%1].[%2])")
                    .arg(table, key, owner));
            !s)
            return s.error();
        // The record's table keeps its name in a field of the same name.
        if (dao::Status s = database.execute(
                QStringLiteral("UPDATE [%1] SET [%2] = (SELECT MIN([ID]) FROM [%3] WHERE [%3].[%4] = [%1].[%4]) "
                               "WHERE %5 AND [%4] IN (SELECT [%4] FROM [%3])")
                    .arg(table, key, owner, name, unlinked));
            !s)
            return s.error();
        outcome.linked += database.recordsAffected();
        // What a user typed is never dropped: rows whose name no record has now get a record of that name, which
        // the book lists.
        QList<std::pair<QString, int>> names;
        if (dao::Status s = database.forEachRow(
                QStringLiteral("SELECT MIN(IFNULL([%1], '')), COUNT(*) FROM [%2] WHERE %3 GROUP BY IFNULL([%1], '') "
                               "COLLATE NOCASE")
                    .arg(name, table, unlinked),
                {},
                [&names](const dao::RowView& row) {
                    names.append({row.text(0), int(row.integer(1))});
                });
            !s)
            return s.error();
        for (const auto& [rowsName, count] : std::as_const(names)) {
            const dao::Result<qint64> kept = keepingRecord(database, book, detail, rowsName, count, today);
            if (!kept)
                return kept.error();
            if (dao::Status s = database.execute(
                    QStringLiteral("UPDATE [%1] SET [%2] = ? WHERE %3 AND IFNULL([%4], '') = ? COLLATE NOCASE")
                        .arg(table, key, unlinked, name),
                    {*kept, db::textParam(rowsName)});
                !s)
                return s.error();
            outcome.kept.append({QLatin1String(book.sectionCode), rowsName, *kept, database.recordsAffected(),
                                 countOf(database.recordsAffected(), detail)});
        }
    }
    return outcome;
}

// Whether the pass has anything to do in the book's file: a link field to add, or a row found by name to link. Read
// through the index of the link, so no detail table is walked at every start.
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
        if (!*detail.nameField)
            continue;
        // Rows of no record, then rows whose record another program deleted: the second walks the link's index
        // from one record's number to the next, so it reads as many entries as there are records with rows.
        for (const QString& query :
             {QStringLiteral("SELECT 1 FROM [%1] WHERE [%2] IS NULL LIMIT 1").arg(table, key),
              QStringLiteral("SELECT 1 FROM [%1] WHERE [%2] <= 0 LIMIT 1").arg(table, key),
              QStringLiteral("WITH RECURSIVE linked(id) AS (SELECT MIN([%2]) FROM [%1] WHERE [%2] > 0 UNION ALL "
                             "SELECT (SELECT MIN([%2]) FROM [%1] WHERE [%2] > linked.id) FROM linked WHERE linked.id "
                             "IS NOT NULL) SELECT 1 FROM linked WHERE linked.id IS NOT NULL AND NOT EXISTS (SELECT 1 "
                             "FROM [%3] WHERE [%3].[ID] = linked.id) LIMIT 1")
                  .arg(table, key, owner)}) {
            bool found = false;
            if (dao::Status s = database.forEachRow(query, {}, [&found](const dao::RowView&) { found = true; }); !s)
                return s.error();
            if (found)
                return true;
        }
    }
    return false;
}

// The engine's index of the link of each table found by name, made once in a file made before it existed.
dao::Status indexLinks(dao::Database& database, const BookDetails& book)
{
    std::vector<data::EngineIndexSpec> wanted;
    for (const data::EngineIndexSpec& index : data::engineIndexes(book.file)) {
        for (const DetailTable& detail : book.tables) {
            if (*detail.nameField && index.table == std::string_view(detail.table))
                wanted.push_back(index);
        }
    }
    return data::CreateEngineIndexes(database, wanted);
}

} // namespace

dao::Result<DetailLinkOutcome> LinkRecordDetails(dao::Database& database, const QString& sectionCode, QDate today)
{
    const BookDetails* book = findBook(sectionCode);
    if (!book)
        return DetailLinkOutcome{};
    // Every start passes here: a file with nothing to link is only read.
    auto due = linkingDue(database, *book);
    if (!due)
        return due.error();
    if (!*due)
        return DetailLinkOutcome{};
    if (dao::Status s = database.beginTrans(); !s)
        return s.error();
    auto outcome = linkDetails(database, *book, today);
    if (!outcome) {
        (void)database.rollback();
        return outcome;
    }
    if (dao::Status s = database.commitTrans(); !s)
        return s.error();
    return outcome;
}

namespace {

constexpr char kCheckedKey[] = "DetailRowsChecked";

} // namespace

QList<KeptDetailRows> LinkAllRecordDetails(QDate today)
{
    QList<KeptDetailRows> kept;
    // A file checked with nothing found, and written by nobody since, is not opened again: its stamp then is kept
    // in the settings.
    data::CheckedFiles checked(data::appGlobals().IniPath, QString::fromLatin1(kCheckedKey));
    // Each file opened once, for all of its books.
    QList<data::DatabaseFile> files;
    for (const BookDetails& book : bookDetails()) {
        if (!files.contains(book.file))
            files.append(book.file);
    }
    for (const data::DatabaseFile file : std::as_const(files)) {
        const QString path = data::appGlobals().databasePath(file);
        if (path.isEmpty() || !QFileInfo::exists(path))
            continue;
        const data::CheckedFiles::Look look = checked.begin(path);
        if (checked.unchanged(look))
            continue;
        auto opened = db::open(path);
        if (!opened) {
            qWarning("Detail rows of %s not checked: %s", qUtf8Printable(QFileInfo(path).fileName()),
                     qUtf8Printable(opened.error().description));
            continue;
        }
        bool clean = true;
        for (const BookDetails& book : bookDetails()) {
            if (book.file != file)
                continue;
            if (const dao::Status indexed = indexLinks(*opened, book); !indexed) {
                clean = false;
                qWarning("Detail rows of %s not indexed: %s", book.sectionCode,
                         qUtf8Printable(indexed.error().description));
            }
            const auto outcome = LinkRecordDetails(*opened, QLatin1String(book.sectionCode), today);
            if (!outcome) {
                clean = false;
                qWarning("Detail rows of %s not checked: %s", book.sectionCode,
                         qUtf8Printable(outcome.error().description));
            } else {
                if (outcome->linked > 0)
                    qInfo("Detail rows of %s: %d linked to their record", book.sectionCode, outcome->linked);
                kept += outcome->kept;
            }
        }
        (void)opened->close();
        // Kept only when the check wrote nothing and nobody wrote while it read: else the next start looks again.
        if (clean)
            checked.foundInOrder(look);
    }
    checked.save();
    return kept;
}

QString keptDetailRowsNotice(const QList<KeptDetailRows>& kept)
{
    if (kept.isEmpty())
        return {};
    QStringList lines;
    for (const KeptDetailRows& k : kept) {
        const BookDetails* book = findBook(k.sectionCode);
        if (!book)
            continue;
        lines << QStringLiteral("- %1 saved under \"%2\": listed under a %3 of that name in the %4.")
                     .arg(k.what, k.name, QLatin1String(book->recordOne), QLatin1String(book->bookName));
    }
    return QStringLiteral("Some rows were saved under a name that no record has now (renamed or deleted in an "
                          "earlier version of the program, or written by another program). Nothing of them is "
                          "lost: each name has a record of its own now, which you can rename or delete.\n\n") +
           lines.join(u'\n');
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
