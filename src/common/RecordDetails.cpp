#include "common/RecordDetails.h"

#include "common/DbValues.h"
#include "data/Globals.h"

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
};

struct BookDetails
{
    const char* sectionCode;
    data::DatabaseFile file;
    std::vector<DetailTable> tables;
};

const std::vector<BookDetails>& bookDetails()
{
    using data::DatabaseFile;
    static const std::vector<BookDetails> books{
        {"O", DatabaseFile::HowTo, {{"GeneralHealth", "IDNUM"}, {"HealthVisits", "ID"}}},
        {"L", DatabaseFile::Main, {{"ProfileData", "ID"}}},
        {"Q", DatabaseFile::Sports, {{"Personal", "IDNUM"}}},
        {"R", DatabaseFile::Recipe, {{"Ingredients", "ID"}}},
        {"MV",
         DatabaseFile::HowTo,
         {{"VehicleLogData", "ID"}, {"VehiclePictures", "ID"}, {"VehicleServiceData", "ID"}}},
        {"Z", DatabaseFile::Garden, {{"GardenData", "ID"}}},
        {"P", DatabaseFile::Contacts, {{"ContactData", "ID"}}},
        {"U", DatabaseFile::Music, {{"Tracks", "ID"}}},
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
            tables.append({QLatin1String(detail.table), QLatin1String(detail.keyField)});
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
