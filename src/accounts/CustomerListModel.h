#pragma once

#include "accounts/InvoiceRules.h"

#include <QAbstractTableModel>
#include <QList>

// The invoice window's list of customers: the contact book's rows as read, shown by the name box's drop-down
// table. One model over the read rows, so a book of 20,000 contacts makes no item per cell.
namespace accounts::invoice {

class CustomerListModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Replaces the rows in one reset.
    void setCustomers(QList<Customer> customers);
    [[nodiscard]] const Customer& customer(int row) const { return m_customers.at(row); }
    // The texts of a row's columns: ID#, NAME, CONTACT, STREET, SUBURB, STATE, P/CODE, Country.
    [[nodiscard]] QString cell(int row, int column) const;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role = Qt::DisplayRole) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QList<Customer> m_customers;
};

} // namespace accounts::invoice
