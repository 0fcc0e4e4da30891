/*
 * Gives the settings, invoice, bill and income tables a first row while they are empty. The form
 * for all files goes through Accounts and then Main, and collects what fails; the form for an open
 * database picks the rows by the kind of file. Each table then passes through seedTable, which is
 * given a query and a function that makes the row's values. That function runs only when the table
 * proves empty, so values that need a reading of their own cost nothing otherwise.
 */
#include "data/DefaultRows.h"

#include "platform/VbRuntime.h"

#include <functional>

namespace data {

namespace {

using RowValues = dao::Result<QList<FieldValue>>;

// One table's default row, added when the query finds the table empty.
dao::Status seedTable(dao::Database& db, const QString& sql, const std::function<RowValues()>& row)
{
    // The row is added through the recordset that showed the table empty, within the same
    // transaction.
    return inWriteTransaction(db, [&]() -> dao::Status {
        dao::Result<std::optional<dao::Recordset>> rows = openIfEmpty(db, sql);
        if (!rows)
            return rows.error();
        if (!*rows)
            return {};
        RowValues values = row();
        if (!values)
            return values.error();
        return addRow(**rows, *values);
    });
}

// The sales-tax switch of the first settings row as it stands now; no row counts as off.
dao::Result<bool> salesTaxSystem(dao::Database& db)
{
    dao::Result<dao::Recordset> setup =
        db.openRecordset(QStringLiteral("SELECT [SalesTaxSystem] FROM [Setup];"), dao::RecordsetType::Snapshot);
    if (!setup)
        return setup.error();
    if (setup->recordCount() == 0)
        return false;
    dao::Result<QVariant> value = setup->value(0);
    if (!value)
        return value.error();
    // A Null switch also counts as off, since toBool() of a null value is false.
    return value->toBool();
}

// The four tables in this order: the invoice row reads the settings row as the first table left it.
dao::Status writeAccountsRows(dao::Database& db, const AppGlobals& globals, const QDateTime& date)
{
    // The functions hold references to the arguments, which is sound because the loop below calls
    // them before this function returns.
    const std::pair<const char*, std::function<RowValues()>> tables[] = {
        {"select * from [SETUP];",
         [&]() -> RowValues {
             return QList<FieldValue>{
                 {"InvoiceHeading", QStringLiteral("Tax Invoice")},
                 {"TAXNAME1", QStringLiteral("GST")},
                 {"TAXNAME2", QStringLiteral("PST")},
                 {"PrintName", true},
                 {"FiscalMonth", fiscalMonthFor(globals.ShortDateFormat)},
             };
         }},
        {"select * from [tblInvoiceDetails];",
         [&]() -> RowValues {
             // Read only now, after the settings table has had its turn. The default settings row
             // leaves SalesTaxSystem unset, so in a new file the table's own default decides
             // between "S" and "G".
             const dao::Result<bool> salesTax = salesTaxSystem(db);
             if (!salesTax)
                 return salesTax.error();
             return QList<FieldValue>{
                 {"Date", date},
                 {"Include", true},
                 {"AP-Account", QStringLiteral("Sales")},
                 {"TaxSystem", *salesTax ? QStringLiteral("S") : QStringLiteral("G")},
             };
         }},
        {"select * from [Bill];",
         [&]() -> RowValues {
             return QList<FieldValue>{{"Date", date}, {"AccountType", QStringLiteral("Expense")}};
         }},
        {"select * from [Income];",
         [&]() -> RowValues {
             return QList<FieldValue>{
                 {"AccountType", QStringLiteral("Income")},
                 {"AP-Account", QStringLiteral("Payroll Income")},
                 {"Date", date},
             };
         }},
    };
    // The first error ends the loop; tables after it stay as they are, and a later run can still
    // fill them if they are empty.
    for (const auto& [sql, row] : tables) {
        if (dao::Status s = seedTable(db, QString::fromLatin1(sql), row); !s)
            return s;
    }
    return {};
}

dao::Status writeMainRows(dao::Database& db)
{
    // An admin password of 0 is what the vault's admin login reads as none set.
    return seedTable(db, QStringLiteral("SELECT * FROM [Setup];"), []() -> RowValues {
        return QList<FieldValue>{
            {"AdminPassword", 0.0},
            {"DeleteAfterDays", 30},
        };
    });
}

} // namespace

QString fiscalMonthFor(const QString& shortDateFormat)
{
    // The test is case-sensitive and looks at the first character alone: "dd/mm/yyyy" gives July,
    // while "mm/dd/yyyy" or an empty pattern gives January.
    return shortDateFormat.startsWith(u'd') ? QStringLiteral("July") : QStringLiteral("January");
}

QDateTime defaultRowDate(const QString& dateDisplay, const QDateTime& now, const QLocale& locale)
{
    QDateTime moment = vb::wallClock(now);
    // Drops the milliseconds, so 14:05:09.730 becomes 14:05:09.
    moment.setTime(QTime(moment.time().hour(), moment.time().minute(), moment.time().second()));
    if (dateDisplay.isEmpty())
        return moment;
    // Read back in the same locale, so a display format of the other order of day and month shows up as
    // another day and is not stored.
    const std::optional<QDateTime> shown = vb::CDate(vb::Format(moment, dateDisplay, locale), locale);
    // On 2 July 2000 a "dd/mm/yyyy" display in a month-first locale shows 02/07/2000, which reads
    // back as 7 February, so the code falls through to 2 July at midnight. When the day agrees,
    // the value read back is returned, with no more of the time than the format shows: with hours
    // and minutes alone, 14:05:09 becomes 14:05:00.
    if (shown && shown->date() == moment.date())
        return *shown;
    return vb::makeDate(moment.date());
}

SeedFailures WriteDefaultRows(const AppGlobals& globals, const QDateTime& now, const QLocale& locale,
                              const QSet<DatabaseFile>& madeWithRows)
{
    SeedFailures failures;
    for (const DatabaseFile file : {DatabaseFile::Accounts, DatabaseFile::Main}) {
        if (madeWithRows.contains(file))
            continue;
        seedFile(
            globals.databasePath(file),
            [&](dao::Database& db) { return WriteDefaultRows(db, file, globals, now, locale); }, failures);
    }
    return failures;
}

dao::Status WriteDefaultRows(dao::Database& db, DatabaseFile file, const AppGlobals& globals, const QDateTime& now,
                             const QLocale& locale)
{
    switch (file) {
    case DatabaseFile::Accounts:
        // Worked out once, so the invoice, bill and income rows of one run carry the same date.
        return writeAccountsRows(db, globals, defaultRowDate(globals.DateDisplay, now, locale));
    case DatabaseFile::Main:
        return writeMainRows(db);
    default:
        return {};
    }
}

} // namespace data
