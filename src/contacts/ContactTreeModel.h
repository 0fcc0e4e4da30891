#pragma once

#include "contacts/ContactTree.h"

#include <QAbstractListModel>
#include <QFont>
#include <QSet>
#include <vector>

// The contacts window's tree as a flat list model over the visible contacts read once: a line per entry, whose
// text, colour and ID are taken from its row when the view draws or asks for it, so that thousands of contacts
// need no item, text or tag each.
namespace contacts {

class ContactTreeModel : public QAbstractListModel
{
public:
    explicit ContactTreeModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    // Shows the entries built from `rows` in place of the lines shown, after `blankBefore` blank lines and before
    // `blankAfter`: they stand for the lines of a long book not read yet, so the scroll bar spans the whole book.
    void show(QList<ContactTreeRow> rows, QList<ContactTreeEntry> entries, int blankBefore = 0, int blankAfter = 0);
    [[nodiscard]] bool isBlank(int line) const;
    [[nodiscard]] bool hasBlanks() const { return m_blankBefore > 0 || m_blankAfter > 0; }
    // The first line that leads to a contact by its name, and that contact; {-1, 0} when none does.
    [[nodiscard]] std::pair<int, qint64> firstNameLine() const;
    // The font of the headings (bold); the contacts take the view's.
    void setHeadingFont(const QFont& font) { m_headingFont = font; }
    // The line of the first entry that leads to the contact; -1 when none does.
    [[nodiscard]] int lineOf(qint64 id) const;
    // Draws the lines of the contact black, as one no longer new from an import, until the next show.
    void unmark(qint64 id);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QList<ContactTreeRow> m_rows;
    QList<ContactTreeEntry> m_entries;
    int m_blankBefore = 0;
    int m_blankAfter = 0;
    // The ID each line leads to, listed at the first lookup after a show: the navigator's every move looks up
    // its contact's line.
    mutable std::vector<qint64> m_ids;
    QFont m_headingFont;
    QSet<qint64> m_unmarked;
};

} // namespace contacts
