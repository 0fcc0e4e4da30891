/*
 * Finds contacts in a database and turns one of them into the lines of a card. A search yields ids
 * with sort names, an id yields a map of that contact's fields, and the card is composed from the
 * map alone, without touching the database. Both reads open the file afresh, and a failure comes
 * back as the same empty result as finding nothing.
 */
#include "stickynote/ContactCards.h"

#include "platform/NameOrder.h"
#include "platform/dao/Dao.h"

namespace stickynote {

namespace {

std::optional<dao::Database> openReadOnly(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    dao::Result<dao::Database> db = dao::Engine::instance().openDatabase(path, {.readOnly = true, .connect = {}});
    if (!db.ok())
        return std::nullopt;
    return std::move(db).value();
}

QString field(const QVariantMap& contact, const char* name)
{
    // A name missing from the map gives an invalid QVariant, which also counts as null, so an
    // absent field and a null one both become an empty string.
    const QVariant value = contact.value(QString::fromLatin1(name));
    return value.isNull() ? QString() : value.toString();
}

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

} // namespace

std::vector<ContactMatch> searchContacts(const QString& databasePath, const QString& text)
{
    std::vector<ContactMatch> matches;
    std::optional<dao::Database> db = openReadOnly(databasePath);
    if (!db)
        return matches;
    // instr on both sides case-folded: the text is matched as typed, in any case of any alphabet, never as a pattern.
    dao::Result<dao::Recordset> rs = db->openRecordset(
        QStringLiteral("select [ID],[SORTNAME] from [CONTACTS] WHERE instr(FOLD(ifnull([SORTNAME],'')), FOLD(?)) > 0 "
                       "ORDER BY [SORTNAME]"),
        dao::RecordsetType::Snapshot, {text});
    if (!rs.ok())
        return matches;
    for (; !rs->eof(); (void)rs->moveNext()) {
        const QVariant name = rs->get("SORTNAME");
        matches.push_back({rs->get("ID").toLongLong(), name.isNull() ? QString() : name.toString()});
    }
    // The file is opened for reading: the matches go in the book's order of names without its stored key.
    platform::sortByName(matches, [](const ContactMatch& match) { return match.sortName; });
    return matches;
}

std::optional<QVariantMap> contactById(const QString& databasePath, qint64 id)
{
    std::optional<dao::Database> db = openReadOnly(databasePath);
    if (!db)
        return std::nullopt;
    dao::Result<dao::Recordset> rs = db->openRecordset(QStringLiteral("select * from [CONTACTS] WHERE [ID] = ?"),
                                                       dao::RecordsetType::Snapshot, {id});
    if (!rs.ok() || rs->eof())
        return std::nullopt;
    QVariantMap contact;
    // QVariantMap tells upper from lower case in its keys, so upper-casing them here lets
    // cardLines find a field however the table spells its column. Null values stay in the map as
    // nulls.
    for (int i = 0; i < rs->fieldCount(); ++i)
        contact.insert(rs->fieldName(i).toUpper(), rs->get(rs->fieldName(i)));
    return contact;
}

std::vector<CardLine> cardLines(const QVariantMap& contact)
{
    std::vector<CardLine> lines;
    // Trimming drops the joining space when one part is missing: "" and "Smith" give "Smith".
    // FULLNAME steps in only when both are blank, and the name line is added even if that is empty
    // too.
    QString name = (field(contact, "FIRSTNAME") + u' ' + field(contact, "LASTNAME")).trimmed();
    if (name.isEmpty())
        name = field(contact, "FULLNAME").trimmed();
    lines.push_back({CardLine::Kind::Name, {}, name});

    const bool isPrivate = contact.value(QStringLiteral("PRIVATE")).toBool();
    const char* const home[] = {"HOMEADDRESSSTREET", "HOMEADDRESSCITY", "HOMEADDRESSSTATE", "HOMEADDRESSPOSTALCODE",
                                "HOMEADDRESSCOUNTRY"};
    const char* const business[] = {"BUSINESSADDRESSSTREET", "BUSINESSADDRESSCITY", "BUSINESSADDRESSSTATE",
                                    "BUSINESSADDRESSPOSTALCODE", "BUSINESSADDRESSCOUNTRY"};
    // Both arrays must keep the same order (street, city, state, postal code, country), because
    // the parts are picked by index below.
    const char* const* address = isPrivate ? home : business;
    QString first = field(contact, address[0]);
    // Street "1 Elm Rd" and city "Leeds" give "1 Elm Rd Leeds"; without a street, the leading
    // space is trimmed when the line is added.
    if (!field(contact, address[1]).isEmpty())
        first += u' ' + field(contact, address[1]);
    if (!isBlank(first))
        lines.push_back({CardLine::Kind::Address, {}, first.trimmed()});
    QString second = field(contact, address[2]);
    if (!field(contact, address[3]).isEmpty())
        second += QStringLiteral(", ") + field(contact, address[3]);
    if (!field(contact, address[4]).isEmpty())
        second += QStringLiteral(", ") + field(contact, address[4]);
    if (!isBlank(second))
        lines.push_back({CardLine::Kind::Address, {}, second});

    // Appends at once, so the order of the calls below is the order on the card.
    const auto number = [&](const char* label, const QString& value) {
        if (!isBlank(value))
            lines.push_back({CardLine::Kind::Number, QString::fromLatin1(label), value});
    };
    number("HOME: ", field(contact, "HOMETELEPHONENUMBER"));
    number("MOBILE: ", field(contact, "MOBILETELEPHONENUMBER"));
    const QString work = field(contact, "BUSINESSTELEPHONENUMBER");
    if (!isBlank(work)) {
        lines.push_back({CardLine::Kind::Number, QStringLiteral("WORK: "), work});
        // Only under a first work number: a second one alone is not shown.
        number(" OR ", field(contact, "BUSINESS2TELEPHONENUMBER"));
    }
    // The private flag picks the fax number as it did the address; the telephone numbers above do
    // not depend on it.
    number("FAX: ", field(contact, isPrivate ? "HOMEFAXNUMBER" : "BUSINESSFAXNUMBER"));
    number("EMAIL: ", field(contact, "EMAIL1ADDRESS"));
    number("EMAIL: ", field(contact, "EMAIL2ADDRESS"));
    number("EMAIL: ", field(contact, "EMAIL3ADDRESS"));
    number("WEB: ", field(contact, "WEBPAGE"));
    return lines;
}

} // namespace stickynote
