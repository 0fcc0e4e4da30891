#pragma once

#include "platform/dao/Dao.h"

#include <QString>
#include <optional>

// One connection to the data file kept open between the reads that come often: the reminder clock every few
// seconds and the due lists at each change of period or book. Its pages and prepared statements stay cached, so
// a read does not open the file, read its catalogue and fetch its pages again. The start's look at the file (its
// version, its missing rows, the diary's passes) runs on it too; other writes go through connections of their
// own, and the engine sees their changes at the next read.
//
// Another path, or a file put in place of the open one (a restored backup has another identity), opens it anew.
// A caller whose read failed calls forget(): the failure may mean the file was replaced or locked.
namespace common::db {

class KeptConnection
{
public:
    static KeptConnection& instance();
    // Another, for the record the details panel shows: it is read at each move of a book's list, from the book's
    // own file, and would otherwise close the data file's connection above.
    static KeptConnection& forDetails();

    // The open connection to `path`, opened when needed.
    [[nodiscard]] dao::Result<dao::Database*> open(const QString& path);
    // The rows of a query on `path`, read through the kept connection; a failed read forgets it.
    [[nodiscard]] dao::Result<dao::Recordset> snapshot(const QString& path, const QString& sql,
                                                       const QVariantList& params = {});
    void forget();

    KeptConnection(const KeptConnection&) = delete;
    KeptConnection& operator=(const KeptConnection&) = delete;

    // The file's identity: another file put in its place has another.
    struct FileId
    {
        unsigned long long device = 0;
        unsigned long long inode = 0;
        bool operator==(const FileId&) const = default;
    };
    [[nodiscard]] static std::optional<FileId> fileId(const QString& path);

private:
    KeptConnection() = default;
    ~KeptConnection();

    std::optional<dao::Database> m_db;
    QString m_path;
    std::optional<FileId> m_id;
};

} // namespace common::db
