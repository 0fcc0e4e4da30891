#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QTreeWidget;
class QWidget;

// The label window: the mailing addresses of all contacts or of one category, each row ticked when it has an
// address, a start place on the sheet of 14 labels, and Print, which hands the ticked rows to the label report.
//
//   frmLabels labels(mainWindow);
//   labels.exec();
namespace contacts {

class frmLabels : public QDialog
{
    Q_OBJECT

public:
    explicit frmLabels(QWidget* parent = nullptr);

    [[nodiscard]] QComboBox* categories() const { return m_category; }
    [[nodiscard]] QTreeWidget* list() const { return m_list; }
    [[nodiscard]] QLineEdit* startBox() const { return m_start; }

    void FillCategoryList();
    void GetContactList();
    // The ticked rows, in the list's order, and the start place; then the label report.
    void print();

private:
    QComboBox* m_category = nullptr;
    QTreeWidget* m_list = nullptr;
    QLineEdit* m_start = nullptr;
    QWidget* m_sheet = nullptr;
};

} // namespace contacts
