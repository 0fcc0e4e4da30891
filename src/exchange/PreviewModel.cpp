/*
 * Holds the preview's columns and rows and announces their changes to the attached views. Outside
 * a fill, each added column or row is announced by itself; beginFill opens a model reset instead,
 * and additions and check changes stay silent until endFill closes it. The flag m_filling chooses
 * between the two, since Qt allows no insert signals inside a reset. Rows count from 0 here.
 */
#include "exchange/PreviewModel.h"

namespace exchange {

void PreviewModel::clear()
{
    beginResetModel();
    m_columns.clear();
    m_rows.clear();
    endResetModel();
}

void PreviewModel::addColumn(const QString& title, int widthTwips)
{
    // Qt wants the insert announced before the list grows, with the index the newcomer will get:
    // with three columns present, that is 3.
    const auto at = static_cast<int>(m_columns.size());
    if (!m_filling)
        beginInsertColumns({}, at, at);
    m_columns.append({title, widthTwips});
    if (!m_filling)
        endInsertColumns();
}

void PreviewModel::beginFill()
{
    // A repeated call is ignored, so resets never nest.
    if (m_filling)
        return;
    beginResetModel();
    m_filling = true;
}

void PreviewModel::endFill()
{
    if (!m_filling)
        return;
    // Cleared before the reset ends, so that code run by modelReset already finds the model out of
    // its fill.
    m_filling = false;
    endResetModel();
}

qsizetype PreviewModel::addRow(const QString& text, const QStringList& subItems, const QVariant& key)
{
    const qsizetype at = m_rows.size();
    if (!m_filling)
        beginInsertRows({}, static_cast<int>(at), static_cast<int>(at));
    Row row;
    row.cells.reserve(subItems.size() + 1);
    // The row's own text takes cell 0, so the first sub-item becomes cell 1.
    row.cells.append(text);
    row.cells.append(subItems);
    row.key = key;
    m_rows.append(std::move(row));
    if (!m_filling)
        endInsertRows();
    return at;
}

qsizetype PreviewModel::addCells(const QStringList& cells, const QVariant& key)
{
    const qsizetype at = m_rows.size();
    if (!m_filling)
        beginInsertRows({}, static_cast<int>(at), static_cast<int>(at));
    m_rows.append(Row{cells, true, key});
    if (!m_filling)
        endInsertRows();
    return at;
}

bool PreviewModel::isChecked(qsizetype row) const
{
    return holds(row) && m_rows.at(row).checked;
}

void PreviewModel::setChecked(qsizetype row, bool checked)
{
    // An unchanged mark returns early and sends the views no signal.
    if (!holds(row) || m_rows.at(row).checked == checked)
        return;
    m_rows[row].checked = checked;
    if (!m_filling) {
        const QModelIndex cellIndex = index(static_cast<int>(row), 0);
        Q_EMIT dataChanged(cellIndex, cellIndex, {Qt::CheckStateRole});
    }
}

void PreviewModel::setAllChecks(bool checked)
{
    for (Row& row : m_rows)
        row.checked = checked;
    // One signal spans column 0 from first to last row; an empty model has no valid index to name.
    if (!m_filling && !m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
}

QString PreviewModel::cell(qsizetype row, qsizetype column) const
{
    return holds(row) ? m_rows.at(row).cells.value(column) : QString();
}

QVariant PreviewModel::key(qsizetype row) const
{
    return holds(row) ? m_rows.at(row).key : QVariant();
}

int PreviewModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int PreviewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant PreviewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !holds(index.row()))
        return {};
    const Row& row = m_rows.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return row.cells.value(index.column());
    if (role == Qt::CheckStateRole && index.column() == 0)
        return row.checked ? Qt::Checked : Qt::Unchecked;
    return {};
}

bool PreviewModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || index.column() != 0 || !holds(index.row()))
        return false;
    // Any state other than Checked clears the mark; setChecked then tells the views.
    setChecked(index.row(), value.value<Qt::CheckState>() == Qt::Checked);
    return true;
}

Qt::ItemFlags PreviewModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0)
        result |= Qt::ItemIsUserCheckable;
    return result;
}

QVariant PreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns.at(section).title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace exchange
