/*
 * Runs the bulk jobs on the contacts database: listing and deleting categories, copying birthdays
 * into the events of a second file, repairing names and texts, folding duplicates together and
 * converting the old PHONE table. A job that changes a database first makes a .BAK copy beside it
 * and stops if that fails, then does its writing inside a transaction, so that a failed statement
 * undoes the edits made so far. Rows are largely read into memory and decided on there before they
 * are written. Failures come back as dao errors for the caller to show.
 */
#include "contacts/ContactMaintenance.h"

#include "common/ContactNameKeys.h"
#include "common/DbValues.h"
#include "common/SettingsFile.h"
#include "common/SettingsKeys.h"
#include "common/TextHelpers.h"
#include "platform/TextCut.h"
#include "platform/VbRuntime.h"
#include "platform/dao/Engine.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <functional>
#include <optional>
#include <vector>

namespace contacts {

namespace {

using common::db::text;

// Runs `work` on the opened file inside one transaction: committed when it succeeds, rolled back otherwise.
dao::Status inTransaction(dao::Database& db, const std::function<dao::Status()>& work)
{
    // When the transaction cannot begin, `work` is not run. Otherwise the caller gets the error of
    // `work` or the status of the commit; the rollback's own status is dropped, because the first
    // error is the one that explains the failure.
    if (dao::Status begun = db.beginTrans(); !begun.ok())
        return begun;
    dao::Status status = work();
    if (status.ok())
        return db.commitTrans();
    (void)db.rollback();
    return status;
}

// The rows of a query, as field name (capitals) to value.
dao::Result<QList<QVariantMap>> readRows(dao::Database& db, const QString& sql, const QVariantList& params = {})
{
    auto rs = db.openRecordset(sql, dao::RecordsetType::Snapshot, params);
    if (!rs)
        return rs.error();
    QList<QVariantMap> rows;
    // No rows is a success with an empty list, and moveFirst is not tried on it.
    if (rs->recordCount() == 0)
        return rows;
    if (dao::Status s = rs->moveFirst(); !s.ok())
        return s.error();
    while (!rs->eof()) {
        QVariantMap row;
        // A value that cannot be read goes in as Null instead of stopping the reading. Callers
        // must look fields up in capitals: [Category] is found under CATEGORY.
        for (int i = 0; i < rs->fieldCount(); ++i)
            row.insert(rs->fieldName(i).toUpper(), rs->value(i).valueOr(QVariant()));
        rows.append(row);
        if (dao::Status s = rs->moveNext(); !s.ok())
            return s.error();
    }
    return rows;
}

// The rows of a query by column position, with the positions by name (capitals): for wide, long reads.
struct Table
{
    // One map of positions serves all the rows, where readRows builds a map for every row.
    QHash<QString, int> columns;
    QList<QVariantList> rows;

    [[nodiscard]] QVariant value(const QVariantList& row, const QString& column) const
    {
        // A column the query did not name gives an invalid QVariant, which counts as Null, so a
        // missing field and a Null one look alike to the caller.
        const int at = columns.value(column, -1);
        return at >= 0 ? row.at(at) : QVariant();
    }
};

dao::Result<Table> readTable(dao::Database& db, const QString& sql, const QVariantList& params = {})
{
    auto rs = db.openRecordset(sql, dao::RecordsetType::Snapshot, params);
    if (!rs)
        return rs.error();
    Table table;
    // Filled before the test for no rows, so even an empty table knows its columns.
    for (int i = 0; i < rs->fieldCount(); ++i)
        table.columns.insert(rs->fieldName(i).toUpper(), i);
    if (rs->recordCount() == 0)
        return table;
    table.rows.reserve(rs->recordCount());
    if (dao::Status s = rs->moveFirst(); !s.ok())
        return s.error();
    while (!rs->eof()) {
        QVariantList row;
        row.reserve(rs->fieldCount());
        for (int i = 0; i < rs->fieldCount(); ++i)
            row.append(rs->value(i).valueOr(QVariant()));
        table.rows.append(std::move(row));
        if (dao::Status s = rs->moveNext(); !s.ok())
            return s.error();
    }
    return table;
}

// A value cut at the width of its text field.
QVariant fitted(const dao::Recordset& rs, int index, const QString& value)
{
    // `index` must be the position of the value's field in `rs`, since the width is taken from
    // there. A field that is not Text, or that declares no size, takes the value whole.
    const dao::Field field = rs.fieldInfo(index);
    if (field.type() == dao::DataType::Text && field.size() > 0 && value.size() > field.size())
        return platform::cutToWidth(value, field.size());
    return value;
}

QString numbered(const char* stem, int slot)
{
    // The first slot's column carries no number: slot 1 of "DOB" is "DOB" and slot 2 is "DOB2".
    return slot == 1 ? QString::fromLatin1(stem) : QString::fromLatin1(stem) + QString::number(slot);
}

} // namespace

dao::Status BackUpBeside(const QString& path)
{
    const QFileInfo file(path);
    // completeBaseName drops the last extension alone, so "book.old.db" is copied to
    // "book.old.BAK" in the same folder. The jobs call this before they change anything and give
    // up when it fails.
    const QString copy = file.dir().filePath(file.completeBaseName() + QStringLiteral(".BAK"));
    return dao::Engine::instance().copyDatabaseOverUnused(path, copy);
}

// ---- Settings and categories ----

AdminSettings LoadAdminSettings(const QString& iniPath)
{
    // The second text is what a missing key reads as.
    const auto read = [&iniPath](const char* key, const char* fallback) {
        return common::ReadIniSetting(iniPath, QStringLiteral("Settings"), QLatin1String(key), QLatin1String(fallback));
    };
    AdminSettings s;
    // A missing key means capitals; a text that is no truth value means none.
    s.upperCase = common::truthValue(read("ContactsUpperCase", "TRUE")).value_or(false);
    s.birthdayFormat = read("BirthdayFormat", kFirstNamesFirst);
    s.tuneDate = read("AutoDatabaseTuneDate", "");
    // True while the old phone list still waits to be converted: a missing key counts as true, and
    // ConvertOldPhoneList writes "false" when it has finished.
    s.phoneConversion = common::truthValue(read("PhoneContactsDone", "true")).value_or(false);
    return s;
}

bool SaveAdminSettings(const QString& iniPath, bool upperCase, const QString& birthdayFormat)
{
    // Both results are kept in variables before they are combined, so the second setting is
    // written even when the first one fails.
    const bool upper = common::WriteIniSetting(iniPath, QStringLiteral("Settings"), QStringLiteral("ContactsUpperCase"),
                                               upperCase ? QStringLiteral("TRUE") : QStringLiteral("FALSE"))
                           .ok();
    const bool format = common::WriteIniSetting(iniPath, QStringLiteral("Settings"), QStringLiteral("BirthdayFormat"),
                                                birthdayFormat.trimmed())
                            .ok();
    return upper && format;
}

dao::Result<QStringList> ContactCategoriesInUse(const QString& contactsPath)
{
    auto db = common::db::open(contactsPath);
    if (!db)
        return db.error();
    // The query asks for no order, so the caller has to sort if it needs one.
    auto rows = readRows(*db, QStringLiteral("SELECT DISTINCT [Category] FROM [Contacts] WHERE [Category]<>''"));
    if (!rows)
        return rows.error();
    QStringList out;
    for (const QVariantMap& r : std::as_const(*rows))
        out << text(r.value(QStringLiteral("CATEGORY")));
    return out;
}

dao::Result<QList<qint64>> ContactsOfCategory(const QString& contactsPath, const QString& category)
{
    auto db = common::db::open(contactsPath);
    if (!db)
        return db.error();
    auto rows = readRows(*db, QStringLiteral("SELECT [ID] FROM [Contacts] WHERE [Category]=?"), {category});
    if (!rows)
        return rows.error();
    QList<qint64> ids;
    for (const QVariantMap& r : std::as_const(*rows))
        ids << r.value(QStringLiteral("ID")).toLongLong();
    return ids;
}

dao::Status DeleteContactCategory(const QString& contactsPath, const QString& category)
{
    // The copy is made before this function opens the file, and no contact is deleted without it.
    if (dao::Status saved = BackUpBeside(contactsPath); !saved.ok())
        return saved;
    auto db = common::db::open(contactsPath);
    if (!db)
        return db.error();
    return inTransaction(*db, [&]() -> dao::Status {
        // The IDs are collected first, because the category stands in Contacts alone. The picture
        // sets in ContactData are then deleted by ID, and the contacts last: once those were gone,
        // nothing would tell which sets belonged to them.
        auto ids = readRows(*db, QStringLiteral("SELECT [ID] FROM [Contacts] WHERE [Category]=?"), {category});
        if (!ids)
            return ids.error();
        for (const QVariantMap& r : std::as_const(*ids)) {
            if (dao::Status s = db->execute(QStringLiteral("DELETE FROM [ContactData] WHERE [ID]=?"),
                                            {r.value(QStringLiteral("ID"))});
                !s.ok())
                return s;
        }
        return db->execute(QStringLiteral("DELETE FROM [Contacts] WHERE [Category]=?"), {category});
    });
}

// ---- Birthdays into the diary ----

dao::Status TransferBirthdays(const QString& contactsPath, const QString& dataPath, BirthdayNameOrder order,
                              common::BusyProgress* progress, BirthdayTransferCount* counted)
{
    // Counted here and handed out only after the commit, so a failed run leaves the caller's
    // counts untouched.
    BirthdayTransferCount count;
    const common::BusyProgressScope busy(progress);
    auto contacts = common::db::open(contactsPath);
    if (!contacts)
        return contacts.error();
    QStringList columns = {QStringLiteral("ID"),       QStringLiteral("FIRSTNAME"), QStringLiteral("LASTNAME"),
                           QStringLiteral("CATEGORY"), QStringLiteral("FILENAME"),  QStringLiteral("BIRTHDAY")};
    // Slot 1 has no DOB column because its date is BIRTHDAY. Its names have no number, but its
    // card flag does: DOBOTHERNAME, DOBSURNAME and DOBCARD1, then DOB2, DOBOTHERNAME2, DOBSURNAME2
    // and DOBCARD2, up to slot 8.
    for (int slot = 1; slot <= 8; ++slot) {
        if (slot > 1)
            columns << numbered("DOB", slot);
        columns << numbered("DOBOTHERNAME", slot) << numbered("DOBSURNAME", slot)
                << QStringLiteral("DOBCARD%1").arg(slot);
    }
    // The parameter keeps rows marked INVISIBLE out, so hidden contacts add no events and have
    // none removed on account of their ID.
    auto read = readTable(
        *contacts,
        QStringLiteral("SELECT [%1] FROM [CONTACTS] WHERE [INVISIBLE]=?").arg(columns.join(QStringLiteral("],["))),
        {false});
    if (!read)
        return read.error();
    const Table& contactRows = *read;
    const QList<QVariantList>& rows = contactRows.rows;
    // Only the diary file is written, so only that one is copied, after the contacts have been
    // read without error.
    if (dao::Status saved = BackUpBeside(dataPath); !saved.ok())
        return saved;
    auto data = common::db::open(dataPath);
    if (!data)
        return data.error();
    // The birthday events by name in capitals; the run works on this picture of the table and writes the
    // difference at the end, as deleting and adding slot by slot would have left it.
    auto events =
        readRows(*data, QStringLiteral("SELECT [ID],[EVENT],[ContactID] FROM [EVENTS] WHERE FOLD([SUBJECT])=FOLD(?)"),
                 {QStringLiteral("BIRTHDAY")});
    if (!events)
        return events.error();
    QHash<QString, QList<qint64>> existing;
    // A contact's earlier events by the contact they carry: a name changed since (a surname taken on marriage)
    // would otherwise leave the old event beside the new one.
    QHash<qint64, QList<qint64>> existingOf;
    for (const QVariantMap& e : std::as_const(*events)) {
        const qint64 eventId = e.value(QStringLiteral("ID")).toLongLong();
        // Several events may share one name, so a list is kept for each; all of them go when the
        // name comes up again.
        existing[text(e.value(QStringLiteral("EVENT"))).toUpper()].append(eventId);
        // Events without a contact have no owner to be found by; they can be removed by name
        // alone.
        if (const qint64 owner = e.value(QStringLiteral("CONTACTID")).toLongLong(); owner != 0)
            existingOf[owner].append(eventId);
    }
    // An event waiting to be written. `values` must follow the column order of the INSERT further
    // down: date, subject, contact, card, file name, event.
    struct NewEvent
    {
        QVariantList values;
        bool kept = true;      // false once a later slot of the same name replaced it
        bool nameless = false; // the event ", " of a slot without names, which any later such slot replaces
    };
    QList<NewEvent> added; // in the order of the slots
    QHash<QString, qsizetype> addedByName;
    QList<qint64> removed;
    // Withdraws whatever carries this name, both events already stored and one added earlier in
    // this run. The earlier one is only marked, not taken out of `added`, because addedByName
    // holds positions in that list and removing an entry would shift the later ones.
    const auto removeNamed = [&](const QString& key) {
        removed.append(existing.take(key));
        if (const auto at = addedByName.constFind(key); at != addedByName.cend()) {
            added[*at].kept = false;
            addedByName.erase(at);
        }
    };
    qint64 done = 0;
    QHash<QString, std::optional<QDate>> dates;
    for (const QVariantList& row : rows) {
        const auto c = [&contactRows, &row](const QString& column) { return contactRows.value(row, column); };
        const bool example = text(c(QStringLiteral("CATEGORY"))).toUpper() == QLatin1String("EXAMPLE");
        // All earlier events of this contact go, whatever name they carry. An ID may enter
        // `removed` again through its name; deleting it a second time then finds no row and does
        // no harm.
        if (const qint64 id = c(QStringLiteral("ID")).toLongLong(); id != 0)
            removed.append(existingOf.take(id));
        for (int slot = 1; slot <= 8; ++slot) {
            const QString date = text(c(slot == 1 ? QStringLiteral("BIRTHDAY") : numbered("DOB", slot)));
            QString first = text(c(numbered("DOBOTHERNAME", slot)));
            QString surname = text(c(numbered("DOBSURNAME", slot)));
            // The contact's own birthday is often typed without the names beside it (and an import fills the
            // date alone): it is the contact's, under the contact's names.
            if (slot == 1 && first.trimmed().isEmpty() && surname.trimmed().isEmpty()) {
                first = text(c(QStringLiteral("FIRSTNAME")));
                surname = text(c(QStringLiteral("LASTNAME")));
            }
            const bool dated = !date.trimmed().isEmpty();
            // A slot without names still replaces the events named " " and ", ", and with the surname first a
            // dated one adds ", ": the event name is not blank.
            const QString firstFirst = first + u' ' + surname;
            const QString lastFirst = surname + QStringLiteral(", ") + first;
            // Both spellings are cleared whichever order is chosen, so switching the order leaves
            // no second event: for "Ann" and "Lee" the events "ANN LEE" and "LEE, ANN" both go
            // before the new one is added. This also happens for a slot without a date, so
            // clearing a date in the contact removes its event.
            removeNamed(firstFirst.toUpper());
            removeNamed(lastFirst.toUpper());
            const QString event = order == BirthdayNameOrder::FirstNamesFirst ? firstFirst : lastFirst;
            // Contacts of the category EXAMPLE lose their events above but get no new ones. Only a
            // slot that has a date is counted, since an empty slot is nothing the user would miss.
            if (event.trimmed().isEmpty() || example) {
                if (dated)
                    ++(example ? count.examples : count.withoutName);
                continue;
            }
            // Families share dates in one format: each text is read as a date once.
            auto known = dates.constFind(date);
            // Texts that are no date are remembered too, as an empty optional, so they are not
            // parsed again either.
            if (known == dates.cend()) {
                const std::optional<QDateTime> parsed = vb::CDate(date);
                known = dates.insert(date, parsed ? std::optional<QDate>(parsed->date()) : std::nullopt);
            }
            const std::optional<QDate> when = *known;
            if (!when) {
                // An empty date lands here as well, but only a text that was typed and could not
                // be read is reported.
                count.notADate += dated ? 1 : 0;
                continue;
            }
            // True when the slot bears the contact's own names, case ignored. Only such an event
            // takes the contact's FILENAME; a relative's event gets Null there.
            const bool own = first.toUpper() == text(c(QStringLiteral("FIRSTNAME"))).toUpper() &&
                             surname.toUpper() == text(c(QStringLiteral("LASTNAME"))).toUpper();
            // The size before the append is the position the new event is about to take.
            addedByName.insert(event.toUpper(), added.size());
            added.append({{QVariant(*when), QStringLiteral("Birthday"), c(QStringLiteral("ID")).toLongLong(),
                           c(QStringLiteral("DOBCARD%1").arg(slot)).toBool(),
                           own ? common::db::textParam(text(c(QStringLiteral("FILENAME")))) : QVariant(),
                           platform::cutToWidth(event, 250)},
                          true,
                          first.trimmed().isEmpty() && surname.trimmed().isEmpty()});
        }
        if (progress)
            progress->percent(common::wholePercent(++done, rows.size()));
    }
    // Done after the loop, because a later slot can still replace an event. If two slots give "Ann
    // Lee", the first counts under sameName and the second as transferred; a replaced event
    // without names counts under withoutName.
    for (const NewEvent& e : std::as_const(added))
        ++(e.kept ? count.transferred : e.nameless ? count.withoutName : count.sameName);
    const dao::Status written = inTransaction(*data, [&]() -> dao::Status {
        // The old events go before the new ones come in, all in one transaction, so a failure
        // midway leaves the diary as it was.
        for (const qint64 id : std::as_const(removed)) {
            if (dao::Status s = data->execute(QStringLiteral("DELETE FROM [EVENTS] WHERE [ID]=?"), {id}); !s.ok())
                return s;
        }
        for (const NewEvent& e : std::as_const(added)) {
            if (!e.kept)
                continue;
            if (dao::Status s = data->execute(
                    QStringLiteral("INSERT INTO [EVENTS] ([DATE],[SUBJECT],[ContactID],[Card],[FILENAME],[EVENT]) "
                                   "VALUES (?,?,?,?,?,?)"),
                    e.values);
                !s.ok())
                return s;
        }
        return {};
    });
    if (written.ok() && counted)
        *counted = count;
    return written;
}

QString birthdayTransferText(const BirthdayTransferCount& count)
{
    // Each reason starts with its own count, so singular and plural are chosen once here.
    const auto birthdays = [](int n) {
        return n == 1 ? QStringLiteral("1 birthday") : QStringLiteral("%1 birthdays").arg(n);
    };
    QString text = count.transferred == 1
                       ? QStringLiteral("1 birthday was transferred to the events.")
                       : QStringLiteral("%1 birthdays were transferred to the events.").arg(count.transferred);
    // Only reasons that occurred are listed, and without any the heading is left out too. With 2
    // transferred and 1 unreadable date, the text is "2 birthdays were transferred to the
    // events.", a blank line, "Not transferred:" and one line beginning "1 birthday".
    QStringList reasons;
    if (count.withoutName > 0)
        reasons << birthdays(count.withoutName) +
                       QStringLiteral(" of family members without a name: type the names beside the date");
    if (count.notADate > 0)
        reasons << birthdays(count.notADate) + QStringLiteral(" whose date is not a date of the calendar");
    if (count.examples > 0)
        reasons << birthdays(count.examples) + QStringLiteral(" of contacts in the category EXAMPLE");
    if (count.sameName > 0)
        reasons << birthdays(count.sameName) +
                       QStringLiteral(" given again under the same name later on: only the last one is kept");
    if (!reasons.isEmpty())
        text += QStringLiteral("\n\nNot transferred:\n") + reasons.join(u'\n');
    return text;
}

// ---- Repair ----

dao::Status RepairContacts(const QString& contactsPath, bool upperCase, const QString& dateDisplay,
                           common::BusyProgress* progress)
{
    const common::BusyProgressScope busy(progress);
    if (dao::Status saved = BackUpBeside(contactsPath); !saved.ok())
        return saved;
    auto db = common::db::open(contactsPath);
    if (!db)
        return db.error();
    // The two dates that count as no date, written in the display format, because the text fields
    // are compared with them as texts. The same date stored in another format is not recognised
    // and stays.
    const QVariantList noDates = {vb::Format(QDate(1900, 1, 1), dateDisplay),
                                  vb::Format(QDate(4501, 1, 1), dateDisplay)};
    return inTransaction(*db, [&]() -> dao::Status {
        // The names of every row; a row is written only where the rules change it.
        auto rs = db->openRecordset(QStringLiteral("SELECT [ID],[COMPANYNAME],[LASTNAME],[FIRSTNAME],[MIDDLENAME],"
                                                   "[SORTNAME],[FULLNAME],[FILEAS],[CATEGORY],[PRIVATE] "
                                                   "FROM [CONTACTS]"),
                                    dao::RecordsetType::Snapshot);
        if (!rs)
            return rs.error();
        // An empty table skips moveFirst and the loop, and goes straight on to the text fields.
        const qint64 total = rs->recordCount();
        if (total > 0) {
            if (dao::Status s = rs->moveFirst(); !s.ok())
                return s;
        }
        const QString update = QStringLiteral("UPDATE [CONTACTS] SET [COMPANYNAME]=?,[LASTNAME]=?,[FIRSTNAME]=?,"
                                              "[MIDDLENAME]=?,[SORTNAME]=?,[FULLNAME]=?,[FILEAS]=?,[CATEGORY]=? "
                                              "WHERE [ID]=?");
        qint64 done = 0;
        while (total > 0 && !rs->eof()) {
            NameBoxes boxes;
            boxes.companyName = text(rs->get("COMPANYNAME"));
            boxes.surname = text(rs->get("LASTNAME"));
            boxes.firstName = text(rs->get("FIRSTNAME"));
            boxes.middleName = text(rs->get("MIDDLENAME"));
            boxes.isPrivate = rs->get("PRIVATE").toBool();
            // The four names and the private flag are the input; the sort name, full name and
            // file-as text are derived from them afresh, so what was stored in those three is
            // replaced.
            const NameBoxes keys = UpdateRecord(boxes, upperCase);
            // The order must be that of the SELECT after ID and of the UPDATE's SET list, since
            // the loop below pairs them by position alone.
            const QString values[] = {
                keys.companyName,
                keys.surname,
                keys.firstName,
                keys.middleName,
                keys.sortName,
                keys.fullName,
                keys.fileAs,
                common::ReplaceChars(text(rs->get("CATEGORY")), QStringLiteral("'"), QStringLiteral("`")),
            };
            QVariantList params;
            bool changed = false;
            for (int i = 0; i < 8; ++i) {
                // Column 0 is the ID, so value `i` belongs to column i + 1: the company name at 0
                // is column 1 and the category at 7 is column 8.
                const QVariant stored = rs->value(i + 1).valueOr(QVariant());
                const QVariant cut = fitted(*rs, i + 1, values[i]);
                // Compared after cutting, so a text longer than its field is not taken for a
                // change on every run. A stored Null always counts as a change, which replaces it
                // with text.
                changed = changed || stored.isNull() || stored.toString() != cut.toString();
                params.append(cut);
            }
            if (changed) {
                // The ID goes in last, for the question mark of the WHERE clause.
                params.append(rs->get("ID"));
                if (dao::Status s = db->execute(update, params); !s.ok())
                    return s;
            }
            if (progress)
                progress->percent(common::wholePercent(++done, total));
            if (dao::Status s = rs->moveNext(); !s.ok())
                return s;
        }
        // Then every text field that holds a no-date text, field by field over all rows.
        auto fields =
            db->openRecordset(QStringLiteral("SELECT * FROM [CONTACTS] WHERE [ID]<0"), dao::RecordsetType::Snapshot);
        if (!fields)
            return fields.error();
        QStringList textFields;
        for (int i = 0; i < fields->fieldCount(); ++i) {
            // The query above serves to learn the fields and their types; its rows are not read.
            // Going by type also covers text columns that this code does not name.
            const dao::DataType type = fields->fieldInfo(i).type();
            if (type == dao::DataType::Text || type == dao::DataType::Memo)
                textFields << fields->fieldName(i);
        }
        // Without a text field the next query would have an empty column name and no condition.
        if (textFields.isEmpty())
            return {};
        // One pass finds the rows that hold one; only those are written.
        QStringList tests;
        QVariantList params;
        for (const QString& f : std::as_const(textFields)) {
            tests << QStringLiteral("[%1]=? OR [%1]=?").arg(f);
            // Appends both texts, one for each question mark of the test just added: three text
            // fields give six marks and six values in the same order.
            params << noDates;
        }
        auto found = readRows(*db,
                              QStringLiteral("SELECT [ID],[%1] FROM [CONTACTS] WHERE %2")
                                  .arg(textFields.join(QStringLiteral("],[")), tests.join(QStringLiteral(" OR "))),
                              params);
        if (!found)
            return found.error();
        for (const QVariantMap& row : std::as_const(*found)) {
            QStringList cleared;
            for (const QString& f : std::as_const(textFields)) {
                const QVariant value = row.value(f.toUpper());
                // The query says that some field of the row matches, not which one, so each is
                // tested again here. One UPDATE then empties all that match, as in
                // "[A]='',[B]=''", and the other fields keep their texts.
                if (value.typeId() == QMetaType::QString && noDates.contains(value))
                    cleared << QStringLiteral("[%1]=''").arg(f);
            }
            // An UPDATE with nothing to set would be invalid SQL. This can happen if the
            // database's comparison accepts a text that the exact comparison above does not.
            if (cleared.isEmpty())
                continue;
            if (dao::Status s =
                    db->execute(QStringLiteral("UPDATE [CONTACTS] SET %1 WHERE [ID]=?").arg(cleared.join(u',')),
                                {row.value(QStringLiteral("ID"))});
                !s.ok())
                return s;
        }
        return {};
    });
}

// ---- Duplicates of an import ----

namespace {

// Fields in which the duplicate's text wins over the kept row's whenever it is filled and differs.
// The names are in capitals because they are compared with capitalised field names.
const char* const kMergedNames[] = {
    "CATEGORY",           "DOBOTHERNAME",       "DOBSURNAME",         "DOBOTHERNAME2",      "DOBSURNAME2",
    "DOBOTHERNAME3",      "DOBSURNAME3",        "DOBOTHERNAME4",      "DOBSURNAME4",        "DOBOTHERNAME5",
    "DOBSURNAME5",        "ANNIVERSARYNAME1",   "ANNIVERSARYREASON1", "ANNIVERSARYNAME2",   "ANNIVERSARYREASON2",
    "ANNIVERSARYNAME3",   "ANNIVERSARYREASON3", "ANNIVERSARYNAME4",   "ANNIVERSARYREASON4", "ANNIVERSARYNAME5",
    "ANNIVERSARYREASON5", "ANNIVERSARYNAME6",   "ANNIVERSARYREASON6",
};

bool isEmptyValue(const QVariant& value)
{
    // False and 0 are values, not gaps: a flag that is off in the kept row is not switched on by
    // the duplicate.
    return value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
}

// The kept row's changes from its duplicate: field index and new value.
QList<std::pair<int, QVariant>> mergeChanges(const dao::Recordset& kept, const QStringList& names,
                                             const QVariantMap& duplicate)
{
    // Four rules apply by field. Notes are joined, anniversary dates and the merged names are
    // taken over from the duplicate, and other fields are taken only where the kept row has a gap.
    // `names` must hold the field names of `kept` in capitals, in the same order.
    QList<std::pair<int, QVariant>> changes;
    for (int i = 0; i < kept.fieldCount(); ++i) {
        const QString& name = names[i];
        // The kept row keeps its identity; the caller finds it by this ID.
        if (name == QLatin1String("ID"))
            continue;
        const QVariant mine = kept.value(i).valueOr(QVariant());
        const QVariant theirs = duplicate.value(name);
        const QString theirText = text(theirs);
        // Stays invalid unless a rule sets it, and an invalid value means that the field does not
        // change.
        QVariant taken;
        if (name == QLatin1String("NOTES")) {
            const QString own = text(mine);
            // "Met in May" and "Likes tea" become two lines, the kept row's first. Equal notes are
            // not doubled.
            if (!theirText.isEmpty() && theirText != own)
                taken = own.isEmpty() ? theirText : own + QStringLiteral("\r\n") + theirText;
        } else if (name.startsWith(QLatin1String("ANNIVERSARYDATE"))) {
            // A text that is no date does not displace what the kept row has.
            if (theirText != text(mine) && vb::IsDate(theirText))
                taken = theirText;
        } else if (std::any_of(std::begin(kMergedNames), std::end(kMergedNames),
                               [&name](const char* merged) { return name == QLatin1String(merged); })) {
            if (!theirText.isEmpty() && theirText != text(mine))
                taken = theirText;
        } else if (isEmptyValue(mine) && !isEmptyValue(theirs)) {
            taken = theirs;
        }
        // Joined notes or a longer name may exceed the field, so texts are cut to its width; other
        // kinds go through as they are.
        if (taken.isValid())
            changes.append({i, taken.typeId() == QMetaType::QString ? fitted(kept, i, taken.toString()) : taken});
    }
    return changes;
}

} // namespace

dao::Status RemoveDuplicateContacts(const QString& contactsPath, common::BusyProgress* progress)
{
    const common::BusyProgressScope busy(progress);
    if (dao::Status saved = BackUpBeside(contactsPath); !saved.ok())
        return saved;
    auto db = common::db::open(contactsPath);
    if (!db)
        return db.error();
    return inTransaction(*db, [&]() -> dao::Status {
        // Only rows that carry both an entry ID and a modification time can be the kept one. The
        // order by sort name and then ID fixes which of several is served first.
        auto linked = db->openRecordset(QStringLiteral("SELECT * FROM [CONTACTS] WHERE [ENTRYID]<>'' AND "
                                                       "[LASTMODIFICATIONTIME]<>'' ORDER BY [SORTNAME],[ID]"),
                                        dao::RecordsetType::Snapshot);
        if (!linked)
            return linked.error();
        const qint64 total = linked->recordCount();
        // Without linked rows there is nothing to keep, so the job ends as a success and changes
        // nothing.
        if (total == 0)
            return {};
        if (dao::Status s = linked->moveFirst(); !s.ok())
            return s;
        // Every row's ID by sort name in capitals, in ID order: the rows a linked row may fold in.
        auto all = readRows(*db, QStringLiteral("SELECT [ID],[SORTNAME] FROM [CONTACTS] ORDER BY [ID]"));
        if (!all)
            return all.error();
        QHash<QString, QList<qint64>> bySortName;
        for (const QVariantMap& r : std::as_const(*all)) {
            const QVariant sort = r.value(QStringLiteral("SORTNAME"));
            if (!sort.isNull()) // a row without a sort name is nobody's duplicate
                bySortName[text(sort).toUpper()].append(r.value(QStringLiteral("ID")).toLongLong());
        }
        // Capitalised once here, in field order, for the comparisons in mergeChanges.
        QStringList names;
        for (int i = 0; i < linked->fieldCount(); ++i)
            names << linked->fieldName(i).toUpper();
        // Which row each linked row folds in. Only kept rows change and a kept row is never folded in, so the
        // pairs and the duplicates' values can be found before anything is written.
        QSet<qint64> queued;
        QSet<qint64> kept;
        QHash<qint64, qint64> duplicateOf;
        QList<qint64> order; // the rows to delete, in the order found
        while (!linked->eof()) {
            const qint64 id = linked->get("ID").toLongLong();
            // A linked row that another has already claimed will be deleted, so it must not claim
            // one itself.
            if (!queued.contains(id)) {
                for (const qint64 other : bySortName.value(text(linked->get("SORTNAME")).toUpper())) {
                    // A row cannot be its own duplicate, a kept one must survive, and a claimed
                    // one has its place already. If 3, 7 and 9 share a sort name and only 7 is
                    // linked, 7 claims 3 and 9 stays.
                    if (other == id || kept.contains(other) || queued.contains(other))
                        continue;
                    kept.insert(id);
                    queued.insert(other);
                    order.append(other);
                    duplicateOf.insert(id, other);
                    // Each linked row folds in one duplicate at most in a run.
                    break;
                }
            }
            if (dao::Status s = linked->moveNext(); !s.ok())
                return s;
        }
        QHash<qint64, QVariantMap> duplicates;
        // Keeps the number of parameters in one statement bounded: 1,200 duplicates are read in
        // portions of 500, 500 and 200.
        constexpr qsizetype kChunk = 500;
        for (qsizetype from = 0; from < order.size(); from += kChunk) {
            const QList<qint64> chunk = order.mid(from, kChunk);
            QVariantList ids;
            for (const qint64 id : chunk)
                ids << id;
            // One question mark for each ID; the two lists must stay the same length.
            QStringList marks(chunk.size(), QStringLiteral("?"));
            auto rows =
                readRows(*db, QStringLiteral("SELECT * FROM [CONTACTS] WHERE [ID] IN (%1)").arg(marks.join(u',')), ids);
            if (!rows)
                return rows.error();
            for (const QVariantMap& r : std::as_const(*rows))
                duplicates.insert(r.value(QStringLiteral("ID")).toLongLong(), r);
        }
        // Back to the start, because the search for pairs has run the recordset to its end.
        if (dao::Status s = linked->moveFirst(); !s.ok())
            return s;
        qint64 done = 0;
        while (!linked->eof()) {
            const qint64 id = linked->get("ID").toLongLong();
            if (const auto pair = duplicateOf.constFind(id); pair != duplicateOf.cend()) {
                const QList<std::pair<int, QVariant>> changes = mergeChanges(*linked, names, duplicates.value(*pair));
                // The UPDATE is skipped when the duplicate adds nothing, but its picture sets are
                // still moved and the row is still deleted.
                if (!changes.isEmpty()) {
                    QStringList sets;
                    QVariantList params;
                    for (const auto& [index, value] : changes) {
                        // Names and values grow together and the ID follows last, so the positions
                        // match the question marks.
                        sets << QStringLiteral("[%1]=?").arg(linked->fieldName(index));
                        params << value;
                    }
                    params << id;
                    if (dao::Status s = db->execute(
                            QStringLiteral("UPDATE [CONTACTS] SET %1 WHERE [ID]=?").arg(sets.join(u',')), params);
                        !s.ok())
                        return s;
                }
                // The duplicate's picture sets stay with the person.
                if (dao::Status s =
                        db->execute(QStringLiteral("UPDATE [ContactData] SET [ID]=? WHERE [ID]=?"), {id, *pair});
                    !s.ok())
                    return s;
            }
            if (progress)
                progress->percent(common::wholePercent(++done, total));
            if (dao::Status s = linked->moveNext(); !s.ok())
                return s;
        }
        // Deleted after the values and picture sets have moved to the kept rows. Being in the same
        // transaction, a failure here undoes those changes too.
        for (const qint64 id : std::as_const(order)) {
            if (dao::Status s = db->execute(QStringLiteral("DELETE FROM [CONTACTS] WHERE [ID]=?"), {id}); !s.ok())
                return s;
        }
        return {};
    });
}

} // namespace contacts

// ---- The old phone list ----

namespace contacts {

namespace {

// Text is read as a string before it is offered to the new field. AsIs and Flag both hand the
// stored value on unchanged; fieldValue then converts it by the type of the target field.
enum class Carry { Text, AsIs, Flag };

// One field to copy: `target` is the column in Contacts and `source` the column in PHONE.
struct Mapping
{
    const char* target;
    const char* source;
    Carry carry;
};

// The fields a contact takes from its old entry, in the order they are written; the names are derived apart.
std::vector<Mapping> phoneMapping()
{
    std::vector<Mapping> m = {
        {"Birthday", "DOB", Carry::AsIs},
        {"BusinessTelephoneNumber", "PH-WORK", Carry::Text},
        {"LastName", "SURNAME", Carry::Text},
        {"FirstName", "OTHERNAMES", Carry::Text},
        {"Private", "PRIVATE", Carry::Flag},
        {"Email1Address", "Email", Carry::Text},
        {"Email2Address", "E-mail_2_Address", Carry::Text},
        {"Email3Address", "E-mail_3_Address", Carry::Text},
        {"GovernmentIDNumber", "ABN", Carry::Text},
        {"Home2TelephoneNumber", "Home_Phone_2", Carry::Text},
        {"HomeAddressStreet", "Street", Carry::Text},
        {"HomeAddressCity", "Suburb", Carry::Text},
        {"HomeAddressCountry", "Country", Carry::Text},
        {"HomeAddressPostalCode", "Postcode", Carry::Text},
        {"HomeAddressState", "State", Carry::Text},
        {"HomeFaxNumber", "PH-FAX", Carry::Text},
        {"HomeTelephoneNumber", "PH-HOME", Carry::Text},
        {"JobTitle", "JOB_TITLE", Carry::Text},
        {"MailingAddressStreet", "Other_Street", Carry::Text},
        {"MailingAddressCity", "Other_City", Carry::Text},
        {"MailingAddressCountry", "Other_Country", Carry::Text},
        {"MailingAddressPostalCode", "Other_Postal_code", Carry::Text},
        {"MailingAddressState", "Other_State", Carry::Text},
        {"MobileTelephoneNumber", "PH-MOBILE", Carry::Text},
        {"PersonalHomePage", "Website", Carry::Text},
        {"Title", "Salutation", Carry::Text},
        {"Contact", "Contact", Carry::Text},
        {"Category", "Category", Carry::Text},
        {"ISDNNumber", "ISDN", Carry::Text},
        {"DOBOTHERNAME", "DOBOTHERNAME", Carry::Text},
        {"DOBSURNAME", "DOBSURNAME", Carry::Text},
    };
    // Slots 2 to 6 have the same column names in both tables, so each name serves as target and
    // source. Slot 1 is in the list above, where the old DOB becomes Birthday.
    static const char* const kSlots[][3] = {
        {"DOB2", "DOBOTHERNAME2", "DOBSURNAME2"}, {"DOB3", "DOBOTHERNAME3", "DOBSURNAME3"},
        {"DOB4", "DOBOTHERNAME4", "DOBSURNAME4"}, {"DOB5", "DOBOTHERNAME5", "DOBSURNAME5"},
        {"DOB6", "DOBOTHERNAME6", "DOBSURNAME6"},
    };
    for (const auto& slot : kSlots) {
        m.push_back({slot[0], slot[0], Carry::AsIs});
        m.push_back({slot[1], slot[1], Carry::Text});
        m.push_back({slot[2], slot[2], Carry::Text});
    }
    static const char* const kAnniversaries[][3] = {
        {"ANNIVERSARYNAME1", "ANNIVERSARYREASON1", "ANNIVERSARYDATE1"},
        {"ANNIVERSARYNAME2", "ANNIVERSARYREASON2", "ANNIVERSARYDATE2"},
        {"ANNIVERSARYNAME3", "ANNIVERSARYREASON3", "ANNIVERSARYDATE3"},
        {"ANNIVERSARYNAME4", "ANNIVERSARYREASON4", "ANNIVERSARYDATE4"},
        {"ANNIVERSARYNAME5", "ANNIVERSARYREASON5", "ANNIVERSARYDATE5"},
        {"ANNIVERSARYNAME6", "ANNIVERSARYREASON6", "ANNIVERSARYDATE6"},
    };
    // The name and the reason go over as text; the date keeps its stored kind, so that fieldValue
    // can recognise a real date and format it.
    for (const auto& a : kAnniversaries) {
        m.push_back({a[0], a[0], Carry::Text});
        m.push_back({a[1], a[1], Carry::Text});
        m.push_back({a[2], a[2], Carry::AsIs});
    }
    m.insert(m.end(), {{"Print", "Print", Carry::Flag},
                       {"FILENAME", "FILENAME", Carry::Text},
                       {"EMERGENCY", "EMERGENCY", Carry::Flag},
                       {"CHRISTMASCARD", "CHRISTMASCARD", Carry::Flag},
                       {"NOTES", "NOTES", Carry::Text},
                       {"ENTRYID", "ENTRYID", Carry::Text},
                       {"USERSNAME", "USERSNAME", Carry::Text}});
    return m;
}

// The value a new field takes, or nothing when the field cannot take it (too long, no flag, wrong kind):
// that field then keeps the value a new row gets.
std::optional<QVariant> fieldValue(const dao::TableDef& def, const QString& name, const QVariant& value)
{
    // A column the table does not have is left out of the INSERT instead of making it fail.
    const dao::Field* field = def.findField(name);
    if (!field)
        return std::nullopt;
    // A real flag passes unchanged and a text is read as a truth value. Null or an unreadable text
    // gives nothing, so the column is not named in the INSERT.
    if (field->type() == dao::DataType::Boolean) {
        if (value.isNull())
            return std::nullopt;
        if (value.typeId() == QMetaType::Bool)
            return value;
        const std::optional<bool> flag = common::truthValue(value.toString());
        return flag ? std::optional<QVariant>(*flag) : std::nullopt;
    }
    // A Null is passed on as a value, unlike the cases that return nothing: the column is then
    // named and set to Null.
    if (value.isNull())
        return value;
    QString textValue;
    // Stored dates are turned into short date text, since everything beyond this point is handed
    // over as text.
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
        textValue = vb::Format(value.toDateTime(), u"Short Date");
    else
        textValue = value.toString();
    // Too long a text is left out whole, not cut: 31 characters for a field of 30 give nothing.
    // This differs from `fitted`, which shortens.
    if (field->type() == dao::DataType::Text && field->size() > 0 &&
        platform::characterCount(textValue) > field->size())
        return std::nullopt;
    if (textValue.isEmpty() && !field->allowZeroLength())
        return std::nullopt;
    return QVariant(textValue);
}

// A key of an existence test: the texts compared, case ignored; a missing value never equals a text.
QString existenceKey(std::initializer_list<QVariant> values)
{
    // Each value ends in a mark of its own, so "ab" with "c" and "a" with "bc" give different
    // keys. A text starts with "=" and a Null is another character, which keeps a Null apart from
    // every text.
    QString key;
    for (const QVariant& v : values)
        key += (v.isNull() ? QStringLiteral("\x01") : u'=' + v.toString().toUpper()) + u'\x02';
    return key;
}

bool hasTable(dao::Database& db, const QString& name)
{
    auto defs = db.tableDefs();
    // Definitions that cannot be read count as a table that is not there.
    return defs && defs->find(name) != nullptr;
}

dao::Error missingTable(const QString& table, const QString& path)
{
    return common::db::error(
        3078, QStringLiteral("ConvertOldPhoneList"),
        QStringLiteral("The table %1 was not found in %2.").arg(table, QDir::toNativeSeparators(path)));
}

// Copies each old picture set whose PASSWORD and USERNAME pair the book lacks.
dao::Status copyOldPictureSets(dao::Database& data, dao::Database& contactsDb, const dao::TableDef& setsDef,
                               PhoneConversion& result)
{
    auto old = readTable(data, QStringLiteral("SELECT * FROM [CONTACTDATA]"));
    if (!old)
        return old.error();
    auto existing = readTable(contactsDb, QStringLiteral("SELECT [PASSWORD],[USERNAME] FROM [ContactData]"));
    if (!existing)
        return existing.error();
    QSet<QString> held;
    // The query names PASSWORD first and USERNAME second; the keys built below for the old rows
    // must use the same order.
    for (const QVariantList& r : std::as_const(existing->rows))
        held.insert(existenceKey({r.at(0), r.at(1)}));
    // The fields that go over, twelve of them numbered 1 to 6. The ID is not among them.
    QStringList copied = {QStringLiteral("PASSWORD"), QStringLiteral("USERNAME")};
    for (int i = 1; i <= 6; ++i)
        copied << QStringLiteral("PICFILE%1").arg(i);
    for (int i = 1; i <= 6; ++i)
        copied << QStringLiteral("PICFILE%1CAPTION").arg(i);
    for (const QVariantList& row : std::as_const(old->rows)) {
        // Both texts go through textParam before the comparison, the same treatment that
        // ConvertOldPhoneList gives its keys.
        const QString key = existenceKey({common::db::textParam(text(old->value(row, QStringLiteral("PASSWORD")))),
                                          common::db::textParam(text(old->value(row, QStringLiteral("USERNAME"))))});
        if (held.contains(key))
            continue;
        QStringList columns;
        QVariantList values;
        for (const QString& name : std::as_const(copied)) {
            // A name is added only together with its value, so the two lists stay in step for the
            // INSERT.
            if (const std::optional<QVariant> v = fieldValue(setsDef, name, old->value(row, name))) {
                columns << name;
                values << *v;
            }
        }
        if (dao::Status s = contactsDb.execute(QStringLiteral("INSERT INTO [ContactData] ([%1]) VALUES (%2)")
                                                   .arg(columns.join(QStringLiteral("],[")),
                                                        QStringList(columns.size(), QStringLiteral("?")).join(u',')),
                                               values);
            !s.ok())
            return s;
        // Remembered at once, so a pair that occurs twice in the old table is copied one time.
        held.insert(key);
        ++result.pictureSets;
    }
    return {};
}

} // namespace

dao::Result<PhoneConversion> ConvertOldPhoneList(const QString& contactsPath, const QString& dataPath,
                                                 const QString& iniPath, common::BusyProgress* progress)
{
    const common::BusyProgressScope busy(progress);
    {
        // Check the old tables before anything is copied or changed.
        auto data = common::db::open(dataPath);
        // This handle lives only inside the block and is gone before the files are copied below.
        if (!data)
            return data.error();
        for (const char* table : {"PHONE", "CONTACTDATA"}) {
            if (!hasTable(*data, QLatin1String(table)))
                return missingTable(QLatin1String(table), dataPath);
        }
    }
    // Both files are copied because both are written: Contacts and ContactData in one, the NAMES
    // column of PHONE in the other.
    for (const QString& path : {contactsPath, dataPath}) {
        if (dao::Status saved = BackUpBeside(path); !saved.ok())
            return saved.error();
    }
    auto contactsDb = common::db::open(contactsPath);
    if (!contactsDb)
        return contactsDb.error();
    auto data = common::db::open(dataPath);
    if (!data)
        return data.error();
    // The definitions tell fieldValue each column's type, width and whether it takes an empty
    // text.
    auto contactsDef = contactsDb->tableDef(QStringLiteral("Contacts"));
    if (!contactsDef)
        return contactsDef.error();
    auto setsDef = contactsDb->tableDef(QStringLiteral("ContactData"));
    if (!setsDef)
        return setsDef.error();

    PhoneConversion result;
    // The old file's transaction encloses the whole work on the contacts, so that the rewritten
    // NAMES can still be rolled back when a later step fails.
    if (dao::Status s = data->beginTrans(); !s.ok())
        return s.error();
    dao::Status status = inTransaction(*contactsDb, [&]() -> dao::Status {
        // First pass: every entry's sort key.
        auto phone = data->openRecordset(QStringLiteral("SELECT * FROM [PHONE]"), dao::RecordsetType::Dynaset);
        if (!phone)
            return phone.error();
        const qint64 total = phone->recordCount();
        // Without phone entries the picture sets are still converted.
        if (total == 0)
            return copyOldPictureSets(*data, *contactsDb, *setsDef, result);
        if (dao::Status s = phone->moveFirst(); !s.ok())
            return s;
        while (!phone->eof()) {
            // The apostrophes are treated in the sort key alone; SURNAME itself is not changed,
            // and the second pass reads it as it stands.
            const QString surname = common::BlankOutChars(text(phone->get("SURNAME")), QStringLiteral("'")).toUpper();
            const QVariant flag = phone->get("PRIVATE");
            const QString others = text(phone->get("OTHERNAMES"));
            // An entry that does not say which it is counts as a person when it has other names.
            const bool person = flag.isNull() ? !others.isEmpty() : flag.toBool();
            // A person "Lee" with other names "Ann" gets "LEE, Ann"; a company is filed under its
            // surname field alone, in capitals.
            const QString names = person ? surname + QStringLiteral(", ") + others : surname;
            // The row must be opened with edit before setValue, and update writes it before the
            // cursor moves on.
            if (dao::Status s = phone->edit(); !s.ok())
                return s;
            // A field that refuses the empty text holds Null for a nameless entry.
            if (dao::Status s = phone->setValue("NAMES", names.isEmpty() ? QVariant() : QVariant(names)); !s.ok())
                return s;
            if (dao::Status s = phone->update(); !s.ok())
                return s;
            if (dao::Status s = phone->moveNext(); !s.ok())
                return s;
        }

        // Second pass: the contacts the book does not hold yet.
        auto existing =
            readTable(*contactsDb, QStringLiteral("SELECT [ENTRYID],[LASTNAME],[SORTNAME] FROM [CONTACTS]"));
        if (!existing)
            return existing.error();
        QSet<QString> held;
        // The positions follow the SELECT above: entry ID, last name, sort name. The key for an
        // old entry below is put together in the same order.
        for (const QVariantList& r : std::as_const(existing->rows))
            held.insert(existenceKey({r.at(0), r.at(1), r.at(2)}));
        const std::vector<Mapping> mapping = phoneMapping();
        // The first pass ended behind the last row, so the second one has to start again.
        if (dao::Status s = phone->moveFirst(); !s.ok())
            return s;
        while (!phone->eof()) {
            const QString surname = text(phone->get("SURNAME"));
            const QString others = text(phone->get("OTHERNAMES"));
            // Uses the NAMES that the first pass has just written, which is why the two passes
            // cannot be merged or swapped.
            const QString key =
                existenceKey({common::db::textParam(text(phone->get("ENTRYID"))), common::db::textParam(surname),
                              common::db::textParam(text(phone->get("NAMES")))});
            if (!held.contains(key)) {
                QStringList columns;
                QVariantList values;
                // Adds a column and its value together, or neither when the field cannot take the
                // value; a value that does not fit costs that field, not the whole contact.
                const auto put = [&](const QString& target, const QVariant& value) {
                    if (const std::optional<QVariant> v = fieldValue(*contactsDef, target, value)) {
                        columns << target;
                        values << *v;
                    }
                };
                for (const Mapping& m : mapping) {
                    const QVariant old = phone->get(m.source);
                    put(QLatin1String(m.target), m.carry == Carry::Text ? common::db::textParam(text(old)) : old);
                    // The sort name and full name have no entry in the mapping, so they are added
                    // here, once, right after Private. Taking Private out of the mapping would
                    // leave new contacts without both.
                    if (QLatin1String(m.target) == QLatin1String("Private")) {
                        put(QStringLiteral("SORTNAME"),
                            others.isEmpty() ? common::UpperCaseLetters(surname)
                                             : common::UpperCaseLetters(surname) + QStringLiteral(", ") + others);
                        put(QStringLiteral("FullName"), others + u' ' + surname);
                    }
                }
                if (dao::Status s =
                        contactsDb->execute(QStringLiteral("INSERT INTO [Contacts] ([%1]) VALUES (%2)")
                                                .arg(columns.join(QStringLiteral("],[")),
                                                     QStringList(columns.size(), QStringLiteral("?")).join(u',')),
                                            values);
                    !s.ok())
                    return s;
                // An old entry that repeats an earlier one in all three parts adds no second
                // contact.
                held.insert(key);
                ++result.added;
            }
            // Counts entries already held as well, so the progress reaches the end; `added` counts
            // the new contacts alone.
            ++result.entries;
            if (progress)
                progress->percent(common::wholePercent(result.entries, total));
            if (dao::Status s = phone->moveNext(); !s.ok())
                return s;
        }
        return copyOldPictureSets(*data, *contactsDb, *setsDef, result);
    });
    // The contacts file has been rolled back by inTransaction if its work failed; this undoes the
    // NAMES written to the old file.
    if (!status.ok()) {
        (void)data->rollback();
        return status.error();
    }
    // The contacts were committed at the end of inTransaction; this commit keeps the rewritten
    // NAMES.
    if (dao::Status s = data->commitTrans(); !s.ok())
        return s.error();
    // Written last, after both commits, so a failed conversion stays marked as still to be done.
    // If this write fails, the caller gets an error although the contacts have been converted, and
    // the message says so.
    if (!common::WriteIniSetting(iniPath, QStringLiteral("Settings"), QStringLiteral("PhoneContactsDone"),
                                 QStringLiteral("false"))
             .ok())
        return common::db::error(3044, QStringLiteral("ConvertOldPhoneList"),
                                 QStringLiteral("The contacts were converted, but %1 could not be written.")
                                     .arg(QDir::toNativeSeparators(iniPath)));
    return result;
}

} // namespace contacts
