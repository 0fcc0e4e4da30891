#include "exchange/CsvContacts.h"

#include "common/ContactNameKeys.h"
#include "common/DbValues.h"
#include "data/ContactOrderKeys.h"
#include "data/RowBatch.h"
#include "data/basDatabase.h"
#include "exchange/CsvReader.h"
#include "exchange/ExchangeFiles.h"
#include "platform/TextCut.h"
#include "platform/VbRuntime.h"

#include <QDir>
#include <QSet>
#include <optional>

namespace exchange {

namespace {

constexpr qsizetype kContactPositions = 87;

// Where each position of the record goes in today's Contacts table, with the field's width. Positions with no
// field of the same meaning (trading details, keywords, mileage, user fields ...) are not kept.
struct Column
{
    int position;
    const char* field;
    int width; // 0: a memo
};

constexpr Column kColumns[] = {
    {0, "Title", 15},
    {1, "FirstName", 100},
    {2, "MiddleName", 100},
    {4, "Suffix", 10},
    {6, "Department", 200},
    {7, "JobTitle", 60},
    {11, "BusinessAddressCity", 50},
    {12, "BusinessAddressState", 20},
    {13, "BusinessAddressPostalCode", 10},
    {14, "BusinessAddressCountry", 50},
    {18, "HomeAddressCity", 50},
    {19, "HomeAddressState", 20},
    {20, "HomeAddressCountry", 50},
    {24, "OtherAddressCity", 50},
    {25, "OtherAddressState", 20},
    {26, "OtherAddressPostalCode", 10},
    {27, "OtherAddressCountry", 50},
    {28, "AssistantTelephoneNumber", 50},
    {29, "BusinessFaxNumber", 50},
    {30, "BusinessTelephoneNumber", 50},
    {31, "Business2TelephoneNumber", 20},
    {32, "CallbackTelephoneNumber", 50},
    {33, "CarTelephoneNumber", 50},
    {34, "CompanyMainTelephoneNumber", 50},
    {35, "HomeFaxNumber", 50},
    {36, "HomeTelephoneNumber", 50},
    {37, "Home2TelephoneNumber", 50},
    {38, "ISDNNumber", 50},
    {39, "MobileTelephoneNumber", 50},
    {40, "OtherFaxNumber", 50},
    {41, "OtherTelephoneNumber", 50},
    {42, "PagerNumber", 50},
    {43, "PrimaryTelephoneNumber", 20},
    {44, "RadioTelephoneNumber", 20},
    {46, "TelexNumber", 50},
    {48, "Anniversary", 50},
    {49, "AssistantName", 50},
    {52, "Categories", 200},
    {52, "Category", 50},
    {53, "Children", 200},
    {55, "Email1Address", 75},
    {56, "Email1DisplayName", 75},
    {57, "Email2Address", 75},
    {58, "Email2DisplayName", 75},
    {59, "Email3Address", 75},
    {60, "Email3DisplayName", 75},
    {62, "Gender", 10},
    {63, "GovernmentIDNumber", 25},
    {64, "Hobby", 200},
    {65, "Initials", 10},
    {66, "InternetFreeBusyAddress", 50},
    {68, "Language", 100},
    {70, "ManagerName", 100},
    {72, "NOTES", 0},
    {73, "OfficeLocation", 150},
    {74, "OrganizationalIDNumber", 20},
    {75, "HomeAddressPostOfficeBox", 20},
    {78, "Profession", 100},
    {79, "ReferredBy", 50},
    {81, "Spouse", 100},
    {86, "Webpage", 200},
};

// Street lines 1 to 3 of the business, home and other addresses go into one street field, a line each.
struct Street
{
    int first;
    const char* field;
};
constexpr Street kStreets[] = {{8, "BusinessAddressStreet"}, {15, "HomeAddressStreet"}, {21, "OtherAddressStreet"}};
constexpr int kStreetWidth = 100;

constexpr int kLastName = 3, kCompany = 5, kBirthday = 51, kEmail = 55, kEmailName = 56, kInitials = 65;

bool isHeader(const QStringList& values)
{
    return values.at(0) == u"Title" || values.at(1) == u"First Name";
}

QString cut(const QString& text, int width)
{
    return width > 0 ? platform::cutToWidth(text, width) : text;
}

QString duplicateKey(const QString& displayName, const QString& lastName, const QString& email, const QString& initials,
                     const QString& company)
{
    return QStringList{displayName, lastName, email, initials, company}.join(u'\x1f').toCaseFolded();
}

QString streetOf(const QStringList& values, int first)
{
    QStringList lines;
    for (int i = first; i < first + 3; ++i) {
        if (!values.at(i).isEmpty())
            lines << values.at(i);
    }
    return cut(lines.join(QStringLiteral("\r\n")), kStreetWidth);
}

} // namespace

CsvContactImport importCsvContacts(dao::Database& db, const QString& path, CsvContactLayout layout, bool upperCase)
{
    Q_UNUSED(layout); // both layouts carry the contact in their first 87 positions
    CsvContactImport result;
    QByteArray bytes;
    if (result.error = readExchangeFile(path, bytes); !result.error.isEmpty())
        return result;
    const CsvReadResult read = CsvReader::read(bytes);
    bytes = {};

    QSet<QString> keys;
    dao::Status status = data::forEachRow(
        db,
        QStringLiteral("SELECT [Email1DisplayName],[LastName],[Email1Address],[Initials],[CompanyName] FROM "
                       "[CONTACTS]"),
        {}, [&keys](const dao::Recordset& rs) {
            keys.insert(duplicateKey(common::db::text(rs.get("Email1DisplayName")),
                                     common::db::text(rs.get("LastName")), common::db::text(rs.get("Email1Address")),
                                     common::db::text(rs.get("Initials")), common::db::text(rs.get("CompanyName"))));
        });
    if (!status) {
        result.error = status.error().description;
        return result;
    }

    QStringList fields;
    for (const Column& c : kColumns)
        fields << QString::fromLatin1(c.field);
    for (const Street& s : kStreets)
        fields << QString::fromLatin1(s.field);
    fields << QStringLiteral("Birthday") << QStringLiteral("LastName") << QStringLiteral("CompanyName")
           << QStringLiteral("Private") << QStringLiteral("SORTNAME") << QStringLiteral("FileAs")
           << QStringLiteral("Fullname") << QStringLiteral("NewImport") << QStringLiteral("Invisible")
           << QStringLiteral("Active");
    // Each new contact has its order key from the start: the next list has none to fill.
    const bool keyed = data::hasContactKeyField(db);
    if (keyed)
        fields << QLatin1String(data::kContactOrderKey);
    data::RowBatch batch(db, QStringLiteral("CONTACTS"), fields);

    if (status = db.beginTrans(); !status) {
        result.error = status.error().description;
        return result;
    }
    std::optional<data::ContactTriggersOff> triggersOff;
    if (keyed)
        triggersOff.emplace(db);
    // Each contact of the batch: its line, and what the report had counted when it was read. A contact refused
    // ends the import there, and the records read after it in the same batch count for nothing.
    struct Pending
    {
        qsizetype line;
        qsizetype duplicates;
        qsizetype unreadable;
    };
    QList<Pending> pending;
    const auto write = [&]() -> dao::Status {
        const data::RowBatch::Written batchWritten = batch.write();
        result.added += batchWritten.rows;
        if (!batchWritten.status) {
            const Pending& refused = pending.at(batchWritten.rows);
            result.duplicates = refused.duplicates;
            result.unreadable = refused.unreadable;
            result.error = QStringLiteral("Line %1: %2").arg(refused.line).arg(batchWritten.status.error().description);
        }
        pending.clear();
        return batchWritten.status;
    };
    QVariantList& values = batch.values();
    for (const CsvRecord& record : read.records) {
        const QStringList& v = record.fields;
        if (v.size() < kContactPositions) {
            ++result.unreadable;
            continue;
        }
        if (isHeader(v))
            continue;
        contacts::NameBoxes boxes;
        boxes.companyName = cut(v.at(kCompany), 200);
        boxes.surname = cut(v.at(kLastName), 100);
        boxes.firstName = cut(v.at(1), 100);
        boxes.middleName = cut(v.at(2), 100);
        // A record with a person's name is a private contact; one with only a company is a business.
        boxes.isPrivate = !v.at(kLastName).trimmed().isEmpty() || !v.at(1).trimmed().isEmpty();
        const contacts::NameBoxes named = contacts::UpdateRecord(boxes, upperCase);
        const QString key = duplicateKey(cut(v.at(kEmailName), 75), named.surname, cut(v.at(kEmail), 75),
                                         cut(v.at(kInitials), 10), named.companyName);
        if (keys.contains(key)) {
            ++result.duplicates;
            continue;
        }
        const QString sortName = contacts::cutKey(named.sortName);
        for (const Column& c : kColumns) {
            QString value = cut(v.at(c.position), c.width);
            if (c.position == 1)
                value = named.firstName;
            else if (c.position == 2)
                value = named.middleName;
            values << common::db::textParam(value);
        }
        for (const Street& s : kStreets)
            values << common::db::textParam(streetOf(v, s.first));
        // A birthday is kept as the file writes it, and only when it is a date.
        values << (isDateText(v.at(kBirthday)) ? QVariant(cut(v.at(kBirthday), 11)) : QVariant());
        values << common::db::textParam(cut(named.surname, 100)) << common::db::textParam(cut(named.companyName, 200))
               << boxes.isPrivate << sortName << contacts::cutKey(named.fileAs) << contacts::cutKey(named.fullName) << 1
               << false << true;
        if (keyed)
            values << data::contactKeyFor(sortName);
        keys.insert(key);
        pending << Pending{record.line, result.duplicates, result.unreadable};
        if (batch.endRow()) {
            if (status = write(); !status)
                break;
        }
    }
    if (status && batch.pending() > 0)
        status = write();
    const dao::Status committed = db.commitTrans();
    if (status && !committed) {
        result.error = committed.error().description;
        result.added = 0;
    }
    if (result.error.isEmpty() && !read.error.isEmpty())
        result.error = QDir::toNativeSeparators(path) + QStringLiteral(": ") + read.error;
    return result;
}

} // namespace exchange
