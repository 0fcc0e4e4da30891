/*
 * Reads the mailing-label rows and the categories from the contacts file, and turns a typed start
 * place and the address boxes into values for the label and envelope windows. Each reading opens
 * the file itself and hands a failure back as a result instead of showing it. The start place and
 * the envelope address depend on their arguments alone.
 */
#include "contacts/ContactLabels.h"

#include "common/DbValues.h"
#include "common/TextHelpers.h"
#include "platform/NameOrder.h"
#include "platform/VbRuntime.h"

namespace contacts {

namespace {

QString field(const dao::Recordset& rs, const char* name)
{
    return common::db::text(rs.get(name)).trimmed();
}

} // namespace

dao::Result<QList<LabelRow>> ReadLabelRows(const QString& contactsPath, const QString& category)
{
    auto db = common::db::open(contactsPath);
    if (!db)
        return db.error();
    // Both ways of choosing nothing lead to the query without a parameter; otherwise the category
    // is bound to the question mark, so an apostrophe in it cannot break the SQL.
    const bool all = category.isEmpty() || category == QLatin1String(kAllCategories);
    auto rs =
        all ? db->openRecordset(QStringLiteral("SELECT * FROM [CONTACTS] ORDER BY [ID]"), dao::RecordsetType::Snapshot)
            : db->openRecordset(QStringLiteral("SELECT * FROM [CONTACTS] WHERE [CATEGORY]=? ORDER BY [ID]"),
                                dao::RecordsetType::Snapshot, {category});
    if (!rs)
        return rs.error();
    QList<LabelRow> rows;
    // No contacts is an empty list, not an error, and moveFirst is not tried on it.
    if (rs->recordCount() == 0)
        return rows;
    if (dao::Status s = rs->moveFirst(); !s.ok())
        return s.error();
    while (!rs->eof()) {
        LabelRow row;
        row.name =
            common::ReplaceChars(common::db::text(rs->get("SORTNAME")), QStringLiteral("'"), QStringLiteral("`"));
        row.street = field(*rs, "MAILINGADDRESSSTREET");
        row.suburb = field(*rs, "MAILINGADDRESSCITY");
        row.state = field(*rs, "MAILINGADDRESSSTATE");
        row.code = field(*rs, "MAILINGADDRESSPOSTALCODE");
        row.country = field(*rs, "MAILINGADDRESSCOUNTRY");
        // Five blank parts join to four spaces, which trim to nothing and leave the row unticked;
        // a state alone ticks it.
        row.ticked =
            !QStringList{row.street, row.suburb, row.code, row.state, row.country}.join(u' ').trimmed().isEmpty();
        rows.append(row);
        if (dao::Status s = rs->moveNext(); !s.ok())
            return s.error();
    }
    // In the book's order of names, as the tree and the lists (Škoda among the S names), whatever the machine's
    // language.
    platform::sortByName(rows, [](const LabelRow& row) { return row.name; });
    return rows;
}

dao::Result<QStringList> LabelCategories(const QString& contactsPath)
{
    auto db = common::db::open(contactsPath);
    if (!db)
        return db.error();
    auto rs = db->openRecordset(
        QStringLiteral("SELECT DISTINCT [Category] FROM [CONTACTS] WHERE [Category]<>'' ORDER BY [Category]"),
        dao::RecordsetType::Snapshot);
    if (!rs)
        return rs.error();
    QStringList out{QString::fromLatin1(kAllCategories)};
    if (rs->recordCount() > 0 && rs->moveFirst()) {
        while (!rs->eof()) {
            out << common::db::text(rs->get("Category"));
            if (!rs->moveNext())
                break;
        }
    }
    return out;
}

int labelStartPlace(const QString& typed)
{
    const double value = vb::Val(typed.trimmed());
    // The upper bound is tested before the cast, so a huge number does not reach int: "20" gives
    // 14, "3.7" gives 3 and "0.5" gives 1.
    if (value >= 14)
        return 14;
    return value < 1 ? 1 : static_cast<int>(value);
}

QString envelopeAddress(const EnvelopeBoxes& b)
{
    const QString crlf = QStringLiteral("\r\n");
    QString out = b.fullName + crlf + b.street + crlf;
    // A blank PO box adds no line at all, so the address has no gap.
    if (!b.poBox.trimmed().isEmpty())
        out += QStringLiteral("PO BOX ") + b.poBox + crlf;
    return out + b.city + u' ' + b.postalCode + crlf + b.country;
}

} // namespace contacts
