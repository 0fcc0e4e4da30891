#include "accounts/NewContactRecord.h"

#include "common/KeptAtStop.h"
#include "common/TextHelpers.h"
#include "data/Globals.h"
#include "data/SeedSupport.h"

namespace accounts {

namespace {

QString cased(const QString& text, bool upperCase)
{
    return upperCase ? common::UpperCaseLetters(text) : common::ProperCaseName(text);
}

} // namespace

void updateNames(NewContactEntry& e, bool upperCase)
{
    e.companyName = cased(e.companyName, upperCase).trimmed();
    e.surname = e.isPrivate ? cased(e.surname, upperCase).trimmed() : e.companyName;
    if (!e.isPrivate) {
        e.firstName.clear();
        e.middleName.clear();
    }
    const QString last = e.surname.trimmed();
    const QString tail = e.firstName.trimmed().isEmpty() ? QString() : QStringLiteral(", ") + e.firstName;
    QString sort;
    QString full;
    if (upperCase) {
        sort = common::UpperCaseLetters(last) + tail;
        full = sort.trimmed();
        if (e.isPrivate)
            e.surname = common::UpperCaseLetters(last);
    } else if (e.isPrivate) {
        sort = common::ProperCaseName(last + tail);
        e.surname = common::ProperCaseName(last);
        full = common::ProperCaseName(sort);
    } else {
        sort = common::ProperCaseName(last);
        full = common::ProperCaseName(sort);
    }
    if (!e.middleName.trimmed().isEmpty())
        full = full.trimmed() + u' ' + e.middleName.trimmed();
    sort = common::ReplaceChars(sort, QStringLiteral("'"), QStringLiteral("`"));
    e.sortName = sort;
    e.fileAs = sort;
    e.fullName = full;
}

dao::Result<NewContactSave> SaveNewContact(NewContactEntry& e, bool upperCase, KeptAsFits* keptAsFits)
{
    updateNames(e, upperCase);
    if (e.surname.trimmed().isEmpty())
        return NewContactSave::NoName;
    dao::Result<dao::Database> db = data::openShared(data::appGlobals().ContactsDBPath);
    if (!db)
        return db.error();
    NewContactSave outcome = NewContactSave::Added;
    const dao::Status s = data::inWriteTransaction(*db, [&]() -> dao::Status {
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
        QString sortName = e.sortName;
        if (keptAsFits) {
            keptAsFits->cut.clear();
            for (data::FieldValue& v : values) {
                const QString field = QString::fromLatin1(v.name);
                const int index = rs->fieldIndex(field);
                const dao::Field info = index >= 0 ? rs->fieldInfo(index) : dao::Field(field, dao::DataType::Memo);
                if (info.type() != dao::DataType::Text || v.value.typeId() != QMetaType::QString)
                    continue;
                const QString fits = common::cutTo(v.value.toString(), info.size());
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
        if (!*none) {
            outcome = NewContactSave::AlreadyListed;
            return {};
        }
        if (const dao::Status added = data::addRow(*rs, values); !added)
            return added;
        if (keptAsFits)
            keptAsFits->id = db->lastInsertRowId();
        return {};
    });
    if (!s)
        return s.error();
    return outcome;
}

} // namespace accounts
