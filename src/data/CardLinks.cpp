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
#include <deque>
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
// The same, but a value may hold another field's value by reference: a backslash and the character U+0100 plus the
// field's number ("Jana Novák" as the first name, a space and the last name; the book's key as the card's file-as),
// where that field's value is written out in the same text. Only a text that holds a reference has this head.
constexpr char kSharedHead[] = "~B3\n";
constexpr qsizetype kHeadSize = qsizetype(std::size(kCompactHead)) - 1;
constexpr char16_t kFirstReference = 0x100;
// A value shorter than this is never looked for in another: a reference costs three octets.
constexpr qsizetype kLeastShared = 4;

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

void appendEscapedChar(QString& out, QChar c)
{
    if (c == u'\\')
        out += QLatin1String("\\\\");
    else if (c == u'\n')
        out += QLatin1String("\\n");
    else
        out += c;
}

void appendEscaped(QString& out, QStringView value)
{
    if (!value.contains(u'\\') && !value.contains(u'\n')) { // most values: taken whole
        out += value;
        return;
    }
    for (const QChar c : value)
        appendEscapedChar(out, c);
}

} // namespace

// One field of a text being made: its number in kKeys (-1: written by name) and its value.
struct BaseTextLine
{
    qsizetype number;
    QStringView key;
    QStringView value;
    bool nested;
};

namespace {

using Line = BaseTextLine;

// `value` as references to the values of `sources` (numbered fields written out) and characters between, where that
// is shorter than the value itself; none otherwise. The longest source that starts at a place is taken there.
std::optional<QString> sharedValue(QStringView value, const QVarLengthArray<const Line*, 32>& sources)
{
    QString out;
    qsizetype saved = 0;
    for (qsizetype at = 0; at < value.size();) {
        const Line* best = nullptr;
        const QStringView rest = value.sliced(at);
        // Looked at for every character of every value of every agreed state a run makes: a source is compared
        // whole only where its first character is this one.
        const QChar first = rest.front();
        for (const Line* source : sources) {
            if (source->value.front() == first && source->value.size() <= rest.size() &&
                (!best || source->value.size() > best->value.size()) && rest.startsWith(source->value))
                best = source;
        }
        if (best) {
            out += u'\\';
            out += QChar(char16_t(kFirstReference + best->number));
            saved += best->value.size() - 2;
            at += best->value.size();
        } else {
            appendEscapedChar(out, value.at(at++));
        }
    }
    if (saved <= 0)
        return std::nullopt;
    return out;
}

// The text of `lines`, given in the map's order; none for a key the text cannot hold.
std::optional<QString> textOfLines(const QVarLengthArray<Line, 112>& lines)
{
    // The values another may hold: each at least kLeastShared long, shortest first; a value that is not made of
    // shorter ones is written out and may be held by the longer ones after it.
    QVarLengthArray<const Line*, 112> byLength;
    for (const Line& line : lines) {
        if (!line.nested && line.number >= 0 && line.value.size() >= kLeastShared)
            byLength.append(&line);
    }
    std::stable_sort(byLength.begin(), byLength.end(),
                     [](const Line* a, const Line* b) { return a->value.size() < b->value.size(); });
    QVarLengthArray<const Line*, 32> sources;
    QHash<const Line*, QString> shared;
    for (const Line* line : byLength) {
        if (std::optional<QString> made = sharedValue(line->value, sources))
            shared.insert(line, *std::move(made));
        else
            sources.append(line);
    }
    QString out = QLatin1String(shared.isEmpty() ? kCompactHead : kSharedHead);
    out.reserve(512);
    for (const Line& line : lines) {
        if (!line.nested && line.value.isEmpty() && line.number >= 0 && line.number < kTermCount)
            continue;
        if (line.nested)
            out += u'@';
        if (line.number >= 0) {
            // Written for every line of every base a run makes: the digits without a string of their own.
            char digits[20];
            const auto written = std::to_chars(std::begin(digits), std::end(digits), line.number).ptr;
            out += QLatin1StringView(digits, written - digits);
        } else if (line.key.contains(u'\t') || line.key.contains(u'\n')) {
            return std::nullopt;
        } else {
            (out += u'\'') += line.key;
        }
        out += u'\t';
        if (const auto made = shared.constFind(&line); made != shared.cend())
            out += *made;
        else
            appendEscaped(out, line.value);
        out += u'\n';
    }
    return out;
}

Line lineOf(QStringView key, QStringView value, bool nested)
{
    return Line{keyNumbers().byView.value(key, -1), key, value, nested};
}

// None for a value of another kind than text or a set of fields, which the older form keeps.
std::optional<QString> compactText(const QVariantMap& base)
{
    QVarLengthArray<Line, 112> lines;
    QList<QString> values; // the texts the lines view
    values.reserve(base.size());
    for (auto it = base.cbegin(); it != base.cend(); ++it) {
        const QVariant& v = it.value();
        if (v.typeId() == QMetaType::QVariantMap) {
            std::optional<QString> inner = compactText(v.toMap());
            if (!inner)
                return std::nullopt;
            values << *std::move(inner);
            lines.append(lineOf(it.key(), values.constLast(), true));
        } else if (!v.isValid() || v.typeId() == QMetaType::QString) {
            values << v.toString();
            lines.append(lineOf(it.key(), values.constLast(), false));
        } else {
            return std::nullopt;
        }
    }
    return textOfLines(lines);
}

// The value of a line as written (between its tab and its break), its escapes read. A value holding a reference, where
// `shared` allows them, is left as written, for resolveShared. False for a cut escape.
bool readValue(QStringView raw, bool shared, QString& value, bool& referring)
{
    referring = false;
    if (!raw.contains(u'\\')) { // most values hold no escape: taken whole
        value = raw.toString();
        return true;
    }
    value.clear();
    value.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != u'\\') {
            value += raw[i];
            continue;
        }
        if (++i == raw.size())
            return false;
        if (shared && raw[i].unicode() >= kFirstReference) {
            referring = true;
            value = raw.toString();
            return true;
        }
        value += raw[i] == u'n' ? QChar(u'\n') : raw[i];
    }
    return true;
}

// A value as written that holds references, read: each reference becomes the value of the field it names, which must
// be written out in the same text.
std::optional<QString> resolveShared(QStringView raw, const QList<QString>& written, const QList<bool>& present)
{
    QString out;
    out.reserve(raw.size() * 2);
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != u'\\') {
            out += raw[i];
            continue;
        }
        if (++i == raw.size())
            return std::nullopt;
        if (raw[i].unicode() >= kFirstReference) {
            const qsizetype number = raw[i].unicode() - kFirstReference;
            if (number >= present.size() || !present.at(number))
                return std::nullopt;
            out += written.at(number);
        } else {
            out += raw[i] == u'n' ? QChar(u'\n') : raw[i];
        }
    }
    return out;
}

std::optional<QVariantMap> compactBase(QStringView text, bool shared)
{
    const KeyNumbers& numbers = keyNumbers();
    QVariantMap out;
    // Every term, each put at the end in the map's order: a base is read for every contact an import lists.
    for (const QString& term : numbers.sortedTerms)
        out.insert(out.cend(), term, QString());
    // The values written out, by number, that a reference may name; and the fields whose values refer.
    QList<QString> written;
    QList<bool> present;
    QList<std::pair<QString, QString>> referring;
    if (shared) {
        written.resize(numbers.names.size());
        present.resize(numbers.names.size());
    }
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
        qsizetype number = -1;
        if (key.startsWith(u'\'')) {
            name = key.mid(1).toString();
        } else {
            bool ok = false;
            number = key.toInt(&ok);
            if (!ok || number < 0 || number >= numbers.names.size())
                return std::nullopt;
            name = numbers.names.at(number);
        }
        const qsizetype end = text.indexOf(u'\n', tab + 1);
        if (end < 0)
            return std::nullopt; // every line ends with its break: a cut text is no base
        QString value;
        bool refers = false;
        if (!readValue(text.sliced(tab + 1, end - tab - 1), shared && !nested, value, refers))
            return std::nullopt;
        at = end + 1;
        if (nested) {
            const bool innerShared = value.startsWith(QLatin1String(kSharedHead));
            if (!innerShared && !value.startsWith(QLatin1String(kCompactHead)))
                return std::nullopt;
            std::optional<QVariantMap> inner = compactBase(QStringView(value).mid(kHeadSize), innerShared);
            if (!inner)
                return std::nullopt;
            out.insert(name, *inner);
        } else if (refers) {
            referring.append({std::move(name), std::move(value)});
        } else {
            if (shared && number >= 0) {
                written[number] = value;
                present[number] = true;
            }
            out.insert(name, value);
        }
    }
    for (const auto& [name, value] : std::as_const(referring)) {
        std::optional<QString> whole = resolveShared(value, written, present);
        if (!whole)
            return std::nullopt;
        out.insert(name, *std::move(whole));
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

struct BaseText::Lines
{
    QVarLengthArray<Line, 112> lines;
    std::deque<QString> kept; // the values given as texts of their own, which the lines view: never moved
};

BaseText::BaseText() : m_lines(std::make_unique<Lines>()) {}

BaseText::~BaseText() = default;

void BaseText::add(QStringView key, QStringView value)
{
    m_lines->lines.append(lineOf(key, value, false));
}

void BaseText::add(QStringView key, QString value)
{
    add(key, QStringView(m_lines->kept.emplace_back(std::move(value))));
}

std::optional<QString> BaseText::take()
{
    return textOfLines(m_lines->lines);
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
        return compactBase(QStringView(text).mid(kHeadSize), false);
    if (text.startsWith(QLatin1String(kSharedHead)))
        return compactBase(QStringView(text).mid(kHeadSize), true);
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
