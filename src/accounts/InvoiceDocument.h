#pragma once

#include "accounts/Money.h"
#include "platform/dao/Error.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

// One invoice, order or credit as the invoice window, its payments, its print and the reports read it: the
// tblInvoiceDetails row, its lines in RecordNumber order and the Income rows paid against it.
namespace accounts {

struct InvoiceDocument
{
    QVariantMap row;             // the document's fields by name, as stored
    QList<QVariantMap> lines;    // tblInvoiceTransactions rows of its number, by RecordNumber
    QList<QVariantMap> payments; // Income rows of its number, by date
    Currency total;
    Currency paid; // the payments' Amounts added
    [[nodiscard]] Currency owing() const { return total - paid; }
};

// The document of that number; an error 3021 when no document has it.
[[nodiscard]] dao::Result<InvoiceDocument> ReadInvoiceDocument(const QString& accountsPath, qint64 invoiceNumber);

// What a new document starts with besides the defaults of the table.
struct NewInvoiceValues
{
    QDateTime date;
    bool salesTaxSystem = false; // TaxSystem "S", else "G"
};

// Adds a new open order and gives it a number, in one immediate transaction: the row's own counter, read after the
// insert, or one more than the highest number in use when another document already holds that counter (an older
// file). Include is set, AP-Account is "Sales". Returns the number.
[[nodiscard]] dao::Result<qint64> CreateInvoiceDocument(const QString& accountsPath, const NewInvoiceValues& values);

// A field of a stored row by name, letter case ignored; null when the row has none.
[[nodiscard]] QVariant rowField(const QVariantMap& row, const char* name);
// The field as shown on a page: empty when null, a number without trailing zeros.
[[nodiscard]] QString rowText(const QVariantMap& row, const char* name);

} // namespace accounts
