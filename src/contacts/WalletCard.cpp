/*
 * Gathers the details a wallet card can show and keeps the chosen contacts in a fixed array of
 * slots. informationRows turns a database row into labelled texts, and CardEntries::add files the
 * ticked ones by label into the fields of a slot, so the labels there and in slotField must match.
 * The used slots stay packed at the front and m_count is their number; add and remove both keep
 * this.
 */
#include "contacts/WalletCard.h"

#include "common/DbValues.h"
#include "common/DisplayDate.h"
#include "platform/NameOrder.h"

namespace contacts {

namespace {

QString field(const QVariantMap& row, const char* name)
{
    return common::db::text(row.value(QLatin1String(name)));
}

bool blank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// The phone text with its second number and the other number joined by " OR ".
QString phones(const QVariantMap& row, const char* first, const char* second)
{
    // With "555 1" first, no second number and "555 9" as the other, the text is "555 1 OR 555 9".
    // Both callers show the row only when the first number is filled, so no shown text starts with
    // " OR ".
    QString text = field(row, first);
    for (const char* more : {second, "OTHERTELEPHONENUMBER"}) {
        if (const QString v = field(row, more); !blank(v))
            text += QStringLiteral(" OR ") + v;
    }
    return text;
}

// Finds the field for a label, in any letter case. The pointer leads into the given entry and is
// good only as long as that entry lives; an unknown label gives null, which the caller must test.
QString* slotField(CardEntry& e, const QString& label)
{
    const QString l = label.toUpper();
    const std::pair<const char*, QString CardEntry::*> map[] = {
        {"STREET", &CardEntry::Street},    {"CITY", &CardEntry::City},        {"STATE/PROVINCE", &CardEntry::State},
        {"ZIPCODE", &CardEntry::ZipCode},  {"COUNTRY", &CardEntry::Country},  {"BIRTHDATE", &CardEntry::BirthDate},
        {"HOME", &CardEntry::Home},        {"WORK", &CardEntry::Work},        {"FAX", &CardEntry::Fax},
        {"MOBILE", &CardEntry::Mobile},    {"EMAIL - 1", &CardEntry::Email1}, {"EMAIL - 2", &CardEntry::Email2},
        {"EMAIL - 3", &CardEntry::Email3},
    };
    for (const auto& [name, member] : map) {
        if (l == QLatin1String(name))
            return &(e.*member);
    }
    return nullptr;
}

// Calls fn once for each row, with the recordset standing on that row. A failed open or query
// comes back as the status; an empty result makes no call and still succeeds.
template <typename Fn> dao::Status eachRow(const QString& path, const QString& sql, const QVariantList& params, Fn fn)
{
    auto db = common::db::open(path);
    if (!db)
        return db.status();
    auto rows = db->openRecordset(sql, dao::RecordsetType::Snapshot, params);
    if (!rows)
        return rows.status();
    for (bool more = rows->recordCount() > 0 && rows->moveFirst().ok(); more && !rows->eof();
         more = rows->moveNext().ok())
        fn(*rows);
    return {};
}

} // namespace

QString cardDateForm(const QString& text)
{
    const std::optional<QDate> date = common::readDisplayDate(text.trimmed(), QString());
    // In Qt's date format MM is the month, while mm would be minutes.
    return date && date->isValid() ? date->toString(QStringLiteral("dd/MM/yyyy")) : text;
}

// Compares the exact text, so a stored date has to go through cardDateForm first.
bool isNoDate(const QString& text)
{
    return text == QLatin1String("01/01/1900") || text == QLatin1String("01/01/4501");
}

QList<InfoRow> informationRows(const QVariantMap& row)
{
    QList<InfoRow> out;
    const auto add = [&out](const char* label, const QString& text, bool when) {
        if (when)
            out.append({QString::fromLatin1(label), text});
    };
    const auto filled = [&row](const char* name) { return !field(row, name).isEmpty(); };
    add("STREET", field(row, "HOMEADDRESSSTREET"), filled("HOMEADDRESSSTREET"));
    add("CITY", field(row, "HOMEADDRESSCITY"), filled("HOMEADDRESSCITY"));
    add("STATE/PROVINCE", field(row, "HOMEADDRESSSTATE"), filled("HOMEADDRESSSTATE"));
    add("ZIPCODE", field(row, "HOMEADDRESSPOSTALCODE"), filled("HOMEADDRESSPOSTALCODE"));
    add("COUNTRY", field(row, "HOMEADDRESSCOUNTRY"), filled("HOMEADDRESSCOUNTRY"));
    const QString birthday = field(row, "BIRTHDAY");
    const QString form = cardDateForm(birthday);
    // The two no-date values are told apart by different tests: 01/01/4501 is dropped in whatever
    // readable form it is stored, 01/01/1900 only when it is stored in exactly that form. The row
    // carries the birthday as stored, not the converted form.
    add("BIRTHDATE", birthday,
        !birthday.isEmpty() && form != QLatin1String("01/01/4501") &&
            !(birthday == QLatin1String("01/01/1900") && form == QLatin1String("01/01/1900")));
    add("HOME", phones(row, "HOMETELEPHONENUMBER", "HOME2TELEPHONENUMBER"), filled("HOMETELEPHONENUMBER"));
    add("WORK", phones(row, "BUSINESSTELEPHONENUMBER", "BUSINESS2TELEPHONENUMBER"), filled("BUSINESSTELEPHONENUMBER"));
    // One fax number is chosen by the contact's PRIVATE flag; the number not chosen is not used as
    // a fallback when the chosen one is empty.
    const QString fax =
        field(row, row.value(QStringLiteral("PRIVATE")).toBool() ? "HOMEFAXNUMBER" : "BUSINESSFAXNUMBER");
    add("FAX", fax, !fax.isEmpty());
    add("MOBILE", field(row, "MOBILETELEPHONENUMBER"), filled("MOBILETELEPHONENUMBER"));
    add("EMAIL - 1", field(row, "EMAIL1ADDRESS"), filled("EMAIL1ADDRESS"));
    add("EMAIL - 2", field(row, "EMAIL2ADDRESS"), filled("EMAIL2ADDRESS"));
    add("EMAIL - 3", field(row, "EMAIL3ADDRESS"), filled("EMAIL3ADDRESS"));
    return out;
}

dao::Result<QList<InfoRow>> ReadInformationRows(const QString& contactsPath, const QString& sortName)
{
    QList<InfoRow> out;
    const dao::Status read =
        eachRow(contactsPath, QStringLiteral("SELECT * FROM [CONTACTS] WHERE [SORTNAME]=? ORDER BY [ID]"),
                {common::db::textParam(sortName)}, [&out](const dao::Recordset& rows) {
                    QVariantMap row;
                    // The column names are put in upper case because informationRows looks its
                    // fields up by exact upper-case keys.
                    for (int i = 0; i < rows.fieldCount(); ++i)
                        row.insert(rows.fieldName(i).toUpper(), rows.value(i).valueOr(QVariant()));
                    out << informationRows(row);
                });
    if (!read.ok())
        return read.error();
    return out;
}

dao::Result<QStringList> ReadCardContactNames(const QString& contactsPath)
{
    QStringList out;
    const dao::Status read =
        eachRow(contactsPath, QStringLiteral("SELECT [SORTNAME] FROM [CONTACTS] WHERE [INVISIBLE]=False"), {},
                [&out](const dao::Recordset& rows) {
                    if (const QString name = common::db::text(rows.value(0).valueOr(QVariant())); !name.isEmpty())
                        out << name;
                });
    if (!read.ok())
        return read.error();
    // The query gives no order, so the names are sorted here, by the program's own name order.
    platform::sortByName(out, [](const QString& name) { return name; });
    return out;
}

int CardEntries::indexOf(const QString& name) const
{
    // Only the used slots are searched, so the empty ones behind them cannot match an empty name.
    for (int i = 0; i < m_count; ++i) {
        if (m_slots[static_cast<std::size_t>(i)].Name.toCaseFolded() == name.toCaseFolded())
            return i;
    }
    return -1;
}

CardEntries::Added CardEntries::add(const QString& name, const QList<InfoRow>& tickedRows)
{
    // The order of the tests decides the answer: a full card reports Full even for an empty or
    // duplicate name. The card is changed only once all three have passed.
    if (m_count >= kCardEntries)
        return Added::Full;
    if (name.isEmpty())
        return Added::NoName;
    if (indexOf(name) >= 0)
        return Added::Duplicate;
    // Starting from an empty slot means a detail that was not ticked stays empty.
    ClearCardEntry(m_count);
    CardEntry& e = m_slots[static_cast<std::size_t>(m_count++)];
    e.Name = name;
    for (const InfoRow& r : tickedRows) {
        if (QString* f = slotField(e, r.category))
            *f = r.data;
    }
    return Added::Added;
}

void CardEntries::remove(int index)
{
    if (index < 0 || index >= m_count)
        return;
    // Closes the gap so that the used slots stay packed. With five entries, removing index 1 moves
    // 2, 3 and 4 to 1, 2 and 3, and the empty slots follow them down.
    for (int i = index; i < kCardEntries - 1; ++i)
        m_slots[static_cast<std::size_t>(i)] = m_slots[static_cast<std::size_t>(i + 1)];
    // On a full card the last slot would otherwise remain as a second copy of the one before it.
    ClearCardEntry(kCardEntries - 1);
    --m_count;
}

void CardEntries::ClearCardEntry(int slot)
{
    m_slots[static_cast<std::size_t>(slot)] = CardEntry{};
}

QString cardEntryText(const CardEntry& e)
{
    QString out;
    for (const QString* f : {&e.Name, &e.Street, &e.City, &e.State, &e.ZipCode, &e.Country, &e.BirthDate, &e.Home,
                             &e.Work, &e.Fax, &e.Mobile, &e.Email1, &e.Email2, &e.Email3}) {
        // A field holding only blanks still gives a line here, while the printed card leaves it
        // out.
        if (!f->isEmpty())
            out += *f + QStringLiteral("\r\n");
    }
    return out;
}

} // namespace contacts
