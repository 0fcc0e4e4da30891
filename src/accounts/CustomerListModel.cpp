/*
 * Presents a list of customers to Qt views as a read-only table of texts. setCustomers swaps the
 * whole list, and views then ask for sizes, headings and cells, which are made from the stored
 * list on demand.
 */
#include "accounts/CustomerListModel.h"

#include <array>

namespace accounts::invoice {

namespace {

constexpr int kColumns = 8;

} // namespace

// The swap sits between the two reset calls so that views drop their old indexes. A reference got
// from customer() earlier must not be used afterwards.
void CustomerListModel::setCustomers(QList<Customer> customers)
{
    beginResetModel();
    m_customers = std::move(customers);
    endResetModel();
}

// The row must exist, since at() does not accept one out of range; data() checks that first. An
// unknown column gives an empty text.
QString CustomerListModel::cell(int row, int column) const
{
    const Customer& c = m_customers.at(row);
    switch (column) {
    case 0:
        return QString::number(c.id);
    case 1:
        return c.sortName;
    case 2:
        return c.contact;
    case 3:
        return c.street;
    case 4:
        return c.suburb;
    case 5:
        return c.state;
    case 6:
        return c.postcode;
    case 7:
        return c.country;
    default:
        return {};
    }
}

int CustomerListModel::rowCount(const QModelIndex& parent) const
{
    // Cells of a table have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(m_customers.size());
}

int CustomerListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant CustomerListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_customers.size() || index.column() >= kColumns)
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return cell(index.row(), index.column());
    // The first column also gives the id as a value, so a caller need not parse its text.
    if (role == Qt::UserRole && index.column() == 0)
        return m_customers.at(index.row()).id;
    return {};
}

QVariant CustomerListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The order must match the cases in cell().
    static const std::array<const char*, kColumns> kHeaders = {"ID#",    "NAME",  "CONTACT", "STREET",
                                                               "SUBURB", "STATE", "P/CODE",  "Country"};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumns)
        return QString::fromLatin1(kHeaders[static_cast<std::size_t>(section)]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags CustomerListModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

} // namespace accounts::invoice
