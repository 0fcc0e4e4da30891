/*
 * Puts invoice rows into the accounts database and reads them back, so that a test can set up a
 * document and see what the code under test made of it. The add methods write through insert() and
 * the readers run a query through rows(), both on m_accounts. A document, its lines and its
 * payments are tied together only by the invoice number the test passes.
 */
#pragma once

#include "AccountsFixture.h"

namespace accountstest {

// The accounts files with invoice documents, their lines and payments.
class InvoiceFixture : public AccountsFixture
{
protected:
    // A document of that number; `fields` adds to or overrides Name, AccountNumber and Total.
    qint64 addDocument(qint64 number, const Row& fields = {})
    {
        Row row{{"InvoiceNumber", number},
                {"Name", QStringLiteral("Ferro Tiling")},
                {"AccountNumber", QStringLiteral("70000")},
                {"AP-Account", QStringLiteral("Sales")},
                {"TaxSystem", QStringLiteral("G")},
                {"Include", true}};
        // Field names match without regard to case, so {"total", 5.0} replaces a "Total" given
        // earlier instead of adding a second column of that name.
        for (const auto& [name, value] : fields) {
            const auto same = [&key = name](const auto& f) { return f.first.compare(key, Qt::CaseInsensitive) == 0; };
            if (auto it = std::find_if(row.begin(), row.end(), same); it != row.end())
                it->second = value;
            else
                row.append({name, value});
        }
        return insert(m_accounts, QStringLiteral("tblInvoiceDetails"), row);
    }
    void addLine(qint64 number, int recordNumber, const Row& fields = {})
    {
        // Unlike addDocument, the fields are appended without a search, so pass neither
        // InvoiceNumber nor RecordNumber in them.
        Row row{{"InvoiceNumber", double(number)}, {"RecordNumber", recordNumber}};
        row.append(fields);
        insert(m_accounts, QStringLiteral("tblInvoiceTransactions"), row);
    }
    void addPayment(qint64 number, double amount)
    {
        insert(m_accounts, QStringLiteral("Income"),
               {{"InvoiceNumber", double(number)},
                {"Amount", amount},
                {"AccountType", QStringLiteral("Income")},
                {"AccountNumber", QStringLiteral("70000")}});
    }
    QVariantMap document(qint64 number)
    {
        // An unknown number gives an empty map, whose values read as false, 0 or null.
        return rows(m_accounts, QStringLiteral("SELECT * FROM [tblInvoiceDetails] WHERE [InvoiceNumber]=?"), {number})
            .value(0);
    }
    QList<QVariantMap> lines(qint64 number)
    {
        return rows(m_accounts,
                    QStringLiteral("SELECT * FROM [tblInvoiceTransactions] WHERE [InvoiceNumber]=? ORDER BY "
                                   "[RecordNumber]"),
                    {double(number)});
    }
    QList<QVariantMap> payments(qint64 number)
    {
        return rows(m_accounts, QStringLiteral("SELECT * FROM [Income] WHERE [InvoiceNumber]=? ORDER BY [ID]"),
                    {double(number)});
    }
};

} // namespace accountstest
