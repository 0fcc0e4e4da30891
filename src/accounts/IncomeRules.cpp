/*
 * Tests account names for payroll, builds the list of deduction names from the accounts database
 * and finds an entry in a list, with all three ignoring letter case and sharing no state.
 */
#include "accounts/IncomeRules.h"

#include "data/SeedSupport.h"

#include <QSet>
#include <algorithm>

namespace accounts {

bool isPayrollAccount(const QString& accountName)
{
    return accountName.contains(QLatin1String("PAY"), Qt::CaseInsensitive);
}

dao::Result<QStringList> ReadDeductionNames(const QString& accountsPath)
{
    QStringList parts;
    // The column number runs from 1 to 10, and joining the parts with UNION brings all ten columns
    // back as one.
    for (int i = 1; i <= 10; ++i)
        parts << QStringLiteral("SELECT DISTINCT [DEDUCTIONNAME%1] FROM [INCOME]").arg(i);
    dao::Result<dao::Database> db = data::openShared(accountsPath);
    if (!db)
        return db.error();
    dao::Result<dao::Recordset> rs =
        db->openRecordset(parts.join(QStringLiteral(" UNION ")) + QLatin1Char(';'), dao::RecordsetType::Snapshot);
    if (!rs)
        return rs.error();
    QStringList names;
    QSet<QString> seen;
    for (; !rs->eof(); (void)rs->moveNext()) {
        const QString name = rs->value(0).valueOr(QVariant()).toString();
        if (name.isEmpty())
            continue;
        // Spellings such as "Bonus" and "BONUS" fold to one key, so only the first one read is
        // kept.
        if (const QString key = name.toCaseFolded(); !seen.contains(key)) {
            seen.insert(key);
            names << name;
        }
    }
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // Added after the sort, so the blank entry is at index 0 even when no name was found.
    names.prepend(QStringLiteral(" "));
    return names;
}

int matchingEntry(const QStringList& entries, const QString& text)
{
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace accounts
