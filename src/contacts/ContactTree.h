#pragma once

#include "common/RecordTree.h"
#include "platform/dao/Dao.h"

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
    bool sortNameMissing = false;   // the tree shows a missing sort name as an empty one; the order keeps them apart
    std::optional<QString> sortKey; // the stored order key; none for a row whose key is still to be filled
    std::optional<QString> companyName;
    QString firstName; // of a firm (not private) alone
    QString lastName;  // of a firm alone
    QString contact;
    std::optional<QString> category;
    bool isPrivate = false;
    int newImport = 0;
};

// One line of the tree, told by what it shows of which row: the text is made when the line is drawn, so a tree
// of thousands of contacts is built without a text per line.
struct ContactTreeEntry
{
    enum class Kind : quint8 {
        LetterHeading,   // the letter `index` (0 to 25), or the heading of other initials
        CategoryHeading, // the category of the row `index`
        Name,            // the row's sort name, trimmed
        Company,         // the row's company name, trimmed
        SortName,        // the row's sort name as stored
        Person,          // "-   " and the row's contact person
    };
    Kind kind = Kind::LetterHeading;
    bool tagged = true; // false for a firm's entry followed by its persons: it carries no ID
    int index = 0;      // a row of the visible contacts, or the letter of a letter heading

    [[nodiscard]] bool isHeading() const { return kind == Kind::LetterHeading || kind == Kind::CategoryHeading; }
};

// The entries of the tree for `view`, in the order shown, from the visible contacts in any order. Letter views
// list A to Z with a heading for every letter; a firm's contact persons follow its entry as blue "-   " lines
// and take its tag. The category view lists each category with the contacts that carry it. `order`, the position
// of every row once (as ContactsInOrder gives them), only speeds the sorts up: rows met in the order shown are
// not sorted again. Any other size of it is ignored.
[[nodiscard]] QList<ContactTreeEntry> BuildContactTreeEntries(const QList<ContactTreeRow>& visibleContacts,
                                                              ContactView view, const QList<qsizetype>& order = {});
// What an entry of the tree built from `rows` shows: its text, its colour (headings red, contacts black, imports
// not yet saved magenta, persons blue) and the ID it leads to (0 for none).
[[nodiscard]] QString ContactTreeText(const ContactTreeEntry& entry, const QList<ContactTreeRow>& rows);
[[nodiscard]] QColor ContactTreeColour(const ContactTreeEntry& entry, const QList<ContactTreeRow>& rows);
[[nodiscard]] qint64 ContactTreeId(const ContactTreeEntry& entry, const QList<ContactTreeRow>& rows);
// The entries as the record books' tree nodes.
[[nodiscard]] QList<common::RecordTreeNode> BuildContactTree(const QList<ContactTreeRow>& visibleContacts,
                                                             ContactView view);

struct ContactRowsRead
{
    QList<ContactTreeRow> rows;
    std::optional<dao::Error> error;
    QList<qsizetype> order; // the rows' positions in ContactsOrder's order: the navigator's rows, the tree's start
};

// The visible contacts of the contact book at `databasePath`, or of the book open as `database`, in ContactsOrder's
// order; on an error the rows read so far.
[[nodiscard]] ContactRowsRead ReadVisibleContacts(const QString& databasePath);
[[nodiscard]] ContactRowsRead ReadVisibleContacts(dao::Database& database);
// The `count` visible contacts that follow `last` in ContactsOrder's order (all that follow with -1): a share of a
// long book starts where the one before it ended.
[[nodiscard]] ContactRowsRead ReadVisibleContactsAfter(dao::Database& database, const ContactTreeRow& last,
                                                       qsizetype count);

// What the contacts window reads before it is first shown: of a long book only the rows its first lines show, the
// rest and the navigator's keys to come after the window is painted, while the file stays as it was.
struct FirstContactRows
{
    QList<qint64> keys; // read whole: every visible contact, in ContactsOrder's order; none for a share
    // Every visible contact; or, while `inOrder` is less than the keys' count, the first `inOrder` of them followed
    // by the others that may stand among the first lines: the contact persons of firms and names that begin with
    // a letter out of ASCII (Škoda under S), which the order puts last.
    ContactRowsRead read;
    qsizetype inOrder = 0;
    std::optional<dao::ChangeStamp> stamp; // the file's stamp while the share was read; none when read whole
};
[[nodiscard]] FirstContactRows ReadFirstVisibleContacts(dao::Database& database, qsizetype firstRows);
// About how many visible contacts stand before the visible contact of `id` in ContactsOrder's order (those that
// share its order key may go uncounted); none when it is hidden or gone, or on an error.
[[nodiscard]] std::optional<qsizetype> VisibleContactsBefore(dao::Database& database, qint64 id);
// The IDs of the visible contacts in ContactsOrder's order, read from the order's index alone; none on an error.
[[nodiscard]] std::optional<QList<qint64>> ReadVisibleContactKeys(dao::Database& database);
// The lines of the letter view built from such a share, as far as they are those of the whole book: up to the last
// contact of the share's first rows and its persons.
[[nodiscard]] QList<ContactTreeEntry> FirstTreeLines(QList<ContactTreeEntry> entries, const QList<ContactTreeRow>& rows,
                                                     qsizetype inOrder);

// What the contacts window reads before it is shown on a contact deep in a long book: the rows around it alone.
struct ContactSlice
{
    // `inOrder` rows in ContactsOrder's order: the first only to tell whether the next repeats its name, then up to
    // `back` rows before the contact, the contact and up to `ahead` after it; then the contact persons of the firms
    // among them, wherever the order puts them.
    ContactRowsRead read;
    qsizetype inOrder = 0;
    // About how many visible contacts stand before the slice's rows and after them, from the order's index alone.
    qsizetype rowsBefore = 0;
    qsizetype rowsAfter = 0;
    dao::ChangeStamp stamp; // the file as the slice was read
};
// Where the contact stands in a list of the visible contacts in the book's order that the caller already holds (the
// main window's): the contacts before it and all of them.
struct ContactListPlace
{
    qsizetype before = 0;
    qsizetype all = 0;
};
// The slice around the visible contact of `id`; none where its lines could not be told from the slice (the contact
// near the book's start, hidden or gone, its name or the slice's ends of no letter, rows still without their order
// key, a book without the key, an error, the file changed while it was read). With `place`, the rows before and
// after the slice are estimated from it rather than counted in the order's index, a walk through half the book.
[[nodiscard]] std::optional<ContactSlice> ReadContactSlice(dao::Database& database, qint64 id, qsizetype back,
                                                           qsizetype ahead,
                                                           std::optional<ContactListPlace> place = std::nullopt);
// The lines of the letter view built from such a slice, as far as they are those of the whole book: from the first
// line after the first row's to the last contact of the slice's rows and its persons.
[[nodiscard]] QList<ContactTreeEntry> SliceTreeLines(QList<ContactTreeEntry> entries, const QList<ContactTreeRow>& rows,
                                                     qsizetype inOrder);

// The ORDER BY of the contacts window's rows: by the order key of SORTNAME, then SORTNAME, then ID (a row whose key
// is still to be filled first); by SORTNAME and ID in a book without the key.
[[nodiscard]] QString ContactsOrder(bool keyed = true);
// The contact of that ID as ReadVisibleContacts reads it; no row when it is hidden or gone.
[[nodiscard]] ContactRowsRead ReadVisibleContact(const QString& databasePath, qint64 id);

// Puts what was read of the contact of `id` (its row, or none when it is hidden or gone) in place of that contact
// in `rows`: after a write the tree is built from the rows without reading the book again.
void ReplaceContactRow(QList<ContactTreeRow>& rows, qint64 id, const QList<ContactTreeRow>& read);

} // namespace contacts

// A row's texts and numbers move by their bytes: a list of thousands of rows grows without moving each of them.
Q_DECLARE_TYPEINFO(contacts::ContactTreeRow, Q_RELOCATABLE_TYPE);
