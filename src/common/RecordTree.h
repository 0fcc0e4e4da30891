#pragma once

#include "platform/dao/Error.h"

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

// The record books' trees: a flat list of bold group headers, each followed by its records.
namespace common {

enum class TreeGrouping {
    ByInitial = 1,  // digits 0-9 (not for the inventory), then letters A-Z, of the name field, then the rest
    ByCategory = 2, // the table's CATEGORY
    ByField = 3,    // the field named by the caller (author, artist, source)
};

// Trees grouped by initial: the letter of a name (0 to 25 for A to Z in either case, a Latin letter with marks
// or a stroke under its base letter, else -1), and the heading after the last letter under which every name that
// no letter (or digit) takes stands, so that 山田, Даль or an empty name is reachable from the tree too.
[[nodiscard]] int initialLetter(const QString& name);
[[nodiscard]] QString otherInitialsHeading();

// The grouping a caller's number asks for: 2 and 3 as named, any other number by initial.
[[nodiscard]] TreeGrouping treeGroupingFromNumber(int number);

struct RecordTreeNode
{
    QString text;
    bool header = false; // group headers are bold and carry no tag
    QColor colour;       // headers red (blue when grouped by field), records black
    int image = 0;       // 1 group, 2 record: the place in the form's image list
    QString tag;         // a record's ID as text; empty for a header
};

struct RecordTreeRequest
{
    QString databasePath;
    QString table;
    // The name shown for each record and ordered by; for ByField the grouping field.
    QString field;
    TreeGrouping grouping = TreeGrouping::ByInitial;
    // The book in front: for ByField the records of "K", "R" and "U" show their TITLE; it also selects the
    // name fixes of ProperCaseName.
    QString sectionCode;
    // Record texts in capitals when true, else as ProperCaseName gives them.
    bool upperCase = true;
};

struct RecordTreeFill
{
    QList<RecordTreeNode> nodes;
    // The first query that could not run; its rows are left out and the rest is filled.
    std::optional<dao::Error> error;
};

// The nodes of a book's tree in the order they are shown. Group values compare as the database compares
// texts, so two categories that differ only in letter case form one group.
[[nodiscard]] RecordTreeFill BuildRecordTree(const RecordTreeRequest& request);

} // namespace common

// A tree of 20,000 records grows its list of nodes by moving their bytes.
Q_DECLARE_TYPEINFO(common::RecordTreeNode, Q_RELOCATABLE_TYPE);
