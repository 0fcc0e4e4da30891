/*
 * Keeps the subject list and the shopping list of the diary database. Each function that reads or
 * writes opens the database by path for itself, and the overloads without a path pass on the
 * program's DataPath. Rebuilding the subjects adds what the events use to the list; the shopping
 * functions look an item up by its text, and offering one writes only after the user agrees.
 * Errors of opening and querying go back to the caller.
 */
#include "common/SubjectsShopping.h"

#include "common/DbValues.h"
#include "data/Globals.h"
#include "data/basDatabase.h"
#include "platform/AppHome.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QFileInfo>

namespace common {

namespace {

// The length of SUBJECTS.SUBJECT.
constexpr qsizetype kSubjectLength = 20;

} // namespace

// Looks for a file named after each listed subject in the program folder and stops at the first
// one found: the subject HOLIDAY asks for HOLIDAY.TXT. A move that fails ends the search with
// false, not with an error.
dao::Result<bool> SubjectFileExists(const QString& dataPath, const QString& programFolder)
{
    auto opened = db::open(dataPath);
    if (!opened)
        return opened.error();
    auto rows = opened->openRecordset(QStringLiteral("SELECT [SUBJECT] FROM [Subjects]"), dao::RecordsetType::Snapshot);
    if (!rows)
        return rows.error();
    data::RefreshDbCache();
    const QDir folder(programFolder);
    if (rows->recordCount() == 0 || !rows->moveFirst())
        return false;
    while (!rows->eof()) {
        const QString subject = db::text(rows->get(QStringLiteral("SUBJECT")));
        if (QFileInfo::exists(folder.filePath(subject + QStringLiteral(".TXT"))))
            return true;
        if (!rows->moveNext())
            break;
    }
    return false;
}

dao::Result<bool> SubjectFileExists()
{
    return SubjectFileExists(data::appGlobals().DataPath, platform::appHome());
}

// Only blank subjects are removed; a listed subject that no event uses any more stays.
dao::Status RebuildSubjectList(const QString& dataPath)
{
    auto opened = db::open(dataPath);
    if (!opened)
        return opened.status();
    dao::Database& database = *opened;
    if (dao::Status s =
            database.execute(QStringLiteral("DELETE FROM [Subjects] WHERE [SUBJECT]='' OR [SUBJECT] IS NULL"));
        !s)
        return s;
    // The condition drops null subjects as well, because comparing null with a text is not true in
    // SQL.
    auto subjects = database.openRecordset(
        QStringLiteral("SELECT DISTINCT [SUBJECT] FROM [Events] WHERE [SUBJECT]<>''"), dao::RecordsetType::Snapshot);
    if (!subjects)
        return subjects.status();
    data::RefreshDbCache();
    if (subjects->recordCount() == 0 || !subjects->moveFirst())
        return database.close();
    while (!subjects->eof()) {
        const QString subject = db::text(subjects->value(0).valueOr(QVariant()));
        // A subject too long for the column is passed over, not cut: 20 characters are listed, 21
        // are not.
        if (subject.size() <= kSubjectLength) {
            // Queried anew for each subject, so it also finds those added earlier in this run;
            // texts that FOLD makes equal are listed once, in the spelling met first. It is a
            // Dynaset because the same recordset takes the new row.
            auto listed =
                database.openRecordset(QStringLiteral("SELECT [SUBJECT] FROM [Subjects] WHERE FOLD([SUBJECT])=FOLD(?)"),
                                       dao::RecordsetType::Dynaset, {subject});
            if (!listed)
                return listed.status();
            if (listed->recordCount() == 0) {
                dao::Status s = listed->addNew();
                if (s)
                    s = listed->setValue(QStringLiteral("SUBJECT"), subject);
                if (s)
                    s = listed->update();
                if (!s)
                    return s;
            }
        }
        if (dao::Status s = subjects->moveNext(); !s)
            return s;
    }
    return database.close();
}

dao::Status RebuildSubjectList()
{
    return RebuildSubjectList(data::appGlobals().DataPath);
}

dao::Result<bool> ShoppingItemExists(const QString& dataPath, const QString& item)
{
    // The message appears only when the look-up succeeded and found the item; an error is returned
    // without one.
    const dao::Result<bool> taken = ShoppingItemTaken(dataPath, item, 0);
    if (taken && *taken)
        dialogs::message(kShoppingItemEntered, dialogs::Buttons::OK);
    return taken;
}

// A row being edited does not count against itself: with exceptId 7, a match in row 7 alone gives
// false.
dao::Result<bool> ShoppingItemTaken(const QString& dataPath, const QString& item, qint64 exceptId)
{
    auto opened = db::open(dataPath);
    if (!opened)
        return opened.error();
    auto rows = opened->openRecordset(QStringLiteral("SELECT [ITEM] FROM [SHOPPING] WHERE [ITEM]=? AND [ID]<>?"),
                                      dao::RecordsetType::Snapshot, {db::textParam(item), exceptId});
    if (!rows)
        return rows.error();
    return rows->recordCount() > 0;
}

dao::Result<bool> ShoppingItemExists(const QString& item)
{
    return ShoppingItemExists(data::appGlobals().DataPath, item);
}

dao::Status OfferShoppingItem(const QString& dataPath, const QString& item)
{
    return OfferShoppingItem(dataPath, item,
                             QStringLiteral("Do you wish to place the following item\n\n") + item +
                                 QStringLiteral("\n\ninto the Shopping List?"));
}

dao::Status OfferShoppingItem(const QString& dataPath, const QString& item, const QString& question)
{
    if (item.isEmpty())
        return {};
    // Asked before the database is opened, so a refusal touches nothing and no connection waits on
    // the user. Refusing counts as success.
    if (dialogs::message(question, dialogs::Buttons::YesNo | dialogs::Icon::Question) != dialogs::Answer::Yes)
        return {};
    auto opened = db::open(dataPath);
    if (!opened)
        return opened.status();
    auto rows = opened->openRecordset(QStringLiteral("SELECT * FROM [SHOPPING] WHERE [ITEM]=?"),
                                      dao::RecordsetType::Dynaset, {db::textParam(item)});
    if (!rows)
        return rows.status();
    data::RefreshDbCache();
    dao::Recordset& rs = *rows;
    dao::Status s;
    // An item already listed is only picked again and keeps its NUMBER; a new one starts with 1.
    // If several rows have the text, only the first is changed.
    if (rs.recordCount() > 0) {
        s = rs.moveFirst();
        if (s)
            s = rs.edit();
    } else {
        s = rs.addNew();
        if (s)
            s = rs.setValue(QStringLiteral("ITEM"), item);
        if (s)
            s = rs.setValue(QStringLiteral("NUMBER"), 1);
    }
    if (s)
        s = rs.setValue(QStringLiteral("PICK"), true);
    if (s)
        s = rs.update();
    if (!s) {
        // Drops the edit or new row begun above; s still holds the failure that led here.
        rs.cancelUpdate();
        return s;
    }
    return opened->close();
}

dao::Status OfferShoppingItem(const QString& item)
{
    return OfferShoppingItem(data::appGlobals().DataPath, item);
}

} // namespace common
