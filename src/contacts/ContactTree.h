#pragma once

#include "common/RecordTree.h"
#include "platform/dao/Error.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

// The contacts window's tree: a flat, coloured list of letter or category headings and contacts, built from
// one read of the visible contacts.
namespace contacts {

enum class ContactView { All = 1, Business = 2, Private = 3, Category = 4 };

// The fields of one visible contact the tree reads; missing texts read as empty, except that a missing
// category or company is kept apart from an empty one, as the database keeps them apart.
struct ContactTreeRow
{
    qint64 id = 0;
    QString sortName;
    std::optional<QString> companyName;
    QString firstName;
    QString lastName;
    QString contact;
    std::optional<QString> category;
    bool isPrivate = false;
    int newImport = 0;
};

// The entries of the tree for `view`, in the order shown, from the visible contacts in any order. Letter views
// list A to Z with a heading for every letter; a firm's contact persons follow its entry as blue "-   " lines
// and take its tag. The category view lists each category with the contacts that carry it.
[[nodiscard]] QList<common::RecordTreeNode> BuildContactTree(const QList<ContactTreeRow>& visibleContacts,
                                                             ContactView view);

struct ContactRowsRead
{
    QList<ContactTreeRow> rows;
    std::optional<dao::Error> error;
};

// The visible contacts of the contact book at `databasePath`; on an error the rows read so far.
[[nodiscard]] ContactRowsRead ReadVisibleContacts(const QString& databasePath);
// The contact of that ID as ReadVisibleContacts reads it; no row when it is hidden or gone.
[[nodiscard]] ContactRowsRead ReadVisibleContact(const QString& databasePath, qint64 id);

// Puts what was read of the contact of `id` (its row, or none when it is hidden or gone) in place of that contact
// in `rows`: after a write the tree is built from the rows without reading the book again.
void ReplaceContactRow(QList<ContactTreeRow>& rows, qint64 id, const QList<ContactTreeRow>& read);

} // namespace contacts
