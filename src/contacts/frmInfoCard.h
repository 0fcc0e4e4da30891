#pragma once

#include "common/RecordForms.h"
#include "contacts/WalletCard.h"

#include <QDialog>
#include <functional>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace printing {
struct ReportEnv;
}

namespace contacts {

// The wallet card window: pick a contact, tick the details to carry, add it to the card (up to 20), print.
class frmInfoCard : public QDialog
{
    Q_OBJECT

public:
    // `env` is where the card is printed; the program's report environment by default.
    explicit frmInfoCard(QWidget* parent = nullptr, const printing::ReportEnv* env = nullptr);

    [[nodiscard]] const CardEntries& entries() const { return m_entries; }

    // Chooses a contact name as a click in the list does.
    void chooseContact(const QString& name);
    void FillInformationList();
    void Add();
    // Shows the entry's details and selects its contact.
    void showEntry(int index);
    void RemoveCardEntry(int index);
    void Print();
    void ShowHelp();
    void OpenContact();
    // How the contacts window is shown (tests replace it); default exec().
    std::function<void(QDialog& form)> showModal;

    QListWidget* lstContacts = nullptr;
    QLabel* lblContacts = nullptr;
    QTreeWidget* lvInfo = nullptr;
    QLabel* lblInfo = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdInfo = nullptr;
    QPushButton* cmdContact = nullptr;
    QListWidget* lstList = nullptr;
    QLabel* lblSelected = nullptr;
    QLabel* lblNum = nullptr;
    QPlainTextEdit* txtdata = nullptr;
    QLabel* lblTitleData = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void FillContactNames();
    void SelectEntryContact();
    // Selects the name at `row` and rebuilds the information list once.
    void choose(int row);
    // The slot's filled fields in the details box.
    void ShowCardEntry(int slot);
    [[nodiscard]] QString chosenName() const;

    const printing::ReportEnv* m_env;
    CardEntries m_entries;
};

// The opener the main window's "Address and Phone Card" calls, registered under kInfoCardForm.
inline constexpr char kInfoCardForm[] = "InfoCard";
qint64 openInfoCard(const common::RecordFormContext& context, qint64 id);

} // namespace contacts
