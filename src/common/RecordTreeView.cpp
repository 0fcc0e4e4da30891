/*
 * Turns the node list of BuildRecordTree into the items of a QTreeWidget and moves the selection
 * to a record's node. The overload taking a grouping number makes a request from it and the
 * globals and passes that to the other overload, which adds one top-level item per node. The list
 * stays flat: a group is a header item followed by its records, not a parent. SelectTreeNode
 * compares the tag that the items answer from their node, so the tree has to be filled first.
 */
#include "common/RecordTreeView.h"

#include "data/Globals.h"

#include <QBrush>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <optional>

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
        // Display and edit role share one text. Roles not listed here, and other columns, fall
        // through to the base class.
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

    // Has to cover the same roles as data(): a value left to the base class for one of them would
    // be stored there but never read back. The base class announces its own changes, so the
    // branches that return early call emitDataChanged themselves.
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
                // Just the colour of the brush is kept; data() makes a new solid brush from it.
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
        // Read before the node is moved into its item, since the flag is needed again for the
        // font.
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

void SelectTreeNode(QTreeWidget& tree, const QString& recordId)
{
    const int count = tree.topLevelItemCount();
    if (count == 0)
        return;
    // The first node is the fallback and stays chosen when the loop finds no match. Tags are
    // compared as text, so "7" does not match "07", and the first match wins.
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
