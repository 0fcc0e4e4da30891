/*
 * Moves contacts between the CONTACTS table and a file of fixed-length records. Export lists the
 * contacts with contactRows and gives the rows wanted to writeContactsFile; import lists the file
 * with readContactsFile and gives the chosen names to importContactsFile. The slot rules of
 * contactsLayout decide how each field is written and which are read back. Both reading functions
 * use up the RecordReader with next(), so the import needs one that stands at the first record
 * again. Contacts are matched by their sort name without regard to letter case, never by ID.
 */
#include "exchange/ContactsExchange.h"

#include "common/ContactNameKeys.h"
#include "common/DbValues.h"
#include "common/ProgramVersion.h"
#include "common/TextHelpers.h"
#include "data/ContactOrderKeys.h"
#include "data/RowBatch.h"
#include "data/basDatabase.h"
#include "exchange/ExchangeFiles.h"
#include "platform/NameOrder.h"
#include "platform/VbRuntime.h"
#include "platform/Windows1252.h"

#include <QHash>
#include <QMultiHash>
#include <QSet>
#include <cstring>
#include <optional>
#include <vector>

namespace exchange {

namespace {

// A stored date that reads exactly as this text counts as no date, and the export leaves its slot
// without one.
const QString kNoDate = QStringLiteral("01/01/1900");

// The form in which sort names are compared: " SMITH, John" and "Smith, john " both give "smith,
// john". Each name put into or looked up in the import's sets must pass through here, or equal
// names would miss each other.
QString bookKey(const QString& sortName)
{
    return sortName.trimmed().toCaseFolded();
}

// The name fields the import rebuilds by the case rule; any other field is stored as the file gives it.
enum class NameField { None, Company, Surname, FileAs, FullName };

// The comparison is exact, so the names here must be spelled and cased as in the layout; one that
// differs falls to None and its field would be stored as the file gives it.
NameField nameFieldOf(const char* field)
{
    const auto is = [field](const char* name) { return std::strcmp(field, name) == 0; };
    if (is("COMPANYNAME"))
        return NameField::Company;
    if (is("LASTNAME"))
        return NameField::Surname;
    if (is("FILEAS"))
        return NameField::FileAs;
    if (is("FULLNAME"))
        return NameField::FullName;
    return NameField::None;
}

QString namedText(const contacts::NameBoxes& named, NameField field)
{
    switch (field) {
    case NameField::Company:
        return named.companyName;
    case NameField::Surname:
        return named.surname;
    // FILEAS and FULLNAME pass through the same cutKey as the rebuilt sort name in
    // importContactsFile; the company and surname are taken whole.
    case NameField::FileAs:
        return contacts::cutKey(named.fileAs);
    case NameField::FullName:
        return contacts::cutKey(named.fullName);
    case NameField::None:
        break;
    }
    return {};
}

// The name box a slot fills, whose text the import has read already; none for any other slot.
QString contacts::NameBoxes::*nameBoxOf(const char* field)
{
    // Gives a pointer to member, so the field's name is compared once for the file and each
    // record's boxes are then reached directly. FIRSTNAME and MIDDLENAME are found here but not by
    // nameFieldOf: they are stored as read even when the other names are rebuilt.
    const auto is = [field](const char* name) { return std::strcmp(field, name) == 0; };
    if (is("COMPANYNAME"))
        return &contacts::NameBoxes::companyName;
    if (is("LASTNAME"))
        return &contacts::NameBoxes::surname;
    if (is("FIRSTNAME"))
        return &contacts::NameBoxes::firstName;
    if (is("MIDDLENAME"))
        return &contacts::NameBoxes::middleName;
    if (is("FILEAS"))
        return &contacts::NameBoxes::fileAs;
    if (is("FULLNAME"))
        return &contacts::NameBoxes::fullName;
    return nullptr;
}

// A field the import writes from a slot of the record: its slot found once for the whole file.
struct WrittenSlot
{
    // Points into the layout's own slots, so the layout must outlive the list.
    const Slot* slot;
    bool date;
    NameField name;
    // Null when no box holds the slot's text, which is then read from the record.
    QString contacts::NameBoxes::*box;
};

} // namespace

bool nameLostInFile(const QString& name)
{
    bool mark = false;
    for (const QChar c : name) {
        if (c == u'?')
            mark = true;
        else if (!c.isSpace() && !c.isPunct())
            return false;
    }
    return mark;
}

dao::Result<QStringList> contactFieldNames(dao::Database& db)
{
    dao::Result<QStringList> names = db.fieldNames(QStringLiteral("Contacts"));
    // The order key is the book's, derived from SORTNAME: nothing a user typed or a file carries.
    if (names)
        names->removeIf([](const QString& name) {
            return name.compare(QLatin1String(data::kContactOrderKey), Qt::CaseInsensitive) == 0;
        });
    return names;
}

QString contactsFileVersion()
{
    // The two parts are added as numbers, not joined: 7 and 3 would give "10".
    return QString::number(common::kProgramMajorVersion + common::kProgramRevision);
}

dao::Result<ContactRows> contactRows(dao::Database& db)
{
    ContactRows result;
    const dao::Status status = data::forEachRow(
        db, QStringLiteral("SELECT [ID],[SORTNAME],[FILEAS] FROM [CONTACTS]"), {}, [&](const dao::Recordset& rs) {
            QString text = common::db::text(rs.get("SORTNAME")).trimmed();
            // A contact without a sort name is listed under its FILEAS in proper case, and that
            // text is what writeContactsFile later puts into the file as its key.
            if (text.isEmpty())
                text = common::ProperCaseName(common::db::text(rs.get("FILEAS")).trimmed());
            if (text.trimmed().isEmpty()) {
                ++result.nameless;
                // Leaves only the callback, so the walk goes on with the next contact.
                return;
            }
            result.rows << ContactRow{text, rs.get("ID").toLongLong()};
        });
    if (!status)
        return status.error();
    // In the book's order of names, the same on every machine whatever its language.
    platform::sortByName(result.rows, [](const ContactRow& row) { return row.text; });
    return result;
}

dao::Result<ContactsFile> writeContactsFile(dao::Database& db, const QList<ContactRow>& rows)
{
    const RecordLayout& layout = contactsLayout();
    // The arrays below run parallel to `rows`: index i holds what is known of row i, whatever
    // order the table gives its contacts in.
    const auto length = static_cast<std::size_t>(layout.length);
    // Each record is made straight into its row's place: 20,000 contacts are 256 MB, held once.
    QMultiHash<qint64, qsizetype> places;
    // A multi-hash because the same contact may stand in several rows; its record then goes into
    // each of their places.
    for (qsizetype i = 0; i < rows.size(); ++i)
        places.insert(rows.at(i).id, i);
    QByteArray bytes(rows.size() * layout.length, '\0');
    std::vector<char> made(static_cast<std::size_t>(rows.size()));
    std::vector<char> lossy(static_cast<std::size_t>(rows.size()));
    std::vector<QStringList> cut(static_cast<std::size_t>(rows.size()));
    std::vector<RecordLeftOut> leftOut(static_cast<std::size_t>(rows.size()));
    const auto details = leftOutDetails(db, layout);
    if (!details)
        return details.error();
    // The layout must hold a SORTNAME slot, as the pointer is used without a check.
    const int keyWidth = layout.slot("SORTNAME")->width;
    const dao::Status status =
        data::forEachRow(db, QStringLiteral("SELECT * FROM [CONTACTS]"), {}, [&](const dao::Recordset& rs) {
            const qint64 id = rs.get("ID").toLongLong();
            if (!places.contains(id))
                return;
            FixedRecord record(layout);
            for (const Slot& s : layout.slots) {
                switch (s.rule) {
                case SlotRule::Field:
                    // A field that is not text goes out as a truth value in the Visual Basic
                    // manner, -1 for true and 0 for false.
                    if (s.kind == SlotKind::Text)
                        record.setText(s, common::db::text(rs.get(s.field)));
                    else
                        record.setNumber(s, rs.get(s.field).toBool() ? -1 : 0);
                    break;
                case SlotRule::Date: {
                    const QString date = common::db::text(rs.get(s.field));
                    record.setText(s, date == kNoDate ? QString() : date);
                    break;
                }
                case SlotRule::Constant:
                    record.setNumber(s, s.constant);
                    break;
                case SlotRule::Version:
                    record.setText(s, contactsFileVersion());
                    break;
                case SlotRule::Zero:
                    record.setZero(s);
                    break;
                // The key is left for the loop over places below, since it belongs to the row and
                // not to the contact; a blank slot stays as the new record has it.
                case SlotRule::Key:
                case SlotRule::Blank:
                    break;
                }
            }
            // Asked before any key is set, so both answers cover only the fields that all places
            // of the contact share. The record is used again for each place, and what its key
            // loses is added there.
            const bool losesText = record.losesText();
            const QStringList cutFields = record.cutFields();
            RecordLeftOut leftHere = leftOutOf(layout, rs);
            leftHere.fields << details->value(id);
            // Equal keys lie next to each other in a QMultiHash, so the walk ends at the first
            // entry with another ID.
            for (auto place = places.constFind(id); place != places.constEnd() && place.key() == id; ++place) {
                const qsizetype i = place.value();
                const QString key = rows.at(i).text.trimmed();
                record.setText("SORTNAME", key);
                // Row i starts at byte i * length; `bytes` was sized for all the rows, so the copy
                // stays inside it.
                std::memcpy(bytes.data() + i * layout.length, record.bytes().constData(), length);
                made[static_cast<std::size_t>(i)] = 1;
                lossy[static_cast<std::size_t>(i)] = losesText || !fileCarries(key);
                leftOut[static_cast<std::size_t>(i)] = leftHere;
                QStringList& cutHere = cut[static_cast<std::size_t>(i)];
                cutHere = cutFields;
                // The width is measured in Windows-1252 bytes, the form the file stores, not in
                // QString characters. A key that is too long is named first among the cut fields,
                // and only once.
                if (platform::toWindows1252(key).size() > keyWidth && !cutHere.contains(QLatin1String("SORTNAME")))
                    cutHere.prepend(QStringLiteral("SORTNAME"));
            }
        });
    if (!status)
        return status.error();
    // The rows whose contact is gone leave no place.
    ContactsFile file;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!made[static_cast<std::size_t>(i)])
            continue;
        // Closes the gaps in place. `written` is never above i, so a record only moves towards the
        // front and overwrites none still to be moved: with row 1 of three gone, record 2 moves to
        // place 1 and `written` ends at 2.
        if (file.written != i)
            std::memmove(bytes.data() + file.written * layout.length, bytes.constData() + i * layout.length, length);
        ++file.written;
        if (lossy[static_cast<std::size_t>(i)])
            file.lossy << rows.at(i).text.trimmed();
        if (const QStringList& fields = cut[static_cast<std::size_t>(i)]; !fields.isEmpty())
            file.cut << namedWithCutFields(rows.at(i).text.trimmed(), fields);
        file.leftOut.add(rows.at(i).text.trimmed(), leftOut[static_cast<std::size_t>(i)]);
    }
    // Drops the places left over at the end once the gaps are closed.
    bytes.truncate(file.written * layout.length);
    file.bytes = std::move(bytes);
    return file;
}

QList<ListedContact> readContactsFile(RecordReader& file)
{
    QList<ListedContact> listed;
    // Found once: a slot looked up by its field's name is a walk of the layout.
    const Slot& sortName = *contactsLayout().slot("SORTNAME");
    const Slot& newImport = *contactsLayout().slot("NEWIMPORT");
    while (const std::optional<FixedRecord> record = file.next()) {
        // An all-zero record or an empty key ends the list, while a NEWIMPORT of 0 below passes
        // over only that one record.
        if (record->isZero())
            break;
        const QString key = record->storedText(sortName);
        if (key.isEmpty())
            break;
        if (record->number(newImport) == 0)
            continue;
        listed << ListedContact{file.number(), key};
    }
    return listed;
}

ContactsImport importContactsFile(dao::Database& db, RecordReader& file, const QStringList& chosen, bool upperCase)
{
    // The choice arrives as names, not record numbers, so every record in the file that folds to a
    // chosen name is considered.
    QSet<QString> wanted;
    for (const QString& key : chosen)
        wanted.insert(bookKey(key));
    const RecordLayout& layout = contactsLayout();
    ContactsImport result;
    // The sort names the book holds, to which each accepted contact's name is added as the file is
    // read.
    QSet<QString> keys;
    result.status = data::forEachRow(
        db, QStringLiteral("SELECT [SORTNAME] FROM [CONTACTS]"), {},
        [&keys](const dao::Recordset& rs) { keys.insert(bookKey(common::db::text(rs.get("SORTNAME")))); });
    if (!result.status)
        return result;
    if (result.status = db.beginTrans(); !result.status)
        return result;
    dao::Status status;
    // One statement for every contact: a date slot that holds no date gives Null, as an unwritten field has.
    QStringList fields{QStringLiteral("SORTNAME")};
    std::vector<WrittenSlot> written;
    for (const Slot& s : layout.slots) {
        const bool date = s.rule == SlotRule::Date;
        // Only text fields and dates are copied from the slots. Constants, version, zero and flag
        // slots are passed over, and the four flags are named separately below.
        if ((s.rule == SlotRule::Field && s.kind == SlotKind::Text) || date) {
            fields << QString::fromLatin1(s.field);
            written.push_back(
                {&s, date, date ? NameField::None : nameFieldOf(s.field), date ? nullptr : nameBoxOf(s.field)});
        }
    }
    // From here to the order key the sequence of `fields` must be the one in which the loop
    // appends values: key, slots, these four flags, order key.
    fields << QStringLiteral("PRIVATE") << QStringLiteral("PRINT") << QStringLiteral("ACTIVE")
           << QStringLiteral("NEWIMPORT");
    // Each new contact has its order key from the start: the next list has none to fill.
    const bool keyed = data::hasContactKeyField(db);
    if (keyed)
        fields << QLatin1String(data::kContactOrderKey);
    data::RowBatch batch(db, QStringLiteral("CONTACTS"), fields);
    // What the report had counted when each contact of the batch was read: a contact refused ends the import
    // there, and the records read after it in the same batch count for nothing.
    struct Counted
    {
        qsizetype held;
        qsizetype heldNames;
        bool heldNamesCut;
    };
    QList<Counted> counted;
    // `rows` counts the contacts stored before a refusal, so it is also the index of the refused
    // one. If the third of five is refused, two are added and counted.at(2) takes the report back
    // to what it held when that third contact was read.
    const auto write = [&]() -> dao::Status {
        const data::RowBatch::Written batchWritten = batch.write();
        result.added += batchWritten.rows;
        if (!batchWritten.status) {
            const Counted& then = counted.at(batchWritten.rows);
            result.held = then.held;
            result.heldNames.resize(then.heldNames);
            result.heldNamesCut = then.heldNamesCut;
        }
        // Cleared with each batch, so that an index in `counted` stays the row's index in the
        // batch being filled.
        counted.clear();
        return batchWritten.status;
    };
    const Slot& privateFlag = *layout.slot("PRIVATE");
    const Slot& sortName = *layout.slot("SORTNAME");
    const Slot& company = *layout.slot("COMPANYNAME");
    const Slot& surname = *layout.slot("LASTNAME");
    const Slot& firstName = *layout.slot("FIRSTNAME");
    const Slot& middleName = *layout.slot("MIDDLENAME");
    const Slot& fileAs = *layout.slot("FILEAS");
    const Slot& fullName = *layout.slot("FULLNAME");
    // Made only for a table with the order key; as a local of the function it lasts until the
    // return, after commitKeeping has run.
    std::optional<data::ContactTriggersOff> triggersOff;
    if (keyed)
        triggersOff.emplace(db);
    // The batch's own list, filled in place: a contact that is accepted must append exactly one
    // value for each field before endRow.
    QVariantList& values = batch.values();
    while (const std::optional<FixedRecord> record = file.next()) {
        const QString fileKey = record->storedText(sortName);
        const QString fileFolded = bookKey(fileKey);
        // An empty key only skips its record here and does not end the reading.
        if (fileKey.isEmpty() || !wanted.contains(fileFolded))
            continue;
        // The boxes are filled by position, so this order must follow the members of NameBoxes;
        // two texts swapped here would compile and land in the wrong fields.
        const contacts::NameBoxes given{record->storedText(company),      record->storedText(surname),
                                        record->storedText(firstName),    record->storedText(middleName),
                                        record->number(privateFlag) != 0, fileKey,
                                        record->storedText(fileAs),       record->storedText(fullName)};
        const contacts::NameBoxes typed = contacts::UpdateRecord(given, upperCase);
        // A record of no name the rule reads keeps the key and the names it came with.
        const bool renamed = !typed.sortName.trimmed().isEmpty();
        const contacts::NameBoxes named = renamed ? contacts::ImportedNames(given, typed, upperCase) : given;
        const QString key = renamed ? contacts::cutKey(named.sortName) : fileKey;
        const QString folded = bookKey(key);
        // Both names are tested because the case rule may rebuild the key into another one: the
        // contact is held when the book has it under either the rebuilt name or the one in the
        // file.
        if (keys.contains(folded) || keys.contains(fileFolded)) {
            ++result.held;
            // Each held contact is counted, but a name is listed once and only up to
            // kHeldNamesShown of them; the next new name after that just sets the flag.
            if (!result.heldNames.contains(key)) {
                if (result.heldNames.size() < kHeldNamesShown)
                    result.heldNames << key;
                else
                    result.heldNamesCut = true;
            }
            continue;
        }
        values << key;
        for (const WrittenSlot& w : written) {
            if (w.date) {
                const QString date = record->storedText(*w.slot);
                values << (isDateText(date) ? QVariant(date) : QVariant());
            } else {
                // A rebuilt name wins where the rule gives one; otherwise the text comes from the
                // boxes already read, or from the record for a slot without a box.
                if (renamed && w.name != NameField::None)
                    values << common::db::textParam(namedText(named, w.name));
                else
                    values << common::db::textParam(w.box ? given.*w.box : record->storedText(*w.slot));
            }
        }
        // PRIVATE follows the file; PRINT, ACTIVE and NEWIMPORT are set for every imported contact
        // whatever the file says.
        values << given.isPrivate << true << true << 1;
        if (keyed)
            values << data::contactKeyFor(key);
        // Entered before the batch is written, so a second record of the same name is held even
        // while the first still waits in the batch.
        keys.insert(folded);
        // Taken after this contact passed the held test, so it covers the held records before it
        // and none after.
        counted << Counted{result.held, result.heldNames.size(), result.heldNamesCut};
        if (batch.endRow()) {
            if (status = write(); !status)
                break;
        }
    }
    // Writes the last, partly filled batch. After a failed write this is skipped, so nothing is
    // added behind the refused contact.
    if (status && batch.pending() > 0)
        status = write();
    // Success and failure both end here, which is why the loop breaks instead of returning: the
    // transaction begun above must be closed.
    result.status = common::db::commitKeeping(db, status);
    return result;
}

} // namespace exchange
