/*
 * Turns profile rows into the flat list of headers and entries that a record tree shows.
 * readProfileTreeRows supplies the rows already sorted by surname and given names, and
 * profileTreeNodes relies on that, since it only distributes them over groups and never sorts by
 * name itself.
 */
#include "books/ProfileTree.h"

#include "common/DbValues.h"

#include <algorithm>

namespace books {

namespace {

const QColor kHeaderRed(255, 0, 0);
const QColor kEntryBlack(0, 0, 0);

common::RecordTreeNode header(const QString& text)
{
    return {text, true, kHeaderRed, 1, {}};
}

common::RecordTreeNode entry(const ProfileTreeRow& row)
{
    // The last field carries the profile's ID; header() leaves it default.
    return {profileEntryText(row.surname, row.names), false, kEntryBlack, 2, row.id};
}

} // namespace

QString profileEntryText(const QString& surname, const QString& names)
{
    return names.isEmpty() ? surname : surname + QStringLiteral(", ") + names;
}

QList<common::RecordTreeNode> profileTreeNodes(const QList<ProfileTreeRow>& rows, bool byCategory)
{
    QList<common::RecordTreeNode> nodes;
    if (!byCategory) {
        std::array<QList<common::RecordTreeNode>, 27> letters; // A-Z, then every other initial
        for (const ProfileTreeRow& row : rows) {
            // A negative result means the surname does not start with a letter of A to Z; such
            // rows share slot 26, so their group comes last.
            const int letter = common::initialLetter(row.surname);
            letters[static_cast<std::size_t>(letter >= 0 ? letter : 26)] << entry(row);
        }
        for (std::size_t i = 0; i < letters.size(); ++i) {
            if (letters[i].isEmpty())
                continue;
            nodes << header(i < 26 ? QString(QChar(static_cast<char16_t>(u'A' + i))) : common::otherInitialsHeading())
                  << letters[i];
        }
        return nodes;
    }
    QList<ProfileTreeRow> categorised;
    for (const ProfileTreeRow& row : rows) {
        // Rows without a category are left out of this view altogether.
        if (!row.category.isEmpty())
            categorised << row;
    }
    // Stable: inside a category the rows keep their surname order.
    std::stable_sort(categorised.begin(), categorised.end(), [](const ProfileTreeRow& a, const ProfileTreeRow& b) {
        return a.category.compare(b.category, Qt::CaseInsensitive) < 0;
    });
    QString current;
    for (const ProfileTreeRow& row : categorised) {
        // The header takes the spelling of the group's first row: "Work" followed by "work" gives
        // one group headed "Work".
        if (nodes.isEmpty() || row.category.compare(current, Qt::CaseInsensitive) != 0) {
            current = row.category;
            nodes << header(current);
        }
        nodes << entry(row);
    }
    return nodes;
}

dao::Result<QList<ProfileTreeRow>> readProfileTreeRows(const QString& databasePath)
{
    auto database = common::db::open(databasePath);
    if (!database)
        return database.error();
    auto rs = database->openRecordset(
        QStringLiteral("SELECT [ID],[SURNAME],[OTHERNAMES],[CATEGORY] FROM [PROFILE] ORDER BY [SURNAME],[OTHERNAMES]"),
        dao::RecordsetType::Snapshot);
    if (!rs)
        return rs.error();
    QList<ProfileTreeRow> rows;
    for (dao::Status step; !rs->eof(); step = rs->moveNext()) {
        if (!step.ok())
            return step.error();
        // The value indexes follow the column order of the SELECT. A column that yields no value
        // is read as an empty QVariant and does not end the read.
        rows << ProfileTreeRow{
            common::db::text(rs->value(0).valueOr(QVariant())), common::db::text(rs->value(1).valueOr(QVariant())),
            common::db::text(rs->value(2).valueOr(QVariant())), common::db::text(rs->value(3).valueOr(QVariant()))};
    }
    return rows;
}

} // namespace books
