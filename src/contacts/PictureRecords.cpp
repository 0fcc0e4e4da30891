/*
 * Maps a feature name to its picture folder, database, table and title field, and adds records for
 * the pictures that the table does not name yet. A run lists the folder, copies the database,
 * collects the file names already recorded in a set, and then inserts the rest. Both sides of the
 * comparison are full paths in upper case, so a change to how one is built must be made to the
 * other.
 */
#include "contacts/PictureRecords.h"

#include "common/DbValues.h"
#include "common/TextHelpers.h"
#include "contacts/ContactMaintenance.h"
#include "data/Globals.h"
#include "platform/HomeFiles.h"

#include <QDir>
#include <QSet>

namespace contacts {

std::optional<PictureFeature> pictureFeature(const QString& name, const QString& programFolder)
{
    const data::AppGlobals& g = data::appGlobals();
    const QDir home(programFolder);
    if (name == QLatin1String("Books"))
        return PictureFeature{home.filePath(QStringLiteral("BookPictures")), g.BooksDBPath, QStringLiteral("BOOKS"),
                              QStringLiteral("TITLE")};
    if (name == QLatin1String("Inventory"))
        return PictureFeature{home.filePath(QStringLiteral("AssetPictures")), g.DataPath, QStringLiteral("INVENTORY"),
                              QStringLiteral("ITEM")};
    if (name == QLatin1String("Movies"))
        return PictureFeature{home.filePath(QStringLiteral("MoviePictures")), g.MovieDBPath, QStringLiteral("MOVIES"),
                              QStringLiteral("TITLE")};
    if (name == QLatin1String("Music"))
        return PictureFeature{home.filePath(QStringLiteral("MusicPictures")), g.MusicDBPath, QStringLiteral("MUSIC"),
                              QStringLiteral("TITLE")};
    return std::nullopt;
}

dao::Result<qint64> CreateRecordsFromPictures(const PictureFeature& feature)
{
    const QDir folder(feature.folder);
    if (!folder.exists())
        return common::db::error(76, QStringLiteral("Pictures"),
                                 QStringLiteral("The folder %1 does not exist.").arg(feature.folder));
    // Hidden files, dot-files among them, are not listed.
    const QStringList files = folder.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    // A failed copy ends the run before the database is opened, so records are added only when the
    // copy was made.
    if (dao::Status saved = BackUpBeside(feature.databasePath); !saved.ok())
        return saved.error();
    auto db = common::db::open(feature.databasePath);
    if (!db)
        return db.error();
    auto named = db->openRecordset(QStringLiteral("SELECT [FILENAME] FROM [%1]").arg(feature.table),
                                   dao::RecordsetType::Snapshot);
    if (!named)
        return named.error();
    QSet<QString> known;
    if (named->recordCount() > 0 && named->moveFirst()) {
        while (!named->eof()) {
            known.insert(platform::homeFilePath(common::db::text(named->get("FILENAME"))).toUpper());
            if (!named->moveNext())
                break;
        }
    }
    if (dao::Status begun = db->beginTrans(); !begun.ok())
        return begun.error();
    qint64 added = 0;
    for (const QString& file : files) {
        if (file.startsWith(u'.'))
            continue;
        // A file "O'Neil.jpg" is recorded and compared as "O`Neil.jpg", so a second run finds it
        // among the known names.
        const QString stored = common::ReplaceChars(file, QStringLiteral("'"), QStringLiteral("`"));
        const QString path = folder.filePath(stored);
        if (known.contains(path.toUpper()))
            continue;
        // The position found in the file name also fits the stored name, because the replacement
        // swaps one character for one. "Vol.2.jpg" gets the title "Vol".
        const qsizetype dot = file.indexOf(u'.');
        const QString title = dot < 0 ? stored : stored.left(dot);
        // Table and column names cannot be bound as parameters, so they are put into the text; the
        // title and path are bound.
        if (dao::Status s = db->execute(QStringLiteral("INSERT INTO [%1] ([%2],[FILENAME]) VALUES (?,?)")
                                            .arg(feature.table, feature.titleField),
                                        {title, platform::storedHomeFile(path)});
            !s.ok()) {
            (void)db->rollback();
            return s.error();
        }
        // Two files whose stored names differ only in letter case give one record, the first in
        // name order.
        known.insert(path.toUpper());
        ++added;
    }
    if (dao::Status committed = db->commitTrans(); !committed.ok())
        return committed.error();
    return added;
}

} // namespace contacts
