#pragma once

#include "exchange/PreviewModel.h"

#include <QWidget>

class QTableView;

namespace exchange {

// The transfer window's preview list: a table of checkable rows whose first column is the row's own text and
// whose sub-item n is column n. Rows count from 1, as the transfer routines count them; a row outside the list
// reads as empty and unchecked and ignores changes. Column widths come in twips.
class PreviewList : public QWidget
{
    Q_OBJECT

public:
    explicit PreviewList(QWidget* parent = nullptr);

    // Removes the columns and the rows.
    void clear();
    void addColumn(const QString& title, int widthTwips);
    // Adds a checked row; returns its number.
    qsizetype addRow(const QString& text, const QStringList& subItems = {}, const QVariant& key = {});
    // The same with the row's own text as cell 0; the row shares the list.
    qsizetype addCells(const QStringList& cells, const QVariant& key = {}) { return m_model->addCells(cells, key) + 1; }

    // Rows added between these two reach the view at once, with the view hidden meanwhile.
    void beginFill();
    void endFill();

    [[nodiscard]] qsizetype rowCount() const { return m_model->rows(); }
    [[nodiscard]] bool isChecked(qsizetype row) const { return m_model->isChecked(row - 1); }
    void setChecked(qsizetype row, bool checked) { m_model->setChecked(row - 1, checked); }
    void setAllChecks(bool checked) { m_model->setAllChecks(checked); }
    [[nodiscard]] QString text(qsizetype row) const { return m_model->cell(row - 1, 0); }
    [[nodiscard]] QString subItem(qsizetype row, qsizetype column) const
    {
        return column < 1 ? QString() : m_model->cell(row - 1, column);
    }
    [[nodiscard]] QVariant key(qsizetype row) const { return m_model->key(row - 1); }
    void setGridLines(bool on);

    [[nodiscard]] QTableView* view() const { return m_view; }
    [[nodiscard]] PreviewModel* model() const { return m_model; }

Q_SIGNALS:
    // A click anywhere on the list: on a row's text or check box, or below the rows.
    void clicked();
    void rowClicked(qsizetype row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Sets the widths of the columns first to last.
    void applyWidths(int first, int last);

    PreviewModel* m_model;
    QTableView* m_view;
    bool m_viewWasHidden = false;
};

} // namespace exchange
