#pragma once

#include "books/ProtectedBookForm.h"

namespace common {
struct RecordFormContext;
} // namespace common

namespace printing {
struct ReportEnv;
}

// The notes book and the journal in one window, its mode fixed at load: notes (N) keep a plain note and a name in
// NOTES.MDB, the journal (J) a rich-text entry with its plain copy in NOTESDISPLAY in DATAJ.MDB. The date shows
// with its time of day in the program's date-and-time format; View prints the shown entry. The journal's window
// follows an admin password changed elsewhere as the vault's does.
namespace books {

class frmNotes final : public ProtectedBookForm
{
    Q_OBJECT

public:
    // `journal`: the journal's mode, else the notes'.
    explicit frmNotes(bool journal, QWidget* parent = nullptr);

    [[nodiscard]] bool isJournal() const { return m_journal; }
    // The date box in the date-and-time format when it holds a date.
    void FormatDates();
    // The date picker on the date box: the chosen day with the present time of day.
    void pickDate();
    // The shown entry, saved or not, as one landscape job in the preview.
    void PrintEntry(const printing::ReportEnv& env);

protected:
    void addNewRowValues(QList<std::pair<QString, QVariant>>& values) const override;
    void beforeSave() override;

private:
    void showDate();
    void storeDate();
    void followEntry();

    bool m_journal;
    QString m_shownDate;
};

// Opens the notes book (N) or the journal (J) over the opener's window on the row with this ID (0: a new row).
// The journal's file must open with the key in force: a missing, locked or damaged file is reported and no window
// is shown. Returns the ID of the row last shown.
qint64 openNotes(const common::RecordFormContext& context, qint64 id);
qint64 openJournal(const common::RecordFormContext& context, qint64 id);

} // namespace books
