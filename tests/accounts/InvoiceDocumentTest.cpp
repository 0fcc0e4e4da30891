/*
 * Covers creating an invoice document and reading one back from the accounts database. Creation
 * returns the new document's number and stores a row with its defaults; reading gathers the
 * document's row, its lines and its Income payments, from which the owing amount is worked out.
 * Each test sets up its own rows, so the numbers expected follow from the order of the inserts.
 */
#include "accounts/InvoiceDocument.h"

#include "AccountsFixture.h"

#include <gtest/gtest.h>

namespace {

class InvoiceDocumentTest : public accountstest::AccountsFixture
{
protected:
    // One fixed day for documents and payments alike, so the stored date can be compared exactly.
    const QDateTime m_day{QDate(2026, 3, 2), QTime(0, 0), Qt::UTC};
};

TEST_F(InvoiceDocumentTest, NewDocumentsAreNumberedByTheirOwnCounter)
{
    const dao::Result<qint64> first = accounts::CreateInvoiceDocument(m_accounts, {m_day, false});
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, 1);
    const dao::Result<qint64> second = accounts::CreateInvoiceDocument(m_accounts, {m_day, true});
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, 2);
    const QList<QVariantMap> rows =
        this->rows(m_accounts, QStringLiteral("SELECT * FROM [tblInvoiceDetails] ORDER BY [ID]"));
    ASSERT_EQ(rows.size(), 2);
    // The flag passed at creation decides the tax system: false stored "G" for the first document
    // and true "S" for the second.
    EXPECT_EQ(rows[0].value("TAXSYSTEM").toString(), QStringLiteral("G"));
    EXPECT_EQ(rows[1].value("TAXSYSTEM").toString(), QStringLiteral("S"));
    EXPECT_EQ(rows[1].value("AP-ACCOUNT").toString(), QStringLiteral("Sales"));
    EXPECT_TRUE(rows[1].value("INCLUDE").toBool());
    EXPECT_FALSE(rows[1].value("INVOICESTATUS").toBool());
    EXPECT_EQ(rows[1].value("DATE").toDateTime().date(), m_day.date());
}

TEST_F(InvoiceDocumentTest, ANumberAlreadyHeldGivesOneMoreThanTheHighest)
{
    // An older file: the first row carries the number the next counter will have.
    insert(m_accounts, QStringLiteral("tblInvoiceDetails"), {{"InvoiceNumber", 2}});
    // The inserted row already holds number 2, which the new row would take from its counter, so
    // the highest number held plus one is used: 2 + 1 = 3.
    const dao::Result<qint64> number = accounts::CreateInvoiceDocument(m_accounts, {m_day, false});
    ASSERT_TRUE(number);
    EXPECT_EQ(*number, 3);
    EXPECT_EQ(rows(m_accounts, QStringLiteral("SELECT * FROM [tblInvoiceDetails] WHERE [InvoiceNumber]=3")).size(), 1);
}

TEST_F(InvoiceDocumentTest, ADocumentIsReadWithItsLinesInOrderAndItsPayments)
{
    insert(m_accounts, QStringLiteral("tblInvoiceDetails"), {{"InvoiceNumber", 7}, {"Total", 250.0}});
    insert(m_accounts, QStringLiteral("tblInvoiceDetails"), {{"InvoiceNumber", 8}, {"Total", 10.0}});
    // Inserted as 2, 1, 3 so that the order read back can only come from RecordNumber and not from
    // the order of entry.
    for (const int record : {2, 1, 3})
        insert(
            m_accounts, QStringLiteral("tblInvoiceTransactions"),
            {{"InvoiceNumber", 7.0}, {"RecordNumber", record}, {"Description", QStringLiteral("line %1").arg(record)}});
    // Document 8 gets a line and a payment of its own; if either leaked into document 7, the
    // counts of three lines and two payments below would be wrong.
    insert(m_accounts, QStringLiteral("tblInvoiceTransactions"), {{"InvoiceNumber", 8.0}, {"RecordNumber", 1}});
    insert(m_accounts, QStringLiteral("Income"), {{"InvoiceNumber", 7.0}, {"Amount", 100.0}, {"Date", m_day}});
    insert(m_accounts, QStringLiteral("Income"), {{"InvoiceNumber", 7.0}, {"Amount", 49.99}, {"Date", m_day}});
    insert(m_accounts, QStringLiteral("Income"), {{"InvoiceNumber", 8.0}, {"Amount", 10.0}, {"Date", m_day}});

    const dao::Result<accounts::InvoiceDocument> doc = accounts::ReadInvoiceDocument(m_accounts, 7);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->lines.size(), 3);
    EXPECT_EQ(doc->lines[0].value(QStringLiteral("Description")).toString(), QStringLiteral("line 1"));
    EXPECT_EQ(doc->lines[2].value(QStringLiteral("Description")).toString(), QStringLiteral("line 3"));
    EXPECT_EQ(doc->payments.size(), 2);
    // 250.00 - 100.00 - 49.99 = 100.01, compared in cents so that no rounding of doubles can blur
    // it.
    EXPECT_EQ(doc->owing(), accounts::Currency::fromCents(10001));

    const dao::Result<accounts::InvoiceDocument> missing = accounts::ReadInvoiceDocument(m_accounts, 99);
    ASSERT_FALSE(missing);
    // 3021 is the DAO error for "no current record"; a number that no document has is a failure,
    // not an empty document.
    EXPECT_EQ(missing.error().number, 3021);
}

} // namespace
