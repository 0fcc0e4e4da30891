// A whole household's data, as a family that has kept the program for ten years holds it: the ten-year diary,
// 20,000 contacts (a tenth firms, addresses in a few hundred towns), ten years of accounts (bills with their
// payments, invoices with their lines and receipts) and books, movies and recipes of 20,000 records each, each
// recipe with its ingredients (200,000 rows); four golfers with a round a week, four people's weekly weights and
// doctor's visits, and three vehicles with their expenses and log books, over the ten years. The detail rows are
// linked to their records as the program writes them. Rows go into the files of an existing home (one made by a
// first start), each file in one transaction. With a vault key given, the password vault holds 2,000 entries,
// sealed under that key.
#pragma once

#include "EarlierBuilds.h"
#include "SchemaFile.h"
#include "TenYearDiary.h"
#include "platform/dao/Dao.h"
#include "platform/dao/SecureFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <functional>
#include <random>

namespace benchdata {

// Sets how many rows the fillers below write and the day their dates count back from.
// fillHousehold takes one shape and passes it, or single counts from it, to a filler per database
// file, run inside inTransaction; a filler's first failed insert makes it return false and the
// file is rolled back. The fillers that draw random values start their own generator from a fixed
// seed, so the same shape and day give the same values again. Detail rows are tied to their record
// by the row id or invoice number just written. Around this, madeOrCopied lets several processes
// share one finished home, and asEarlierVersionLeftContacts turns a filled contacts book back to
// an older layout.
struct HouseholdShape
{
    // Has to be set by the caller: a default QDate is invalid, and the accounts, rounds, weights
    // and log books take their dates from it.
    QDate today;
    int appointments = 50000;
    int contacts = 20000;
    int records = 20000; // per book: books, movies, recipes
    // Read by fillAccounts alone. The weekly rows have their own count below, so a longer or
    // shorter span means changing both.
    int years = 10;
    int billsPerMonth = 80;
    int invoicesPerMonth = 20;
    int vaultEntries = 2000;
    int ingredientsPerRecipe = 10;
    int people = 4;       // golfers, and people with a health record
    int weeklyRows = 520; // a golfer's rounds, a person's weights: a week each over ten years
    int vehicles = 3;
    int expensesPerVehicle = 240;
    // The line count runs from 1 to twice this less one, so 3 gives 1 to 5 and 1 gives a single
    // line per invoice.
    int linesPerInvoice = 3; // on average: one to five
    // The key DATAP.MDB is sealed under (the admin password's file key); empty: the home's vault is left alone.
    QString vaultKey{};
};

namespace detail {

// Opens the file, begins a transaction and hands the open database to `rows`, which reports
// success as a bool. `rows` must return with a transaction open, because the commit below belongs
// to it.
template <typename Rows> bool inTransaction(const QString& path, Rows rows)
{
    auto db = dao::Engine::instance().openDatabase(path);
    if (!db || !db->beginTrans())
        return false;
    // The rollback's own result is dropped, since the answer is already false.
    if (!rows(*db)) {
        (void)db->rollback();
        return false;
    }
    // The close runs after a good commit and counts towards the result, so true means the rows are
    // committed and the file closed.
    return db->commitTrans().ok() && db->close().ok();
}

// Makes `count` made-up words of three syllables, 6 to 12 letters each. It takes three draws per
// word from the caller's generator, so adding or removing a call shifts the values that generator
// gives afterwards.
inline QString wordsOf(std::mt19937& random, int count)
{
    static const char* const kSyllables[] = {"ab",  "ber", "cor", "dan", "el",  "fos", "gar", "hol",  "in",
                                             "jor", "kel", "lin", "mor", "nor", "os",  "pel", "quin", "ros",
                                             "sto", "tur", "ul",  "van", "wil", "xan", "yor", "zel"};
    QString text;
    for (int w = 0; w < count; ++w) {
        if (w)
            text += u' ';
        // The 26 must match the number of syllables in the table above; a larger one would read
        // past its end.
        for (int s = 0; s < 3; ++s)
            text += QLatin1String(kSyllables[random() % 26]);
    }
    return text;
}

// Writes the contacts inside the caller's transaction. Most fields come from the row number by
// remainders, which makes their spread exact; the surname and the town are drawn.
inline bool fillContacts(dao::Database& db, int count)
{
    std::mt19937 random(11);
    for (int i = 0; i < count; ++i) {
        // There are at most 26 x 26 x 26 = 17,576 surnames, so the 18,000 persons among 20,000
        // contacts are bound to share some. The word is drawn for firms too, though they don't use
        // it.
        const QString last = wordsOf(random, 1).toUpper();
        const QString first = QStringLiteral("Name%1").arg(i % 300);
        const bool firm = i % 10 == 0;
        // Firms are the row numbers divisible by 10, so the remainder by 500 gives 50 names, FIRM
        // 0 to FIRM 490 in tens. With 2,000 firms each name stands on 40 contacts, which leaves
        // many equal sort names.
        const QString company = firm ? QStringLiteral("FIRM %1").arg(i % 500) : QString();
        // A firm sorts by its name, a person by surname and first name: row 301 gets a surname in
        // capitals followed by \", Name1\".
        const QString sort = firm ? company : last + QStringLiteral(", ") + first;
        const QString town = QStringLiteral("Town %1").arg(random() % 400);
        // The values follow the order of the columns named here, so a new column needs its value
        // at the same place and one more question mark. Invisible is set on one row in 97, 207 of
        // 20,000.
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
    return prepareContactOrder(db);
}

// Fixed to UTC, so the value doesn't depend on the machine's time zone, and no change to summer
// time can fall on the midnight it names.
inline QDateTime atMidnight(QDate date)
{
    return QDateTime(date, QTime(0, 0), Qt::UTC);
}

// Goes month by month, writing the bills with their payments first, then the invoices with their
// lines and receipts. Payments point to their bill by row id; lines and receipts point to their
// invoice by its number.
inline bool fillAccounts(dao::Database& db, const HouseholdShape& shape)
{
    std::mt19937 random(13);
    // The current year counts as one of the years: for a today of 15 June 2025 and 10 years this
    // is 1 January 2016, so the loop runs over 114 months and writes 9,120 bills at 80 a month.
    const QDate first = QDate(shape.today.year() - shape.years + 1, 1, 1);
    static const char* const kExpenses[] = {"Groceries", "Electricity", "Telephone", "Car Expenses", "Insurance",
                                            "Rates",     "Repairs",     "Clothing",  "Medical",      "Education"};
    // Raised before use, so the first invoice is 1001. It is not reset from month to month, which
    // keeps the numbers of this fill distinct.
    qint64 invoice = 1000;
    for (QDate month = first; month <= shape.today; month = month.addMonths(1)) {
        for (int i = 0; i < shape.billsPerMonth; ++i) {
            // The month starts on its first day and the draw is below its length, so the day stays
            // within the month, February included. The current month is filled whole, so some days
            // may lie after today.
            const QDate day = month.addDays(random() % month.daysInMonth());
            // From 5.00 to 504.99 in steps of a cent; dividing by 100.0 rather than 100 keeps the
            // cents.
            const double amount = 5.0 + random() % 50000 / 100.0;
            if (!db.execute(QStringLiteral("INSERT INTO [Bill] ([AP-Account],[Vendor],[Date],[Reference],"
                                           "[Amount],[TotalAmount],[Type],[AccountType]) VALUES (?,?,?,?,?,?,?,?)"),
                            {QString::fromLatin1(kExpenses[i % 10]), QStringLiteral("Vendor %1").arg(i % 150),
                             atMidnight(day), QStringLiteral("R%1").arg(i), amount, amount, 0,
                             QStringLiteral("Expense")}))
                return false;
            // Must be read before the payment goes in, as that insert has a row id of its own.
            const qint64 bill = db.lastInsertRowId();
            // Three bills in four are paid, in full and up to 19 days later; the fourth stays
            // open. Of 80 bills a month, 60 get a payment.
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
            // The customer depends on the place in the month alone, so 20 invoices a month go to
            // the same 20 customers, Customer 0, 37, 74 and on to 703, each with one invoice a
            // month.
            if (!db.execute(QStringLiteral("INSERT INTO [tblInvoiceDetails] ([InvoiceNumber],[Date],[Total],[Name],"
                                           "[AP-Account],[InvoiceStatus],[Invisible],[Include],[TaxSystem]) "
                                           "VALUES (?,?,?,?,?,?,?,?,?)"),
                            {invoice, atMidnight(day), total, QStringLiteral("Customer %1").arg(i * 37 % 2000),
                             QStringLiteral("Sales - Retail Sales"), true, false, true, QStringLiteral("G")}))
                return false;
            // Computed without a draw, so the totals stay the same when the line count changes.
            // With an average of 3 the remainder is by 5: invoice 1001 (i = 0) gets 1 + 1001 % 5 =
            // 2 lines, and the next four get 5, 3, 1 and 4.
            const int lines = 1 + (i * 7 + invoice) % (2 * shape.linesPerInvoice - 1);
            for (int line = 0; line < lines; ++line) {
                const double quantity = 1 + line % 4;
                // Worked back from the total, so that quantity times rate is an equal share of it
                // and the lines add up to the invoice, apart from floating-point rounding. A total
                // of 120 on 3 lines gives 40 a line, at rates of 40, 20 and 13.33.
                const double rate = total / lines / quantity;
                if (!db.execute(QStringLiteral("INSERT INTO [tblInvoiceTransactions] ([ProductCode],[ProductName],"
                                               "[Quantity],[Rate],[Amount],[InvoiceNumber],[RecordNumber],[Date],"
                                               "[InvoiceStatus],[GSTCode]) VALUES (?,?,?,?,?,?,?,?,?,?)"),
                                {QStringLiteral("P%1").arg(line * 13 % 90),
                                 QStringLiteral("Product %1").arg(line * 13 % 90), quantity, rate, total / lines,
                                 invoice, line + 1, atMidnight(day), true, QStringLiteral("G")}))
                    return false;
            }
            // Two invoices in three are received in full, i % 25 days after their date; the third
            // gets no receipt. Of 20 a month, 14 do. The invoice number on the receipt is what
            // links them.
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
    // The seed is the same for each call, so two books filled with the same count hold the same
    // names in the same order.
    std::mt19937 random(17);
    for (int i = 0; i < count; ++i) {
        QString name = wordsOf(random, 3);
        // One name in forty begins with a digit instead of a letter, 500 of 20,000, so a list by
        // first character has more than letters to deal with.
        if (i % 40 == 0)
            name.prepend(QString::number(i % 10) + u' ');
        // Table and column names can't be bound as parameters, so they are put into the text; the
        // values are bound.
        if (!db.execute(QStringLiteral("INSERT INTO [%1] ([%2],[CATEGORY],[%3],[COMMENTS]) VALUES (?,?,?,?)")
                            .arg(table, nameField, byField),
                        {name, QStringLiteral("Category %1").arg(i % 25), QStringLiteral("Person %1").arg(i % 400),
                         QStringLiteral("A review of some length. ").repeated(20)}))
            return false;
    }
    return true;
}

// Writes recipes and, for a count above 0, their ingredients. With the default of 0 it leaves the
// Ingredients table untouched.
inline bool fillRecipes(dao::Database& db, int count, int ingredientsPerRecipe = 0)
{
    std::mt19937 random(19);
    static const char* const kMeasures[] = {"cup", "tbsp", "tsp", "g", "ml", ""};
    for (int i = 0; i < count; ++i) {
        if (!db.execute(QStringLiteral("INSERT INTO [Recipe] ([TITLE],[CATEGORY],[SOURCE],[METHOD]) VALUES (?,?,?,?)"),
                        {wordsOf(random, 3), QStringLiteral("Category %1").arg(i % 25),
                         QStringLiteral("Source %1").arg(i % 300),
                         QStringLiteral("Stir well and wait. ").repeated(20)}))
            return false;
        // Read once, before the first ingredient: the inserts below produce row ids of their own,
        // and the ingredients must carry the recipe's.
        const qint64 recipe = db.lastInsertRowId();
        for (int k = 0; k < ingredientsPerRecipe; ++k) {
            // Ingredients 0, 4 and 8 of ten have a note in OTHER; the amount is a whole number
            // from 1 to 500, held as text.
            if (!db.execute(QStringLiteral("INSERT INTO [Ingredients] ([ID],[AMOUNT],[MEASURE],[INGREDIENT],[OTHER]) "
                                           "VALUES (?,?,?,?,?)"),
                            {recipe, QString::number(1 + random() % 500), QLatin1String(kMeasures[random() % 6]),
                             wordsOf(random, 2), k % 4 == 0 ? QStringLiteral("finely chopped") : QString()}))
                return false;
        }
    }
    return true;
}

// A date as the record books' text fields hold it.
inline QString dayText(QDate date)
{
    // Day first, so these texts don't sort by date: 01/02/2020 comes before 31/01/2020 as text.
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// Golfers (General) with a round a week each over the years. A file whose rounds have their golfer's ID (IDNUM)
// gets it; an earlier one finds them by the golfer's name alone.
inline bool fillGolf(dao::Database& db, const HouseholdShape& shape)
{
    const dao::Result<QStringList> golfFields = db.fieldNames(QStringLiteral("Golf"));
    if (!golfFields)
        return false;
    // The field names are compared without regard to case, as the file may spell them either way.
    const bool linked = golfFields->contains(QStringLiteral("IDNUM"), Qt::CaseInsensitive);
    std::mt19937 random(23);
    // 520 weeks are 3,640 days; the last round, at r = 519, falls 7 days before today.
    const QDate first = shape.today.addDays(-7 * shape.weeklyRows);
    for (int p = 0; p < shape.people; ++p) {
        const QString name = QStringLiteral("Golfer %1").arg(p + 1);
        if (!db.execute(QStringLiteral("INSERT INTO [General] ([USERNAME],[CLUB],[HANDICAP],[DATE]) VALUES (?,?,?,?)"),
                        {name, QStringLiteral("Club %1").arg(p % 2), QString::number(10 + p * 4), atMidnight(first)}))
            return false;
        // The row id of the General record, kept for the link from the rounds before their inserts
        // give new ids.
        const qint64 golfer = db.lastInsertRowId();
        for (int r = 0; r < shape.weeklyRows; ++r) {
            const int par = 70 + r % 3;
            // Between 2 and 21 strokes over par, so VARIATION below is positive for each round.
            const int score = par + 2 + int(random() % 20);
            // %1 and %2 are places for the link column and its question mark, filled in below once
            // it is known whether the file has that column.
            QString sql = QStringLiteral("INSERT INTO [Golf] ([DATE],[COURSE],[PAR],[SCORE],[VARIATION],[HANDICAP],"
                                         "[PARTNERS],[USERNAME]%1) VALUES (?,?,?,?,?,?,?,?%2)");
            // In the order of the columns above. The partner is the next golfer, the last one
            // wrapping to the first: of four, Golfer 1 plays with Golfer 2 and Golfer 4 with
            // Golfer 1.
            QVariantList values{atMidnight(first.addDays(7 * r)),
                                QStringLiteral("Course %1").arg(random() % 12),
                                QString::number(par),
                                QString::number(score),
                                double(score - par),
                                10.0 + p * 4,
                                QStringLiteral("Golfer %1").arg((p + 1) % shape.people + 1),
                                name};
            if (linked) {
                // The column is added at the end of the list, so its value must be appended last
                // too.
                sql = sql.arg(QStringLiteral(",[IDNUM]"), QStringLiteral(",?"));
                values << golfer;
            } else {
                // The two places must be cleared here as well; left in the text, they would make
                // the statement invalid.
                sql = sql.arg(QString(), QString());
            }
            if (!db.execute(sql, values))
                return false;
        }
    }
    return true;
}

// People's health records with a weight a week and a few doctor's visits; vehicles with their expenses and log
// books.
inline bool fillHealthAndVehicles(dao::Database& db, const HouseholdShape& shape)
{
    std::mt19937 random(29);
    const QDate first = shape.today.addDays(-7 * shape.weeklyRows);
    for (int p = 0; p < shape.people; ++p) {
        const QString name = QStringLiteral("Person %1").arg(p + 1);
        if (!db.execute(QStringLiteral("INSERT INTO [Health] ([DATE],[USERNAME],[NOTES]) VALUES (?,?,?)"),
                        {dayText(first), name, QStringLiteral("Allergic to nothing much.")}))
            return false;
        const qint64 person = db.lastInsertRowId();
        // The four people start at 60, 68, 76 and 84, and the weight then runs on from week to
        // week.
        double weight = 60.0 + p * 8;
        for (int w = 0; w < shape.weeklyRows; ++w) {
            // A step from -1.0 to 1.0 by tenths. The cast to int comes before the subtraction
            // because the generator's values are unsigned: 3 - 10 would wrap to a huge number
            // instead of -7.
            const double change = (int(random() % 21) - 10) / 10.0;
            // Added before the insert, so a row's VALUE already includes its own VARIATION: a
            // start of 60 and a first change of 0.4 store 60.4 and 0.4.
            weight += change;
            if (!db.execute(
                    QStringLiteral("INSERT INTO [HealthData] ([ID],[USERNAME],[DATE],[REASON],[VALUE],"
                                   "[VARIATION]) VALUES (?,?,?,?,?,?)"),
                    {person, name, dayText(first.addDays(7 * w)), QStringLiteral("Weekly weight"), weight, change}))
                return false;
        }
        // One visit per 26 weeks, and 182 days are those 26 weeks: 520 weekly rows give 20 visits,
        // the last 3,458 days after the first date and so still before today.
        for (int v = 0; v < shape.weeklyRows / 26; ++v) {
            if (!db.execute(QStringLiteral("INSERT INTO [HealthVisits] ([ID],[PROFESSION],[PROFESSIONNAME],"
                                           "[VISITDATE],[REASON]) VALUES (?,?,?,?,?)"),
                            {person, QStringLiteral("Doctor"), QStringLiteral("Dr %1").arg(v % 3),
                             dayText(first.addDays(182 * v)), QStringLiteral("Check-up")}))
                return false;
        }
    }
    for (int m = 0; m < shape.vehicles; ++m) {
        if (!db.execute(QStringLiteral("INSERT INTO [MotorVehicle] ([VEHICLEMAKE],[VEHICLEMODEL],[YEAR],[LICENCENO],"
                                       "[CATEGORY]) VALUES (?,?,?,?,?)"),
                        {QStringLiteral("Make %1").arg(m), QStringLiteral("Model %1").arg(m),
                         QString::number(first.year() - m), QStringLiteral("ABC-%1").arg(100 + m),
                         QStringLiteral("Family")}))
            return false;
        const qint64 vehicle = db.lastInsertRowId();
        for (int e = 0; e < shape.expensesPerVehicle; ++e) {
            const double parts = random() % 40000 / 100.0;
            const double labour = random() % 20000 / 100.0;
            // The dates spread the expenses evenly over the weeks. Multiplying before dividing
            // keeps the spacing close: 3,640 days over 240 expenses put the second on day 15 and
            // the last on day 3,624. The tax is a tenth of parts and labour and the total includes
            // it, so 200 and 100 give 30 and 330.
            if (!db.execute(QStringLiteral("INSERT INTO [VehicleServiceData] ([ID],[DATE],[GARAGENAME],[EXPENSEREASON],"
                                           "[PARTSCOST],[LABOURCOST],[GST],[TOTALCOST],[TOACCOUNTS]) "
                                           "VALUES (?,?,?,?,?,?,?,?,?)"),
                            {vehicle, dayText(first.addDays(e * 7 * shape.weeklyRows / shape.expensesPerVehicle)),
                             QStringLiteral("Garage %1").arg(e % 5), QStringLiteral("Service"), parts, labour,
                             (parts + labour) / 10, (parts + labour) * 1.1, false}))
                return false;
        }
        for (int l = 0; l < shape.weeklyRows; ++l) {
            // A trip covers 40 to 119 and the next starts 120 after this one's start, so the
            // readings rise without overlap: trip 1 runs from 120 to between 160 and 239, trip 2
            // starts at 240. One trip in three is business, the others personal.
            if (!db.execute(QStringLiteral("INSERT INTO [VehicleLogData] ([ID],[DATE],[START],[FINISH],[PERSONAL],"
                                           "[BUSINESS],[REASON]) VALUES (?,?,?,?,?,?,?)"),
                            {vehicle, dayText(first.addDays(7 * l)), QString::number(l * 120),
                             QString::number(l * 120 + 40 + random() % 80), l % 3 != 0, l % 3 == 0,
                             QStringLiteral("Trip")}))
                return false;
        }
    }
    return true;
}

} // namespace detail

// A password vault of `entries` accounts at `path`, sealed under `key`; false when it could not be written.
inline bool fillVault(const QString& path, const QString& key, int entries)
{
    // The entries are first written to an ordinary database beside the target; its bytes are then
    // sealed as a whole into `path`.
    const QString plain = path + QStringLiteral(".plain");
    {
        // The block ends the life of the database object before the file is read back as bytes.
        auto db = createSchemaFile(plain, data::DatabaseFile::Passwords);
        if (!db->beginTrans())
            return false;
        for (int i = 0; i < entries; ++i) {
            // The number is padded to four digits, so the names sort as text in the order of their
            // numbers: 0002 before 0010.
            if (!db->execute(QStringLiteral("INSERT INTO [PASSWORDS] ([ORGANISATION],[Website],[USERNAME],[PASSWORD],"
                                            "[OTHER]) VALUES (?,?,?,?,?)"),
                             {QStringLiteral("Organisation %1").arg(i, 4, 10, QLatin1Char('0')),
                              QStringLiteral("https://www.site%1.example").arg(i), QStringLiteral("user%1").arg(i),
                              QStringLiteral("pw-%1-secret").arg(i * 7919),
                              QStringLiteral("Security question and other notes. ").repeated(4)}))
                return false;
        }
        // Both must succeed before the bytes are read, or the copy that gets sealed could lack
        // entries.
        if (!db->commitTrans() || !db->close())
            return false;
    }
    QFile in(plain);
    const bool read = in.open(QIODevice::ReadOnly);
    const QByteArray bytes = read ? in.readAll() : QByteArray();
    in.close();
    QFile::remove(plain);
    // A failed open stops here, so an empty vault isn't written over what is at `path`. A result
    // of 0 from write is taken as success.
    return read && dao::securefile::write(path, key, bytes) == 0;
}

// The contacts book at `path` as the last release left it: without the order keys of the names, with the one index
// of the list that release made. A book without the keys is left as it is.
inline bool asEarlierVersionLeftContacts(const QString& path)
{
    auto db = dao::Engine::instance().openDatabase(path);
    if (!db)
        return false;
    const dao::Result<QStringList> fields = db->fieldNames(QStringLiteral("Contacts"));
    if (!fields)
        return false;
    // Makes a second call harmless: with the column gone there is nothing to undo, and the
    // statements below, which drop it without a check of their own, are not reached.
    if (!fields->contains(QStringLiteral("SORTKEY"), Qt::CaseInsensitive))
        return true;
    // The order matters: the triggers and indexes go before the column, since SQLite refuses to
    // drop a column that one of them still uses. The older index is made last, on the table in its
    // final form.
    for (const char* const statement :
         {"DROP TRIGGER IF EXISTS \"engine_Contacts_key_renamed\"",
          "DROP TRIGGER IF EXISTS \"engine_Contacts_key_added\"", "DROP INDEX IF EXISTS \"engine_Contacts_order\"",
          "DROP INDEX IF EXISTS \"engine_Contacts_keyless\"", "DROP INDEX IF EXISTS \"engine_Contacts_shown\"",
          "ALTER TABLE \"Contacts\" DROP COLUMN \"SORTKEY\"",
          // The file's own description of its fields, which the program reads, forgets it too.
          "DELETE FROM MSysDaoFields WHERE name='SORTKEY' AND tid=(SELECT tid FROM MSysDaoTables WHERE "
          "name='Contacts')",
          "CREATE INDEX \"engine_Contacts_tree\" ON \"Contacts\" (\"INVISIBLE\",\"SORTNAME\",\"ID\",\"COMPANYNAME\","
          "\"PRIVATE\",\"FIRSTNAME\",\"LASTNAME\",\"CONTACT\",\"CATEGORY\",\"NEWIMPORT\")"}) {
        // The first failure ends the list and is logged with its statement; the book is in the
        // older layout only when the function returns true.
        if (const dao::Status done = db->execute(QString::fromLatin1(statement)); !done) {
            qWarning("%s: %s", statement, qUtf8Printable(done.error().description));
            return false;
        }
    }
    return db->close().ok();
}

// Makes the home at `home` with `make`, or, when ZELTO_BENCH_HOMES names a folder, copies the one made there before
// for the same shape, program and day (made there the first time): a run of many processes builds its household
// once, and each starts on a fresh copy of it.
inline bool madeOrCopied(const QString& home, const QString& shape, const QString& program,
                         const std::function<bool(const QString& home)>& make)
{
    const QString kept = qEnvironmentVariable("ZELTO_BENCH_HOMES");
    if (kept.isEmpty())
        return make(home);
    const QFileInfo built(program);
    // The day is part of the name because the data is dated back from it, and the program's path
    // and modification time because a rebuilt program may fill differently. Called without a seed,
    // qHash uses 0 and not the process's random one, so later processes arrive at the same name.
    const QString name = QStringLiteral("%1-%2-%3")
                             .arg(shape, QDate::currentDate().toString(Qt::ISODate))
                             .arg(qHash(built.absoluteFilePath() + built.lastModified().toString(Qt::ISODateWithMs)));
    QDir folder(kept);
    // The \"/.\" after the source copies what is in the folder, hidden files included, into `to`
    // instead of making a subfolder there. An exit code of 0 counts as success, so a cp that
    // couldn't be started counts as a failure.
    const auto copy = [](const QString& from, const QString& to) {
        return QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), from + QStringLiteral("/."), to}) == 0;
    };
    // The first process fills its own home and keeps a copy of it. The copy is made under a
    // \".part\" name, so one that was cut short is not found by the test above and taken for a
    // finished home.
    if (!folder.exists(name)) {
        if (!make(home) || !folder.mkpath(name + QStringLiteral(".part")) ||
            !copy(home, folder.filePath(name + QStringLiteral(".part"))))
            return false;
        // The final name appears only after the whole copy has succeeded. The caller's own home is
        // already filled, so nothing is copied back.
        return folder.rename(name + QStringLiteral(".part"), name);
    }
    return copy(folder.filePath(name), home);
}

// Fills the home's files; false when a file could not be written.
inline bool fillHousehold(const QString& home, const HouseholdShape& shape)
{
    const QDir dir(home);
    const auto file = [&dir](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    // Only the day and the number of appointments are passed on; the diary's other settings keep
    // their defaults.
    DiaryShape diary{.today = shape.today};
    diary.appointments = shape.appointments;
    // The files are filled one after another, and the first failure skips the rest; files
    // committed before it keep their rows. The diary's step ends the transaction inTransaction
    // began and opens a new, empty one at the end, because inTransaction will commit once more.
    // The vault is written whole by fillVault, outside this scheme, and only with a key.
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
           detail::inTransaction(
               file("RECIPE.MDB"),
               [&](dao::Database& db) { return detail::fillRecipes(db, shape.records, shape.ingredientsPerRecipe); }) &&
           detail::inTransaction(file("SPORTS.MDB"), [&](dao::Database& db) { return detail::fillGolf(db, shape); }) &&
           detail::inTransaction(file("HOWTO.MDB"),
                                 [&](dao::Database& db) { return detail::fillHealthAndVehicles(db, shape); }) &&
           (shape.vaultKey.isEmpty() || fillVault(file("DATAP.MDB"), shape.vaultKey, shape.vaultEntries));
}

} // namespace benchdata
