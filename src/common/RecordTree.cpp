#include "common/RecordTree.h"

#include "common/DbValues.h"
#include "common/TextHelpers.h"
#include "data/basDatabase.h"
#include "platform/NameOrder.h"

#include <array>
#include <utility>

namespace common {

namespace {

const QColor kGroupRed(255, 0, 0);
const QColor kGroupBlue(0, 0, 255);
const QColor kRecordBlack(0, 0, 0);

// A record's text in capitals. Names are mostly plain ASCII, whose letters change without the Unicode tables: a
// tree of 20,000 records capitalises every one at each fill.
QString upperCase(const QString& text)
{
    QString upper(text.size(), Qt::Uninitialized);
    char16_t* to = reinterpret_cast<char16_t*>(upper.data());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80)
            return text.toUpper();
        *to++ = u >= u'a' && u <= u'z' ? char16_t(u - (u'a' - u'A')) : u;
    }
    return upper;
}

class TreeBuilder
{
public:
    explicit TreeBuilder(const RecordTreeRequest& request) : m_request(request) {}

    RecordTreeFill build()
    {
        auto opened = db::open(m_request.databasePath);
        if (!opened) {
            m_fill.error = opened.error();
            return m_fill;
        }
        m_db = &*opened;
        switch (m_request.grouping) {
        case TreeGrouping::ByCategory:
            byGroupField(QStringLiteral("CATEGORY"), kGroupRed, m_request.field);
            break;
        case TreeGrouping::ByField:
            byGroupField(m_request.field, kGroupBlue, QString());
            break;
        case TreeGrouping::ByInitial:
            byInitial();
            break;
        }
        m_db = nullptr;
        return m_fill;
    }

private:
    QString table() const { return bracketed(m_request.table); }
    static QString bracketed(const QString& name) { return u'[' + name + u']'; }

    void note(const dao::Error& error)
    {
        if (!m_fill.error)
            m_fill.error = error;
    }

    // The record's shown text in the case the books use.
    QString recordText(const QVariant& value) const
    {
        const QString text = db::text(value);
        return m_request.upperCase ? upperCase(text) : ProperCaseName(text, m_request.sectionCode);
    }

    // The value of a column found once by name; Null for a column the read lacks.
    static QVariant column(const dao::Recordset& rows, int index)
    {
        return index < 0 ? QVariant() : rows.value(index).valueOr(QVariant());
    }

    void addHeader(const QString& text, const QColor& colour)
    {
        m_fill.nodes.append(RecordTreeNode{text, true, colour, 1, QString()});
    }

    std::optional<dao::Recordset> query(const QString& sql, const QVariantList& params = {})
    {
        auto rows = m_db->openRecordset(sql, dao::RecordsetType::Snapshot, params);
        if (!rows) {
            note(rows.error());
            return std::nullopt;
        }
        return std::move(rows).value();
    }

    // Groups by the distinct non-empty values of `groupField`, in one read ordered by the group and then by the
    // shown field (for grouping by category) or the engine's order (grouping by field, where both are the same
    // field). Text values compare case-folded, so rows whose values differ only in case share a group,
    // headed by the value the read gives first.
    void byGroupField(const QString& groupField, const QColor& headerColour, const QString& shownField)
    {
        const bool byField = shownField.isEmpty();
        const bool titled = m_request.sectionCode == QLatin1String("K") ||
                            m_request.sectionCode == QLatin1String("R") || m_request.sectionCode == QLatin1String("U");
        const QString nameField = byField ? (titled ? QStringLiteral("TITLE") : groupField) : shownField;
        QStringList fields{QStringLiteral("[ID]"), bracketed(groupField)};
        if (nameField.compare(groupField, Qt::CaseInsensitive) != 0)
            fields.append(bracketed(nameField));
        const QString group = bracketed(groupField);
        std::optional<dao::Recordset> rows =
            query(QStringLiteral("SELECT %1 FROM %2 WHERE %3<>'' ORDER BY %3,%4,[ID]")
                      .arg(fields.join(u','), table(), group, bracketed(byField ? groupField : shownField)));
        if (!rows) {
            groupHeadersOnly(group, headerColour);
            return;
        }
        if (rows->recordCount() == 0 || !rows->moveFirst())
            return;
        const int idColumn = rows->fieldIndex(QStringLiteral("ID"));
        const int groupColumn = rows->fieldIndex(groupField);
        const int nameColumn = rows->fieldIndex(nameField);
        m_fill.nodes.reserve(m_fill.nodes.size() + rows->recordCount());
        std::optional<QString> header;
        QString headerFolded;
        while (!rows->eof()) {
            const QString value = db::text(column(*rows, groupColumn));
            // Rows of one group mostly carry the same text: only a different one is folded to compare.
            if (!header || (value != *header && value.toCaseFolded() != headerFolded)) {
                header = value;
                headerFolded = value.toCaseFolded();
                addHeader(value, headerColour);
            }
            m_fill.nodes.append(RecordTreeNode{recordText(column(*rows, nameColumn)), false, kRecordBlack, 2,
                                               db::text(column(*rows, idColumn))});
            if (!rows->moveNext())
                break;
        }
    }

    // When the records cannot be read (a shown field the table lacks), the groups still show, empty.
    void groupHeadersOnly(const QString& group, const QColor& headerColour)
    {
        std::optional<dao::Recordset> groups =
            query(QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1<>'' ORDER BY %1").arg(group, table()));
        if (!groups || groups->recordCount() == 0 || !groups->moveFirst())
            return;
        while (!groups->eof()) {
            addHeader(db::text(groups->value(0).valueOr(QVariant())), headerColour);
            if (!groups->moveNext())
                break;
        }
    }

    // One ordered read of the table, grouped by initial in memory: digits 0-9 (their records show the TITLE
    // whatever field is passed; the inventory, which has none, takes them as other initials), then the letters A-Z in
    // either case, then every other initial under one heading.
    // Rows keep the read's order inside their group, as one query per initial would give them.
    void byInitial()
    {
        const bool digits = m_request.table.toUpper() != QLatin1String("INVENTORY");
        // Only the columns the tree shows: a book's notes and pictures stay on disk.
        QStringList fields{QStringLiteral("[ID]")};
        if (m_request.field.compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0)
            fields.append(bracketed(m_request.field));
        if (digits && m_request.field.compare(QLatin1String("TITLE"), Qt::CaseInsensitive) != 0) {
            const dao::Result<QStringList> names = m_db->fieldNames(m_request.table);
            if (names && names->contains(QStringLiteral("TITLE"), Qt::CaseInsensitive))
                fields.append(QStringLiteral("[TITLE]"));
        }
        std::optional<dao::Recordset> rows = query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                                       .arg(fields.join(u','), table(), bracketed(m_request.field)));
        data::RefreshDbCache();
        if (!rows || rows->recordCount() == 0 || !rows->moveFirst())
            return;
        const int idColumn = rows->fieldIndex(QStringLiteral("ID"));
        const int nameColumn = rows->fieldIndex(m_request.field);
        const int titleColumn = rows->fieldIndex(QStringLiteral("TITLE"));
        std::array<QList<RecordTreeNode>, 37> groups; // 0-9, then A-Z, then every other initial
        while (!rows->eof()) {
            const QVariant shown = column(*rows, nameColumn);
            const QString name = db::text(shown);
            const QChar initial = name.isEmpty() ? QChar() : name.front();
            const QString id = db::text(column(*rows, idColumn));
            if (digits && initial >= u'0' && initial <= u'9') {
                groups[static_cast<std::size_t>(initial.unicode() - u'0')].append(
                    RecordTreeNode{recordText(column(*rows, titleColumn)), false, kRecordBlack, 2, id});
            } else {
                const int letter = initialLetter(name);
                groups[static_cast<std::size_t>(letter >= 0 ? 10 + letter : 36)].append(
                    RecordTreeNode{recordText(shown), false, kRecordBlack, 2, id});
            }
            if (!rows->moveNext())
                break;
        }
        m_fill.nodes.reserve(m_fill.nodes.size() + rows->recordCount() + qsizetype(groups.size()));
        for (std::size_t i = 0; i < groups.size(); ++i) {
            if (groups[i].isEmpty())
                continue;
            const auto head = static_cast<char16_t>(i < 10 ? u'0' + i : u'A' + (i - 10));
            addHeader(i < 36 ? QString(QChar(head)) : otherInitialsHeading(), kGroupRed);
            m_fill.nodes.append(std::move(groups[i]));
        }
    }

    const RecordTreeRequest& m_request;
    dao::Database* m_db = nullptr;
    RecordTreeFill m_fill;
};

} // namespace

int initialLetter(const QString& name)
{
    if (name.isEmpty())
        return -1;
    // The letter the name's order key begins with, so a name stands under the letter it is listed among: Š under S,
    // Æ under A, Ø under O.
    if (const char16_t c = name.front().unicode(); c < 0x80) {
        const char16_t small = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
        return small >= u'a' && small <= u'z' ? int(small - u'a') : -1;
    }
    const qsizetype first = name.size() > 1 && name.at(0).isHighSurrogate() && name.at(1).isLowSurrogate() ? 2 : 1;
    const QString key = platform::nameOrderKey(QStringView(name).first(first));
    const char16_t letter = key.isEmpty() ? u'\0' : key.front().unicode();
    return letter >= u'a' && letter <= u'z' ? int(letter - u'a') : -1;
}

QString otherInitialsHeading()
{
    return QStringLiteral("#");
}

TreeGrouping treeGroupingFromNumber(int number)
{
    switch (number) {
    case 2:
        return TreeGrouping::ByCategory;
    case 3:
        return TreeGrouping::ByField;
    default:
        return TreeGrouping::ByInitial;
    }
}

RecordTreeFill BuildRecordTree(const RecordTreeRequest& request)
{
    return TreeBuilder(request).build();
}

} // namespace common
