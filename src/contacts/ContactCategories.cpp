/*
 * Reads and stores which contact categories are shown, each public call opening the database and
 * working in a transaction of its own. Loading walks the categories found on the contacts and
 * looks each up in the Category table, adding a row where there is none, so even a load can write.
 * Saving takes such a list back and writes the opposite of `visible` to both tables.
 */
#include "contacts/ContactCategories.h"

#include "common/DbValues.h"

#include <QSet>

namespace contacts {

namespace {

dao::Result<QList<CategoryChoice>> listChoices(dao::Database& db)
{
    // Spellings that fold alike sort together, and the second key settles which comes first; that
    // one stands for them all.
    auto categories = db.openRecordset(QStringLiteral("SELECT DISTINCT [CATEGORY] FROM [Contacts] WHERE [CATEGORY]<>'' "
                                                      "ORDER BY FOLD([CATEGORY]), [CATEGORY]"),
                                       dao::RecordsetType::Snapshot);
    if (!categories)
        return categories.error();
    QList<CategoryChoice> choices;
    QSet<QString> seen;
    if (categories->recordCount() == 0 || !categories->moveFirst())
        return choices;
    while (!categories->eof()) {
        const QString category = common::db::text(categories->get(QStringLiteral("CATEGORY")));
        // With contacts in "Family" and "family", the first text met is listed and its folded form
        // remembered, so the second is skipped without another lookup.
        if (!seen.contains(category.toCaseFolded())) {
            seen.insert(category.toCaseFolded());
            auto row =
                db.openRecordset(QStringLiteral("SELECT [Invisible] FROM [Category] WHERE FOLD([Category])=FOLD(?)"),
                                 dao::RecordsetType::Snapshot, {category});
            if (!row)
                return row.error();
            bool visible = true;
            if (row->recordCount() > 0 && row->moveFirst()) {
                visible = !row->get(QStringLiteral("Invisible")).toBool();
            } else if (dao::Status added =
                           db.execute(QStringLiteral("INSERT INTO [Category] ([Category],[Invisible]) VALUES (?,?)"),
                                      {category, false});
                       !added.ok()) {
                return added.error();
            }
            choices.append({category, visible});
        }
        if (!categories->moveNext())
            break;
    }
    return choices;
}

} // namespace

dao::Result<QList<CategoryChoice>> LoadCategories(const QString& databasePath)
{
    auto opened = common::db::open(databasePath);
    if (!opened)
        return opened.error();
    dao::Database& db = *opened;
    if (dao::Status began = db.beginTrans(); !began.ok())
        return began.error();
    dao::Result<QList<CategoryChoice>> choices = listChoices(db);
    // listChoices may have inserted rows before it failed; the rollback takes them back, and its
    // own result is dropped so that the caller gets the first error.
    if (!choices) {
        (void)db.rollback();
        return choices;
    }
    if (dao::Status committed = db.commitTrans(); !committed.ok())
        return committed.error();
    return choices;
}

dao::Status SaveCategoryVisibility(const QString& databasePath, const QList<CategoryChoice>& choices)
{
    auto opened = common::db::open(databasePath);
    if (!opened)
        return opened.error();
    dao::Database& db = *opened;
    if (dao::Status began = db.beginTrans(); !began.ok())
        return began;
    // Holds the earliest failure: later ones leave it alone, and the loop still goes on through
    // the remaining statements and categories.
    dao::Status first;
    const auto keep = [&first](dao::Status s) {
        if (first.ok() && !s.ok())
            first = s;
    };
    for (const CategoryChoice& c : choices) {
        // Only the first row of a text holds the choice.
        if (auto row = db.openRecordset(QStringLiteral("SELECT * FROM [Category] WHERE FOLD([Category])=FOLD(?)"),
                                        dao::RecordsetType::Dynaset, {c.category});
            !row) {
            keep(row.error());
        } else if (row->recordCount() > 0 && row->moveFirst().ok()) {
            keep(row->edit());
            keep(row->setValue("Invisible", !c.visible));
            keep(row->update());
        }
        // Runs even when the category has no row in the Category table, so the contacts follow the
        // choice either way.
        keep(db.execute(QStringLiteral("UPDATE [Contacts] SET [Invisible]=? WHERE FOLD([CATEGORY])=FOLD(?)"),
                        {!c.visible, c.category}));
    }
    return common::db::commitKeeping(db, first);
}

} // namespace contacts
