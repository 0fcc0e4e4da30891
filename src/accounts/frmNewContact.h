#pragma once

#include "accounts/NewContactRecord.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace accounts {

// The small "New Contact" dialog that adds a vendor, payer or customer typed in an accounts window to the contact
// book without opening the contacts window. Opened only by CheckForContact.
class frmNewContact : public QDialog
{
    Q_OBJECT

public:
    explicit frmNewContact(QWidget* parent = nullptr);
    ~frmNewContact() override;

    // Rebuilds the company name, surname, sort name, file-as name and full name from the name boxes.
    void UpdateRecord();
    // Adds the contact (once: a contact already listed under the sort name is not added again).
    void cmdSave_Click();
    void chkPrivate_Click();

    [[nodiscard]] bool saved() const { return m_saved; }

    QGroupBox* fraPrivate = nullptr;
    QComboBox* cboSalutation = nullptr;
    QComboBox* cboGender = nullptr;
    QLineEdit* txtFirstName = nullptr;
    QLineEdit* txtMiddleName = nullptr;
    QLineEdit* txtSurname = nullptr;
    QGroupBox* fraBusiness = nullptr;
    QLineEdit* txtCompanyName = nullptr;
    QLineEdit* txtABN = nullptr;
    QLineEdit* txtContact = nullptr;
    QLineEdit* txtManager = nullptr;
    QLineEdit* txtAssistantName = nullptr;
    QCheckBox* chkPrivate = nullptr;
    QPushButton* cmdSave = nullptr;
    // Never shown: the names built for the row.
    QLineEdit* txtFullName = nullptr;
    QLabel* lblSortname = nullptr;
    QLabel* lblFileAs = nullptr;

    // Closing: asks to save a contact not yet saved, then closes whatever the answer.
    void reject() override;
    // The sort name of the contact saved by this dialog; empty while none was.
    [[nodiscard]] QString savedSortName() const;

private:
    void buildControls();
    [[nodiscard]] NewContactEntry entry() const;
    void show(const NewContactEntry& e);

    bool m_saved = false;
};

// Offers to add a name that is not in the contact book: asks, and on Yes shows the new-contact dialog with the
// name as the company and surname of a business contact, and waits until it is closed. An empty name, or one
// already listed (case ignored, "'" read as "`"), asks nothing. Returns the sort name of the contact added, so the
// caller can choose it; empty when none was added.
QString CheckForContact(const QString& sortName, QWidget* parent = nullptr);

} // namespace accounts
