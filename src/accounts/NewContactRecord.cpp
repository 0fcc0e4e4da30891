/*
 * Builds a contact's derived names in place and stores the contact as one row of the Contacts
 * table. SaveNewContact runs updateNames first, so the empty-name test, the duplicate look-up and
 * the stored values all use the built names and not the typed ones. The look-up and the insert
 * share one write transaction. Afterwards the caller's entry holds the built names, whatever the
 * outcome.
 */
#include "accounts/NewContactRecord.h"

#include "common/ContactNameKeys.h"
#include "common/KeptAtStop.h"
#include "data/Globals.h"
#include "data/SeedSupport.h"
#include "platform/TextCut.h"

namespace accounts {

void updateNames(NewContactEntry& e, bool upperCase)
{
    // A business keeps no first or middle name here: the Private box's untick empties them.
    if (!e.isPrivate) {
        e.firstName.clear();
        e.middleName.clear();
    }
    // The last three slots go in empty, and the built sort, file-as and full names are read back
    // from the result.
    const contacts::NameBoxes keyed = contacts::UpdateRecord(
        {e.companyName, e.surname, e.firstName, e.middleName, e.isPrivate, {}, {}, {}}, upperCase);
    e.companyName = keyed.companyName;
    e.surname = keyed.surname;
    e.firstName = keyed.firstName;
    e.middleName = keyed.middleName;
    e.sortName = keyed.sortName;
    e.fileAs = keyed.fileAs;
    e.fullName = keyed.fullName;
}

dao::Result<NewContactSave> SaveNewContact(NewContactEntry& e, bool upperCase, KeptAsFits* keptAsFits)
{
    updateNames(e, upperCase);
    // Tested after the names are built, because a business gets its surname from its company name.
    // Blanks alone count as no name, and the database is not opened for them.
    if (e.surname.trimmed().isEmpty())
        return NewContactSave::NoName;
    dao::Result<dao::Database> db = data::openShared(data::appGlobals().ContactsDBPath);
    if (!db)
        return db.error();
    NewContactSave outcome = NewContactSave::Added;
    const dao::Status s = data::inWriteTransaction(*db, [&]() -> dao::Status {
        // The condition matches no row: the recordset serves only to describe the fields and to
        // take the new row.
        dao::Result<dao::Recordset> rs =
            db->openRecordset(QStringLiteral("SELECT * FROM [Contacts] WHERE 0;"), dao::RecordsetType::Dynaset);
        if (!rs)
            return rs.error();
        const bool gendered = e.isPrivate && e.gender.compare(QLatin1String("Gender"), Qt::CaseInsensitive) != 0;
        QList<data::FieldValue> values = {{"FIRSTNAME", e.firstName},
                                          {"LASTNAME", e.surname},
                                          {"COMPANYNAME", e.companyName},
                                          {"PRIVATE", e.isPrivate},
                                          {"FILEAS", e.fileAs},
                                          {"SORTNAME", e.sortName},
                                          {"GENDER", gendered ? e.gender : QString()},
                                          {"TITLE", e.isPrivate ? e.title : QString()},
                                          {"FULLNAME", e.fullName},
                                          {"ASSISTANTNAME", e.assistantName},
                                          {"GOVERNMENTIDNUMBER", e.governmentId},
                                          {"CONTACT", e.contact},
                                          {"MIDDLENAME", e.middleName},
                                          {"MANAGERNAME", e.managerName}};
        // The look-up must use the sort name as it will be stored. When the loop below shortens
        // SORTNAME, this copy follows, or a contact already stored under the cut name would be
        // missed.
        QString sortName = e.sortName;
        if (keptAsFits) {
            keptAsFits->cut.clear();
            for (data::FieldValue& v : values) {
                const QString field = QString::fromLatin1(v.name);
                const int index = rs->fieldIndex(field);
                // A name the table does not have is treated as a memo, so the next test passes
                // over it and the value stays uncut.
                const dao::Field info = index >= 0 ? rs->fieldInfo(index) : dao::Field(field, dao::DataType::Memo);
                if (info.type() != dao::DataType::Text || v.value.typeId() != QMetaType::QString)
                    continue;
                const QString fits = platform::cutToWidth(v.value.toString(), info.size());
                if (fits == v.value.toString())
                    continue;
                v.value = fits;
                keptAsFits->cut << qMakePair(field, info.size());
                if (field == u"SORTNAME")
                    sortName = fits;
            }
        }
        const dao::Result<bool> none =
            data::isEmpty(*db, QStringLiteral("SELECT [ID] FROM [Contacts] WHERE [SORTNAME]=?;"), {sortName});
        if (!none)
            return none.error();
        // An empty status ends the transaction without an error; the caller learns of the
        // duplicate through outcome, and keptAsFits->id stays as it was.
        if (!*none) {
            outcome = NewContactSave::AlreadyListed;
            return {};
        }
        if (const dao::Status added = data::addRow(*rs, values); !added)
            return added;
        // Read straight after the insert, before another insert on this connection can change it.
        if (keptAsFits)
            keptAsFits->id = db->lastInsertRowId();
        return {};
    });
    // The outcome starts as Added, so it means something only once the transaction has succeeded.
    if (!s)
        return s.error();
    return outcome;
}

} // namespace accounts
