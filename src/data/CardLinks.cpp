#include "data/CardLinks.h"

#include "data/FieldMerge.h"
#include "data/SchemaTables.h"
#include "data/TableCreator.h"
#include "data/basDatabase.h"
#include "platform/LastingText.h"
#include "platform/TextCut.h"
#include "platform/dao/RowView.h"

#include <algorithm>
#include <charconv>
#include <iterator>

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

// The agreed state as the table keeps it: one line a field, "<key>\t<value>", the key by its number in kKeys where it
// has one, else "'" and its name; a field whose value is a set of fields (a write about to be made) has "@" before
// its key and the set's own text as its value. A line break or backslash in a value is written "\n" or "\\". A field
// of kKeys left out is "" (an agreed field the card did not hold); every other field is written, empty or not.
constexpr char kCompactHead[] = "~B2\n";

// The fields by their numbers in the text. Only ever added to at the end: a number once written keeps its field.
constexpr const char* kKeys[] = {
    // The card's terms: "" when left out.
    "LASTNAME", "FIRSTNAME", "MIDDLENAME", "TITLE", "SUFFIX", "FULLNAME", "OWNFULLNAME", "COMPANYNAME", "DEPARTMENT",
    "NICKNAME", "JOBTITLE", "PROFESSION", "WEBPAGE", "PERSONALHOMEPAGE", "EMAIL1ADDRESS", "EMAIL2ADDRESS",
    "EMAIL3ADDRESS", "HOMETELEPHONENUMBER", "HOME2TELEPHONENUMBER", "HOMEFAXNUMBER", "BUSINESSTELEPHONENUMBER",
    "BUSINESS2TELEPHONENUMBER", "MOBILETELEPHONENUMBER", "CARTELEPHONENUMBER", "PAGERNUMBER", "ISDNNUMBER",
    "PRIMARYTELEPHONENUMBER", "ASSISTANTTELEPHONENUMBER", "CALLBACKTELEPHONENUMBER", "RADIOTELEPHONENUMBER",
    "TELEXNUMBER", "OTHERTELEPHONENUMBER", "OTHERFAXNUMBER", "GOVERNMENTIDNUMBER", "ASSISTANTNAME", "CHILDREN",
    "SPOUSE", "MANAGERNAME", "HOBBY", "LANGUAGE", "FTPSITE", "OFFICELOCATION", "SORTNAME", "EMAIL1DISPLAYNAME",
    "EMAIL2DISPLAYNAME", "EMAIL3DISPLAYNAME", "CONTACT", "BODY", "BUSINESSHOMEPAGE", "BUSINESSFAXNUMBER",
    "COMPANYMAINTELEPHONENUMBER", "HOMEADDRESS", "BUSINESSADDRESS", "MAILINGADDRESS", "OTHERADDRESS",
    "INTERNETFREEBUSYADDRESS", "IMADDRESS", "INITIALS", "COMPANIES", "CUSTOMERID", "COMPUTERNETWORKNAME",
    "CONVERSATIONTOPIC", "FORMDESCRIPTION", "NETMEETINGALIAS", "NETMEETINGSERVER", "ORGANIZATIONALIDNUMBER",
    "REFERREDBY", "SUBJECT", "ANNIVERSARY", "CATEGORIES", "KIND", "HOMEADDRESSPOSTOFFICEBOX", "HOMEADDRESSSTREET",
    "HOMEADDRESSCITY", "HOMEADDRESSSTATE", "HOMEADDRESSPOSTALCODE", "HOMEADDRESSCOUNTRY",
    "BUSINESSADDRESSPOSTOFFICEBOX", "BUSINESSADDRESSSTREET", "BUSINESSADDRESSCITY", "BUSINESSADDRESSSTATE",
    "BUSINESSADDRESSPOSTALCODE", "BUSINESSADDRESSCOUNTRY", "MAILINGADDRESSPOSTOFFICEBOX", "MAILINGADDRESSSTREET",
    "MAILINGADDRESSCITY", "MAILINGADDRESSSTATE", "MAILINGADDRESSPOSTALCODE", "MAILINGADDRESSCOUNTRY",
    "OTHERADDRESSPOSTOFFICEBOX", "OTHERADDRESSSTREET", "OTHERADDRESSCITY", "OTHERADDRESSSTATE",
    "OTHERADDRESSPOSTALCODE", "OTHERADDRESSCOUNTRY", "GENDER", "BIRTHDAY", "PHOTO",
    // The program's own: written even when empty, as their presence says something.
    "BOOK SORTNAME", "PENDING WRITE", "REPLACED FILE"};
constexpr qsizetype kTermCount = qsizetype(std::size(kKeys)) - 3;

struct KeyNumbers
{
    QHash<QStringView, qsizetype> byView; // a key's number, over `names`
    QList<QString> names;
    QStringList sortedTerms; // the terms in a map's order
};

const KeyNumbers& keyNumbers()
{
    static const KeyNumbers numbers = [] {
        KeyNumbers out;
        for (const char* key : kKeys) {
            out.names << platform::lastingText(QString::fromLatin1(key)); // copied into every base read
        }
        for (qsizetype i = 0; i < out.names.size(); ++i)
            out.byView.insert(QStringView(out.names.at(i)), i);
        out.sortedTerms = out.names.mid(0, kTermCount);
        out.sortedTerms.sort();
        return out;
    }();
    return numbers;
}

void appendEscaped(QString& out, QStringView value)
{
    if (!value.contains(u'\\') && !value.contains(u'\n')) { // most values: taken whole
        out += value;
        return;
    }
    for (const QChar c : value) {
        if (c == u'\\')
            out += QLatin1String("\\\\");
        else if (c == u'\n')
            out += QLatin1String("\\n");
        else
            out += c;
    }
}

// One field's line; false for a key the text cannot hold.
bool appendLine(QString& out, QStringView key, QStringView value, bool nested)
{
    const qsizetype number = keyNumbers().byView.value(key, -1);
    if (!nested && value.isEmpty() && number >= 0 && number < kTermCount)
        return true;
    if (nested)
        out += u'@';
    if (number >= 0) {
        // Written for every line of every base a run makes: the digits without a string of their own.
        char digits[20];
        const auto written = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
        out += QLatin1StringView(digits, written - digits);
    } else if (key.contains(u'\t') || key.contains(u'\n'))
        return false;
    else
        (out += u'\'') += key;
    out += u'\t';
    appendEscaped(out, value);
    out += u'\n';
    return true;
}

// None for a value of another kind than text or a set of fields, which the older form keeps.
std::optional<QString> compactText(const QVariantMap& base)
{
    QString out = QLatin1String(kCompactHead);
    out.reserve(512);
    for (auto it = base.cbegin(); it != base.cend(); ++it) {
        const QVariant& v = it.value();
        bool written = false;
        if (v.typeId() == QMetaType::QVariantMap) {
            const std::optional<QString> inner = compactText(v.toMap());
            written = inner && appendLine(out, it.key(), *inner, true);
        } else if (!v.isValid() || v.typeId() == QMetaType::QString) {
            written = appendLine(out, it.key(), v.toString(), false);
        }
        if (!written)
            return std::nullopt;
    }
    return out;
}

std::optional<QVariantMap> compactBase(QStringView text)
{
    const KeyNumbers& numbers = keyNumbers();
    QVariantMap out;
    // Every term, each put at the end in the map's order: a base is read for every contact an import lists.
    for (const QString& term : numbers.sortedTerms)
        out.insert(out.cend(), term, QString());
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype tab = text.indexOf(u'\t', at);
        if (tab < 0)
            return std::nullopt;
        QStringView key = text.mid(at, tab - at);
        const bool nested = key.startsWith(u'@');
        if (nested)
            key = key.mid(1);
        QString name;
        if (key.startsWith(u'\'')) {
            name = key.mid(1).toString();
        } else {
            bool ok = false;
            const int number = key.toInt(&ok);
            if (!ok || number < 0 || number >= numbers.names.size())
                return std::nullopt;
            name = numbers.names.at(number);
        }
        QString value;
        qsizetype i = tab + 1;
        const qsizetype end = text.indexOf(u'\n', i);
        if (end < 0)
            return std::nullopt; // every line ends with its break: a cut text is no base
        // Most values hold no escape: taken whole.
        if (!text.mid(i, end - i).contains(u'\\')) {
            value = text.mid(i, end - i).toString();
            i = end;
        }
        for (; i < text.size() && text[i] != u'\n'; ++i) {
            if (text[i] != u'\\') {
                value += text[i];
                continue;
            }
            if (++i == text.size())
                return std::nullopt;
            value += text[i] == u'n' ? QChar(u'\n') : text[i];
        }
        if (i == text.size())
            return std::nullopt;
        at = i + 1;
        if (nested) {
            if (!value.startsWith(QLatin1String(kCompactHead)))
                return std::nullopt;
            std::optional<QVariantMap> inner =
                compactBase(QStringView(value).mid(qsizetype(std::size(kCompactHead)) - 1));
            if (!inner)
                return std::nullopt;
            out.insert(name, *inner);
        } else {
            out.insert(name, value);
        }
    }
    return out;
}

CardLink linkOf(const dao::RowView& row, int file, int base)
{
    return CardLink{row.text(file), row.isNull(base) ? std::nullopt : baseOfText(row.text(base))};
}

} // namespace

QString baseText(const QVariantMap& base)
{
    if (std::optional<QString> text = compactText(base))
        return *text;
    return QString::fromLatin1(encodeFields(base).toBase64());
}

BaseText::BaseText() : m_text(QLatin1String(kCompactHead))
{
    m_text.reserve(512);
}

void BaseText::add(QStringView key, QStringView value)
{
    m_whole = m_whole && appendLine(m_text, key, value, false);
}

std::optional<QString> BaseText::take()
{
    if (!m_whole)
        return std::nullopt;
    return std::move(m_text);
}

QString baseTextOfTexts(const QList<std::pair<QStringView, QStringView>>& fields)
{
    BaseText text;
    for (const auto& [name, value] : fields)
        text.add(name, value);
    if (std::optional<QString> whole = text.take())
        return *std::move(whole);
    QVariantMap base;
    for (const auto& [name, value] : fields)
        base.insert(name.toString(), value.toString());
    return baseText(base);
}

std::optional<QVariantMap> baseOfText(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    if (text.startsWith(QLatin1String(kCompactHead)))
        return compactBase(QStringView(text).mid(qsizetype(std::size(kCompactHead)) - 1));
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

dao::Result<QHash<qint64, CardLinkText>> readCardLinkTexts(dao::Database& db, const QList<qint64>& ids)
{
    const dao::Result<bool> present = hasTable(db);
    if (!present)
        return present.error();
    QHash<qint64, CardLinkText> out;
    if (!*present || ids.isEmpty())
        return out;
    out.reserve(ids.size());
    const dao::Status read = forEachIdShare(ids, [&db, &out](const QString& marks, const QVariantList& params) {
        return db.forEachRow(
            QStringLiteral("SELECT [ID],[CARDFILE],[BASE] FROM [CardLinks] WHERE [ID] IN (%1)").arg(marks), params,
            [&out](const dao::RowView& row) {
                const qint64 id = row.integer(0);
                out.insert(id, CardLinkText{id, row.text(1), row.isNull(2) ? QString() : row.text(2)});
            });
    });
    if (!read)
        return read.error();
    return out;
}

CardLink linkOfText(const CardLinkText& text)
{
    return CardLink{text.file, baseOfText(text.base)};
}

dao::Result<QHash<qint64, CardLink>> readCardLinks(dao::Database& db, const QList<qint64>& ids)
{
    auto texts = readCardLinkTexts(db, ids);
    if (!texts)
        return texts.error();
    QHash<qint64, CardLink> out;
    out.reserve(texts->size());
    for (const CardLinkText& text : std::as_const(*texts))
        out.insert(text.id, linkOfText(text));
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

dao::Status storeCardLinkTexts(dao::Database& db, const QList<CardLinkText>& links)
{
    // Many rows a statement: a run that links thousands of contacts binds and steps once for each share.
    constexpr qsizetype kRowsAtOnce = 160; // three values a row, within what the engine binds at once
    const QString head = QStringLiteral("INSERT OR REPLACE INTO [CardLinks] ([ID],[CARDFILE],[BASE]) VALUES ");
    for (qsizetype begin = 0; begin < links.size(); begin += kRowsAtOnce) {
        const qsizetype count = std::min(kRowsAtOnce, links.size() - begin);
        QVariantList params;
        params.reserve(count * 3);
        for (qsizetype i = begin; i < begin + count; ++i) {
            const CardLinkText& link = links.at(i);
            params << link.id << platform::cutToWidth(link.file, 255)
                   << (link.base.isEmpty() ? QVariant() : QVariant(link.base));
        }
        QString rows = QStringLiteral("(?,?,?),").repeated(count);
        rows.chop(1);
        if (dao::Status s = db.execute(head + rows, params); !s)
            return s;
    }
    return {};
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
