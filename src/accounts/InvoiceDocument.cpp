/*
 * Loads a numbered document with its lines and payments, creates new documents, and reads single
 * fields out of loaded rows. ReadInvoiceDocument runs three queries through readRows, which turns
 * each record into a map from field name to value, and then works out the total and the amount
 * paid. CreateInvoiceDocument inserts first and numbers afterwards, because the number comes from
 * the ID that the insert produces. rowField and rowText work on the maps alone and need no
 * database.
 */
#include "accounts/InvoiceDocument.h"

#include "data/SeedSupport.h"
#include "platform/VbRuntime.h"

namespace accounts {

namespace {

dao::Result<QList<QVariantMap>> readRows(dao::Database& db, const QString& sql, const QVariantList& params)
{
    dao::Result<dao::Recordset> rs = db.openRecordset(sql, dao::RecordsetType::Snapshot, params);
    if (!rs)
        return rs.error();
    QStringList fields;
    for (int i = 0; i < rs->fieldCount(); ++i)
        fields << rs->fieldName(i);
    QList<QVariantMap> rows;
    for (; !rs->eof(); (void)rs->moveNext()) {
        QVariantMap row;
        for (const QString& f : fields)
            row.insert(f, rs->get(f));
        rows << row;
    }
    return rows;
}

} // namespace

dao::Result<InvoiceDocument> ReadInvoiceDocument(const QString& accountsPath, qint64 invoiceNumber)
{
    dao::Result<dao::Database> db = data::openShared(accountsPath);
    if (!db)
        return db.error();
    dao::Result<QList<QVariantMap>> row =
        readRows(*db, QStringLiteral("SELECT * FROM [tblInvoiceDetails] WHERE [InvoiceNumber]=?;"), {invoiceNumber});
    if (!row)
        return row.error();
    // Tested before first() is used below, which must not be called on an empty list. Missing
    // lines or payments are no error and leave their lists empty.
    if (row->isEmpty())
        return dao::Error{3021, QStringLiteral("ReadInvoiceDocument"),
                          QStringLiteral("No document has the number %1.").arg(invoiceNumber)};
    dao::Result<QList<QVariantMap>> lines = readRows(
        *db, QStringLiteral("SELECT * FROM [tblInvoiceTransactions] WHERE [InvoiceNumber]=? ORDER BY [RecordNumber];"),
        {invoiceNumber});
    if (!lines)
        return lines.error();
    dao::Result<QList<QVariantMap>> payments = readRows(
        *db, QStringLiteral("SELECT * FROM [Income] WHERE [InvoiceNumber]=? ORDER BY [Date], [ID];"), {invoiceNumber});
    if (!payments)
        return payments.error();
    InvoiceDocument doc;
    doc.row = row->first();
    doc.lines = *lines;
    doc.payments = *payments;
    // The total is the stored one, not a sum of the lines, while paid is added up from the
    // payments. With a Total of 100 and payments of 60 and 25, owing() gives 15.
    doc.total = Currency::fromVariant(doc.row.value(QStringLiteral("Total")));
    for (const QVariantMap& p : doc.payments)
        doc.paid += Currency::fromVariant(p.value(QStringLiteral("Amount")));
    return doc;
}

dao::Result<qint64> CreateInvoiceDocument(const QString& accountsPath, const NewInvoiceValues& values)
{
    dao::Result<dao::Database> db = data::openShared(accountsPath);
    if (!db)
        return db.error();
    if (dao::Status s = db->beginTrans(); !s)
        return s.error();
    // Every failure after beginTrans leaves through here, so an inserted row that got no number is
    // not kept.
    const auto fail = [&db](const dao::Error& e) -> dao::Result<qint64> {
        (void)db->rollback();
        return e;
    };
    if (dao::Status s =
            db->execute(QStringLiteral("INSERT INTO [tblInvoiceDetails] ([Date],[Include],[AP-Account],"
                                       "[TaxSystem]) VALUES (?,?,'Sales',?);"),
                        {values.date, true, values.salesTaxSystem ? QStringLiteral("S") : QStringLiteral("G")});
        !s)
        return fail(s.error());
    const qint64 id = db->lastInsertRowId();
    // The new row is left out by its ID. With no other row both results are Null, which read as 0,
    // and the ID stands. If the ID is 12 and another row already has number 12 while the highest
    // is 40, the new number is 41.
    dao::Result<dao::Recordset> taken = db->openRecordset(
        QStringLiteral("SELECT MAX([InvoiceNumber]) AS [Highest], SUM(CASE WHEN [InvoiceNumber]=? THEN 1 ELSE 0 END) "
                       "AS [Holders] FROM [tblInvoiceDetails] WHERE [ID]<>?;"),
        dao::RecordsetType::Snapshot, {id, id});
    if (!taken)
        return fail(taken.error());
    qint64 number = id;
    if (taken->get(QStringLiteral("Holders")).toLongLong() > 0)
        number = taken->get(QStringLiteral("Highest")).toLongLong() + 1;
    if (dao::Status s =
            db->execute(QStringLiteral("UPDATE [tblInvoiceDetails] SET [InvoiceNumber]=? WHERE [ID]=?;"), {number, id});
        !s)
        return fail(s.error());
    if (dao::Status s = db->commitTrans(); !s)
        return fail(s.error());
    return number;
}

QVariant rowField(const QVariantMap& row, const char* name)
{
    const QString key = QString::fromLatin1(name);
    // QVariantMap looks keys up by exact case, so the keys are walked instead; the first match in
    // key order wins.
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        if (it.key().compare(key, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return {};
}

QString rowText(const QVariantMap& row, const char* name)
{
    const QVariant v = rowField(row, name);
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double)
        return vb::numberText(v.toDouble());
    return v.toString();
}

} // namespace accounts
