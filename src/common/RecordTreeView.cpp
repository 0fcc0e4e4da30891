#include "common/RecordTreeView.h"

#include "data/Globals.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace common {

std::optional<dao::Error> FillRecordTree(QTreeWidget& tree, const RecordTreeRequest& request,
                                         const RecordTreeIcons& icons)
{
    tree.setVisible(false);
    tree.clear();
    const RecordTreeFill fill = BuildRecordTree(request);
    QList<QTreeWidgetItem*> items;
    items.reserve(fill.nodes.size());
    for (const RecordTreeNode& node : fill.nodes) {
        auto item = std::make_unique<QTreeWidgetItem>(QStringList{node.text});
        item->setForeground(0, node.colour);
        if (node.header) {
            QFont font = tree.font();
            font.setBold(true);
            item->setFont(0, font);
        }
        item->setIcon(0, node.header ? icons.group : icons.record);
        item->setData(0, kRecordImageRole, node.image);
        item->setData(0, kRecordTagRole, node.tag);
        items.append(item.release()); // the tree takes them over below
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
