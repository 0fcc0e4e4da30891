#pragma once

#include "contacts/PictureDialog.h"
#include "platform/dao/Error.h"

#include <QHash>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace common {
class BusyProgress;
}

// The contact book's maintenance window: the settings of name case and birthday name order, deleting a
// category with its contacts, the name-case conversion and the repair tools. Closing it stores the settings.
//
//   frmAdmin admin(mainWindow);
//   admin.exec();
namespace contacts {

class frmAdmin : public PictureDialog
{
    Q_OBJECT

public:
    // `progress` is the main window's busy indicator, which the runs fill as they work.
    explicit frmAdmin(QWidget* parent = nullptr, common::BusyProgress* progress = nullptr);

    [[nodiscard]] QWidget* control(const QString& name) const { return m_controls.value(name); }
    template <typename T> [[nodiscard]] T* control(const QString& name) const
    {
        return qobject_cast<T*>(control(name));
    }

    void LoadAdminSettings();
    void SaveAdminSettings();

protected:
    void done(int result) override;

private:
    void deleteCategory();
    void convertCase(bool upper);
    void transferBirthdays();
    void repairContacts();
    void removeDuplicates();
    void createFromPictures();
    void openAccountsTables();
    void convertOldPhoneList();
    // Runs a tool with the window disabled and the hourglass on; a failure is reported once. The linked contacts
    // the tool wrote have their cards rewritten. False when it failed.
    // `carriesCards`: the tool rewrites the cards of the linked contacts it changes itself. `showsProgress`: the tool
    // shows its own progress window, with a Cancel, and this window is not disabled under it.
    bool runTool(const QString& what, const std::function<dao::Status()>& tool, bool carriesCards = false,
                 bool showsProgress = false);

    QHash<QString, QWidget*> m_controls;
    common::BusyProgress* m_progress = nullptr;
    bool m_saved = false;
};

} // namespace contacts
