#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QTreeWidget;

// The window in which the user ticks the contact categories the contacts book shows. Opening only reads the
// contacts; closing, however it is closed, stores the ticks.
namespace contacts {

class frmCategories : public QDialog
{
    Q_OBJECT

public:
    explicit frmCategories(const QString& databasePath, QWidget* parent = nullptr);

    [[nodiscard]] QTreeWidget* list() const { return m_list; }
    [[nodiscard]] QCheckBox* checkAll() const { return m_checkAll; }
    // Ticks or clears every category.
    void CheckAllCategories(bool state);

protected:
    void done(int result) override;

private:
    QString m_path;
    QTreeWidget* m_list = nullptr;
    QCheckBox* m_checkAll = nullptr;
    bool m_saved = false;
};

} // namespace contacts
