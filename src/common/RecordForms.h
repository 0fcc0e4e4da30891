#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <map>
#include <optional>
#include <span>

class QDialog;
class QWidget;

namespace common {
class BusyProgress;
}

// The record forms the record-book browser opens: which mode letter each book's form gets and who opens it.
// The books register their openers when the program starts; a book without one opens nothing.
namespace common {

// What a record form may ask of the window that opened it. Every member may be empty.
// Where a record stands in its opener's list: its row and the list's length.
struct ListPlace
{
    qsizetype row = 0;
    qsizetype rows = 0;
};

struct RecordFormContext
{
    QWidget* parent = nullptr; // the window the form is laid over
    // The opener's message and clock checks off while a further modal window of the form is open, and back to
    // the states they had.
    std::function<void()> pauseTimers{};
    std::function<void()> resumeTimers{};
    // A backup date was changed: the opener checks its backup indicator again.
    std::function<void()> backupChanged{};
    // Shows the form modally and returns when it has closed; default exec().
    std::function<void(QDialog& form)> showModal{};
    // The opener's busy indicator, shown while a long step of the form runs; null for none.
    BusyProgress* busy = nullptr;
    // The opener's screen picture, which some forms paint as their background; null for none.
    QPixmap screenPicture{};
    // The record's place in the opener's list, where that list holds the book's visible rows in the book's own order
    // (the contacts by name): a form showing a part of a long book estimates the rest from it. None otherwise.
    std::optional<ListPlace> listPlace{};

    // showModal, else exec().
    void runModal(QDialog& form) const;
};

// Loads the form, adds a blank record (AddNewRecord) when `id` is 0 or else moves to the record with that ID
// (staying where it is when there is none), shows it modally and returns the ID of the record it showed last
// (CurrentRecordID), 0 for none.
using RecordFormOpener = std::function<qint64(const RecordFormContext& context, qint64 id)>;

// One book of the table: its code, the mode letter the form reads from EditMode, and the code under which the
// form's opener is registered (the contact views share the contacts form, the journal the notes form).
struct RecordFormRow
{
    QString code;
    QString editMode;
    QString formCode;
};

// The form code of the contacts form opened on any contact, hidden ones too: the vendor and payer cards of the
// accounts windows, whose contacts may lie in categories the user has hidden.
inline constexpr char16_t kAnyContactForm[] = u"PH";
// The accounts table editor, opened by the contacts maintenance window's Admin button (the ID is not used).
inline constexpr char16_t kAccountsTableEditor[] = u"AdminEdit";
// The invoice window of the household accounts (the ID is not used).
inline constexpr char16_t kInvoiceForm[] = u"Invoice";
// The transfer window of the exchange files, opened by the main window's Export/Import command; the ID 1 opens it on
// the desktop store's contacts, ready to import, any other ID as the command does.
inline constexpr char16_t kTransferWindow[] = u"Transfer";

class RecordForms
{
public:
    // The program's one registry.
    [[nodiscard]] static RecordForms& instance();

    // The book's row of the table; null for codes without a record form (G, H, the diary codes, ...).
    [[nodiscard]] static const RecordFormRow* row(const QString& sectionCode);
    // Every row of the table.
    [[nodiscard]] static std::span<const RecordFormRow> rows();

    // Registers (or replaces) the opener of the form filed under `formCode` ("K", "P", "N", ...).
    void registerForm(const QString& formCode, RecordFormOpener opener);
    void unregisterForm(const QString& formCode);

    // The opener registered under `formCode`; null when none is.
    [[nodiscard]] const RecordFormOpener* registered(const QString& formCode) const;
    // The codes of every registered form.
    [[nodiscard]] QStringList formCodes() const;
    // The opener that serves `sectionCode`; null when the code has no row or its form is not registered.
    [[nodiscard]] const RecordFormOpener* opener(const QString& sectionCode) const;

private:
    std::map<QString, RecordFormOpener> m_openers;
};

// Registers an opener for its lifetime and restores what was registered before (tests, short-lived hosts).
class ScopedRecordForm
{
public:
    ScopedRecordForm(QString formCode, RecordFormOpener opener);
    ~ScopedRecordForm();
    ScopedRecordForm(const ScopedRecordForm&) = delete;
    ScopedRecordForm& operator=(const ScopedRecordForm&) = delete;

private:
    QString m_code;
    RecordFormOpener m_previous;
};

} // namespace common
