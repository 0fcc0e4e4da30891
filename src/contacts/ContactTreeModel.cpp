/*
 * Serves a list view with one flat line per entry, padded with blank lines at both ends, so a line
 * number is an entry's position plus m_blankBefore. show() swaps rows and entries together inside
 * a model reset, because an entry is only readable against the rows it was built from. data() then
 * works out text, colour, font and ID at each call. lineOf() keeps a list of IDs that lasts until
 * the next show(), and unmark() uses it to ignore contacts that are not listed.
 */
#include "contacts/ContactTreeModel.h"

#include "common/RecordTreeView.h"

#include <QBrush>
#include <algorithm>

namespace contacts {

void ContactTreeModel::show(QList<ContactTreeRow> rows, QList<ContactTreeEntry> entries, int blankBefore,
                            int blankAfter)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_entries = std::move(entries);
    // A negative count is taken as 0, since it would shift each line off its entry.
    m_blankBefore = std::max(blankBefore, 0);
    m_blankAfter = std::max(blankAfter, 0);
    // Both belong to the old entries: a stale ID list would send lookups to wrong lines.
    m_ids.clear();
    m_unmarked.clear();
    endResetModel();
}

int ContactTreeModel::lineOf(qint64 id) const
{
    if (id <= 0)
        return -1;
    // One ID per entry, in the entries' order, so that a position found here is the entry's
    // position too.
    if (m_ids.empty()) {
        m_ids.reserve(static_cast<size_t>(m_entries.size()));
        for (const ContactTreeEntry& entry : m_entries)
            m_ids.push_back(ContactTreeId(entry, m_rows));
    }
    const auto found = std::find(m_ids.cbegin(), m_ids.cend(), id);
    return found == m_ids.cend() ? -1 : m_blankBefore + static_cast<int>(found - m_ids.cbegin());
}

bool ContactTreeModel::isBlank(int line) const
{
    return line >= 0 && line < rowCount() && (line < m_blankBefore || line >= m_blankBefore + m_entries.size());
}

std::pair<int, qint64> ContactTreeModel::firstNameLine() const
{
    using Kind = ContactTreeEntry::Kind;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const ContactTreeEntry& entry = m_entries.at(i);
        if (entry.kind != Kind::Person && ContactTreeId(entry, m_rows) > 0)
            return {m_blankBefore + static_cast<int>(i), ContactTreeId(entry, m_rows)};
    }
    return {-1, 0};
}

void ContactTreeModel::unmark(qint64 id)
{
    if (lineOf(id) < 0)
        return;
    m_unmarked.insert(id);
    // A contact can have several lines, so the whole list is redrawn rather than the one line
    // found.
    Q_EMIT dataChanged(index(0), index(rowCount() - 1), {Qt::ForegroundRole});
}

int ContactTreeModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_blankBefore + static_cast<int>(m_entries.size()) + m_blankAfter;
}

QVariant ContactTreeModel::data(const QModelIndex& index, int role) const
{
    const qsizetype at = index.row() - m_blankBefore;
    // A blank line answers the display role with an empty text and other roles with nothing.
    if (!index.isValid() || at < 0 || at >= m_entries.size())
        return role == Qt::DisplayRole && index.isValid() ? QVariant(QString()) : QVariant();
    const ContactTreeEntry& entry = m_entries[at];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return ContactTreeText(entry, m_rows);
    case Qt::ForegroundRole:
        if (!entry.isHeading() && m_unmarked.contains(ContactTreeId(entry, m_rows)))
            return QBrush(Qt::black);
        return QBrush(ContactTreeColour(entry, m_rows));
    case Qt::FontRole:
        return entry.isHeading() ? QVariant(m_headingFont) : QVariant();
    case common::kRecordTagRole: {
        const qint64 id = ContactTreeId(entry, m_rows);
        return id > 0 ? QString::number(id) : QString();
    }
    default:
        return {};
    }
}

Qt::ItemFlags ContactTreeModel::flags(const QModelIndex& index) const
{
    // A line never has lines under it: the tree lays out a long book's lines without looking for any.
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

} // namespace contacts
