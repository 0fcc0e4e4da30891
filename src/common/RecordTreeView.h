#pragma once

#include "common/RecordTree.h"

#include <QIcon>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

// The record books' tree control: filled from BuildRecordTree and kept on the record the form shows.
namespace common {

// The record's ID of a node is kept in column 0 under this role.
inline constexpr int kRecordTagRole = Qt::UserRole;
// The node's place in the form's image list (1 group, 2 record).
inline constexpr int kRecordImageRole = Qt::UserRole + 1;

// The form's two pictures: a group and a record.
struct RecordTreeIcons
{
    QIcon group;
    QIcon record;
};

// Rebuilds the tree while it is hidden and shows it again, whatever happened; a query that fails only leaves its
// rows out. Returns that first failure, if any, for the log.
std::optional<dao::Error> FillRecordTree(QTreeWidget& tree, const RecordTreeRequest& request,
                                         const RecordTreeIcons& icons = {});
// The same for the program's books: ContactsUpperCase and SectionCode of the globals.
std::optional<dao::Error> FillRecordTree(QTreeWidget& tree, int grouping, const QString& databasePath,
                                         const QString& table, const QString& field, const RecordTreeIcons& icons = {});

// Selects and scrolls to the node of the record, or the first node when none carries that ID (an empty ID
// too); an empty tree is left alone.
void SelectTreeNode(QTreeWidget& tree, const QString& recordId);

} // namespace common
