/*
 * Checks the account and contact lookups, the removal of invoice rows and the bills kept for
 * vehicle expenses, all against rows in the fixture's databases. The lookups take no path, so two
 * tests point the path in appGlobals at a missing file to see which calls manage without opening
 * it. The vehicle bill tests run in sequence: an expense is saved, its bill's ID is read back, a
 * payment is recorded against that ID, and the expense is then saved again or removed. What the
 * later call does depends on the payments the earlier ones left.
 */
#include "AccountsFixture.h"
#include "accounts/basCreateAccountsDB.h"
#include "data/DefaultAccounts.h"
#include "data/Globals.h"

#include <gtest/gtest.h>

namespace {

using accounts::Currency;

class LookupsTest : public accountstest::AccountsFixture
{
};

// Owing is the invoice total less the payments with the same number: 100.00 - 30.00 - 20.00 =
// 50.00 for invoice 12. The payments hold the number as a double and the invoice as an integer, so
// the two are matched by value.
TEST_F(LookupsTest, InvoiceOwesItsTotalLessItsPayments)
{
    insert(m_accounts, QStringLiteral("tblInvoiceDetails"), {{"InvoiceNumber", 12}, {"Total", 100.0}});
    insert(m_accounts, QStringLiteral("tblInvoiceDetails"), {{"InvoiceNumber", 13}, {"Total", 100.0}});
    insert(m_accounts, QStringLiteral("Income"), {{"InvoiceNumber", 12.0}, {"Amount", 30.0}});
    insert(m_accounts, QStringLiteral("Income"), {{"InvoiceNumber", 12.0}, {"Amount", 20.0}});
    insert(m_accounts, QStringLiteral("Income"), {{"InvoiceNumber", 99.0}, {"Amount", 5.0}});
    EXPECT_EQ(accounts::GetInvoiceOwing(QStringLiteral("12")).value(), Currency::fromCents(5000));
    // The text is read as a number, so leading zeros make no difference.
    EXPECT_EQ(accounts::GetInvoiceOwing(QStringLiteral("0012")).value(), Currency::fromCents(5000));
    EXPECT_EQ(accounts::GetInvoiceOwing(QStringLiteral("13")).value(), Currency::fromCents(10000));
    // Neither an invoice nor a payment has number 50, which gives zero. Number 99 has a payment
    // but no invoice, so its 5.00 counts against a total of nothing.
    EXPECT_EQ(accounts::GetInvoiceOwing(QStringLiteral("50")).value(), Currency());
    EXPECT_EQ(accounts::GetInvoiceOwing(QStringLiteral("99")).value(), Currency::fromCents(-500));
    // A number with letters after it is read by its leading number instead of failing the statement.
    EXPECT_EQ(accounts::GetInvoiceOwing(QStringLiteral("12a")).value(), Currency::fromCents(5000));

    // No number at all: 0 without opening the file.
    data::appGlobals().AccountsDBPath = homeFile(QStringLiteral("missing/ACCOUNTS.MDB"));
    for (const QString& none : {QStringLiteral("0"), QString(), QStringLiteral("abc")})
        EXPECT_EQ(accounts::GetInvoiceOwing(none).value(), Currency()) << none.toStdString();
    // A real number does need the file and fails here, which proves that the missing path was in
    // force for the zero results above.
    EXPECT_FALSE(accounts::GetInvoiceOwing(QStringLiteral("12")).ok());
}

TEST_F(LookupsTest, TypedNamesWithApostrophesFindTheirRows)
{
    // The name is stored with a backtick. Typed with an apostrophe or a backtick, and in either
    // case of letters, it must find the same row.
    const qint64 id = addContact(QStringLiteral("O`Hara, Tessa"));
    addContact(QStringLiteral("Ferro Tiling"));
    EXPECT_EQ(accounts::GetContactID(QStringLiteral("o'hara, tessa")).value(), QString::number(id));
    EXPECT_EQ(accounts::GetContactID(QStringLiteral("O`HARA, TESSA")).value(), QString::number(id));
    // The quotes are part of the name being looked for, so the text matches no contact and the
    // answer is empty instead of the first row.
    EXPECT_EQ(accounts::GetContactID(QStringLiteral("x' OR '1'='1")).value(), QString());
    EXPECT_TRUE(accounts::ContactExists(QStringLiteral("ferro tiling")).value());
    EXPECT_FALSE(accounts::ContactExists(QStringLiteral("Ferro's Tiling")).value());

    // An account counts as present when both its name and its type match. The second call adds
    // nothing, while the third has another type and makes a second row, though the number is the
    // same in all three.
    ASSERT_TRUE(
        data::AddAccountIfMissing(QStringLiteral("6-1"), QStringLiteral("Bob's Garage"), QStringLiteral("Expense")));
    ASSERT_TRUE(
        data::AddAccountIfMissing(QStringLiteral("6-1"), QStringLiteral("Bob's Garage"), QStringLiteral("Expense")));
    ASSERT_TRUE(
        data::AddAccountIfMissing(QStringLiteral("6-1"), QStringLiteral("Bob's Garage"), QStringLiteral("Asset")));
    EXPECT_EQ(count(m_accounts, QStringLiteral("Accounts")), 2);
    // The first account of a name gives the type.
    EXPECT_EQ(accounts::GetAccountType(QStringLiteral("bob's garage")).value(), QStringLiteral("Expense"));
    EXPECT_EQ(accounts::GetAccountType(QStringLiteral("Nobody's")).value(), QString());
}

TEST_F(LookupsTest, SetupAndContactFieldsReadOnlyTheirOwnFields)
{
    // Before the Setup row exists, a known field reads as empty text and does not fail.
    EXPECT_EQ(accounts::GetAccountsSetup(QStringLiteral("TAXNAME1")), QString()); // no Setup row yet
    insert(m_accounts, QStringLiteral("Setup"),
           {{"TAXNAME1", QStringLiteral("VAT")}, {"GST", true}, {"GSTDefault", 12.5}, {"PST", false}});
    // Values come back as text whatever their type: yes/no fields as True or False, and 12.5
    // without padding. The case of the field name does not matter.
    EXPECT_EQ(accounts::GetAccountsSetup(QStringLiteral("taxname1")), QStringLiteral("VAT"));
    EXPECT_EQ(accounts::GetAccountsSetup(QStringLiteral("GSTDEFAULT")), QStringLiteral("12.5"));
    EXPECT_EQ(accounts::GetAccountsSetup(QStringLiteral("GST")), QStringLiteral("True"));
    EXPECT_EQ(accounts::GetAccountsSetup(QStringLiteral("PST")), QStringLiteral("False"));
    EXPECT_EQ(accounts::GetAccountsSetup(QStringLiteral("NoSuchField")), QString());
    // This text is not the name of a field, so it reads as empty. The next check finds the VAT row
    // still there, so none of the text was run as a statement.
    EXPECT_EQ(accounts::GetAccountsSetup(QStringLiteral("TAXNAME1] FROM [Setup]; DELETE FROM [Setup]; --")), QString());
    EXPECT_EQ(accounts::GetAccountsSetup(QStringLiteral("TAXNAME1")), QStringLiteral("VAT"));

    const accounts::TaxRates rates = accounts::LoadTaxRates();
    EXPECT_EQ(rates.name1, QStringLiteral("VAT"));
    EXPECT_EQ(rates.name2, QStringLiteral("PST")); // blank keeps its name
    EXPECT_EQ(rates.rate1, accounts::TaxRate::fromPercent(12.5));
    // The Setup row gives no second rate, so it loads as zero.
    EXPECT_EQ(rates.rate2, accounts::TaxRate());

    const qint32 id = qint32(
        insert(m_contacts, QStringLiteral("Contacts"),
               {{"SORTNAME", QStringLiteral("Harlow, Tessa")}, {"BusinessAddressStreet", QStringLiteral("1 Elm")}}));
    EXPECT_EQ(accounts::GetContactField(id, QStringLiteral("businessaddressstreet")).value(), QStringLiteral("1 Elm"));
    EXPECT_EQ(accounts::GetContactField(id, QStringLiteral("BusinessAddressStreet] FROM [Contacts] --")).value(),
              QString());
    // An ID with no contact gives empty text, like an unknown field, so a caller cannot tell the
    // two apart by the value.
    EXPECT_EQ(accounts::GetContactField(id + 1, QStringLiteral("BusinessAddressStreet")).value(), QString());
    // Contact 0 stands for no contact and must give empty text even while the path leads nowhere.
    data::appGlobals().ContactsDBPath = homeFile(QStringLiteral("missing/CONTACTS.MDB"));
    EXPECT_EQ(accounts::GetContactField(0, QStringLiteral("Street")).value(), QString());
}

TEST_F(LookupsTest, DeletingAnInvoiceRemovesItsLinesAndPaymentsOnly)
{
    insert(m_accounts, QStringLiteral("tblInvoiceDetails"), {{"InvoiceNumber", 12}, {"Total", 100.0}});
    for (const double n : {12.0, 12.0, 13.0}) {
        insert(m_accounts, QStringLiteral("tblInvoiceTransactions"), {{"InvoiceNumber", n}});
        insert(m_accounts, QStringLiteral("Income"), {{"InvoiceNumber", n}, {"Amount", 1.0}});
    }
    // An empty number removes nothing and still counts as success.
    ASSERT_TRUE(accounts::DeleteInvoiceRows(QString()));
    EXPECT_EQ(count(m_accounts, QStringLiteral("Income")), 3);
    // Read as 12, this takes two of the three lines and two of the three payments. The invoice's
    // own row stays, so removing that is left to the caller.
    ASSERT_TRUE(accounts::DeleteInvoiceRows(QStringLiteral("0012")));
    EXPECT_EQ(count(m_accounts, QStringLiteral("tblInvoiceTransactions")), 1);
    EXPECT_EQ(count(m_accounts, QStringLiteral("Income")), 1);
    EXPECT_EQ(count(m_accounts, QStringLiteral("tblInvoiceDetails")), 1);
}

TEST_F(LookupsTest, AVehicleExpenseKeepsOneBillRowPerKey)
{
    accounts::VehicleBill bill;
    bill.key = 7;
    bill.date = QStringLiteral("05/03/2026");
    bill.vendor = QStringLiteral("Ferro Tiling");
    // The amounts carry four decimals to show that the saved row is rounded to cents: 10.1234
    // becomes 10.12, 1.0150 becomes 1.02 and 11.1384 becomes 11.14.
    bill.amount = Currency::fromText(u"10.1234");
    bill.gst = Currency::fromText(u"1.0150");
    bill.total = Currency::fromText(u"11.1384");
    bill.memo = QStringLiteral("tyres");
    ASSERT_TRUE(accounts::SaveVehicleBill(bill));
    bill.memo = QStringLiteral("tyres and oil");
    // The second save has the same key, so it must change the first row's memo and not add a row.
    ASSERT_TRUE(accounts::SaveVehicleBill(bill));

    const QList<QVariantMap> saved = rows(m_accounts, QStringLiteral("SELECT * FROM [Bill]"));
    ASSERT_EQ(saved.size(), 1);
    const QVariantMap& row = saved.first();
    EXPECT_EQ(row.value("VEHICLEID").toInt(), 7);
    EXPECT_EQ(row.value("MEMO").toString(), QStringLiteral("tyres and oil"));
    // The account and its type are not set on the bill above; the save fills them in.
    EXPECT_EQ(row.value("AP-ACCOUNT").toString(), QStringLiteral("Motor Vehicle - Repairs"));
    EXPECT_EQ(row.value("ACCOUNTTYPE").toString(), QStringLiteral("Expense"));
    EXPECT_DOUBLE_EQ(row.value("AMOUNT").toDouble(), 10.12);
    EXPECT_DOUBLE_EQ(row.value("GST").toDouble(), 1.02);
    EXPECT_DOUBLE_EQ(row.value("TOTALAMOUNT").toDouble(), 11.14);
    // The date text is read day first, so 05/03/2026 is 5 March and is stored as midnight UTC.
    EXPECT_EQ(row.value("DATE").toDateTime(), QDateTime(QDate(2026, 3, 5), QTime(0, 0), Qt::UTC));

    // A key of 0 and a date that cannot be read are both refused, and the count afterwards shows
    // that neither attempt left a row.
    bill.key = 0;
    EXPECT_FALSE(accounts::SaveVehicleBill(bill).ok());
    bill.key = 8;
    bill.date = QStringLiteral("soon");
    EXPECT_FALSE(accounts::SaveVehicleBill(bill).ok());
    EXPECT_EQ(count(m_accounts, QStringLiteral("Bill")), 1);
}

// A cash payment of a bill on a day.
accounts::BillPayment cashPayment(const QString& billId, Currency amount, const QString& date)
{
    accounts::BillPayment payment;
    payment.billId = billId;
    payment.amount = amount;
    payment.paymentMethod = QStringLiteral("CASH");
    payment.date = date;
    return payment;
}

TEST_F(LookupsTest, AVehicleBillFollowsItsPaymentsWhenItsExpenseChanges)
{
    // An expense of 175.00 paid in full, then raised to 195.00: the paid bill stays paid on its day and the 20.00
    // still owed is a second bill of the expense; raised again, that bill follows; brought back to 175.00 it goes.
    accounts::VehicleBill bill;
    bill.key = 3;
    bill.date = QStringLiteral("05/03/2026");
    bill.vendor = QStringLiteral("Tyre Shop");
    bill.total = Currency::fromCents(17500);
    ASSERT_TRUE(accounts::SaveVehicleBill(bill));
    // The payment refers to the bill by its row ID, not by the expense key, so the ID has to be
    // read back first.
    const qint64 id = rows(m_accounts, QStringLiteral("SELECT [ID] FROM [Bill]")).value(0).value("ID").toLongLong();
    ASSERT_TRUE(accounts::RecordBillPayment(
        cashPayment(QString::number(id), Currency::fromCents(17500), QStringLiteral("06/03/2026"))));
    // Each call reads the table again, in ID order, so the bill that was paid first stays at index
    // 0 and the later part follows it.
    const auto stored = [&] { return rows(m_accounts, QStringLiteral("SELECT * FROM [Bill] ORDER BY [ID]")); };
    const QDateTime paidOn(QDate(2026, 3, 6), QTime(0, 0), Qt::UTC);
    ASSERT_TRUE(stored().value(0).value("PAID").toBool());

    // At 195.00 the second bill owes 20.00, and at 210.00 it owes 35.00. The count stays at two
    // because the second raise changes the unpaid bill instead of adding a third.
    for (const int cents : {19500, 21000}) {
        bill.total = Currency::fromCents(cents);
        ASSERT_TRUE(accounts::SaveVehicleBill(bill));
        const QList<QVariantMap> parts = stored();
        ASSERT_EQ(parts.size(), 2) << cents;
        EXPECT_TRUE(parts[0].value("PAID").toBool());
        EXPECT_EQ(parts[0].value("DATEPAID").toDateTime(), paidOn);
        EXPECT_DOUBLE_EQ(parts[0].value("TOTALAMOUNT").toDouble(), 175);
        EXPECT_EQ(parts[1].value("VEHICLEID").toInt(), 3);
        EXPECT_FALSE(parts[1].value("PAID").toBool());
        const auto unpaid = accounts::ListUnpaidBills();
        ASSERT_TRUE(unpaid);
        ASSERT_EQ(unpaid->bills.size(), 1);
        EXPECT_EQ(unpaid->bills[0].owing, Currency::fromCents(cents - 17500));
    }

    // 170.00 is less than the 175.00 already paid. The unpaid second bill goes, and the first
    // takes the lower total but keeps its paid mark and its day.
    bill.total = Currency::fromCents(17000);
    ASSERT_TRUE(accounts::SaveVehicleBill(bill));
    ASSERT_EQ(stored().size(), 1);
    EXPECT_DOUBLE_EQ(stored().value(0).value("TOTALAMOUNT").toDouble(), 170);
    EXPECT_TRUE(stored().value(0).value("PAID").toBool());
    EXPECT_EQ(stored().value(0).value("DATEPAID").toDateTime(), paidOn);

    // A bill paid in part is not split: raised, it owes the rest; lowered to what was paid, it is paid.
    bill.key = 4;
    bill.total = Currency::fromCents(10000);
    ASSERT_TRUE(accounts::SaveVehicleBill(bill));
    const qint64 part = rows(m_accounts, QStringLiteral("SELECT [ID] FROM [Bill] WHERE [VEHICLEID]=4"))
                            .value(0)
                            .value("ID")
                            .toLongLong();
    ASSERT_TRUE(accounts::RecordBillPayment(
        cashPayment(QString::number(part), Currency::fromCents(4000), QStringLiteral("07/03/2026"))));
    bill.total = Currency::fromCents(12000);
    ASSERT_TRUE(accounts::SaveVehicleBill(bill));
    // The whole 120.00 stays on one bill, so 120.00 - 40.00 leaves 80.00 owing under the ID read
    // before the change.
    EXPECT_EQ(*accounts::GetBillOwing(qint32(part)), Currency::fromCents(8000));
    bill.total = Currency::fromCents(4000);
    ASSERT_TRUE(accounts::SaveVehicleBill(bill));
    EXPECT_EQ(rows(m_accounts, QStringLiteral("SELECT [Paid] FROM [Bill] WHERE [VEHICLEID]=4")).size(), 1);
    EXPECT_TRUE(rows(m_accounts, QStringLiteral("SELECT [Paid] FROM [Bill] WHERE [ID]=?"), {part})
                    .value(0)
                    .value("PAID")
                    .toBool());
}

TEST_F(LookupsTest, AVehicleBillTakesALongGarageNameAndTheExpenseAccount)
{
    // The chart already has an account with a similar name but type Asset. It must not be taken
    // for the expense account, so the count at the end is two: this row and the one the save adds.
    insert(m_accounts, QStringLiteral("Accounts"),
           {{"IDnum", QStringLiteral("11")},
            {"Name", QStringLiteral("Motor Vehicle")},
            {"Type", QStringLiteral("Asset")}});
    accounts::VehicleBill bill;
    bill.key = 4;
    bill.date = QStringLiteral("05/03/2026");
    // The vendor is 60 letters long and the saved one 50: a longer name is cut to fit and the save
    // goes through.
    bill.vendor = QString(60, u'G');
    ASSERT_TRUE(accounts::SaveVehicleBill(bill));
    EXPECT_EQ(rows(m_accounts, QStringLiteral("SELECT [Vendor] FROM [Bill]")).value(0).value("VENDOR").toString(),
              QString(50, u'G'));
    // The chart lacked the expense account: it is added once.
    ASSERT_TRUE(accounts::SaveVehicleBill(bill));
    EXPECT_EQ(*accounts::GetAccountType(QStringLiteral("Motor Vehicle - Repairs")), QStringLiteral("Expense"));
    EXPECT_EQ(count(m_accounts, QStringLiteral("Accounts")), 2);
}

TEST_F(LookupsTest, RemovedVehicleExpensesTakeOnlyTheirUnpaidBills)
{
    accounts::VehicleBill bill;
    bill.date = QStringLiteral("05/03/2026");
    bill.vendor = QStringLiteral("Tyre Shop");
    bill.total = Currency::fromCents(22500);
    for (const qint32 key : {1, 2, 3}) {
        bill.key = key;
        ASSERT_TRUE(accounts::SaveVehicleBill(bill));
    }
    // With no matching row, value(0) gives an empty map and the ID an empty text. The same lambda
    // therefore serves both to find a bill to pay and to show that a bill has gone.
    const auto idOf = [&](int key) {
        return rows(m_accounts, QStringLiteral("SELECT [ID] FROM [Bill] WHERE [VEHICLEID]=?"), {key})
            .value(0)
            .value("ID")
            .toString();
    };
    // Bill 2 part paid: it stays, owing 125.00.
    ASSERT_TRUE(
        accounts::RecordBillPayment(cashPayment(idOf(2), Currency::fromCents(10000), QStringLiteral("06/03/2026"))));
    // Key 1 has an unpaid bill, which is deleted. Key 2 has 100.00 paid of 225.00, so it is kept
    // and reported as owing 125.00. Key 9 has no bill and is counted in neither number, and key 3
    // is not named, so its bill must stay.
    const auto removed = accounts::DeleteVehicleBills({1, 2, 9});
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->deleted, 1);
    EXPECT_EQ(removed->kept, 1);
    EXPECT_EQ(removed->keptOwing, Currency::fromCents(12500));
    EXPECT_TRUE(idOf(1).isEmpty());
    EXPECT_FALSE(idOf(2).isEmpty());
    EXPECT_FALSE(idOf(3).isEmpty());
}

} // namespace
