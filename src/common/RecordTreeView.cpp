#include "common/RecordTreeView.h"

#include "data/Globals.h"

#include <QBrush>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <algorithm>
#include <optional>
#include <vector>

namespace common {

namespace {

// A node's item answers the roles of its node from the node itself, so that a book of 20,000 records makes one
// small item each and no list of role values per item. Any other role, and a header's bold font, is kept by
// the item as usual.
class RecordTreeItem final : public QTreeWidgetItem
{
public:
    RecordTreeItem(RecordTreeNode node, const QIcon& icon) : m_node(std::move(node)), m_icon(icon) {}

    QVariant data(int column, int role) const override
    {
        if (column == 0) {
            switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole:
                return m_node.text;
            case Qt::ForegroundRole:
                return QBrush(m_node.colour);
            case Qt::DecorationRole:
                return m_icon;
            case kRecordImageRole:
                return m_node.image;
            case kRecordTagRole:
                return m_node.tag;
            default:
                break;
            }
        }
        return QTreeWidgetItem::data(column, role);
    }

    void setData(int column, int role, const QVariant& value) override
    {
        if (column == 0) {
            switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole:
                m_node.text = value.toString();
                emitDataChanged();
                return;
            case Qt::ForegroundRole:
                m_node.colour = value.value<QBrush>().color();
                emitDataChanged();
                return;
            case Qt::DecorationRole:
                m_icon = value.value<QIcon>();
                emitDataChanged();
                return;
            case kRecordImageRole:
                m_node.image = value.toInt();
                emitDataChanged();
                return;
            case kRecordTagRole:
                m_node.tag = value.toString();
                emitDataChanged();
                return;
            default:
                break;
            }
        }
        QTreeWidgetItem::setData(column, role, value);
    }

private:
    RecordTreeNode m_node;
    QIcon m_icon;
};

} // namespace

std::optional<dao::Error> FillRecordTree(QTreeWidget& tree, const RecordTreeRequest& request,
                                         const RecordTreeIcons& icons)
{
    tree.setVisible(false);
    tree.clear();
    RecordTreeFill fill = BuildRecordTree(request);
    QFont bold = tree.font();
    bold.setBold(true);
    QList<QTreeWidgetItem*> items;
    items.reserve(fill.nodes.size());
    for (RecordTreeNode& node : fill.nodes) {
        const bool header = node.header;
        auto* item = new RecordTreeItem(std::move(node), header ? icons.group : icons.record);
        if (header)
            item->setFont(0, bold);
        items.append(item); // the tree takes them over below
    }
    tree.addTopLevelItems(items);
    tree.setVisible(true);
    return fill.error;
}

std::optional<dao::Error> FillRecordTree(QTreeWidget& tree, int grouping, const QString& databasePath,
                                         const QString& table, const QString& field, const RecordTreeIcons& icons)
{
    const data::AppGlobals& globals = data::appGlobals();
    return FillRecordTree(tree,
                          RecordTreeRequest{databasePath, table, field, treeGroupingFromNumber(grouping),
                                            globals.SectionCode, globals.ContactsUpperCase},
                          icons);
}

namespace {

bool sameNode(const RecordTreeNode& a, const RecordTreeNode& b)
{
    return a.header == b.header && a.image == b.image && a.text == b.text && a.tag == b.tag && a.colour == b.colour;
}

enum class Edit : char { Keep, Remove, Insert };

// The shortest edit script from `a` to `b` by Myers' method, when it takes at most `limit` removals and
// inserts; none otherwise.
std::optional<std::vector<Edit>> shortestEdits(const QList<RecordTreeNode>& a, const QList<RecordTreeNode>& b,
                                               int limit)
{
    const int n = static_cast<int>(a.size());
    const int m = static_cast<int>(b.size());
    const int most = std::min(limit, n + m);
    const int offset = most + 1;
    std::vector<int> v(static_cast<std::size_t>(2 * most + 3), 0);
    std::vector<std::vector<int>> trace;
    const auto at = [&offset](std::vector<int>& row, int k) -> int& {
        return row[static_cast<std::size_t>(k + offset)];
    };
    for (int d = 0; d <= most; ++d) {
        trace.push_back(v);
        for (int k = -d; k <= d; k += 2) {
            int x = (k == -d || (k != d && at(v, k - 1) < at(v, k + 1))) ? at(v, k + 1) : at(v, k - 1) + 1;
            int y = x - k;
            while (x < n && y < m && sameNode(a[x], b[y])) {
                ++x;
                ++y;
            }
            at(v, k) = x;
            if (x < n || y < m)
                continue;
            // Walks back from the end through the rows of each step.
            std::vector<Edit> edits;
            int cx = n;
            int cy = m;
            for (int back = d; back > 0; --back) {
                std::vector<int>& before = trace[static_cast<std::size_t>(back)];
                const int ck = cx - cy;
                const bool down = ck == -back || (ck != back && at(before, ck - 1) < at(before, ck + 1));
                const int pk = down ? ck + 1 : ck - 1;
                const int px = at(before, pk);
                const int py = px - pk;
                for (; cx > (down ? px : px + 1) && cy > (down ? py + 1 : py); --cx, --cy)
                    edits.push_back(Edit::Keep);
                edits.push_back(down ? Edit::Insert : Edit::Remove);
                cx = px;
                cy = py;
            }
            for (; cx > 0 && cy > 0; --cx, --cy)
                edits.push_back(Edit::Keep);
            std::reverse(edits.begin(), edits.end());
            return edits;
        }
    }
    return std::nullopt;
}

} // namespace

void ApplyTreeNodes(QTreeWidget& tree, const QList<RecordTreeNode>& shown, const QList<RecordTreeNode>& wanted,
                    const std::function<QTreeWidgetItem*(const RecordTreeNode&)>& makeItem)
{
    // A few records changed touch a few places; more than that is cheaper to make anew.
    constexpr int kMostEdits = 64;
    const std::optional<std::vector<Edit>> edits = tree.topLevelItemCount() == shown.size() && !shown.isEmpty()
                                                       ? shortestEdits(shown, wanted, kMostEdits)
                                                       : std::nullopt;
    if (!edits) {
        tree.clear();
        QList<QTreeWidgetItem*> items;
        items.reserve(wanted.size());
        for (const RecordTreeNode& node : wanted)
            items.append(makeItem(node));
        tree.addTopLevelItems(items);
        return;
    }
    int row = 0;
    qsizetype next = 0;
    for (const Edit edit : *edits) {
        switch (edit) {
        case Edit::Keep:
            ++row;
            ++next;
            break;
        case Edit::Remove:
            delete tree.takeTopLevelItem(row);
            break;
        case Edit::Insert:
            tree.insertTopLevelItem(row++, makeItem(wanted[next++]));
            break;
        }
    }
}

void SelectTreeNode(QTreeWidget& tree, const QString& recordId)
{
    const int count = tree.topLevelItemCount();
    if (count == 0)
        return;
    QTreeWidgetItem* chosen = tree.topLevelItem(0);
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* item = tree.topLevelItem(i);
        if (item->data(0, kRecordTagRole).toString() == recordId) {
            chosen = item;
            break;
        }
    }
    tree.setCurrentItem(chosen);
    chosen->setSelected(true);
    tree.scrollToItem(chosen);
}

} // namespace common
