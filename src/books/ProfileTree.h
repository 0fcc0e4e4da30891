#pragma once

#include "common/RecordTree.h"
#include "platform/dao/Error.h"

#include <QList>
#include <QString>

// The profile book's tree: a flat list of red bold headers, each followed by its profiles, by the initial of the
// surname (A to Z; other initials are in no group) or by category.
namespace books {

struct ProfileTreeRow
{
    QString id;
    QString surname;
    QString names;
    QString category;
};

// A profile's entry: the surname, then ", " and the given names when there are any.
[[nodiscard]] QString profileEntryText(const QString& surname, const QString& names);

// The nodes from rows in surname, given-names order. By category the groups come in category order, letter case
// ignored as the database compares them; an empty category is in no group.
[[nodiscard]] QList<common::RecordTreeNode> profileTreeNodes(const QList<ProfileTreeRow>& rows, bool byCategory);

// Every profile of the file in surname, given-names order: one read.
[[nodiscard]] dao::Result<QList<ProfileTreeRow>> readProfileTreeRows(const QString& databasePath);

} // namespace books
