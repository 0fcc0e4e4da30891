#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace common {
class DataGrid;
class NavigatorBar;
struct RecordFormContext;
} // namespace common

namespace accounts {

// "Database Edit Utility": one table of ACCOUNTS.MDB at a time in a grid, where cells are edited, rows deleted,
// the rows sorted by a column and the whole table emptied. Only Accounts is offered until the picture is
// double-clicked; rows cannot be added.
class frmAdminEdit : public QDialog
{
    Q_OBJECT

public:
    explicit frmAdminEdit(QWidget* parent = nullptr);

    // Fills the table list and loads its first table.
    void GetTables();
    // The defined size of the shown table's field of exactly that name; 0 for none.
    [[nodiscard]] qint16 GetFieldLength(const QString& field) const;
    // Chooses the table of that list entry.
    void cboTables_Click();
    void Image1_DblClick();
    void grdEdit_HeadClick(int column);
    void optSelect_Click(int index);
    void cmdRefresh_Click();
    void cmdDefault_Click();

    [[nodiscard]] const QString& CurrentTable() const { return m_currentTable; }
    [[nodiscard]] const QString& CurrentPath() const { return m_currentPath; }
    [[nodiscard]] bool ShowAllTables() const { return m_showAll; }

    QComboBox* cboTables = nullptr;
    QList<QRadioButton*> optSelect;
    common::DataGrid* grdEdit = nullptr;
    common::NavigatorBar* dtaEdit = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* cmdDefault = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdExit = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void loadTable(const QString& table);
    void SortRecords();
    void moveTo(int row);

    QStringList m_tableNames;
    QString m_currentTable;
    QString m_currentPath;
    QString m_pendingSort;
    bool m_showAll = false;
};

// Shows the editor modally on the accounts file after giving an empty chart its default accounts, as the
// maintenance window's Admin button does.
void ShowAccountsTableEditor(const common::RecordFormContext& context);

} // namespace accounts
