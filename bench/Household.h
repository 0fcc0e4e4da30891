// A whole household's data, as a family that has kept the program for ten years holds it: the ten-year diary,
// 20,000 contacts (a tenth firms, addresses in a few hundred towns), ten years of accounts (bills with their
// payments, invoices with their receipts) and books, movies and recipes of 20,000 records each. Rows go into the
// files of an existing home (one made by a first start), each file in one transaction. With a vault key given,
// the password vault holds 2,000 entries, sealed under that key.
#pragma once

#include "SchemaFile.h"
#include "TenYearDiary.h"
#include "data/ContactOrderKeys.h"
#include "platform/dao/Dao.h"
#include "platform/dao/SecureFile.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <random>

namespace benchdata {

struct HouseholdShape
{
    QDate today;
    int appointments = 50000;
    int contacts = 20000;
    int records = 20000; // per book: books, movies, recipes
    int years = 10;
    int billsPerMonth = 80;
    int invoicesPerMonth = 20;
    int vaultEntries = 2000;
    // The key DATAP.MDB is sealed under (the admin password's file key); empty: the home's vault is left alone.
    QString vaultKey{};
};

namespace detail {

template <typename Rows> bool inTransaction(const QString& path, Rows rows)
{
    auto db = dao::Engine::instance().openDatabase(path);
    if (!db || !db->beginTrans())
        return false;
    if (!rows(*db)) {
        (void)db->rollback();
        return false;
    }
    return db->commitTrans().ok() && db->close().ok();
}

inline QString wordsOf(std::mt19937& random, int count)
{
    static const char* const kSyllables[] = {"ab",  "ber", "cor", "dan", "el",  "fos", "gar", "hol",  "in",
                                             "jor", "kel", "lin", "mor", "nor", "os",  "pel", "quin", "ros",
                                             "sto", "tur", "ul",  "van", "wil", "xan", "yor", "zel"};
    QString text;
    for (int w = 0; w < count; ++w) {
        if (w)
            text += u' ';
        for (int s = 0; s < 3; ++s)
            text += QLatin1String(kSyllables[random() % 26]);
    }
    return text;
}

inline bool fillContacts(dao::Database& db, int count)
{
    std::mt19937 random(11);
    for (int i = 0; i < count; ++i) {
        const QString last = wordsOf(random, 1).toUpper();
        const QString first = QStringLiteral("Name%1").arg(i % 300);
        const bool firm = i % 10 == 0;
        const QString company = firm ? QStringLiteral("FIRM %1").arg(i % 500) : QString();
        const QString sort = firm ? company : last + QStringLiteral(", ") + first;
        const QString town = QStringLiteral("Town %1").arg(random() % 400);
        if (!db.execute(QStringLiteral("INSERT INTO [Contacts] ([SORTNAME],[Fullname],[LastName],[FirstName],"
                                       "[CompanyName],[Private],[Category],[Invisible],[HomeAddressStreet],"
                                       "[HomeAddressCity],[HomeAddressState],[HomeAddressCountry],"
                                       "[MailingAddressStreet],[MailingAddressCity],[MailingAddressPostalCode],"
                                       "[HomeTelephoneNumber],[Email1Address],[Body]) "
                                       "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                        {sort, sort, firm ? company : last, first, company, !firm,
                         QStringLiteral("Group %1").arg(i % 30), i % 97 == 0, QStringLiteral("%1 High Street").arg(i),
                         town, QStringLiteral("Shire %1").arg(i % 12), QStringLiteral("Country %1").arg(i % 5),
                         QStringLiteral("%1 High Street").arg(i), town, QString::number(1000 + i % 9000),
                         QStringLiteral("555-%1").arg(i), QStringLiteral("person%1@example.org").arg(i),
                         QStringLiteral("Met at the fair. ").repeated(5)}))
            return false;
    }
    // A book the program has listed before: its names have their order keys.
    return data::prepareContactOrder(db);
}

inline QDateTime atMidnight(QDate date)
{
    return QDateTime(date, QTime(0, 0), Qt::UTC);
}

inline bool fillAccounts(dao::Database& db, const HouseholdShape& shape)
{
    std::mt19937 random(13);
    const QDate first = QDate(shape.today.year() - shape.years + 1, 1, 1);
    static const char* const kExpenses[] = {"Groceries", "Electricity", "Telephone", "Car Expenses", "Insurance",
                                            "Rates",     "Repairs",     "Clothing",  "Medical",      "Education"};
    qint64 invoice = 1000;
    for (QDate month = first; month <= shape.today; month = month.addMonths(1)) {
        for (int i = 0; i < shape.billsPerMonth; ++i) {
            const QDate day = month.addDays(random() % month.daysInMonth());
            const double amount = 5.0 + random() % 50000 / 100.0;
            if (!db.execute(QStringLiteral("INSERT INTO [Bill] ([AP-Account],[Vendor],[Date],[Reference],"
                                           "[Amount],[TotalAmount],[Type],[AccountType]) VALUES (?,?,?,?,?,?,?,?)"),
                            {QString::fromLatin1(kExpenses[i % 10]), QStringLiteral("Vendor %1").arg(i % 150),
                             atMidnight(day), QStringLiteral("R%1").arg(i), amount, amount, 0,
                             QStringLiteral("Expense")}))
                return false;
            const qint64 bill = db.lastInsertRowId();
            if (i % 4 != 3 &&
                !db.execute(QStringLiteral("INSERT INTO [Payments] ([ID],[Date],[Vendor],[Reference],[Amount],"
                                           "[PaymentMethod],[Type]) VALUES (?,?,?,?,?,?,?)"),
                            {bill, atMidnight(day.addDays(i % 20)), QStringLiteral("Vendor %1").arg(i % 150),
                             QStringLiteral("P%1").arg(bill), amount, QStringLiteral("Cash"), 0}))
                return false;
        }
        for (int i = 0; i < shape.invoicesPerMonth; ++i) {
            const QDate day = month.addDays(random() % month.daysInMonth());
            const double total = 20.0 + random() % 200000 / 100.0;
            ++invoice;
            if (!db.execute(QStringLiteral("INSERT INTO [tblInvoiceDetails] ([InvoiceNumber],[Date],[Total],[Name],"
                                           "[AP-Account],[InvoiceStatus],[Invisible],[Include],[TaxSystem]) "
                                           "VALUES (?,?,?,?,?,?,?,?,?)"),
                            {invoice, atMidnight(day), total, QStringLiteral("Customer %1").arg(i * 37 % 2000),
                             QStringLiteral("Sales - Retail Sales"), true, false, true, QStringLiteral("G")}))
                return false;
            if (i % 3 != 2 &&
                !db.execute(QStringLiteral("INSERT INTO [Income] ([AP-Account],[Vendor],[Date],[Reference],[Amount],"
                                           "[AccountType],[InvoiceNumber]) VALUES (?,?,?,?,?,?,?)"),
                            {QStringLiteral("Sales - Retail Sales"), QStringLiteral("Customer %1").arg(i * 37 % 2000),
                             atMidnight(day.addDays(i % 25)), QStringLiteral("I%1").arg(invoice), total,
                             QStringLiteral("Income"), invoice}))
                return false;
        }
    }
    return true;
}

// One book of `count` records with a name, a category, a second grouping field and a review.
inline bool fillBook(dao::Database& db, const QString& table, const QString& nameField, const QString& byField,
                     int count)
{
    std::mt19937 random(17);
    for (int i = 0; i < count; ++i) {
        QString name = wordsOf(random, 3);
        if (i % 40 == 0)
            name.prepend(QString::number(i % 10) + u' ');
        if (!db.execute(QStringLiteral("INSERT INTO [%1] ([%2],[CATEGORY],[%3],[COMMENTS]) VALUES (?,?,?,?)")
                            .arg(table, nameField, byField),
                        {name, QStringLiteral("Category %1").arg(i % 25), QStringLiteral("Person %1").arg(i % 400),
                         QStringLiteral("A review of some length. ").repeated(20)}))
            return false;
    }
    return true;
}

inline bool fillRecipes(dao::Database& db, int count)
{
    std::mt19937 random(19);
    for (int i = 0; i < count; ++i) {
        if (!db.execute(QStringLiteral("INSERT INTO [Recipe] ([TITLE],[CATEGORY],[SOURCE],[METHOD]) VALUES (?,?,?,?)"),
                        {wordsOf(random, 3), QStringLiteral("Category %1").arg(i % 25),
                         QStringLiteral("Source %1").arg(i % 300),
                         QStringLiteral("Stir well and wait. ").repeated(20)}))
            return false;
    }
    return true;
}

} // namespace detail

// A password vault of `entries` accounts at `path`, sealed under `key`; false when it could not be written.
inline bool fillVault(const QString& path, const QString& key, int entries)
{
    const QString plain = path + QStringLiteral(".plain");
    {
        auto db = createSchemaFile(plain, data::DatabaseFile::Passwords);
        if (!db->beginTrans())
            return false;
        for (int i = 0; i < entries; ++i) {
            if (!db->execute(QStringLiteral("INSERT INTO [PASSWORDS] ([ORGANISATION],[Website],[USERNAME],[PASSWORD],"
                                            "[OTHER]) VALUES (?,?,?,?,?)"),
                             {QStringLiteral("Organisation %1").arg(i, 4, 10, QLatin1Char('0')),
                              QStringLiteral("https://www.site%1.example").arg(i), QStringLiteral("user%1").arg(i),
                              QStringLiteral("pw-%1-secret").arg(i * 7919),
                              QStringLiteral("Security question and other notes. ").repeated(4)}))
                return false;
        }
        if (!db->commitTrans() || !db->close())
            return false;
    }
    QFile in(plain);
    const bool read = in.open(QIODevice::ReadOnly);
    const QByteArray bytes = read ? in.readAll() : QByteArray();
    in.close();
    QFile::remove(plain);
    return read && dao::securefile::write(path, key, bytes) == 0;
}

// Fills the home's files; false when a file could not be written.
inline bool fillHousehold(const QString& home, const HouseholdShape& shape)
{
    const QDir dir(home);
    const auto file = [&dir](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    DiaryShape diary{.today = shape.today};
    diary.appointments = shape.appointments;
    return detail::inTransaction(file("ZELTO.MDB"),
                                 [&](dao::Database& db) {
                                     // The diary fills in a transaction of its own.
                                     return db.commitTrans().ok() && fillTenYearDiary(db, diary) &&
                                            db.beginTrans().ok();
                                 }) &&
           detail::inTransaction(file("CONTACTS.MDB"),
                                 [&](dao::Database& db) { return detail::fillContacts(db, shape.contacts); }) &&
           detail::inTransaction(file("ACCOUNTS.MDB"),
                                 [&](dao::Database& db) { return detail::fillAccounts(db, shape); }) &&
           detail::inTransaction(file("BOOKS.MDB"),
                                 [&](dao::Database& db) {
                                     return detail::fillBook(db, QStringLiteral("BOOKS"), QStringLiteral("TITLE"),
                                                             QStringLiteral("AUTHOR"), shape.records);
                                 }) &&
           detail::inTransaction(file("MOVIES.MDB"),
                                 [&](dao::Database& db) {
                                     return detail::fillBook(db, QStringLiteral("MOVIES"), QStringLiteral("TITLE"),
                                                             QStringLiteral("DIRECTOR"), shape.records);
                                 }) &&
           detail::inTransaction(file("RECIPE.MDB"),
                                 [&](dao::Database& db) { return detail::fillRecipes(db, shape.records); }) &&
           (shape.vaultKey.isEmpty() || fillVault(file("DATAP.MDB"), shape.vaultKey, shape.vaultEntries));
}

} // namespace benchdata
