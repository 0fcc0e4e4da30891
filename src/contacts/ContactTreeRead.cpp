#include "common/DbValues.h"
#include "common/RecordTree.h"
#include "contacts/ContactTree.h"
#include "data/ContactOrderKeys.h"

#include <QSet>
#include <algorithm>
#include <numeric>

// Reading the visible contacts for the contacts window: whole, in shares from the book's start, or in a slice around
// one contact.
namespace contacts {

namespace {

// The engine's pattern of a text that holds a character out of ASCII.
QString outOfAscii()
{
    return QStringLiteral("*[^\x01-\x7f]*");
}

std::optional<QString> optionalText(const dao::RowView& row, int column)
{
    QString text = row.text(column);
    if (text.isNull())
        return std::nullopt;
    return text;
}

// `backwards` reads in the order's reverse, which a book with the order key alone gives. `keyed` tells whether the
// book has the order key, where the caller knows: asking the file costs more than a read of a few rows.
ContactRowsRead readVisible(dao::Database& database, const QString& more, const QVariantList& params,
                            const QString& limit = {}, bool backwards = false, std::optional<bool> knownKeyed = {})
{
    ContactRowsRead read;
    const bool keyed = knownKeyed ? *knownKeyed : data::hasContactOrderKey(database);
    const QString order =
        backwards ? QStringLiteral(" ORDER BY [SORTKEY] DESC,[SORTNAME] DESC,[ID] DESC") : ContactsOrder(keyed);
    // The names of a person are read for firms alone: most contacts are persons, and the tree needs them only
    // to tell a firm's own contact person. The rows are read straight into the tree's, without a recordset, in the
    // book's order, which the tree's index holds them in: nothing is sorted.
    const dao::Status walked = database.forEachRow(
        QStringLiteral("SELECT [ID],[SORTNAME],[COMPANYNAME],CASE WHEN [PRIVATE]=0 THEN [FIRSTNAME] END,"
                       "CASE WHEN [PRIVATE]=0 THEN [LASTNAME] END,[CONTACT],[CATEGORY],[PRIVATE],[NEWIMPORT],"
                       "%1 FROM [Contacts] WHERE [INVISIBLE]=?")
                .arg(keyed ? QStringLiteral("[SORTKEY]") : QStringLiteral("NULL")) +
            more + order + limit,
        params, [&read](const dao::RowView& value) {
            ContactTreeRow& row = read.rows.emplace_back();
            row.id = value.integer(0);
            row.sortName = value.text(1);
            row.sortNameMissing = row.sortName.isNull();
            row.companyName = optionalText(value, 2);
            row.firstName = value.text(3);
            row.lastName = value.text(4);
            row.contact = value.text(5);
            row.category = optionalText(value, 6);
            row.isPrivate = value.integer(7) != 0;
            row.newImport = static_cast<int>(value.integer(8));
            row.sortKey = optionalText(value, 9);
        });
    if (!walked.ok())
        read.error = walked.error();
    read.order.resize(read.rows.size());
    std::iota(read.order.begin(), read.order.end(), qsizetype(0));
    return read;
}

ContactRowsRead readVisible(const QString& databasePath, const QString& more, const QVariantList& params)
{
    auto opened = common::db::open(databasePath);
    if (!opened) {
        ContactRowsRead read;
        read.error = opened.error();
        return read;
    }
    return readVisible(*opened, more, params);
}

// Appends to `rows` the persons of the firms among them (their names case-folded, as the tree matches them), wherever
// the order puts them. The engine matches names in ASCII regardless of case; any name with other letters is fetched
// to be matched here. False on an error.
bool appendFirmPersons(dao::Database& database, QList<ContactTreeRow>& rows, std::optional<bool> keyed = {})
{
    QSet<QString> firms;
    QVariantList params{false};
    for (const ContactTreeRow& row : std::as_const(rows)) {
        const QString name = row.companyName.value_or(QString());
        if (!row.isPrivate && !firms.contains(name.toCaseFolded())) {
            firms.insert(name.toCaseFolded());
            params.append(name);
        }
    }
    if (firms.isEmpty())
        return true;
    QStringList marks(params.size() - 1, QStringLiteral("?"));
    params.append(outOfAscii());
    const ContactRowsRead others =
        readVisible(database,
                    QStringLiteral(" AND [CONTACT]<>'' AND [COMPANYNAME] IS NOT NULL AND ([COMPANYNAME] IN "
                                   "(%1) OR [COMPANYNAME] GLOB ?)")
                        .arg(marks.join(u',')),
                    params, {}, false, keyed);
    if (others.error)
        return false;
    QSet<qint64> taken;
    taken.reserve(rows.size());
    for (const ContactTreeRow& row : std::as_const(rows))
        taken.insert(row.id);
    for (const ContactTreeRow& row : std::as_const(others.rows)) {
        if (row.companyName && firms.contains(row.companyName->toCaseFolded()) && !taken.contains(row.id)) {
            taken.insert(row.id);
            rows.append(row);
        }
    }
    return true;
}

} // namespace

QString ContactsOrder(bool keyed)
{
    return data::contactNameOrder(keyed);
}

ContactRowsRead ReadVisibleContacts(const QString& databasePath)
{
    return readVisible(databasePath, QString(), {false});
}

ContactRowsRead ReadVisibleContacts(dao::Database& database)
{
    return readVisible(database, QString(), {false});
}

ContactRowsRead ReadVisibleContact(const QString& databasePath, qint64 id)
{
    return readVisible(databasePath, QStringLiteral(" AND [ID]=?"), {false, id});
}

namespace {

ContactRowsRead readVisibleAfter(dao::Database& database, const ContactTreeRow& last, qsizetype count, bool keyed)
{
    // A missing key or sort name comes before every other, an equal one goes by the sort name, then by the ID.
    QString afterName;
    QVariantList params{false};
    if (last.sortNameMissing) {
        afterName = QStringLiteral("([SORTNAME] IS NOT NULL OR [ID]>?)");
        params << last.id;
    } else {
        afterName = QStringLiteral("([SORTNAME]>? OR ([SORTNAME]=? AND [ID]>?))");
        params << last.sortName << last.sortName << last.id;
    }
    if (!keyed)
        return readVisible(database, QStringLiteral(" AND ") + afterName, params << count, QStringLiteral(" LIMIT ?"),
                           false, keyed);
    if (!last.sortKey)
        return readVisible(database,
                           QStringLiteral(" AND ([SORTKEY] IS NOT NULL OR ([SORTKEY] IS NULL AND %1))").arg(afterName),
                           params << count, QStringLiteral(" LIMIT ?"), false, keyed);
    params.insert(1, *last.sortKey);
    params.insert(2, *last.sortKey);
    params.insert(3, *last.sortKey);
    return readVisible(database,
                       QStringLiteral(" AND [SORTKEY]>=? AND ([SORTKEY]>? OR ([SORTKEY]=? AND %1))").arg(afterName),
                       params << count, QStringLiteral(" LIMIT ?"), false, keyed);
}

} // namespace

ContactRowsRead ReadVisibleContactsAfter(dao::Database& database, const ContactTreeRow& last, qsizetype count)
{
    return readVisibleAfter(database, last, count, data::hasContactOrderKey(database));
}

namespace {

// The `count` visible contacts nearest before `first` in ContactsOrder's order, in that order; `first` has its order
// key and sort name, in a book with the key.
ContactRowsRead readVisibleBefore(dao::Database& database, const ContactTreeRow& first, qsizetype count)
{
    // Rows of no key stand first: a row before one that has its key has its key too.
    ContactRowsRead read = readVisible(
        database,
        QStringLiteral(" AND [SORTKEY]<=? AND ([SORTKEY]<? OR ([SORTKEY]=? AND ([SORTNAME] IS NULL OR [SORTNAME]<? OR "
                       "([SORTNAME]=? AND [ID]<?))))"),
        {false, *first.sortKey, *first.sortKey, *first.sortKey, first.sortName, first.sortName, first.id, count},
        QStringLiteral(" LIMIT ?"), true, true);
    std::reverse(read.rows.begin(), read.rows.end());
    return read;
}

qsizetype countOf(dao::Database& database, const QString& sql, const QVariantList& params, bool& ok)
{
    qsizetype count = 0;
    ok = ok && database.forEachRow(sql, params, [&count](const dao::RowView& value) { count = value.integer(0); }).ok();
    return count;
}

} // namespace

std::optional<ContactSlice> ReadContactSlice(dao::Database& database, qint64 id, qsizetype back, qsizetype ahead,
                                             std::optional<ContactListPlace> place)
{
    const std::optional<dao::ChangeStamp> stamp = database.changeStamp();
    if (!stamp || !data::hasContactOrderKey(database))
        return std::nullopt;
    // The window's connection is new, its cache empty: the counts below walk hundreds of the order's pages spread
    // over the file, each a system call of its own unless the file is mapped.
    database.readThroughMap();
    const ContactRowsRead found = readVisible(database, QStringLiteral(" AND [ID]=?"), {false, id}, {}, false, true);
    if (found.error || found.rows.size() != 1)
        return std::nullopt;
    const ContactTreeRow& anchor = found.rows.constFirst();
    // A name of another initial stands first in the order but last in the tree; rows still without their key stand
    // first in the order wherever their names go.
    if (!anchor.sortKey || anchor.sortNameMissing || common::initialLetter(anchor.sortName) < 0)
        return std::nullopt;
    bool ok = true;
    const bool unkeyed =
        countOf(database,
                QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM [Contacts] WHERE [SORTKEY] IS NULL "
                               "AND [INVISIBLE]=? LIMIT 1)"),
                {false}, ok) > 0;
    // One row more than asked for before: the first is read only to tell whether the next repeats its name.
    ContactRowsRead before = readVisibleBefore(database, anchor, back + 1);
    if (unkeyed || !ok || before.error || before.rows.size() < back + 1 ||
        common::initialLetter(before.rows.constFirst().sortName) < 0)
        return std::nullopt;
    ContactRowsRead after = readVisibleAfter(database, anchor, ahead, true);
    if (after.error)
        return std::nullopt;
    const bool toTheEnd = after.rows.size() < ahead;
    // Estimates for the lines the slice leaves out: from the caller's list, or from the indexes alone, the rows that
    // share the anchor's key aside, and hidden contacts in the count of all rows, which the engine counts without a
    // walk through them.
    const qsizetype all =
        place ? place->all : countOf(database, QStringLiteral("SELECT COUNT(*) FROM [Contacts]"), {}, ok);
    const qsizetype earlier =
        place ? place->before
              : countOf(database, QStringLiteral("SELECT COUNT(*) FROM [Contacts] WHERE [INVISIBLE]=? AND [SORTKEY]<?"),
                        {false, *anchor.sortKey}, ok);
    ContactSlice slice;
    QList<ContactTreeRow>& rows = slice.read.rows;
    rows = std::move(before.rows);
    rows.append(anchor);
    rows.append(std::move(after.rows));
    slice.inOrder = rows.size();
    slice.rowsBefore = std::max<qsizetype>(earlier - back - 1, 0);
    slice.rowsAfter = toTheEnd ? 0 : std::max<qsizetype>(all - earlier - 1 - ahead, 0);
    if (!ok || common::initialLetter(rows.constLast().sortName) < 0 || !appendFirmPersons(database, rows, true) ||
        database.changeStamp() != stamp)
        return std::nullopt;
    slice.stamp = *stamp;
    return slice;
}

std::optional<qsizetype> VisibleContactsBefore(dao::Database& database, qint64 id)
{
    const ContactRowsRead found = readVisible(database, QStringLiteral(" AND [ID]=?"), {false, id});
    if (found.error || found.rows.size() != 1)
        return std::nullopt;
    const ContactTreeRow& row = found.rows.constFirst();
    // By the first key of the order alone, which the order's index answers: rows equal in it are not counted.
    QString before;
    QVariantList params{false};
    if (data::hasContactOrderKey(database)) {
        if (!row.sortKey)
            return 0;
        before = QStringLiteral(" AND [SORTKEY]<?");
        params << *row.sortKey;
    } else {
        if (row.sortNameMissing)
            return 0;
        before = QStringLiteral(" AND [SORTNAME]<?");
        params << row.sortName;
    }
    qsizetype count = 0;
    const dao::Status counted =
        database.forEachRow(QStringLiteral("SELECT COUNT(*) FROM [Contacts] WHERE [INVISIBLE]=?") + before, params,
                            [&count](const dao::RowView& value) { count = value.integer(0); });
    if (!counted.ok())
        return std::nullopt;
    return count;
}

std::optional<QList<qint64>> ReadVisibleContactKeys(dao::Database& database)
{
    QList<qint64> keys;
    const dao::Status read =
        database.forEachRow(QStringLiteral("SELECT [ID] FROM [Contacts] WHERE [INVISIBLE]=?") +
                                ContactsOrder(data::hasContactOrderKey(database)),
                            {false}, [&keys](const dao::RowView& row) { keys.append(row.integer(0)); });
    if (!read.ok())
        return std::nullopt;
    return keys;
}

FirstContactRows ReadFirstVisibleContacts(dao::Database& database, qsizetype firstRows)
{
    FirstContactRows first;
    const auto whole = [&database, &first] {
        first.read = ReadVisibleContacts(database);
        first.keys.clear();
        first.keys.reserve(first.read.rows.size());
        for (const ContactTreeRow& row : std::as_const(first.read.rows))
            first.keys.append(row.id);
        first.inOrder = first.keys.size();
        first.stamp.reset();
        return std::move(first);
    };
    first.stamp = database.changeStamp();
    // A book without the order key is read whole: its engine order is not the tree's.
    if (!first.stamp || !data::hasContactOrderKey(database))
        return whole();
    // One row more than the share tells whether there is a rest; the keys of a long book are not read here, they
    // come with the rest (ReadVisibleContactKeys).
    first.read = readVisible(database, QString(), {false, firstRows + 1}, QStringLiteral(" LIMIT ?"), false, true);
    QList<ContactTreeRow>& rows = first.read.rows;
    if (first.read.error || rows.size() <= firstRows)
        return whole();
    rows.removeLast();
    // The rows not read yet follow the last one read under its letter, or stand under a later one, as long as that
    // name begins with a letter of ASCII: the order puts the other initials (digits, blanks) first.
    // The rows not read yet follow the last one read, in the tree's order too (both go by the names' order keys),
    // under its letter or a later heading.
    if (common::initialLetter(rows.constLast().sortName) < 0)
        return whole();
    if (!appendFirmPersons(database, rows, true) || database.changeStamp() != first.stamp)
        return whole();
    first.inOrder = firstRows;
    first.read.order.clear();
    return first;
}

} // namespace contacts
