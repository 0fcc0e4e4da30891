#pragma once

#include "contacts/AddressBookOptions.h"
#include "contacts/PictureDialog.h"

class QComboBox;
class QLabel;
class QPushButton;

// The address book's print options: font, lines per page, margins and heading colours kept in the settings, the
// marking of the contacts to print, and the three printouts. Closing it and every print store the settings.
namespace contacts {

class frmPrintAddressBook : public PictureDialog
{
    Q_OBJECT

public:
    explicit frmPrintAddressBook(QWidget* parent = nullptr);

    [[nodiscard]] QWidget* control(const QString& name) const;
    template <typename T> [[nodiscard]] T* control(const QString& name) const
    {
        return qobject_cast<T*>(control(name));
    }

    // The settings as the window shows them.
    [[nodiscard]] AddressBookSettings shown() const;
    void SaveAddressBookSettings();
    void ShowHeadingExample();

protected:
    void done(int result) override;

private:
    void chooseFont();
    void markContacts();
    void print(bool booklet, bool withSettings);

    bool m_saved = false;
    bool m_markPending = false; // SELECT or DESELECT chosen, its button not pressed yet
};

} // namespace contacts
