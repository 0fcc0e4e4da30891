#include "common/RecordTree.h"

#include "common/DbValues.h"
#include "common/TextHelpers.h"
#include "data/basDatabase.h"

namespace common {

namespace {

const QColor kGroupRed(255, 0, 0);
const QColor kGroupBlue(0, 0, 255);
const QColor kRecordBlack(0, 0, 0);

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
        return m_request.upperCase ? text.toUpper() : ProperCaseName(text, m_request.sectionCode);
    }

    void addHeader(const QString& text, const QColor& colour)
    {
        m_fill.nodes.append(RecordTreeNode{text, true, colour, 1, QString()});
    }

    // One record node per row, in the rows' order, named by `nameField`.
    void addRecords(dao::Recordset& rs, const QString& nameField)
    {
        if (rs.recordCount() == 0 || !rs.moveFirst())
            return;
        while (!rs.eof()) {
            m_fill.nodes.append(RecordTreeNode{recordText(rs.get(nameField)), false, kRecordBlack, 2,
                                               db::text(rs.get(QStringLiteral("ID")))});
            if (!rs.moveNext())
                break;
        }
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

    // Groups by the distinct non-empty values of `groupField`; records ordered by the shown field (for
    // grouping by category) or in the engine's order (grouping by field, where both are the same field).
    void byGroupField(const QString& groupField, const QColor& headerColour, const QString& shownField)
    {
        const QString group = bracketed(groupField);
        std::optional<dao::Recordset> groups =
            query(QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1<>'' ORDER BY %1").arg(group, table()));
        if (!groups || groups->recordCount() == 0 || !groups->moveFirst())
            return;
        const bool byField = shownField.isEmpty();
        const bool titled = m_request.sectionCode == QLatin1String("K") ||
                            m_request.sectionCode == QLatin1String("R") || m_request.sectionCode == QLatin1String("U");
        const QString nameField = byField ? (titled ? QStringLiteral("TITLE") : groupField) : shownField;
        const QString order = bracketed(byField ? groupField : shownField);
        while (!groups->eof()) {
            const QString value = db::text(groups->value(0).valueOr(QVariant()));
            addHeader(value, headerColour);
            if (std::optional<dao::Recordset> rows =
                    query(QStringLiteral("SELECT * FROM %1 WHERE %2=? ORDER BY %3").arg(table(), group, order),
                          {db::textParam(value)}))
                addRecords(*rows, nameField);
            if (!groups->moveNext())
                break;
        }
    }

    void byInitial()
    {
        const QString field = bracketed(m_request.field);
        const QString sql =
            QStringLiteral("SELECT * FROM %1 WHERE substr(%2,1,1)=? COLLATE NOCASE ORDER BY %2").arg(table(), field);
        // Digit groups show the TITLE whatever field is passed; the inventory, which has none, skips them.
        if (m_request.table.toUpper() != QLatin1String("INVENTORY")) {
            for (char digit = '0'; digit <= '9'; ++digit)
                initialGroup(sql, QChar::fromLatin1(digit), QStringLiteral("TITLE"));
        }
        for (char letter = 'A'; letter <= 'Z'; ++letter)
            initialGroup(sql, QChar::fromLatin1(letter), m_request.field);
    }

    void initialGroup(const QString& sql, QChar initial, const QString& nameField)
    {
        std::optional<dao::Recordset> rows = query(sql, {QString(initial)});
        data::RefreshDbCache();
        if (!rows || rows->recordCount() == 0)
            return;
        addHeader(QString(initial), kGroupRed);
        addRecords(*rows, nameField);
    }

    const RecordTreeRequest& m_request;
    dao::Database* m_db = nullptr;
    RecordTreeFill m_fill;
};

} // namespace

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
