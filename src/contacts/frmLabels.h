#pragma once

#include <QDialog>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;
class QWidget;

namespace printing {
struct MailingLabel;
struct ReportEnv;
} // namespace printing

// The label window. In label mode: the mailing addresses of all contacts or of one category, each row ticked
// when it has an address, a start place on the sheet of 14 labels, and Print, which hands the ticked rows to the
// label report. In envelope mode: one address and the stored return address, printed as an envelope.
//
//   frmLabels labels(mainWindow);
//   labels.exec();
//   frmLabels envelope(contactWindow, frmLabels::Mode::Envelope);
//   envelope.setEnvelopeAddress(address);
//   envelope.exec();
namespace contacts {

class frmLabels : public QDialog
{
    Q_OBJECT

public:
    enum class Mode { Labels, Envelope };

    explicit frmLabels(QWidget* parent = nullptr, Mode mode = Mode::Labels);

    [[nodiscard]] Mode mode() const { return m_mode; }
    // Where Print records its printout; the program's own by default.
    void setReportEnv(const printing::ReportEnv* env) { m_env = env; }
    void setEnvelopeAddress(const QString& address);
    [[nodiscard]] QPlainTextEdit* addressBox() const { return m_address; }
    [[nodiscard]] QPlainTextEdit* returnAddressBox() const { return m_returnAddress; }
    [[nodiscard]] QCheckBox* useReturnAddress() const { return m_useReturn; }

    [[nodiscard]] QComboBox* categories() const { return m_category; }
    [[nodiscard]] QTreeWidget* list() const { return m_list; }
    [[nodiscard]] QLineEdit* startBox() const { return m_start; }

    void FillCategoryList();
    void GetContactList();
    // Label mode: the ticked rows, in the list's order, and the start place; then the label report.
    // Envelope mode: the envelope.
    void print();

protected:
    // Envelope mode keeps a return address that is not blank for the next envelope.
    void done(int result) override;

private:
    // The ticked rows as labels, in the list's order.
    [[nodiscard]] std::vector<printing::MailingLabel> LoadContactInfo() const;

    Mode m_mode;
    const printing::ReportEnv* m_env = nullptr;
    QPlainTextEdit* m_address = nullptr;
    QPlainTextEdit* m_returnAddress = nullptr;
    QCheckBox* m_useReturn = nullptr;
    QComboBox* m_category = nullptr;
    QTreeWidget* m_list = nullptr;
    QLineEdit* m_start = nullptr;
    QWidget* m_sheet = nullptr;
};

} // namespace contacts
