#include "data/CardLinks.h"

#include "data/FieldMerge.h"
#include "data/SchemaTables.h"
#include "data/TableCreator.h"
#include "platform/TextCut.h"
#include "platform/dao/RowView.h"

namespace data {

namespace {

constexpr char kTable[] = "CardLinks";

// The contact's ID (one row each), the card's file relative to the folder, and the agreed state.
constexpr FieldSpec kFields[] = {
    {"ID", FieldAdder::AddLongField},
    {"CARDFILE", FieldAdder::AddTextField, 255},
    {"BASE", FieldAdder::AddMemoField},
};
constexpr IndexFieldSpec kOnId[] = {{"ID"}};
constexpr IndexSpec kIndexes[] = {{"PrimaryKey", true, true, true, false, kOnId}};
constexpr TableSpec kSpec{kTable, kFields, kIndexes, false};

dao::Result<bool> hasTable(dao::Database& db)
{
    const dao::Result<dao::TableDef> def = db.tableDef(QLatin1String(kTable));
    if (def)
        return true;
    if (def.number() == dao::Err::ItemNotFound)
        return false;
    return def.error();
}

CardLink linkOf(const dao::RowView& row, int file, int base)
{
    return CardLink{row.text(file), row.isNull(base) ? std::nullopt : baseOfText(row.text(base))};
}

} // namespace

QString baseText(const QVariantMap& base)
{
    return QString::fromLatin1(encodeFields(base).toBase64());
}

std::optional<QVariantMap> baseOfText(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    return decodeFields(QByteArray::fromBase64(text.toLatin1()));
}

dao::Status ensureCardLinks(dao::Database& db)
{
    const dao::Result<bool> present = hasTable(db);
    if (!present)
        return present.status();
    if (*present)
        return {};
    const dao::Result<dao::TableDef> def = createTableDef(kSpec, [] { return false; });
    if (!def)
        return def.status();
    return db.appendTableDef(*def);
}

dao::Result<std::optional<CardLink>> readCardLink(dao::Database& db, qint64 id)
{
    const dao::Result<bool> present = hasTable(db);
    if (!present)
        return present.error();
    std::optional<CardLink> out;
    if (!*present)
        return out;
    const dao::Status read = db.forEachRow(QStringLiteral("SELECT [CARDFILE],[BASE] FROM [CardLinks] WHERE [ID]=?"),
                                           {id}, [&out](const dao::RowView& row) { out = linkOf(row, 0, 1); });
    if (!read)
        return read.error();
    return out;
}

dao::Result<QHash<qint64, CardLink>> readCardLinks(dao::Database& db)
{
    const dao::Result<bool> present = hasTable(db);
    if (!present)
        return present.error();
    QHash<qint64, CardLink> out;
    if (!*present)
        return out;
    const dao::Status read =
        db.forEachRow(QStringLiteral("SELECT [ID],[CARDFILE],[BASE] FROM [CardLinks]"), {},
                      [&out](const dao::RowView& row) { out.insert(row.integer(0), linkOf(row, 1, 2)); });
    if (!read)
        return read.error();
    return out;
}

dao::Status storeCardLink(dao::Database& db, qint64 id, const CardLink& link)
{
    if (dao::Status made = ensureCardLinks(db); !made)
        return made;
    return db.execute(
        QStringLiteral("INSERT OR REPLACE INTO [CardLinks] ([ID],[CARDFILE],[BASE]) VALUES (?,?,?)"),
        {id, platform::cutToWidth(link.file, 255), link.base ? QVariant(baseText(*link.base)) : QVariant()});
}

dao::Status storePendingCardLink(dao::Database& db, qint64 id, const CardLink& link)
{
    if (dao::Status s =
            db.execute(QStringLiteral("UPDATE [CONTACTS] SET [LastModificationTime]='' WHERE [ID]=?"), {id});
        !s)
        return s;
    return storeCardLink(db, id, link);
}

dao::Status storeCardLinkText(dao::Database& db, qint64 id, const QString& file, const QString& base)
{
    return db.execute(QStringLiteral("INSERT OR REPLACE INTO [CardLinks] ([ID],[CARDFILE],[BASE]) VALUES (?,?,?)"),
                      {id, platform::cutToWidth(file, 255), base.isEmpty() ? QVariant() : QVariant(base)});
}

dao::Status dropCardLinks(dao::Database& db, const QList<qint64>& ids)
{
    const dao::Result<bool> present = hasTable(db);
    if (!present)
        return present.status();
    if (!*present)
        return {};
    for (const qint64 id : ids) {
        if (dao::Status s = db.execute(QStringLiteral("DELETE FROM [CardLinks] WHERE [ID]=?"), {id}); !s)
            return s;
    }
    return {};
}

} // namespace data
