#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QVariant>

namespace exchange {

// The rows of a transfer preview: texts by column, a check mark on the first column and a key the user never
// sees. Rows are added checked. Between beginFill and endFill rows are only gathered, and the views hear of
// them once at the end, so a preview of thousands of rows by a hundred columns fills in one step.
class PreviewModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Column
    {
        QString title;
        int widthTwips = 0;
    };

    using QAbstractTableModel::QAbstractTableModel;

    void clear();
    void addColumn(const QString& title, int widthTwips);
    [[nodiscard]] const QList<Column>& columns() const { return m_columns; }

    void beginFill();
    void endFill();
    // The new row's 0-based index.
    qsizetype addRow(const QString& text, const QStringList& subItems, const QVariant& key = {});
    // The same with the row's own text as cell 0: the row shares the list, which is not copied.
    qsizetype addCells(const QStringList& cells, const QVariant& key = {});

    [[nodiscard]] qsizetype rows() const { return m_rows.size(); }
    [[nodiscard]] bool isChecked(qsizetype row) const;
    void setChecked(qsizetype row, bool checked);
    void setAllChecks(bool checked);
    // Column 0 is the row's own text; empty outside the row's cells.
    [[nodiscard]] QString cell(qsizetype row, qsizetype column) const;
    [[nodiscard]] QVariant key(qsizetype row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row
    {
        QStringList cells;
        bool checked = true;
        QVariant key;
    };

    [[nodiscard]] bool holds(qsizetype row) const { return row >= 0 && row < m_rows.size(); }

    QList<Column> m_columns;
    QList<Row> m_rows;
    bool m_filling = false;
};

} // namespace exchange
